#pragma once
// The ERP selectors: editable lists whose chosen name (or activity code) is
// looked up in the ERP to keep the record's id in a field of the form.
#include <QString>

namespace brivon {

class Form;

// Looks the selector's text up: sets its id field and labels, or shows its
// message and puts the previous text back.
void lookUpSelector(Form& form, const QString& selectorName);

void registerSelectors(Form& form);

} // namespace brivon
