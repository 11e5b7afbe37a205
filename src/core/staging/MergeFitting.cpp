/*
 * Before a merge statement runs, this reads the SQL text to find which staging columns are copied
 * into which shop columns. It then reads both tables' column types from the shop and rewrites
 * staging values the shop column could not take: nulls into not-null columns, out-of-range numbers
 * and over-long texts. A small tokenizer splits the SQL, and two shapes are recognised: an update
 * with a set list, and an insert whose column list is fed by a select. Every changed row is logged
 * to mmErrLog before one update per rule rewrites the staging table.
 */
#include "staging/MergeFitting.h"

#include "staging/ShopColumns.h"
#include "staging/StagingTables.h"
#include "clients/store/StoreDb.h"
#include "form/Form.h"

#include <QSet>
#include <cmath>

namespace brivon {

namespace {

// text holds the lower-cased word for an identifier, a single "'" for any quoted string, and the
// character itself for any other symbol.
struct Token {
    QString text;  // identifiers in lower case
    bool ident = false;
};

// Words and numbers alike become identifiers, since digits count as word characters. Every other
// symbol is its own token, so "<=>" gives three tokens.
QList<Token> tokens(const QString& sql) {
    QList<Token> out;
    const qsizetype n = sql.size();
    auto identChar = [](QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; };
    for (qsizetype i = 0; i < n;) {
        const QChar c = sql.at(i);
        if (c.isSpace()) {
            ++i;
        } else if (c == u'\'' || c == u'"') {
            ++i;
            while (i < n && sql.at(i) != c) i += sql.at(i) == u'\\' ? 2 : 1;
            ++i;
            out.append({QStringLiteral("'"), false});
        } else if (c == u'`') {
            const qsizetype e = sql.indexOf(u'`', i + 1);
            // An unclosed backquote takes the rest of the text as one name.
            const qsizetype end = e < 0 ? n : e;
            out.append({sql.mid(i + 1, end - i - 1).toLower(), true});
            i = end + 1;
        } else if (identChar(c)) {
            const qsizetype s = i;
            while (i < n && identChar(sql.at(i))) ++i;
            out.append({sql.mid(s, i - s).toLower(), true});
        } else {
            out.append({QString(c), false});
            ++i;
        }
    }
    return out;
}

const QSet<QString>& nombresStaging() {
    static const QSet<QString> nombres = [] {
        QSet<QString> s;
        for (const StagingTable* t : tablasDelTraspaso()) s.insert(t->name.toLower());
        return s;
    }();
    return nombres;
}

const StagingTable* tablaStaging(const QString& nombre) {
    for (const StagingTable* t : tablasDelTraspaso())
        if (t->name.compare(nombre, Qt::CaseInsensitive) == 0) return t;
    return nullptr;
}

// Splits [from, to) at the commas outside parentheses.
QList<QList<Token>> porComas(const QList<Token>& t, qsizetype from, qsizetype to) {
    // Starts with one empty part, so an empty range gives one empty part. "a=b, c=f(x,y)" gives
    // "a=b" and "c=f(x,y)".
    QList<QList<Token>> partes(1);
    int depth = 0;
    for (qsizetype i = from; i < to; ++i) {
        if (t[i].text == QLatin1String("(")) ++depth;
        if (t[i].text == QLatin1String(")")) --depth;
        if (depth == 0 && t[i].text == QLatin1String(",")) partes.append(QList<Token>());
        else partes.last().append(t[i]);
    }
    return partes;
}

// The first token at depth 0 from `from` on that is one of the words; -1 when none.
qsizetype buscar(const QList<Token>& t, qsizetype from, std::initializer_list<const char*> palabras) {
    // Only identifier tokens at depth 0 match, so words inside a subquery or a function call are
    // passed over.
    int depth = 0;
    for (qsizetype i = from; i < t.size(); ++i) {
        if (t[i].text == QLatin1String("(")) ++depth;
        if (t[i].text == QLatin1String(")")) --depth;
        if (depth != 0 || !t[i].ident) continue;
        for (const char* p : palabras)
            if (t[i].text == QLatin1String(p)) return i;
    }
    return -1;
}

// "column" or "table.column"; the column alone in `columna`.
bool referencia(const QList<Token>& e, QString& tabla, QString& columna) {
    // A function call, a literal or an expression fits neither shape and returns false, so its
    // assignment is skipped.
    if (e.size() == 1 && e[0].ident) {
        tabla.clear();
        columna = e[0].text;
        return true;
    }
    if (e.size() == 3 && e[0].ident && e[1].text == QLatin1String(".") && e[2].ident) {
        tabla = e[0].text;
        columna = e[2].text;
        return true;
    }
    return false;
}

// Example: "update products join st_prod on ... set products_price = st_prod.precio", with st_prod
// a staging table, gives shop table products and the source {st_prod, precio,
// products.products_price}.
std::vector<MergeSource> fuentesUpdate(const QList<Token>& t) {
    std::vector<MergeSource> out;
    const qsizetype set = buscar(t, 1, {"set"});
    if (set < 0) return out;
    // The tables: the first name after "update", ",", or "join", when not a derived table.
    QString staging;
    QStringList tienda;
    int depth = 0;
    for (qsizetype i = 1; i < set; ++i) {
        if (t[i].text == QLatin1String("(")) ++depth;
        if (t[i].text == QLatin1String(")")) --depth;
        if (depth != 0 || !t[i].ident) continue;
        const QString& prev = t[i - 1].text;
        // Only the name right after update, a comma or join counts as a table; aliases and
        // on-clauses are passed over.
        if (i != 1 && prev != QLatin1String(",") && prev != QLatin1String("join")) continue;
        if (nombresStaging().contains(t[i].text)) staging = t[i].text;
        else tienda << t[i].text;
    }
    // When several staging tables are named, the last one is kept.
    if (staging.isEmpty() || tienda.isEmpty()) return out;
    // The set list ends at the first where, order or limit at depth 0, or at the end of the
    // statement.
    qsizetype fin = buscar(t, set + 1, {"where", "order", "limit"});
    if (fin < 0) fin = t.size();
    for (const QList<Token>& asignacion : porComas(t, set + 1, fin)) {
        const qsizetype igual = [&] {
            for (qsizetype i = 0; i < asignacion.size(); ++i)
                if (asignacion[i].text == QLatin1String("=")) return i;
            return qsizetype(-1);
        }();
        if (igual < 0) continue;
        QString tablaDestino, destino, tablaOrigen, origen;
        if (!referencia(asignacion.mid(0, igual), tablaDestino, destino)) continue;
        if (!referencia(asignacion.mid(igual + 1), tablaOrigen, origen)) continue;
        // The value must be a bare column or one qualified by the staging table's name; a value
        // taken from a shop column is skipped.
        if (!tablaOrigen.isEmpty() && tablaOrigen != staging) continue;
        if (tablaDestino == staging) continue;
        // A bare target is qualified only when a single shop table is named; otherwise
        // ajustarAntesDelMerge resolves it from the shop's columns.
        if (tablaDestino.isEmpty() && tienda.size() == 1) tablaDestino = tienda.first();
        out.push_back({staging, origen, tablaDestino.isEmpty() ? destino : tablaDestino + u'.' + destino});
    }
    return out;
}

// Reads "insert ... into <table> (<columns>) select <values> from <staging> ...", pairing columns
// with values by position.
std::vector<MergeSource> fuentesInsert(const QList<Token>& t) {
    std::vector<MergeSource> out;
    const qsizetype into = buscar(t, 1, {"into"});
    if (into < 0 || into + 2 >= t.size() || !t[into + 1].ident || t[into + 2].text != QLatin1String("(")) return out;
    const QString destino = t[into + 1].text;
    qsizetype cierre = into + 3;
    while (cierre < t.size() && t[cierre].text != QLatin1String(")")) ++cierre;
    const qsizetype select = buscar(t, cierre, {"select"});
    if (select < 0) return out;
    const qsizetype from = buscar(t, select + 1, {"from"});
    if (from < 0 || from + 1 >= t.size() || !nombresStaging().contains(t[from + 1].text)) return out;
    const QString staging = t[from + 1].text;
    const QList<QList<Token>> columnas = porComas(t, into + 3, cierre);
    const QList<QList<Token>> valores = porComas(t, select + 1, from);
    // A different number of columns and values, as with "select *", yields nothing.
    if (columnas.size() != valores.size()) return out;
    for (qsizetype i = 0; i < columnas.size(); ++i) {
        QString ignorada, columna, tablaOrigen, origen;
        if (!referencia(columnas[i], ignorada, columna) || !referencia(valores[i], tablaOrigen, origen)) continue;
        if (!tablaOrigen.isEmpty() && tablaOrigen != staging) continue;
        out.push_back({staging, origen, destino + u'.' + columna});
    }
    return out;
}

// Goes through double and prints fixed decimals: 999.99 with 2 decimals gives "999.99".
QString literal(long double v, int decimales) { return QString::number(double(v), 'f', decimales); }

struct Arreglo {
    QString condicion;  // rows whose value the shop column cannot take
    QString valor;      // what they get instead
    QString columna;    // the staging column
    QString texto;      // the log's words for the change, after the shop column
    bool mostrarValor;  // the log shows the value as it was
};

// The changes one shop column asks of one staging column.
void arreglosPara(const QString& s, const QString& columna, const QString& destino, const ShopColumn& c,
                  std::vector<Arreglo>& out) {
    const QString ref = s + u'.' + columna;
    const bool numero = c.kind == ShopColumn::Kind::Integer || c.kind == ShopColumn::Kind::Decimal ||
                        c.kind == ShopColumn::Kind::Real;
    // Rules are pushed with the null rule first, then the bounds, and the caller applies the first
    // rule that holds for each row and column. Only a not-null number or text column gets a null
    // rule: 0 for numbers, '' for text.
    if (!c.nullable && (numero || c.kind == ShopColumn::Kind::Text)) {
        out.push_back({ref + QStringLiteral(" is null"), numero ? QStringLiteral("0") : QStringLiteral("''"), columna,
                       destino + (numero ? QStringLiteral(" 0 en lugar de nulo") : QStringLiteral(" vacío en lugar de nulo")),
                       false});
    }
    auto limite = [&](const QString& cond, const QString& valor) {
        out.push_back({ref + cond + valor, valor, columna,
                       destino + QStringLiteral(" fuera de rango, ") + valor + QStringLiteral(" en su lugar"), true});
    };
    switch (c.kind) {
    case ShopColumn::Kind::Integer:
        limite(QStringLiteral(" > "), QString::number(c.maximum));
        limite(QStringLiteral(" < "), QString::number(c.minimum));
        break;
    case ShopColumn::Kind::Decimal: {
        // The largest value the type holds: decimal(5,2) gives 10^3 - 10^-2 = 999.99. A minimum of
        // 0 makes the lower bound 0; otherwise it is -999.99.
        const long double mayor = std::pow(10.0L, c.precision - c.scale) - std::pow(10.0L, -c.scale);
        limite(QStringLiteral(" > "), literal(mayor, c.scale));
        limite(QStringLiteral(" < "), c.minimum == 0 ? QStringLiteral("0") : literal(-mayor, c.scale));
        break;
    }
    case ShopColumn::Kind::Real:
        // A real column gets no upper bound; only a minimum of 0 gives it a lower one.
        if (c.minimum == 0) limite(QStringLiteral(" < "), QStringLiteral("0"));
        break;
    case ShopColumn::Kind::Text:
        // Only a positive length gives a trimming rule: a value whose char_length exceeds it is
        // replaced by left(value, length).
        if (c.maxChars > 0)
            out.push_back({QStringLiteral("char_length(") + ref + QStringLiteral(") > ") + QString::number(c.maxChars),
                           QStringLiteral("left(") + ref + QStringLiteral(", ") + QString::number(c.maxChars) + u')',
                           columna, destino + QStringLiteral(" recortado a %1 caracteres").arg(c.maxChars), false});
        break;
    case ShopColumn::Kind::Other: break;
    }
}

} // namespace

std::vector<MergeSource> fuentesDelMerge(const QString& sql) {
    const QList<Token> t = tokens(sql);
    // The first token decides; any statement other than update or insert yields no sources.
    if (t.isEmpty() || !t[0].ident) return {};
    if (t[0].text == QLatin1String("update")) return fuentesUpdate(t);
    if (t[0].text == QLatin1String("insert")) return fuentesInsert(t);
    return {};
}

void ajustarAntesDelMerge(Form& form, const QString& sql) {
    const std::vector<MergeSource> fuentes = fuentesDelMerge(sql);
    if (fuentes.empty()) return;
    StoreDb& store = form.store();
    const QString staging = fuentes.front().staging;
    // The staging table plus each qualifier written on a target, so one readShopColumns call
    // covers them all.
    QStringList tablas{staging};
    for (const MergeSource& f : fuentes)
        if (f.target.contains(u'.')) tablas << f.target.section(u'.', 0, 0);
    tablas.removeDuplicates();
    const ShopColumns columnas = readShopColumns(store, tablas);

    std::vector<Arreglo> arreglos;
    for (const MergeSource& f : fuentes) {
        if (!columnas.contains(staging + u'.' + f.column)) continue;  // not a staged column after all
        QString destino = f.target;
        if (!destino.contains(u'.')) {  // the one written table that has the column
            // The first table that has the column qualifies it. Later tables no longer match,
            // since destino then holds a dot.
            for (const QString& t : tablas)
                if (t != staging && columnas.contains(t + u'.' + destino)) destino = t + u'.' + destino;
        }
        const auto it = columnas.constFind(destino);
        if (it == columnas.constEnd()) continue;
        arreglosPara(staging, f.column, destino, *it, arreglos);
    }
    if (arreglos.empty()) return;

    const StagingTable* tabla = tablaStaging(staging);
    // The first entry of the staging table's indices names a row in the log through concat_ws('/',
    // ...). Without one, every row is named ''.
    const QString clave = tabla && !tabla->indices.isEmpty() ? tabla->indices.first() : QString();
    QStringList campos;
    campos << (clave.isEmpty() ? QStringLiteral("''") : QStringLiteral("concat_ws('/',") + clave + u')');
    QStringList condiciones;
    for (const Arreglo& a : arreglos) {
        // Result layout: column 0 is the row's name. For rule i, column 1+2i holds its flag, which
        // is 1 or 0 because "is true" never gives null, and column 2+2i holds the staging value.
        // With two rules: 0, 1-2, 3-4.
        campos << QStringLiteral("(") + a.condicion + QStringLiteral(") is true") << staging + u'.' + a.columna;
        condiciones << QStringLiteral("(") + a.condicion + u')';
    }
    // One read of every row that breaks some rule, taken before any update, so the log shows the
    // values as they were.
    const StoreResult filas = store.query(QStringLiteral("select ") + campos.join(u',') + QStringLiteral(" from ") +
                                          staging + QStringLiteral(" where ") + condiciones.join(QStringLiteral(" or ")));
    if (filas.rowCount() == 0) return;
    std::vector<bool> usados(arreglos.size(), false);
    for (int r = 0; r < filas.rowCount(); ++r) {
        const QString registro = QStringLiteral("El registro ") + filas.value(r, 0).toString() + QStringLiteral(" de ") + staging;
        QSet<QString> hechas;  // one change per staging column and row: the first rule that applies
        for (size_t i = 0; i < arreglos.size(); ++i) {
            const int col = 1 + int(i) * 2;
            if (filas.value(r, col).toInt() != 1 || hechas.contains(arreglos[i].columna)) continue;
            hechas.insert(arreglos[i].columna);
            // usados marks only rules that were logged. A rule that matched no row, or lost every
            // row to an earlier rule on the same column, runs no update.
            usados[i] = true;
            QString linea = registro + QStringLiteral(": ") + arreglos[i].texto;
            if (arreglos[i].mostrarValor) linea += QStringLiteral(" (era ") + filas.value(r, col + 1).toString() + u')';
            form.mmErrLog.addLine(linea);
        }
    }
    for (size_t i = 0; i < arreglos.size(); ++i) {
        if (!usados[i]) continue;
        // Each update tests its own condition again on the current values, in rule order. So after
        // a null rule writes 0, the later bound rules see 0.
        store.exec(QStringLiteral("update ") + staging + QStringLiteral(" set ") + arreglos[i].columna +
                   QStringLiteral(" = ") + arreglos[i].valor + QStringLiteral(" where ") + arreglos[i].condicion);
    }
}

} // namespace brivon
