#pragma once
// The frame shared by every page: the banner on top, the content, and a
// bottom row with the help button on the left and the actions on the right.
#include <QString>
#include <initializer_list>

class QFormLayout;
class QGroupBox;
class QLabel;
class QHBoxLayout;
class QLayout;
class QVBoxLayout;
class QWidget;

namespace brivon {

class Control;
class WidgetFactory;

// The banner shared by the three transfer and order configuration pages.
inline const QString kParametrizarBanner =
    QStringLiteral("Se deben parametrizar todas las opciones de esta pantalla para el correcto traspaso a OsCommerce.\r"
                   "El programa no funcionará si no se comprueba que toda la configuración es correcta.");

// Lays out the factory's parent as a page and puts the banner on top.
QVBoxLayout* startPage(WidgetFactory& f, const QString& banner);
void addBottomRow(QVBoxLayout* page, std::initializer_list<QWidget*> left, std::initializer_list<QWidget*> right);
// A row of widgets, pushed to the right or to the left.
QHBoxLayout* row(std::initializer_list<QWidget*> widgets, bool alignRight = false);
// A form layout for label and field pairs inside a group.
QFormLayout* formLayout(QWidget* parent = nullptr);
// An explanatory text that wraps inside its group.
QLabel* wrapped(WidgetFactory& f, const QString& text);
// A group that chooses between all records and one record: its explanation,
// the "all" radio button, and the "one" radio button beside its selector.
QGroupBox* allOrOnePanel(WidgetFactory& f, const QString& title, const QString& hint, Control& all, Control& one,
                         Control& selector);
// The panel "Opción desactivada, conecte para activar" that lies over a page
// while the connections are missing.
void addCover(WidgetFactory& f, Control& cover);

} // namespace brivon
