/*
 * Reads the major and minor version from the "-V" marker of a server version text and encodes them
 * as major * 100 + minor: "-V2.5" gives 205. No marker gives 0. serverTooOld() compares the number
 * with kOldestServerVersion and returns an empty text when it is high enough, or a message
 * otherwise.
 */
#include "ErpServerVersion.h"

#include <QRegularExpression>

namespace brivon::erp {

int serverVersionNumber(const QString& versionText) {
    static const QRegularExpression version(QStringLiteral("-V(\\d+)\\.(\\d+)"));
    const auto m = version.match(versionText);
    if (!m.hasMatch()) return 0;
    return m.captured(1).toInt() * 100 + m.captured(2).toInt();
}

QString serverTooOld(const QString& versionText) {
    const int version = serverVersionNumber(versionText);
    if (version >= kOldestServerVersion) return {};
    const QString needed = QStringLiteral("el programa necesita Firebird %1.%2 o posterior.")
                               .arg(kOldestServerVersion / 100)
                               .arg(kOldestServerVersion % 100);
    // A version of 0 means the text had no "-V" marker, so the message says the version is not
    // known.
    if (version == 0) return QStringLiteral("El servidor de Brivon SQL no indica su versión de Firebird; ") + needed;
    return QStringLiteral("El servidor de Brivon SQL es Firebird %1.%2; ").arg(version / 100).arg(version % 100) +
           needed;
}

} // namespace brivon::erp
