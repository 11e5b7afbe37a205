// Connecting over TLS from the window: the trust question, the headless
// refusal, required encryption, against the loopback servers with TLS.
#include "clients/ftp/FtpClient.h"
#include "clients/store/StoreDb.h"
#include "support/AppHarness.h"
#include "support/StoreFixture.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

using namespace brivon;
using brivon::test::AppHarness;

namespace {

// Fills the store connection fields from a fixture database. The server box gets "host:port" from
// the fixture, but the user name and password come from the test environment, not from the
// fixture.
void fillStoreTls(Form& f, const test::StoreFixtureDb& db) {
    f.edServidor.setText(QStringLiteral("%1:%2").arg(db.host()).arg(db.port()));
    f.edBD.setText(db.name());
    f.edUsuario.setText(test::mysqlUser());
    f.edClave.setText(test::mysqlPassword());
}

// The port is a parameter so the same helper can reach both the TLS FTP server and the plain one
// on port 21; the host and credentials always come from the test environment.
void fillFtp(Form& f, unsigned port) {
    f.edFtpServidor.setText(QStringLiteral("%1:%2").arg(test::ftpHost()).arg(port));
    f.edFtpUsuario.setText(test::ftpUser());
    f.edFtpClave.setText(test::ftpPassword());
    f.edFtpImgOr.setText(QStringLiteral("catalog/images/"));
}

// The trust question exactly as the window shows it: %1 is the service name and %2 the SHA-256
// fingerprint, filled in with arg. The \r separators are part of the text, so the comparison fails
// if the window's wording or line breaks change.
const QString kQuestion = QStringLiteral(
    "No se ha podido verificar el certificado del servidor %1.\rHuella SHA-256: %2\r"
    "Compare la huella con la que le indique su proveedor de alojamiento. ¿Desea confiar en este certificado?");

} // namespace

// Trusting the certificate when asked connects, encrypted, and keeps its
// fingerprint in the box; the next connect asks nothing.
TEST(TlsConnection, TrustingTheCertificateConnectsAndKeepsItsFingerprint) {
    // The fixture database sits on the TLS-enabled MySQL port and uses no store add-on.
    test::StoreFixtureDb db(test::StoreAddon::None, test::mysqlTlsPort());
    AppHarness h;
    h.app->start();
    Form& f = h.form();
    fillStoreTls(f, db);
    // Queues the answer to the one question this connect asks; the harness answers message boxes
    // from this list in order.
    h.ui.answers.push_back(MsgResult::Yes);
    f.userClick("btConectarMy");
    ASSERT_TRUE(f.store().isOpen());
    EXPECT_TRUE(f.store().encrypted());
    // The accepted fingerprint lands in edMyHuella, and that stored value is what lets the second
    // connect go through without asking.
    EXPECT_EQ(f.edMyHuella.text(), test::tlsCertFingerprint());
    // Exactly two messages: the trust question first, then the success notice.
    ASSERT_EQ(h.ui.messages.size(), 2);
    EXPECT_EQ(h.ui.messages[0].caption, "Certificado no verificado");
    EXPECT_EQ(h.ui.messages[0].text, kQuestion.arg("MySQL", test::tlsCertFingerprint()));
    EXPECT_EQ(h.ui.messages[1].text, "La conexión a MySQL se ha realizado correctamente.");

    // Clearing the log leaves only the second connect's messages, so a single success line proves
    // that no question was asked.
    h.ui.messages.clear();
    f.userClick("btConectarMy");
    EXPECT_EQ(h.ui.texts(), QStringList({"La conexión a MySQL se ha realizado correctamente."}));
}

// Declining, or nobody there to ask, refuses the server and trusts nothing.
TEST(TlsConnection, UntrustedCertificateIsRefusedWhenDeclinedOrUnattended) {
    // The same refusal runs twice: once with a user who answers No, once with nobody there to ask.
    for (const bool unattended : {false, true}) {
        SCOPED_TRACE(unattended ? "unattended" : "declined");
        AppHarness h;
        h.app->start();
        Form& f = h.form();
        h.ui.unattended = unattended;
        fillFtp(f, test::ftpTlsPort());
        // The unattended run still queues a Yes, so passing shows that an available answer is not
        // used when nobody can be asked.
        h.ui.answers.push_back(unattended ? MsgResult::Yes : MsgResult::No);
        f.userClick("btConectarFTP");
        EXPECT_FALSE(f.ftp().connected());
        // Nothing is trusted in either run: the fingerprint box stays empty.
        EXPECT_TRUE(f.edFtpHuella.text().isEmpty());
        const QStringList texts = h.ui.texts();
        ASSERT_FALSE(texts.isEmpty());
        // Declined shows the question and then the refusal (2 texts); unattended shows only the
        // refusal (1). On failure, all the texts are printed joined.
        EXPECT_EQ(texts.size(), unattended ? 1 : 2) << texts.join(" | ").toStdString();
        EXPECT_TRUE(
            texts.last().startsWith("No se puede conectar al ftp por El certificado del servidor no es de confianza"))
            << texts.last().toStdString();
        // The refusal text carries the fingerprint, so a user can still compare it.
        EXPECT_TRUE(texts.last().contains(test::tlsCertFingerprint()));
    }
}

TEST(TlsConnection, FtpWithTrustedFingerprintConnectsEncrypted) {
    AppHarness h;
    h.app->start();
    Form& f = h.form();
    fillFtp(f, test::ftpTlsPort());
    // Filling in the fingerprint beforehand trusts the certificate ahead of time, so no question
    // appears, while cbFtpCifrado makes encryption required.
    f.edFtpHuella.setText(test::tlsCertFingerprint());
    f.cbFtpCifrado.setChecked(true);
    f.userClick("btConectarFTP");
    // Only the success notice appears, with no trust question.
    EXPECT_EQ(h.ui.texts(), QStringList({"La conexión se ha realizado correctamente."}));
    ASSERT_TRUE(f.ftp().connected());
    EXPECT_TRUE(f.ftp().encrypted());
}

TEST(TlsConnection, RequiredEncryptionRefusesPlainServers) {
    AppHarness h;
    h.app->start();
    Form& f = h.form();
    // Encryption is required for both services before either one connects.
    f.cbMyCifrado.setChecked(true);
    // The default-constructed fixture is on the plain MySQL server, without TLS.
    test::StoreFixtureDb db;
    fillStoreTls(f, db);
    f.cbFtpCifrado.setChecked(true);
    // Port 21 is the plain FTP server, which does not offer AUTH TLS.
    fillFtp(f, 21);
    f.userClick("btConectarFTP");
    EXPECT_FALSE(f.ftp().connected());
    EXPECT_EQ(h.ui.texts(), QStringList({"No se puede conectar al ftp por El servidor FTP no ofrece TLS "
                                         "(AUTH TLS) y se exige cifrado."}));
    h.ui.messages.clear();
    // The failed store connect can end by throwing StoreError after its message; catching it lets
    // the test go on to check the message and the closed store.
    try {
        f.userClick("btConectarMy");
    } catch (const StoreError&) {
        // The language lookup after a failed connect ends the operation.
    }
    EXPECT_FALSE(f.store().isOpen());
    // Only the first text is pinned; the refusal must come before anything the thrown error adds.
    ASSERT_FALSE(h.ui.texts().isEmpty());
    EXPECT_EQ(h.ui.texts().first(), "No se puede conectar a MySQL por El servidor de la base de datos no ofrece TLS y "
                                    "se exige cifrado.");
}
