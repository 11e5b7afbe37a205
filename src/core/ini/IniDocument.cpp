/*
 * Holds a profile file as a list of parsed lines, each keeping its raw bytes and line end, so
 * toBytes gives back the read bytes unchanged until an edit. fromBytes splits the bytes into lines
 * and parseLine classifies each as a section, key or other line; value and setValue find a section
 * by its header and take its lines up to the next header. setValue replaces one key line's value,
 * or inserts a new key or section, leaving every other line as read.
 */
#include "ini/IniDocument.h"

#include "util/Cp1252.h"

namespace brivon {
namespace {

const QByteArray kCrLf = QByteArrayLiteral("\r\n");
const QByteArray kUtf8Bom = QByteArrayLiteral("\xEF\xBB\xBF");

// Only space and tab count as blanks, not other whitespace.
bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }

QString trimBlanks(QStringView s) {
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && isBlank(s[begin])) ++begin;
    while (end > begin && isBlank(s[end - 1])) --end;
    return s.sliced(begin, end - begin).toString();
}

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

} // namespace

// A line is a section when, trimmed, it starts with '[' and has a ']' after it, the name lying
// between '[' and the last ']'; otherwise a line with '=' and a non-empty name before it is a key,
// and anything else is Other.
IniDocument::Line IniDocument::parseLine(QByteArray bytes, QByteArray eol) {
    Line line;
    // Windows-1252 is one byte a character, so text indices are byte offsets.
    const QString text = decodeCp1252(bytes);
    line.bytes = std::move(bytes);
    line.eol = std::move(eol);

    const QString trimmed = trimBlanks(text);
    const qsizetype close = trimmed.lastIndexOf(u']');
    if (trimmed.startsWith(u'[') && close > 0) {
        line.kind = Kind::Section;
        line.name = trimBlanks(QStringView(trimmed).sliced(1, close - 1));
        return line;
    }
    const qsizetype eq = text.indexOf(u'=');
    if (eq < 0) return line;
    line.name = trimBlanks(QStringView(text).first(eq));
    if (line.name.isEmpty()) return line;
    line.kind = Kind::Key;
    qsizetype start = eq + 1;
    while (start < text.size() && isBlank(text[start])) ++start;
    // For "Port = 80" the '=' is at 5 and valueStart is 7, so setValue can keep "Port = " as
    // written.
    line.valueStart = start;
    line.value = trimBlanks(QStringView(text).sliced(start));
    return line;
}

IniDocument IniDocument::fromBytes(const QByteArray& bytes) {
    IniDocument doc;
    // An editor's UTF-8 byte-order mark is kept as it was, apart from the first line.
    qsizetype pos = bytes.startsWith(kUtf8Bom) ? kUtf8Bom.size() : 0;
    doc.bom_ = bytes.first(pos);
    // Lines end with CR LF, LF or a lone CR (old Mac files); none keeps a CR.
    while (pos < bytes.size()) {
        qsizetype end = pos;
        while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n') ++end;
        qsizetype next = end;
        if (next < bytes.size())
            next += bytes[next] == '\r' && next + 1 < bytes.size() && bytes[next + 1] == '\n' ? 2 : 1;
        // The last line's end may be empty, so a file without a final line end comes back the
        // same.
        doc.lines_.push_back(parseLine(bytes.sliced(pos, end - pos), bytes.sliced(end, next - end)));
        pos = next;
    }
    return doc;
}

QByteArray IniDocument::toBytes() const {
    QByteArray out = bom_;
    for (const Line& line : lines_) out += line.bytes + line.eol;
    return out;
}

qsizetype IniDocument::findSection(const QString& section) const {
    for (qsizetype i = 0; i < qsizetype(lines_.size()); ++i)
        if (lines_[i].kind == Kind::Section && sameName(lines_[i].name, section)) return i;
    return -1;
}

qsizetype IniDocument::sectionEnd(qsizetype header) const {
    qsizetype i = header + 1;
    while (i < qsizetype(lines_.size()) && lines_[i].kind != Kind::Section) ++i;
    return i;
}

std::optional<QString> IniDocument::value(const QString& section, const QString& key) const {
    const qsizetype header = findSection(section);
    if (header < 0) return std::nullopt;
    const qsizetype end = sectionEnd(header);
    for (qsizetype i = header + 1; i < end; ++i)
        if (lines_[i].kind == Kind::Key && sameName(lines_[i].name, key)) return lines_[i].value;
    return std::nullopt;
}

void IniDocument::ensureLineEnd(qsizetype index) {
    if (lines_[index].eol.isEmpty()) lines_[index].eol = kCrLf;
}

void IniDocument::setValue(const QString& section, const QString& key, const QString& value) {
    qsizetype cut = value.indexOf(u'\r');
    const qsizetype lf = value.indexOf(u'\n');
    // The value is cut at whichever of CR or LF comes first.
    if (cut < 0 || (lf >= 0 && lf < cut)) cut = lf;
    const QByteArray encoded = encodeCp1252(cut < 0 ? value : value.first(cut));

    const qsizetype header = findSection(section);
    if (header < 0) {
        if (!lines_.empty()) {
            ensureLineEnd(lines_.size() - 1);
            // Before a new section the last line gets a line end, and a blank line is added unless
            // the last line is already blank.
            if (!trimBlanks(decodeCp1252(lines_.back().bytes)).isEmpty()) lines_.push_back(parseLine({}, kCrLf));
        }
        lines_.push_back(parseLine('[' + encodeCp1252(section) + ']', kCrLf));
        lines_.push_back(parseLine(encodeCp1252(key) + '=' + encoded, kCrLf));
        return;
    }

    const qsizetype end = sectionEnd(header);
    // With no keys in the section, the new key goes right after the header.
    qsizetype lastKey = header;
    for (qsizetype i = header + 1; i < end; ++i) {
        Line& line = lines_[i];
        if (line.kind != Kind::Key) continue;
        if (sameName(line.name, key)) {
            // Keeps the bytes up to valueStart, the key, '=' and blanks as written, and the line's
            // own line end.
            line = parseLine(line.bytes.first(line.valueStart) + encoded, line.eol);
            return;
        }
        lastKey = i;
    }
    ensureLineEnd(lastKey);
    lines_.insert(lines_.begin() + lastKey + 1, parseLine(encodeCp1252(key) + '=' + encoded, kCrLf));
}

} // namespace brivon
