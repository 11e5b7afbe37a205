#pragma once
// The shop's FTP account over libcurl: one handle keeps the control
// connection and the login between calls, passive mode (PASV), binary
// uploads, straight to the server whatever proxy the environment names.
// Every wait is bounded by the timeouts in Options. Failures throw
// FtpError with libcurl's text and, when the server refused something, the
// server's reply; FtpConnectionLost when the connection itself failed
// (refused, broken, silent past a limit). TLS: explicit AUTH TLS before the
// login, for the control and the data connections, whenever the server
// offers it (or required, as Options say); a certificate that is not
// trusted throws FtpUntrustedCertificate before the password is sent.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include "clients/ftp/FtpPath.h"
#include "util/CertificateCheck.h"
#include "util/TlsOptions.h"

class QFile;

namespace brivon {

class FtpClient {
public:
    struct Options {
        int connectTimeoutSec = 15; // TCP connect, greeting and login
        int replyTimeoutSec = 120;  // the server's answer to one command
        int lowSpeedTimeSec = 60;   // a transfer stalled this long fails; one that moves has no cap
        TlsOptions tls{};
    };

    FtpClient();
    explicit FtpClient(const Options& options);
    ~FtpClient();
    FtpClient(const FtpClient&) = delete;
    FtpClient& operator=(const FtpClient&) = delete;

    // How the next connect() protects the connection.
    void setTlsOptions(const TlsOptions& tls) { options_.tls = tls; }
    // The time limits of the next connect() (seconds, see Options).
    void setTimeouts(int connectSec, int replySec, int lowSpeedSec) {
        options_.connectTimeoutSec = connectSec;
        options_.replyTimeoutSec = replySec;
        options_.lowSpeedTimeSec = lowSpeedSec;
    }

    // Connects and logs in; the current folder is the login folder. Throws
    // FtpError("Ya está conectado al servidor FTP.") when connected.
    void connect(const QString& host, unsigned port, const QString& user, const QString& password);
    // Sends QUIT and drops the connection; nothing happens when not connected.
    void disconnect();
    bool connected() const { return curl_ != nullptr; }
    // True when the connection runs over TLS.
    bool encrypted() const { return encrypted_; }

    // "CWD dir" from the current folder (from the root when dir starts with
    // "/"). Returns the server's reply code, 200 or 250; any other outcome
    // throws and leaves the current folder as it was.
    int changeDir(const QString& dir);
    // The same from the login folder, wherever the current folder is.
    int changeDirFromLogin(const QString& dir);
    QString currentDir() const { return dir_.text(); }

    QStringList listDetailed(); // LIST of the current folder, one line per entry
    QStringList listNames();    // NLST of the current folder, without "." and ".."

    void makeDir(const QString& name); // MKD in the current folder
    // "SITE command" in the current folder. The server's verdict is not
    // checked; its reply is returned. A broken connection still throws.
    QString site(const QString& command);
    // Binary STOR of a local file into the current folder. A local file that
    // cannot be read throws FileError.
    void upload(const QString& localPath, const QString& remoteName);

    // The last reply line the server sent (e.g. "250 OK. Current directory is /x").
    QString lastReply() const { return lastReply_; }

private:
    struct Request {
        FtpPath dir{};
        QByteArray fileName{}; // encoded; empty for a folder request
        bool body = false;     // a listing or an upload moves data
        bool namesOnly = false;
        QList<QByteArray> postQuote{}; // sent after the CWD into dir
        QByteArray* sink = nullptr;    // receives a listing
        QFile* source = nullptr;       // feeds an upload
    };

    void perform(const Request& request);
    int changeTo(const FtpPath& target);
    int run();
    long responseCode() const;
    void requireConnected() const;
    QString describe(int curlCode) const;
    QStringList list(bool namesOnly);

    static size_t onReply(char* data, size_t size, size_t count, void* self);

    Options options_;
    void* curl_ = nullptr;  // the easy handle: options, login
    void* multi_ = nullptr; // drives it and keeps the connection
    QByteArray base_;       // "ftp://host:port/"
    FtpPath dir_;
    QString lastReply_;
    QByteArray errorBuffer_;
    CertificateCheck check_;
    bool encrypted_ = false;
};

} // namespace brivon
