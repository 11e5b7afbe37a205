// A shop account over its life: the customer changes names, e-mail and
// password as the shop's account pages write them, orders, loses and regains
// web access. After every customer upload and order download each account is
// still its customer's, with its password and its orders; only an account the
// shop's own sign-up made is moved off an ERP customer's number.
#include "orders/OrdersFixture.h"
#include "form/ErrorLog.h"
#include "ini/TextListFile.h"
#include "support/Storefront.h"

namespace brivon::test {

namespace {

using Rows = QList<QStringList>;

// pedidos.sql's customers: 1 (Juan) is ERP customer 1's account from an
// earlier upload; 5 (Otra), 501 (Ana) and 502 (Pedro, ERP customer 5 by
// e-mail) signed up in the shop.
struct VidaFixture : OrdersFixture {
    explicit VidaFixture(StoreShape shape = StoreShape::Fresh) : OrdersFixture(shape) {
        IniFile ini = config();
        ini.writeBool("Carga", "Omitir Preguntas", true);
        ini.writeBool("Carga", "Clientes", true);
        for (const char* key :
             {"Articulos", "Precios", "Stocks", "Formatos", "Imagenes", "Propiedades", "XML", "Propiedades Imagenes",
              "Articulos relacionados", "Articulos Propiedades", "Articulos Imagenes"})
            ini.writeBool("Carga", key, false);
        h.restart();
        for (const auto& [id, clave] :
             {std::pair{1, "clave-juan"}, {5, "clave-otra"}, {501, "clave-ana"}, {502, "clave-pedro"}})
            tienda.cambiarPassword(id, QString::fromUtf8(clave));
    }
    void subirClientes() {
        h.ui.clear();
        form().userClick(QStringLiteral("btCliWeb"));
        ASSERT_EQ(h.ui.messages.size(), 1);
        ASSERT_EQ(h.ui.messages.at(0).caption, "Correcto") << h.ui.lastText().toStdString();
    }
    void descargar() {
        h.ui.clear();
        run();
        ASSERT_TRUE(h.ui.lastText().startsWith("Los pedidos han sido descargados correctamente"))
            << h.ui.lastText().toStdString();
    }
    QString pedidosDe(qint64 cliente) {
        QStringList ids;
        for (const QStringList& r : store.query(
                 QStringLiteral("select orders_id from orders where customers_id = %1 order by 1").arg(cliente)))
            ids << r.value(0);
        return ids.join(',');
    }
    QStringList lineasMovidas() {
        QStringList out;
        for (const QString& l : readTextList(h.file(kErrorLogFile)))
            if (l.startsWith("La cuenta ")) out << l;
        return out;
    }

