// Web orders as the shop's own checkout writes them (checkout.sql), with
// prices shown without and with VAT: whole orders enter the ERP with a net
// base, base + VAT = the shop's total and shipping without the VAT the shop
// charged on it; half-written ones stay in the shop with a line each. The
// test ERP's recalculation is switched off, so that the order holds what the
// header procedure received.
#include "OrdersFixture.h"
#include "form/ErrorLog.h"
#include "ini/TextListFile.h"

namespace brivon::test {
namespace {

struct Cabecera {
    double base, iva, total, portes;
};

struct Modo {
    const char* nombre;
    bool preciosConIva;
    int primero;          // the first of the mode's four orders
    Cabecera sinIvaEnvio; // flat shipping without a tax class
    Cabecera conIvaEnvio; // ... with the 21 % class
    const char* aMedias;  // why the half-written order fails
};

std::ostream& operator<<(std::ostream& os, const Modo& m) { return os << m.nombre; }

const Modo kModos[] = {
    {"PricesShownWithoutVat",
     false,
     201,
     {24.9, 3.31, 28.21, 5},
     {24.9, 4.36, 29.26, 5},
     "sus líneas suman 7.90 y su subtotal es 19.90: no está entero en la tienda."},
    {"PricesShownWithVat",
     true,
     211,
     {24.9091, 3.3109, 28.22, 5},
     {24.9091, 4.3609, 29.27, 5},
     "sus líneas suman 8.70 y su subtotal es 23.22: no está entero en la tienda."},
};

struct CheckoutFixture : OrdersFixture {
    explicit CheckoutFixture(const Modo& m) {
        erpExec(QStringLiteral("create or alter procedure prcalculopedidoventa (parpedidoventa integer) as begin end"));
        store.loadSqlFile(ordersFile("checkout.sql"));
        store.exec(QStringLiteral("delete from orders where orders_id not between %1 and %2")
                       .arg(m.primero)
                       .arg(m.primero + 3));
        if (m.preciosConIva) config().writeInt("CfgOsc", "Iva", 0);
    }
};

class Checkout : public ::testing::TestWithParam<Modo> {};

TEST_P(Checkout, WholeOrdersEnterWithNetBasesAndHalfWrittenOnesStay) {
    const Modo& m = GetParam();
    CheckoutFixture fx(m);
    const QString direcciones = QStringLiteral("select count(*) from direccionesenvio where cliente = 1");
    const QString antes = fx.erpValue(direcciones);
    fx.run();

    const QString medias =
        QStringLiteral("El pedido %1 ha fallado: ").arg(m.primero + 2) + QString::fromUtf8(m.aMedias);
    const QString vacio = QStringLiteral("El pedido %1 ha fallado: no tiene líneas.").arg(m.primero + 3);
    EXPECT_EQ(fx.h.ui.lastText(),
              QStringLiteral("Se ha producido un error en la recepción de los pedidos.\r") + medias + u'\r' + vacio);
    EXPECT_EQ(readTextList(fx.h.file(kOrdersErrorLogFile)), (QStringList{medias, vacio}));
    EXPECT_EQ(fx.store.query(QStringLiteral("select orders_id from orders where orders_status = 1 order by 1")),
              (QList<QStringList>{{QString::number(m.primero + 2)}, {QString::number(m.primero + 3)}}));
    EXPECT_EQ(fx.erpValue(QStringLiteral("select count(*) from pedidosventa where idpedidoweb in (%1, %2)")
                              .arg(m.primero + 2)
                              .arg(m.primero + 3)),
              "0");

    const std::pair<int, Cabecera> pedidos[] = {{m.primero, m.sinIvaEnvio}, {m.primero + 1, m.conIvaEnvio}};
    for (const auto& [id, esperada] : pedidos) {
        const QVariantList c = fx.erpValues(
            QStringLiteral("select fx_baseimponible, fx_importeiva, fx_total, fx_portes, fx_gastos1, fx_direccionenvio "
                           "from pedidosventa where idpedidoweb = %1")
                .arg(id));
        ASSERT_EQ(c.size(), 6) << id;
        EXPECT_DOUBLE_EQ(c[0].toDouble(), esperada.base) << id;
        EXPECT_DOUBLE_EQ(c[1].toDouble(), esperada.iva) << id;
        EXPECT_DOUBLE_EQ(c[2].toDouble(), esperada.total) << id;
        EXPECT_NEAR(c[0].toDouble() + c[1].toDouble(), c[2].toDouble(), 1e-9) << id;
        EXPECT_DOUBLE_EQ(c[3].toDouble(), esperada.portes) << id;
        EXPECT_DOUBLE_EQ(c[4].toDouble(), 0) << id;
        // Sent to the customer's main address, although its name ends in a blank.
        EXPECT_TRUE(c[5].isNull()) << id;

        // The plain line as the shop charged it, and the pack format found
        // by its whole name, which shares its first 32 characters with the box's.
        EXPECT_EQ(fx.erpRows(QStringLiteral("select l.articulo, l.cantidadpedidastock1, l.precio, l.formato, "
                                            "l.cantidadformato from fx_lineaspedidoventa l join pedidosventa p on "
                                            "p.fx_idpedidosventa = l.pedidoventa where p.idpedidoweb = %1 order by "
                                            "l.numerolinea")
                                 .arg(id))
                      .value(0),
                  (QStringList{"3", "2", "3.95", "", "0"}))
            << id;
        EXPECT_EQ(
            fx.erpRows(QStringLiteral("select l.formato, l.cantidadformato from fx_lineaspedidoventa l join "
                                      "pedidosventa p on p.fx_idpedidosventa = l.pedidoventa where p.idpedidoweb = "
                                      "%1 and l.numerolinea = 2")
                           .arg(id))
                .value(0),
            (QStringList{"2", "1"}))
            << id;
    }
    EXPECT_EQ(fx.erpValue(direcciones), antes);
}

INSTANTIATE_TEST_SUITE_P(Orders, Checkout, ::testing::ValuesIn(kModos),
                         [](const ::testing::TestParamInfo<Modo>& p) { return std::string(p.param.nombre); });

// A shop whose ordered option values are still 32 characters wide holds the
// first 32 of the name: the format is found by those.
TEST(Checkout, ANarrowShopsFormatIsFoundByTheFirst32Characters) {
    CheckoutFixture fx(kModos[0]);
    fx.store.exec(QStringLiteral("update orders_products_attributes set products_options_values = "
                                 "left(products_options_values, 32)"));
    fx.store.exec(QStringLiteral("alter table orders_products_attributes modify products_options_values varchar(32) "
                                 "NOT NULL"));
    // Only the pack may be ordered: the box has the same first 32 characters.
    fx.store.exec(QStringLiteral("delete from products_attributes where options_values_id = 1"));
    fx.run();
    EXPECT_EQ(fx.erpValue(QStringLiteral("select l.formato from fx_lineaspedidoventa l join pedidosventa p on "
                                         "p.fx_idpedidosventa = l.pedidoventa where p.idpedidoweb = 201 and "
                                         "l.numerolinea = 2")),
              "2");
}

} // namespace
} // namespace brivon::test
