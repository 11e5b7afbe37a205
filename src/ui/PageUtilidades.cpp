/*
 * Builds the deletion utilities page with a row of picture buttons for customers, articles, orders
 * and everything, two progress labels with their gauges, and the help button. The cover panel is
 * added last, so it lies over everything built before it.
 */
#include "PageFrame.h"
#include "Pages.h"
#include "Pictures.h"
#include "WidgetFactory.h"
#include "form/Form.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace brivon {

void buildUtilidadesPage(WidgetFactory& f) {
    Form& form = f.form();
    QVBoxLayout* page =
        startPage(f, QStringLiteral("Pulse sobre los iconos para borrar de OsCommerce los datos de la opción pulsada.\r"
                                    "Este proceso no tiene vuelta atrás."));

    QGroupBox* deletions = f.box(QString());
    auto* buttons = new QHBoxLayout(deletions);
    buttons->setSpacing(10);
    // A null picture keeps the trash icon the factory gives the button; the other entries replace
    // it with their own glyph crossed in red.
    const std::pair<Control*, const char*> kinds[] = {
        {&form.btBorrarCli, "clientes"},
        {&form.btBorrarArt, "articulos"},
        {&form.btBorrarPedidos, "pedidos"},
        {&form.btBorrarTodo, nullptr},
    };
    // The stretches on both sides centre the buttons in the group.
    buttons->addStretch(1);
    for (const auto& [control, picture] : kinds) {
        QToolButton* button = f.pictureButton(*control, QStringLiteral("trash"), true);
        if (picture) button->setIcon(pictures::crossedIcon(QString::fromLatin1(picture)));
        // With auto-raise off the buttons keep a visible frame at rest; each is at least 110 by 64
        // pixels.
        button->setAutoRaise(false);
        button->setMinimumSize(110, 64);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    page->addWidget(deletions);

    QGroupBox* progress = f.box(QString());
    auto* progressLayout = new QVBoxLayout(progress);
    progressLayout->setSpacing(3);
    progressLayout->addWidget(f.label(form.lblBorrado1));
    progressLayout->addWidget(f.gauge(form.Borrado1));
    progressLayout->addSpacing(4);
    progressLayout->addWidget(f.label(form.lblBorrado2));
    progressLayout->addWidget(f.gauge(form.Borrado2));
    page->addWidget(progress);

    // The right group is empty, so the row holds only the help button on the left.
    addBottomRow(page, {f.help(form.sbUtils)}, {});
    // This call must stay last, because addCover raises the panel only above the siblings that
    // exist when it runs.
    addCover(f, form.pnUtils);
}

} // namespace brivon
