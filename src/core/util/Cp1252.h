#pragma once
// Windows-1252, the code page of the configuration file and the side files.
#include <QByteArray>
#include <QString>

namespace brivon {

// Every byte becomes one character. The five bytes Windows-1252 leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the control characters of
// the same number, so that any file decodes and re-encodes unchanged.
QString decodeCp1252(const QByteArray& bytes);

// One byte per character; a character with no Windows-1252 byte becomes '?'.
QByteArray encodeCp1252(const QString& text);

} // namespace brivon
