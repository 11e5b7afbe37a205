#pragma once
// How to reach the ERP database.
#include <QString>
#include <QStringList>

namespace brivon {

struct ErpParams {
    // A local file opens through the embedded engine; "server:path" (or
    // "server/port:path") goes to a Firebird server.
    QString database;
    QString user = QStringLiteral("SYSDBA");
    QString password;
    // Character set of the connection. Empty: chosen from the sets of the
    // text columns of charsetTables (see erp::connectionCharsetFor), so that
    // the server converts no text it cannot convert. A set named here is used
    // as it stands.
    QString charset;
    // The tables whose text columns decide the connection's set; empty: every
    // table of the database.
    QStringList charsetTables;
    // Waiting for the server to accept the attachment (zero or less: 15).
    int connectTimeoutSec = 15;
    // Any single call on the database (prepare, execute, fetch, commit ...);
    // zero or less: 600.
    int statementTimeoutSec = 600;
};

} // namespace brivon
