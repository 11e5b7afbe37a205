#pragma once
// The connection keys of tconfig.ini that point the program at the loopback
// test servers: a test shop database, the test FTP account and an ERP
// database. Each fixture or benchmark adds the keys of its own work.
#include <QString>

namespace brivon {
class IniFile;
}

namespace brivon::test {

class StoreFixtureDb;

void writeTestConnections(IniFile& ini, const StoreFixtureDb& store, const QString& erpDatabase);

} // namespace brivon::test
