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

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace brivon::test {

inline QString ordersFile(const char* name) { return QStringLiteral(BRIVON_ORDERS_DIR "/") + QString::fromUtf8(name); }

struct OrdersFixture {
    explicit OrdersFixture(StoreShape shape = StoreShape::Fresh) : store(StoreAddon::None, 0, shape) {
        for (const QString& sql : schemaStatements(false)) store.exec(sql);
        store.loadSqlFile(ordersFile("pedidos.sql"));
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

    // Reads the ERP through a connection of its own, as text.
    QList<QStringList> erpRows(const QString& sql) {
        ErpDb db;
        ErpParams params;
        params.database = erp.serverPath();
        params.user = firebirdUser();
        params.password = firebirdPassword();
        db.open(params);
        ErpQuery q = db.query(sql);
        q.open();
        QList<QStringList> rows;
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < q.columnCount(); ++i) row << q.text(i);
            rows << row;
        }
        q.close();
        db.close();
        return rows;
    }
    QString erpValue(const QString& sql) {
        const auto rows = erpRows(sql);
        return rows.isEmpty() ? QStringLiteral("<none>") : rows.first().value(0);
    }
    QString storeValue(const QString& sql) {
        const auto rows = store.query(sql);
        return rows.isEmpty() ? QStringLiteral("<none>") : rows.first().value(0);
    }

    StoreFixtureDb store;
    ErpTestDb erp{QStringLiteral("orders")};
    AppHarness h;
};

} // namespace brivon::test
