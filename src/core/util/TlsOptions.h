#pragma once
// How a client protects its connection: TLS whenever the server offers it
// (plain otherwise) or TLS required. A certificate is trusted when it
// verifies against the CA file (or the system's store when none is named)
// for the host it was reached by, or when its SHA-256 fingerprint is the one
// the user chose to trust.
#include <QString>

namespace brivon {

enum class TlsMode { WhenOffered, Required };

struct TlsOptions {
    TlsMode mode = TlsMode::WhenOffered;
    QString trustedFingerprint; // SHA-256, "AB:CD:..." (any case, colons optional)
    QString caFile;             // PEM; empty: the system's store
};

// "ab cd:ef..." -> "AB:CD:EF...": the form fingerprints are shown and kept in.
// Text that is not hex digits comes back empty.
QString normalizedFingerprint(const QString& text);

} // namespace brivon
