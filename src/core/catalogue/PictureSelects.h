#pragma once
// The ERP selects of the picture uploads. Each yields IMAGEN_REDUCIDA_WEB
// (the local picture path), codigo and nombre; the additional pictures also
// the article id, articulo.
#include <QString>

namespace brivon {

class Form;

QString ConsultaImagenesArticulos(const Form& form);
QString ConsultaImagenesPropiedades(const Form& form);
QString ConsultaImagenesAdicionales(const Form& form);

} // namespace brivon
