/*
 * Opens the shop's FTP session from the server, user and password boxes, enters the pictures
 * folder built from two path boxes, and closes the session again. btConectarFTPClick runs
 * connectFtp, and runs it once more only when the certificate was untrusted and the person agreed
 * to trust it. Any other failure shows the error and disconnects, replacing the client when that
 * disconnect also throws. Both handlers skip their success message when the sender is the
 * connect-all or disconnect-all button.
 */
#include "connections/FtpConnection.h"

#include "form/Form.h"
#include "form/Navigation.h"
#include "clients/ftp/FtpClient.h"
#include "clients/store/StoreParams.h"
#include "connections/TransportSecurity.h"
#include "util/Errors.h"

namespace brivon {

QString composeCarpetaImagenesFTP(const QString& imagesPath, const QString& subFolder) {
    const bool endsWithSlash = imagesPath.endsWith(QLatin1Char('/'));
    const bool startsWithSlash = subFolder.startsWith(QLatin1Char('/'));
    QString folder;
    // Exactly one slash at the join: "/img" and "prod" give "/img/prod", "/img/" and "/prod" drop
    // one slash to give "/img/prod", and one slash on either side is kept as it is.
    if (!endsWithSlash && !startsWithSlash) folder = imagesPath + QLatin1Char('/') + subFolder;
    else if (endsWithSlash && startsWithSlash) folder = imagesPath + subFolder.mid(1);
    else folder = imagesPath + subFolder;
    // The folder always ends in "/"; an empty sub-folder with "/img" gives "/img/".
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    return folder;
}

namespace {

void connectFtp(Form& form, const QString& sender) {
    // "host" or "host:port", read like the database's server box; port 21
    // unless one is typed.
    QString host;
    unsigned port = kFtpPort;
    StoreParams::splitHostPort(form.edFtpServidor.text().trimmed(), host, port);
    // The TLS options are set before connect so they apply to this session's handshake.
    form.ftp().setTlsOptions(ftpTlsFromForm(form));
    form.ftp().connect(host, port, form.edFtpUsuario.text(), form.edFtpClave.text());
    form.CarpetaImagenesFTP = composeCarpetaImagenesFTP(form.edFtpImgOr.text(), form.edFtpImg.text());
    // The folder is stored on the form before changing into it, so it is kept even when changeDir
    // throws.
    form.ftp().changeDir(form.CarpetaImagenesFTP);
    if (sender != QLatin1String("btConectarTodo"))
        form.showInfo(QStringLiteral("Correcto"), QStringLiteral("La conexión se ha realizado correctamente.") +
                                                      (form.ftp().encrypted() ? QString() : unencryptedNotice()));
}

} // namespace

void btConectarFTPClick(Form& form, const QString& sender) {
    // A second attempt only after the person chose to trust the certificate.
    for (bool retried = false;; retried = true) {
        try {
            connectFtp(form, sender);
        } catch (const Error& e) {
            // The catch takes any Error, so the cast picks out the untrusted-certificate case and
            // its fingerprint.
            const auto* untrusted = dynamic_cast<const FtpUntrustedCertificate*>(&e);
            if (untrusted && !retried &&
                askToTrustCertificate(form, QStringLiteral("FTP"), untrusted->fingerprint(), form.edFtpHuella))
                continue;
            form.showError(QStringLiteral("Error"), QStringLiteral("No se puede conectar al ftp por ") + e.message());
            // When disconnecting the failed session also throws, that error is not shown; the
            // client is replaced instead.
            try {
                form.ftp().disconnect();
            } catch (const Error&) {
                form.replaceFtpClient();
            }
        }
        break;
    }
    // The connection status is refreshed after both success and failure.
    ActualizarEstadoConexion(form);
}

void btDesconFTPClick(Form& form, const QString& sender) {
    // With no session open, nothing happens and no message is shown.
    if (!form.ftp().connected()) return;
    try {
        form.ftp().disconnect();
        if (sender != QLatin1String("btDesconectarTodo"))
            form.showInfo(QStringLiteral("Correcto"),
                          QStringLiteral("La desconexión de FTP se ha realizado correctamente."));
    } catch (const Error&) {
        // A failing disconnect shows nothing; the client is replaced.
        form.replaceFtpClient();
    }
}

} // namespace brivon
