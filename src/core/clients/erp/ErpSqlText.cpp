/*
 * One left-to-right scan copies the text into PositionalSql, switching between literal, comment
 * and plain-text handling; only plain text is searched for markers, so a colon or ? inside quotes
 * or comments is left alone.
 */
#include "ErpSqlText.h"

namespace brivon::erp {

namespace {

bool isNameStart(QChar c) { return c.isLetter() || c == u'_'; }
bool isNamePart(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }

} // namespace

PositionalSql toPositional(const QString& sql) {
    PositionalSql out;
    out.sql.reserve(sql.size());
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"') {
            // A doubled quote inside the literal is part of it.
            qsizetype j = i + 1;
            while (j < n) {
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // A quote with no closing partner makes the literal run to the end of the text, which
            // is copied whole.
            const qsizetype end = j < n ? j + 1 : n;
            out.sql += QStringView(sql).mid(i, end - i);
            i = end;
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            // The comment stops before the newline; the newline is then copied as plain text on
            // the next pass.
            qsizetype j = sql.indexOf(u'\n', i);
            if (j < 0) j = n;
            out.sql += QStringView(sql).mid(i, j - i);
            i = j;
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            qsizetype j = sql.indexOf(QStringLiteral("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            out.sql += QStringView(sql).mid(i, j - i);
            i = j;
        } else if (c == u':' && i + 1 < n && isNameStart(sql[i + 1])) {
            qsizetype j = i + 1;
            while (j < n && isNamePart(sql[j])) ++j;
            out.names.append(sql.mid(i + 1, j - i - 1).toUpper());
            out.sql += u'?';
            i = j;
        } else if (c == u'?') {
            // A ? already in the text keeps its place in the marker order with an empty name.
            out.names.append(QString());
            out.sql += c;
            ++i;
        } else {
            out.sql += c;
            ++i;
        }
    }
    return out;
}

} // namespace brivon::erp
