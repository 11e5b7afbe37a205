/*
 * Builds the TLS options of the shop database and of the FTP account from the form's encryption
 * boxes and fingerprint fields, and asks an attended user whether to trust a certificate by its
 * fingerprint. The options are read from the form at each call, so a fingerprint written into the
 * form's fingerprint box counts from the next call on.
 */
#include "connections/TransportSecurity.h"

#include "form/Form.h"

namespace brivon {

TlsOptions storeTlsFromForm(const Form& form) {
    return TlsOptions{.mode = form.cbMyCifrado.checked() ? TlsMode::Required : TlsMode::WhenOffered,
                      .trustedFingerprint = form.edMyHuella.text().trimmed(),
                      .caFile = form.edMyCA.text().trimmed()};
}

TlsOptions ftpTlsFromForm(const Form& form) {
    return TlsOptions{.mode = form.cbFtpCifrado.checked() ? TlsMode::Required : TlsMode::WhenOffered,
                      .trustedFingerprint = form.edFtpHuella.text().trimmed(),
                      .caFile = {}};
}

bool askToTrustCertificate(Form& form, const QString& server, const QString& fingerprint, Control& box) {
    // With an empty fingerprint there is nothing for the user to compare, so the answer is no
    // without asking.
    if (!form.ui().attended() || fingerprint.isEmpty()) return false;
    const MsgResult answer =
        form.ask(QStringLiteral("Certificado no verificado"),
                 QStringLiteral("No se ha podido verificar el certificado del servidor %1.\r"
                                "Huella SHA-256: %2\r"
                                "Compare la huella con la que le indique su proveedor de alojamiento. "
                                "¿Desea confiar en este certificado?")
                     .arg(server, fingerprint),
                 MsgIcon::Question, MsgButtons::YesNo);
    if (answer != MsgResult::Yes) return false;
    box.setText(fingerprint);
    return true;
}

QString unencryptedNotice() { return QStringLiteral("\rLa conexión no está cifrada."); }

} // namespace brivon
