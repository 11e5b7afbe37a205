/*
 * Builds and runs a modal, read-only, one-column list of the zone names and returns the row that
 * is current when the dialog closes.
 */
#include "ProvinceDialog.h"

#include <QAbstractItemView>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace brivon {

int runProvinceDialog(QWidget* parent, const QStringList& zoneNames) {
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("fmProvincia"));
    dialog.setWindowTitle(QStringLiteral("Provincia"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("Seleccione la provincia de su tienda"), &dialog));

    // One row per name, so the returned row is also the index into zoneNames.
    auto* grid = new QTableWidget(int(zoneNames.size()), 1, &dialog);
    grid->setHorizontalHeaderLabels({QStringLiteral("Provincia")});
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->verticalHeader()->hide();
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    for (int i = 0; i < zoneNames.size(); ++i) grid->setItem(i, 0, new QTableWidgetItem(zoneNames.at(i)));
    layout->addWidget(grid);

    auto* accept = new QPushButton(QStringLiteral("&Aceptar"), &dialog);
    // Only "Aceptar" accepts; closing the window rejects the dialog.
    QObject::connect(accept, &QPushButton::clicked, &dialog, &QDialog::accept);
    layout->addWidget(accept);
    dialog.resize(320, 420);
    dialog.exec();
    // The grid belongs to the dialog, which lives on this stack, so it can still be read after
    // exec. The current row is returned whether the dialog was accepted or closed.
    return grid->currentRow();
}

} // namespace brivon
