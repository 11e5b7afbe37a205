/*
 * Builds the two transfer configuration pages. The first puts the images, warehouse and activity
 * panels in a left column, and the tariffs panel with its nested offers group in a right column.
 * The second holds pairs of radio choices and the transfer start date and time. The tariffs grid
 * alone reacts by itself: a double-click on one of its flag columns opens a menu and writes the
 * choice at once through editTariffFlag. Both pages end with the shared help and save row.
 */
#include "PageFrame.h"
#include "Pages.h"
#include "WidgetFactory.h"
#include "form/Form.h"
#include "connections/TariffsGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace brivon {

namespace {

QGroupBox* imagesPanel(WidgetFactory& f) {
    Form& form = f.form();
    QGroupBox* box = f.box(QStringLiteral("Opciones de imágenes"));
    auto* layout = new QVBoxLayout(box);
    layout->setSpacing(4);
    auto* path = new QHBoxLayout;
    path->addWidget(f.text(QStringLiteral("Ruta imágenes")));
    // Stretch 1 lets the path field take the rest of the row.
    path->addWidget(f.edit(form.edImgBrivon), 1);
    layout->addLayout(path);
    layout->addWidget(wrapped(f, QStringLiteral("Ejemplo: C:\\BrivonSQL\\Imagenes\\")));
    layout->addWidget(wrapped(f, QStringLiteral("Ruta donde se encuentran las imágenes")));
    // The two image choices sit side by side, pushed to the left.
    layout->addLayout(row({f.radio(form.rbImgRedu), f.radio(form.rbImgAm)}));
    return box;
}

QGroupBox* warehousePanel(WidgetFactory& f) {
    Form& form = f.form();
    return allOrOnePanel(
        f, QStringLiteral("Opciones de almacén"),
        QStringLiteral("Seleccione si quiere mostrar la suma del stock de todos los almacenes o de uno "
                       "en concreto"),
        form.rbAlmacenes, form.rbAlmacen, form.cbxAlmacenes);
}

QGroupBox* activityPanel(WidgetFactory& f) {
    Form& form = f.form();
    QGroupBox* box = f.box(QStringLiteral("Opciones de actividad"));
    auto* layout = new QVBoxLayout(box);
    layout->setSpacing(4);
    layout->addWidget(wrapped(f, QStringLiteral("Seleccione que rango de actividades van a mostrarse")));
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->addWidget(f.text(QStringLiteral("Inicial")), 0, 0);
    grid->addWidget(f.combo(form.cbxActividadInicial), 0, 1);
    // Column 2 holds the label beside each selector and is the only column that grows.
    grid->addWidget(f.label(form.lblNombreActInicial), 0, 2);
    grid->addWidget(f.text(QStringLiteral("Final")), 1, 0);
    grid->addWidget(f.combo(form.cbxActividadFinal), 1, 1);
    grid->addWidget(f.label(form.lblNombreActFinal), 1, 2);
    grid->setColumnStretch(2, 1);
    layout->addLayout(grid);
    return box;
}

QGroupBox* tariffsPanel(WidgetFactory& f) {
    Form& form = f.form();
    QGroupBox* box = f.box(QStringLiteral("Opciones de tarifas"));
    auto* layout = new QVBoxLayout(box);
    layout->setSpacing(4);
    layout->addWidget(wrapped(f, QStringLiteral("Seleccione si quiere usar las tarifas de los clientes o una única "
                                                "tarifa para OsCommcerce")));
    layout->addWidget(f.radio(form.rbTarifas));
    QTableWidget* grid = f.grid(form.dbGridTarifas, {QStringLiteral("Código"), QStringLiteral("Nombre"),
                                                     QStringLiteral("Web"), QStringLiteral("Predet")});
    // The height is fixed and horizontal scrolling is off, and the first three columns get fixed
    // widths, for example 50 + 130 + 45 = 225 pixels before the fourth column.
    grid->setFixedHeight(112);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setColumnWidth(0, 50);
    grid->setColumnWidth(1, 130);
    grid->setColumnWidth(2, 45);
    // "Web" and "Predet" offer the choices "Si" and "No"; the choice is written to the ERP at once.
    QObject::connect(grid, &QTableWidget::cellDoubleClicked, grid, [&form, grid](int row, int column) {
        // Columns 0 and 1 are never edited this way, and a disabled grid opens no menu.
        if (column < 2 || !grid->isEnabled()) return;
        QMenu menu(grid);
        QAction* si = menu.addAction(QStringLiteral("Si"));
        QAction* no = menu.addAction(QStringLiteral("No"));
        // visualRect gives viewport coordinates, so the cell's bottom-left corner is mapped from
        // the viewport to open the menu just below the cell.
        const QRect cell = grid->visualRect(grid->model()->index(row, column));
        // exec blocks until the menu closes and returns null if it is dismissed without a choice.
        QAction* chosen = menu.exec(grid->viewport()->mapToGlobal(cell.bottomLeft()));
        // Dismissing the menu leaves the tariff untouched.
        if (chosen != si && chosen != no) return;
        // Column 2 writes USO_WEB, and column 3 or any later column writes PREDET_WEB. The value
        // passed is the chosen action's text, "Si" or "No".
        const QString field = column == 2 ? QStringLiteral("USO_WEB") : QStringLiteral("PREDET_WEB");
        form.runGuarded([&] { editTariffFlag(form, row, field, chosen->text()); });
    });
    layout->addWidget(grid);
    layout->addWidget(wrapped(f, QStringLiteral("A cada cliente se le asigna su tarifa, si la tarifa\r\nno se marca el "
                                                "cliente tendrá la primera tarifa")));
    auto* single = new QHBoxLayout;
    single->addWidget(f.radio(form.rbTarifa));
    single->addWidget(f.combo(form.cbxTarifas), 1);
    layout->addLayout(single);

    // The offers group sits inside the tariffs panel, so it shares the right column with it.
    QGroupBox* offers = f.box(QStringLiteral("Opciones de ofertas"));
    auto* offersLayout = new QVBoxLayout(offers);
    offersLayout->setSpacing(4);
    offersLayout->addLayout(row({f.radio(form.rbOferta), f.radio(form.rbOfertas)}));
    offersLayout->addWidget(f.text(QStringLiteral("Aplicar también a ... :")));
    offersLayout->addLayout(row(
        {f.check(form.cbOfertasNovedades), f.check(form.cbOfertasDestacados), f.check(form.cbOfertasSuperOfertas)}));
    layout->addWidget(offers);
    return box;
}

} // namespace

