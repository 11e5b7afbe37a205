#pragma once
// Internal: statements are written with ":name" parameters; the server wants
// positional "?" markers.
#include <QString>
#include <QStringList>

namespace brivon::detail {

struct PositionalSql {
    QString sql;       // the text with every parameter replaced by "?"
    QStringList names; // the parameter of each "?" in order, lower-cased
};

// A name may appear several times. Quoted literals, quoted identifiers,
// comments and "::" are left untouched.
PositionalSql toPositional(const QString& sql);

} // namespace brivon::detail
