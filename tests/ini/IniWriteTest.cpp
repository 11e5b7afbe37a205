/*
 * Writes through IniFile and compares the raw bytes on disk afterwards. A change replaces only the
 * value of the first matching key. A new key is placed after the last key of its section, and a
 * new section is added at the end of the file. Writes leave the file owner-only and start from the
 * file as it is on disk. Values are stored as one line of Windows-1252. A failed write throws
 * FileError and leaves the file and the folder as they were.
 */
#include "ini/IniFile.h"

#include "FileHelpers.h"
#include "util/Errors.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

using brivon::FileError;
using brivon::IniFile;
using brivon::test::ActAsUnprivileged;
using brivon::test::bytesOf;
using brivon::test::putBytes;

namespace {

// Masks with 07777 to keep the permission, setuid, setgid and sticky bits and drop the file-type
// bits, so the result compares directly with modes such as 0600.
mode_t modeOf(const QString& path) {
    struct stat st {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    return st.st_mode & 07777;
}

class IniWrite : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("tconfig.ini"));
    }
    QTemporaryDir dir;
    QString path;
};

// Section and key are matched without regard to case, and only the first "Clave" under [MySQL]
// changes. Its " = " spacing stays, while the old value and its trailing blanks are replaced. The
// comment, the junk line, the LF-only line, the second "clave" and [Brivon]'s key stay byte for
// byte.
TEST_F(IniWrite, UpdatesOnlyTheValueOfTheFirstMatchingKey) {
    putBytes(path, "; kept as written\r\n"
                   "[MySQL]\r\n"
                   "Servidor=old\r\n"
                   "Clave = secreto  \r\n"
                   "junk line\n"
                   "clave=second\r\n"
                   "[Brivon]\r\n"
                   "Clave=other");
    IniFile ini(path);
    ini.writeString("mysql", "CLAVE", "nuevo");
    EXPECT_EQ(bytesOf(path), "; kept as written\r\n"
                             "[MySQL]\r\n"
                             "Servidor=old\r\n"
                             "Clave = nuevo\r\n"
                             "junk line\n"
                             "clave=second\r\n"
                             "[Brivon]\r\n"
                             "Clave=other");
    EXPECT_EQ(ini.readString("MySQL", "Clave", ""), QStringLiteral("nuevo"));
}

// A new key goes right after the last key line of its section, so "Bd" lands above the trailing
// comment and blank line. [FTP]'s last line had no line end and gains a CRLF before "Clave". Each
// new section is preceded by a blank line, and true is written as 1.
TEST_F(IniWrite, AddsKeysAtTheEndOfTheirSectionAndSectionsAtTheEnd) {
    putBytes(path, "[MySQL]\r\n"
                   "Servidor=s\r\n"
                   "; trailing comment\r\n"
                   "\r\n"
                   "[FTP]\r\n"
                   "Usuario=u");
    IniFile ini(path);
    ini.writeString("MySQL", "Bd", "b");
    ini.writeString("ftp", "Clave", "c");
    ini.writeBool("General", "Proteccion", true);
    // An empty section gets its first key right under the header.
    ini.writeInt("Vacia", "Numero", -7);
    EXPECT_EQ(bytesOf(path), "[MySQL]\r\n"
                             "Servidor=s\r\n"
                             "Bd=b\r\n"
                             "; trailing comment\r\n"
                             "\r\n"
                             "[FTP]\r\n"
                             "Usuario=u\r\n"
                             "Clave=c\r\n"
                             "\r\n"
                             "[General]\r\n"
                             "Proteccion=1\r\n"
                             "\r\n"
                             "[Vacia]\r\n"
                             "Numero=-7\r\n");

    const IniFile reread(path);
    EXPECT_EQ(reread.readString("MySQL", "Bd", ""), QStringLiteral("b"));
    EXPECT_EQ(reread.readString("FTP", "Clave", ""), QStringLiteral("c"));
    EXPECT_TRUE(reread.readBool("General", "Proteccion", false));
    EXPECT_EQ(reread.readInt("Vacia", "Numero", 0), -7);
}

// A new file is created with mode 0600. An existing 0644 file is narrowed to 0600 when it is
// rewritten.
TEST_F(IniWrite, CreatesTheFileOwnerOnly) {
    IniFile ini(path);
    ini.writeBool("Carga", "XML", false);
    EXPECT_EQ(bytesOf(path), QByteArray("[Carga]\r\nXML=0\r\n"));
    EXPECT_EQ(modeOf(path), mode_t(0600));

    // A file that others could read is narrowed at the next write.
    const QString shared = dir.filePath("shared.ini");
    putBytes(shared, "[General]\r\nClave=x\r\n");
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 0644), 0);
    IniFile(shared).writeString("General", "Clave", "y");
    EXPECT_EQ(modeOf(shared), mode_t(0600));
}

