// The amounts an order's procedures receive: exact decimals as the shop wrote
// them (binary floating point would send 65.39999999999999 for 61.30 + 4.10),
// every tax line of the order counted. The test ERP's recalculation is
// switched off, so that the order holds what the header procedure received.
#include "OrdersFixture.h"

namespace brivon::test {
namespace {

struct Caso {
    const char* nombre;
    bool preciosConIva;
    const char* totales; // rows of orders_total for order 101: (title, value, class)
    const char* lineas;  // rows of orders_products for order 101: (id, product, quantity, price, tax)
    // The header as received, and the first line's quantity, amount and VAT.
    std::vector<std::pair<const char*, double>> cabecera;
    std::vector<double> linea;
};

std::ostream& operator<<(std::ostream& os, const Caso& c) { return os << c.nombre; }

// Each order as the shop's checkout writes it: the lines add up to the
// subtotal, the tax lines hold the products' VAT and the charges'.
const Caso kCasos[] = {
    {"SeveralTaxRatesAndSumsOfDecimals",
     false,
     "('Subtotal:', 61.30, 'ot_subtotal'), ('Envío:', 4.10, 'ot_shipping'), ('IVA 4%:', 0.028, 'ot_tax'), "
     "('IVA 10%:', 6.47, 'ot_tax'), ('Total:', 71.898, 'ot_total')",
     "(1001, 1, 7, 0.1, 4), (1002, 5, 3, 20.2, 10)",
     {{"fx_baseimponible", 65.4}, {"fx_importeiva", 6.498}, {"fx_total", 71.898}, {"fx_portes", 4.1}},
     {7, 0.7, 0.028}},
    // Prices shown with VAT: shipping, charge and fee carry the VAT of their
    // 21 % class (2.10, 0.63 and 0.21), which the tax line holds beside the
    // line's 79.14 x 21 / 121.
    {"ShippingAndChargesWithoutTheirVat",
     true,
     "('Subtotal:', 79.14, 'ot_subtotal'), ('Envío:', 12.10, 'ot_shipping'), ('Contra reembolso:', 3.63, "
     "'ot_fixed_payment_chg'), ('Pedido pequeño:', 1.21, 'ot_loworderfee'), ('IVA 21%:', 16.675, 'ot_tax'), "
     "('Total:', 96.08, 'ot_total')",
     "(1001, 1, 3, 21.8, 21)",
     {{"fx_baseimponible", 79.405},
      {"fx_portes", 10},
      {"fx_gastos1", 4},
      {"fx_importeiva", 16.675},
      {"fx_total", 96.08}},
     {3, 65.4, 13.734}},
    {"PaymentDiscountPercentage",
     false,
     "('Subtotal:', 199.35, 'ot_subtotal'), ('Descuento:', -3.99, 'ot_payment'), ('IVA 4%:', 7.8144, 'ot_tax'), "
     "('Total:', 203.1744, 'ot_total')",
     "(1001, 1, 3, 66.45, 4)",
     {{"fx_dto1", -3.99}, {"fx_pordto1", -2.0015}, {"fx_baseimponible", 195.36}},
     {3, 199.35, 7.974}},
};

class Amounts : public ::testing::TestWithParam<Caso> {};

TEST_P(Amounts, ReachTheErpExactlyAsTheShopWroteThem) {
    const Caso& c = GetParam();
    OrdersFixture fx;
    fx.erpExec(QStringLiteral("create or alter procedure prcalculopedidoventa (parpedidoventa integer) as begin end"));
    // The other orders were written with prices shown without VAT.
    if (c.preciosConIva) {
        fx.config().writeInt("CfgOsc", "Iva", 0);
        fx.store.exec(QStringLiteral("delete from orders where orders_id <> 101"));
    }
    fx.store.exec(QStringLiteral("delete from orders_total where orders_id = 101"));
    fx.store.exec(
        QStringLiteral("insert into orders_total (orders_id, title, value, class, text, sort_order) select 101, t.*, "
                       "'', 0 from (select '' title, 0 value, '' class union all values %1) t where t.class <> ''")
            .arg(QString::fromUtf8(c.totales)));
    fx.store.exec(QStringLiteral("delete from orders_products where orders_id = 101"));
    fx.store.exec(
        QStringLiteral("insert into orders_products (orders_products_id, products_id, products_quantity, "
                       "final_price, products_tax, orders_id, products_model, products_name, products_price) "
                       "select t.*, 101, '', '', 0 from (select 0 a, 0 b, 0 c, 0.0 d, 0.0 e union all values %1) "
                       "t where t.a > 0")
            .arg(QString::fromUtf8(c.lineas)));
    fx.run();
    ASSERT_TRUE(fx.h.ui.lastText().startsWith(QStringLiteral("Los pedidos han sido descargados correctamente:")))
        << fx.h.ui.lastText().toStdString();

    for (const auto& [columna, valor] : c.cabecera)
        EXPECT_EQ(
            fx.erpValues(
                  QStringLiteral("select %1 from pedidosventa where idpedidoweb = 101").arg(QString::fromUtf8(columna)))
                .value(0)
                .toDouble(),
            valor)
            << columna;
    const QVariantList linea = fx.erpValues(
        QStringLiteral("select l.cantidadpedidastock1, l.importelinea, l.fx_importeiva from fx_lineaspedidoventa l "
                       "join pedidosventa p "
                       "on p.fx_idpedidosventa = l.pedidoventa where p.idpedidoweb = 101 and l.numerolinea = 1"));
    ASSERT_EQ(linea.size(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(linea[i].toDouble(), c.linea[size_t(i)]) << "line value " << i;
}

INSTANTIATE_TEST_SUITE_P(Orders, Amounts, ::testing::ValuesIn(kCasos),
                         [](const ::testing::TestParamInfo<Caso>& p) { return std::string(p.param.nombre); });

} // namespace
} // namespace brivon::test
