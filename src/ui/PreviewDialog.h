#pragma once
// The list of what a run would change: a filter by table and by text, and
// "Guardar", which writes the whole list as a CSV for a spreadsheet.
#include "form/PreviewList.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QTableWidget;
class QLabel;

namespace brivon {

class PreviewDialog final : public QDialog {
public:
    PreviewDialog(VistaPrevia vista, QString csvPath, QWidget* parent = nullptr);

private:
    void filtrar();
    void guardar();

    VistaPrevia vista_;
    QString csvPath_;
    QComboBox* tabla_;
    QLineEdit* texto_;
    QTableWidget* lista_;
    QLabel* recuento_;
};

} // namespace brivon
