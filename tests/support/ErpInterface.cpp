/*
 * Checks every name the program sends to the ERP against the allowed list in interface.txt.
 * readInterface parses that file once into tables with their columns, procedures with their
 * parameters, and functions. tokens splits SQL into identifiers and punctuation. erpUses then
 * makes two passes: the first collects tables, aliases and procedures after clause keywords, and
 * the second classifies the remaining names as qualified columns, function calls or bare columns
 * credited to the statement's tables. erpOutsideInterface turns each use into a message, or into
 * an empty string when it is allowed. ErpInterfaceWatch records the ErpDb trace and evaluates it
 * only when asked.
 */
#include "support/ErpInterface.h"

#include "clients/erp/ErpDb.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTextStream>

#include <stdexcept>

namespace brivon::test {

namespace {

QString interfaceFile() { return QStringLiteral(BRIVON_FIXTURES_DIR "/erp/interface.txt"); }

// Table, column and function names are stored in lower case and procedure names and parameters in
// upper case, matching the case erpUses produces, so lookups are exact. A repeated table entry
// merges into the same column set.
ErpInterface readInterface() {
    QFile file(interfaceFile());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw std::runtime_error("cannot read " + interfaceFile().toStdString());
    ErpInterface list;
    // "table NAME columns...", "procedure NAME parameters...", "function NAME";
    // a line that starts with blanks goes on with the entry above it.
    QStringList entry;
    // Flushes the collected words as one entry: the first word is the kind, the second the name,
    // and the rest the members. A "function" entry ignores any words after its name, and an
    // unknown kind throws.
    auto take = [&] {
        if (entry.isEmpty()) return;
        const QString kind = entry.takeFirst();
        const QString name = entry.isEmpty() ? QString() : entry.takeFirst();
        if (kind == QLatin1String("table")) {
            QSet<QString>& cols = list.tables[name.toLower()];
            for (const QString& c : entry) cols.insert(c.toLower());
        } else if (kind == QLatin1String("procedure")) {
            QSet<QString>& params = list.procedures[name.toUpper()];
            for (const QString& p : entry) params.insert(p.toUpper());
        } else if (kind == QLatin1String("function")) {
            list.functions.insert(name.toLower());
        } else {
            throw std::runtime_error("interface.txt: unknown entry " + kind.toStdString());
        }
        entry.clear();
    };
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        // A '#' starts a comment that runs to the end of the line.
        const QString text = line.section(QLatin1Char('#'), 0, 0);
        if (text.trimmed().isEmpty()) continue;
        // Only a line starting at column zero opens a new entry; for example "table orders id"
        // followed by "    total" gives orders the columns id and total.
        if (!text.at(0).isSpace()) take();
        entry += text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    }
    // The last entry has no following line to close it.
    take();
    return list;
}

// Words of the ERP's SQL that name no object of the database: keywords, the
// server's own functions and the types a cast names.
const QSet<QString>& sqlWords() {
    // Built once on first use. isName rejects these words, so they are never reported as tables or
    // columns, and calls to them never become function uses.
    static const QSet<QString> words = [] {
        QSet<QString> s;
        for (const char* w : {"select",
                              "from",
                              "where",
                              "and",
                              "or",
                              "not",
                              "in",
                              "is",
                              "null",
                              "as",
                              "on",
                              "left",
                              "right",
                              "inner",
                              "outer",
                              "full",
                              "cross",
                              "join",
                              "natural",
                              "using",
                              "order",
                              "by",
                              "group",
                              "having",
                              "asc",
                              "desc",
                              "nulls",
                              "last",
                              "between",
                              "like",
                              "similar",
                              "escape",
                              "containing",
                              "starting",
                              "with",
                              "to",
                              "first",
                              "skip",
                              "rows",
                              "distinct",
                              "all",
                              "any",
                              "some",
                              "exists",
                              "union",
                              "case",
                              "when",
                              "then",
                              "else",
                              "end",
                              "update",
                              "set",
                              "insert",
                              "into",
                              "values",
                              "delete",
                              "returning",
                              "execute",
                              "procedure",
                              "savepoint",
                              "rollback",
                              "release",
                              "commit",
                              "work",
                              "retain",
                              "for",
                              "lock",
                              "plan",
                              "min",
                              "max",
                              "count",
                              "sum",
                              "avg",
                              "upper",
                              "lower",
                              "coalesce",
                              "cast",
                              "trim",
                              "substring",
                              "extract",
                              "iif",
                              "nullif",
                              "char_length",
                              "character_length",
                              "abs",
                              "round",
                              "trunc",
                              "floor",
                              "ceiling",
                              "lpad",
                              "rpad",
                              "position",
                              "current_date",
                              "current_time",
                              "current_timestamp",
                              "current_connection",
                              "current_transaction",
                              "integer",
                              "int",
                              "smallint",
                              "bigint",
                              "varchar",
                              "char",
                              "character",
                              "numeric",
                              "decimal",
                              "double",
                              "precision",
                              "float",
                              "date",
                              "time",
                              "timestamp",
                              "blob",
                              "sub_type",
                              "text",
                              "year",
                              "month",
                              "day",
                              "hour",
                              "minute",
                              "second",
                              "leading",
                              "trailing",
                              "both",
                              "none",
                              "octets",
                              "ascii",
                              "utf8",
                              "unicode_fss",
                              "iso8859_1",
                              "win1252"})
            s.insert(QString::fromLatin1(w));
        return s;
    }();
    return words;
}

struct Token {
    // Literals become a single "'" token and numbers a single "0" token, so words inside strings
    // or numbers never count as names.
    QString text; // identifiers lower case
    bool ident = false;
};

QList<Token> tokens(const QString& sql) {
    QList<Token> out;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    auto identChar = [](QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; };
    while (i < n) {
        const QChar c = sql.at(i);
        if (c.isSpace()) {
            ++i;
        } else if (c == u'\'' || c == u'"') { // a literal: dialect 1 takes both quotes as strings
            ++i;
            while (i < n) {
                if (sql.at(i) == c) {
                    if (i + 1 < n && sql.at(i + 1) == c) {
                        i += 2;
                        continue;
                    }
                    break;
                }
                ++i;
            }
            // Steps past the closing quote.
            ++i;
            out.append({QStringLiteral("'"), false});
        } else if (c == u'-' && i + 1 < n && sql.at(i + 1) == u'-') {
            while (i < n && sql.at(i) != u'\n') ++i;
        } else if (c == u'/' && i + 1 < n && sql.at(i + 1) == u'*') {
            // An unterminated block comment swallows the rest of the text.
            const qsizetype e = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = e < 0 ? n : e + 2;
        } else if (c == u':' && i + 1 < n && identChar(sql.at(i + 1))) { // a parameter
            ++i;
            while (i < n && identChar(sql.at(i))) ++i;
        } else if (c.isDigit()) {
            while (i < n && (identChar(sql.at(i)) || sql.at(i) == u'.')) ++i;
            // Text such as "1.5e3" is consumed as a single number.
            out.append({QStringLiteral("0"), false});
        } else if (c.isLetter() || c == u'_') {
            // Identifiers may continue with digits and '$', so "rdb$relations" is one token.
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

bool isName(const QList<Token>& t, qsizetype i) {
    return i < t.size() && t[i].ident && !sqlWords().contains(t[i].text);
}
// Whether the parenthesis at i opens a select (a derived table), not a join in parentheses.
bool subquery(const QList<Token>& t, qsizetype i) {
    while (i < t.size() && t[i].text == QLatin1String("(")) ++i;
    // Leading parentheses are skipped, so "from ((select" also counts as a derived table.
    return i < t.size() && t[i].ident && t[i].text == QLatin1String("select");
}

// Whether token i stands inside the parentheses of a call of one of the functions.
bool insideCall(const QList<Token>& t, qsizetype i, std::initializer_list<const char*> functions) {
    // Walks back counting closing parentheses, so the first unmatched "(" is the one enclosing
    // token i. In "trim(leading '0' from codigo)" that parenthesis follows "trim", so the result
    // is true. In "select x from t", no "(" lies before "from", so the result is false.
    int depth = 0;
    for (qsizetype j = i - 1; j >= 0; --j) {
        if (t[j].text == QLatin1String(")")) ++depth;
        if (t[j].text != QLatin1String("(")) continue;
        if (depth-- > 0) continue;
        if (j == 0 || !t[j - 1].ident) return false;
        for (const char* f : functions)
            if (t[j - 1].text == QLatin1String(f)) return true;
        return false;
    }
    return false;
}

// These prefixes are Firebird's system and monitoring tables, which the interface file does not
// list.
bool isSystem(const QString& name) {
    return name.startsWith(QLatin1String("rdb$")) || name.startsWith(QLatin1String("mon$"));
}

} // namespace

const ErpInterface& ErpInterface::load() {
    // The file is read once per process, and the first call throws if it cannot be read.
    static const ErpInterface list = readInterface();
    return list;
}

QList<ErpUse> erpUses(const QString& sql) {
    const QList<Token> t = tokens(sql);
    QList<ErpUse> uses;
    // A derived table's alias maps to an empty string, so columns qualified by it are never
    // checked.
    QHash<QString, QString> aliasOf; // table aliases, and each table as itself
    QSet<QString> columnAliases;
    // Makes the second pass skip names already classified.
    QSet<qsizetype> done; // tokens already read as a table, alias or procedure
    // Non-system tables in the order they are named, duplicates kept; they become the candidates
    // for bare columns.
    QStringList tables;

    for (qsizetype i = 0; i < t.size(); ++i) {
        if (!t[i].ident) continue;
        const QString& w = t[i].text;
        if (w == QLatin1String("savepoint")) { // names a point of the transaction, not of the database
            if (isName(t, i + 1)) done.insert(i + 1);
        } else if (w == QLatin1String("procedure") && isName(t, i + 1)) {
            uses.append({ErpUse::Kind::Procedure, {}, t[i + 1].text.toUpper()});
            done.insert(i + 1);
        } else if (w == QLatin1String("as") && isName(t, i + 1)) {
            // In "sum(total) as amount ... order by amount", amount is not then reported as a
            // column.
            columnAliases.insert(t[i + 1].text);
            done.insert(i + 1);
        } else if ((w == QLatin1String("from") || w == QLatin1String("join")) && i + 1 < t.size() &&
                   t[i + 1].text == QLatin1String("(") && subquery(t, i + 1)) {
            // A derived table: its alias follows the closing parenthesis.
            int depth = 0;
            // Finds the matching closing parenthesis; for "from (select ...) d", d is then
            // recorded as the derived table's alias.
            qsizetype j = i + 1;
            for (; j < t.size(); ++j) {
                if (t[j].text == QLatin1String("(")) ++depth;
                if (t[j].text == QLatin1String(")") && --depth == 0) break;
            }
            if (j + 1 < t.size() && t[j + 1].ident && t[j + 1].text == QLatin1String("as")) ++j;
            if (isName(t, j + 1)) {
                aliasOf.insert(t[j + 1].text, QString());
                done.insert(j + 1);
            }
        } else if (w == QLatin1String("from") && insideCall(t, i, {"trim", "substring", "extract"})) {
            // "trim(leading '0' from codigo)", "substring(x from 2)": not a table clause.
        } else if (w == QLatin1String("from") || w == QLatin1String("join") || w == QLatin1String("update") ||
                   w == QLatin1String("into")) {
            // One table, or a list of them after "from", each with an optional
            // alias; joins may stand in parentheses.
            qsizetype j = i + 1;
            while (j < t.size() && t[j].text == QLatin1String("(")) ++j;
            // After "from" a comma-separated list is read, as in "from a x, b y", which maps x to
            // a and y to b. A system table is still entered in aliasOf, so its columns are
            // skipped, but it is neither a use nor a candidate.
            while (isName(t, j)) {
                const QString table = t[j].text;
                done.insert(j);
                if (!isSystem(table)) {
                    tables.append(table);
                    uses.append({ErpUse::Kind::Table, {}, table});
                }
                aliasOf.insert(table, table);
                ++j;
                if (j < t.size() && t[j].ident && t[j].text == QLatin1String("as")) ++j;
                if (isName(t, j)) {
                    aliasOf.insert(t[j].text, table);
                    done.insert(j);
                    ++j;
                }
                // Only "from" continues past a comma; join, update and into take a single table.
                if (w != QLatin1String("from") || j >= t.size() || t[j].text != QLatin1String(",")) break;
                ++j;
            }
        }
    }
    // A bare column is credited to every table of the statement. In "select total from orders join
    // lines", total passes if either table lists it.
    const QString candidates = tables.join(QLatin1Char(','));
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (done.contains(i) || !isName(t, i)) continue;
        const QString& w = t[i].text;
        if (isSystem(w)) continue;
        if (i + 2 < t.size() && t[i + 1].text == QLatin1String(".") && t[i + 2].text == QLatin1String("*")) {
            // Together with the loop's own increment, this skips both "." and "*".
            i += 2; // every column of a table or alias: the table is checked where it is named
            continue;
        }
        // In "o.total" with o as an alias of orders, the use is orders.total. A qualifier with no
        // alias is taken as a table name itself.
        const bool qualified = i + 2 < t.size() && t[i + 1].text == QLatin1String(".") && t[i + 2].ident;
        if (qualified) {
            const QString table = aliasOf.value(w, w);
            if (!table.isEmpty() && !isSystem(table)) uses.append({ErpUse::Kind::Column, table, t[i + 2].text});
            // Marks the column token, and ++i together with the loop increment skips the ".".
            done.insert(i + 2);
            ++i;
            continue;
        }
        // Reached by a name after a qualifier that was not handled above, such as a column of an
        // "rdb$" table.
        if (i > 0 && t[i - 1].text == QLatin1String(".")) continue;
        // A name followed by "(" is checked as a function.
        if (i + 1 < t.size() && t[i + 1].text == QLatin1String("(")) {
            uses.append({ErpUse::Kind::Function, {}, w});
            continue;
        }
        // Table and column aliases are not columns of the database.
        if (aliasOf.contains(w) || columnAliases.contains(w)) continue;
        uses.append({ErpUse::Kind::Column, candidates, w});
    }
    return uses;
}

// Any kind other than a statement is treated as a procedure call. It yields the procedure plus one
// parameter use per name, all in upper case, with the procedure name held in table.
QList<ErpUse> erpUses(const ErpTraceEntry& entry) {
    if (entry.kind == ErpTraceEntry::Kind::Statement) return erpUses(entry.text);
    QList<ErpUse> uses{{ErpUse::Kind::Procedure, {}, entry.text.toUpper()}};
    for (const QString& p : entry.names) uses.append({ErpUse::Kind::Parameter, entry.text.toUpper(), p.toUpper()});
    return uses;
}

// Returns an empty string when the use is allowed, otherwise a message naming the kind. A bare
// column in a statement that names no table finds no candidates and is always reported.
QString erpOutsideInterface(const ErpUse& use, const ErpInterface& list) {
    switch (use.kind) {
    case ErpUse::Kind::Table:
        return list.tables.contains(use.name) ? QString() : QStringLiteral("table ") + use.name;
    case ErpUse::Kind::Column: {
        const QStringList tables = use.table.split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (const QString& table : tables)
            if (list.tables.value(table).contains(use.name)) return {};
        // One candidate gives "column orders.x"; several give "column (orders,lines).x".
        return QStringLiteral("column ") +
               (tables.size() == 1 ? tables.first() : QStringLiteral("(") + use.table + u')') + u'.' + use.name;
    }
    case ErpUse::Kind::Function:
        return sqlWords().contains(use.name) || list.functions.contains(use.name)
                   ? QString()
                   : QStringLiteral("function ") + use.name;
    case ErpUse::Kind::Procedure:
        return list.procedures.contains(use.name) ? QString() : QStringLiteral("procedure ") + use.name;
    case ErpUse::Kind::Parameter:
        return list.procedures.value(use.table).contains(use.name)
                   ? QString()
                   : QStringLiteral("parameter ") + use.table + u':' + use.name;
    }
    return {};
}

void ErpInterfaceWatch::watch(ErpDb& erp) {
    // The lambda captures only this watcher, and each watched ErpDb appends to the same list, so
    // entries from every App of a harness accumulate together.
    erp.setTrace([this](const ErpTraceEntry& entry) { sent_.append(entry); });
}

// Each distinct message is reported once, together with the first statement that produced it,
// collapsed onto one line.
QStringList ErpInterfaceWatch::outside() const {
    QStringList lines;
    QSet<QString> seen;
    for (const ErpTraceEntry& entry : sent_) {
        for (const ErpUse& use : erpUses(entry)) {
            const QString why = erpOutsideInterface(use);
            if (why.isEmpty() || seen.contains(why)) continue;
            seen.insert(why);
            lines << why + QStringLiteral(" in: ") + entry.text.simplified();
        }
    }
    return lines;
}

// Gathers the allowed names that were actually used. Parameters appear as "PROC:PARAM". A column
// appears as "table.column" only for the candidate tables that list it, so total with candidates
// "orders,lines" gives "lines.total" when only lines has it.
QSet<QString> ErpInterfaceWatch::used() const {
    QSet<QString> names;
    for (const ErpTraceEntry& entry : sent_) {
        for (const ErpUse& use : erpUses(entry)) {
            if (!erpOutsideInterface(use).isEmpty()) continue;
            switch (use.kind) {
            case ErpUse::Kind::Table:
            case ErpUse::Kind::Procedure:
            case ErpUse::Kind::Function:
                names.insert(use.name);
                break;
            case ErpUse::Kind::Parameter:
                names.insert(use.table + u':' + use.name);
                break;
            case ErpUse::Kind::Column:
                for (const QString& table : use.table.split(QLatin1Char(','), Qt::SkipEmptyParts))
                    if (ErpInterface::load().tables.value(table).contains(use.name))
                        names.insert(table + u'.' + use.name);
                break;
            }
        }
    }
    return names;
}

} // namespace brivon::test
