#pragma once
// The user's own logo at the foot of the navigation column.
#include <QString>

namespace brivon {

class Form;

// At load: shows the picture and hides the "L  O  G  O" panel; a file that
// cannot be loaded is ignored silently.
void loadLogoAtStart(Form& form, const QString& path);
void InsertarImagen1Click(Form& form);
void BorrarImagen1Click(Form& form);

void registerLogo(Form& form);

} // namespace brivon
