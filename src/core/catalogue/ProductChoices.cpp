#include "catalogue/ProductChoices.h"

#include "form/Form.h"
#include "catalogue/ErpFilters.h"
#include "util/Errors.h"

namespace brivon {

namespace {
bool activo(const Control& c) { return c.down() && c.enabled(); }
} // namespace

bool preciosActivos(const Form& form) {
    return form.SoloPreciosStock ? form.btOpcPre.down() : activo(form.cbPreciosArt);
}

bool stockActivo(const Form& form) { return form.SoloPreciosStock ? form.btOpcSto.down() : activo(form.cbStock); }

bool preciosExtra(const Form& form) { return form.rbTarifas.checked() && form.cbModMulTar1.checked(); }

QString idSql(const QString& id, const QString& what) {
    if (!esNumeroEntero(id)) throw Error(what + QStringLiteral(" no es un número: \"") + id + QStringLiteral("\""));
    return id.trimmed();
}

} // namespace brivon
