/*
 * Empties groups of shop tables (customers, articles, orders) for four buttons that share
 * btBorrarTodoClick, which receives the pressed button's name. deletionGroups turns that name into
 * the groups to run, and the handler sizes two progress bars, asks for confirmation, takes the
 * ShopWriter and runs each group in order through runGroup. Each group is checked for missing
 * tables and then emptied inside its own transaction, so a failure stops the run while earlier
 * groups stay deleted. The final message lists the groups emptied, and a failure message also
 * names tables without transactions that were already emptied.
 */
#include "storeadmin/StoreDeletion.h"

#include "clients/store/StoreDb.h"
#include "form/EngineWarnings.h"
#include "form/Form.h"
#include "form/ShopWriter.h"
#include "storeadmin/ShopRollback.h"
#include "util/Errors.h"

#include <QSet>

namespace brivon {

namespace {

// Each name is registered to the shared handler and also selects its groups and its question text.
const char* const kButtons[] = {"btBorrarCli", "btBorrarArt", "btBorrarPedidos", "btBorrarTodo"};

DeletionGroup customersGroup() {
    return {"Borrando clientes",
            " Clientes",
            {{"Borrando direcciones de clientes", "address_book"},
             {"Borrando información de clientes", "customers_info"},
             {"Borrando clientes", "customers"},
             {"Borrando notificaciones de productos", "products_notifications"}}};
}

// Twenty tables always, then module tables: cbModMulTar1 alone adds customers_groups, while
// cbModMulTar2 adds customers_groups, products_groups and specials_retail_prices; with no module
// checked the group has 20 steps, with cbModMulTar2 and cbModDestacados it has 24.
DeletionGroup articlesGroup(Form& form) {
    DeletionGroup g{"Borrando articulos",
                    " Artículos",
                    {{"Borrando revisiones 1/2", "reviews_description"},
                     {"Borrando revisiones 2/2", "reviews"},
                     {"Borrando enlace categorias/articulos", "products_to_categories"},
                     {"Borrando descripciones de artículos", "products_description"},
                     {"Borrando atributos de artículos", "products_attributes"},
                     {"Borrando descarga de atributos de artículos", "products_attributes_download"},
                     {"Borrando formatos", "products_options"},
                     {"Borrando valores de formatos", "products_options_values"},
                     {"Borrando enlace formatos/valores de formatos", "products_options_values_to_products_options"},
                     {"Borrando propiedades", "properties"},
                     {"Borrando propiedades de artículos", "products_to_properties"},
                     {"Borrando artículos relacionados", "products_related_products"},
                     {"Borrando articulos", "products"},
                     {"Borrando ofertas", "specials"},
                     {"Borrando descripciones de categorías", "categories_description"},
                     {"Borrando categorías", "categories"},
                     {"Borrando información de fabricantes", "manufacturers_info"},
                     {"Borrando fabricantes", "manufacturers"},
                     {"Borrando tipo de IVA", "tax_class"},
                     {"Borrando valores de tipo de IVA", "tax_rates"}}};
    const bool sppc = form.cbModMulTar2.checked();
    if (form.cbModMulTar1.checked() || sppc) g.steps.push_back({"Borrando tarifas", "customers_groups"});
    if (sppc) g.steps.push_back({"Borrando tarifas asociadas", "products_groups"});
    if (form.cbModDestacados.checked()) g.steps.push_back({"Borrando destacados", "featured"});
    if (form.cbModSuperOfertas.checked()) g.steps.push_back({"Borrando Super Ofertas", "featured2"});
    if (form.cbModGamasBrand.checked()) g.steps.push_back({"Borrando gamas", "brand"});
    if (sppc) g.steps.push_back({"Borrando precios especiales", "specials_retail_prices"});
    return g;
}

DeletionGroup ordersGroup() {
    return {"Borrando pedidos",
            " Pedidos",
            {{"Borrando cabecera de pedidos", "orders"},
             {"Borrando lineas de pedidos", "orders_products"},
             {"Borrando atributos de productos pedidos", "orders_products_attributes"},
             {"Borrando descargas de productos pedidos", "orders_products_download"},
             {"Borrando históricos de pedidos", "orders_status_history"},
             {"Borrando pie de pedidos", "orders_total"}}};
}

QString questionSuffix(const QString& button) {
    if (button == QLatin1String("btBorrarCli")) return QStringLiteral("(Clientes)?");
    if (button == QLatin1String("btBorrarArt")) return QStringLiteral("(Artículos)?");
    if (button == QLatin1String("btBorrarPedidos")) return QStringLiteral("(Pedidos)?");
    return QStringLiteral("(TODO)?");
}

// The group's tables that the shop lacks, in the group's order.
QStringList missingTables(StoreDb& store, const DeletionGroup& group) {
    QSet<QString> present;
    const StoreResult tables = store.query(QStringLiteral("show tables"));
    // Names from "show tables" are lowercased before comparing, so a shop listing "Customers"
    // still counts as having "customers"; the step names are already lowercase.
    for (int r = 0; r < tables.rowCount(); ++r) present.insert(tables.value(r, 0).toString().toLower());
    QStringList missing;
    for (const DeletionStep& step : group.steps)
        if (!present.contains(QLatin1String(step.table))) missing << QLatin1String(step.table);
    return missing;
}

// A group that could not be emptied: the shop's own text, or the missing tables.
class GroupFailed : public Error {
public:
    using Error::Error;
};

// Empties the group's tables. Those without transactions stay empty when a
// later table fails; they are added to `vaciadas` as they are emptied.
void runGroup(Form& form, const DeletionGroup& group, const NonTransactionalTables& sinTransacciones,
              QStringList& vaciadas) {
    StoreDb& store = form.store();
    form.lblBorrado1.setText(QString::fromUtf8(group.title));
    // The check runs before begin, so a group with a missing table deletes nothing, and the error
    // names every missing table at once.
    const QStringList missing = missingTables(store, group);
    if (!missing.isEmpty())
        throw GroupFailed(
            QStringLiteral("La tienda no tiene la tabla \"%1\".").arg(missing.join(QStringLiteral("\", \""))));
    // One transaction per group: a failing table leaves the group's (transactional) tables as they were.
    store.begin();
    try {
        for (const DeletionStep& step : group.steps) {
            form.lblBorrado2.setText(QString::fromUtf8(step.label));
            store.exec(QStringLiteral("delete from ") + QLatin1String(step.table));
            // Only tables without transactions are recorded, since a rollback restores the others,
            // and a table is added only after its delete succeeded.
            if (sinTransacciones.tables.contains(QLatin1String(step.table), Qt::CaseInsensitive))
                vaciadas << QLatin1String(step.table);
            // Borrado2 advances once per statement across all groups, matching the step total set
            // in btBorrarTodoClick.
            form.Borrado2.setPosition(form.Borrado2.position() + 1);
            form.ui().processEvents();
        }
        store.commit();
    } catch (...) {
        rollbackQuietly(store);
        throw;
    }
}

} // namespace

// btBorrarTodo yields all three groups in the order customers, articles, orders; an unrecognised
// name yields none.
std::vector<DeletionGroup> deletionGroups(Form& form, const QString& button) {
    const bool all = button == QLatin1String("btBorrarTodo");
    std::vector<DeletionGroup> groups;
    if (all || button == QLatin1String("btBorrarCli")) groups.push_back(customersGroup());
    if (all || button == QLatin1String("btBorrarArt")) groups.push_back(articlesGroup(form));
    if (all || button == QLatin1String("btBorrarPedidos")) groups.push_back(ordersGroup());
    return groups;
}

void btBorrarTodoClick(Form& form, const QString& sender) {
    const std::vector<DeletionGroup> groups = deletionGroups(form, sender);
    // With no module boxes checked, btBorrarTodo gives Borrado2 4 + 20 + 6 = 30 statements and
    // Borrado1 3 groups.
    int statements = 0;
    for (const DeletionGroup& g : groups) statements += int(g.steps.size());
    form.Borrado1.setPosition(0);
    form.Borrado2.setPosition(0);
    form.Borrado1.setMaximum(int(groups.size()));
    form.Borrado2.setMaximum(statements);
    // The bars are reset before asking, so cancelling leaves them at zero and changes nothing
    // else.
    if (!form.confirm(QStringLiteral("Confirmación"),
                      QStringLiteral("¿Está seguro de borrar los datos de la OsCommerce ") + questionSuffix(sender),
                      MsgButtons::OkCancelDefaultCancel))
        return;
    // Taken only after confirmation and held for the whole run; if it is not taken no table is
    // touched.
    const ShopWriter writer(form, RunHistory::processName(sender));
    if (!writer.taken()) return;

    QString summary;
    for (const DeletionGroup& group : groups) {
        QStringList vaciadas;
        try {
            QStringList tablas;
            for (const DeletionStep& step : group.steps) tablas << QLatin1String(step.table);
            // Queried per group, just before it runs, for that group's tables only.
            const NonTransactionalTables sinTransacciones = nonTransactionalTables(form.store(), tablas);
            runGroup(form, group, sinTransacciones, vaciadas);
        } catch (const Error& e) {
            // The group word is lowercased into the sentence: " Artículos" gives "los artículos de
            // la OsCommerce".
            QString text = QStringLiteral("No se han podido borrar los%1 de la OsCommerce.\r")
                               .arg(QString::fromUtf8(group.word).toLower()) +
                           e.message();
            // MyISAM tables emptied before the failure stay empty: say which.
            if (!vaciadas.isEmpty())
                text += QStringLiteral("\rSí se han vaciado: ") + vaciadas.join(QStringLiteral(", ")) +
                        QStringLiteral(" (tablas sin transacciones, como MyISAM, que no deshacen cambios).");
            // Groups committed before the failing one stay deleted and are listed; the remaining
            // groups are not attempted.
            if (!summary.isEmpty()) text += QStringLiteral("\rSe han borrado: ") + summary;
            form.showError(QStringLiteral("Error"), text);
            return;
        }
        form.Borrado1.setPosition(form.Borrado1.position() + 1);
        // Words carry a leading space, so after all three groups summary reads " Clientes,
        // Artículos, Pedidos".
        if (!summary.isEmpty()) summary += QLatin1Char(',');
        summary += QString::fromUtf8(group.word);
    }
    // Only btBorrarPedidos and btBorrarTodo end with the orders group, so only they set the two
    // finishing labels.
    if (!groups.empty() && QString::fromUtf8(groups.back().word) == QLatin1String(" Pedidos")) {
        form.lblBorrado1.setText(QStringLiteral("Borrado de pedidos finalizado con éxito"));
        form.lblBorrado2.setText(QStringLiteral("Borrado de pedidos finalizado con éxito"));
    }
    form.showInfo(QStringLiteral("Correcto"), QStringLiteral("Se han borrado: ") + summary);
}

// Each lambda copies its own button name, so the shared handler knows which button was pressed.
void registerStoreDeletion(Form& form) {
    for (const char* button : kButtons) {
        const QString name = QLatin1String(button);
        form.on(name, ControlEvent::Click, [&form, name](const QString&) { btBorrarTodoClick(form, name); });
    }
}

} // namespace brivon
