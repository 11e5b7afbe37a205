/*
 * Checks readTextList and writeTextList. The written lines are Windows-1252 with CRLF endings and
 * read back as the same entries, and each write replaces the whole file. Reading accepts LF or
 * CRLF and drops the empty piece after the last break. A missing path or a folder reads as no
 * entries, and a file that cannot be created throws FileError.
 */
#include "ini/TextListFile.h"

#include "FileHelpers.h"
#include "util/Errors.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using brivon::readTextList;
using brivon::writeTextList;
using brivon::test::bytesOf;
using brivon::test::putBytes;

TEST(TextListFile, RoundTripsWithCrLfInWindows1252) {
    QTemporaryDir dir;
    const QString path = dir.filePath("portes.txt");
    // The empty middle entry must survive as an empty CRLF line and come back as an empty string.
    const QStringList entries = {QStringLiteral("Zona Norte=10"), QString(), QStringLiteral("Cañada=€")};
    writeTextList(path, entries);
    EXPECT_EQ(bytesOf(path), QByteArray("Zona Norte=10\r\n\r\nCa\xF1"
                                        "ada=\x80\r\n"));
    EXPECT_EQ(readTextList(path), entries);

    writeTextList(path, {QStringLiteral("solo")}); // replaces, never appends
    EXPECT_EQ(bytesOf(path), QByteArray("solo\r\n"));
}

TEST(TextListFile, ReadsAnyLineEndAndIgnoresTheFinalEmptyLine) {
    QTemporaryDir dir;
    const QString path = dir.filePath("formatos.txt");
    struct Case {
        QByteArray bytes;
        QStringList expected;
    };
    const Case cases[] = {
        {"a\nb\n", {"a", "b"}}, {"a\r\nb", {"a", "b"}}, {"a\r\n\r\n", {"a", ""}}, {"\r\n", {""}}, {"", {}},
    };
    for (const Case& c : cases) {
        putBytes(path, c.bytes);
        EXPECT_EQ(readTextList(path), c.expected) << c.bytes.toStdString();
    }
    EXPECT_EQ(readTextList(dir.filePath("missing.txt")), QStringList());
    EXPECT_EQ(readTextList(dir.path()), QStringList()); // a folder cannot be read as a file
}

TEST(TextListFile, WriteFailureThrows) {
    QTemporaryDir dir;
    const QString blocker = dir.filePath("file");
    putBytes(blocker, "x");
    // The parent path is a regular file, so the list file cannot be created and the write must
    // throw instead of failing silently.
    EXPECT_THROW(writeTextList(blocker + "/portes.txt", {"a"}), brivon::FileError);
}
