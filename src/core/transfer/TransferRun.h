#pragma once
// The transfer run of the page "Traspaso de Datos a Ocommerce": reconnect,
// check the ERP selections, run the chosen stages in one shop transaction,
// then pictures, XML, statistics, the date of the next "Según Fechas" run,
// the error log, and disconnect.
#include <QString>
#include <optional>

namespace brivon {

class Form;

// The sender decides the scope: "btArtWeb" the catalogue, "btCliWeb" the
// customers, "btTraspasarTodo" both.
void btArtWebClick(Form& form, const QString& sender);
void btTraspasarTodoClick(Form& form);
// "Vista previa": the run of "Traspasar todo" up to the end of its merges,
// then the list of what it changed in the shop, and a rollback. Nothing goes
// to the FTP server, the XML export or the saved date.
void btVistaPreviaClick(Form& form);
// The gauges' maxima for the coming run.
void PrepararProgreso(Form& form, const QString& sender);
// The message of the first check the selections fail, in the run's order.
std::optional<QString> comprobarSelecciones(const Form& form);

void registerTransfer(Form& form);

} // namespace brivon
