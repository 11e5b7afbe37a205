#pragma once
// Where a select's own ordering begins: the last "order by" outside
// parentheses, quotes and names. The runner counts a select's rows without
// it, and a caller that adds a condition puts it before it.
#include <QString>

namespace brivon {

// The position of the final top-level "order by"; -1 when the select has none.
qsizetype posicionOrdenFinal(const QString& sql);

} // namespace brivon
