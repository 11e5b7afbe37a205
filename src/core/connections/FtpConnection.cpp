#include "connections/FtpConnection.h"

#include "form/Form.h"
#include "form/Navigation.h"
#include "clients/ftp/FtpClient.h"
#include "util/Errors.h"

namespace brivon {

QString composeCarpetaImagenesFTP(const QString& imagesPath, const QString& subFolder) {
    const bool endsWithSlash = imagesPath.endsWith(QLatin1Char('/'));
    const bool startsWithSlash = subFolder.startsWith(QLatin1Char('/'));
    QString folder;
    if (!endsWithSlash && !startsWithSlash) folder = imagesPath + QLatin1Char('/') + subFolder;
    else if (endsWithSlash && startsWithSlash) folder = imagesPath + subFolder.mid(1);
    else folder = imagesPath + subFolder;
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    return folder;
}

void btConectarFTPClick(Form& form, const QString& sender) {
    try {
        form.ftp().connect(form.edFtpServidor.text(), kFtpPort, form.edFtpUsuario.text(), form.edFtpClave.text());
        form.CarpetaImagenesFTP = composeCarpetaImagenesFTP(form.edFtpImgOr.text(), form.edFtpImg.text());
        form.ftp().changeDir(form.CarpetaImagenesFTP);
        if (sender != QLatin1String("btConectarTodo"))
            form.showInfo(QStringLiteral("Correcto"), QStringLiteral("La conexión se ha realizado correctamente."));
    } catch (const Error& e) {
        form.showError(QStringLiteral("Error"), QStringLiteral("No se puede conectar al ftp por ") + e.message());
        try {
            form.ftp().disconnect();
        } catch (const Error&) {
            form.replaceFtpClient();
        }
    }
    ActualizarEstadoConexion(form);
}

void btDesconFTPClick(Form& form, const QString& sender) {
    if (!form.ftp().connected()) return;
    try {
        form.ftp().disconnect();
        if (sender != QLatin1String("btDesconectarTodo"))
            form.showInfo(QStringLiteral("Correcto"),
                          QStringLiteral("La desconexión de FTP se ha realizado correctamente."));
    } catch (const Error&) {
        form.replaceFtpClient();
    }
}

} // namespace brivon
