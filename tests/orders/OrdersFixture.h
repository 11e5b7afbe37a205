/*
 * Each test builds one OrdersFixture, whose constructor loads both databases and writes
 * tconfig.ini before starting the app, so the program reads these settings when it starts. run()
 * presses the download button; the helpers read or change the ERP through a connection opened and
 * closed per call, and the shop through the fixture's store connection. copyOrder makes extra web
 * orders from the loaded ones.
 */
#pragma once
// A shop with the schema additions and the web orders of pedidos.sql, a copy
// of the ERP test database, and the program in a temporary folder whose
// tconfig.ini points at both, with automatic customer registration on.
#include "clients/erp/ErpDb.h"
#include "ini/IniFile.h"
#include "storeadmin/SchemaScripts.h"
#include "support/AppHarness.h"
#include "support/ErpFixture.h"
#include "support/StoreFixture.h"
#include "support/TestSettings.h"
#include "support/TestEnv.h"

#include <QVariant>
#include <gtest/gtest.h>

// Declared in Qt's namespace so gtest finds it through argument-dependent lookup and prints
// QString values as quoted text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace brivon::test {

// BRIVON_ORDERS_DIR is a string macro joined to "/" by literal concatenation.
inline QString ordersFile(const char* name) { return QStringLiteral(BRIVON_ORDERS_DIR "/") + QString::fromUtf8(name); }

struct OrdersFixture {
    explicit OrdersFixture(StoreShape shape = StoreShape::Fresh, const QString& erpShape = QStringLiteral("win1252"))
        : store(StoreAddon::None, 0, shape), erp(QStringLiteral("orders"), erpShape) {
        // The schema additions go in before pedidos.sql, whose data needs them.
        for (const QString& sql : schemaStatements(false)) store.exec(sql);
        store.loadSqlFile(ordersFile("pedidos.sql"));
        // Settings are written before h.app->start(), so the program starts with them.
        IniFile ini(h.file(QStringLiteral("tconfig.ini")));
        writeTestConnections(ini, store, erp.serverPath());
        ini.writeString("Brivon", "Actividad Inicial", "1");
        ini.writeString("Brivon", "Actividad Final", "5");
        ini.writeBool("Brivon", "Alta Cliente", true);
        ini.writeString("Brivon", "FormaPago Cliente", "3");
        h.app->start();
    }

    Form& form() { return h.form(); }
    IniFile config() { return IniFile(h.file(QStringLiteral("tconfig.ini"))); }

    void run() { form().userClick(QStringLiteral("btDescPed")); }

    // Reads the ERP through a connection of its own: as text, or as the
    // values the server holds.
    QList<QStringList> erpRows(const QString& sql) {
        QList<QStringList> rows;
        withErp([&](ErpDb& db) {
            ErpQuery q = db.query(sql);
            q.open();
            while (q.next()) {
                QStringList row;
                // Every column comes back as text, so rows compare directly with QStringList
                // expectations.
                for (int i = 0; i < q.columnCount(); ++i) row << q.text(i);
                rows << row;
            }
            q.close();
        });
        return rows;
    }
    // Only the first row, as server values; an empty list when the query returns no row.
    QVariantList erpValues(const QString& sql) {
        QVariantList row;
        withErp([&](ErpDb& db) {
            ErpQuery q = db.query(sql);
            q.open();
            if (q.next())
                for (int i = 0; i < q.columnCount(); ++i) row << q.value(i);
            q.close();
        });
        return row;
    }
    void erpExec(const QString& sql) {
        withErp([&](ErpDb& db) {
            db.execute(sql);
            // Committed at once, so the program's own connection sees the change.
            db.commit();
        });
    }
    template <class F>
    void withErp(F f) {
        // A fresh connection per call sees what the program has committed, with no transaction of
        // its own left open.
        ErpDb db;
        ErpParams params;
        params.database = erp.serverPath();
        params.user = firebirdUser();
        params.password = firebirdPassword();
        db.open(params);
        f(db);
        db.close();
    }

    // Web order `nuevo`: a copy of order `desde`, with its history, lines and totals.
    void copyOrder(int desde, int nuevo) {
        const QString d = QString::number(desde), n = QString::number(nuevo);
        // An empty key for orders means no id column is reset; its copy changes only orders_id.
        for (const auto& [tabla, clave] : {std::pair{"orders", ""},
                                           {"orders_status_history", "orders_status_history_id"},
                                           {"orders_products", "orders_products_id"},
                                           {"orders_total", "orders_total_id"}}) {
            const QString t = QString::fromLatin1(tabla);
            store.exec(
                QStringLiteral("create temporary table copia as select * from %1 where orders_id = %2").arg(t, d));
            store.exec(QStringLiteral("update copia set orders_id = %1").arg(n));
            // 0 takes the next automatic id.
            if (*clave) store.exec(QStringLiteral("update copia set %1 = 0").arg(QString::fromLatin1(clave)));
            store.exec(QStringLiteral("insert into %1 select * from copia").arg(t));
            store.exec(QStringLiteral("drop temporary table copia"));
        }
    }
    QString erpValue(const QString& sql) {
        const auto rows = erpRows(sql);
        return rows.isEmpty() ? QStringLiteral("<none>") : rows.first().value(0);
    }
    QString storeValue(const QString& sql) {
        const auto rows = store.query(sql);
        return rows.isEmpty() ? QStringLiteral("<none>") : rows.first().value(0);
    }

    // Members are built in this order, so h is destroyed first, before the two databases.
    StoreFixtureDb store;
    ErpTestDb erp;
    AppHarness h;
};

} // namespace brivon::test
