#pragma once
// What the tests of stopped and failed runs share: the history lines, a wait,
// and a configuration whose shop is reached through a relay that can hold or
// cut it in the middle of a run.
#include "ini/IniFile.h"
#include "support/ErpFixture.h"
#include "support/StoreFixture.h"
#include "support/TestSettings.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

namespace brivon::test {

inline QStringList historyLines(const QString& dir) {
    QFile file(QDir(dir).filePath("Historial.log"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromLatin1(file.readAll()).split("\r\n", Qt::SkipEmptyParts);
}

template <typename Done>
bool waitFor(Done done, int ms) {
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > ms) return false;
        QThread::msleep(50);
    }
    return true;
}

// The test shop (through `shopPort`) and ERP, customers on, of the catalogue
// only the manufacturers and families, no questions.
inline void writeRunConfig(const QString& dir, const StoreFixtureDb& store, const ErpTestDb& erp, int shopPort) {
    IniFile ini(QDir(dir).filePath("tconfig.ini"));
    writeTestConnections(ini, store, erp.serverPath());
    ini.writeString("MySQL", "Servidor", QStringLiteral("127.0.0.1:%1").arg(shopPort));
    ini.writeString("FTP", "Imagenes", "");
    ini.writeString("Brivon", "Imagenes", ErpTestDb::picturesRoot());
    ini.writeString("Brivon", "Actividad Inicial", "1");
    ini.writeString("Brivon", "Actividad Final", "5");
    ini.writeBool("Brivon", "Alta Cliente", true);
    ini.writeString("Brivon", "FormaPago Cliente", "3");
    for (const char* key :
         {"Articulos", "Precios", "Stocks", "Formatos", "Imagenes", "Propiedades", "Propiedades Imagenes",
          "Articulos relacionados", "Articulos Propiedades", "Articulos Imagenes"})
        ini.writeBool("Carga", key, false);
    ini.writeBool("Carga", "Clientes", true);
    ini.writeBool("Carga", "Omitir Preguntas", true);
}

} // namespace brivon::test
