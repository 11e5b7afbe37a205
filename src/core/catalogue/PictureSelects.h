#pragma once
// The ERP selects of the picture uploads. Each yields IMAGEN_REDUCIDA_WEB
// (the local picture path), codigo and nombre; the additional pictures also
// the article id, articulo.
namespace brivon {

class Form;

void ConsultaImagenesArticulos(Form& form);
void ConsultaImagenesPropiedades(Form& form);
void ConsultaImagenesAdicionales(Form& form);

} // namespace brivon
