// The program's main paths on every character-set shape of the test ERP
// (tests/fixtures/erp/build-db.sh): the whole "Traspasar todo" with every
// tool button down (customers included), then the order download with a
// delivery address whose characters not every ERP set can hold. No shape
// may stop a run; each ends with the same shop as the WIN1252 shape, apart
// from the texts its shape file changed (as the shop's Latin-1 columns can
// hold them), and the logs differ by the lines of the replaced characters.
#include "OrdersFixture.h"

#include "util/Cp1252.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>

#include <map>

namespace brivon::test {
namespace {

const QString kWebStreet = QStringLiteral("Calle “Mayor” – 3 Café 5€ Œuvre");

struct Outcome {
    QMap<QString, QStringList> shop; // table -> its rows, sorted, date columns left out
    QStringList transferLog;
    QStringList ordersLog;
    QStringList messages;
    QString erpStreet; // the web order's delivery address as the ERP got it
};

// The lines of a log, sorted, the program's folder (a new one each run) named <dir>.
QStringList logLines(const QString& path, const QString& folder) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList lines = decodeCp1252(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    for (QString& l : lines) l.replace(folder, QStringLiteral("<dir>"));
    lines.sort();
    return lines;
}

// A password hash is salted afresh for every customer.
QString withoutSalt(QString cell) {
    static const QRegularExpression hash(QStringLiteral("^[0-9a-f]{32}:[0-9a-f]{2}$"));
    return hash.match(cell).hasMatch() ? QStringLiteral("<hash>") : cell;
}

// The closing message counts the log's lines, compared on their own.
QString withoutLineCount(QString message) {
    static const QRegularExpression count(QStringLiteral("Se ha[n]? anotado \\d+ l\\S+"));
    return message.replace(count, QStringLiteral("<lines>"));
}

QMap<QString, QStringList> dumpShop(StoreFixtureDb& store) {
    QMap<QString, QStringList> out;
    const auto columns = store.query(
        QStringLiteral("select table_name, group_concat(concat('`', column_name, '`') order by ordinal_position) "
                       "from information_schema.columns where table_schema = database() "
                       "and data_type not in ('datetime', 'timestamp', 'date', 'time') group by table_name"));
    for (const QStringList& t : columns) {
        QStringList rows;
        for (const QStringList& row : store.query(QStringLiteral("select %1 from `%2`").arg(t[1], t[0]))) {
            QStringList cells;
            for (const QString& cell : row) cells << withoutSalt(cell);
            rows << cells.join(u'|');
        }
        rows.sort();
        out.insert(t[0], rows);
    }
    return out;
}

Outcome runPaths(const QString& shape) {
    OrdersFixture fx(StoreShape::Fresh, shape);
    Form& f = fx.form();
    {
        IniFile ini = fx.config();
        ini.writeString("FTP", "Imagenes", "");
        ini.writeString("Brivon", "Imagenes", ErpTestDb::picturesRoot());
        for (const char* key :
             {"Articulos", "Precios", "Stocks", "Formatos", "Clientes", "Propiedades", "Propiedades Imagenes",
              "Articulos relacionados", "Articulos Propiedades", "Articulos Imagenes", "Imagenes", "Omitir Preguntas"})
            ini.writeBool("Carga", key, true);
    }
    f.userClick(QStringLiteral("btTraspasarTodo"));
    Outcome out;
    out.transferLog = logLines(fx.h.file(QStringLiteral("Errores_Varmeta.log")), fx.h.dir.path());

    // Web order 102 goes to a new delivery address.
    const QString street = QStringLiteral("'%1'").arg(kWebStreet);
    fx.store.exec(QStringLiteral("update orders set delivery_street_address = %1 where orders_id = 102").arg(street));
    fx.store.exec(
        QStringLiteral("update address_book set entry_street_address = %1 where address_book_id = 10").arg(street));
    fx.run();
    out.ordersLog = logLines(fx.h.file(QStringLiteral("Errores_Varmeta_pedidos.log")), fx.h.dir.path());
    out.erpStreet = fx.erpValue(QStringLiteral(
        "select d.direccion from direccionesenvio d join pedidosventa p on p.fx_direccionenvio = d.iddireccionesenvio "
        "where p.idpedidoweb = 102"));
    for (const Message& m : fx.h.ui.messages)
        out.messages << m.caption + QStringLiteral(": ") + withoutLineCount(m.text);
    out.shop = dumpShop(fx.store);
    return out;
}

const Outcome& winShape() {
    static const Outcome baseline = runPaths(QStringLiteral("win1252"));
    return baseline;
}

// What each shape's texts (shape-*.sql) are in the WIN1252 shape, and what
// the shop holds of them in this one.
struct ShapeText {
    QString win1252;
    QString shop;
};

struct Shape {
    const char* name;
    std::vector<ShapeText> texts;
    QStringList extraTransferLines;
    QString erpStreet;
    QStringList extraOrdersLines;
};

const QString kNombre = QStringLiteral("Aceite de oliva virgen extra 1L");
const QString kTexto =
    QStringLiteral("Aceite de oliva virgen extra de primera presión en frío. Ideal para ensaladas & tostadas.");
const QString kFabricante = QStringLiteral("Olivares del Sur");
const QString kDireccion = QStringLiteral("Calle Mayor 1, 2º B");

const std::vector<ShapeText> kWindowsTexts = {
    {kNombre, QStringLiteral("Aceite “Virgen” 5€ ‰")},
    {kTexto, QStringLiteral("Precio en € – “oferta” ‰")},
    {kFabricante, QStringLiteral("Olivares “del Sur” €")},
    {kDireccion, QStringLiteral("Calle “Mayor” – 3 €")},
};

Shape shapeOf(const std::string& name) {
    if (name == "latin1")
        return {"latin1",
                kWindowsTexts,
                {},
                QStringLiteral("Calle ?Mayor? ? 3 Café 5? ?uvre"),
                {QStringLiteral("Pedido web 102: delivery_street_address caracteres que Brivon SQL no admite "
                                "cambiados por \"?\"")}};
    if (name == "utf8") {
        const QString replaced = QStringLiteral(" caracteres que la tienda no admite cambiados por \"?\"");
        return {
            "utf8",
            {{kNombre, QStringLiteral("Aceite ? ?? 5€")},
             {kTexto, QStringLiteral("??? ? € texto")},
             {kFabricante, QStringLiteral("Olivares ? ?")},
             {kDireccion, QStringLiteral("Calle ? ? 3")}},
            {QStringLiteral("El artículo ACE001 \"Aceite ? ?? 5€\": descripción del producto "
                            "(products_description.products_description)") +
                 replaced,
             QStringLiteral("El artículo ACE001 \"Aceite ? ?? 5€\": nombre del producto "
                            "(products_description.products_name)") +
                 replaced,
             QStringLiteral("El cliente C00001 \"Juan Pérez García\": dirección (address_book.entry_street_address)") +
                 replaced,
             QStringLiteral("El fabricante OLI \"Olivares ? ?\": nombre del fabricante "
                            "(manufacturers.manufacturers_name)") +
                 replaced},
            kWebStreet,
            {}};
    }
    return {"none", kWindowsTexts, {}, kWebStreet, {}};
}

QStringList added(const QStringList& lines, const QStringList& baseline) {
    QStringList out;
    for (const QString& l : lines)
        if (!baseline.contains(l)) out << l;
    return out;
}

class ErpShapes : public ::testing::TestWithParam<std::string> {};

TEST_P(ErpShapes, TheMainPathsEndWithTheSameShop) {
    const Outcome& win = winShape();
    ASSERT_FALSE(win.shop.value(QStringLiteral("products")).isEmpty());
    const Outcome got = runPaths(QString::fromStdString(GetParam()));
    // No box of any kind says more than on the WIN1252 shape.
    EXPECT_EQ(got.messages, win.messages);
    if (GetParam() == "win1252") return;
    const Shape shape = shapeOf(GetParam());

    // Each changed text is where the WIN1252 shape has its own text, and
    // nowhere else; put back, the shops are the same.
    QMap<QString, QStringList> shop = got.shop;
    for (auto it = shop.begin(); it != shop.end(); ++it) {
        for (QString& row : *it) {
            QStringList cells = row.split(u'|');
            for (QString& cell : cells)
                for (const ShapeText& t : shape.texts)
                    if (cell == t.shop) cell = t.win1252;
            row = cells.join(u'|');
        }
        it->sort();
    }
    for (const ShapeText& t : shape.texts) {
        bool seen = false;
        for (const QStringList& rows : got.shop)
            for (const QString& row : rows) seen = seen || row.split(u'|').contains(t.shop);
        EXPECT_TRUE(seen) << t.shop.toStdString();
    }
    for (auto it = win.shop.cbegin(); it != win.shop.cend(); ++it)
        EXPECT_EQ(shop.value(it.key()), it.value()) << it.key().toStdString();
    EXPECT_EQ(shop.keys(), win.shop.keys());

    EXPECT_EQ(added(got.transferLog, win.transferLog), shape.extraTransferLines);
    EXPECT_EQ(added(win.transferLog, got.transferLog), QStringList());
    EXPECT_EQ(got.erpStreet, shape.erpStreet);
    EXPECT_EQ(win.erpStreet, kWebStreet);
    EXPECT_EQ(added(got.ordersLog, win.ordersLog), shape.extraOrdersLines);
    EXPECT_EQ(added(win.ordersLog, got.ordersLog), QStringList());
}

// Whatever the ERP's character sets, a second upload of the same catalogue
// finds every staged value equal to what the first wrote: no row is written
// again and no date of last change moves.
TEST_P(ErpShapes, ASecondUploadOfTheSameCatalogueWritesNothing) {
    OrdersFixture fx(StoreShape::Fresh, QString::fromStdString(GetParam()));
    {
        IniFile ini = fx.config();
        ini.writeString("FTP", "Imagenes", "");
        for (const char* key : {"Articulos", "Precios", "Stocks", "Formatos", "Propiedades", "Omitir Preguntas"})
            ini.writeBool("Carga", key, true);
    }
    const auto tablas = [&] {
        return fx.store.query("checksum table products, products_description, specials, manufacturers, "
                              "manufacturers_info, categories, categories_description, tax_class, tax_rates, "
                              "products_options, products_options_values, products_attributes extended");
    };
    fx.form().userClick(QStringLiteral("btArtWeb"));
    const auto antes = tablas();
    fx.h.clock.set(fx.h.clock.now().addDays(1));
    fx.h.ui.clear();
    fx.form().userClick(QStringLiteral("btArtWeb"));
    EXPECT_EQ(tablas(), antes);
    ASSERT_FALSE(fx.h.ui.messages.empty());
    EXPECT_TRUE(fx.h.ui.messages.back().text.contains(QStringLiteral("Artículos: Nuevos: 0, Actualizados: 0,")))
        << fx.h.ui.messages.back().text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Shapes, ErpShapes, ::testing::Values("win1252", "latin1", "utf8", "none"),
                         [](const auto& param) { return param.param; });

} // namespace
} // namespace brivon::test
