/*
 * Lists, for a preview, what a run did to the shop tables it may write. The constructor reads each
 * listed table's columns and primary key from information_schema. It sorts them into key,
 * compared, text and decimal columns and copies each table the shop has into a temporary table of
 * the session. leer then compares every live table with its copy and fills a VistaPrevia with new,
 * changed, switched-off and removed rows. Each row is labelled by an SQL expression that turns ids
 * into names. The copies exist only between construction and destruction and only on the session
 * that made them, so leer must run there in between.
 */
#include "staging/ShopChanges.h"

#include "clients/store/StoreCursor.h"
#include "clients/store/StoreDb.h"
#include "clients/store/StoreResult.h"

#include <QHash>
#include <QVariant>

namespace brivon {

namespace {

// A name paired with its caption; the caption is read as UTF-8, the name as Latin-1.
struct Leyenda {
    const char* nombre;
    const char* texto;
};

// The captions the staff read; a table or column not named here shows its own name.
constexpr Leyenda kTablas[] = {
    {"manufacturers", "Fabricantes"},
    {"manufacturers_info", "Fabricantes (web)"},
    {"categories", "Categorías"},
    {"categories_description", "Categorías (nombres)"},
    {"brand", "Gamas"},
    {"tax_class", "Tipos de IVA"},
    {"tax_rates", "Porcentajes de IVA"},
    {"products", "Artículos"},
    {"products_description", "Artículos (textos)"},
    {"products_to_categories", "Artículos en categorías"},
    {"specials", "Ofertas"},
    {"products_groups", "Precios por grupo"},
    {"customers_groups", "Grupos de clientes"},
    {"products_options", "Opciones de formato"},
    {"products_options_values", "Valores de formato"},
    {"products_options_values_to_products_options", "Valores por opción"},
    {"products_attributes", "Formatos de artículos"},
    {"properties", "Propiedades"},
    {"products_to_properties", "Propiedades de artículos"},
    {"products_related_products", "Artículos relacionados"},
    {"customers", "Clientes"},
    {"customers_info", "Clientes (cuenta)"},
    {"address_book", "Direcciones"},
};

// Captions are found by column name alone, so one caption serves a column of that name in any
// table. For example, "status" reads "Activo" everywhere, and "products_description" is
// "Descripción" as a column but "Artículos (textos)" as a table.
constexpr Leyenda kColumnas[] = {
    {"products_model", "Código"},
    {"products_name", "Nombre"},
    {"products_description", "Descripción"},
    {"products_price", "Precio"},
    {"products_quantity", "Stock"},
    {"products_status", "Activo"},
    {"products_image", "Imagen"},
    {"products_weight", "Peso"},
    {"products_tax_class_id", "Tipo de IVA"},
    {"manufacturers_id", "Fabricante"},
    {"manufacturers_name", "Nombre"},
    {"manufacturers_image", "Imagen"},
    {"manufacturers_url", "Página web"},
    {"categories_name", "Nombre"},
    {"categories_image", "Imagen"},
    {"parent_id", "Categoría superior"},
    {"sort_order", "Orden"},
    {"specials_new_products_price", "Precio de oferta"},
    {"products_options_name", "Opción"},
    {"products_options_values_name", "Valor"},
    {"options_values_price", "Precio del formato"},
    {"price_prefix", "Signo del precio"},
    {"status", "Activo"},
    {"tax_rate", "Porcentaje"},
    {"tax_description", "Descripción"},
    {"tax_class_title", "Nombre"},
    {"tax_class_description", "Descripción"},
    {"customers_firstname", "Nombre"},
    {"customers_lastname", "Apellidos"},
    {"customers_email_address", "E-mail"},
    {"customers_telephone", "Teléfono"},
    {"customers_password", "Contraseña"},
    {"entry_street_address", "Dirección"},
    {"entry_postcode", "Código postal"},
    {"entry_city", "Población"},
};

// A linear, case-insensitive search where the first match wins; a name with no entry comes back
// unchanged.
QString leyenda(const QString& nombre, const Leyenda* desde, const Leyenda* hasta) {
    for (const Leyenda* l = desde; l != hasta; ++l)
        if (nombre.compare(QLatin1String(l->nombre), Qt::CaseInsensitive) == 0) return QString::fromUtf8(l->texto);
    return nombre;
}
QString leyendaTabla(const QString& t) { return leyenda(t, std::begin(kTablas), std::end(kTablas)); }
QString leyendaColumna(const QString& c) { return leyenda(c, std::begin(kColumnas), std::end(kColumnas)); }

// Wraps a MySQL identifier in backticks, doubling any backtick inside, e.g. a`b becomes `a``b`.
QString ident(const QString& name) {
    return QLatin1Char('`') + QString(name).replace(QLatin1String("`"), QLatin1String("``")) + QLatin1Char('`');
}
// Wraps text in single quotes and doubles any inside, e.g. O'Neil becomes 'O''Neil'.
QString literal(const QString& text) {
    return QLatin1Char('\'') + QString(text).replace(QLatin1String("'"), QLatin1String("''")) + QLatin1Char('\'');
}

// A date a run writes on every row it touches, not a value of its own.
bool esSello(const QString& columna, const QString& tipo) {
    // Both conditions are needed: only a date-typed column whose name contains last_modified or
    // status_change counts as a stamp, so a text column named last_modified is still compared. The
    // type arrives lower-cased from the constructor.
    const bool fecha =
        tipo == QLatin1String("datetime") || tipo == QLatin1String("timestamp") || tipo == QLatin1String("date");
    return fecha && (columna.contains(QLatin1String("last_modified"), Qt::CaseInsensitive) ||
                     columna.contains(QLatin1String("status_change"), Qt::CaseInsensitive));
}

// Matches lower-cased DATA_TYPE values ending in char or text (char, varchar, tinytext, longtext
// and so on), plus enum and set. leerTabla compares these with BINARY.
bool esTexto(const QString& tipo) {
    return tipo.endsWith(QLatin1String("char")) || tipo.endsWith(QLatin1String("text")) ||
           tipo == QLatin1String("enum") || tipo == QLatin1String("set");
}

// float and double count here as well as decimal, so all three are passed through decimalEspanol
// when shown.
bool esDecimal(const QString& tipo) {
    return tipo == QLatin1String("decimal") || tipo == QLatin1String("float") || tipo == QLatin1String("double");
}

// The name a row's id stands for, read from the live tables: the article's
// code and name, the customer's number and name, the category's,
// manufacturer's or tax class's name. %1 is the id's column of the row.
struct Entidad {
    // The column whose presence in a table selects this entry; matched case-insensitively.
    const char* columna;
    const char* tabla; // the table the expression reads, skipped when the shop lacks it
    // SQL in which every %1 is replaced by the same reference to the row's id column.
    const char* expresion;
};
// Order matters when no key column matches. etiqueta then takes the first entry, in this order,
// found among the table's columns, so a table holding both products_id and customers_id is
// labelled by the product.
constexpr Entidad kEntidades[] = {
    {"products_id", "products_description",
     "CONCAT_WS(' ', (SELECT p.products_model FROM products p WHERE p.products_id = %1), "
     "(SELECT MIN(d.products_name) FROM products_description d WHERE d.products_id = %1))"},
    {"customers_id", "customers",
     "CONCAT_WS(' ', %1, (SELECT CONCAT_WS(' ', c.customers_firstname, c.customers_lastname) FROM customers c "
     "WHERE c.customers_id = %1))"},
    {"customers_info_id", "customers",
     "CONCAT_WS(' ', %1, (SELECT CONCAT_WS(' ', c.customers_firstname, c.customers_lastname) FROM customers c "
     "WHERE c.customers_id = %1))"},
    {"categories_id", "categories_description",
     "(SELECT MIN(d.categories_name) FROM categories_description d WHERE d.categories_id = %1)"},
    {"manufacturers_id", "manufacturers",
     "(SELECT m.manufacturers_name FROM manufacturers m WHERE m.manufacturers_id = %1)"},
    {"tax_class_id", "tax_class", "(SELECT t.tax_class_title FROM tax_class t WHERE t.tax_class_id = %1)"},
};

// NULL is tested before the secret flag, so a password going from NULL to a value shows "(vacío)"
// then "(oculta)".
QString valor(const QVariant& v, bool decimal, bool secreto) {
    if (v.isNull()) return QStringLiteral("(vacío)");
    if (secreto) return QStringLiteral("(oculta)");
    const QString text = v.toString();
    return decimal ? decimalEspanol(text) : text;
}

// Compares as text, so values whose SQL types differ but print alike count as equal; a NULL equals
// only another NULL.
bool iguales(const QVariant& a, const QVariant& b) {
    if (a.isNull() || b.isNull()) return a.isNull() == b.isNull();
    return a.toString() == b.toString();
}

// A status column that goes to 0: the row is switched off.
bool apaga(const QString& columna, const QVariant& ahora, const QVariant& despues) {
    // All three must hold: a name ending in status (any case), an old value that is neither NULL
    // nor "0", and a new value printing "0". For example, 1→0 is true, while NULL→0 and 0→0 are
    // false.
    return columna.endsWith(QLatin1String("status"), Qt::CaseInsensitive) && !ahora.isNull() &&
           ahora.toString() != u"0" && despues.toString() == u"0";
}

} // namespace

// Built once from kTablas in its order; that order is also the order in which the tables are
// copied and then read.
const QStringList& tablasEscritasPorElTraspaso() {
    static const QStringList tablas = [] {
        QStringList out;
        for (const Leyenda& l : kTablas) out << QString::fromLatin1(l.nombre);
        return out;
    }();
    return tablas;
}

CambiosTienda::CambiosTienda(StoreDb& store) : store_(store) {
    QStringList nombres;
    for (const QString& t : tablasEscritasPorElTraspaso()) nombres << literal(t);
    // A single query covers all listed tables; ORDINAL_POSITION keeps each table's columns in
    // their defined order.
    const StoreResult columnas = store_.query(
        QStringLiteral("SELECT TABLE_NAME, COLUMN_NAME, DATA_TYPE, COLUMN_KEY FROM information_schema.COLUMNS "
                       "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME IN (") +
        nombres.join(QLatin1Char(',')) + QStringLiteral(") ORDER BY TABLE_NAME, ORDINAL_POSITION"));
    const StoreResult primarias = store_.query(
        QStringLiteral(
            "SELECT TABLE_NAME, COLUMN_NAME FROM information_schema.STATISTICS WHERE TABLE_SCHEMA = DATABASE() "
            "AND INDEX_NAME = 'PRIMARY' AND TABLE_NAME IN (") +
        nombres.join(QLatin1Char(',')) + QStringLiteral(") ORDER BY TABLE_NAME, SEQ_IN_INDEX"));
    // The primary keys are loaded into porNombre before the columns are sorted, so t.clave is
    // already known when each column is checked against it. Table names are lower-cased for the
    // hash, while column names keep their case.
    QHash<QString, Tabla> porNombre;
    for (const Row& r : primarias.rows()) porNombre[r.at(0).toString().toLower()].clave << r.at(1).toString();
    QHash<QString, QStringList> todas;
    // decimales takes every decimal column, key columns included, before key and stamp columns are
    // skipped. todas keeps every column, whatever its role.
    for (const Row& r : columnas.rows()) {
        const QString tabla = r.at(0).toString().toLower();
        const QString columna = r.at(1).toString();
        const QString tipo = r.at(2).toString().toLower();
        Tabla& t = porNombre[tabla];
        todas[tabla] << columna;
        if (esDecimal(tipo)) t.decimales << columna;
        if (t.clave.contains(columna) || esSello(columna, tipo)) continue;
        t.columnas << columna;
        if (esTexto(tipo)) t.texto << columna;
    }
    // The copies take the rows as the shop holds them, zero dates of old shops included.
    store_.exec(QStringLiteral("SET @vistaprevia_modo = @@SESSION.sql_mode, SESSION sql_mode = ''"));
    // The old sql_mode is saved in a session variable and restored whether the copy succeeds or
    // throws. On failure, an error from the restore itself is swallowed and the copy's exception
    // is rethrown.
    try {
        copiar(porNombre, todas);
    } catch (...) {
        try {
            store_.exec(QStringLiteral("SET SESSION sql_mode = @vistaprevia_modo"));
        } catch (const std::exception&) {
            // The copy's own failure is the one to report.
        }
        throw;
    }
    store_.exec(QStringLiteral("SET SESSION sql_mode = @vistaprevia_modo"));
}

void CambiosTienda::copiar(const QHash<QString, Tabla>& porNombre, const QHash<QString, QStringList>& todas) {
    for (const QString& nombre : tablasEscritasPorElTraspaso()) {
        // A listed table the shop lacks has no entry in todas and is skipped, so tablas_ holds
        // only tables that exist.
        if (!todas.contains(nombre)) continue;
        Tabla t = porNombre.value(nombre);
        t.nombre = nombre;
        t.copia = QStringLiteral("vistaprevia_") + nombre;
        t.conClave = !t.clave.isEmpty();
        // The check only works because the key was loaded from the primary-key query; for a
        // keyless table the compared lists are cleared, and leerTabla then skips its change query.
        if (!t.conClave) {
            // Without a key a row is its values: a change shows as one row removed and one new.
            t.clave = todas.value(nombre);
            t.columnas.clear();
            t.texto.clear();
        }
        QStringList copiadas;
        for (const QString& c : t.clave + t.columnas) copiadas << ident(c);
        // Dropping first lets a copy left in this session by an earlier CambiosTienda be replaced
        // instead of making CREATE fail.
        store_.exec(QStringLiteral("DROP TEMPORARY TABLE IF EXISTS ") + ident(t.copia));
        QString crear = QStringLiteral("CREATE TEMPORARY TABLE ") + ident(t.copia);
        // A keyed copy gets the same primary key, so leerTabla's joins look rows up by key. A
        // keyless copy gets none, since identical rows may repeat.
        if (t.conClave) {
            QStringList clave;
            for (const QString& c : t.clave) clave << ident(c);
            crear += QStringLiteral(" (PRIMARY KEY (") + clave.join(QLatin1Char(',')) + QStringLiteral("))");
        }
        // Only key and compared columns are copied. For example: CREATE TEMPORARY TABLE
        // `vistaprevia_products` (PRIMARY KEY (`products_id`)) SELECT
        // `products_id`,`products_price` FROM `products`.
        store_.exec(crear + QStringLiteral(" SELECT ") + copiadas.join(QLatin1Char(',')) + QStringLiteral(" FROM ") +
                    ident(nombre));
        // A table is appended only after its copy has been created, so the destructor drops only
        // copies that exist.
        tablas_ << t;
    }
}

// Stops at the first drop that throws, taking the failure as a lost session.
CambiosTienda::~CambiosTienda() {
    for (const Tabla& t : tablas_) {
        try {
            store_.exec(QStringLiteral("DROP TEMPORARY TABLE IF EXISTS ") + ident(t.copia));
        } catch (const std::exception&) {
            return; // the session is gone, and its temporary tables with it
        }
    }
}

QString CambiosTienda::etiqueta(const Tabla& t) const {
    QStringList existentes;
    // existentes holds the tables that were copied, i.e. the ones the shop has. An entity whose
    // lookup table is not among them is shown by its id alone.
    for (const Tabla& x : tablas_) existentes << x.nombre;
    QStringList todas = t.clave + t.columnas;
    QStringList partes;
    auto parte = [&](const Entidad& e) {
        const QString columna = QString::fromLatin1(e.columna);
        const QString ref = QStringLiteral("a.") + ident(columna);
        if (!existentes.contains(QString::fromLatin1(e.tabla))) return QStringLiteral("CAST(%1 AS CHAR)").arg(ref);
        // NULLIF turns an empty name into NULL so that COALESCE falls back to the id as text; a
        // manufacturer 7 with no name row shows "7".
        return QStringLiteral("COALESCE(NULLIF(%1, ''), CAST(%2 AS CHAR))")
            .arg(QString::fromLatin1(e.expresion).arg(ref), ref);
    };
    // Every entity whose column is in the key adds a part. So products_to_categories, keyed on
    // products_id and categories_id, reads "code name / category name".
    for (const Entidad& e : kEntidades)
        if (t.clave.contains(QString::fromLatin1(e.columna), Qt::CaseInsensitive)) partes << parte(e);
    // Only when no key column matches: the first entity, in kEntidades order, found among the key
    // and compared columns.
    if (partes.isEmpty())
        for (const Entidad& e : kEntidades)
            if (todas.contains(QString::fromLatin1(e.columna), Qt::CaseInsensitive)) {
                partes << parte(e);
                break;
            }
    // Last resort: each key column cast to text. CONCAT_WS skips NULL parts when joining them with
    // " / ".
    if (partes.isEmpty())
        for (const QString& c : t.clave) partes << QStringLiteral("CAST(a.%1 AS CHAR)").arg(ident(c));
    return QStringLiteral("CONCAT_WS(' / ', ") + partes.join(QStringLiteral(", ")) + QLatin1Char(')');
}

void CambiosTienda::leerTabla(const Tabla& t, VistaPrevia& vista) {
    const QString tabla = leyendaTabla(t.nombre);
    QStringList mismaClave;
    // <=> treats NULL as equal to NULL, so keyless tables, whose key is every column, still pair
    // rows that hold NULLs.
    for (const QString& c : t.clave) mismaClave << QStringLiteral("a.%1 <=> b.%1").arg(ident(c));
    const QString enlace = mismaClave.join(QStringLiteral(" AND "));

    auto listar = [&](const QString& desde, const QString& contra, const QString& tipo) {
        StoreCursor cursor = store_.cursor(QStringLiteral("SELECT ") + etiqueta(t) + QStringLiteral(" FROM ") +
                                           ident(desde) + QStringLiteral(" a WHERE NOT EXISTS (SELECT 1 FROM ") +
                                           ident(contra) + QStringLiteral(" b WHERE ") + enlace + QLatin1Char(')'));
        while (cursor.next()) vista.anadir(FilaVistaPrevia{tabla, tipo, cursor.value(0).toString(), {}});
    };
    // New rows are live rows with no key match in the copy; removed rows, listed last, are copy
    // rows with no match in the live table. Each table's rows therefore come out as new, then
    // changed, then removed.
    listar(t.nombre, t.copia, QStringLiteral("Nuevo"));

    if (t.conClave && !t.columnas.isEmpty()) {
        QStringList pares;
        QStringList distintos;
        for (const QString& c : t.columnas) {
            // Column i comes from the copy at cursor index 1+2i and from the live table at 2+2i;
            // index 0 is the label.
            pares << QStringLiteral("b.%1, a.%1").arg(ident(c));
            // BINARY makes a change only in letter case or accents count, where the text collation
            // alone could treat the values as equal.
            distintos << (t.texto.contains(c) ? QStringLiteral("BINARY a.%1 <=> BINARY b.%1")
                                              : QStringLiteral("a.%1 <=> b.%1"))
                             .arg(ident(c));
        }
        StoreCursor cursor =
            store_.cursor(QStringLiteral("SELECT ") + etiqueta(t) + QLatin1Char(',') + pares.join(QLatin1Char(',')) +
                          QStringLiteral(" FROM ") + ident(t.nombre) + QStringLiteral(" a JOIN ") + ident(t.copia) +
                          QStringLiteral(" b ON ") + enlace + QStringLiteral(" WHERE NOT (") +
                          distintos.join(QStringLiteral(" AND ")) + QLatin1Char(')'));
        while (cursor.next()) {
            FilaVistaPrevia fila{tabla, QStringLiteral("Cambiado"), cursor.value(0).toString(), {}};
            bool apagada = false;
            for (qsizetype i = 0; i < t.columnas.size(); ++i) {
                const QVariant ahora = cursor.value(int(1 + 2 * i));
                const QVariant despues = cursor.value(int(2 + 2 * i));
                // The SQL filter selected the row, but here each column is re-checked as text; a
                // row with no column left different is dropped at the isEmpty test.
                if (iguales(ahora, despues)) continue;
                const QString& c = t.columnas.at(i);
                const bool decimal = t.decimales.contains(c);
                const bool secreto = c.contains(QLatin1String("password"), Qt::CaseInsensitive);
                fila.cambios << CambioColumna{leyendaColumna(c), valor(ahora, decimal, secreto),
                                              valor(despues, decimal, secreto)};
                // A single switched-off status column marks the whole row "Desactivado", and it
                // still lists all its other changes.
                apagada = apagada || apaga(c, ahora, despues);
            }
            if (fila.cambios.isEmpty()) continue;
            if (apagada) fila.tipo = QStringLiteral("Desactivado");
            vista.anadir(std::move(fila));
        }
    }
    listar(t.copia, t.nombre, QStringLiteral("Borrado"));
}

// Reads the tables in tablas_ order, which is the listed order minus the tables the shop lacks.
VistaPrevia CambiosTienda::leer() {
    VistaPrevia vista;
    for (const Tabla& t : tablas_) leerTabla(t, vista);
    return vista;
}

} // namespace brivon
