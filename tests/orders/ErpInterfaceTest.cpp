// The ERP interface list names what the program relies on, and no more:
// the program's own paths that talk to the ERP (selectors, tariffs grid,
// catalogue and customers, order download and states, shipping zones) use
// every entry of it. The harness checks, as everywhere, that they use
// nothing else.
#include "OrdersFixture.h"

#include "connections/TariffsGrid.h"

namespace brivon::test {
namespace {

QStringList unused(const QSet<QString>& used) {
    const ErpInterface& list = ErpInterface::load();
    QStringList out;
    for (auto it = list.tables.cbegin(); it != list.tables.cend(); ++it) {
        if (!used.contains(it.key())) out << it.key();
        for (const QString& column : it.value())
            if (!used.contains(it.key() + u'.' + column)) out << it.key() + u'.' + column;
    }
    for (auto it = list.procedures.cbegin(); it != list.procedures.cend(); ++it) {
        if (!used.contains(it.key())) out << it.key();
        for (const QString& param : it.value())
            if (!used.contains(it.key() + u':' + param)) out << it.key() + u':' + param;
    }
    for (const QString& function : list.functions)
        if (!used.contains(function)) out << function;
    return out;
}

TEST(ErpInterface, TheProgramsPathsUseEveryEntryOfTheList) {
    OrdersFixture fx;
    Form& f = fx.form();
    {
        IniFile ini = fx.config();
        ini.writeString("FTP", "Imagenes", "");
        ini.writeString("Brivon", "Imagenes", ErpTestDb::picturesRoot());
        for (const char* key :
             {"Articulos", "Precios", "Stocks", "Formatos", "Clientes", "Propiedades", "Propiedades Imagenes",
              "Articulos relacionados", "Articulos Propiedades", "Articulos Imagenes", "Omitir Preguntas"})
            ini.writeBool("Carga", key, true);
        ini.writeBool("Brivon", "TraspasarTodo", false); // "Según Fechas": the date filters too
    }
    f.userClick(QStringLiteral("btTraspasarTodo"));
    // Again with the other choices that change what is read: offers by
    // tariff interval, one warehouse, ranges as categories, enlarged pictures.
    {
        IniFile ini = fx.config();
        ini.writeBool("Brivon", "TraspasarTodo", true);
        ini.writeBool("Brivon", "Oferta", true);
        ini.writeBool("Brivon", "MultipleAlmacen", false);
        ini.writeBool("Opciones", "Gamas_Caterorias", true);
        ini.writeBool("Carga", "Imagenes", true);
        ini.writeBool("Brivon", "TipoImagen", false);
    }
    f.userClick(QStringLiteral("btTraspasarTodo"));

    // Selectors and the tariffs grid on a fresh connection.
    f.click(QStringLiteral("btConectarTodo"));
    const std::pair<const char*, const char*> picks[] = {
        {"cbxAlmacenes", "Depósito Norte"},   {"cbxTarifas", "PVP"},
        {"cbxActividadInicial", "1"},         {"cbxEmpresas", "Brivon Demo, S.L."},
        {"cbxSeries", "Pedidos Web"},         {"cbxAgenteVentaPedidos", "Agente Web"},
        {"cbxRegimenIVA", "General"},         {"cbxTarifaCliente", "PVP"},
        {"cbxFormaPago", "Contado"},          {"cbxAgenteCliente", "Agente Web"},
        {"cbxTipoClienteFact", "Particular"},
    };
    for (const auto& [selector, text] : picks) {
        f.runGuarded([&] {
            f.fire(QString::fromLatin1(selector), ControlEvent::Enter);
            f.control(QString::fromLatin1(selector))->setText(QString::fromUtf8(text));
            f.fire(QString::fromLatin1(selector), ControlEvent::Exit);
        });
    }
    editTariffFlag(f, 0, QStringLiteral("USO_WEB"), QStringLiteral("Si"));

    // Orders with a chosen agent, then the states.
    fx.config().writeBool("Brivon", "AgenteVenta", false);
    fx.run();

    // Shipping zones.
    f.click(QStringLiteral("btConectarTodo"));
    f.userClick(QStringLiteral("btReasignar"));
    QStringList zonas;
    for (const QString& line : f.vle.lines()) zonas << line.section(u'=', 0, 0) + QStringLiteral("=PEN");
    f.vle.setLines(zonas);
    f.userClick(QStringLiteral("btTraspPortes"));

    EXPECT_TRUE(unused(fx.h.erpWatch.used()).isEmpty()) << "listed but never used:\n"
                                                        << unused(fx.h.erpWatch.used()).join(u'\n').toStdString();
}

} // namespace
} // namespace brivon::test
