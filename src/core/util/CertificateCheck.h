#pragma once
// The one rule both clients apply to a server's certificate during the TLS
// handshake (see TlsOptions): the chain and the host name are checked by
// OpenSSL; a certificate that fails them is still accepted when its SHA-256
// fingerprint is the trusted one. What was seen is kept for the caller, so a
// refused certificate can be shown to the user with its fingerprint.
#include <QByteArray>
#include <QString>

#include "util/TlsOptions.h"

struct x509_store_ctx_st;
struct ssl_ctx_st;

namespace brivon {

struct CertificateCheck {
    QString host; // the name or address the connection was made to
    TlsOptions options;

    // Filled during the handshake.
    bool seen = false;
    bool accepted = false;
    QString sha256;     // "AB:CD:..." of the server's own certificate
    QByteArray sha1Hex; // the same certificate's SHA-1, for libraries that pin by it
    QString problem;    // why the chain did not verify (OpenSSL's words)

    // Installs the rule on a context: peer verification on, the CA file or
    // the system's default store loaded, verification done by verify() with
    // this object (which must outlive the context's connections).
    // Returns false with problem set when the CA file cannot be loaded.
    bool install(ssl_ctx_st* ctx);

    // OpenSSL's verification callback body: 1 to accept the chain, 0 to refuse.
    int verify(x509_store_ctx_st* ctx);
};

} // namespace brivon
