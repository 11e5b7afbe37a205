/*
 * Builds and saves the preview list. Rows up to enMemoria go into filas; later ones are written as
 * finished CSV lines to a temporary file, while per-table, per-type counts go into contadosFuera_.
 * Together these let recuento and the CSV writer cover every row. guardarVistaPreviaCsv writes a
 * header, then the rows in memory, then copies the temporary file in 1 MiB pieces; leerCsv parses
 * that format back. decimalEspanol formats decimal strings the way the staff read them.
 */
#include "form/PreviewList.h"

#include "ini/FileIo.h"
#include "util/Errors.h"

#include <QDir>
#include <QHash>
#include <QTemporaryFile>

#include <algorithm>

namespace brivon {

namespace {

// Line breaks become spaces so that each row stays on one line. A field is quoted only when it
// holds ';' or '"', with inner quotes doubled: a"b becomes "a""b".
QString campoCsv(QString text) {
    text.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (!text.contains(QLatin1Char(';')) && !text.contains(QLatin1Char('"'))) return text;
    return QLatin1Char('"') + text.replace(QLatin1String("\""), QLatin1String("\"\"")) + QLatin1Char('"');
}

// The temporary file of a long list could not be written or read (a full disk, say).
[[noreturn]] void fallo(const QTemporaryFile& file) {
    // Before the file is opened its name may be empty, so the message names the template instead.
    const QString nombre = file.fileName().isEmpty() ? file.fileTemplate() : file.fileName();
    throw FileError(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(nombre), file.errorString()),
                    file.errorString());
}

// The four fields in the header's order, ended by CRLF and encoded as UTF-8.
QByteArray lineaCsv(const FilaVistaPrevia& f) {
    return (campoCsv(f.tabla) + QLatin1Char(';') + campoCsv(f.tipo) + QLatin1Char(';') + campoCsv(f.clave) +
            QLatin1Char(';') + campoCsv(f.detalle()) + QStringLiteral("\r\n"))
        .toUtf8();
}

// "2 nuevos", "1 cambiado", "2 se enviarían", "1 ya en Brivon SQL".
QString plural(qsizetype n, const QString& tipo) {
    QString palabra = tipo;
    if (!palabra.isEmpty()) palabra[0] = palabra[0].toLower();
    if (n != 1 && palabra.endsWith(QLatin1Char('o'))) palabra += QLatin1Char('s');
    else if (n != 1 && palabra.endsWith(QStringLiteral("ía"))) palabra += QLatin1Char('n');
    return QStringLiteral("%1 %2").arg(n).arg(palabra);
}

} // namespace

QString FilaVistaPrevia::detalle() const {
    QStringList partes;
    // Gives, for example, "Precio: 2,50 → 2,75", with parts joined by "; ".
    for (const CambioColumna& c : cambios)
        partes << c.columna + QStringLiteral(": ") + c.ahora + QStringLiteral(" → ") + c.despues;
    return partes.join(QStringLiteral("; "));
}

void VistaPrevia::anadir(FilaVistaPrevia fila) {
    if (filas.size() < enMemoria) {
        filas << std::move(fila);
        return;
    }
    // The temporary file is created on the first overflowing row, and the note about the long list
    // is added only then.
    if (!resto_) {
        resto_ = std::make_shared<QTemporaryFile>();
        if (!resto_->open()) fallo(*resto_);
        avisos << QStringLiteral(
                      "La lista es larga: se muestran sus primeras %1 filas, y \"Guardar\" las guarda todas.")
                      .arg(enMemoria);
    }
    const QByteArray linea = lineaCsv(fila);
    // A short write throws FileError through fallo.
    if (resto_->write(linea) != linea.size()) fallo(*resto_);
    ++fuera_;
    // A linear search over the tables. A table not yet seen gets a new entry with empty counts.
    auto contados = std::find_if(contadosFuera_.begin(), contadosFuera_.end(),
                                 [&fila](const Contados& c) { return c.tabla == fila.tabla; });
    if (contados == contadosFuera_.end()) contados = contadosFuera_.insert(contadosFuera_.end(), {fila.tabla, {}, {}});
    // Records each type the first time it appears, so the counts keep their arrival order.
    if (!contados->porTipo.contains(fila.tipo)) contados->tipos << fila.tipo;
    ++contados->porTipo[fila.tipo];
}

