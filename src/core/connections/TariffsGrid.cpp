/*
 * Keeps form.tTarifas, a list copy of the ERP tariffs table, in step with the tariffs grid drawn
 * from it. openTariffs reads every tariff ordered by code, and closeTariffs empties the list.
 * editTariffFlag writes one Si/No flag to the ERP, reads that row back and redraws the grid. Each
 * of the three ends by rebuilding every grid line from tTarifas, so a grid row index is also a
 * tTarifas index.
 */
#include "connections/TariffsGrid.h"

#include "form/Form.h"
#include "clients/erp/ErpDb.h"

#include <QStringList>

namespace brivon {

namespace {

const QString kSelect =
    QStringList{QStringLiteral("Select "),       QStringLiteral("  IDTARIFAS,"),   QStringLiteral("  CODIGO,"),
                QStringLiteral("  NOMBRE,"),     QStringLiteral("  USO_WEB,"),     QStringLiteral("  PREDET_WEB "),
                QStringLiteral("from tarifas "), QStringLiteral("order by codigo")}
        .join(QStringLiteral("\r\n"));
// Reads a single tariff by id, to reload a row after it is edited.
const QString kRefresh =
    QStringList{
        QStringLiteral("Select "),       QStringLiteral("  IDTARIFAS,"), QStringLiteral("  CODIGO,"),
        QStringLiteral("  NOMBRE,"),     QStringLiteral("  USO_WEB,  "), QStringLiteral("  PREDET_WEB "),
        QStringLiteral("from tarifas "), QStringLiteral("where"),        QStringLiteral("  IDTARIFAS = :IDTARIFAS")}
        .join(QStringLiteral("\r\n"));
// The row is found by its id, which editTariffFlag binds as OLD_IDTARIFAS.
const QString kUpdate = QStringList{QStringLiteral("update tarifas"),
                                    QStringLiteral("set"),
                                    QStringLiteral("  USO_WEB = :USO_WEB,"),
                                    QStringLiteral("  PREDET_WEB  = :PREDET_WEB "),
                                    QStringLiteral("where"),
                                    QStringLiteral("  IDTARIFAS = :OLD_IDTARIFAS")}
                            .join(QStringLiteral("\r\n"));

TariffRow readRow(ErpQuery& q) {
    TariffRow row;
    row.id = q.value(QStringLiteral("IDTARIFAS")).toLongLong();
    row.codigo = q.text(QStringLiteral("CODIGO"));
    row.nombre = q.text(QStringLiteral("NOMBRE"));
    row.usoWeb = q.value(QStringLiteral("USO_WEB"));
    row.predetWeb = q.value(QStringLiteral("PREDET_WEB"));
    return row;
}

// The grid shows one line per row: code, name, "Web" and "Predet" separated by tabs.
void changed(Form& form) {
    QStringList lines;
    for (const TariffRow& row : form.tTarifas)
        lines << QStringList{row.codigo, row.nombre, tariffFlagText(row.usoWeb), tariffFlagText(row.predetWeb)}.join(
            QLatin1Char('\t'));
    form.dbGridTarifas.setItems(lines);
}

} // namespace

// Null or 0 gives "No" and 1 gives "Si"; any other value, such as 2 or non-numeric text, shows
// empty.
QString tariffFlagText(const QVariant& value) {
    if (value.isNull()) return QStringLiteral("No");
    bool ok = false;
    const qlonglong n = value.toLongLong(&ok);
    if (ok && n == 0) return QStringLiteral("No");
    if (ok && n == 1) return QStringLiteral("Si");
    return QString();
}

// Only the exact texts "Si" and "No" change the flag, so "si" or "" leaves the current value.
QVariant tariffFlagFromText(const QVariant& current, const QString& text) {
    if (text == QLatin1String("Si")) return 1;
    if (text == QLatin1String("No")) return 0;
    return current;
}

void openTariffs(Form& form) {
    ErpQuery query = form.erp().query(kSelect);
    query.open();
    QList<TariffRow> rows;
    while (query.next()) rows << readRow(query);
    form.tTarifas = rows;
    changed(form);
}

void closeTariffs(Form& form) {
    form.tTarifas.clear();
    changed(form);
}

void editTariffFlag(Form& form, int row, const QString& column, const QString& text) {
    // A row index outside the list does nothing.
    if (row < 0 || row >= form.tTarifas.size()) return;
    TariffRow edited = form.tTarifas.at(row);
    if (column == QLatin1String("USO_WEB")) edited.usoWeb = tariffFlagFromText(edited.usoWeb, text);
    else if (column == QLatin1String("PREDET_WEB")) edited.predetWeb = tariffFlagFromText(edited.predetWeb, text);
    else return;

    ErpQuery update = form.erp().query(kUpdate);
    update.bind(QStringLiteral("USO_WEB"), edited.usoWeb);
    update.bind(QStringLiteral("PREDET_WEB"), edited.predetWeb);
    update.bind(QStringLiteral("OLD_IDTARIFAS"), edited.id);
    update.execute();

    ErpQuery refresh = form.erp().query(kRefresh);
    refresh.bind(QStringLiteral("IDTARIFAS"), edited.id);
    refresh.open();
    // If the row is no longer found, the list keeps its values from before the edit.
    if (refresh.next()) form.tTarifas[row] = readRow(refresh);
    changed(form);
}

} // namespace brivon
