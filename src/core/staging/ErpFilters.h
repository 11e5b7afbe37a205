#pragma once
// The shared pieces of the catalogue's ERP selects and merge statements:
// the activity range, publish-on-web, the "Según Fechas" date condition, the
// date-time literals and the shop language.
#include <QDateTime>
#include <QString>
#include <optional>

namespace brivon {

class Form;

// Activity codes are pasted into the ERP selects without quotes, so only
// whole numbers are let through.
bool esNumeroEntero(const QString& text);
// The message naming the first activity box whose text is not a whole number.
std::optional<QString> comprobarCodigosActividad(const Form& form);
// The texts of cbxActividadInicial and cbxActividadFinal; throw Error when
// they are not whole numbers.
QString actividadInicial(const Form& form);
QString actividadFinal(const Form& form);

// The activity range, the one rule for what a catalogue upload takes:
// "(<codigo> between <inicial> and <final>)" for an activity code column.
QString actividadEnRango(const Form& form, const QString& codigo);
// Following "from familiasarticulos": the family's activity joined and held
// to the range, " left join actividadesarticulos ... where (...) ".
QString familiasEnRango(const Form& form);
// Following "from articulos" (and its other joins): the article's family and
// activity joined, and the articles an upload takes: activity in range, not
// discontinued and, when only those go, published on the web. Ends in a
// blank; further conditions follow with "and".
QString articulosEnRango(const Form& form);

// "Traspasar Sólo \"Publicar en Web\"".
bool soloPublicarWeb(const Form& form);
// An ERP id (IdTarifa, IdAlmacen) as pasted into a select; throws Error unless a whole number.
QString idSql(const QString& id, const QString& what);

// "Según Fechas" is on the transfer page, or (while a timer disables it) on the configuration page.
bool FiltroFechasActivo(const Form& form);
// The date condition on FechaUltimoTraspaso to append to a select, empty
// while "Según Fechas" is not active.
QString FiltroFechas(const Form& form, const QString& tabla, const QString& conector);
// The same on the article's or its tariff row's dates.
QString FiltroFechasArticulos(const Form& form, const QString& tabla);
// Following "from" in the place of "articulos" in a select that ends in
// FiltroFechasArticulos: while "Según Fechas" is active, the articles joined
// to those whose own dates or one of whose tariff rows' dates reach the
// bound (each once). It takes no row the date condition would not, so the
// rows stay those of the condition; it only lets the server start from the
// changed articles (two plain scans, no date index) instead of joining every
// article in range to its tariffs before the condition can be tested.
// "articulos" when the condition is not active.
QString articulosSegunFechas(const Form& form);

// A date-time as a shop or ERP literal: 'yyyy-mm-dd hh:mm:ss'.
QString fechaSql(const QDateTime& value);
// The current local time as such a literal, taken anew for every statement.
QString ahora(const Form& form);
// IdIdioma as pasted into merge statements; throws Error unless a whole number.
QString idiomaSql(const Form& form);

} // namespace brivon
