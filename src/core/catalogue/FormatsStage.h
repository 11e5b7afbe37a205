#pragma once
// Stage 4, "Formatos": an article's sale formats (a box of 12, a pack of 6)
// as one shop product option per article and one option value per format,
// priced so that the product's price plus or minus the attribute's price is
// the format's price. Formats whose observation text is one of the
// discriminants (mmForObs) are not published.
#include "staging/FormatsSelect.h"
#include "staging/StageRunner.h"

#include <QString>

namespace brivon {

class Form;
struct TransferContext;

void CrearFormatosWeb(Form& form);
StagingLoad CargarFormatosWeb(Form& form);
void ActualizarProductsOptions(TransferContext& ctx);

void etapaFormatos(TransferContext& ctx);

// The staged price of a format against its product: P the shop price, I the
// format's unit price, N its units.
struct PrecioFormato {
    QString precio;   // sign and unit-price difference, as the value's name shows it
    double precioArt; // the attribute's price, four decimals
    QString prefijo;  // "+" or "-"
};
PrecioFormato precioFormato(double p, double i, double n);

} // namespace brivon
