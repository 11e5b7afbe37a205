/*
 * Fills the navigation column using fixed geometry: the program picture, five section buttons, a
 * decorative picture, the exit button and the logo place. In the logo place a panel lies over the
 * user's picture. Each of those two widgets gets a right-click menu with one entry, and choosing
 * it clicks a named operation on the form.
 */
#include "Pages.h"
#include "Pictures.h"
#include "WidgetFactory.h"
#include "form/Form.h"

#include <QLabel>
#include <QMenu>
#include <QPushButton>

namespace brivon {

namespace {

constexpr int kMargin = 8;
constexpr int kWidth = 121;

// A right-click menu with one entry that clicks a named operation.
void addMenu(QWidget* widget, Form& form, const QString& entry, const QString& operation) {
    // With CustomContextMenu a right-click emits customContextMenuRequested in place of Qt's
    // default handling.
    widget->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(widget, &QWidget::customContextMenuRequested, widget,
                     [widget, &form, entry, operation](QPoint at) {
                         QMenu menu(widget);
                         QAction* action = menu.addAction(entry);
                         // exec blocks until the menu closes and returns null when it is
                         // dismissed, so only choosing the entry calls userClick. The form is
                         // captured by reference and must outlive the widget.
                         if (menu.exec(widget->mapToGlobal(at)) == action) form.userClick(operation);
                     });
}

} // namespace

void buildNavigationColumn(WidgetFactory& f) {
    Form& form = f.form();
    QWidget* column = f.parent();

    auto* program = new QLabel(column);
    program->setGeometry(kMargin, 10, kWidth, 80);
    program->setPixmap(pictures::pixmap(QStringLiteral("program"), {kWidth, 80}));

    int y = 104;
    // The buttons start at y = 104, 140, 176, 212 and 248, so the last one ends at 278, above the
    // decor at 352.
    for (Control* section : {&form.btCfg, &form.btOpciones, &form.btTraspaso, &form.btPedidos, &form.btUtils}) {
        f.button(*section)->setGeometry(kMargin, y, kWidth, 30);
        y += 36;
    }

    auto* decor = new QLabel(column);
    decor->setGeometry(kMargin, 352, kWidth, 110);
    decor->setPixmap(pictures::pixmap(QStringLiteral("decor"), {kWidth, 110}));

    f.button(form.btSalir)->setGeometry(kMargin, 556, kWidth, 30);

    // The user's logo: the "L  O  G  O" panel lies over the picture until one is chosen.
    auto* place = new QWidget(column);
    place->setObjectName(QStringLiteral("logoPlace"));
    place->setAttribute(Qt::WA_StyledBackground);
    place->setGeometry(kMargin, 598, kWidth, 97);
    WidgetFactory inPlace = f.within(place);
    QLabel* picture = inPlace.image(form.Image9, {kWidth, 97});
    picture->move(0, 0);
    addMenu(picture, form, QStringLiteral("Borrar Imagen"), QStringLiteral("BorrarImagen1"));
    QLabel* panel = inPlace.panel(form.Panel46);
    panel->setGeometry(0, 0, kWidth, 97);
    // The panel and the picture occupy the same 121 by 97 area. Raising the panel puts it on top,
    // so while it shows, the right-click offers insertion and not deletion.
    panel->raise();
    addMenu(panel, form, QStringLiteral("Insertar Imagen"), QStringLiteral("InsertarImagen1"));
}

} // namespace brivon
