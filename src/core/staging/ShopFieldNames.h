#pragma once
// The shop's fields as the staff know them, for the lines of the error log:
// the words of the shop's own pages, then the column, "precio
// (products.products_price)". A column without words is named as it stands.
#include <QString>

namespace brivon {

// destino: "table.column" as the stages declare it.
QString campoTienda(const QString& destino);

} // namespace brivon
