/*
 * Turns ERP picture paths into local file paths and splits relative picture paths into folder and
 * file parts that cannot climb out of the picture root.
 */
#include "staging/PicturePaths.h"

#include "form/Form.h"

#include <QDir>
#include <QRegularExpression>

namespace brivon {

QString rutaLocalImagen(const Form& form, const QString& ruta) {
    if (ruta.isEmpty()) return {};
    const QString unix = QString(ruta).replace(QLatin1Char('\\'), QLatin1Char('/'));
    // After the swap, "Fotos\x.jpg" becomes "Fotos/x.jpg", which resolves under programDir(); a
    // path that is already absolute is returned as it is.
    return QDir::isAbsolutePath(unix) ? unix : QDir(form.programDir()).filePath(unix);
}

qsizetype ultimoSeparador(const QString& ruta) {
    // Each lastIndexOf gives -1 when that separator is absent, so qMax returns the later of the
    // two kinds.
    return qMax(ruta.lastIndexOf(QLatin1Char('\\')), ruta.lastIndexOf(QLatin1Char('/')));
}

std::optional<QStringList> partesSeguras(const QString& relativa) {
    static const QRegularExpression separadores(QStringLiteral("[\\\\/]"));
    const QStringList partes = relativa.split(separadores);
    for (qsizetype i = 0; i < partes.size(); ++i) {
        const QString& p = partes[i];
        if (p == QLatin1String("..") || p == QLatin1String(".")) return std::nullopt;
        // An empty part is accepted only in last place. So "a/b/" passes with a trailing empty
        // name, while "/a" and "a//b" are refused. An empty string splits into one empty part and
        // passes.
        if (p.isEmpty() && i + 1 < partes.size()) return std::nullopt;
        // A line break would end the FTP command that carries the name.
        for (QChar c : p)
            if (c.unicode() < 0x20) return std::nullopt;
    }
    return partes;
}

} // namespace brivon
