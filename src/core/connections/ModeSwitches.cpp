/*
 * Keeps dependent controls in step with radio buttons and check boxes. Each click handler reads
 * checked states from the form and shows, hides, enables or checks other controls.
 * registerModeSwitches binds each handler to the click of every listed control, so clicking either
 * button of a pair reruns the same handler. It also makes seven viewer labels copy their
 * selector's text on every change. The handlers keep no state of their own, so running one again
 * gives the same result.
 */
#include "connections/ModeSwitches.h"

#include "form/Form.h"

namespace brivon {

void rbAlmacenesClick(Form& form) {
    // The "all warehouses" label shows in all-warehouses mode; the label carrying the chosen
    // warehouse's name shows in single mode.
    form.lblAlmacen3.setVisible(form.rbAlmacenes.checked());
    form.lblAlmacen2.setVisible(form.rbAlmacen.checked());
    form.lblAlmacen2.setText(form.cbxAlmacenes.text());
}

void rbTarifasClick(Form& form) {
    form.lblTarifa3.setVisible(form.rbTarifas.checked());
    form.lblTarifa2.setVisible(form.rbTarifa.checked());
    form.lblTarifa2.setText(form.cbxTarifas.text());
    // The tariffs grid can be edited only when all tariffs are used.
    form.dbGridTarifas.setEnabled(form.rbTarifas.checked());
}

void rbAgenteVentaPedidoDefClick(Form& form) {
    form.lblAgenteVentaPedido3.setVisible(form.rbAgenteVentaPedidoDef.checked());
    form.lblAgenteVentaPedido2.setVisible(form.rbAgenteVentaPedido.checked());
    form.lblAgenteVentaPedido2.setText(form.cbxAgenteVentaPedidos.text());
}

void rbPartNumberNoClick(Form& form) {
    // Without part numbers, the name option is forced to "Si" and both name buttons are locked.
    if (form.rbPartNumberNo.checked()) {
        form.rbNombreSi.setChecked(true);
        form.rbNombreSi.setEnabled(false);
        form.rbNombreNo.setEnabled(false);
    } else {
        form.rbNombreSi.setEnabled(true);
        form.rbNombreNo.setEnabled(true);
    }
}

void rbTraspasarTodoClick(Form& form) {
    // The transfer choice is copied onto the second page's pair of buttons.
    form.rbTraspasarTodo2.setChecked(form.rbTraspasarTodo.checked());
    form.rbTraspasarPorFecha2.setChecked(form.rbTraspasarPorFecha.checked());
}

void cbClientesAutomaticosClick(Form& form) {
    const bool on = form.cbClientesAutomaticos.checked();
    // All nine client defaults are enabled only while clients are created automatically.
    for (Control* c : {&form.cbxRegimenIVA, &form.cbxFormaPago, &form.cbxTarifaCliente, &form.cbxAgenteCliente,
                       &form.cbxTipoClienteFact, &form.rbEnlaceEmail, &form.rbEnlaceNIF, &form.rbNombreApellidos,
                       &form.rbApellidosNombre})
        c->setEnabled(on);
}

void cbProtecClick(Form& form) { form.edPass.setEnabled(form.cbProtec.checked()); }

void registerModeSwitches(Form& form) {
    // The form is captured by reference, so it must outlive every bound handler; the operation is
    // a plain function pointer copied into each lambda.
    const auto bind = [&form](std::initializer_list<const char*> names, void (*operation)(Form&)) {
        for (const char* name : names)
            form.on(QString::fromUtf8(name), ControlEvent::Click,
                    [&form, operation](const QString&) { operation(form); });
    };
    bind({"rbAlmacenes", "rbAlmacen", "rbNombreApellidos", "rbApellidosNombre"}, rbAlmacenesClick);
    bind({"rbTarifas", "rbTarifa"}, rbTarifasClick);
    bind({"rbAgenteVentaPedidoDef", "rbAgenteVentaPedido"}, rbAgenteVentaPedidoDefClick);
    bind({"rbPartNumberNo", "rbPartNumberSi"}, rbPartNumberNoClick);
    bind({"rbTraspasarTodo", "rbTraspasarPorFecha"}, rbTraspasarTodoClick);
    bind({"cbClientesAutomaticos"}, cbClientesAutomaticosClick);
    bind({"cbProtec"}, cbProtecClick);

    // The viewer labels follow the selectors' text as it is typed.
    const std::pair<Control Form::*, Control Form::*> mirrors[] = {
        {&Form::cbxAlmacenes, &Form::lblAlmacen2},
        {&Form::cbxTarifas, &Form::lblTarifa2},
        {&Form::cbxActividadInicial, &Form::lblActividadInicial},
        {&Form::cbxActividadFinal, &Form::lblActividadFinal},
        {&Form::cbxEmpresas, &Form::lblEmpresa2},
        {&Form::cbxSeries, &Form::lblSerie2},
        {&Form::cbxAgenteVentaPedidos, &Form::lblAgenteVentaPedido2},
    };
    // The lambda holds references to the two controls inside the form, so they stay valid only as
    // long as the form does.
    for (const auto& [selector, label] : mirrors) {
        Control& from = form.*selector;
        Control& to = form.*label;
        form.on(from.name(), ControlEvent::Change, [&from, &to](const QString&) { to.setText(from.text()); });
    }
}

} // namespace brivon
