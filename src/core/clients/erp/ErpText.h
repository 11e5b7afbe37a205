#pragma once
// Text of the ERP database in and out of QString, by Firebird character set
// id: UTF8 and UNICODE_FSS as UTF-8, ISO8859_1 and ASCII as Latin-1, WIN1252
// and NONE as Windows-1252 (the ERP's own encoding).
#include <QByteArray>
#include <QString>

namespace brivon::erp {

// Firebird character set ids the layer tells apart.
enum CharsetId : unsigned {
    CsNone = 0,
    CsOctets = 1,
    CsAscii = 2,
    CsUnicodeFss = 3,
    CsUtf8 = 4,
    CsLatin1 = 21,
    CsWin1252 = 53,
};

QString decodeText(const char* data, int length, unsigned charset);
// Characters the set cannot hold become '?'.
QByteArray encodeText(const QString& text, unsigned charset);

} // namespace brivon::erp
