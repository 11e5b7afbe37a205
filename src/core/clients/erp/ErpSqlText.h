#pragma once
// Statements with :name parameters become statements with ? markers: each
// marker records the name it stood for, so a name may repeat. Quoted texts
// (single or double quotes: both are string literals in SQL dialect 1) and
// comments are copied untouched.
#include <QString>
#include <QStringList>

namespace brivon::erp {

struct PositionalSql {
    QString sql;       // the text with ? markers
    QStringList names; // one entry per marker, upper case; empty for a ? of the original text
};

PositionalSql toPositional(const QString& sql);

} // namespace brivon::erp
