/*
 * Ties each ERP selector on the form to a lookup. On entering a selector its text is remembered,
 * together with the name label for the two activity selectors. On leaving or clicking it, the text
 * is searched in the selector's ERP table. A match runs the selector's onMatch, which copies the
 * row's id into a form field and usually fills viewer labels. No match shows the selector's
 * message, puts the remembered text back, and then clears an id or refocuses the selector. The
 * table of twelve selectors is built once, and registerSelectors keeps references to its entries.
 */
#include "connections/Selectors.h"

#include "form/Form.h"
#include "clients/erp/ErpDb.h"

namespace brivon {

namespace {

// One table row per selector; ":texto" is appended to lookup, so each lookup ends at the "=" of
// its where clause.
struct Selector {
    const char* name;
    const char* lookup;  // the select up to the compared column
    const char* message; // when no row matches
    // Called only after findRow found a row, and it reads that current row's columns.
    std::function<void(Form&, ErpQuery&)> onMatch;
    bool byCode = false;                // activities match their numeric code, the rest the name
    Control Form::*nameLabel = nullptr; // activities: the name label restored with the text
};

const std::vector<Selector>& selectors() {
    // A function-local static is built on first use and never changes, so references to its
    // entries stay valid for the program's life.
    static const std::vector<Selector> all = {
        {"cbxAlmacenes", "select idalmacenes,codigo,nombre from almacenes where nombre=",
         "El almacén no existe. Por favor, introduzca un almacén válido.",
         [](Form& f, ErpQuery& q) {
             f.IdAlmacen = q.text(QStringLiteral("idalmacenes"));
             f.lblAlmacen2.setText(q.text(QStringLiteral("nombre")));
         }},
        {"cbxTarifas", "select idtarifas,codigo,nombre from tarifas where nombre=",
         "La tarifa no existe. Por favor, introduzca una tarifa válida.",
         [](Form& f, ErpQuery& q) {
             f.IdTarifa = q.text(QStringLiteral("idtarifas"));
             f.lblTarifa2.setText(q.text(QStringLiteral("nombre")));
         }},
        {"cbxActividadInicial", "select idACTIVIDADESARTICULOS,codigo,nombre from ACTIVIDADESARTICULOS where codigo=",
         "La actividad no existe. Por favor, introduzca una actividad válida.",
         [](Form& f, ErpQuery& q) {
             // The activity selectors keep the row id in their Cod field and show the code in the
             // label.
             f.CodActividadInicial = q.text(QStringLiteral("idACTIVIDADESARTICULOS"));
             f.lblActividadInicial.setText(q.text(QStringLiteral("codigo")));
             f.lblNombreActInicial.setText(q.text(QStringLiteral("nombre")));
         },
         true, &Form::lblNombreActInicial},
        {"cbxActividadFinal", "select idACTIVIDADESARTICULOS,codigo,nombre from ACTIVIDADESARTICULOS where codigo=",
         "La actividad no existe. Por favor, introduzca una actividad válida.",
         [](Form& f, ErpQuery& q) {
             f.CodActividadFinal = q.text(QStringLiteral("idACTIVIDADESARTICULOS"));
             f.lblActividadFinal.setText(q.text(QStringLiteral("codigo")));
             f.lblNombreActFinal.setText(q.text(QStringLiteral("nombre")));
         },
         true, &Form::lblNombreActFinal},
        {"cbxEmpresas", "select idempresas,codigo,nombre,monedabase,grupoempresas from empresas where nombre=",
         "La empresa no existe. Por favor, introduzca una empresa válida.",
         [](Form& f, ErpQuery& q) {
             f.IdEmpresa = q.text(QStringLiteral("idempresas"));
             // Choosing a company also keeps its group and base currency.
             f.GrupoEmpresas = q.text(QStringLiteral("grupoempresas"));
             f.MonedaBase = q.text(QStringLiteral("monedabase"));
             f.lblEmpresa2.setText(q.text(QStringLiteral("nombre")));
         }},
        {"cbxSeries", "select idseriesdocumentos,codigo,nombre from seriesdocumentos where nombre=",
         "La serie no existe. Por favor, introduzca una serie válida.",
         [](Form& f, ErpQuery& q) {
             f.IdSerie = q.text(QStringLiteral("idseriesdocumentos"));
             f.lblSerie2.setText(q.text(QStringLiteral("nombre")));
         }},
        {"cbxAgenteVentaPedidos", "select idagentesventa,codigo,nombre from agentesventa where nombre=",
         "El agente de venta no existe. Por favor, introduzca un agente de venta válido.",
         [](Form& f, ErpQuery& q) {
             f.IdAgenteVentaPedidos = q.text(QStringLiteral("idagentesventa"));
             f.lblAgenteVentaPedido2.setText(q.text(QStringLiteral("nombre")));
         }},
        {"cbxRegimenIVA", "select idregimenesiva,codigo,nombre from regimenesiva where nombre=",
         "El régimen de IVA no existe. Por favor, introduzca un régimen válido.",
         [](Form& f, ErpQuery& q) { f.IdRegimenIVA = q.text(QStringLiteral("idregimenesiva")); }},
        {"cbxTarifaCliente", "select idtarifas,codigo,nombre from tarifas where nombre=",
         "La tarifa no existe. Por favor, introduzca una tarifa válida.",
         [](Form& f, ErpQuery& q) { f.IdTarifaCliente = q.text(QStringLiteral("idtarifas")); }},
        {"cbxFormaPago", "select idformaspago,codigo,nombre from formaspago where nombre=",
         "La forma de pago no existe. Por favor, introduzca una forma de pago válida.",
         [](Form& f, ErpQuery& q) { f.IdFormaPago = q.text(QStringLiteral("idformaspago")); }},
        {"cbxAgenteCliente", "select idagentesventa,codigo,nombre from agentesventa where nombre=",
         "El agente de venta no existe. Por favor, introduzca un agente válido.",
         [](Form& f, ErpQuery& q) { f.IdAgenteCliente = q.text(QStringLiteral("idagentesventa")); }},
        {"cbxTipoClienteFact", "select IDTIPOSCLIENTES,codigo,nombre from TIPOSCLIENTES where nombre=",
         "El Tipo de Cliente Facturación no existe. Por favor, introduzca un tipo válido.",
         [](Form& f, ErpQuery& q) { f.IdTipoClienteFact = q.text(QStringLiteral("IDTIPOSCLIENTES")); }},
    };
    return all;
}

// Linear search by name; returns nullptr for any control not in the table.
const Selector* findSelector(const QString& name) {
    for (const Selector& s : selectors())
        if (name == QLatin1String(s.name)) return &s;
    return nullptr;
}

void remember(Form& form, const Selector& s) {
    // Saved per selector on each Enter and overwritten by the next one; the name label is saved
    // only for selectors that have one.
    form.selectorPrevious[QString::fromUtf8(s.name)] = {form.control(QString::fromUtf8(s.name))->text(),
                                                        s.nameLabel ? (form.*(s.nameLabel)).text() : QString()};
}

// The typed text goes to the ERP as a bound value, so it matches only the
// literal name. A name longer than the column, or an activity code that is
// not a whole number the column can hold, matches nothing.
bool findRow(Form& form, const Selector& s, const QString& text, ErpQuery& query) {
    QVariant value = text;
    if (s.byCode) {
        bool number = false;
        // Codes are trimmed and must parse as an int: " 12 " becomes 12, while "12a" or a value
        // too large for int returns false before any query.
        const int code = text.trimmed().toInt(&number);
        if (!number) return false;
        value = code;
    }
    query = form.erp().query(QString::fromUtf8(s.lookup) + QStringLiteral(":texto"));
    // Only names are checked against the column's size; a code is already an int.
    if (!s.byCode && !query.fits(QStringLiteral("texto"), text)) return false;
    query.bind(QStringLiteral("texto"), value);
    query.open();
    // Only the first matching row is used.
    return query.next();
}

} // namespace

void lookUpSelector(Form& form, const QString& selectorName) {
    const Selector* s = findSelector(selectorName);
    if (!s) return;
    Control& combo = *form.control(selectorName);
    // An empty agent for new clients is allowed: the id is cleared and no lookup or message
    // follows.
    const bool agenteCliente = selectorName == QLatin1String("cbxAgenteCliente");
    if (agenteCliente && combo.text().isEmpty()) {
        form.IdAgenteCliente.clear();
        return;
    }
    // With the ERP closed nothing changes: no message is shown, and the text and ids are kept.
    if (!form.erp().isOpen()) return;

    ErpQuery query;
    if (findRow(form, *s, combo.text(), query)) {
        s->onMatch(form, query);
        query.close();
        return;
    }
    form.showMessage(QString::fromUtf8(s->message));
    // A selector that was never entered has no saved entry, so value() gives empty texts and the
    // box is cleared.
    const auto [previousText, previousName] = form.selectorPrevious.value(selectorName);
    combo.setText(previousText);
    if (s->nameLabel) (form.*(s->nameLabel)).setText(previousName);
    // The two client selectors clear their id; the others keep their old id and get the focus
    // back.
    if (agenteCliente) form.IdAgenteCliente.clear();
    else if (selectorName == QLatin1String("cbxTipoClienteFact")) form.IdTipoClienteFact.clear();
    else form.setFocus(selectorName);
}

void registerSelectors(Form& form) {
    for (const Selector& s : selectors()) {
        const QString name = QString::fromUtf8(s.name);
        // Captures the entry's address inside the static table, which stays valid.
        form.on(name, ControlEvent::Enter, [&form, &s](const QString&) { remember(form, s); });
        // Both leaving and clicking run the same lookup.
        form.on(name, ControlEvent::Exit, [&form, name](const QString&) { lookUpSelector(form, name); });
        form.on(name, ControlEvent::Click, [&form, name](const QString&) { lookUpSelector(form, name); });
    }
}

} // namespace brivon
