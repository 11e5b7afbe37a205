#include "ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace brivon {

QString programFolder(const QString& given, const QString& executable) {
    if (!given.isEmpty()) return given;
    const QString exeDir = QFileInfo(executable).absolutePath();
    if (QFileInfo(exeDir).isWritable()) return exeDir;

    QCoreApplication::setApplicationName(QStringLiteral("brivon-osc"));
    const QString dataDir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(dataDir);
    // The package puts the placeholder beside the program's share folder: <prefix>/share/brivon-osc.
    const QString installed = QDir(exeDir).filePath(QStringLiteral("../share/brivon-osc/sinfoto.jpg"));
    const QString local = QDir(dataDir).filePath(QStringLiteral("sinfoto.jpg"));
    if (!QFileInfo::exists(local) && QFileInfo::exists(installed)) QFile::copy(installed, local);
    return dataDir;
}

} // namespace brivon
