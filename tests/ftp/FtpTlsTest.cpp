/*
 * Runs FtpClient's TLS options against the environment's TLS server and against its plain port,
 * with withTls building options for a chosen mode, trusted fingerprint and CA file. The tests
 * check that a certificate trusted by fingerprint, in either spelling, or through a CA file gives
 * an encrypted session in which listings and uploads work. They also check that a certificate with
 * no matching trust is refused and reported with its fingerprint, and that WhenOffered falls back
 * to a plain session where Required refuses one. Uploaded files are checked and removed through
 * ftpHome on the local disk.
 */
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "clients/ftp/FtpClient.h"
#include "support/TestEnv.h"
#include "util/Errors.h"

namespace brivon::test {
namespace {

constexpr unsigned kPlainPort = 21;

// Empty fingerprint and CA file mean that neither is given; the 10 s timeout limits the wait when
// a TLS handshake stalls.
FtpClient::Options withTls(TlsMode mode, const QString& fingerprint = {}, const QString& caFile = {}) {
    FtpClient::Options options;
    options.connectTimeoutSec = 10;
    options.tls = TlsOptions{.mode = mode, .trustedFingerprint = fingerprint, .caFile = caFile};
    return options;
}

TEST(FtpTls, TestCertificateIsThere) {
    // The other tests compare against this fingerprint and use the file as a CA, so they need the
    // certificate to be present.
    ASSERT_FALSE(tlsCertFingerprint().isEmpty()) << "no certificate at " << tlsCertFile().toStdString();
}

// A trusted certificate, by fingerprint (any spelling) or as a CA file, gives
// an encrypted session in which listings and uploads work.
TEST(FtpTls, TrustedServerGivesAnEncryptedSessionThatUploads) {
    const QString fingerprint = tlsCertFingerprint();
    const struct {
        const char* name;
        FtpClient::Options options;
    } cases[] = {
        {"fingerprint", withTls(TlsMode::WhenOffered, fingerprint)},
        {"fingerprint in lower case without colons", withTls(TlsMode::Required, fingerprint.toLower().remove(u':'))},
        {"CA file", withTls(TlsMode::Required, {}, tlsCertFile())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FtpClient ftp(c.options);
        ftp.connect(ftpHost(), ftpTlsPort(), ftpUser(), ftpPassword());
        EXPECT_TRUE(ftp.encrypted());
        ftp.changeDir(QStringLiteral("catalog/images"));
        const QString folder = QStringLiteral("tls %1").arg(QRandomGenerator::global()->generate(), 0, 36);
        ftp.makeDir(folder);
        ftp.changeDir(folder);
        QTemporaryDir local;
        QFile picture(local.filePath(QStringLiteral("p.jpg")));
        ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
        // 200000 bytes of data, whose size is then checked on the server's disk after the
        // encrypted upload.
        picture.write(QByteArray(200000, 'x'));
        picture.close();
        ftp.upload(picture.fileName(), QStringLiteral("p.jpg"));
        EXPECT_EQ(ftp.listNames(), QStringList{QStringLiteral("p.jpg")});
        const QString remote = ftpHome() + QStringLiteral("/catalog/images/") + folder;
        EXPECT_EQ(QFileInfo(remote + QStringLiteral("/p.jpg")).size(), 200000);
        ftp.disconnect();
        // Each case removes its own folder through the local file system after disconnecting.
        QDir(remote).removeRecursively();
    }
}

// An unknown certificate is refused with its fingerprint, before the login.
TEST(FtpTls, UntrustedCertificateIsRefusedWithItsFingerprint) {
    // 32 pairs joined by colons, shaped like the real fingerprint but not equal to it.
    const QString wrong = QStringLiteral("AB:").repeated(31) + QStringLiteral("AB");
    // Both the case with no trusted fingerprint and the case with a wrong one must fail with
    // FtpUntrustedCertificate.
    for (const QString& trusted : {QString(), wrong}) {
        SCOPED_TRACE(trusted.toStdString());
        FtpClient ftp(withTls(TlsMode::WhenOffered, trusted));
        try {
            ftp.connect(ftpHost(), ftpTlsPort(), ftpUser(), ftpPassword());
            FAIL() << "connected";
        } catch (const FtpUntrustedCertificate& e) {
            // The exception carries the server's fingerprint in the same spelling as
            // tlsCertFingerprint, and the message includes it as well.
            EXPECT_EQ(e.fingerprint(), tlsCertFingerprint());
            EXPECT_TRUE(e.message().contains(tlsCertFingerprint())) << e.what();
        }
        EXPECT_FALSE(ftp.connected());
    }
}

TEST(FtpTls, PlainServerIsUsedWhenOfferedAndRefusedWhenRequired) {
    // On the plain port, WhenOffered falls back to an unencrypted session that still works.
    FtpClient offered(withTls(TlsMode::WhenOffered));
    offered.connect(ftpHost(), kPlainPort, ftpUser(), ftpPassword());
    EXPECT_FALSE(offered.encrypted());
    offered.changeDir(QStringLiteral("catalog/images"));

    // Required refuses a server that does not offer AUTH TLS, with a fixed message, and leaves the
    // client disconnected.
    FtpClient required(withTls(TlsMode::Required));
    try {
        required.connect(ftpHost(), kPlainPort, ftpUser(), ftpPassword());
        FAIL() << "connected";
    } catch (const FtpError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("El servidor FTP no ofrece TLS (AUTH TLS) y se exige cifrado."));
    }
    EXPECT_FALSE(required.connected());
}

} // namespace
} // namespace brivon::test