// Both objects are opened before either writes. The second write must keep the first one's key,
// which only holds if each write rereads the file instead of using what was read at construction.
TEST_F(IniWrite, EachWriteStartsFromTheFileOnDisk) {
    IniFile first(path);
    IniFile second(path);
    first.writeString("General", "Temporizador", "5");
    second.writeString("General", "Temporizador2", "10");
    const IniFile reread(path);
    EXPECT_EQ(reread.readString("General", "Temporizador", ""), QStringLiteral("5"));
    EXPECT_EQ(reread.readString("General", "Temporizador2", ""), QStringLiteral("10"));
}

// '日' has no Windows-1252 byte and is stored as '?'. A value containing CR LF or LF keeps only its
// text before the first line break.
TEST_F(IniWrite, ValuesAreOneLineOfWindows1252) {
    IniFile ini(path);
    ini.writeString("FTP", "Clave", QStringLiteral("ñá€日"));
    ini.writeString("FTP", "Usuario", QStringLiteral("uno\r\ndos"));
    ini.writeString("FTP", "Servidor", QStringLiteral("solo\nesto"));
    EXPECT_EQ(bytesOf(path), QByteArray("[FTP]\r\nClave=\xF1\xE1\x80?\r\nUsuario=uno\r\nServidor=solo\r\n"));

    const IniFile reread(path);
    EXPECT_EQ(reread.readString("ftp", "clave", ""), QStringLiteral("ñá€?"));
    EXPECT_EQ(reread.readString("FTP", "Usuario", ""), QStringLiteral("uno"));
}

// Written as dd/MM/yyyy HH:mm:ss with leading zeros. Reading it back gives the same moment to the
// second.
TEST_F(IniWrite, DateTimesRoundTripToTheSecond) {
    const QDateTime moment(QDate(2024, 12, 31), QTime(23, 59, 58));
    IniFile ini(path);
    ini.writeDateTime("General", "FechaActualizacion", moment);
    EXPECT_EQ(bytesOf(path), QByteArray("[General]\r\nFechaActualizacion=31/12/2024 23:59:58\r\n"));
    EXPECT_EQ(IniFile(path).readDateTime("General", "FechaActualizacion", QDateTime()), moment);
}

// There are three ways to make the write fail. In the first, the parent of the target is a regular
// file, so nothing can be created. In the second, the folder is read-only. In the third, the file
// is read-only. The last two run as an unprivileged user, because permission bits do not stop
// root. The error must name the target path and never the value being written.
TEST_F(IniWrite, FailedWritesThrowAndLeaveTheFileAlone) {
    const QByteArray original = "[General]\r\nClave=antigua\r\n";
    const QString secret = QStringLiteral("contraseña-nueva");
    const QByteArray nativeDir = QFile::encodeName(dir.path());

    struct Case {
        const char* name;
        QString target;
        mode_t folderMode;
        mode_t fileMode;
        bool unprivileged;
    };
    // The temporary folder must be reachable by the unprivileged user.
    const QString blocker = dir.filePath("not-a-folder");
    putBytes(blocker, "x");
    const QString readOnlyFile = dir.filePath("readonly-file.ini");
    putBytes(readOnlyFile, original);
    const Case cases[] = {
        {"parent is a regular file", blocker + "/tconfig.ini", 0777, 0, false},
        {"read-only folder", path, 0555, 0644, true},
        {"read-only file", readOnlyFile, 0777, 0444, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the read-only-folder case targets `path`. That file is rewritten with the original
        // contents before the folder is locked, because afterwards it could no longer be written.
        if (c.target == path) putBytes(path, original);
        if (c.fileMode) {
            ASSERT_EQ(::chmod(QFile::encodeName(c.target).constData(), c.fileMode), 0);
        }
        // The folder mode is set only after the file's mode, since a folder at 0555 would make
        // later setup writes fail.
        ASSERT_EQ(::chmod(nativeDir.constData(), c.folderMode), 0);
        // A listing of the folder taken before the write, so that any temporary file left behind
        // shows up afterwards as an extra entry.
        const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        {
            IniFile ini(c.target);
            // Declared after `ini`, the guard is destroyed first when the scope ends. Privileges
            // therefore come back before `ini` goes away and before the folder is reopened below.
            std::optional<ActAsUnprivileged> guard;
            if (c.unprivileged) guard.emplace();
            try {
                ini.writeString("General", "Clave", secret);
                ADD_FAILURE() << "no FileError";
            } catch (const FileError& e) {
                EXPECT_TRUE(e.message().contains(c.target)) << e.message().toStdString();
                EXPECT_FALSE(e.message().contains(secret));
            }
        }
        // Reopens the folder as 0700 so the contents can be read back and the temporary folder
        // removed.
        ASSERT_EQ(::chmod(nativeDir.constData(), 0700), 0);
        // The parent-is-a-file case has file mode 0 and no target file, so there are no bytes to
        // compare.
        if (c.fileMode) {
            EXPECT_EQ(bytesOf(c.target), original);
        }
        // No temporary file is left behind.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
    }
}

} // namespace
