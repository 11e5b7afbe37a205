// A download that fails at one point (a statement of either database, a
// commit, or the loss of either connection there), then runs again with the
// fault gone: every web order must end in the ERP exactly once, with its lines,
// and at status 2 with one "Pasado a almacén." line; no customer doubled or lost.
#include "OrdersFixture.h"

#include "clients/store/StoreDb.h"
#include "orders/DownloadContext.h"
#include "util/Errors.h"

namespace brivon::test {
namespace {

enum class Fallo { Sentencia, CortarTienda, CortarErp };

struct Caso {
    const char* nombre;
    const char* punto; // the start of the step's text (see Descarga::antesDe)
    int vez;           // which occurrence fails
    Fallo fallo;
};

std::ostream& operator<<(std::ostream& os, const Caso& c) { return os << c.nombre; }

const Caso kCasos[] = {
    {"ReadingTheOrder", "tienda:select orders.*", 2, Fallo::Sentencia},
    {"ErpCustomerLookup", "erp:select idclientes from clientes where upper", 2, Fallo::Sentencia},
    {"ErpCustomerRegistration", "proc:PRALTACLIENTEWEB", 1, Fallo::Sentencia},
    {"ErpWebUserUpdate", "erp:update clientes", 1, Fallo::Sentencia},
    {"ShopRenumbering", "tienda:update customers set customers_id", 1, Fallo::Sentencia},
    {"ShopRenumberingAddresses", "tienda:update address_book set address_book_id = :principal", 1, Fallo::Sentencia},
    {"ExistingOrderLookup", "erp:select first 1 idpedidoweb", 2, Fallo::Sentencia},
    {"ErpDeliveryAddress", "proc:PRINSERTARDIRECCIONENVIO", 1, Fallo::Sentencia},
    {"ShopAddressId", "tienda:update address_book set address_book_id=:nueva", 1, Fallo::Sentencia},
    {"ErpHeader", "proc:PRINSERTARPEDIDOSWEB", 2, Fallo::Sentencia},
    {"ErpFormat", "erp:select formatos.idformatos", 1, Fallo::Sentencia},
    {"ErpLine", "proc:PRINSERTARLINEAPEDIDOWEB", 3, Fallo::Sentencia},
    {"ErpRecalculation", "proc:PRCALCULOPEDIDOVENTA", 2, Fallo::Sentencia},
    {"ShopStatus", "tienda:update orders set orders_status=2", 2, Fallo::Sentencia},
    {"ShopHistory", "tienda:insert into orders_status_history", 3, Fallo::Sentencia},
    {"ErpCommit", "commit:erp", 2, Fallo::Sentencia},
    {"ShopCommit", "commit:tienda", 2, Fallo::Sentencia},
    {"ShopLostBeforeItsCommit", "commit:tienda", 2, Fallo::CortarTienda},
    {"ShopLostAtTheStatus", "tienda:update orders set orders_status=2", 3, Fallo::CortarTienda},
    {"ShopLostInTheRenumbering", "tienda:update customers set customers_id", 2, Fallo::CortarTienda},
    {"ErpLostBeforeItsCommit", "commit:erp", 2, Fallo::CortarErp},
    {"ErpLostAtALine", "proc:PRINSERTARLINEAPEDIDOWEB", 2, Fallo::CortarErp},
    {"StateRefresh", "tienda:update orders set orders_status=3", 1, Fallo::Sentencia},
};

// Batches of two orders, so that failures fall both inside a batch and at
// its commits.
class Fault : public ::testing::TestWithParam<Caso> {
protected:
    void SetUp() override { Descarga::pedidosPorLote = 2; }
    void TearDown() override {
        Descarga::antesDe = nullptr;
        Descarga::pedidosPorLote = 50;
    }
};

void cortarTienda(OrdersFixture& fx, Descarga& d) {
    const QString id = d.store.query(QStringLiteral("select connection_id()")).value(0, 0).toString();
    fx.store.exec(QStringLiteral("KILL ") + id);
}

// The program's ERP attachment is shut down by the server, as an
// administrator's kill or a server restart would do.
void cortarErp(OrdersFixture& fx, Descarga& d) {
    ErpQuery q = d.erp.query(QStringLiteral("select current_connection from rdb$database"));
    q.open();
    q.next();
    const QString id = q.text(0);
    q.close();
    ErpDb otra;
    ErpParams params;
    params.database = fx.erp.serverPath();
    params.user = firebirdUser();
    params.password = firebirdPassword();
    otra.open(params);
    otra.execute(QStringLiteral("delete from mon$attachments where mon$attachment_id = ") + id);
    otra.commit();
    otra.close();
}

void fallarYCompletar(const Caso& caso, StoreShape shape) {
    OrdersFixture fx(shape);
    int vistas = 0;
    bool fallado = false;
    Descarga::antesDe = [&](Descarga& d, const QString& que) {
        if (fallado || !que.startsWith(QString::fromUtf8(caso.punto)) || ++vistas < caso.vez) return;
        fallado = true;
        switch (caso.fallo) {
        case Fallo::Sentencia:
            throw Error(QStringLiteral("fallo provocado"));
        case Fallo::CortarTienda:
            cortarTienda(fx, d);
            break;
        case Fallo::CortarErp:
            cortarErp(fx, d);
            break;
        }
    };
    fx.run();
    ASSERT_TRUE(fallado) << "the step was never reached";
    EXPECT_EQ(fx.h.ui.messages.last().caption, QStringLiteral("Error"));
    EXPECT_TRUE(
        fx.h.ui.lastText().startsWith(QStringLiteral("Se ha producido un error en la recepción de los pedidos.\r")))
        << fx.h.ui.lastText().toStdString();
    // Nothing of the shop's part is undone on MyISAM, and the message says so.
    EXPECT_EQ(fx.h.ui.lastText().contains(QStringLiteral("que no deshacen cambios")), shape == StoreShape::MyIsam)
        << fx.h.ui.lastText().toStdString();

    Descarga::antesDe = nullptr;
    fx.run();
    ASSERT_TRUE(fx.h.ui.lastText().startsWith(QStringLiteral("Los pedidos han sido descargados correctamente:")))
        << fx.h.ui.texts().join(QStringLiteral("\n")).toStdString();

    // Each web order once in the ERP, with all its lines, recalculated.
    EXPECT_EQ(fx.erpRows(QStringLiteral(
                  "select p.idpedidoweb, count(distinct p.fx_idpedidosventa), count(l.idlineaspedidoventa), "
                  "max(p.fx_numerolineas) from pedidosventa p left join fx_lineaspedidoventa l on "
                  "l.pedidoventa = p.fx_idpedidosventa where p.idpedidoweb between 101 and 104 "
                  "group by p.idpedidoweb order by 1")),
              (QList<QStringList>{
                  {"101", "1", "2", "2"}, {"102", "1", "2", "2"}, {"103", "1", "1", "1"}, {"104", "1", "1", "1"}}));
    // Each web order at status 2 with one downloaded line.
    EXPECT_EQ(
        fx.store.query(QStringLiteral("select o.orders_id, o.orders_status, count(h.orders_status_history_id) from "
                                      "orders o left join orders_status_history h on h.orders_id = o.orders_id and "
                                      "h.comments = 'Pasado a almacén.' group by o.orders_id order by 1")),
        (QList<QStringList>{{"101", "2", "1"}, {"102", "2", "1"}, {"103", "2", "1"}, {"104", "2", "1"}}));
    // Two customers registered, once each; customer 5 took Pedro's e-mail.
    EXPECT_EQ(
        fx.erpRows(QStringLiteral("select nombre_usuario_web, count(*) from clientes where idclientes > 7 group by 1 "
                                  "order by 1")),
        (QList<QStringList>{{"ana@web.example", "1"}, {"otra@tienda.example", "1"}}));
    // The shop's four customers, each once, each order's customer among them
    // and each ERP order on the customer its web order now names.
    EXPECT_EQ(fx.store.query(QStringLiteral("select lower(customers_email_address), count(*) from customers group by 1 "
                                            "order by 1")),
              (QList<QStringList>{{"ana@web.example", "1"},
                                  {"juan.perez@example.com", "1"},
                                  {"otra@tienda.example", "1"},
                                  {"pedro.nunez@example.com", "1"}}));
    for (const QStringList& o :
         fx.store.query(QStringLiteral("select o.orders_id, o.customers_id, c.customers_id from orders o "
                                       "left join customers c on c.customers_id = o.customers_id"))) {
        EXPECT_EQ(o.value(1), o.value(2)) << "order " << o.value(0).toStdString();
        EXPECT_EQ(fx.erpValue(QStringLiteral("select fx_cliente from pedidosventa where idpedidoweb = ") + o.value(0)),
                  o.value(1))
            << "order " << o.value(0).toStdString();
    }
    EXPECT_EQ(fx.storeValue(QStringLiteral("select count(*) from address_book")), "5");
    // The names a clean run leaves: a registered customer and its main address
    // take the one-field name, a linked one keeps its own.
    EXPECT_EQ(
        fx.store.query(QStringLiteral("select lower(c.customers_email_address), c.customers_firstname, "
                                      "c.customers_lastname, a.entry_firstname, a.entry_lastname from customers c "
                                      "join address_book a on a.address_book_id = c.customers_default_address_id "
                                      "order by 1")),
        (QList<QStringList>{{"ana@web.example", "Ana Web", "", "Ana Web", ""},
                            {"juan.perez@example.com", "Juan", "Pérez García", "Juan", "Pérez García"},
                            {"otra@tienda.example", "Otra Clienta", "", "Otra Clienta", ""},
                            {"pedro.nunez@example.com", "Pedro", "Núñez", "Pedro", "Núñez"}}));
}

TEST_P(Fault, NextRunCompletesEveryOrderExactlyOnce) { fallarYCompletar(GetParam(), StoreShape::Fresh); }

INSTANTIATE_TEST_SUITE_P(Orders, Fault, ::testing::ValuesIn(kCasos),
                         [](const ::testing::TestParamInfo<Caso>& p) { return std::string(p.param.nombre); });

// On MyISAM the shop's writes stay whatever happens after them: each rests on
// ERP work committed before it, so every failure point must still end with
// each order once.
class FaultMyIsam : public Fault {};

TEST_P(FaultMyIsam, NextRunCompletesEveryOrderExactlyOnce) { fallarYCompletar(GetParam(), StoreShape::MyIsam); }

INSTANTIATE_TEST_SUITE_P(Orders, FaultMyIsam, ::testing::ValuesIn(kCasos),
                         [](const ::testing::TestParamInfo<Caso>& p) { return std::string(p.param.nombre); });

} // namespace
} // namespace brivon::test
