/*
 * Answers, from the form's controls, whether prices and stock are processed, whether the extra
 * price columns apply and which tariff condition to add.
 */
#include "catalogue/ProductChoices.h"

#include "form/Form.h"
#include "staging/ErpFilters.h"
#include "util/Errors.h"

namespace brivon {

bool activo(const Control& c) { return c.down() && c.enabled(); }

bool preciosActivos(const Form& form) {
    // On a prices-and-stock-only run the button's down state alone decides; otherwise the checkbox
    // must be down and enabled.
    return form.SoloPreciosStock ? form.btOpcPre.down() : activo(form.cbPreciosArt);
}

bool stockActivo(const Form& form) { return form.SoloPreciosStock ? form.btOpcSto.down() : activo(form.cbStock); }

bool preciosExtra(const Form& form) { return form.rbTarifas.checked() && form.cbModMulTar1.checked(); }

QString tarifaUnica(const Form& form) {
    // With "Tarifas" the result is empty, so callers can append it unconditionally.
    if (!form.rbTarifa.checked()) return {};
    return QStringLiteral("and tarifasarticulos.tarifa=") + idSql(form.IdTarifa, QStringLiteral("La tarifa")) +
           QStringLiteral(" ");
}

} // namespace brivon
