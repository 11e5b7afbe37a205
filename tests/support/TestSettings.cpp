/*
 * Writes the MySQL, FTP and Brivon connection keys of the ini so the program uses the test shop
 * database (with language 3), the test FTP account with catalog/images/ as its image folder, and
 * the given ERP database under the Firebird account.
 */
#include "support/TestSettings.h"

#include "ini/IniFile.h"
#include "support/StoreFixture.h"
#include "support/TestEnv.h"

namespace brivon::test {

void writeTestConnections(IniFile& ini, const StoreFixtureDb& store, const QString& erpDatabase) {
    // Host and port go into the one Servidor key, as host:port.
    ini.writeString("MySQL", "Servidor", QStringLiteral("%1:%2").arg(store.host()).arg(store.port()));
    ini.writeString("MySQL", "Bd", store.name());
    ini.writeString("MySQL", "Usario", store.user());
    ini.writeString("MySQL", "Clave", store.password());
    ini.writeString("MySQL", "Idioma", "3");
    ini.writeString("FTP", "Servidor", ftpHost());
    ini.writeString("FTP", "ImagenesOriginales", "catalog/images/");
    ini.writeString("FTP", "Usuario", ftpUser());
    ini.writeString("FTP", "Clave", ftpPassword());
    ini.writeString("Brivon", "Bd", erpDatabase);
    ini.writeString("Brivon", "UsuarioBrivon", firebirdUser());
    ini.writeString("Brivon", "PassBrivon", firebirdPassword());
}

} // namespace brivon::test
