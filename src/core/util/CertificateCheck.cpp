/*
 * Applies the certificate rule through OpenSSL. install loads the trust anchors and hands each
 * handshake's chain check to verify through a callback carrying this object. verify records the
 * leaf's fingerprints and the outcome in the object's fields, for the caller to read after the
 * handshake.
 */
#include "util/CertificateCheck.h"

#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace brivon {

namespace {

QByteArray digest(X509* cert, const EVP_MD* md) {
    unsigned char buf[EVP_MAX_MD_SIZE];
    unsigned len = 0;
    // On a digest failure the result is an empty array, so the fingerprint comes out empty.
    if (!X509_digest(cert, md, buf, &len)) return {};
    return QByteArray(reinterpret_cast<const char*>(buf), int(len));
}

int verifyCallback(X509_STORE_CTX* ctx, void* arg) { return static_cast<CertificateCheck*>(arg)->verify(ctx); }

bool isIpAddress(const QString& host) {
    for (QChar c : host)
        if (!(c.isDigit() || c == u'.' || c == u':' || (c.toLower() >= u'a' && c.toLower() <= u'f'))) return false;
    return host.contains(u'.') ? host.count(u'.') == 3 && !host.contains(u':') : host.count(u':') > 1;
}

} // namespace

bool CertificateCheck::install(SSL_CTX* ctx) {
    if (!options.caFile.isEmpty()) {
        if (!SSL_CTX_load_verify_locations(ctx, options.caFile.toLocal8Bit().constData(), nullptr)) {
            problem = QStringLiteral("no se puede leer el fichero CA %1").arg(options.caFile);
            return false;
        }
    } else {
        SSL_CTX_set_default_verify_paths(ctx);
    }
    SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, nullptr);
    // This callback replaces OpenSSL's own chain verification, so verify must run X509_verify_cert
    // itself.
    SSL_CTX_set_cert_verify_callback(ctx, &verifyCallback, this);
    return true;
}

int CertificateCheck::verify(X509_STORE_CTX* ctx) {
    // The host name belongs to the chain check: OpenSSL compares it with the
    // certificate's names (or addresses) as part of the verification.
    X509_VERIFY_PARAM* param = X509_STORE_CTX_get0_param(ctx);
    const QByteArray name = host.toUtf8();
    if (isIpAddress(host)) X509_VERIFY_PARAM_set1_ip_asc(param, name.constData());
    else X509_VERIFY_PARAM_set1_host(param, name.constData(), size_t(name.size()));

    // The fingerprints are taken before the chain check, so they are available even for a refused
    // certificate.
    X509* leaf = X509_STORE_CTX_get0_cert(ctx);
    if (leaf) {
        seen = true;
        sha256 = normalizedFingerprint(QString::fromLatin1(digest(leaf, EVP_sha256()).toHex()));
        sha1Hex = digest(leaf, EVP_sha1()).toHex();
    }
    if (X509_verify_cert(ctx) == 1) {
        accepted = true;
        return 1;
    }
    // problem keeps OpenSSL's reason even when the trusted fingerprint then accepts the
    // certificate.
    problem = QString::fromUtf8(X509_verify_cert_error_string(X509_STORE_CTX_get_error(ctx)));
    const QString trusted = normalizedFingerprint(options.trustedFingerprint);
    // Both sides are normalised before comparing. An empty trusted value never matches, and the
    // error is cleared so the handshake goes on.
    if (leaf && !trusted.isEmpty() && trusted == sha256) {
        // The user trusts this very certificate: accepted for what it is.
        X509_STORE_CTX_set_error(ctx, X509_V_OK);
        accepted = true;
        return 1;
    }
    accepted = false;
    return 0;
}

} // namespace brivon
