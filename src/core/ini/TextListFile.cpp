/*
 * Reads and writes list side files as Windows-1252 lines. Reading splits on CR LF, LF or a lone
 * CR. Writing ends every entry with CR LF and replaces the file in one step.
 */
#include "ini/TextListFile.h"

#include "ini/FileIo.h"
#include "util/Cp1252.h"
#include "util/Errors.h"

namespace brivon {

QStringList readTextList(const QString& path) {
    std::optional<QByteArray> bytes;
    try {
        bytes = readFileIfExists(path);
    } catch (const FileError&) {
        // A read error is treated the same as a missing file.
        return {};
    }
    if (!bytes) return {};

    QStringList lines;
    const QString text = decodeCp1252(*bytes);
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r' && text[i] != u'\n') continue;
        lines.append(text.sliced(start, i - start));
        // A CR directly followed by LF is one break, so "a\r\nb\n" gives the entries a and b.
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.append(text.sliced(start));
    return lines;
}

void writeTextList(const QString& path, const QStringList& lines) {
    QByteArray bytes;
    for (const QString& line : lines) bytes += encodeCp1252(line) + "\r\n";
    writeFileAtomically(path, bytes, FileAccess::Shared);
}

} // namespace brivon
