/*
 * Chooses the folder the program keeps its files in and seeds it with the placeholder picture.
 * isSystemFolder decides whether a folder belongs to the operating system, programFolder uses it
 * to reject the executable's folder, and providePlaceholder writes the picture into whatever
 * folder was chosen.
 */
#include "ProgramFolder.h"

#include "Pictures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace brivon {

bool isSystemFolder(const QString& folder) {
    static const QStringList system = {QStringLiteral("/usr"), QStringLiteral("/bin"),   QStringLiteral("/sbin"),
                                       QStringLiteral("/lib"), QStringLiteral("/lib64"), QStringLiteral("/lib32"),
                                       QStringLiteral("/opt"), QStringLiteral("/etc"),   QStringLiteral("/boot")};
    // The relative folder is resolved against the current folder, and cleanPath folds "." and
    // "..", so "/usr/bin/../lib" is compared as "/usr/lib".
    const QString clean = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    if (clean == QLatin1String("/")) return true;
    // Each root is matched itself or with a slash after it, so "/usr/local/bin" is a system folder
    // while "/usrdata" is not.
    for (const QString& root : system)
        if (clean == root || clean.startsWith(root + QLatin1Char('/'))) return true;
    return false;
}

QString programFolder(const QString& given, const QString& executable) {
    if (!given.isEmpty()) return given;
    const QString exeDir = QFileInfo(executable).absolutePath();
    if (!isSystemFolder(exeDir) && QFileInfo(exeDir).isWritable()) return exeDir;

    // AppDataLocation is built from the application name, so the name is set before the location
    // is asked for.
    QCoreApplication::setApplicationName(QStringLiteral("brivon-osc"));
    const QString dataDir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(dataDir);
    return dataDir;
}

void providePlaceholder(const QString& folder) {
    const QString path = QDir(folder).filePath(QStringLiteral("sinfoto.jpg"));
    if (QFileInfo::exists(path)) return;
    // A folder the program may not write keeps going without it; the upload
    // then names the missing file in its error log.
    QFile file(path);
    // NewOnly makes the open fail if the file appeared after the check, so an existing picture is
    // never overwritten.
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) file.write(pictures::placeholder());
}

} // namespace brivon
