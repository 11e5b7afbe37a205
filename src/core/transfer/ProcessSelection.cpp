/*
 * Keeps each process button and its check box twin in step, enforces which processes depend on
 * families and articles, and makes two pairs of shop modules exclude each other. Buttons report
 * their state through down() and boxes through checked(); each handler copies one into the other.
 * Families and articles have their own handlers, which rerun cbFamiliasClick after syncing.
 */
#include "transfer/ProcessSelection.h"

#include "form/Form.h"

namespace brivon {

namespace {

// Holds pointers to the two members of one pair, so a single table can wire every pair on the same
// Form.
struct Twin {
    Control Form::*button;
    Control Form::*box;
};

// The twins whose button has a handler of its own (families and articles share cbFamiliasClick).
const Twin kPlainTwins[] = {
    {&Form::cbFabricantes, &Form::cbFabricantes2}, {&Form::cbGamas, &Form::cbGamas2},
    {&Form::cbPreciosArt, &Form::cbPreciosArt2},   {&Form::cbStock, &Form::cbStocks2},
    {&Form::cbFormatos, &Form::cbFormatos2},       {&Form::cbImagenes, &Form::cbImagenes2},
    {&Form::cbPropiedades, &Form::cbPropiedades2}, {&Form::cbPropiedadesImgs, &Form::cbPropiedadesImgs2},
    {&Form::cbArtProp, &Form::cbArtProp2},         {&Form::cbArtRelac, &Form::cbArtRelac2},
    {&Form::cbArtImg, &Form::cbArtImg2},           {&Form::cbclientes, &Form::cbClientes2},
    {&Form::cbPendientes, &Form::cbPendientes2},   {&Form::cbEstado, &Form::cbEstado2},
};

// Registered in both directions below: ticking one module disables the other, and unticking it
// enables the other again.
void exclusiveModules(Form& form, Control& checked, Control& other) {
    form.on(checked.name(), ControlEvent::Click,
            [&checked, &other](const QString&) { other.setEnabled(!checked.checked()); });
}

} // namespace

void cbFamiliasClick(Form& form) {
    const bool families = form.cbFamilias.down();
    for (Control* c : {&form.cbArticulos, &form.cbArticulos2, &form.cbGamas}) c->setEnabled(families);
    // Articles count only while their button is both down and enabled, so raising families also
    // disables prices, stock and formats even when the articles button stays down.
    const bool articles = form.cbArticulos.down() && form.cbArticulos.enabled();
    for (Control* c :
         {&form.cbPreciosArt, &form.cbPreciosArt2, &form.cbStock, &form.cbStocks2, &form.cbFormatos, &form.cbFormatos2})
        c->setEnabled(articles);
    // Mirrors the three buttons into their boxes after the enabling, because these twins are not
    // in kPlainTwins.
    form.cbFamilias2.setChecked(form.cbFamilias.down());
    form.cbArticulos2.setChecked(form.cbArticulos.down());
    form.cbGamas2.setChecked(form.cbGamas.down());
}

void registerProcessSelection(Form& form) {
    for (const Twin& twin : kPlainTwins) {
        Control& button = form.*(twin.button);
        Control& box = form.*(twin.box);
        form.on(button.name(), ControlEvent::Click, [&button, &box](const QString&) { box.setChecked(button.down()); });
        form.on(box.name(), ControlEvent::Click, [&button, &box](const QString&) { button.setDown(box.checked()); });
    }
    for (const QString& name : {QStringLiteral("cbFamilias"), QStringLiteral("cbArticulos")})
        form.on(name, ControlEvent::Click, [&form](const QString&) { cbFamiliasClick(form); });
    // The box first moves its button, then the dependencies are recomputed from the buttons.
    form.on(QStringLiteral("cbFamilias2"), ControlEvent::Click, [&form](const QString&) {
        form.cbFamilias.setDown(form.cbFamilias2.checked());
        cbFamiliasClick(form);
    });
    form.on(QStringLiteral("cbArticulos2"), ControlEvent::Click, [&form](const QString&) {
        form.cbArticulos.setDown(form.cbArticulos2.checked());
        cbFamiliasClick(form);
    });

    exclusiveModules(form, form.cbModGamasBrand, form.cbModGamasCat);
    exclusiveModules(form, form.cbModGamasCat, form.cbModGamasBrand);
    exclusiveModules(form, form.cbModMulTar2, form.cbModMulTar1);
    exclusiveModules(form, form.cbModMulTar1, form.cbModMulTar2);
}

} // namespace brivon
