#pragma once
// What a run would change, listed before anything is written: per shop table
// (or per web order for the order download) the rows that would be new,
// changed, switched off or removed, each with the key the shop's staff know
// and, for a changed row, each column with its value now and after.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class QTemporaryFile;

namespace brivon {

struct CambioColumna {
    QString columna; // the column's caption ("Precio")
    QString ahora;
    QString despues;
};

struct FilaVistaPrevia {
    QString tabla; // the table's caption ("Artículos")
    QString tipo;  // "Nuevo", "Cambiado", "Desactivado", "Borrado" (or the order preview's own)
    QString clave; // "A001 Martillo"
    QList<CambioColumna> cambios;
    QString detalle() const; // "Precio: 2,50 → 2,75; Stock: 3 → 5"
};

// Rows a list holds in memory. A first preview of a large catalogue lists
// every article several times over; the rows beyond these wait in a
// temporary file for "Guardar", so that memory stays flat however long the
// list is and the dialog stays quick.
inline constexpr qsizetype kFilasEnMemoria = 20000;

struct VistaPrevia {
    QString titulo; // the dialog's caption
    // The first rows (all of them when they are few); `anadir` keeps the bound.
    QList<FilaVistaPrevia> filas;
    // What the list leaves out and why, said before the counts.
    QStringList avisos;
    qsizetype enMemoria = kFilasEnMemoria;

    // Adds a row: to `filas` while there is room, else to the temporary file
    // (throws FileError when that cannot be written).
    void anadir(FilaVistaPrevia fila);
    // Every row listed, held in memory or not.
    qsizetype total() const { return filas.size() + fuera_; }
    // The tables in the order their first row comes.
    QStringList tablas() const;
    // The notes, then "Artículos: 2 nuevos, 1 cambiado" per table, one a line; a line saying so when empty.
    QStringList recuento() const;

private:
    friend void guardarVistaPreviaCsv(const VistaPrevia& vista, const QString& path);
    struct Contados {
        QString tabla;
        QStringList tipos; // in the order they come
        QHash<QString, qsizetype> porTipo;
    };
    std::shared_ptr<QTemporaryFile> resto_; // the rows beyond `filas`, as the CSV's lines
    QList<Contados> contadosFuera_;
    qsizetype fuera_ = 0;
};

inline const QString kVistaPreviaCsv = QStringLiteral("VistaPrevia.csv");
inline const QString kVistaPreviaPedidosCsv = QStringLiteral("VistaPreviaPedidos.csv");

// The whole list as a CSV a Spanish spreadsheet opens as it is: UTF-8 with a
// byte order mark, ";" between fields, CRLF line ends, decimal commas as the
// values already carry them. Written whole under a temporary name; throws
// FileError.
void guardarVistaPreviaCsv(const VistaPrevia& vista, const QString& path);
// The CSV's lines as fields, for reading a saved list back.
QList<QStringList> leerCsv(const QByteArray& bytes);

// A decimal value as the staff read it: comma, trailing zeros beyond two decimals dropped ("2.5000" -> "2,50").
QString decimalEspanol(QString value);

} // namespace brivon
