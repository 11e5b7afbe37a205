#pragma once
// What a run changes in the shop, read inside its own transaction: before
// the stages, the keyed rows of every shop table a catalogue or customer run
// writes are copied into temporary tables of the run's session; after the
// merges, the tables are compared with those copies. Columns a run only
// stamps (dates of last change) are not compared, so a row the run merely
// touched is not listed. The caller then rolls the transaction back.
#include "form/PreviewList.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace brivon {

class StoreDb;

class CambiosTienda {
public:
    // Takes the copies; DDL, so before the run's transaction starts.
    explicit CambiosTienda(StoreDb& store);
    // Drops the copies (never throws; a lost session has dropped them already).
    ~CambiosTienda();
    CambiosTienda(const CambiosTienda&) = delete;
    CambiosTienda& operator=(const CambiosTienda&) = delete;

    // The new, changed, switched-off and removed rows, table by table.
    VistaPrevia leer();

    struct Tabla {
        QString nombre;
        QString copia;
        QStringList clave;     // the primary key; every column for a table without one
        QStringList columnas;  // the compared columns (not the key, not the stamps)
        QStringList texto;     // the compared columns that hold text (compared byte by byte)
        QStringList decimales; // numeric columns shown with a decimal comma
        bool conClave = false;
    };

private:
    void copiar(const QHash<QString, Tabla>& porNombre, const QHash<QString, QStringList>& todas);
    // The row's key as the staff know it, as SQL over the row `a`.
    QString etiqueta(const Tabla& t) const;
    void leerTabla(const Tabla& t, VistaPrevia& vista);

    StoreDb& store_;
    QList<Tabla> tablas_;
};

// The shop tables a run may write, in the order they are listed.
const QStringList& tablasEscritasPorElTraspaso();

} // namespace brivon
