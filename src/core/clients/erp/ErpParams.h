#pragma once
// How to reach the ERP database.
#include <QString>

namespace brivon {

struct ErpParams {
    // A local file opens through the embedded engine; "server:path" (or
    // "server/port:path") goes to a Firebird server.
    QString database;
    QString user = QStringLiteral("SYSDBA");
    QString password;
    // Character set of the connection. Empty: the database's own default
    // set when it is one the program reads byte for byte (WIN1252,
    // ISO8859_1, NONE), so that the server converts no text; UTF8 for any
    // other set. A set named here is used as it stands.
    QString charset;
    // Waiting for the server to accept the attachment (zero or less: 15).
    int connectTimeoutSec = 15;
    // Any single call on the database (prepare, execute, fetch, commit ...);
    // zero or less: 600.
    int statementTimeoutSec = 600;
};

} // namespace brivon
