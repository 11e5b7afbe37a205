#pragma once
// Before the login, a short look at the database server: does its greeting
// offer TLS, and if so, does its certificate pass the certificate check? The
// client library then connects with the certificate pinned, so the session
// runs with the very certificate checked here.
#include <QString>
#include <optional>

#include "util/CertificateCheck.h"

namespace brivon {

struct StoreTlsProbe {
    bool offered = false;   // the greeting names TLS among the server's abilities
    CertificateCheck check; // filled when offered
};

// Empty when the server cannot be reached or does not speak the protocol as
// expected: the real connection attempt then reports the problem in the
// library's own words. A server's error packet (e.g. "host blocked") throws
// StoreError with its text.
std::optional<StoreTlsProbe> probeStoreTls(const QString& host, unsigned port, int timeoutSec,
                                           const TlsOptions& options);

} // namespace brivon
