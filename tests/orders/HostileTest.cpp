// Values typed by web visitors reach both databases as data: each is stored as
// the shop holds it, cut to the ERP column where that is narrower, and nothing
// else changes.
#include "OrdersFixture.h"

#include "orders/ErpFit.h"

namespace brivon::test {
namespace {

struct Hostil {
    const char* nombre;
    QString texto;
};

std::ostream& operator<<(std::ostream& os, const Hostil& h) { return os << h.nombre; }

const Hostil kHostiles[] = {
    {"Quotes", QStringLiteral("O'Brien \"el\" '' \"\" fin")},
    {"Backslashes", QStringLiteral("\\x\\' OR 1=1 \\\\ \\\" final\\")},
    {"Injection", QStringLiteral("'; delete from orders; -- ")},
    {"Wildcards", QStringLiteral("100% _a_ %s ; -- ;")},
    {"Nul", QStringLiteral("antes") + QChar(0) + QStringLiteral("después")},
    {"OutsideLatin1", QStringLiteral("Ωmega ✓ 😀 € ñ")},
    {"Long", QString(10000, QChar(u'ñ'))},
};

// A literal of any text for the fixture's own statements.
QString literal(const QString& text) {
    return QStringLiteral("_utf8mb4 x'") + QString::fromLatin1(text.toUtf8().toHex()) + QStringLiteral("'");
}

class Hostile : public ::testing::TestWithParam<Hostil> {};

TEST_P(Hostile, StoredFaithfullyOrCutAsTheColumnHolds) {
    const QString h = GetParam().texto;
    OrdersFixture fx;
    fx.store.exec(QStringLiteral("set session sql_mode = ''"));
    const QString c = literal(QStringLiteral("C") + h);
    const QString dn = literal(QStringLiteral("N") + h);
    const QString ds = literal(QStringLiteral("D") + h);
    fx.store.exec(QStringLiteral("update orders set customers_name=%1, customers_company=%1, customers_street_address=%1, "
                                 "customers_city=%1, customers_postcode=%1, customers_state=%1, customers_country=%1, "
                                 "customers_telephone=%1, customers_email_address=%1, delivery_name=%2, "
                                 "delivery_street_address=%3, delivery_city=%3, delivery_postcode=%3, delivery_state=%3, "
                                 "delivery_country=%3, payment_method=%1 where orders_id = 102")
                      .arg(c, dn, ds));
    fx.store.exec(QStringLiteral("update customers set customers_firstname=%1, customers_lastname=%1, "
                                 "customers_email_address=%1, customers_nif=%1 where customers_id = 501")
                      .arg(c));
    fx.store.exec(QStringLiteral("update address_book set entry_street_address=%1 where address_book_id = 10").arg(ds));
    fx.store.exec(QStringLiteral("update orders_status_history set comments=%1 where orders_id = 102").arg(c));
    fx.store.exec(QStringLiteral("update orders_total set title=%1 where orders_id = 102 and class = 'ot_tax'").arg(c));
    fx.store.exec(QStringLiteral("insert into orders_total (orders_id, title, text, value, class, sort_order) values "
                                 "(102, %1, %1, 0, 'ot_shipping', 5)")
                      .arg(c));

    fx.run();
    ASSERT_TRUE(fx.h.ui.lastText().startsWith(QStringLiteral("Los pedidos han sido descargados correctamente:")))
        << fx.h.ui.lastText().toStdString();

    const QStringList orden = fx.store.query(
        QStringLiteral("select customers_name, customers_street_address, customers_city, customers_postcode, "
                       "customers_state, customers_country, customers_telephone, customers_email_address, delivery_name, "
                       "delivery_street_address, delivery_city, delivery_postcode, delivery_state, delivery_country "
                       "from orders where orders_id = 102")).value(0);
    const QString comentario = fx.storeValue(QStringLiteral("select comments from orders_status_history where orders_id = 102 "
                                                            "and orders_status_id = 1"));
    const QString titulo = fx.storeValue(QStringLiteral("select title from orders_total where orders_id = 102 and class = "
                                                        "'ot_shipping'"));
    auto erp = [](const QString& v, int width) { return textoParaErp(v, width); };

    const QStringList pedido = fx.erpRows(QStringLiteral("select fx_cliente, fx_direccionenvio, fx_nota1, fx_formaenvio from pedidosventa "
                                                         "where idpedidoweb = 102")).value(0);
    EXPECT_EQ(pedido.value(2), erp(comentario, -1));
    EXPECT_EQ(pedido.value(3), erp(titulo.left(25), 25));
    const QString email = orden[7];
    EXPECT_EQ(fx.erpRows(QStringLiteral("select nombre, direccion, localidad, codigopostal, provincia, pais, telefono1, "
                                        "nombre_usuario_web, fx_email1 from clientes where idclientes = ") + pedido.value(0)),
              (QList<QStringList>{{erp(orden[0], 64), erp(orden[1], 64), erp(orden[2], 35), erp(orden[3], 10),
                                   erp(orden[4], 35), erp(orden[5], 35), erp(orden[6], 32),
                                   erp(email.left(35).toLower(), 35), erp(email.toLower(), 96)}}));
    EXPECT_EQ(fx.erpRows(QStringLiteral("select nombre, direccion, localidad, codigopostal, provincia, pais from "
                                        "direccionesenvio where iddireccionesenvio = ") + pedido.value(1)),
              (QList<QStringList>{{erp(orden[8], 64), erp(orden[9], 64), erp(orden[10], 35), erp(orden[11], 10),
                                   erp(orden[12], 35), erp(orden[13], 35)}}));
    // The shop: the customer under its ERP id with its name, the address row
    // under the ERP address id, the other orders downloaded as usual.
    EXPECT_EQ(fx.store.query(QStringLiteral("select customers_firstname, customers_lastname from customers where "
                                            "customers_id = ") + pedido.value(0)),
              (QList<QStringList>{{orden[0].left(32), QString()}}));
    EXPECT_EQ(fx.storeValue(QStringLiteral("select customers_id from address_book where address_book_id = ") + pedido.value(1)),
              pedido.value(0));
    EXPECT_EQ(fx.storeValue(QStringLiteral("select count(*) from orders where orders_status = 2")), "4");
    EXPECT_EQ(fx.storeValue(QStringLiteral("select count(*) from customers")), "4");
    EXPECT_EQ(fx.erpValue(QStringLiteral("select count(*) from pedidosventa where idpedidoweb between 101 and 104")), "4");
    EXPECT_EQ(fx.erpValue(QStringLiteral("select count(*) from clientes")), "9");
}

INSTANTIATE_TEST_SUITE_P(Orders, Hostile, ::testing::ValuesIn(kHostiles),
                         [](const ::testing::TestParamInfo<Hostil>& info) { return std::string(info.param.nombre); });

} // namespace
} // namespace brivon::test
