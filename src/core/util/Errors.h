#pragma once
// Failures of the databases, the FTP account and the files become exceptions
// that carry the peer's own text (never a password), so that an operation can
// show "fixed Spanish text + error text" as the users know it.
#include <QString>
#include <stdexcept>

namespace brivon {

class Error : public std::runtime_error {
public:
    explicit Error(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const noexcept { return message_; }

private:
    QString message_;
};

// The shop's MySQL server or its client library failed.
class StoreError : public Error {
public:
    StoreError(const QString& message, unsigned code = 0) : Error(message), code_(code) {}
    unsigned code() const noexcept { return code_; }

private:
    unsigned code_;
};

// The ERP's Firebird server or client library failed.
class ErpError : public Error {
public:
    using Error::Error;
};

// The FTP server or libcurl failed.
class FtpError : public Error {
public:
    using Error::Error;
};

// The connection to the FTP server failed as a whole (refused, broken, or
// silent past its time limit), as opposed to the server refusing one command.
class FtpConnectionLost : public FtpError {
public:
    using FtpError::FtpError;
};

// The server's certificate neither verified nor was the trusted one. Carries
// its SHA-256 fingerprint, so the user can be asked whether to trust it.
template <class Base>
class UntrustedCertificate : public Base {
public:
    UntrustedCertificate(const QString& message, const QString& fingerprint)
        : Base(message), fingerprint_(fingerprint) {}
    const QString& fingerprint() const noexcept { return fingerprint_; }

private:
    QString fingerprint_;
};
using FtpUntrustedCertificate = UntrustedCertificate<FtpError>;
using StoreUntrustedCertificate = UntrustedCertificate<StoreError>;

// The text an exception carries: the peer's own words for ours, what() for the rest.
inline QString errorText(const std::exception& e) {
    if (const auto* error = dynamic_cast<const Error*>(&e)) return error->message();
    return QString::fromLocal8Bit(e.what());
}

// A file could not be read or written. The message names the file and the
// reason; reason() is the system's reason alone.
class FileError : public Error {
public:
    explicit FileError(const QString& message, const QString& reason = {})
        : Error(message), reason_(reason.isEmpty() ? message : reason) {}
    const QString& reason() const noexcept { return reason_; }

private:
    QString reason_;
};

} // namespace brivon
