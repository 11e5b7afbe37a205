#pragma once
// Where and as whom the shop database is reached.
#include <QString>

#include "util/TlsOptions.h"

namespace brivon {

struct StoreParams {
    QString host;
    QString database;
    QString user;
    QString password;
    unsigned port = 3306;
    // A port typed in the server box: always TCP, even to "localhost", which
    // the client library would otherwise reach through its local socket.
    bool tcp = false;
    int connectTimeoutSec = 15;
    int readTimeoutSec = 600;
    int writeTimeoutSec = 600;
    TlsOptions tls{};

    // The "Servidor" box holds "host", "host:port", "[v6-address]" or
    // "[v6-address]:port". Fills host, and port only when the text names a
    // valid one; anything else is kept whole as the host so that the server's
    // own "unknown host" message reaches the user. True when a port was named.
    static bool splitHostPort(const QString& server, QString& host, unsigned& port);

    static StoreParams fromServerText(const QString& server, const QString& database, const QString& user,
                                      const QString& password);
};

} // namespace brivon
