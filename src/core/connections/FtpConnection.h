#pragma once
// Connecting to and disconnecting from the shop's FTP account.
#include <QString>

namespace brivon {

class Form;

inline constexpr unsigned kFtpPort = 21;

// The pictures folder from the images path (O) and the sub-folder (U),
// joined with exactly one slash and ending in "/".
QString composeCarpetaImagenesFTP(const QString& imagesPath, const QString& subFolder);
void btConectarFTPClick(Form& form, const QString& sender);
void btDesconFTPClick(Form& form, const QString& sender);

} // namespace brivon