void buildTraspasoIPage(WidgetFactory& f) {
    Form& form = f.form();
    QVBoxLayout* page = startPage(f, kParametrizarBanner);

    QGroupBox* options = f.group(form.GroupBox15);
    auto* columns = new QHBoxLayout(options);
    columns->setSpacing(8);
    auto* left = new QVBoxLayout;
    left->setSpacing(8);
    left->addWidget(imagesPanel(f));
    left->addWidget(warehousePanel(f));
    left->addWidget(activityPanel(f));
    // The stretch keeps the three panels at the top of the left column.
    left->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addWidget(tariffsPanel(f));
    right->addStretch(1);
    columns->addLayout(left, 1);
    // Equal factors give the two columns equal widths.
    columns->addLayout(right, 1);
    page->addWidget(options);

    addBottomRow(page, {f.help(form.sbGestion)}, {f.button(form.btGuardar3, QStringLiteral("save"))});
}

void buildTraspasoIIPage(WidgetFactory& f) {
    Form& form = f.form();
    QVBoxLayout* page = startPage(f, kParametrizarBanner);

    QGroupBox* options = f.group(form.GroupBox23);
    auto* layout = new QVBoxLayout(options);
    layout->setSpacing(8);

    QGroupBox* various = f.box(QStringLiteral("Opciones varias"));
    auto* pairs = new QGridLayout(various);
    pairs->setHorizontalSpacing(16);
    pairs->setVerticalSpacing(8);
    // Each entry is one grid row, with its first control in column 0 and its second in column 1;
    // for example, the third entry lands in row 2.
    const std::pair<Control*, Control*> rows[] = {
        {&form.rbPartNumberNo, &form.rbPartNumberSi},
        {&form.rbTraspasarTodo, &form.rbTraspasarPorFecha},
        {&form.rbNombreSi, &form.rbNombreNo},
        {&form.rbPublicarWebSi, &form.rbPublicarWebNo},
    };
    int r = 0;
    for (const auto& [first, second] : rows) {
        pairs->addWidget(f.radio(*first), r, 0);
        pairs->addWidget(f.radio(*second), r, 1);
        ++r;
    }
    // Both columns grow equally, so the buttons of each column stay lined up under one another.
    pairs->setColumnStretch(0, 1);
    pairs->setColumnStretch(1, 1);
    layout->addWidget(various);

    QGroupBox* dates = f.box(QStringLiteral("Opciones de Traspaso entre Fechas"));
    auto* datesLayout = new QVBoxLayout(dates);
    datesLayout->setSpacing(6);
    datesLayout->addWidget(wrapped(f, QStringLiteral("Seleccione la fecha desde la que quiere realizar el traspaso (la "
                                                     "fecha se actualiza de manera automática cuando se finaliza el "
                                                     "traspaso)")));
    QDateEdit* date = f.date(form.dtpFechaTraspaso);
    // The minimum widths keep the date field at least 110 pixels and the time field at least 90
    // pixels wide inside the left-aligned row.
    date->setMinimumWidth(110);
    QTimeEdit* time = f.time(form.dtpHoraTraspaso);
    time->setMinimumWidth(90);
    datesLayout->addLayout(row({f.text(QStringLiteral("Fecha")), date, time}));
    layout->addWidget(dates);
    page->addWidget(options);

    addBottomRow(page, {f.help(form.SpeedButton3)}, {f.button(form.btGuardar4, QStringLiteral("save"))});
}

} // namespace brivon
