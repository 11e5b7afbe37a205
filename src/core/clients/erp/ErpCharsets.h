#pragma once
// The ERP's character sets: which one the connection uses, given the sets of
// the text columns the program reads, and which characters a text in a set
// can hold (so that a value written to the ERP can be fitted beforehand
// instead of being refused by the server or changed unseen).
#include <QString>
#include <QStringList>

namespace brivon::erp {

// The connection set for a database whose text columns are in `columnSets`
// (Firebird names, upper case) and whose default set is `databaseDefault`:
// - one set throughout that the program reads byte for byte (WIN1252,
//   ISO8859_1, NONE): that set; the server converts nothing;
// - any mix of sets the program decodes itself (those three, ASCII, OCTETS,
//   UTF8, UNICODE_FSS): NONE, under which the server sends and takes every
//   value in its column's own set, which the program decodes per column;
// - anything else (UTF8 throughout, or a set the program does not decode):
//   UTF8, which every set converts into.
// No columns (an empty database): the default decides as a single set would.
QString connectionCharsetFor(const QStringList& columnSets, const QString& databaseDefault);

// True when a text stored in `charset` can hold the character `c` (a code
// point). NONE is written as Windows-1252, the ERP's own encoding; a set the
// program does not know is asked of iconv, and without iconv's answer only
// ASCII is taken as safe.
bool charsetHolds(const QString& charset, char32_t c);

} // namespace brivon::erp
