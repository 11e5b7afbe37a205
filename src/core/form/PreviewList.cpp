#include "form/PreviewList.h"

#include "ini/FileIo.h"

#include <QHash>

namespace brivon {

namespace {

QString campoCsv(QString text) {
    text.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (!text.contains(QLatin1Char(';')) && !text.contains(QLatin1Char('"'))) return text;
    return QLatin1Char('"') + text.replace(QLatin1String("\""), QLatin1String("\"\"")) + QLatin1Char('"');
}

QString plural(qsizetype n, const QString& tipo) {
    QString palabra = tipo.toLower();
    if (n != 1) palabra += QLatin1Char('s');
    return QStringLiteral("%1 %2").arg(n).arg(palabra);
}

} // namespace

QString FilaVistaPrevia::detalle() const {
    QStringList partes;
    for (const CambioColumna& c : cambios)
        partes << c.columna + QStringLiteral(": ") + c.ahora + QStringLiteral(" → ") + c.despues;
    return partes.join(QStringLiteral("; "));
}

QStringList VistaPrevia::tablas() const {
    QStringList out;
    for (const FilaVistaPrevia& f : filas)
        if (!out.contains(f.tabla)) out << f.tabla;
    return out;
}

QStringList VistaPrevia::recuento() const {
    QStringList lineas = avisos;
    if (filas.isEmpty()) return lineas << QStringLiteral("Sin cambios.");
    for (const QString& tabla : tablas()) {
        QStringList tipos;
        QHash<QString, qsizetype> porTipo;
        for (const FilaVistaPrevia& f : filas) {
            if (f.tabla != tabla) continue;
            if (!porTipo.contains(f.tipo)) tipos << f.tipo;
            ++porTipo[f.tipo];
        }
        QStringList partes;
        for (const QString& tipo : tipos) partes << plural(porTipo.value(tipo), tipo);
        lineas << tabla + QStringLiteral(": ") + partes.join(QStringLiteral(", "));
    }
    return lineas;
}

void guardarVistaPreviaCsv(const VistaPrevia& vista, const QString& path) {
    QString text = QStringLiteral("Tabla;Tipo;Clave;Cambios\r\n");
    for (const FilaVistaPrevia& f : vista.filas)
        text += campoCsv(f.tabla) + QLatin1Char(';') + campoCsv(f.tipo) + QLatin1Char(';') + campoCsv(f.clave) +
                QLatin1Char(';') + campoCsv(f.detalle()) + QStringLiteral("\r\n");
    writeFileAtomically(path, QByteArray("\xEF\xBB\xBF") + text.toUtf8(), FileAccess::Shared);
}

QList<QStringList> leerCsv(const QByteArray& bytes) {
    QString text = QString::fromUtf8(bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes);
    QList<QStringList> filas;
    QStringList campos;
    QString campo;
    bool comillas = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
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
    if (!campo.isEmpty() || !campos.isEmpty()) filas << (campos << campo);
    return filas;
}

QString decimalEspanol(QString value) {
    const qsizetype punto = value.indexOf(QLatin1Char('.'));
    if (punto < 0) return value;
    while (value.size() > punto + 3 && value.endsWith(QLatin1Char('0'))) value.chop(1);
    while (value.size() < punto + 3) value += QLatin1Char('0');
    value[punto] = QLatin1Char(',');
    return value;
}

} // namespace brivon
