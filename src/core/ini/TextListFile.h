#pragma once
// Side files that hold a list: one entry a line, Windows-1252, CR LF.
#include <QString>
#include <QStringList>

namespace brivon {

// The entries of the file; a missing or unreadable file gives an empty list.
// Lines may end with CR LF, LF or CR; an empty last line is not an entry.
QStringList readTextList(const QString& path);

// Replaces the file, each entry followed by CR LF. Throws FileError.
void writeTextList(const QString& path, const QStringList& lines);

} // namespace brivon
