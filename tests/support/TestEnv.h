#pragma once
// Where the loopback services started by scripts/services listen, and the
// accounts they were set up with. Each value can be overridden by an
// environment variable of the same name.
#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QString>

namespace brivon::test {

inline QString env(const char* name, const char* fallback) {
    const QByteArray v = qgetenv(name);
    return v.isEmpty() ? QString::fromUtf8(fallback) : QString::fromUtf8(v);
}

// MariaDB: an own server on 127.0.0.1, an account that may create databases.
inline QString mysqlHost() { return env("BRIVON_TEST_MYSQL_HOST", "127.0.0.1"); }
inline unsigned mysqlPort() { return env("BRIVON_TEST_MYSQL_PORT", "3307").toUInt(); }
inline QString mysqlUser() { return env("BRIVON_TEST_MYSQL_USER", "brivon_test"); }
inline QString mysqlPassword() { return env("BRIVON_TEST_MYSQL_PASSWORD", "brivon_test_pw"); }

// pure-ftpd on 127.0.0.1:21, one virtual user whose home holds catalog/images/.
inline QString ftpHost() { return env("BRIVON_TEST_FTP_HOST", "127.0.0.1"); }
inline QString ftpUser() { return env("BRIVON_TEST_FTP_USER", "brivonftp"); }
inline QString ftpPassword() { return env("BRIVON_TEST_FTP_PASSWORD", "brivon_ftp_pw"); }
// The local folder that is the FTP user's home, so tests can look at uploads.
inline QString ftpHome() { return env("BRIVON_TEST_FTP_HOME", "/var/lib/brivon-services/ftp/home"); }

// The servers that offer TLS: the same accounts (and FTP home) as the plain
// ones, a self-signed certificate for localhost / 127.0.0.1.
inline unsigned mysqlTlsPort() { return env("BRIVON_TEST_MYSQL_TLS_PORT", "3308").toUInt(); }
inline unsigned ftpTlsPort() { return env("BRIVON_TEST_FTP_TLS_PORT", "2121").toUInt(); }
inline QString tlsCertFile() { return env("BRIVON_TEST_TLS_CERT", "/var/lib/brivon-services/tls/server-cert.pem"); }
// The certificate's SHA-256 fingerprint, "AB:CD:...", from its PEM file.
inline QString tlsCertFingerprint() {
    QFile file(tlsCertFile());
    if (!file.open(QIODevice::ReadOnly)) return {};
    QByteArray pem = file.readAll();
    const qsizetype begin = pem.indexOf("-----\n") + 6;
    pem = pem.mid(begin, pem.indexOf("-----END") - begin);
    const QByteArray hex =
        QCryptographicHash::hash(QByteArray::fromBase64(pem), QCryptographicHash::Sha256).toHex().toUpper();
    QString out;
    for (qsizetype i = 0; i < hex.size(); i += 2)
        out += (i ? QStringLiteral(":") : QString()) + QString::fromLatin1(hex.mid(i, 2));
    return out;
}

// Firebird server on localhost:3050 (SYSDBA); local files open through the embedded engine.
inline QString firebirdUser() { return env("BRIVON_TEST_FB_USER", "SYSDBA"); }
inline QString firebirdPassword() { return env("BRIVON_TEST_FB_PASSWORD", "brivon_fb_pw"); }
inline QString firebirdHost() { return env("BRIVON_TEST_FB_HOST", "localhost"); }

} // namespace brivon::test
