/*
 * Turns ":name" parameters into "?" markers in one left-to-right scan, copying quoted text,
 * comments and "::" through unchanged so that a colon inside them is never taken for a parameter.
 * skipQuoted and skipComment each return the index just past what they skip, and toPositional
 * copies that slice as it stands.
 */
#include "clients/store/NamedParams.h"

namespace brivon::detail {

namespace {

bool isNameStart(QChar c) { return c.isLetter() || c == u'_'; }
bool isNamePart(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

// Index just past the literal or identifier opened by the quote at i.
qsizetype skipQuoted(const QString& s, qsizetype i) {
    const QChar quote = s[i];
    for (++i; i < s.size(); ++i) {
        // Outside backtick identifiers a backslash escapes the next character, so \' does not
        // close the literal; inside backticks it is an ordinary character.
        if (s[i] == u'\\' && quote != u'`') ++i;
        else if (s[i] == quote) return i + 1; // a doubled quote reopens the literal on the next round
    }
    return s.size();
}

// Index just past a comment starting at i, or i when none starts there.
qsizetype skipComment(const QString& s, qsizetype i) {
    const auto at = [&](qsizetype k) { return k < s.size() ? s[k] : QChar(); };
    // "--" opens a comment only when whitespace or the end of the text follows, so "a--1" stays an
    // expression; the newline itself is left for the caller to copy.
    if (s[i] == u'#' || (s[i] == u'-' && at(i + 1) == u'-' && (at(i + 2).isSpace() || i + 2 == s.size()))) {
        const qsizetype eol = s.indexOf(u'\n', i);
        return eol < 0 ? s.size() : eol;
    }
    if (s[i] == u'/' && at(i + 1) == u'*') {
        const qsizetype end = s.indexOf(QStringLiteral("*/"), i + 2);
        return end < 0 ? s.size() : end + 2;
    }
    return i;
}

} // namespace

PositionalSql toPositional(const QString& sql) {
    PositionalSql out;
    out.sql.reserve(sql.size());
    qsizetype i = 0;
    while (i < sql.size()) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"' || c == u'`') {
            const qsizetype end = skipQuoted(sql, i);
            out.sql += QStringView(sql).sliced(i, end - i);
            i = end;
        } else if (const qsizetype afterComment = skipComment(sql, i); afterComment != i) {
            out.sql += QStringView(sql).sliced(i, afterComment - i);
            i = afterComment;
        } else if (c == u':' && i + 1 < sql.size() && sql[i + 1] == u':') {
            out.sql += QStringLiteral("::");
            i += 2;
        } else if (c == u':' && i + 1 < sql.size() && isNameStart(sql[i + 1])) {
            qsizetype end = i + 1;
            while (end < sql.size() && isNamePart(sql[end])) ++end;
            out.names << sql.mid(i + 1, end - i - 1).toLower();
            out.sql += u'?';
            i = end;
        } else {
            out.sql += c;
            ++i;
        }
    }
    return out;
}

} // namespace brivon::detail
