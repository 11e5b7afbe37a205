// The customer upload ("Cargar clientes") against the floor of the same work:
// reading the same ERP rows and writing them into the shop in multi-row
// inserts inside one transaction, measured in the same run on the same
// servers. Prints both times and their ratio, for a first upload (every
// customer new) and a second one (every customer already there).
//
//   bench_customers_upload --erp FILE
//
// FILE: an ERP database made by bench_erp_generator (e.g. --articles 0
// --customers 20000), reachable by the loopback Firebird server. The shop is a
// fresh database on the loopback MariaDB server, dropped at the end.
#include "app/App.h"
#include "clients/erp/ErpDb.h"
#include "clients/store/StoreDb.h"
#include "ini/IniFile.h"
#include "storeadmin/SchemaScripts.h"
#include "support/ScriptedUi.h"
#include "support/StoreFixture.h"
#include "support/TestEnv.h"
#include "util/Errors.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

using namespace brivon;
using namespace brivon::test;

namespace {

constexpr int kBatch = 500;

QString erpServerPath(const QString& file) { return firebirdHost() + u':' + file; }

StoreParams shopParams(const StoreFixtureDb& shop) {
    StoreParams p;
    p.host = shop.host();
    p.port = shop.port();
    p.database = shop.name();
    p.user = shop.user();
    p.password = shop.password();
    return p;
}

// Copies every row of the ERP select into a plain shop table of as many text
// columns, kBatch rows a statement; returns the rows copied.
int copyRows(ErpDb& erp, StoreDb& store, const QString& select, const QString& table) {
    ErpQuery q = erp.query(select);
    q.open();
    const int columns = q.columnCount();
    QStringList defs;
    for (int c = 0; c < columns; ++c) defs << QStringLiteral("c%1 varchar(100)").arg(c);
    store.exec(QStringLiteral("drop table if exists ") + table);
    store.exec(QStringLiteral("create table %1 (%2)").arg(table, defs.join(u',')));

    auto statementFor = [&](int rows) {
        QStringList tuples;
        for (int r = 0; r < rows; ++r) {
            QStringList names;
            for (int c = 0; c < columns; ++c) names << QStringLiteral(":p%1_%2").arg(r).arg(c);
            tuples << u'(' + names.join(u',') + u')';
        }
        return store.prepare(QStringLiteral("insert into %1 values %2").arg(table, tuples.join(u',')));
    };
    StoreStatement full = statementFor(kBatch);
    QStringList names;
    for (int r = 0; r < kBatch; ++r)
        for (int c = 0; c < columns; ++c) names << QStringLiteral("p%1_%2").arg(r).arg(c);
    QList<QStringList> pending;
    int total = 0;
    auto flush = [&](StoreStatement& insert) {
        for (int r = 0; r < pending.size(); ++r)
            for (int c = 0; c < columns; ++c) insert.bind(names[r * columns + c], pending[r][c]);
        insert.execute();
        total += int(pending.size());
        pending.clear();
    };
    while (q.next()) {
        QStringList row;
        for (int c = 0; c < columns; ++c) row << q.text(c);
        pending << row;
        if (pending.size() == kBatch) flush(full);
    }
    if (!pending.isEmpty()) {
        StoreStatement rest = statementFor(int(pending.size()));
        flush(rest);
    }
    return total;
}

double floorSeconds(const QString& erpFile, const StoreFixtureDb& shop, int& rows) {
    QElapsedTimer timer;
    timer.start();
    ErpDb erp;
    ErpParams ep;
    ep.database = erpServerPath(erpFile);
    ep.user = firebirdUser();
    ep.password = firebirdPassword();
    erp.open(ep);
    StoreDb store;
    store.open(shopParams(shop));
    store.exec(QStringLiteral("drop table if exists floorclientes"));
    store.exec(QStringLiteral("drop table if exists floorenvios"));
    // The same selects the upload reads.
    const QString clientes = QStringLiteral(
        "select idclientes,codigo,nombre,razonsocial,fechaalta,nombre_usuario_web,direccion,telefono1,fax,localidad,"
        "provincia,codigopostal,autorizacion_email,tarifa,pais,nif from clientes where acceso_web=1 and "
        "nombre_usuario_web<>\"\"");
    const QString envios = QStringLiteral(
        "select direccionesenvio.IDDIRECCIONESENVIO,direccionesenvio.nombre,direccionesenvio.direccion,"
        "direccionesenvio.localidad,direccionesenvio.provincia,direccionesenvio.codigopostal,direccionesenvio.cliente,"
        "direccionesenvio.pais from direccionesenvio left join clientes on clientes.idclientes=direccionesenvio.cliente "
        "where clientes.acceso_web=1 and nombre_usuario_web<>\"\"");
    store.begin();
    rows = copyRows(erp, store, clientes, QStringLiteral("floorclientes"));
    store.commit();
    store.begin();
    rows += copyRows(erp, store, envios, QStringLiteral("floorenvios"));
    store.commit();
    erp.close();
    store.close();
    return timer.elapsed() / 1000.0;
}

double uploadSeconds(App& app, ScriptedUi& ui) {
    ui.clear();
    QElapsedTimer timer;
    timer.start();
    app.form().userClick(QStringLiteral("btCliWeb"));
    const double seconds = timer.elapsed() / 1000.0;
    if (ui.messages.size() != 1 || !ui.messages[0].text.startsWith(QStringLiteral("La tienda ha sido actualizada")))
        throw Error(QStringLiteral("the upload failed: ") + ui.texts().join(u'\n'));
    return seconds;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication qapp(argc, argv);
    const QStringList args = qapp.arguments();
    const qsizetype at = args.indexOf(QStringLiteral("--erp"));
    if (at < 0 || at + 1 >= args.size()) {
        std::fprintf(stderr, "usage: %s --erp FILE\n", argv[0]);
        return 2;
    }
    const QString erpFile = args[at + 1];
    try {
        StoreFixtureDb shop;
        for (const QString& sql : schemaStatements(false)) shop.exec(sql);

        QTemporaryDir dir;
        IniFile ini(dir.filePath(QStringLiteral("tconfig.ini")));
        ini.writeString("MySQL", "Servidor", QStringLiteral("%1:%2").arg(shop.host()).arg(shop.port()));
        ini.writeString("MySQL", "Bd", shop.name());
        ini.writeString("MySQL", "Usario", shop.user());
        ini.writeString("MySQL", "Clave", shop.password());
        ini.writeString("MySQL", "Idioma", "3");
        ini.writeString("FTP", "Servidor", ftpHost());
        ini.writeString("FTP", "Usuario", ftpUser());
        ini.writeString("FTP", "Clave", ftpPassword());
        ini.writeString("Brivon", "Bd", erpServerPath(erpFile));
        ini.writeString("Brivon", "UsuarioBrivon", firebirdUser());
        ini.writeString("Brivon", "PassBrivon", firebirdPassword());
        for (const char* key : {"Articulos", "Precios", "Stocks", "Formatos", "Imagenes", "Propiedades",
                                "Propiedades Imagenes", "Articulos relacionados", "Articulos Propiedades",
                                "Articulos Imagenes"})
            ini.writeBool("Carga", key, false);
        ini.writeBool("Carga", "Clientes", true);
        ini.writeBool("Carga", "Omitir Preguntas", true);

        ScriptedUi ui;
        SystemClock clock;
        App app(ui, clock, dir.path());
        app.start();

        int rows = 0;
        const double floor1 = floorSeconds(erpFile, shop, rows);
        const double first = uploadSeconds(app, ui);
        const double floor2 = floorSeconds(erpFile, shop, rows);
        const double second = uploadSeconds(app, ui);
        const int customers = shop.query(QStringLiteral("select count(*) from customers")).value(0).value(0).toInt();
        const int addresses = shop.query(QStringLiteral("select count(*) from address_book")).value(0).value(0).toInt();
        std::printf("customers %d, addresses %d, ERP rows read %d\n", customers, addresses, rows);
        std::printf("first upload  %.2f s, floor %.2f s, ratio %.2f\n", first, floor1, first / floor1);
        std::printf("second upload %.2f s, floor %.2f s, ratio %.2f\n", second, floor2, second / floor2);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
