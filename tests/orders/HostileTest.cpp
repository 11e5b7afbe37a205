// Values typed by web visitors reach both databases as data: each is stored as
// the shop holds it, or fitted to the ERP (cut to its column, without NUL
// characters, '?' for what Windows-1252 cannot hold) with a line in the
// orders' log naming the web order; nothing else changes. An order line the
// ERP cannot take costs its order alone.
#include "OrdersFixture.h"

#include "form/ErrorLog.h"
#include "ini/TextListFile.h"
#include "orders/ErpFit.h"

namespace brivon::test {
namespace {

// One hostile value and the name gtest uses for its test instance and its printout.
struct Hostil {
    const char* nombre;
    QString texto;
};

// Printing only the name keeps failure output to the case name rather than the value, which for
// Long is 10000 characters.
std::ostream& operator<<(std::ostream& os, const Hostil& h) { return os << h.nombre; }

// Each value strains one thing: quote and backslash escaping, a statement terminator and comment,
// LIKE and format wildcards, an embedded NUL, characters outside Latin-1 and Windows-1252 (the
// emoji also lies beyond 16 bits), and a text far longer than any ERP column.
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
    // Hex-encoding the UTF-8 bytes lets the fixture put any value into MySQL with no quoting, so
    // the setup itself cannot be bent by the characters under test; for example, "a'" becomes
    // _utf8mb4 x'6127'.
    return QStringLiteral("_utf8mb4 x'") + QString::fromLatin1(text.toUtf8().toHex()) + QStringLiteral("'");
}

// What the shop's latin1 customer columns hold of a text.
QString comoLatin1(OrdersFixture& fx, const QString& text) {
    // The server does the conversion, so the expected text carries exactly the '?' substitutions a
    // latin1 column makes, with no copy of that rule in the test.
    return fx.storeValue(QStringLiteral("select convert(%1 using latin1)").arg(literal(text)));
}

// Parameterised by Hostil; all setup lives in the OrdersFixture built inside each test.
class Hostile : public ::testing::TestWithParam<Hostil> {};

TEST_P(Hostile, StoredFaithfullyOrCutAsTheColumnHolds) {
    const QString h = GetParam().texto;
    OrdersFixture fx;
    // An empty sql_mode turns off strict mode, so a value too long or unconvertible for a column
    // is cut or converted with a warning instead of failing the update; the test then reads back
    // whatever the shop kept.
    fx.store.exec(QStringLiteral("set session sql_mode = ''"));
    // A shop whose order tables hold wider texts in utf8mb4.
    for (const char* tabla : {"orders", "orders_status_history", "orders_total"})
        fx.store.exec(
            QStringLiteral("alter table %1 convert to character set utf8mb4").arg(QString::fromLatin1(tabla)));
    // At 255 characters these columns keep texts well past the ERP's 64, so any cut to 64 comes
    // from the program and not from the shop.
    for (const char* columna :
         {"customers_name", "customers_street_address", "delivery_name", "delivery_street_address"})
        fx.store.exec(
            QStringLiteral("alter table orders modify %1 varchar(255) not null").arg(QString::fromLatin1(columna)));
    // The C, N and D prefixes make the customer, delivery-name and delivery-address values differ,
    // so a field filled from the wrong source cannot match its expectation.
    const QString c = literal(QStringLiteral("C") + h);
    const QString dn = literal(QStringLiteral("N") + h);
    const QString ds = literal(QStringLiteral("D") + h);
    // Order 102 gets the hostile value in every customer, delivery and payment text column; the
    // other loaded orders keep their values.
    fx.store.exec(
        QStringLiteral("update orders set customers_name=%1, customers_company=%1, customers_street_address=%1, "
                       "customers_city=%1, customers_postcode=%1, customers_state=%1, customers_country=%1, "
                       "customers_telephone=%1, customers_email_address=%1, delivery_name=%2, "
                       "delivery_street_address=%3, delivery_city=%3, delivery_postcode=%3, delivery_state=%3, "
                       "delivery_country=%3, payment_method=%1 where orders_id = 102")
            .arg(c, dn, ds));
    // Customer 501 is the shop customer of order 102 (BadLine below expects that pair at status
    // 1).
    fx.store.exec(QStringLiteral("update customers set customers_firstname=%1, customers_lastname=%1, "
                                 "customers_email_address=%1, customers_nif=%1 where customers_id = 501")
                      .arg(c));
    fx.store.exec(QStringLiteral("update address_book set entry_street_address=%1 where address_book_id = 10").arg(ds));
    fx.store.exec(QStringLiteral("update orders_status_history set comments=%1 where orders_id = 102").arg(c));
    // The tax total's title is made hostile too, although only the shipping title is compared
    // below.
    fx.store.exec(QStringLiteral("update orders_total set title=%1 where orders_id = 102 and class = 'ot_tax'").arg(c));
    // The added shipping total's title becomes the ERP order's fx_formaenvio (compared below), so
    // a hostile shipping method is exercised.
    fx.store.exec(QStringLiteral("insert into orders_total (orders_id, title, text, value, class, sort_order) values "
                                 "(102, %1, %1, 0, 'ot_shipping', 5)")
                      .arg(c));

    fx.run();
    // ASSERT stops the test here, since every later check reads rows that exist only after a
    // successful download.
    ASSERT_TRUE(fx.h.ui.lastText().startsWith(QStringLiteral("Los pedidos han sido descargados correctamente:")))
        << fx.h.ui.lastText().toStdString();

    // Read back after the run so that expectations start from what the shop actually stored (cut
    // to 255, converted by the server), not from h.
    const QStringList orden =
        fx.store
            .query(QStringLiteral(
                "select customers_name, customers_street_address, customers_city, customers_postcode, "
                "customers_state, customers_country, customers_telephone, customers_email_address, delivery_name, "
                "delivery_street_address, delivery_city, delivery_postcode, delivery_state, delivery_country "
                "from orders where orders_id = 102"))
            .value(0);
    const QString comentario =
        fx.storeValue(QStringLiteral("select comments from orders_status_history where orders_id = 102 "
                                     "and orders_status_id = 1"));
    const QString titulo =
        fx.storeValue(QStringLiteral("select title from orders_total where orders_id = 102 and class = "
                                     "'ot_shipping'"));
    // textoParaErp serves as the oracle: each expectation is the shop's value fitted to the ERP
    // column width passed with it, or -1 for the note, which gets no ERP column width.
    auto erp = [](const QString& v, int width) { return textoParaErp(v, width); };

    // Columns: ERP customer id, delivery address id, note and shipping method; the first two
    // select the rows checked below.
    const QStringList pedido =
        fx.erpRows(QStringLiteral("select fx_cliente, fx_direccionenvio, fx_nota1, fx_formaenvio from pedidosventa "
                                  "where idpedidoweb = 102"))
            .value(0);
    EXPECT_EQ(pedido.value(2), erp(comentario, -1));
    // The title is cut to 25 characters before fitting, so its expectation depends only on those
    // first 25.
    EXPECT_EQ(pedido.value(3), erp(titulo.left(25), 25));
    const QString email = orden[7];
    // For the new ERP customer, the web user name gets the first 35 characters of the lowercased
    // e-mail and fx_email1 up to 96; state and country go to provincia and pais.
    EXPECT_EQ(
        fx.erpRows(QStringLiteral("select nombre, direccion, localidad, codigopostal, provincia, pais, telefono1, "
                                  "nombre_usuario_web, fx_email1 from clientes where idclientes = ") +
                   pedido.value(0)),
        (QList<QStringList>{{erp(orden[0], 64), erp(orden[1], 64), erp(orden[2], 35), erp(orden[3], 10),
                             erp(orden[4], 35), erp(orden[5], 35), erp(orden[6], 32), erp(email.left(35).toLower(), 35),
                             erp(email.toLower(), 96)}}));
    // The delivery address registered in the ERP is built from the delivery columns.
    EXPECT_EQ(fx.erpRows(QStringLiteral("select nombre, direccion, localidad, codigopostal, provincia, pais from "
                                        "direccionesenvio where iddireccionesenvio = ") +
                         pedido.value(1)),
              (QList<QStringList>{{erp(orden[8], 64), erp(orden[9], 64), erp(orden[10], 35), erp(orden[11], 10),
                                   erp(orden[12], 35), erp(orden[13], 35)}}));
    // The shop: the customer under its ERP id with its name, the address row
    // under the ERP address id, the other orders downloaded as usual.
    EXPECT_EQ(fx.store.query(QStringLiteral("select customers_firstname, customers_lastname from customers where "
                                            "customers_id = ") +
                             pedido.value(0)),
              (QList<QStringList>{{comoLatin1(fx, orden[0]).left(32), QString()}}));
    // The shop's address row under the ERP address id belongs to the shop customer under the ERP
    // customer id, so both renumberings agree.
    EXPECT_EQ(fx.storeValue(QStringLiteral("select customers_id from address_book where address_book_id = ") +
                            pedido.value(1)),
              pedido.value(0));
    // All four orders reach status 2 and the ERP holds one order for each of web ids 101 to 104,
    // so the hostile order blocked none of them.
    EXPECT_EQ(fx.storeValue(QStringLiteral("select count(*) from orders where orders_status = 2")), "4");
    EXPECT_EQ(fx.storeValue(QStringLiteral("select count(*) from customers")), "4");
    EXPECT_EQ(fx.erpValue(QStringLiteral("select count(*) from pedidosventa where idpedidoweb between 101 and 104")),
              "4");
    EXPECT_EQ(fx.erpValue(QStringLiteral("select count(*) from clientes")), "9");

    // Every value the ERP got changed has its line, naming the web order and
    // the shop's field; no other value has one.
    const QStringList log = readTextList(fx.h.file(kOrdersErrorLogFile));
    // Each pair is a field sent to the ERP, with its fitting width; fields left out here (state,
    // country, titles) are covered only by the order-prefix check at the end.
    const std::pair<const char*, std::pair<QString, int>> enviados[] = {
        {"customers_name", {orden[0], 64}},      {"customers_street_address", {orden[1], 64}},
        {"customers_city", {orden[2], 35}},      {"customers_postcode", {orden[3], 10}},
        {"customers_telephone", {orden[6], 32}}, {"customers_email_address", {email.toLower(), 96}},
        {"delivery_name", {orden[8], 64}},       {"delivery_street_address", {orden[9], 64}},
        {"delivery_city", {orden[10], 35}},      {"comments", {comentario, -1}},
    };
    for (const auto& [campo, valor] : enviados) {
        const QString prefijo = QStringLiteral("Pedido web 102: ") + QString::fromLatin1(campo) + QLatin1Char(' ');
        // A line is expected exactly when fitting changes the value: Quotes gives no
        // customers_name line (short, plain ASCII), while Long, stored as 255 characters, is cut
        // to 64 and must give one.
        const bool cambiado = erp(valor.first, valor.second) != valor.first;
        EXPECT_EQ(std::any_of(log.cbegin(), log.cend(), [&](const QString& l) { return l.startsWith(prefijo); }),
                  cambiado)
            << campo << "\n"
            << log.join(QLatin1Char('\n')).toStdString();
    }
    // Every line names web order 102, so no other order and no run-level message reached the
    // orders' log.
    for (const QString& l : log) EXPECT_TRUE(l.startsWith(QStringLiteral("Pedido web 102: "))) << l.toStdString();
}

// Test names come from nombre, e.g. Orders/Hostile.Quotes.
INSTANTIATE_TEST_SUITE_P(Orders, Hostile, ::testing::ValuesIn(kHostiles),
                         [](const ::testing::TestParamInfo<Hostil>& p) { return std::string(p.param.nombre); });

// One way to spoil an order line, with the reason the order's failure message must give.
struct LineaMala {
    const char* nombre;
    const char* cambio; // applied to line 2 of web order 102 (article 3)
    const char* motivo;
    const char* tienda = nullptr; // a change of the shop's own columns before it
};

std::ostream& operator<<(std::ostream& os, const LineaMala& l) { return os << l.nombre; }

// AmountBeyondRange uses the same quantity and price product that OrderAmountsTest expects
// Importe::por to reject; 1e20 does not fit decimal(15,4), so that case widens the column first.
const LineaMala kLineasMalas[] = {
    {"ArticleTheErpDoesNotHave", "products_id = 99999",
     "línea 2 (artículo 99999): el artículo no existe en Brivon SQL"},
    {"NegativeQuantity", "products_quantity = -3", "línea 2 (artículo 3): la cantidad es negativa (-3)"},
    {"NegativePrice", "final_price = -3.25", "línea 2 (artículo 3): el precio es negativo (-3.25)"},
    {"AmountBeyondRange", "products_quantity = 2147483647, final_price = 99999999999.9999",
     "línea 2 (artículo 3): importe fuera de rango"},
    // A shop whose price column is wider than the usual decimal(15,4).
    {"PriceBeyondTheErpsAmounts", "final_price = 1e20", "línea 2 (artículo 3): el precio es demasiado grande (1e20)",
     "alter table orders_products modify final_price double"},
};

// Parameterised by LineaMala; each case builds its own OrdersFixture.
class BadLine : public ::testing::TestWithParam<LineaMala> {};

// The order stays at status 1 for a person to look at, with its line in the
// orders' own log (the transfer run's lines stay as they were); the customer
// registered for it goes back with it, and the next new customer takes the
// code it had.
TEST_P(BadLine, FailsItsOrderAlone) {
    const LineaMala& c = GetParam();
    OrdersFixture fx;
    // The transfer log file and the form's memo are seeded with one line each, so the test can
    // prove an order failure writes only the orders' own log.
    writeTextList(fx.h.file(kErrorLogFile), {QStringLiteral("línea del traspaso")});
    fx.form().mmErrLog.setLines({QStringLiteral("línea del traspaso")});
    // Runs first, since the column must accept the value before the line is changed.
    if (c.tienda) fx.store.exec(QString::fromUtf8(c.tienda));
    fx.store.exec(QStringLiteral("update orders_products set %1 where orders_products_id = 1004")
                      .arg(QString::fromUtf8(c.cambio)));
    fx.run();
    const QString linea = QStringLiteral("El pedido 102 ha fallado: ") + QString::fromUtf8(c.motivo);
    EXPECT_EQ(fx.h.ui.messages.last().caption, QStringLiteral("Error"));
    // The general error text, a carriage return, then the failed order's line.
    EXPECT_EQ(fx.h.ui.lastText(), QStringLiteral("Se ha producido un error en la recepción de los pedidos.\r") + linea);
    EXPECT_EQ(readTextList(fx.h.file(kOrdersErrorLogFile)), QStringList{linea});
    EXPECT_EQ(readTextList(fx.h.file(kErrorLogFile)), QStringList{QStringLiteral("línea del traspaso")});
    EXPECT_EQ(fx.form().mmErrLog.lines(), QStringList{QStringLiteral("línea del traspaso")});

    // Only 102 is left at status 1, still under shop customer 501: its customer was not renumbered
    // to an ERP id.
    EXPECT_EQ(fx.store.query(QStringLiteral("select orders_id, customers_id from orders where orders_status = 1")),
              (QList<QStringList>{{"102", "501"}}));
    EXPECT_EQ(fx.erpValue(QStringLiteral("select count(*) from pedidosventa where idpedidoweb = 102")), "0");
    // No ERP customer named Ana Web remains afterwards, although the order's customer had to be
    // registered before its lines failed.
    EXPECT_EQ(fx.erpValue(QStringLiteral("select count(*) from clientes where nombre = 'Ana Web'")), "0");
    EXPECT_EQ(
        fx.erpValue(QStringLiteral("select c.codigo from clientes c join pedidosventa p on p.fx_cliente = c.idclientes "
                                   "where p.idpedidoweb = 104")),
        "C00011");
}

INSTANTIATE_TEST_SUITE_P(Orders, BadLine, ::testing::ValuesIn(kLineasMalas),
                         [](const ::testing::TestParamInfo<LineaMala>& p) { return std::string(p.param.nombre); });

} // namespace
} // namespace brivon::test
