#pragma once
// A catalogue fixture whose pictures go to a sub-folder of the FTP pictures
// folder of its own, made on the server and removed afterwards, and whose
// ERP picture root is a folder of its own beside the program.
#include "catalogue/CatalogueFixture.h"
#include "clients/ftp/FtpClient.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

namespace brivon::test {

struct PictureFixture : CatalogueFixture {
    PictureFixture() {
        sub = QStringLiteral("prueba_%1").arg(QRandomGenerator::global()->generate(), 0, 36);
        FtpClient ftp;
        ftp.connect(ftpHost(), 21, ftpUser(), ftpPassword());
        ftp.changeDir(QStringLiteral("catalog/images"));
        ftp.makeDir(sub);
        ftp.disconnect();
        config().writeString("FTP", "Imagenes", sub + u'/');
        root = h.file(QStringLiteral("fotos/"));
        QDir().mkpath(root);
        config().writeString("Brivon", "Imagenes", root);
        // The placeholder beside the program.
        copy(QStringLiteral("articulos/ace001_red.jpg"), h.file(QStringLiteral("sinfoto.jpg")));
    }
    ~PictureFixture() { QDir(remote(QString())).removeRecursively(); }

    // A picture of the ERP fixture copied to a path below the program's folder.
    static void copy(const QString& fixture, const QString& to) {
        QDir().mkpath(QFileInfo(to).path());
        QFile::remove(to);
        QFile::copy(ErpTestDb::picturesRoot() + fixture, to);
        QFile(to).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    // Where a file below this fixture's FTP sub-folder lands on disk.
    QString remote(const QString& relative) const {
        return ftpHome() + QStringLiteral("/catalog/images/") + sub + u'/' + relative;
    }
    static QByteArray bytes(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QString sub;
    QString root;
};

} // namespace brivon::test
