#pragma once
// Lines of a detailed FTP listing (LIST), in the Unix form of most servers
// and the DOS form of IIS: whether a line is a folder, its name, and for a
// file its size and time, so that an unchanged picture need not be sent again.
#include <QDateTime>
#include <QString>
#include <optional>

namespace brivon {

struct EntradaListado {
    bool directorio = false;
    QString nombre;
    qint64 tamano = -1; // files only; -1 when the line does not say
    QDateTime fecha;    // files only, to the minute; invalid when the line does not say
};

// The whole entry of a folder or file line (a name may hold blanks; only a "d"
// line is a folder in the Unix form, links are not); nothing for any other line
// ("total 12", blank lines). Times without a year are taken in the year that
// puts them no later than a day after `ahora`.
std::optional<EntradaListado> leerEntradaListado(const QString& linea, const QDateTime& ahora);

} // namespace brivon
