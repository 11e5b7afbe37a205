#include "OrdersFixture.h"

#include "form/ErrorLog.h"
#include "ini/TextListFile.h"
#include "orders/DownloadContext.h"

namespace brivon::test {
namespace {

QString correcto(int nuevos, int actualizados) {
    return QStringLiteral("Los pedidos han sido descargados correctamente:\r\rPedidos: Nuevos: %1, Actualizados: %2")
        .arg(nuevos)
        .arg(actualizados);
}

QString ordersAtStatus(OrdersFixture& fx, int status) {
    return fx.storeValue(QStringLiteral("select count(*) from orders where orders_status = %1").arg(status));
}

TEST(Run, MissingSelectionsStopBeforeAnythingIsWritten) {
    struct Caso {
        std::vector<std::pair<const char*, const char*>> claves;
        const char* mensaje;
    };
    const Caso casos[] = {
        {{{"Serie", ""}, {"Empresa", ""}}, "Falta serie de facturación."},
        {{{"Empresa", ""}}, "Falta empresa."},
        {{{"RegimenIva Cliente", ""}, {"Tarifa Cliente", ""}}, "Falta régimen IVA para cliente."},
        {{{"Tarifa Cliente", ""}}, "Falta tarifa para cliente."},
        {{{"FormaPago Cliente", ""}}, "Falta forma de pago para cliente."},
    };
    OrdersFixture fx;
    for (const Caso& c : casos) {
        fx.config().writeString("Brivon", "Serie", "1");
        fx.config().writeString("Brivon", "Empresa", "1");
        fx.config().writeString("Brivon", "RegimenIva Cliente", "1");
        fx.config().writeString("Brivon", "Tarifa Cliente", "1");
        fx.config().writeString("Brivon", "FormaPago Cliente", "3");
        for (const auto& [clave, valor] : c.claves) fx.config().writeString("Brivon", clave, valor);
        fx.run();
        EXPECT_EQ(fx.h.ui.lastText(), QString::fromUtf8(c.mensaje));
        EXPECT_EQ(ordersAtStatus(fx, 1), "4");
    }
    // Without automatic registration the customer defaults are not needed,
    // and the shop's customer ids go to the ERP as they are: the customers
    // the ERP does not have cost their orders a line each, not the run.
    fx.config().writeBool("Brivon", "Alta Cliente", false);
    fx.run();
    const QString texto = fx.h.ui.lastText();
    EXPECT_EQ(fx.h.ui.messages.last().caption, QStringLiteral("Error"));
    EXPECT_TRUE(
        texto.startsWith(QStringLiteral("Se ha producido un error en la recepción de los pedidos.\rEl pedido 102 "
                                        "ha fallado: ")))
        << texto.toStdString();
    // 102 and 103 (shop customers 501 and 502); 101 and 104 name ERP
    // customers 1 and 5.
    EXPECT_EQ(texto.count(QStringLiteral(" ha fallado: ")), 2) << texto.toStdString();
    EXPECT_EQ(fx.store.query(QStringLiteral("select orders_id from orders where orders_status = 1 order by 1")),
              (QList<QStringList>{{"102"}, {"103"}}));
    EXPECT_EQ(readTextList(fx.h.file(kOrdersErrorLogFile)).size(), 2);
}

TEST(Run, NoSubProcessOrNoOrdersSucceedsWithZeroCountsAndTimedRunsStaySilent) {
    OrdersFixture fx;
    fx.form().cbPendientes.setDown(false);
    fx.form().cbEstado.setDown(false);
    fx.run();
    EXPECT_EQ(fx.h.ui.lastText(), correcto(0, 0));
    EXPECT_EQ(ordersAtStatus(fx, 1), "4");

    fx.form().cbPendientes.setDown(true);
    fx.form().cbTempo2.setChecked(true);
    fx.h.ui.clear();
    fx.run();
    EXPECT_TRUE(fx.h.ui.messages.isEmpty()) << fx.h.ui.texts().join(QStringLiteral("\n")).toStdString();
    EXPECT_EQ(ordersAtStatus(fx, 2), "4");

    fx.form().cbTempo2.setChecked(false);
    fx.run();
    EXPECT_EQ(fx.h.ui.lastText(), correcto(0, 0));
    EXPECT_EQ(fx.form().Pedidos2.maximum(), 1);
    EXPECT_EQ(fx.form().Pedidos2.position(), 1);
    EXPECT_EQ(fx.form().lblPedidos1.text(), QStringLiteral("Traspaso de procesos finalizado correctamente."));
}

TEST(Run, StatesGoBackOnceEach) {
    OrdersFixture fx;
    fx.store.exec(QStringLiteral(
        "insert into orders (orders_id, customers_id, customers_name, customers_street_address, customers_city, "
        "customers_postcode, customers_country, customers_telephone, customers_email_address, "
        "customers_address_format_id, delivery_name, delivery_street_address, delivery_city, delivery_postcode, "
        "delivery_country, delivery_address_format_id, billing_name, billing_street_address, billing_city, "
        "billing_postcode, billing_country, billing_address_format_id, payment_method, orders_status) "
        "select n, 1, 'J', 'C', 'L', '1', 'E', '1', 'j@x', 1, 'J', 'C', 'L', '1', 'E', 1, 'J', 'C', 'L', '1', 'E', 1, "
        "'Contado', 2 from (select 1 n union select 2 union select 3 union select 5 union select 6) ids"));
    fx.form().cbPendientes.setDown(false);
    fx.run();
    // Order 1 served, 2 partly served, 3 pending, 5 in another state, 6 in
    // another series; 9999 is not in the shop and gets no history line, so
    // that a web order taking that id later does not show it.
    EXPECT_EQ(fx.h.ui.lastText(), correcto(0, 2));
    EXPECT_TRUE(fx.store.query(QStringLiteral("select * from orders_status_history where orders_id = 9999")).isEmpty());
    EXPECT_EQ(
        fx.store.query(QStringLiteral("select o.orders_id, o.orders_status, o.orders_date_finished is not null, "
                                      "h.orders_status_id, h.comments from orders o left join orders_status_history h "
                                      "on h.orders_id = o.orders_id where o.orders_id < 100 order by 1")),
        (QList<QStringList>{{"1", "3", "1", "3", "Pedido gestionado con éxito."},
                            {"2", "2", "0", "2", "Pedido parcial."},
                            {"3", "2", "0", QString(), QString()},
                            {"5", "2", "0", QString(), QString()},
                            {"6", "2", "0", QString(), QString()}}));
    fx.run();
    EXPECT_EQ(fx.h.ui.lastText(), correcto(0, 0));
}

TEST(Run, ASecondRunWhileOneIsUnderWayIsRefused) {
    OrdersFixture fx;
    bool dentro = false;
    Descarga::antesDe = [&](Descarga&, const QString& que) {
        if (dentro || !que.startsWith(QStringLiteral("proc:PRINSERTARPEDIDOSWEB"))) return;
        dentro = true;
        fx.run(); // a second click while the first run lets the window work
    };
    fx.run();
    Descarga::antesDe = nullptr;
    ASSERT_GE(fx.h.ui.messages.size(), 2);
    EXPECT_EQ(fx.h.ui.messages[fx.h.ui.messages.size() - 2].text,
              QStringLiteral("Ya hay una descarga de pedidos en curso."));
    EXPECT_EQ(fx.h.ui.lastText(), correcto(4, 0));

    // Another program downloading from the same shop holds the shop's lock.
    fx.store.exec(QStringLiteral("update orders set orders_status = 1 where orders_id = 101"));
    fx.store.query(QStringLiteral("select get_lock(concat('brivon.tienda.', left(database(), 48)), 0)"));
    fx.run();
    EXPECT_TRUE(
        fx.h.ui.lastText().startsWith(QStringLiteral("La tienda está ocupada por otro proceso que escribe en ella")))
        << fx.h.ui.lastText().toStdString();
    EXPECT_EQ(ordersAtStatus(fx, 1), "1");
}

TEST(Run, ChoicesOfTheOrdersPage) {
    OrdersFixture fx;
    fx.config().writeBool("Brivon", "AgenteVenta", false); // "Agente selec."
    fx.config().writeString("Brivon", "AgenteVenta Pedidos", "3");
    fx.config().writeBool("Brivon", "NombreApellidos", false); // "Apellidos, Nombre"
    fx.run();
    ASSERT_EQ(fx.h.ui.lastText(), correcto(4, 0));
    // The selected agent replaces the customer's own.
    EXPECT_EQ(fx.erpRows(QStringLiteral(
                  "select a.agenteventa, a.agenteprincipal from agentespedidosventa a join pedidosventa p "
                  "on p.fx_idpedidosventa = a.pedidoventa where p.idpedidoweb in (101, 102) order by "
                  "p.idpedidoweb")),
              (QList<QStringList>{{"3", "1"}, {"3", "1"}}));
    // Private customers registered as "last name, first name"; the shop keeps
    // that one field as first name.
    EXPECT_EQ(
        fx.erpValue(QStringLiteral("select c.nombre from clientes c join pedidosventa p on p.fx_cliente = c.idclientes "
                                   "where p.idpedidoweb = 102")),
        "Web, Ana");
    EXPECT_EQ(fx.store.query(QStringLiteral("select customers_firstname, customers_lastname from customers where "
                                            "customers_email_address = 'Ana@Web.example'")),
              (QList<QStringList>{{"Web, Ana", ""}}));
}

TEST(Run, AnEmptyEmailLinksToNoErpCustomer) {
    OrdersFixture fx;
    // ERP customer 3 has web access and an empty web user.
    fx.store.exec(QStringLiteral("update orders set customers_email_address = '' where orders_id = 104"));
    fx.run();
    ASSERT_EQ(fx.h.ui.lastText(), correcto(4, 0));
    EXPECT_NE(fx.erpValue(QStringLiteral("select fx_cliente from pedidosventa where idpedidoweb = 104")), "3");
    EXPECT_EQ(fx.erpValue(QStringLiteral("select count(*) from clientes")), "9");
}

// A customer without a tax number or e-mail has no key to be found by: it
// stays the ERP customer of its id when the ERP has one, and is registered
// once otherwise; two orders of each customer show it.
TEST(Run, AnEmptyKeyKeepsTheCustomerOrRegistersItOnce) {
    for (const bool porEmail : {true, false}) {
        SCOPED_TRACE(porEmail ? "e-mail" : "tax number");
        OrdersFixture fx;
        fx.config().writeBool("Brivon", "Enlace Email", porEmail);
        fx.copyOrder(101, 105); // customer 1, ERP customer 1
        fx.copyOrder(102, 106); // customer 501, unknown to the ERP
        if (porEmail)
            fx.store.exec(QStringLiteral(
                "update orders set customers_email_address = '' where orders_id in (101, 102, 105, 106)"));
        else fx.store.exec(QStringLiteral("update customers set customers_nif = '' where customers_id in (1, 501)"));
        fx.run();
        ASSERT_EQ(fx.h.ui.lastText(), correcto(6, 0));
        const QString ana = fx.erpValue(QStringLiteral("select fx_cliente from pedidosventa where idpedidoweb = 102"));
        EXPECT_EQ(fx.erpRows(
                      QStringLiteral("select idpedidoweb, fx_cliente from pedidosventa where idpedidoweb in (101, 105, "
                                     "102, 106) order by 1")),
                  (QList<QStringList>{{"101", "1"}, {"102", ana}, {"105", "1"}, {"106", ana}}));
        EXPECT_NE(ana, "501");
        EXPECT_EQ(fx.erpValue(QStringLiteral("select count(*) from clientes where nombre = 'Ana Web'")), "1");
        // Shop customer 1 keeps its id and the ERP customer 1 its shop account.
        EXPECT_EQ(fx.storeValue(QStringLiteral("select customers_firstname from customers where customers_id = 1")),
                  "Juan");
        EXPECT_EQ(fx.storeValue(QStringLiteral("select count(*) from orders where customers_id = 1")), "2");
        // Registered: Ana, and the customer of 104 (by e-mail) or of 103 (no tax number).
        EXPECT_EQ(fx.erpValue(QStringLiteral("select count(*) from clientes")), "9");
    }
}

// The format line is priced with the catalogue's own formats select, with its
// checks: an activity code that is not a whole number (here none: the saved
// one is not among the ERP's) costs the order with a format line its line, in
// the catalogue's words.
TEST(Run, AFormatLineUsesTheCataloguesFormatsSelect) {
    OrdersFixture fx;
    fx.config().writeString("Brivon", "Actividad Inicial", "1 or 1=1");
    fx.run();
    EXPECT_EQ(fx.h.ui.messages.last().caption, QStringLiteral("Error"));
    EXPECT_EQ(fx.h.ui.lastText(),
              QStringLiteral("Se ha producido un error en la recepción de los pedidos.\rEl pedido 102 ha "
                             "fallado: línea 1 (artículo 1): El código de la actividad inicial debe ser "
                             "un número entero: \"\""))
        << fx.h.ui.lastText().toStdString();
    EXPECT_EQ(fx.store.query(QStringLiteral("select orders_id from orders where orders_status = 1")),
              (QList<QStringList>{{"102"}}));
}

TEST(Run, LinkByTaxNumber) {
    OrdersFixture fx;
    fx.config().writeBool("Brivon", "Enlace Email", false);
    fx.store.exec(QStringLiteral("update customers set customers_nif = 'B12345678' where "
                                 "customers_id = 501"));
    fx.store.exec(QStringLiteral("update customers set customers_nif = '' where customers_id = 1"));
    fx.run();
    ASSERT_EQ(fx.h.ui.lastText(), correcto(4, 0));
    // 501 is ERP company 2 by its tax number; customers 1 and 5 have none
    // and stay the ERP customers of their ids; 502 is registered.
    EXPECT_EQ(fx.erpRows(QStringLiteral(
                  "select idpedidoweb, fx_cliente from pedidosventa where idpedidoweb in (101, 102, 104) "
                  "order by 1")),
              (QList<QStringList>{{"101", "1"}, {"102", "2"}, {"104", "5"}}));
    EXPECT_EQ(fx.erpValue(QStringLiteral("select count(*) from clientes")), "8");
}

} // namespace
} // namespace brivon::test
