/*
 * Keeps the server's folder as an absolute flag plus segments, folds CWD arguments into it, and
 * renders it as text or URL path.
 */
#include "clients/ftp/FtpPath.h"

#include <QUrl>

namespace brivon {

FtpPath FtpPath::resolved(const QString& dir) const {
    FtpPath out = *this;
    if (dir.startsWith(u'/')) {
        out.absolute_ = true;
        out.segments_.clear();
    }
    for (const QString& part : dir.split(u'/', Qt::SkipEmptyParts)) {
        if (part == u".") continue;
        if (part == u"..") {
            // ".." drops a known segment; with none left, or only "..", a relative path keeps it
            // ("" then "../x" gives "../x/") while an absolute one stays at the root.
            if (!out.segments_.isEmpty() && out.segments_.last() != u"..") out.segments_.removeLast();
            else if (!out.absolute_) out.segments_ << part;
            continue;
        }
        out.segments_ << part;
    }
    return out;
}

QString FtpPath::text() const {
    QString t = absolute_ ? QStringLiteral("/") : QString();
    for (const QString& s : segments_) t += s + u'/';
    return t;
}

QByteArray FtpPath::urlPath() const {
    // The root is written encoded, so it is not taken as the separator after the port.
    QByteArray path = absolute_ ? QByteArrayLiteral("%2F") : QByteArray();
    for (const QString& s : segments_) path += encodeSegment(s) + '/';
    return path;
}

QByteArray FtpPath::encodeSegment(const QString& segment) { return QUrl::toPercentEncoding(segment); }

} // namespace brivon
