// The order download on a large shop: M web orders of L lines each, half of
// them from customers the ERP does not know yet (each is registered and
// renumbered), downloaded into a copy of the ERP test database by the
// program's own "Refrescar estado"; then a second run with nothing to
// download. The floor is the least database work the same orders need, timed
// in the same run on the same servers: per order one header, L lines and one
// recalculation by the ERP procedures, one status update and one history
// insert, with both databases committed every 50 orders as the run does.
//
//   bench_orders_download [--orders M] [--lines L]
//
// Uses the loopback MariaDB and Firebird servers of scripts/services.
#include "app/App.h"
#include "clients/erp/ErpDb.h"
#include "clients/store/StoreDb.h"
#include "ini/IniFile.h"
#include "orders/DownloadContext.h"
#include "storeadmin/SchemaScripts.h"
#include "support/ErpFixture.h"
#include "support/StoreFixture.h"
#include "support/TestSettings.h"
#include "support/TestEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <map>

#include <cstdio>

using namespace brivon;
using namespace brivon::test;

namespace {

// Answers every message with Ok and keeps the last one in last, which main reports after each run.
// Dialogs return nothing and no picture counts as loadable, so the download runs without any
// interaction.
class QuietUi final : public Ui {
public:
    MsgResult show(const Message& m) override {
        last = m;
        return MsgResult::Ok;
    }
    std::optional<QString> openFile(const FileDialog&) override { return std::nullopt; }
    std::optional<QString> saveFile(const FileDialog&) override { return std::nullopt; }
    std::optional<QString> openPicture(const QString&) override { return std::nullopt; }
    bool isLoadablePicture(const QString&) override { return false; }
    void processEvents() override {}
    bool openTextViewer(const QString&, const QString&) override { return false; }
    Message last;
};

// Line l of every order uses kArticulos[l % 8] in both the shop data and the floor. With 10 lines,
// for example, the articles are 1, 3, 4, 5, 15, 8, 14, 2, 1, 3.
const int kArticulos[] = {1, 3, 4, 5, 15, 8, 14, 2};

// The shop's web orders, in multi-row inserts.
void llenarTienda(StoreFixtureDb& store, int pedidos, int lineas) {
    // Customer 1 places every even-numbered order. Only the odd-numbered orders bring their own
    // new customers.
    store.exec(QStringLiteral(
        "insert into customers (customers_id, customers_gender, customers_firstname, customers_lastname, "
        "customers_email_address, customers_default_address_id, customers_telephone, customers_password, "
        "customers_nif) "
        "values (1, 'm', 'Juan', 'Pérez García', 'JUAN.PEREZ@EXAMPLE.COM', 1000000001, '941000001', 'x', '')"));
    // Orders go in as multi-row inserts of 200 at a time, and each table gets one statement per
    // batch.
    const int lote = 200;
    for (int desde = 0; desde < pedidos; desde += lote) {
        QStringList clientes, libreta, ordenes, historia, productos, totales;
        for (int i = desde; i < std::min(pedidos, desde + lote); ++i) {
            // Order i gets id 100000+i. When i is odd it also gets customer 200000+i and address
            // 300000+i. For example, i = 3 gives order 100003, customer 200003 and address 300003.
            const int id = 100000 + i;
            const bool nuevo = i % 2 == 1;
            const int cliente = nuevo ? 200000 + i : 1;
            const QString email =
                nuevo ? QStringLiteral("cliente%1@bench.example").arg(i) : QStringLiteral("JUAN.PEREZ@EXAMPLE.COM");
            const QString nombre = nuevo ? QStringLiteral("Cliente %1").arg(i) : QStringLiteral("Juan Pérez García");
            const QString calle = nuevo ? QStringLiteral("Calle %1").arg(i) : QStringLiteral("Calle Mayor 1, 2º B");
            if (nuevo) {
                clientes << QStringLiteral("(%1, 'f', 'Cliente', '%2', '%3', %4, '600000000', 'x', '')")
                                .arg(cliente)
                                .arg(i)
                                .arg(email)
                                .arg(300000 + i);
                libreta << QStringLiteral("(%1, %2, 'f', 'Cliente', '%3', '%4', '26001', 'Logroño', 195)")
                               .arg(300000 + i)
                               .arg(cliente)
                               .arg(i)
                               .arg(calle);
            }
            // %3, %4 and %5 are filled by the final multi-argument arg call, after %1 and %2 are
            // taken. The name and street (%3, %4) appear again in the delivery and billing
            // columns.
            ordenes << QStringLiteral("(%1, %2, '%3', '%4', 'Logroño', '26001', 'La Rioja', 'España', '600', '%5', 1, "
                                      "'%3', '%4', 'Logroño', '26001', 'La Rioja', 'España', 1, '%3', '%4', 'Logroño', "
                                      "'26001', 'España', 1, 'Contado', '2026-11-30 12:00:00', 1)")
                           .arg(id)
                           .arg(cliente)
                           .arg(nombre, calle, email);
            historia << QStringLiteral("(%1, 1, '2026-11-30 12:00:00', 1, 'Pedido de prueba')").arg(id);
            double subtotal = 0;
            // Quantities cycle 1, 2, 3 at 5.5 each. With 5 lines the quantities sum to 9, so the
            // subtotal is 49.5, the VAT 10.395 and the total 49.5 × 1.21 + 6.05 = 65.945.
            for (int l = 0; l < lineas; ++l) {
                const int articulo = kArticulos[l % std::size(kArticulos)];
                productos << QStringLiteral("(%1, %2, 'M%2', 'Artículo %2', 5.5, 5.5, 21, %3)")
                                 .arg(id)
                                 .arg(articulo)
                                 .arg(1 + l % 3);
                subtotal += 5.5 * (1 + l % 3);
            }
            totales << QStringLiteral("(%1, 'Subtotal:', '', %2, 'ot_subtotal', 1)").arg(id).arg(subtotal)
                    << QStringLiteral("(%1, 'Envío:', '', 6.05, 'ot_shipping', 2)").arg(id)
                    << QStringLiteral("(%1, 'IVA:', '', %2, 'ot_tax', 3)").arg(id).arg(subtotal * 0.21)
                    << QStringLiteral("(%1, 'Total:', '', %2, 'ot_total', 4)").arg(id).arg(subtotal * 1.21 + 6.05);
        }
        // A batch whose orders all belong to customer 1 has no new rows. Only a single-order batch
        // can be like that, and skipping the insert avoids a statement with an empty values list.
        if (!clientes.isEmpty()) {
            store.exec(QStringLiteral("insert into customers (customers_id, customers_gender, customers_firstname, "
                                      "customers_lastname, customers_email_address, customers_default_address_id, "
                                      "customers_telephone, customers_password, customers_nif) values ") +
                       clientes.join(u','));
            store.exec(
                QStringLiteral("insert into address_book (address_book_id, customers_id, entry_gender, "
                               "entry_firstname, entry_lastname, entry_street_address, entry_postcode, entry_city, "
                               "entry_country_id) values ") +
                libreta.join(u','));
        }
        store.exec(
            QStringLiteral(
                "insert into orders (orders_id, customers_id, customers_name, customers_street_address, "
                "customers_city, customers_postcode, customers_state, customers_country, customers_telephone, "
                "customers_email_address, customers_address_format_id, delivery_name, delivery_street_address, "
                "delivery_city, delivery_postcode, delivery_state, delivery_country, delivery_address_format_id, "
                "billing_name, billing_street_address, billing_city, billing_postcode, billing_country, "
                "billing_address_format_id, payment_method, date_purchased, orders_status) values ") +
            ordenes.join(u','));
        store.exec(QStringLiteral("insert into orders_status_history (orders_id, orders_status_id, date_added, "
                                  "customer_notified, comments) values ") +
                   historia.join(u','));
        store.exec(QStringLiteral("insert into orders_products (orders_id, products_id, products_model, products_name, "
                                  "products_price, final_price, products_tax, products_quantity) values ") +
                   productos.join(u','));
        store.exec(
            QStringLiteral("insert into orders_total (orders_id, title, text, value, class, sort_order) values ") +
            totales.join(u','));
    }
}

// Writes the test connections and two settings into tconfig.ini in the given directory. App is
// later started on that same directory.
void configurar(const QString& dir, StoreFixtureDb& store, ErpTestDb& erp) {
    IniFile ini(QDir(dir).filePath(QStringLiteral("tconfig.ini")));
    writeTestConnections(ini, store, erp.serverPath());
    ini.writeString("Brivon", "Actividad Final", "5");
    ini.writeBool("Brivon", "Alta Cliente", true);
}

// The floor: the same orders' least database work, straight through the clients.
double suelo(StoreFixtureDb& store, ErpTestDb& erp, int pedidos, int lineas) {
    // Opens the ERP directly with its procedures and the shop through its own client, bypassing
    // the download code being timed.
    ErpDb db;
    ErpParams params;
    params.database = erp.serverPath();
    params.user = firebirdUser();
    params.password = firebirdPassword();
    db.open(params);
    StoreDb tienda;
    tienda.open(StoreParams::fromServerText(QStringLiteral("%1:%2").arg(store.host()).arg(store.port()), store.name(),
                                            store.user(), store.password()));
    ErpProcedure cabecera = db.procedure(QStringLiteral("PRINSERTARPEDIDOSWEB"));
    ErpProcedure linea = db.procedure(QStringLiteral("PRINSERTARLINEAPEDIDOWEB"));
    ErpProcedure recalculo = db.procedure(QStringLiteral("PRCALCULOPEDIDOVENTA"));
    StoreStatement estado =
        tienda.prepare(QStringLiteral("update orders set orders_status=2, last_modified=now() where "
                                      "orders_id=:id"));
    StoreStatement historia = tienda.prepare(QStringLiteral(
        "insert into orders_status_history (orders_id,orders_status_id,date_added,customer_notified,comments) values "
        "(:id,2,now(),0,'suelo')"));
    QElapsedTimer t;
    t.start();
    // For each order, the header is inserted with series 2, customer 1 and company 1. Its output
    // RIDPEDIDO is the order that the lines and the recalculation work on.
    for (int i = 0; i < pedidos; ++i) {
        // The shop transaction ends at each commit below, so it is reopened for the next order.
        if (!tienda.inTransaction()) tienda.begin();
        cabecera.setParam(QStringLiteral("PSERIE"), 2);
        cabecera.setParam(QStringLiteral("PID_CLIENTE"), 1);
        cabecera.setParam(QStringLiteral("PEMPRESA"), 1);
        cabecera.execute();
        const QVariant id = cabecera.output(QStringLiteral("RIDPEDIDO"));
        for (int l = 0; l < lineas; ++l) {
            linea.setParam(QStringLiteral("PARPEDIDOVENTA"), id);
            linea.setParam(QStringLiteral("PARNUMEROLINEA"), l + 1);
            linea.setParam(QStringLiteral("PARARTICULO"), kArticulos[l % std::size(kArticulos)]);
            linea.execute();
        }
        recalculo.setParam(QStringLiteral("PARPEDIDOVENTA"), id);
        recalculo.execute();
        // The negative ids -1-i match no shop order, because real ids start at 100000. The update
        // still costs a round trip, and the history rows can later be found by orders_id < 0.
        estado.bind(QStringLiteral("id"), -1 - i);
        estado.execute();
        historia.bind(QStringLiteral("id"), -1 - i);
        historia.execute();
        // Both databases commit after every 50th order and after the last one. For example, 2000
        // orders give 40 commits.
        if ((i + 1) % 50 == 0 || i + 1 == pedidos) {
            db.commit();
            tienda.commit();
        }
    }
    // The time is read before the cleanup below, so deleting the floor's rows is not counted.
    const double segundos = static_cast<double>(t.elapsed()) / 1000.0;
    tienda.exec(QStringLiteral("delete from orders_status_history where orders_id < 0"));
    // Removes the floor's rows so the timed download starts from the same ERP state. Lines go
    // first, then their headers. The rows are found by series 2 with no web id and no reference.
    db.execute(
        QStringLiteral("delete from fx_lineaspedidoventa where pedidoventa in (select fx_idpedidosventa from "
                       "pedidosventa where seriedocumento = 2 and idpedidoweb is null and fx_referencia is null)"));
    db.execute(
        QStringLiteral("delete from pedidosventa where seriedocumento = 2 and idpedidoweb is null and fx_referencia "
                       "is null"));
    db.commit();
    db.close();
    return segundos;
}

} // namespace

