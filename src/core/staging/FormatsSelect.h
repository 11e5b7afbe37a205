#pragma once
// The ERP select of the articles' sale formats with their price in the web
// tariff, within the activity range: the formats stage stages it, and the
// order download finds a format line's units in it. One builder, so that both
// check the selections the same way.

#include <QString>

namespace brivon {

class Form;

QString seleccionFormatos(const Form& form);
// The transfer's builder: the same select.
QString ConsultaFormatos(const Form& form);

} // namespace brivon
