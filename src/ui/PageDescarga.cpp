/*
 * Builds the order download page. At the top, a process group holds two picture buttons, each with
 * its twin check box, plus the preview and refresh buttons at the right. Below it, a viewer shows
 * the chosen series, company and sales agent, and a progress group holds two labels each with a
 * gauge. The help and errors link row follows, and the page ends with a cover bound to
 * pnConDescarga.
 */
#include "PageFrame.h"
#include "Pages.h"
#include "WidgetFactory.h"
#include "ClickableLabel.h"
#include "form/Form.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QLabel>
#include <QProgressBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace brivon {

void buildDescargaPage(WidgetFactory& f) {
    Form& form = f.form();
    QVBoxLayout* page = startPage(
        f,
        QStringLiteral("Pulse sobre los iconos para elegir que procesos se deben realizar en la descarga de pedidos.\r"
                       "Una vez realizada la selección, pulse sobre el botón de \"Refrescar estado\"."));

    QGroupBox* processes = f.box(QString());
    auto* grid = new QGridLayout(processes);
    grid->setHorizontalSpacing(14);
    grid->setVerticalSpacing(2);
    grid->addWidget(f.process(form.cbPendientes, QStringLiteral("pedidos")), 0, 0, Qt::AlignHCenter);
    grid->addWidget(f.check(form.cbPendientes2), 1, 0, Qt::AlignHCenter);
    grid->addWidget(f.process(form.cbEstado, QStringLiteral("estado")), 0, 1, Qt::AlignHCenter);
    grid->addWidget(f.check(form.cbEstado2), 1, 1, Qt::AlignHCenter);
    // Column 2 takes all the spare width, pushing the buttons in columns 3 and 4 to the right
    // edge.
    grid->setColumnStretch(2, 1);
    QToolButton* refresh = f.pictureButton(form.btDescPed, QStringLiteral("estado"));
    refresh->setAutoRaise(false);
    // Each button spans rows 0 and 1, so it is centred vertically beside both the pictures and
    // their check boxes. The refresh button is created first but placed in the last column.
    grid->addWidget(f.button(form.btVistaPreviaPedidos), 0, 3, 2, 1, Qt::AlignVCenter | Qt::AlignRight);
    grid->addWidget(refresh, 0, 4, 2, 1, Qt::AlignVCenter | Qt::AlignRight);
    page->addWidget(processes);

    QGroupBox* viewer = f.box(QStringLiteral("Visor de opciones preseleccionadas "));
    QFormLayout* viewerLayout = formLayout(viewer);
    // Tags each label with role "viewer" so that the style sheet's viewer rule applies to it.
    const auto shown = [&f](Control& c) {
        QLabel* label = f.label(c);
        label->setProperty("role", QStringLiteral("viewer"));
        return label;
    };
    viewerLayout->addRow(f.text(QStringLiteral("Serie seleccionada")), shown(form.lblSerie2));
    viewerLayout->addRow(f.text(QStringLiteral("Empresa seleccionada")), shown(form.lblEmpresa2));
    // The fixed text and the chosen agent share one place; the model shows one of them.
    auto* agent = new QHBoxLayout;
    agent->addWidget(shown(form.lblAgenteVentaPedido3));
    agent->addWidget(shown(form.lblAgenteVentaPedido2));
    agent->addStretch(1);
    viewerLayout->addRow(f.text(QStringLiteral("Agente venta sel.")), agent);
    page->addWidget(viewer);

    QGroupBox* progress = f.box(QString());
    auto* progressLayout = new QVBoxLayout(progress);
    progressLayout->setSpacing(3);
    progressLayout->addWidget(f.label(form.lblPedidos1));
    progressLayout->addWidget(f.gauge(form.Pedidos1));
    progressLayout->addSpacing(4);
    progressLayout->addWidget(f.label(form.lblPedidos2));
    progressLayout->addWidget(f.gauge(form.Pedidos2));
    page->addWidget(progress);

    addBottomRow(page, {f.help(form.sbADescarga)}, {f.link(form.lblErroresPedidos)});
    // Added once all of the page's content exists, so the cover is the page's last widget.
    addCover(f, form.pnConDescarga);
}

} // namespace brivon
