#pragma once
// The help buttons of the groups and pages, their texts, and the password
// gate that guards the configuration pages when protection is on.
#include <QString>

namespace brivon {

class Form;

// The text a help button shows; empty for a control that is no help button.
QString textoAyuda(const QString& helpButton);

// The page control's change made by the person: asks for the configuration
// password before a guarded page may stay active.
void PageControl1Change(Form& form);
// The pages the configuration password guards while protection is on.
bool isGuardedPage(const QString& pageName);
// Asks for the configuration password; a wrong one shows the gate's error
// box. True when it matched.
bool passwordMatches(Form& form);

void registerHelp(Form& form);

} // namespace brivon
