#pragma once
// A shop with the schema additions, a copy of the ERP test database and the
// program in a temporary folder whose tconfig.ini points at both (and at the
// loopback FTP account), so that "Conectar todo" and the transfer run work
// as they do for the shop's staff.
#include "ini/IniFile.h"
#include "clients/erp/ErpDb.h"
#include "clients/store/StoreDb.h"
#include "storeadmin/SchemaScripts.h"
#include "support/AppHarness.h"
#include "support/ErpFixture.h"
#include "support/StoreFixture.h"
#include "support/TestSettings.h"
#include "support/TestEnv.h"

#include <QDateTime>
#include <QSet>
#include <gtest/gtest.h>

// Failed comparisons show texts, not bytes.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace brivon::test {

struct CatalogueFixture {
    // With a multi-tariff add-on the schema additions include the customer-group columns.
    explicit CatalogueFixture(StoreAddon addon = StoreAddon::None, StoreShape shape = StoreShape::Fresh)
        : store(addon, 0, shape) {
        for (const QString& sql : schemaStatements(addon != StoreAddon::None)) {
            // XPricesPerProduct keeps its prices in products, without products_groups.
            if (addon == StoreAddon::Xppp && sql.contains(QLatin1String("products_groups"))) continue;
            store.exec(sql);
        }
        const QString path = h.file(QStringLiteral("tconfig.ini"));
        IniFile ini(path);
        writeTestConnections(ini, store, erp.serverPath());
        ini.writeString("FTP", "Imagenes", "");
        ini.writeString("Brivon", "Imagenes", ErpTestDb::picturesRoot());
        setActivities(1, 5);
        ini.writeDateTime("General", "FechaActualizacion", kFechaGuardada);
        // Everything the later stages upload stays off; the run's own parts are on.
        for (const char* key :
             {"Articulos", "Precios", "Stocks", "Formatos", "Imagenes", "Clientes", "Propiedades",
              "Propiedades Imagenes", "Articulos relacionados", "Articulos Propiedades", "Articulos Imagenes"})
            ini.writeBool("Carga", key, false);
        ini.writeBool("Carga", "Omitir Preguntas", true);
        h.app->start();
    }

    Form& form() { return h.form(); }
    IniFile config() { return IniFile(h.file(QStringLiteral("tconfig.ini"))); }

    // Activity ids: code n is id n, except code 9 (id 4).
    void setActivities(int first, int last) {
        config().writeString("Brivon", "Actividad Inicial", QString::number(first));
        config().writeString("Brivon", "Actividad Final", QString::number(last));
    }
    void set(const char* section, const char* key, bool value) { config().writeBool(section, key, value); }

    // Connects everything as the run does, for calling stages directly.
    void connect() {
        form().click(QStringLiteral("btConectarTodo"));
        ASSERT_TRUE(form().store().isOpen());
        ASSERT_TRUE(form().erp().isOpen());
    }

    // Changes the ERP data between runs through a connection of its own.
    void erpExec(const QString& sql) {
        ErpDb db;
        ErpParams params;
        params.database = erp.serverPath();
        params.user = firebirdUser();
        params.password = firebirdPassword();
        db.open(params);
        db.execute(sql);
        db.commit();
        db.close();
    }

    QList<QStringList> rows(const QString& sql) { return store.query(sql); }
    QSet<QString> stagingTables() {
        QSet<QString> names;
        for (const QStringList& r : store.query(QStringLiteral("show tables like '%web'"))) names.insert(r.value(0));
        return names;
    }

    inline static const QDateTime kFechaGuardada{QDate(2024, 1, 1), QTime(8, 0, 0)};

    StoreFixtureDb store;
    ErpTestDb erp{QStringLiteral("catalogue")};
    AppHarness h;
};

} // namespace brivon::test
