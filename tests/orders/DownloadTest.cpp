#include "OrdersFixture.h"

#include "clients/store/StoreDb.h"

namespace brivon::test {
namespace {

const QString kCorrecto =
    QStringLiteral("Los pedidos han sido descargados correctamente:\r\rPedidos: Nuevos: %1, Actualizados: %2");

// The ERP orders that already stand for a web order are looked for in the
// series that receives web orders only: an order of another series naming
// the same web order (typed by hand, or a series of another shop) neither
// stops the download nor is taken for it.
TEST(Download, AnOrderOfAnotherSeriesForTheSameWebOrderIsNotThisOne) {
    OrdersFixture fx;
    {
        ErpDb db;
        ErpParams params;
        params.database = fx.erp.serverPath();
        params.user = firebirdUser();
        params.password = firebirdPassword();
        db.open(params);
        db.execute(QStringLiteral("insert into pedidosventa (fx_idpedidosventa, fx_empresa, seriedocumento, fx_numero, "
                                  "fx_cliente, estado, idpedidoweb) values (900, 1, 2, 900, 1, 'P', 101)"));
        db.commit();
        db.close();
    }
    fx.run();
    ASSERT_EQ(fx.h.ui.lastText(), kCorrecto.arg(4).arg(0)) << fx.h.ui.texts().join(QStringLiteral("\n")).toStdString();
    EXPECT_EQ(fx.erpRows(QStringLiteral("select seriedocumento, count(*) from pedidosventa where idpedidoweb = 101 "
                                        "group by seriedocumento order by 1")),
              (QList<QStringList>{{"1", "1"}, {"2", "1"}}));
    EXPECT_EQ(fx.erpValue(QStringLiteral("select fx_numerolineas from pedidosventa where idpedidoweb = 101 and "
                                         "seriedocumento = 1")),
              "2");
    // A second run finds it in its series and enters nothing again.
    fx.store.exec(QStringLiteral("update orders set orders_status = 1 where orders_id = 101"));
    fx.run();
    EXPECT_EQ(fx.erpValue(QStringLiteral("select count(*) from pedidosventa where idpedidoweb = 101")), "2");
    EXPECT_EQ(fx.storeValue(QStringLiteral("select orders_status from orders where orders_id = 101")), "2");
}

TEST(Download, WebOrdersBecomeErpOrdersOnceWithCustomersAddressesAndLines) {
    OrdersFixture fx;
    fx.run();
    // Web orders 1, 2 and 9999 of the ERP seed are served or partly served,
    // but the shop has none of those orders: no history line goes back.
    ASSERT_EQ(fx.h.ui.lastText(), kCorrecto.arg(4).arg(0)) << fx.h.ui.texts().join(QStringLiteral("\n")).toStdString();

    // One ERP order per web order.
    EXPECT_EQ(fx.erpRows(QStringLiteral("select idpedidoweb, count(*) from pedidosventa where idpedidoweb between 101 "
                                        "and 104 group by idpedidoweb")),
              (QList<QStringList>{{"101", "1"}, {"102", "1"}, {"103", "1"}, {"104", "1"}}));

    // 101: linked customer, own address, agent and totals recalculated.
    EXPECT_EQ(
        fx.erpRows(QStringLiteral(
            "select fx_cliente, fx_direccionenvio, fx_formapago, fx_referencia, fx_nota1, fx_formaenvio, fx_portes, "
            "fx_numerolineas, fx_importebruto, seriedocumento, fx_numero from pedidosventa where "
            "idpedidoweb = 101")),
        (QList<QStringList>{{"1", "", "1", "Pedido Web: 101", "Entregar por la tarde", "Tarifa plana (Envío a dom",
                             "12.1", "2", "37", "1", "7"}}));
    EXPECT_EQ(
        fx.erpRows(QStringLiteral("select l.numerolinea, l.articulo, l.cantidadpedidastock1, l.precio, l.importelinea, "
                                  "l.fx_importeiva, l.formato from fx_lineaspedidoventa l join pedidosventa p on "
                                  "p.fx_idpedidosventa = l.pedidoventa where p.idpedidoweb = 101 order by 1")),
        (QList<QStringList>{{"1", "1", "2", "8.5", "17", "3.57", ""}, {"2", "5", "1", "20", "20", "4.2", ""}}));

    // 102: a registered customer with the next code, a new delivery address,
    // a format line priced by the box's tariff interval.
    const QString ana = fx.erpValue(QStringLiteral("select fx_cliente from pedidosventa where idpedidoweb = 102"));
    EXPECT_EQ(
        fx.erpRows(
            QStringLiteral("select codigo, nombre, nombre_usuario_web, fx_email1, acceso_web, fx_cartera from clientes "
                           "where idclientes = ") +
            ana),
        (QList<QStringList>{{"C00011", "Ana Web", "ana@web.example", "ana@web.example", "1", "2"}}));
    const QString dir =
        fx.erpValue(QStringLiteral("select fx_direccionenvio from pedidosventa where idpedidoweb = 102"));
    EXPECT_EQ(fx.erpRows(QStringLiteral(
                             "select cliente, nombre, direccion from direccionesenvio where iddireccionesenvio = ") +
                         dir),
              (QList<QStringList>{{ana, "Casa Playa", "Paseo Marítimo 10"}}));
    EXPECT_EQ(fx.storeValue(QStringLiteral("select customers_id from address_book where address_book_id = ") + dir),
              ana);
    EXPECT_EQ(
        fx.erpRows(QStringLiteral("select l.numerolinea, l.cantidadpedidastock1, l.precio, l.importelinea, "
                                  "l.cantidadformato, l.unidadesformatostock1, l.formato from fx_lineaspedidoventa l "
                                  "join pedidosventa p on p.fx_idpedidosventa = l.pedidoventa where p.idpedidoweb = "
                                  "102 order by 1")),
        (QList<QStringList>{{"1", "24", "7.9", "189.6", "2", "12", "1"}, {"2", "3", "3.25", "9.75", "0", "0", ""}}));
    EXPECT_EQ(fx.erpValue(QStringLiteral("select fx_dto1 from pedidosventa where idpedidoweb = 102")), "-3.99");
    EXPECT_EQ(fx.erpValue(QStringLiteral("select fx_formapago from pedidosventa where idpedidoweb = 102")), "3");

    // The shop customer took the ERP id everywhere, its main address too.
    EXPECT_EQ(
        fx.store.query(QStringLiteral("select customers_firstname, customers_lastname, customers_default_address_id "
                                      "from customers where customers_id = ") +
                       ana),
        (QList<QStringList>{{"Ana Web", "", QString::number(1000000000 + ana.toInt())}}));
    EXPECT_EQ(fx.storeValue(QStringLiteral("select count(*) from customers where customers_id = 501")), "0");
    EXPECT_EQ(
        fx.storeValue(QStringLiteral("select customers_info_id from customers_info where customers_info_id = ") + ana),
        ana);

    // 103: ERP customer 5 by e-mail; the shop's own customer 5 moved aside
    // first (to 503) and became a registered customer with order 104.
    EXPECT_EQ(fx.erpValue(QStringLiteral("select fx_cliente from pedidosventa where idpedidoweb = 103")), "5");
    EXPECT_EQ(fx.erpValue(QStringLiteral("select fx_formapago from pedidosventa where idpedidoweb = 103")), "");
    EXPECT_EQ(fx.erpValue(QStringLiteral("select nombre_usuario_web from clientes where idclientes = 5")),
              "pedro.nunez@example.com");
    EXPECT_EQ(fx.store.query(
                  QStringLiteral("select customers_id, customers_basket_quantity from customers_basket order by 1")),
              (QList<QStringList>{{"5", "3"},
                                  {fx.erpValue(QStringLiteral("select fx_cliente from pedidosventa where "
                                                              "idpedidoweb = 104")),
                                   "1"}}));
    EXPECT_EQ(fx.storeValue(QStringLiteral("select count(*) from customers")), "4");
    EXPECT_EQ(fx.erpValue(QStringLiteral("select count(*) from clientes")), "9");

    // Every web order at status 2 with one "Pasado a almacén." line.
    EXPECT_EQ(
        fx.store.query(QStringLiteral("select o.orders_id, o.orders_status, count(h.orders_status_history_id) from "
                                      "orders o left join orders_status_history h on h.orders_id = o.orders_id and "
                                      "h.orders_status_id = 2 and h.comments = 'Pasado a almacén.' group by "
                                      "o.orders_id order by 1")),
        (QList<QStringList>{{"101", "2", "1"}, {"102", "2", "1"}, {"103", "2", "1"}, {"104", "2", "1"}}));

    // A second run finds nothing to do.
    fx.run();
    EXPECT_EQ(fx.h.ui.lastText(), kCorrecto.arg(0).arg(0));
    EXPECT_EQ(fx.erpValue(QStringLiteral("select count(*) from pedidosventa")), "11");
}

} // namespace
} // namespace brivon::test
