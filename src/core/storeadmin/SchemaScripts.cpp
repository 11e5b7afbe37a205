#include "storeadmin/SchemaScripts.h"

#include "clients/store/StoreDb.h"
#include "form/EngineWarnings.h"
#include "form/ErrorLog.h"
#include "form/Form.h"
#include "form/ShopWriter.h"
#include "staging/AccountMark.h"
#include "util/Errors.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <optional>
#include <variant>
#include <vector>

namespace brivon {

namespace {

// A column the uploads need, with its current definition. A shop prepared by
// an earlier version may hold it with an older type or without a default;
// the scripts then bring it to this definition. Every column added to a table
// that the shop's own code writes has a default (or allows NULL), so that the
// shop's inserts, which do not name it, keep working in strict mode.
struct Columna {
    const char* tabla;
    const char* columna;
    const char* tipo; // as information_schema writes it: "int(11)", "varchar(12)", "text"
    bool noNulo = false;
    const char* defecto = nullptr; // the default's text; nullptr: none (NULL when the column allows it)
    // A column of the shop's own that the uploads need wider: it is only ever widened.
    bool soloEnsanchar = false;

    QString definicion() const {
        QString d = QLatin1String(tipo);
        if (noNulo) d += QStringLiteral(" NOT NULL");
        if (defecto) d += QStringLiteral(" default \"%1\"").arg(QLatin1String(defecto));
        return d;
    }
};

// Raw statements that rebuild the categories' primary key.
struct Sentencia {
    const char* tabla;
    const char* sql;
};

// A table the uploads add; `columnas` are those whose definition changed
// since earlier versions created it, brought up to date when it exists.
struct Tabla {
    const char* tabla;
    QString create;
    std::vector<Columna> columnas;
};

// A column the shop's checkout fills with a copy of columns the program fills
// (joined by one blank when there are two, as a first name and a last name):
// it is widened to hold them whole, or the checkout stops in strict mode.
// `respaldo` is the definition used when the shop's schema cannot be read.
struct Copia {
    const char* tabla;
    const char* columna;
    std::vector<std::pair<const char*, const char*>> fuentes; // table, column
    const char* respaldo;
};

using Paso = std::variant<Columna, Sentencia, Tabla, Copia>;

// Picture names are stored as the uploaded file is named: the picture columns
// are wide enough for a folder path below the pictures folder.
constexpr const char* kAnchoImagen = "varchar(255)";

QString lineas(std::initializer_list<const char*> partes) {
    QStringList all;
    for (const char* p : partes) all << QString::fromUtf8(p);
    return all.join(QLatin1Char('\n'));
}

const char* const kFeaturedBody[] = {
    "featured_id int(11) NOT NULL auto_increment,",
    "products_id int(11) NOT NULL default \"0\",",
    "featured_date_added datetime default NULL,",
    "featured_last_modified datetime default NULL,",
    "expires_date datetime default NULL,",
    "date_status_change datetime default NULL,",
    "status int(1) default \"1\",",
    "PRIMARY KEY  (featured_id),",
    "KEY idx_products_id (products_id))",
};

QString featuredTable(const char* name) {
    QStringList all{QStringLiteral("CREATE TABLE %1 (").arg(QLatin1String(name))};
    for (const char* line : kFeaturedBody) all << QString::fromUtf8(line);
    return all.join(QLatin1Char('\n'));
}

Columna sinNulo(const char* tabla, const char* columna, const char* tipo, const char* defecto) {
    return {tabla, columna, tipo, true, defecto};
}
Columna conNulo(const char* tabla, const char* columna, const char* tipo) { return {tabla, columna, tipo}; }
Columna ensanchar(const char* tabla, const char* columna, const char* tipo) {
    return {tabla, columna, tipo, false, nullptr, true};
}

std::vector<Paso> pasos(bool multiTariffModule) {
    std::vector<Paso> p = {
        sinNulo("products", "novedad", "tinyint(1)", "0"),
        sinNulo("products", "destacado", "tinyint(1)", "0"),
        conNulo("products", "products_subimage1", "text"),
        conNulo("products", "products_subimage2", "text"),
        conNulo("products", "products_subimage3", "text"),
        conNulo("products", "products_subimage4", "text"),
        conNulo("products", "products_subimage5", "text"),
        conNulo("products", "products_subimage6", "text"),
        conNulo("products", "brand_id", "int(11)"),
        ensanchar("products", "products_model", "varchar(255)"),
        conNulo("products", "products_codigo_brivon", "varchar(18)"),
        Sentencia{"categories", "alter table categories modify categories_id int(11)"},
        Sentencia{"categories", "alter table categories drop PRIMARY key"},
        Sentencia{"categories", "alter table categories add PRIMARY key (categories_id, parent_id)"},
        Sentencia{"categories", "alter table categories modify categories_id int(11) auto_increment"},
        Columna{"categories", "categories_status", "tinyint(1)", false, "1"},
    };
    if (multiTariffModule) {
        p.push_back(sinNulo("customers_groups", "tarifa_brivon_id", "int(11)", "0"));
        p.push_back(sinNulo("products_groups", "products_qty_blocks", "int(4)", "1"));
        p.push_back(sinNulo("products_groups", "products_min_order_qty", "int(4)", "1"));
    }
    p.push_back(sinNulo("customers", "customers_nif", "varchar(12)", ""));
    p.push_back(sinNulo("specials", "oferta_web", "tinyint(1)", "0"));
    p.push_back(sinNulo("specials", "novedad_web", "tinyint(1)", "0"));
    p.push_back(sinNulo("specials", "destacados_web", "tinyint(1)", "0"));
    p.push_back(sinNulo("specials", "superofertas_web", "tinyint(1)", "0"));
    p.push_back(Tabla{"properties",
                      lineas({"CREATE TABLE properties (", "properties_id int(11) NOT NULL default \"0\",",
                              "properties_name varchar(35) NOT NULL default \"\",", "properties_memo text,",
                              "properties_image varchar(255) NOT NULL default \"\",", "PRIMARY KEY  (properties_id))"}),
                      {sinNulo("properties", "properties_image", kAnchoImagen, "")}});
    p.push_back(
        Tabla{"products_to_properties",
              lineas({"CREATE TABLE products_to_properties (", "products_id int(11) NOT NULL default \"0\",",
                      "properties_id int(11) NOT NULL default \"0\",", "PRIMARY KEY  (properties_id,products_id))"}),
              {}});
    p.push_back(Tabla{
        "brand",
        lineas({"CREATE TABLE brand (", "brand_id int(11) NOT NULL auto_increment,",
                "brand_name varchar(32) NOT NULL default \"\",", "manufacturers_id int(11) NOT NULL default \"0\",",
                "brand_image varchar(255) default NULL,", "date_added datetime default NULL,",
                "last_modified datetime default NULL,", "PRIMARY KEY  (brand_id,manufacturers_id),",
                "KEY idx_manufacturers_id USING BTREE (manufacturers_id,brand_id))"}),
        {conNulo("brand", "brand_image", kAnchoImagen)}});
    p.push_back(Tabla{"products_related_products",
                      lineas({"CREATE TABLE products_related_products (", "pop_id int(11) NOT NULL auto_increment,",
                              "pop_products_id_master int(11) NOT NULL default \"0\",",
                              "pop_products_id_slave int(11) NOT NULL default \"0\",",
                              "pop_order_id smallint(6) NOT NULL default \"0\",", "PRIMARY KEY  (pop_id))"}),
                      {}});
    p.push_back(Tabla{"featured", featuredTable("featured"), {}});
    p.push_back(Tabla{"featured2", featuredTable("featured2"), {}});
    p.push_back(ensanchar("products", "products_image", kAnchoImagen));
    p.push_back(ensanchar("categories", "categories_image", kAnchoImagen));
    p.push_back(ensanchar("manufacturers", "manufacturers_image", kAnchoImagen));
    // What checkout_process.php copies into an order from the catalogue and
    // the customers the program writes.
    p.push_back(Copia{"orders_products", "products_model", {{"products", "products_model"}}, "varchar(255)"});
    p.push_back(
        Copia{"orders_products", "products_name", {{"products_description", "products_name"}}, "varchar(64) NOT NULL"});
    p.push_back(Copia{"orders_products_attributes",
                      "products_options",
                      {{"products_options", "products_options_name"}},
                      "varchar(32) NOT NULL"});
    p.push_back(Copia{"orders_products_attributes",
                      "products_options_values",
                      {{"products_options_values", "products_options_values_name"}},
                      "varchar(64) NOT NULL"});
    p.push_back(Copia{"orders",
                      "customers_name",
                      {{"customers", "customers_firstname"}, {"customers", "customers_lastname"}},
                      "varchar(65) NOT NULL"});
    for (const char* nombre : {"delivery_name", "billing_name"})
        p.push_back(Copia{"orders",
                          nombre,
                          {{"address_book", "entry_firstname"}, {"address_book", "entry_lastname"}},
                          "varchar(65) NOT NULL"});
    // The addresses: the customer's, the delivery's and the billing's.
    for (const auto& [destino, fuente] : {std::pair{"customers_company", "entry_company"},
                                          {"customers_street_address", "entry_street_address"},
                                          {"customers_city", "entry_city"},
                                          {"customers_postcode", "entry_postcode"},
                                          {"customers_state", "entry_state"},
                                          {"delivery_company", "entry_company"},
                                          {"delivery_street_address", "entry_street_address"},
                                          {"delivery_city", "entry_city"},
                                          {"delivery_postcode", "entry_postcode"},
                                          {"delivery_state", "entry_state"},
                                          {"billing_company", "entry_company"},
                                          {"billing_street_address", "entry_street_address"},
                                          {"billing_city", "entry_city"},
                                          {"billing_postcode", "entry_postcode"},
                                          {"billing_state", "entry_state"}})
        p.push_back(Copia{"orders", destino, {{"address_book", fuente}}, nullptr});
    return p;
}

// A column as the server describes it.
struct Existente {
    QString tipo;
    bool noNulo = false;
    std::optional<QString> defecto;
    QString juegoCaracteres; // empty for a column without one
    QString intercalacion;
};

// The default as information_schema gives it, without the quotes of a text;
// none for NULL or no default.
std::optional<QString> defectoLeido(const QVariant& v) {
    if (v.isNull()) return std::nullopt;
    QString s = v.toString();
    if (s == QLatin1String("NULL")) return std::nullopt;
    if (s.size() >= 2 && s.startsWith(QLatin1Char('\'')) && s.endsWith(QLatin1Char('\''))) s = s.mid(1, s.size() - 2);
    return s;
}

// The width of "varchar(n)"; 0 for any other type.
int anchoVarchar(const QString& tipo) {
    if (!tipo.startsWith(QLatin1String("varchar("), Qt::CaseInsensitive)) return 0;
    return tipo.mid(8).section(QLatin1Char(')'), 0, 0).toInt();
}

// What the shop holds now: its tables and their columns.
class Esquema {
public:
    explicit Esquema(StoreDb& store) {
        const StoreResult t = store.query(
            QStringLiteral("select table_name from information_schema.tables where table_schema = database()"));
        for (int r = 0; r < t.rowCount(); ++r) tablas_.insert(t.value(r, 0).toString().toLower());
        const StoreResult c = store.query(QStringLiteral(
            "select table_name, column_name, column_type, is_nullable, column_default, character_set_name, "
            "collation_name from information_schema.columns where table_schema = database()"));
        for (int r = 0; r < c.rowCount(); ++r)
            columnas_.insert(clave(c.value(r, 0).toString(), c.value(r, 1).toString()),
                             {c.value(r, 2).toString().toLower(), c.value(r, 3).toString() == QLatin1String("NO"),
                              defectoLeido(c.value(r, 4)), c.value(r, 5).toString(), c.value(r, 6).toString()});
    }
    bool tiene(const QString& tabla) const { return tablas_.contains(tabla.toLower()); }
    void anadir(const QString& tabla) { tablas_.insert(tabla.toLower()); }
    const Existente* columna(const QString& tabla, const QString& nombre) const {
        const auto it = columnas_.constFind(clave(tabla, nombre));
        return it == columnas_.constEnd() ? nullptr : &*it;
    }

private:
    static QString clave(const QString& t, const QString& c) { return (t + QLatin1Char('.') + c).toLower(); }
    QSet<QString> tablas_;
    QHash<QString, Existente> columnas_;
};

// The statements that bring an existing column to its definition; none when it is there already.
QStringList ajustes(const Columna& c, const Existente& e) {
    const QString tipo = QLatin1String(c.tipo);
    const QString modificar = QStringLiteral("alter table %1 modify %2 %3")
                                  .arg(QLatin1String(c.tabla), QLatin1String(c.columna), c.definicion());
    if (c.soloEnsanchar) {
        const int actual = anchoVarchar(e.tipo);
        return actual > 0 && actual < anchoVarchar(tipo) ? QStringList{modificar} : QStringList{};
    }
    const std::optional<QString> defecto = c.defecto ? std::optional<QString>(QLatin1String(c.defecto)) : std::nullopt;
    if (e.tipo == tipo.toLower() && e.noNulo == c.noNulo && e.defecto == defecto) return {};
    QStringList s;
    // Rows without a value would stop a NOT NULL column in strict mode.
    if (c.noNulo && !e.noNulo && defecto)
        s << QStringLiteral("update %1 set %2 = \"%3\" where %2 is null")
                 .arg(QLatin1String(c.tabla), QLatin1String(c.columna), *defecto);
    return s << modificar;
}

// The width the program may write into a column: the shop's, or the width
// this run's own steps widen it to.
int anchoEscrito(const Esquema& esquema, const std::vector<Paso>& todos, const char* tabla, const char* columna) {
    const Existente* e = esquema.columna(QLatin1String(tabla), QLatin1String(columna));
    int ancho = e ? anchoVarchar(e->tipo) : 0;
    if (ancho == 0) return 0;
    for (const Paso& paso : todos)
        if (const auto* c = std::get_if<Columna>(&paso))
            if (c->soloEnsanchar && qstrcmp(c->tabla, tabla) == 0 && qstrcmp(c->columna, columna) == 0)
                ancho = std::max(ancho, anchoVarchar(QLatin1String(c->tipo)));
    return ancho;
}

// The statement that widens a copy column to hold its sources whole, keeping
// its character set, nullability and default; none when it holds them
// already or its width or theirs is not a varchar's.
QStringList ajustesCopia(const Copia& c, const Esquema& esquema, const std::vector<Paso>& todos) {
    const Existente* e = esquema.columna(QLatin1String(c.tabla), QLatin1String(c.columna));
    if (!e || anchoVarchar(e->tipo) == 0) return {};
    int necesario = int(c.fuentes.size()) - 1;
    for (const auto& [tabla, columna] : c.fuentes) {
        const int ancho = anchoEscrito(esquema, todos, tabla, columna);
        if (ancho == 0) return {};
        necesario += ancho;
    }
    if (anchoVarchar(e->tipo) >= necesario) return {};
    QString d = QStringLiteral("varchar(%1)").arg(necesario);
    if (!e->juegoCaracteres.isEmpty()) d += QStringLiteral(" character set ") + e->juegoCaracteres;
    if (!e->intercalacion.isEmpty()) d += QStringLiteral(" collate ") + e->intercalacion;
    if (e->noNulo) d += QStringLiteral(" NOT NULL");
    if (e->defecto) d += QStringLiteral(" default '%1'").arg(QString(*e->defecto).replace(u'\'', QLatin1String("''")));
    return {QStringLiteral("alter table %1 modify %2 %3").arg(QLatin1String(c.tabla), QLatin1String(c.columna), d)};
}

QString anadir(const Columna& c) {
    return QStringLiteral("alter table %1 add %2 %3")
        .arg(QLatin1String(c.tabla), QLatin1String(c.columna), c.definicion());
}

QString omitida(const char* tabla) {
    return QStringLiteral("Se ha omitido lo de la tabla \"%1\": la tienda no la tiene.").arg(QLatin1String(tabla));
}

// Runs the statements of the list; the server's failures go to `errores`.
void ejecutar(Form& form, const QStringList& sentencias, QStringList& errores) {
    for (const QString& sql : sentencias) {
        try {
            form.store().exec(sql);
        } catch (const StoreError& e) {
            if (!e.message().startsWith(QLatin1String("Duplicate column name"))) errores << e.message();
        }
        form.ui().processEvents();
    }
}

// Offers to move the shop's tables without transactions to InnoDB. Each
// table gets a log line; the answer's default is no, since the change takes
// time on large tables and the shop's own code may expect MyISAM.
void ofrecerInnoDb(Form& form, QStringList& registro, QStringList& errores) {
    NonTransactionalTables sin;
    try {
        sin = nonTransactionalTables(form.store());
    } catch (const StoreError&) {
        return; // the statements below report the shop's failure
    }
    if (sin.empty()) return;
    const QString pregunta =
        avisoConexionSinTransacciones(sin).section(QStringLiteral(" \"Scripts OsC\""), 0, 0) +
        QStringLiteral("\r\r¿Pasar ahora sus tablas a InnoDB?\r(Puede tardar en tablas grandes; haga antes una copia "
                       "de seguridad de la base de datos.)");
    if (form.ask(QStringLiteral("Confirmación"), pregunta, MsgIcon::Question, MsgButtons::YesNoDefaultNo) !=
        MsgResult::Yes)
        return;
    int pasadas = 0;
    for (const QString& tabla : sin.tables) {
        try {
            form.store().exec(QStringLiteral("alter table `%1` engine=InnoDB")
                                  .arg(QString(tabla).replace(QLatin1Char('`'), QLatin1String("``"))));
            registro << QStringLiteral("Tabla %1 pasada a InnoDB.").arg(tabla);
            ++pasadas;
        } catch (const StoreError& e) {
            errores << QStringLiteral("La tabla %1 no se ha podido pasar a InnoDB: ").arg(tabla) + e.message();
        }
        form.ui().processEvents();
    }
    form.showInfo(QStringLiteral("Correcto"),
                  QStringLiteral("Tablas pasadas a InnoDB: %1 de %2.").arg(pasadas).arg(sin.tables.size()));
}

} // namespace

QStringList schemaStatements(bool multiTariffModule) {
    QStringList s;
    for (const Paso& paso : pasos(multiTariffModule)) {
        if (const auto* c = std::get_if<Columna>(&paso)) {
            s << (c->soloEnsanchar ? QStringLiteral("alter table %1 modify %2 %3")
                                         .arg(QLatin1String(c->tabla), QLatin1String(c->columna), c->definicion())
                                   : anadir(*c));
        } else if (const auto* r = std::get_if<Sentencia>(&paso)) {
            s << QLatin1String(r->sql);
        } else if (const auto* k = std::get_if<Copia>(&paso)) {
            if (k->respaldo)
                s << QStringLiteral("alter table %1 modify %2 %3")
                         .arg(QLatin1String(k->tabla), QLatin1String(k->columna), QLatin1String(k->respaldo));
        } else {
            s << std::get<Tabla>(paso).create;
        }
    }
    return s << sentenciasMarcaCuentas();
}

void btnScriptsOsCClick(Form& form) {
    // Without a connection nothing can be written: each statement then logs why.
    std::optional<ShopWriter> writer;
    if (form.store().isOpen()) {
        writer.emplace(form, RunHistory::processName(QStringLiteral("btnScriptsOsC")));
        if (!writer->taken()) return;
    }
    form.mmErrLog.setLines({});
    QStringList errores;
    QStringList registro; // what the log file gets besides the errors
    QStringList omitidas;
    ofrecerInnoDb(form, registro, errores);

    const bool multiTariff = form.cbModMulTar1.checked() || form.cbModMulTar2.checked();
    std::optional<Esquema> esquema;
    try {
        esquema.emplace(form.store());
    } catch (const StoreError&) {
        // Without the schema every statement is tried, and each failure logged.
        ejecutar(form, schemaStatements(multiTariff), errores);
    }
    const std::vector<Paso> todos = esquema ? pasos(multiTariff) : std::vector<Paso>{};
    for (const Paso& paso : todos) {
        const char* tabla = std::visit([](const auto& p) { return p.tabla; }, paso);
        if (const auto* t = std::get_if<Tabla>(&paso)) {
            if (!esquema->tiene(QLatin1String(tabla))) {
                ejecutar(form, {t->create}, errores);
                esquema->anadir(QLatin1String(tabla));
                continue;
            }
            for (const Columna& c : t->columnas)
                if (const Existente* e = esquema->columna(QLatin1String(c.tabla), QLatin1String(c.columna)))
                    ejecutar(form, ajustes(c, *e), errores);
            continue;
        }
        if (!esquema->tiene(QLatin1String(tabla))) {
            if (!omitidas.contains(omitida(tabla))) omitidas << omitida(tabla);
            continue;
        }
        if (const auto* r = std::get_if<Sentencia>(&paso)) {
            ejecutar(form, {QLatin1String(r->sql)}, errores);
        } else if (const auto* k = std::get_if<Copia>(&paso)) {
            ejecutar(form, ajustesCopia(*k, *esquema, todos), errores);
        } else {
            const Columna& c = std::get<Columna>(paso);
            const Existente* e = esquema->columna(QLatin1String(c.tabla), QLatin1String(c.columna));
            ejecutar(form, e ? ajustes(c, *e) : QStringList{anadir(c)}, errores);
        }
    }
    if (esquema && esquema->tiene(QStringLiteral("customers"))) {
        const Existente* e = esquema->columna(QStringLiteral("customers"), QLatin1String(kMarcaCuenta));
        const QString defecto = e ? e->defecto.value_or(QString()) : QString();
        ejecutar(form, pasosMarcaCuentas(e ? &defecto : nullptr), errores);
    }

    form.mmErrLog.setLines(registro + errores);
    const QString lineasOmitidas =
        omitidas.isEmpty() ? QString() : QStringLiteral("\r\r") + omitidas.join(QStringLiteral("\r"));
    if (!errores.isEmpty()) {
        form.showError(QStringLiteral("Error"),
                       QStringLiteral("Proceso realizado con errores.\r\rHaga click en \"Abrir fichero de "
                                      "errores\"\rpara poder ver los errores.") +
                           lineasOmitidas);
    } else {
        form.showInfo(QStringLiteral("Correcto"), QStringLiteral("Proceso realizado con éxito.") + lineasOmitidas);
    }
    if (!form.mmErrLog.lines().isEmpty()) saveErrorLog(form, kScriptsErrorLogFile);
    form.lblErrorScriptOSC.setVisible(!errores.isEmpty());
}

void registerSchemaScripts(Form& form) {
    form.on(QStringLiteral("btnScriptsOsC"), ControlEvent::Click,
            [&form](const QString&) { btnScriptsOsCClick(form); });
}

} // namespace brivon
