/*
 * Finds a select's last top-level "order by" in one pass that tracks quotes and parenthesis depth.
 * Text inside quotes or parentheses is never matched, and both words must stand whole.
 */
#include "staging/SqlOrder.h"

namespace brivon {

namespace {

bool parteDeNombre(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }

// The word at i, whole: not part of a longer name ("border", "order_id").
bool palabra(const QString& sql, qsizetype i, QLatin1String p) {
    if (sql.mid(i, p.size()).compare(p, Qt::CaseInsensitive) != 0) return false;
    if (i > 0 && parteDeNombre(sql[i - 1])) return false;
    const qsizetype fin = i + p.size();
    return fin >= sql.size() || !parteDeNombre(sql[fin]);
}

} // namespace

qsizetype posicionOrdenFinal(const QString& sql) {
    int depth = 0;
    QChar quote;
    qsizetype last = -1;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar ch = sql[i];
        if (!quote.isNull()) {
            if (ch == quote) quote = QChar();
        } else if (ch == u'\'' || ch == u'"') {
            quote = ch;
        } else if (ch == u'(') {
            ++depth;
        } else if (ch == u')') {
            --depth;
        } else if (depth == 0 && palabra(sql, i, QLatin1String("order"))) {
            qsizetype j = i + 5;
            while (j < sql.size() && sql[j].isSpace()) ++j;
            // The words must be separated by at least one space: in "x order  by y", j moves past
            // both spaces and the match counts, while "orderby" fails because j stays at i + 5.
            if (j > i + 5 && palabra(sql, j, QLatin1String("by"))) last = i;
        }
    }
    return last;
}

} // namespace brivon
