// "Vista previa" of the order download: the paid web orders a download would
// enter, read only on both sides, and the customer link the download then makes.
#include "OrdersFixture.h"

#include "form/PreviewList.h"

#include <QRegularExpression>

namespace brivon::test {
namespace {

TEST(OrderPreview, ListsTheOrdersADownloadEntersAndWritesNothing) {
    OrdersFixture fx;
    // Snapshots of both databases taken before the preview, to prove it writes nothing.
    const auto ordersBefore = fx.store.query(QStringLiteral("select orders_id, orders_status from orders order by 1"));
    const QString erpOrdersBefore = fx.erpValue(QStringLiteral("select count(*) from pedidosventa"));
    const QString erpCustomersBefore = fx.erpValue(QStringLiteral("select count(*) from clientes"));
    QStringList existing;
    // ERP customer ids before the download, to tell a customer it registers from one that was
    // already there.
    for (const QStringList& r : fx.erpRows(QStringLiteral("select idclientes from clientes"))) existing << r.value(0);

    fx.form().userClick(QStringLiteral("btVistaPreviaPedidos"));
    // On failure, prints every UI text so the reason no preview appeared is visible.
    ASSERT_EQ(fx.h.ui.previews.size(), 1) << fx.h.ui.texts().join(QStringLiteral("\n")).toStdString();
    EXPECT_EQ(fx.h.ui.previewPaths.value(0), fx.h.file(kVistaPreviaPedidosCsv));
    const VistaPrevia v = fx.h.ui.previews[0];
    EXPECT_EQ(fx.store.query(QStringLiteral("select orders_id, orders_status from orders order by 1")), ordersBefore);
    EXPECT_EQ(fx.erpValue(QStringLiteral("select count(*) from pedidosventa")), erpOrdersBefore);
    EXPECT_EQ(fx.erpValue(QStringLiteral("select count(*) from clientes")), erpCustomersBefore);

    // The order rows: the web order, its customer's link, its lines and total.
    QHash<QString, QString> clientes; // web order -> what the preview says of its customer
    int lineas = 0;
    // Rows are of two kinds: order lines, only counted, and Pedidos rows, one per new web order.
    for (const FilaVistaPrevia& f : v.filas) {
        if (f.tabla == QStringLiteral("Líneas de pedido")) {
            ++lineas;
            continue;
        }
        ASSERT_EQ(f.tabla, QStringLiteral("Pedidos"));
        EXPECT_EQ(f.tipo, QStringLiteral("Nuevo"));
        // The web order id comes from the key's "Pedido web N:" prefix.
        const QString id = QRegularExpression(QStringLiteral("^Pedido web (\\d+):")).match(f.clave).captured(1);
        ASSERT_FALSE(id.isEmpty()) << f.clave.toStdString();
        // cambios[0] describes the customer link and cambios[1] the line count; the third is not
        // checked here.
        ASSERT_EQ(f.cambios.size(), 3) << f.detalle().toStdString();
        clientes[id] = f.cambios[0].despues;
        EXPECT_EQ(f.cambios[1].despues,
                  fx.storeValue(QStringLiteral("select count(*) from orders_products where orders_id = ") + id));
    }
    EXPECT_EQ(QStringList(clientes.keys()).size(), 4);
    // The line rows total the lines of every order at status 1, the orders a download enters.
    EXPECT_EQ(QString::number(lineas),
              fx.storeValue(QStringLiteral("select count(*) from orders_products op join orders o "
                                           "using (orders_id) where o.orders_status = 1")));

    // The download then links each customer as the preview said.
    fx.run();
    // After the download, each order's ERP customer must be what the preview said: a newly
    // registered id, or the named existing customer.
    for (auto it = clientes.cbegin(); it != clientes.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        const QString cliente =
            fx.erpValue(QStringLiteral("select fx_cliente from pedidosventa where idpedidoweb = ") + it.key());
        if (it.value() == QStringLiteral("se dará de alta en Brivon SQL"))
            EXPECT_FALSE(existing.contains(cliente)) << "registered by the download";
        else EXPECT_EQ(it.value(), QStringLiteral("cliente %1 de Brivon SQL").arg(cliente));
    }
    // Both kinds must appear, so the loop above went down both branches.
    EXPECT_TRUE(std::any_of(clientes.cbegin(), clientes.cend(),
                            [](const QString& c) { return c == QStringLiteral("se dará de alta en Brivon SQL"); }));
    EXPECT_TRUE(std::any_of(clientes.cbegin(), clientes.cend(),
                            [](const QString& c) { return c.startsWith(QStringLiteral("cliente ")); }));
}

} // namespace
} // namespace brivon::test
