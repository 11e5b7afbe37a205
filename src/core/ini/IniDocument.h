#pragma once
// The lines of a profile file in memory: "[section]" lines open a section,
// "key=value" lines belong to the last section opened, other lines are kept
// but mean nothing. Edits touch one line and keep every other byte.
#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace brivon {

class IniDocument {
public:
    static IniDocument fromBytes(const QByteArray& bytes);
    QByteArray toBytes() const;

    // The value of the first matching key of the first matching section, blanks
    // around it removed; names compare without regard to case.
    std::optional<QString> value(const QString& section, const QString& key) const;

    // Sets the value in place, or adds the key at the end of its section, or
    // adds the section at the end of the file. Only the first line of `value`
    // is kept; characters outside Windows-1252 become '?'.
    void setValue(const QString& section, const QString& key, const QString& value);

private:
    enum class Kind { Other, Section, Key };
    struct Line {
        QByteArray bytes; // without the line end
        QByteArray eol;   // "\r\n", "\n", "\r" or "" for a last line without one
        Kind kind = Kind::Other;
        QString name;             // section or key name, blanks removed
        QString value;            // key lines: the value, blanks removed
        qsizetype valueStart = 0; // key lines: first byte after '=' and its blanks
    };

    static Line parseLine(QByteArray bytes, QByteArray eol);
    qsizetype findSection(const QString& section) const;
    qsizetype sectionEnd(qsizetype header) const;
    void ensureLineEnd(qsizetype index);

    QByteArray bom_;
    std::vector<Line> lines_;
};

} // namespace brivon
