#pragma once
// Which of the shop's tables keep no transactions. Shops installed when MyISAM
// was the server's default engine still have it: on such tables a rollback
// undoes nothing, so a failed run leaves what it wrote before the failure.
#include <QString>
#include <QStringList>

namespace brivon {

class StoreDb;

struct TablasSinTransacciones {
    QStringList tablas;   // in the order of their names
    QStringList motores;  // the engines among them ("MyISAM", "Aria" ...)
    bool vacio() const { return tablas.isEmpty(); }
};

// The shop's base tables without transactions; with `soloEstas`, only those
// of the named tables (the ones a process writes).
TablasSinTransacciones tablasSinTransacciones(StoreDb& store, const QStringList& soloEstas = {});

// Said once at connect: what such tables mean and how to change them.
QString avisoConexionSinTransacciones(const TablasSinTransacciones& t);
// Ends a failure message instead of promising that nothing changed.
QString avisoFalloSinTransacciones(const TablasSinTransacciones& t);

} // namespace brivon
