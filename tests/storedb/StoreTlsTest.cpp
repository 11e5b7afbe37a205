/*
 * Tests TLS connections to the test server. A session is encrypted when the certificate is trusted
 * by fingerprint, with or without colons, or by CA file. An untrusted certificate is refused with
 * its fingerprint. A plain server is used under WhenOffered and refused under Required.
 */
#include <gtest/gtest.h>

#include "clients/store/StoreDb.h"
#include "support/TestEnv.h"
#include "util/Errors.h"

namespace brivon::test {
namespace {

StoreParams tlsParams(unsigned port, TlsMode mode, const QString& fingerprint = {}, const QString& caFile = {}) {
    StoreParams params;
    params.host = mysqlHost();
    params.port = port;
    params.user = mysqlUser();
    params.password = mysqlPassword();
    params.connectTimeoutSec = 10;
    params.tls = TlsOptions{.mode = mode, .trustedFingerprint = fingerprint, .caFile = caFile};
    return params;
}

// What the server itself says of the session's cipher; empty when plain.
QString sessionCipher(StoreDb& db) {
    // The status row holds the variable name in column 0 and its value in column 1.
    return db.query(QStringLiteral("SHOW SESSION STATUS LIKE 'Ssl_cipher'")).value(0, 1).toString();
}

TEST(StoreTls, TrustedServerGivesAnEncryptedSession) {
    ASSERT_FALSE(tlsCertFingerprint().isEmpty()) << "no certificate at " << tlsCertFile().toStdString();
    const struct {
        const char* name;
        StoreParams params;
    } cases[] = {
        {"fingerprint", tlsParams(mysqlTlsPort(), TlsMode::WhenOffered, tlsCertFingerprint())},
        {"fingerprint without colons", tlsParams(mysqlTlsPort(), TlsMode::Required, tlsCertFingerprint().remove(u':'))},
        {"CA file", tlsParams(mysqlTlsPort(), TlsMode::Required, {}, tlsCertFile())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StoreDb db;
        db.open(c.params);
        EXPECT_TRUE(db.encrypted());
        EXPECT_FALSE(sessionCipher(db).isEmpty());
        EXPECT_EQ(db.query(QStringLiteral("SELECT 1 + 1")).value(0, 0).toInt(), 2);
    }
}

TEST(StoreTls, UntrustedCertificateIsRefusedWithItsFingerprint) {
    // 31 groups of "AB:" plus a final "AB" make 32 colon-separated bytes, a fingerprint of the
    // same form that matches nothing.
    const QString wrong = QStringLiteral("AB:").repeated(31) + QStringLiteral("AB");
    // Both no trusted fingerprint and a wrong one must fail with the server's real fingerprint,
    // leaving the object closed.
    for (const QString& trusted : {QString(), wrong}) {
        SCOPED_TRACE(trusted.toStdString());
        StoreDb db;
        try {
            db.open(tlsParams(mysqlTlsPort(), TlsMode::WhenOffered, trusted));
            FAIL() << "connected";
        } catch (const StoreUntrustedCertificate& e) {
            EXPECT_EQ(e.fingerprint(), tlsCertFingerprint());
            EXPECT_TRUE(e.message().contains(tlsCertFingerprint())) << e.what();
        }
        EXPECT_FALSE(db.isOpen());
    }
}

TEST(StoreTls, PlainServerIsUsedWhenOfferedAndRefusedWhenRequired) {
    StoreDb offered;
    offered.open(tlsParams(mysqlPort(), TlsMode::WhenOffered));
    EXPECT_FALSE(offered.encrypted());
    EXPECT_TRUE(sessionCipher(offered).isEmpty());

    StoreDb required;
    try {
        required.open(tlsParams(mysqlPort(), TlsMode::Required));
        FAIL() << "connected";
    } catch (const StoreError& e) {
        // The exact text is compared because it is the message shown when a plain server meets a
        // Required setting.
        EXPECT_EQ(e.message(), QStringLiteral("El servidor de la base de datos no ofrece TLS y se exige cifrado."));
    }
    EXPECT_FALSE(required.isOpen());
}

} // namespace
} // namespace brivon::test
