/*
 * Splits the text of the server box into host and optional port and builds connection parameters
 * from it; naming a port also sets tcp. The bracket form lets an IPv6 address carry a port.
 */
#include "clients/store/StoreParams.h"

namespace brivon {

namespace {

// Accepts only 1 to 65535. On failure port is left untouched, so the caller's default of 3306
// survives.
bool parsePort(const QString& text, unsigned& port) {
    bool ok = false;
    const uint value = text.toUInt(&ok);
    if (!ok || value == 0 || value > 65535) return false;
    port = value;
    return true;
}

} // namespace

bool StoreParams::splitHostPort(const QString& server, QString& host, unsigned& port) {
    const QString text = server.trimmed();
    host = text;
    // For example, "[::1]:3307" gives host "::1" and port 3307, while "[::1]" gives host "::1" but
    // returns false and keeps the port.
    if (text.startsWith(u'[')) {
        const qsizetype close = text.indexOf(u']');
        if (close < 0) return false;
        const QString rest = text.mid(close + 1);
        if (rest.isEmpty()) {
            host = text.mid(1, close - 1);
        } else if (rest.startsWith(u':') && parsePort(rest.mid(1), port)) {
            host = text.mid(1, close - 1);
            return true;
        }
        return false;
    }
    // A bare IPv6 address has several colons and no port.
    if (text.count(u':') != 1) return false;
    const qsizetype colon = text.indexOf(u':');
    if (!parsePort(text.mid(colon + 1), port)) return false;
    host = text.left(colon);
    return true;
}

StoreParams StoreParams::fromServerText(const QString& server, const QString& database, const QString& user,
                                        const QString& password) {
    StoreParams p;
    p.tcp = splitHostPort(server, p.host, p.port);
    p.database = database;
    p.user = user;
    p.password = password;
    return p;
}

} // namespace brivon
