// Where the program keeps its files, and the placeholder picture it provides there.
#include "ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace brivon;

namespace {

QByteArray bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// An installed program never writes beside itself, not even run by root who
// may write /usr/bin: it takes the user's data folder unless given --dir.
TEST(ProgramFolder, NeverASystemFolder) {
    QTemporaryDir home;
    QTemporaryDir copied; // a build tree or a copied program
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    const QString data = home.path() + "/brivon-osc";
    struct Case {
        const char* name;
        QString given;
        QString executable;
        QString folder;
    };
    const Case cases[] = {
        {"--dir", "/srv/tienda", "/usr/bin/brivon-osc", "/srv/tienda"},
        {"installed", "", "/usr/bin/brivon-osc", data},
        {"installed elsewhere in the system", "", "/opt/brivon/bin/brivon-osc", data},
        {"copied program", "", copied.path() + "/brivon-osc", copied.path()},
        {"a folder that cannot be written", "", "/no-existe/brivon-osc", data},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(programFolder(c.given, c.executable).toStdString(), c.folder.toStdString()) << c.name;
    }
    EXPECT_TRUE(QDir(data).exists()) << "made on demand";
    for (const char* system : {"/", "/usr", "/usr/local/bin", "/bin", "/etc/brivon", "/opt"})
        EXPECT_TRUE(isSystemFolder(system)) << system;
    for (const char* own : {"/var/lib/brivon-osc", "/home/ana/brivon", "/usrx", "/srv/tienda"})
        EXPECT_FALSE(isSystemFolder(own)) << own;
    qunsetenv("XDG_DATA_HOME");
}

// Every folder the program runs in gets the placeholder the package ships;
// one the shop replaced is kept.
TEST(ProgramFolder, ProvidesThePlaceholderPicture) {
    QTemporaryDir dir;
    providePlaceholder(dir.path());
    const QByteArray shipped = bytes(QStringLiteral(BRIVON_SOURCE_DIR "/packaging/sinfoto.jpg"));
    ASSERT_FALSE(shipped.isEmpty());
    EXPECT_EQ(bytes(dir.filePath("sinfoto.jpg")), shipped);

    QFile own(dir.filePath("sinfoto.jpg"));
    ASSERT_TRUE(own.open(QIODevice::WriteOnly | QIODevice::Truncate));
    own.write("la foto de la tienda");
    own.close();
    providePlaceholder(dir.path());
    EXPECT_EQ(bytes(dir.filePath("sinfoto.jpg")), QByteArray("la foto de la tienda"));

    providePlaceholder(dir.filePath("no-existe")); // nothing to write into: no harm done
    EXPECT_FALSE(QFile::exists(dir.filePath("no-existe/sinfoto.jpg")));
}
