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
    // Character set of the connection; the server converts the database's
    // own texts (WIN1252) to it and back.
    QString charset = QStringLiteral("UTF8");
    // Waiting for the server to accept the attachment (zero or less: 15).
    int connectTimeoutSec = 15;
    // Any single call on the database (prepare, execute, fetch, commit ...);
    // zero or less: 600.
    int statementTimeoutSec = 600;
};

} // namespace brivon
