#pragma once
// The code of a customer registered from the web: the next one after the
// greatest code the ERP holds.
#include <QString>

namespace brivon {

// The code that follows `last`:
//  - empty stays empty (the ERP then numbers the customer itself);
//  - a whole number grows by one and keeps its leading zeros while they last
//    (000123 -> 000124, 999 -> 1000, 0 -> 1, 000000 -> 000001);
//  - a code that does not end in a digit gets "1" appended (CLI -> CLI1);
//  - otherwise its trailing digits grow by one within their width, and the
//    code grows when they outgrow it, keeping its prefix (C0099 -> C0100,
//    C99 -> C100).
QString SiguienteCodigo(const QString& last);

} // namespace brivon