    Storefront tienda{store, StoreAddon::None};
};

} // namespace

TEST(AccountLife, EveryAccountStaysItsCustomersThroughUploadsAndDownloads) {
    VidaFixture fx;
    fx.store.exec("update customers set cuenta_brivon = 1 where customers_id = 1");
    const std::optional<qint64> juan = 1, pedro = 5;

    // Juan gives his account a last name, his home e-mail and a password of his own.
    fx.tienda.editarCuenta(1, "Juan", "Pérez", "juan@casa.example");
    fx.tienda.cambiarPassword(1, "nueva-juan");
    EXPECT_EQ(fx.tienda.login("juan@casa.example", "nueva-juan"), juan);

    // The first download registers Ana and Otra in the ERP and gives Pedro's
    // sign-up ERP customer 5's number; Otra's account holding 5 moves first.
    fx.descargar();
    const qint64 ana = fx.erpValue("select fx_cliente from pedidosventa where idpedidoweb = 102").toLongLong();
    const qint64 otra = fx.erpValue("select fx_cliente from pedidosventa where idpedidoweb = 104").toLongLong();
    struct Cuenta {
        const char* email;
        const char* clave;
        qint64 id;
        const char* pedidos;
    };
    const auto comprobar = [&](const char* cuando, const char* pedidosJuan) {
        SCOPED_TRACE(cuando);
        for (const Cuenta& c : {Cuenta{"JUAN.PEREZ@EXAMPLE.COM", "nueva-juan", 1, pedidosJuan},
                                Cuenta{"ana@web.example", "clave-ana", ana, "102"},
                                Cuenta{"pedro.nunez@example.com", "clave-pedro", 5, "103"},
                                Cuenta{"otra@tienda.example", "clave-otra", otra, "104"}}) {
            EXPECT_EQ(fx.tienda.login(c.email, c.clave), std::optional<qint64>(c.id)) << c.email;
            EXPECT_EQ(fx.pedidosDe(c.id), c.pedidos) << c.email;
        }
        EXPECT_EQ(fx.lineasMovidas(), QStringList());
    };
    EXPECT_EQ(fx.tienda.login("juan@casa.example", "nueva-juan"), juan);
    EXPECT_EQ(fx.pedidosDe(1), "101");
    EXPECT_EQ(fx.tienda.login("pedro.nunez@example.com", "clave-pedro"), pedro);

    // The upload gives every account the ERP's web user as its login and
    // keeps its number, password and orders.
    fx.subirClientes();
    comprobar("first upload", "101");
    EXPECT_EQ(fx.store.query("select customers_firstname, customers_lastname from customers where customers_id = 1"),
              Rows({{"Juan Pérez García", ""}}));

    // Juan edits his account again and orders once more with his new e-mail.
    fx.tienda.editarCuenta(1, "Juan", "Pérez", "juan@casa.example");
    fx.copyOrder(101, 105);
    fx.store.exec("update orders set customers_email_address = 'juan@casa.example', orders_status = 1 where "
                  "orders_id = 105");
    fx.descargar();
    EXPECT_EQ(fx.erpValue("select fx_cliente from pedidosventa where idpedidoweb = 105"), "1");
    EXPECT_EQ(fx.tienda.login("juan@casa.example", "nueva-juan"), juan);
    EXPECT_EQ(fx.pedidosDe(1), "101,105");
    fx.subirClientes();
    comprobar("after Juan's second order", "101,105");

    // Juan loses web access: the account stays, without a login; given back,
    // it is the same account again.
    fx.erpExec("update clientes set acceso_web = 0 where idclientes = 1");
    fx.subirClientes();
    EXPECT_EQ(fx.tienda.login("JUAN.PEREZ@EXAMPLE.COM", "nueva-juan"), std::nullopt);
    EXPECT_EQ(fx.pedidosDe(1), "101,105");
    fx.erpExec("update clientes set acceso_web = 1 where idclientes = 1");
    fx.subirClientes();
    comprobar("access given back", "101,105");
}

// A shop whose accounts came before the program's mark on them: the upload
// adds the mark, and an account holding an ERP customer's number is that
// customer's whatever names and e-mail it has now. An account from the
// shop's own numbering, and every sign-up after, is a visitor's.
TEST(AccountLife, AShopPreparedBeforeTheMarkKeepsItsCustomersAccounts) {
    VidaFixture fx;
    fx.store.exec("alter table customers drop cuenta_brivon");
    fx.tienda.editarCuenta(1, "Juan", "Pérez", "juan@casa.example");
    fx.store.exec("update customers set customers_id = 500000007 where customers_id = 501");
    fx.subirClientes();
    EXPECT_EQ(fx.tienda.login("JUAN.PEREZ@EXAMPLE.COM", "clave-juan"), std::optional<qint64>(1));
    // Otra signed up before the shop's own numbering; her account holds ERP
    // customer 5's number and is taken as that customer's, as it always was.
    EXPECT_EQ(fx.store.query("select customers_id, cuenta_brivon from customers order by 1"),
              Rows({{"1", "1"}, {"2", "1"}, {"5", "1"}, {"6", "1"}, {"7", "1"}, {"502", "1"}, {"500000007", "0"}}));
    EXPECT_EQ(fx.lineasMovidas(), QStringList());
    const qint64 berta = fx.tienda.registrar("Berta", "Ruiz", "berta@example.com", "clave-berta", 195, 0);
    EXPECT_EQ(fx.store.query(QStringLiteral("select cuenta_brivon from customers where customers_id = %1").arg(berta)),
              Rows({{"0"}}));
}

} // namespace brivon::test
