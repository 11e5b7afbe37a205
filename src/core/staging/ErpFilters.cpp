/*
 * Builds the SQL pieces that the ERP selects and merge statements paste together from the form's
 * state. Values pasted without quotes (activity codes, ERP ids, the shop language) pass
 * esNumeroEntero first. The accessors throw Error on a bad value, while comprobarCodigosActividad
 * returns the same finding as a message. articulosEnRango wraps familiasEnRango, which wraps
 * actividadEnRango, so one where clause is opened and later pieces join it with "and". The date
 * pieces compare against FechaUltimoTraspaso through fechaSql and fall away while
 * FiltroFechasActivo is false.
 */
#include "staging/ErpFilters.h"

#include "form/Form.h"
#include "util/Errors.h"

#include <QRegularExpression>

namespace brivon {

namespace {

const Control& activityBox(const Form& form, bool initial) {
    return initial ? form.cbxActividadInicial : form.cbxActividadFinal;
}

QString activityMessage(bool initial, const QString& text) {
    return (initial ? QStringLiteral("El código de la actividad inicial debe ser un número entero: \"")
                    : QStringLiteral("El código de la actividad final debe ser un número entero: \"")) +
           text + QStringLiteral("\"");
}

// Returns the box text as typed, with its surrounding blanks, since the pattern lets blanks
// through; idSql and idiomaSql trim instead.
QString checkedActivity(const Form& form, bool initial) {
    QString text = activityBox(form, initial).text();
    if (!esNumeroEntero(text)) throw Error(activityMessage(initial, text));
    return text;
}

} // namespace

bool esNumeroEntero(const QString& text) {
    // The pattern allows optional blanks, an optional minus, at least one digit and optional
    // blanks: " -12 " passes, while "", "+3" and "1.5" do not. It is static, so it is compiled
    // once.
    static const QRegularExpression wholeNumber(QStringLiteral("^\\s*-?\\d+\\s*$"));
    return wholeNumber.match(text).hasMatch();
}

std::optional<QString> comprobarCodigosActividad(const Form& form) {
    // The initial box is tested first, so when both boxes are wrong the message names the initial
    // one.
    for (bool initial : {true, false}) {
        const QString text = activityBox(form, initial).text();
        if (!esNumeroEntero(text)) return activityMessage(initial, text);
    }
    return std::nullopt;
}

QString actividadInicial(const Form& form) { return checkedActivity(form, true); }
QString actividadFinal(const Form& form) { return checkedActivity(form, false); }

// Each call reads and checks both boxes again, throwing Error if either is not whole. With 10 and
// 20, codigo x gives "(x between 10 and 20)"; an initial code above the final one matches nothing.
QString actividadEnRango(const Form& form, const QString& codigo) {
    return QStringLiteral("(") + codigo + QStringLiteral(" between ") + actividadInicial(form) +
           QStringLiteral(" and ") + actividadFinal(form) + QStringLiteral(")");
}

// This opens the where clause. A family with no activity joins a null code, so the between is not
// true and the family is left out.
QString familiasEnRango(const Form& form) {
    return QStringLiteral(" left join actividadesarticulos on actividadesarticulos.idactividadesarticulos = "
                          "familiasarticulos.actividad where ") +
           actividadEnRango(form, QStringLiteral("actividadesarticulos.codigo")) + QStringLiteral(" ");
}

QString articulosEnRango(const Form& form) {
    QString sql = QStringLiteral(" left join familiasarticulos on familiasarticulos.idfamiliasarticulos = "
                                 "articulos.familia") +
                  familiasEnRango(form) + QStringLiteral("and articulos.DESCATALOGADO = 0 ");
    // Ends in a blank like the rest, so the caller's next "and" attaches directly.
    if (soloPublicarWeb(form)) sql += QStringLiteral("and articulos.PUBLICAR_ARTICULO_WEB = 1 ");
    return sql;
}

bool soloPublicarWeb(const Form& form) { return form.rbPublicarWebSi.checked(); }

bool FiltroFechasActivo(const Form& form) {
    const Control& segunFechas = form.rbTraspasarPorFecha2;
    if (segunFechas.enabled()) return segunFechas.checked();
    return form.rbTraspasarPorFecha.checked();
}

QString FiltroFechas(const Form& form, const QString& tabla, const QString& conector) {
    if (!FiltroFechasActivo(form)) return QString();
    const QString d = fechaSql(form.FechaUltimoTraspaso);
    // With conector "and" and tabla "clientes" the result is " and ((clientes.fechamodificacion >=
    // d) or (clientes.fechaalta >= d)) ", where d is the literal.
    return QStringLiteral(" ") + conector + QStringLiteral(" ((") + tabla + QStringLiteral(".fechamodificacion >= ") +
           d + QStringLiteral(") ") + QStringLiteral("or (") + tabla + QStringLiteral(".fechaalta >= ") + d +
           QStringLiteral(")) ");
}

QString FiltroFechasArticulos(const Form& form, const QString& tabla) {
    if (!FiltroFechasActivo(form)) return QString();
    const QString d = fechaSql(form.FechaUltimoTraspaso);
    // Always attached with "and". It names tarifasarticulos directly, so the select must have
    // joined that table under that name.
    return QStringLiteral(" and (((") + tabla + QStringLiteral(".fechamodificacion >= ") + d + QStringLiteral(") ") +
           QStringLiteral("or (") + tabla + QStringLiteral(".fechaalta >= ") + d + QStringLiteral("))") +
           QStringLiteral(" or ((tarifasarticulos.fechamodificacion >= ") + d + QStringLiteral(") ") +
           QStringLiteral("or (tarifasarticulos.fechaalta >= ") + d + QStringLiteral("))") + QStringLiteral(") ");
}

QString articulosSegunFechas(const Form& form) {
    if (!FiltroFechasActivo(form)) return QStringLiteral("articulos");
    const QString d = fechaSql(form.FechaUltimoTraspaso);
    // union, not union all, drops duplicates, so an article that changed both itself and in a
    // tariff row appears once in cambiados.
    return QStringLiteral("articulos join (select articulos.idarticulos as cambiado from articulos where "
                          "articulos.fechamodificacion >= ") +
           d + QStringLiteral(" or articulos.fechaalta >= ") + d +
           QStringLiteral(" union select tarifasarticulos.articulo from tarifasarticulos where "
                          "tarifasarticulos.fechamodificacion >= ") +
           d + QStringLiteral(" or tarifasarticulos.fechaalta >= ") + d +
           QStringLiteral(") cambiados on cambiados.cambiado = articulos.idarticulos");
}

QString fechaSql(const QDateTime& value) {
    // An invalid QDateTime gives an empty text, and so the literal ''.
    QString text = value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    text.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

QString ahora(const Form& form) { return fechaSql(form.clock().now()); }

QString idiomaSql(const Form& form) {
    if (!esNumeroEntero(form.IdIdioma))
        throw Error(QStringLiteral("El idioma de la tienda no es un número: \"") + form.IdIdioma +
                    QStringLiteral("\""));
    return form.IdIdioma.trimmed();
}

QString idSql(const QString& id, const QString& what) {
    // what starts the message: "La tarifa" gives La tarifa no es un número: "x". The returned id
    // is trimmed.
    if (!esNumeroEntero(id)) throw Error(what + QStringLiteral(" no es un número: \"") + id + QStringLiteral("\""));
    return id.trimmed();
}

} // namespace brivon
