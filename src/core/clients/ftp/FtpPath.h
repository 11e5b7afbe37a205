#pragma once
// The client's idea of the server's current folder. libcurl has no lasting
// working folder: every request names its folder in the URL, and the client
// keeps this model to build those URLs.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace brivon {

class FtpPath {
public:
    // The folder reached by "CWD dir" from this one: relative to it, or from
    // the server's root when dir starts with "/". "." and ".." are folded
    // where the model knows the parent; ".." above the login folder is kept
    // for the server to judge.
    FtpPath resolved(const QString& dir) const;

    // "" for the login folder, "catalog/images/" below it, "/" or "/x/y/" from
    // the root.
    QString text() const;

    // The URL path after "ftp://host:port/": segments percent-encoded (UTF-8),
    // each followed by "/"; a path from the root starts with "%2F".
    QByteArray urlPath() const;

    static QByteArray encodeSegment(const QString& segment);

    bool operator==(const FtpPath&) const = default;

private:
    bool absolute_ = false;
    QStringList segments_;
};

} // namespace brivon
