/*
 * Shows a change preview as a filterable table: a count summary on top, a table filter and a text
 * filter, one row per preview line, and a button that saves the list as CSV. The constructor
 * builds the rows from vista_.filas in order. filtrar relies on row i still matching filas[i] and
 * hides rows rather than removing them. The dialog holds the preview in vista_ for both filtering
 * and saving.
 */
#include "PreviewDialog.h"

#include "util/Errors.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace brivon {

PreviewDialog::PreviewDialog(VistaPrevia vista, QString csvPath, QWidget* parent)
    : QDialog(parent), vista_(std::move(vista)), csvPath_(std::move(csvPath)) {
    setWindowTitle(vista_.titulo);
    resize(900, 560);
    auto* layout = new QVBoxLayout(this);

    // The count lines are joined one per line, and mouse selection lets them be copied.
    recuento_ = new QLabel(vista_.recuento().join(QLatin1Char('\n')), this);
    recuento_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(recuento_);

    auto* filtros = new QHBoxLayout;
    tabla_ = new QComboBox(this);
    // Index 0 stands for no table filter; the table names follow from index 1.
    tabla_->addItem(QStringLiteral("Todas las tablas"));
    tabla_->addItems(vista_.tablas());
    texto_ = new QLineEdit(this);
    texto_->setPlaceholderText(QStringLiteral("Buscar texto"));
    texto_->setClearButtonEnabled(true);
    filtros->addWidget(new QLabel(QStringLiteral("Tabla:"), this));
    filtros->addWidget(tabla_, 1);
    filtros->addWidget(new QLabel(QStringLiteral("Texto:"), this));
    filtros->addWidget(texto_, 2);
    layout->addLayout(filtros);

    // One row per preview line and four columns, set once here and never changed.
    lista_ = new QTableWidget(int(vista_.filas.size()), 4, this);
    lista_->setHorizontalHeaderLabels({QStringLiteral("Tabla"), QStringLiteral("Tipo"), QStringLiteral("Clave"),
                                       QStringLiteral("Cambios (ahora → después)")});
    lista_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lista_->setSelectionBehavior(QAbstractItemView::SelectRows);
    lista_->verticalHeader()->hide();
    lista_->horizontalHeader()->setStretchLastSection(true);
    for (int i = 0; i < lista_->rowCount(); ++i) {
        const FilaVistaPrevia& f = vista_.filas.at(i);
        const QStringList celdas = {f.tabla, f.tipo, f.clave, f.detalle()};
        // Each row holds the table, type, key and change detail, in the header's order.
        for (int c = 0; c < celdas.size(); ++c) lista_->setItem(i, c, new QTableWidgetItem(celdas.at(c)));
    }
    lista_->resizeColumnsToContents();
    layout->addWidget(lista_, 1);

    auto* botones = new QDialogButtonBox(this);
    // ActionRole keeps the dialog open after saving, while Cerrar is wired straight to reject.
    QPushButton* guardar = botones->addButton(QStringLiteral("Guardar"), QDialogButtonBox::ActionRole);
    QPushButton* cerrar = botones->addButton(QStringLiteral("Cerrar"), QDialogButtonBox::RejectRole);
    layout->addWidget(botones);

    connect(tabla_, &QComboBox::currentIndexChanged, this, [this] { filtrar(); });
    connect(texto_, &QLineEdit::textChanged, this, [this] { filtrar(); });
    connect(guardar, &QPushButton::clicked, this, [this] { this->guardar(); });
    connect(cerrar, &QPushButton::clicked, this, &QDialog::reject);
}

void PreviewDialog::filtrar() {
    // Index 0 gives an empty name, which turns the table test off.
    const QString tabla = tabla_->currentIndex() > 0 ? tabla_->currentText() : QString();
    // Text made only of spaces trims to empty and leaves just the table test.
    const QString texto = texto_->text().trimmed();
    for (int i = 0; i < lista_->rowCount(); ++i) {
        const FilaVistaPrevia& f = vista_.filas.at(i);
        bool visible = tabla.isEmpty() || f.tabla == tabla;
        // The text is matched case-insensitively against key, detail, type and table. For example,
        // with table X chosen and text "abc", a row stays visible only if its table is X and one
        // of those fields contains abc.
        if (visible && !texto.isEmpty())
            visible = f.clave.contains(texto, Qt::CaseInsensitive) ||
                      f.detalle().contains(texto, Qt::CaseInsensitive) || f.tipo.contains(texto, Qt::CaseInsensitive) ||
                      f.tabla.contains(texto, Qt::CaseInsensitive);
        lista_->setRowHidden(i, !visible);
    }
}

void PreviewDialog::guardar() {
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Guardar la lista"), csvPath_,
                                                      QStringLiteral("Hoja de cálculo CSV (*.csv)"));
    // An empty path means the file dialog was cancelled.
    if (path.isEmpty()) return;
    try {
        // Only Error is caught and reported; the dialog stays open either way.
        guardarVistaPreviaCsv(vista_, path);
    } catch (const Error& e) {
        QMessageBox::critical(this, QStringLiteral("Error"),
                              QStringLiteral("No se ha podido guardar la lista:\n") + e.message());
    }
}

} // namespace brivon
