/*
 * Builds the orders configuration page. Inside one group it places an orders panel and an agent
 * panel side by side, with the panel for automatic customer creation below them. Each panel comes
 * from its own helper working on the factory's form. The page ends with the shared help and save
 * row.
 */
#include "PageFrame.h"
#include "Pages.h"
#include "WidgetFactory.h"
#include "form/Form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace brivon {

namespace {

QGroupBox* ordersPanel(WidgetFactory& f) {
    Form& form = f.form();
    QGroupBox* box = f.box(QString());
    QFormLayout* layout = formLayout(box);
    // Each addRow pairs a caption with its selector; the last call passes a single widget, which
    // then spans both columns.
    layout->addRow(f.text(QStringLiteral("Empresa")), f.combo(form.cbxEmpresas));
    layout->addRow(f.text(QStringLiteral("Serie de documento")), f.combo(form.cbxSeries));
    layout->addRow(wrapped(f, QStringLiteral("Seleccione la empresa y la serie de documentos donde se descargarán los "
                                             "pedidos realizados")));
    return box;
}

QGroupBox* agentPanel(WidgetFactory& f) {
    Form& form = f.form();
    return allOrOnePanel(f, QStringLiteral("Opciones de pedidos"),
                         QStringLiteral("Seleccione si quiere usar el agente de venta del cliente o cambiarlo para los "
                                        "nuevo pedidos"),
                         form.rbAgenteVentaPedidoDef, form.rbAgenteVentaPedido, form.cbxAgenteVentaPedidos);
}

QGroupBox* customersPanel(WidgetFactory& f) {
    Form& form = f.form();
    QGroupBox* box = f.box(QStringLiteral("Opciones de alta automática de clientes"));
    auto* layout = new QVBoxLayout(box);
    layout->setSpacing(6);
    layout->addWidget(f.check(form.cbClientesAutomaticos));

    auto* defaults = new QGridLayout;
    defaults->setHorizontalSpacing(10);
    defaults->setVerticalSpacing(5);
    // The captions go through fromUtf8 because some of them contain non-ASCII letters.
    const std::pair<const char*, Control*> fields[] = {
        {"Régimen IVA", &form.cbxRegimenIVA},  {"Agente de Venta", &form.cbxAgenteCliente},
        {"Tarifa", &form.cbxTarifaCliente},    {"Tipo Cli. Fact.", &form.cbxTipoClienteFact},
        {"Forma de Pago", &form.cbxFormaPago},
    };
    int i = 0;
    for (const auto& [caption, selector] : fields) {
        // Two caption and selector pairs fit in each row: i = 3 lands in row 1, columns 2 and 3,
        // while the fifth pair, i = 4, sits alone in row 2, columns 0 and 1.
        const int r = i / 2;
        const int col = (i % 2) * 2;
        defaults->addWidget(f.text(QString::fromUtf8(caption)), r, col);
        defaults->addWidget(f.combo(*selector), r, col + 1);
        ++i;
    }
    // Only the selector columns 1 and 3 grow; the captions keep their natural width.
    defaults->setColumnStretch(1, 1);
    defaults->setColumnStretch(3, 1);
    layout->addLayout(defaults);

    // The email and NIF link choices sit side by side, pushed to the left.
    layout->addLayout(row({f.radio(form.rbEnlaceEmail), f.radio(form.rbEnlaceNIF)}));
    layout->addWidget(
        wrapped(f, QStringLiteral("Para clientes Particulares (para clientes de Empresa el nombre será el "
                                  "introducido por el usuario)")));
    layout->addLayout(row({f.radio(form.rbNombreApellidos), f.radio(form.rbApellidosNombre)}));
    return box;
}

} // namespace

void buildPedidosCfgPage(WidgetFactory& f) {
    Form& form = f.form();
    QVBoxLayout* page = startPage(f, kParametrizarBanner);

    QGroupBox* options =
        f.box(QStringLiteral("Introduzca las opciones de configuración para traspasar de OsCommerce a Brivon SQL"));
    auto* layout = new QVBoxLayout(options);
    layout->setSpacing(8);
    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    // Equal factors give the two upper panels equal widths.
    top->addWidget(ordersPanel(f), 1);
    top->addWidget(agentPanel(f), 1);
    layout->addLayout(top);
    layout->addWidget(customersPanel(f));
    page->addWidget(options);

    addBottomRow(page, {f.help(form.sbPedidos)}, {f.button(form.btGuardar5, QStringLiteral("save"))});
}

} // namespace brivon
