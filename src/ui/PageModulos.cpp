/*
 * Fills the modules page with the banner, one untitled group holding a check box per store module,
 * and the shared bottom row with help and save.
 */
#include "PageFrame.h"
#include "Pages.h"
#include "WidgetFactory.h"
#include "form/Form.h"

#include <QLabel>
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace brivon {

void buildModulosPage(WidgetFactory& f) {
    Form& form = f.form();
    QVBoxLayout* page = startPage(
        f,
        QStringLiteral("Es necesario indicar los módulos instalados en la tienda para poder realizar los traspasos "
                       "correctamente\r\na sus respectivas secciones. Los nombres indicados son los de los módulos de "
                       "OsCommerce."));

    QGroupBox* modules = f.box(QString());
    auto* list = new QVBoxLayout(modules);
    list->setContentsMargins(16, 12, 16, 12);
    list->setSpacing(10);
    // The order of this list is the top-to-bottom order of the check boxes in the group.
    for (Control* c : {&form.cbModMulTar2, &form.cbModMulTar1, &form.cbModMulImg, &form.cbModGamasBrand,
                       &form.cbModDestacados, &form.cbModSuperOfertas, &form.cbModGamasCat})
        list->addWidget(f.check(*c));
    page->addWidget(modules);

    // Help goes in the left group and save in the right one, as on the other configuration pages.
    addBottomRow(page, {f.help(form.SpeedButton1)}, {f.button(form.btGuardar2, QStringLiteral("save"))});
}

} // namespace brivon