// Options are read in pairs. --profile takes no value, so the index steps back by one to stay
// aligned. A non-numeric count is read as 0 by toInt.
int main(int argc, char** argv) {
    QCoreApplication qapp(argc, argv);
    int pedidos = 2000;
    int lineas = 5;
    bool perfil = false;
    const QStringList args = qapp.arguments();
    for (int i = 1; i < args.size(); i += 2) {
        if (args[i] == QLatin1String("--profile")) {
            perfil = true;
            --i;
        } else if (i + 1 >= args.size()) {
            std::fprintf(stderr, "usage: bench_orders_download [--orders M] [--lines L] [--profile]\n");
            return 2;
        } else if (args[i] == QLatin1String("--orders")) pedidos = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--lines")) lineas = args[i + 1].toInt();
        else {
            std::fprintf(stderr, "usage: bench_orders_download [--orders M] [--lines L] [--profile]\n");
            return 2;
        }
    }
    try {
        StoreFixtureDb store;
        for (const QString& sql : schemaStatements(false)) store.exec(sql);
        llenarTienda(store, pedidos, lineas);
        ErpTestDb erp(QStringLiteral("bench_orders"));
        QTemporaryDir dir;
        configurar(dir.path(), store, erp);

        // The floor runs before the app does. Its shop writes touch only negative ids, and its ERP
        // rows are deleted, so the download still finds every order pending.
        const double floor = suelo(store, erp, pedidos, lineas);

        QuietUi ui;
        SystemClock clock;
        App app(ui, clock, dir.path());
        app.start();
        // --profile: the time from each statement to the next, by statement.
        std::map<QString, qint64> porPaso;
        QElapsedTimer paso;
        QString ultimo;
        // Called before each statement of the download. It adds the time since the previous call
        // to the previous statement, keyed by that statement's first 70 characters.
        if (perfil)
            Descarga::antesDe = [&](Descarga&, const QString& que) {
                if (!ultimo.isEmpty()) porPaso[ultimo] += paso.nsecsElapsed();
                ultimo = que.left(70);
                paso.restart();
            };
        QElapsedTimer t;
        t.start();
        paso.start();
        // The first click downloads all the orders.
        app.form().userClick(QStringLiteral("btDescPed"));
        const double primera = static_cast<double>(t.elapsed()) / 1000.0;
        // Clears the hook so the second run is not profiled and nothing keeps calling a lambda
        // that refers to locals of this block.
        Descarga::antesDe = nullptr;
        const QString mensaje1 = ui.last.text;
        t.restart();
        // Timed again with every order already downloaded, to measure a run with nothing to do.
        app.form().userClick(QStringLiteral("btDescPed"));
        const double segunda = static_cast<double>(t.elapsed()) / 1000.0;

        std::printf("orders: %d of %d lines, half from new customers\n", pedidos, lineas);
        // Carriage returns in the message are turned into spaces so each summary stays on one
        // line.
        std::printf("first run:  %.2f s, %.1f orders/s  [%s]\n", primera, pedidos / primera,
                    qPrintable(QString(mensaje1).replace(u'\r', u' ')));
        std::printf("second run: %.2f s (nothing to download)  [%s]\n", segunda,
                    qPrintable(QString(ui.last.text).replace(u'\r', u' ')));
        std::printf("floor:      %.2f s, %.1f orders/s (the same orders' least database work)\n", floor,
                    pedidos / floor);
        std::printf("ratio first run / floor: %.2f\n", primera / floor);
        if (perfil) {
            std::vector<std::pair<qint64, QString>> orden;
            for (const auto& [que, ns] : porPaso) orden.emplace_back(ns, que);
            // Sorting through reverse iterators puts the steps in descending order of total time.
            std::sort(orden.rbegin(), orden.rend());
            for (const auto& [ns, que] : orden)
                std::printf("%8.3f s  %s\n", static_cast<double>(ns) / 1e9, qPrintable(que));
        }
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_orders_download: %s\n", e.what());
        return 1;
    }
}
