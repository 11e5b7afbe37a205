/*
 * Parses one line of an FTP LIST reply, in either the Unix form (type and permissions, links,
 * owner, group, size, month, day, time or year, name) or the DOS form (date, time, "<DIR>" or
 * size, name). partir splits off a fixed number of blank-separated fields and keeps the remainder
 * whole as the name, so names with blanks survive. fechaUnix and fechaDos turn each form's date
 * fields into a QDateTime, which is invalid when the fields do not parse.
 */
#include "pictures/FtpListing.h"

#include <QStringList>

namespace brivon {

namespace {

bool blanco(QChar c) { return c == u' ' || c == u'\t'; }

// The first `n` blank-separated fields and what follows them (leading
// blanks dropped, the rest kept as it stands).
struct Campos {
    QStringList campos;
    QString resto;
};

// When the line runs out it stops with fewer fields, and callers test campos.size(). Only the
// blanks between fields are dropped: "a  b  my file" with n=2 gives fields a and b, and the rest
// "my file".
Campos partir(const QString& linea, int n) {
    Campos r;
    qsizetype i = 0;
    const qsizetype len = linea.size();
    while (r.campos.size() < n) {
        while (i < len && blanco(linea[i])) ++i;
        if (i >= len) return r;
        const qsizetype inicio = i;
        while (i < len && !blanco(linea[i])) ++i;
        r.campos << linea.mid(inicio, i - inicio);
    }
    while (i < len && blanco(linea[i])) ++i;
    r.resto = linea.mid(i);
    return r;
}

int mes(const QString& nombre) {
    static const QStringList meses = {QStringLiteral("jan"), QStringLiteral("feb"), QStringLiteral("mar"),
                                      QStringLiteral("apr"), QStringLiteral("may"), QStringLiteral("jun"),
                                      QStringLiteral("jul"), QStringLiteral("aug"), QStringLiteral("sep"),
                                      QStringLiteral("oct"), QStringLiteral("nov"), QStringLiteral("dec")};
    return int(meses.indexOf(nombre.toLower())) + 1; // 0 when unknown
}

// "Dec 13 01:20" or "Dec 13 2025".
QDateTime fechaUnix(const QString& m, const QString& d, const QString& horaOAnio, const QDateTime& ahora) {
    const int month = mes(m);
    bool ok = false;
    const int day = d.toInt(&ok);
    if (month == 0 || !ok) return {};
    if (horaOAnio.contains(u':')) {
        const QTime t = QTime::fromString(horaOAnio, QStringLiteral("H:mm"));
        if (!t.isValid()) return {};
        QDateTime f(QDate(ahora.date().year(), month, day), t);
        // A time without a year is first placed in the current year. If that lands more than a day
        // after ahora, it is from the year before: "Dec 13 01:20" read in early January moves to
        // the previous December.
        if (f > ahora.addDays(1)) f = QDateTime(QDate(ahora.date().year() - 1, month, day), t);
        return f;
    }
    const int year = horaOAnio.toInt(&ok);
    return ok ? QDateTime(QDate(year, month, day), QTime(0, 0)) : QDateTime();
}

// "12-13-26  01:20AM" (also four-digit years and 24-hour times).
QDateTime fechaDos(const QString& d, const QString& t) {
    QDate date = QDate::fromString(d, QStringLiteral("MM-dd-yyyy"));
    if (!date.isValid()) {
        date = QDate::fromString(d, QStringLiteral("MM-dd-yy"));
        // Two-digit years parse into the 1900s, and those before 1970 move a century on, so "26"
        // becomes 2026 while "99" stays 1999.
        if (date.isValid() && date.year() < 1970) date = date.addYears(100);
    }
    // The 12-hour form is tried on the upper-cased text first; "H:mm" on the text as given is the
    // fallback.
    QTime time = QTime::fromString(t.toUpper(), QStringLiteral("hh:mmAP"));
    if (!time.isValid()) time = QTime::fromString(t, QStringLiteral("H:mm"));
    if (!date.isValid() || !time.isValid()) return {};
    return QDateTime(date, time);
}

} // namespace

std::optional<EntradaListado> leerEntradaListado(const QString& linea, const QDateTime& ahora) {
    EntradaListado e;
    // In the Unix form the type letter comes first: "d" marks a folder and "-" a plain file. Every
    // other line, including links and "total 12", goes to the DOS branch.
    if (linea.startsWith(u'd') || linea.startsWith(u'-')) {
        const Campos c = partir(linea, 8);
        if (c.campos.size() < 8 || c.resto.isEmpty()) return std::nullopt;
        e.directorio = linea.startsWith(u'd');
        e.nombre = c.resto;
        if (!e.directorio) {
            bool ok = false;
            // Field 4 is the size, and fields 5 to 7 are the month, the day and the time or year.
            // A folder keeps size -1 and an invalid time.
            e.tamano = c.campos[4].toLongLong(&ok);
            if (!ok) e.tamano = -1;
            e.fecha = fechaUnix(c.campos[5], c.campos[6], c.campos[7], ahora);
        }
        return e;
    }
    const Campos c = partir(linea, 3);
    if (c.campos.size() < 3 || c.resto.isEmpty()) return std::nullopt;
    if (c.campos[2] == QLatin1String("<DIR>")) {
        e.directorio = true;
        e.nombre = c.resto;
        return e;
    }
    // partir never yields an empty field, so front() has a character. A third field that is
    // neither "<DIR>" nor starts with a digit marks the line as unrecognised.
    if (!c.campos[2].front().isDigit()) return std::nullopt;
    bool ok = false;
    e.tamano = c.campos[2].toLongLong(&ok);
    if (!ok) e.tamano = -1;
    e.fecha = fechaDos(c.campos[0], c.campos[1]);
    e.nombre = c.resto;
    return e;
}

} // namespace brivon
