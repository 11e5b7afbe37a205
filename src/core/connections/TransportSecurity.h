#pragma once
// The TLS settings of the shop database and the FTP account as "Cfg. conexión"
// gives them, and the dialogue around a certificate that is not trusted.
#include <QString>

#include "util/TlsOptions.h"

namespace brivon {

class Control;
class Form;

TlsOptions storeTlsFromForm(const Form& form);
TlsOptions ftpTlsFromForm(const Form& form);

// Shows the certificate's fingerprint and asks whether to trust it; on yes the
// fingerprint goes into the box (and is kept with the configuration when it is
// saved). Never asked when nobody attends the program: the answer is no.
bool askToTrustCertificate(Form& form, const QString& server, const QString& fingerprint, Control& box);

// The line a connect message gains when the connection is not encrypted.
QString unencryptedNotice();

} // namespace brivon