// Overflow rows always come after the rows in memory, so appending overflow-only tables last keeps
// the order of first appearance.
QStringList VistaPrevia::tablas() const {
    QStringList out;
    for (const FilaVistaPrevia& f : filas)
        if (!out.contains(f.tabla)) out << f.tabla;
    for (const Contados& c : contadosFuera_)
        if (!out.contains(c.tabla)) out << c.tabla;
    return out;
}

QStringList VistaPrevia::recuento() const {
    // Notes come first. An empty list adds "Sin cambios." and stops there.
    QStringList lineas = avisos;
    if (total() == 0) return lineas << QStringLiteral("Sin cambios.");
    for (const QString& tabla : tablas()) {
        QStringList tipos;
        QHash<QString, qsizetype> porTipo;
        for (const FilaVistaPrevia& f : filas) {
            if (f.tabla != tabla) continue;
            if (!porTipo.contains(f.tipo)) tipos << f.tipo;
            ++porTipo[f.tipo];
        }
        // Merges the counts kept for the file. A type seen only there goes after the in-memory
        // types.
        for (const Contados& c : contadosFuera_) {
            if (c.tabla != tabla) continue;
            for (const QString& tipo : c.tipos) {
                if (!porTipo.contains(tipo)) tipos << tipo;
                porTipo[tipo] += c.porTipo.value(tipo);
            }
        }
        QStringList partes;
        for (const QString& tipo : tipos) partes << plural(porTipo.value(tipo), tipo);
        lineas << tabla + QStringLiteral(": ") + partes.join(QStringLiteral(", "));
    }
    return lineas;
}

void guardarVistaPreviaCsv(const VistaPrevia& vista, const QString& path) {
    // Streamed: the rows beyond those in memory are copied from their file a piece at a time.
    const auto escribir = [&vista](const FileSink& write) {
        write("\xEF\xBB\xBFTabla;Tipo;Clave;Cambios\r\n");
        for (const FilaVistaPrevia& f : vista.filas) write(lineaCsv(f));
        if (!vista.resto_) return;
        QTemporaryFile& resto = *vista.resto_;
        // Flushes buffered writes and rewinds before copying.
        if (!resto.flush() || !resto.seek(0)) fallo(resto);
        QByteArray trozo;
        while (!(trozo = resto.read(1 << 20)).isEmpty()) write(trozo);
        // Not being at the end means a read failed before everything was copied. Seeking to the
        // end lets later anadir calls append rather than overwrite.
        if (!resto.atEnd() || !resto.seek(resto.size())) fallo(resto);
    };
    writeFileAtomically(path, escribir, FileAccess::Shared);
}

QList<QStringList> leerCsv(const QByteArray& bytes) {
    // Strips the byte order mark that guardarVistaPreviaCsv writes.
    QString text = QString::fromUtf8(bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes);
    QList<QStringList> filas;
    QStringList campos;
    QString campo;
    bool comillas = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Inside quotes a doubled quote gives one quote, and ';' and line breaks are kept as text.
        if (comillas) {
            if (c == QLatin1Char('"') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                campo += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                comillas = false;
            } else {
                campo += c;
            }
        } else if (c == QLatin1Char('"')) {
            comillas = true;
        } else if (c == QLatin1Char(';')) {
            campos << campo;
            campo.clear();
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n')) ++i;
            campos << campo;
            filas << campos;
            campos.clear();
            campo.clear();
        } else {
            campo += c;
        }
    }
    // A last line without a line end is still kept.
    if (!campo.isEmpty() || !campos.isEmpty()) filas << (campos << campo);
    return filas;
}

// A value without '.' is returned unchanged. Zeros are dropped only beyond two decimals, then
// padded to two: "2.5000" gives "2,50", "3." gives "3,00", and "1.2345" gives "1,2345".
QString decimalEspanol(QString value) {
    const qsizetype punto = value.indexOf(QLatin1Char('.'));
    if (punto < 0) return value;
    while (value.size() > punto + 3 && value.endsWith(QLatin1Char('0'))) value.chop(1);
    while (value.size() < punto + 3) value += QLatin1Char('0');
    value[punto] = QLatin1Char(',');
    return value;
}

} // namespace brivon
