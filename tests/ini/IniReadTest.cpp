/*
 * Builds one fixture file holding malformed lines, duplicate keys and sections, odd bytes and a
 * last line with no line end. It then reads that file through IniFile's string, boolean, integer
 * and date readers. Each case checks either the parsed value or the fall-back to the caller's
 * default. A missing file, and a folder standing where the file should be, must read as empty.
 */
#include "ini/IniFile.h"

#include "FileHelpers.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using brivon::IniFile;
using brivon::test::putBytes;

namespace {

class IniRead : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("tconfig.ini"));
        // Lines before the first header, lines without '=' and lines with an empty key belong to
        // no key. "[Brivon" lacks its closing bracket, so it opens no section and the key under it
        // still counts as MySQL.
        QByteArray bytes = "Orphan=before any section\r\n"
                           "garbage line without equals\r\n"
                           "=value without key\r\n"
                           "[MySQL]\r\n"
                           "Servidor = tienda.example \t\r\n"
                           "  bd\t=\tcatalogo\r\n"
                           "servidor=second match\r\n"
                           "[Brivon\r\n"
                           "NotASection=still MySQL\r\n"
                           "[Brivon]\r\n"
                           "Bool abc=abc\r\n"
                           "Bool spaced= 1 \r\n"
                           "Bool minus=-3\r\n"
                           "Bool empty=\r\n"
                           "Bool zero=0\r\n"
                           "Int comma=1,5\r\n"
                           "Int lf=42\n"
                           "Int big=99999999999\r\n"
                           "Bytes=\x81\x8D\xFF\xC3\x28\r\n";
        // The value has 5000 characters, but only IniFile::kMaxValueLength of them are expected
        // back, so a longer value is cut to that length.
        bytes += "Long=" + QByteArray(5000, 'x') + "\r\n";
        // The explicit length of 9 keeps the embedded NUL; without it the literal would end at
        // "a".
        bytes += QByteArray("Nul=a\0b\r\n", 9);
        // This second MySQL header differs only in case, and its key is expected not to be found,
        // so only the first section of a given name is searched.
        bytes += "[mysql]\r\n"
                 "Idioma=from the second MySQL section\r\n"
                 "[General]\r\n"
                 "Fecha=05/03/2024 09:07:01\r\n"
                 "FechaCorta=5/3/2024 9:07\r\n"
                 "FechaSinHora=05/03/2024\r\n"
                 "FechaImposible=31/02/2024 10:00:00\r\n"
                 "FechaTexto=ayer\r\n"
                 "Last=no line end";
        putBytes(path, bytes);
    }

    QTemporaryDir dir;
    QString path;
};

// Each case gives a section, a key and the expected value. The string `def` comes back wherever no
// usable key is found, which tells a missing key apart from one whose value is empty ("Bool
// empty").
TEST_F(IniRead, StringsFollowTheProfileFileRules) {
    const IniFile ini(path);
    const QString def = QStringLiteral("<def>");
    struct Case {
        const char* section;
        const char* key;
        QString expected;
    };
    const Case cases[] = {
        {"MySQL", "Servidor", QStringLiteral("tienda.example")}, // blanks and tab trimmed, first key wins
        {"MYSQL", "BD", QStringLiteral("catalogo")},             // case-insensitive, tabs around '='
        {"MySQL", "NotASection", QStringLiteral("still MySQL")}, // "[Brivon" opens nothing
        {"MySQL", "Idioma", def},                                // only in a later duplicate section
        {"", "Orphan", def},                                     // before any section
        {"MySQL", "Orphan", def},
        {"Nope", "Servidor", def},
        {"MySQL", "garbage line without equals", def},
        {"General", "last", QStringLiteral("no line end")},
        {"brivon", "bytes", QStringLiteral("\u0081\u008D\u00FF\u00C3(")},
        {"Brivon", "Nul", QString::fromLatin1("a\0b", 3)},
        {"Brivon", "Bool empty", QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ini.readString(QString::fromLatin1(c.section), QString::fromLatin1(c.key), def), c.expected)
            << c.section << "/" << c.key;

    // The 5000-character value comes back truncated to exactly kMaxValueLength characters rather
    // than refused or replaced by the default.
    EXPECT_EQ(ini.readString("Brivon", "Long", def), QString(IniFile::kMaxValueLength, u'x'));
}

// A boolean follows the integer reading: nonzero is true, zero is false, and anything that does
// not parse gives the default. For example, " 1 " and "-3" are true, while "abc", "1,5" and an
// empty value give the default. An integer is trimmed first, so " 1 " reads as 1. It falls back to
// 7 on a comma, on text and on 99999999999, which is past the int range.
TEST_F(IniRead, BooleansAndIntegersFallBackToTheDefault) {
    const IniFile ini(path);
    struct BoolCase {
        const char* key;
        bool whenDefaultFalse;
        bool whenDefaultTrue;
    };
    const BoolCase bools[] = {
        {"Bool abc", false, true},   {"Bool spaced", true, true}, {"Bool minus", true, true},
        {"Bool empty", false, true}, {"Bool zero", false, false}, {"Int comma", false, true},
        {"Missing", false, true},
    };
    for (const BoolCase& c : bools) {
        EXPECT_EQ(ini.readBool("Brivon", c.key, false), c.whenDefaultFalse) << c.key;
        EXPECT_EQ(ini.readBool("Brivon", c.key, true), c.whenDefaultTrue) << c.key;
    }

    struct IntCase {
        const char* key;
        int expected;
    };
    const IntCase ints[] = {
        {"Int comma", 7},   {"Int lf", 42},     {"Int big", 7},    {"Bool abc", 7},
        {"Bool minus", -3}, {"Bool spaced", 1}, {"Bool empty", 7}, {"Missing", 7},
    };
    for (const IntCase& c : ints) EXPECT_EQ(ini.readInt("Brivon", c.key, 7), c.expected) << c.key;
}

// Dates are day/month/year, with an optional time whose seconds are optional too. Leading zeros
// are not required ("5/3/2024 9:07"). A date alone gives midnight. An impossible day (31 February)
// or plain text gives the default.
TEST_F(IniRead, DateTimesParseDayMonthYearOrFallBack) {
    const IniFile ini(path);
    const QDateTime def(QDate(2000, 1, 1), QTime(0, 0));
    struct Case {
        const char* key;
        QDateTime expected;
    };
    const Case cases[] = {
        {"Fecha", QDateTime(QDate(2024, 3, 5), QTime(9, 7, 1))},
        {"FechaCorta", QDateTime(QDate(2024, 3, 5), QTime(9, 7))},
        {"FechaSinHora", QDateTime(QDate(2024, 3, 5), QTime(0, 0))},
        {"FechaImposible", def},
        {"FechaTexto", def},
        {"Missing", def},
    };
    for (const Case& c : cases) EXPECT_EQ(ini.readDateTime("General", c.key, def), c.expected) << c.key;
}

TEST(IniReadFile, MissingOrUnreadableFileReadsAsEmpty) {
    QTemporaryDir dir;
    // A folder in place of the file cannot be read as text.
    for (const QString& path : {dir.filePath("absent.ini"), dir.path()}) {
        const IniFile ini(path);
        // An unreadable file behaves like an empty one: every reader returns the default it is
        // given.
        EXPECT_EQ(ini.readString("General", "Clave", "plovertin"), QStringLiteral("plovertin"));
        EXPECT_TRUE(ini.readBool("General", "Proteccion", true));
    }
}

} // namespace
