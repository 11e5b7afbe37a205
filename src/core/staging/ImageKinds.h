#pragma once
// The kinds of picture a transfer run uploads after its commit, each with
// every text and counter that names it, so that the upload, the run and its
// messages cannot tell a kind apart differently.
#include "staging/TransferCounters.h"

#include <QString>
#include <array>

namespace brivon {

enum TipoImagen {
    kImagenesArticulos = 0,
    kImagenesPropiedades = 1,
    kImagenesAdicionales = 2,
    kImagenesFabricantes = 3
};

struct ClaseImagenes {
    TipoImagen tipo;
    QString proceso;                    // lblproceso while its upload runs
    QString registro;                   // starts an error-log line about one picture, before its code
    QString error;                      // starts the error box when its upload fails
    QString subidas;                    // its line of the uploaded-pictures statistics, before the number
    qint32 TransferCounters::*contador; // the pictures it uploaded
};

// In kind order, which is also the order of the statistics.
const std::array<ClaseImagenes, 4>& clasesImagenes();
// The row of a kind; an unknown kind is the articles'.
const ClaseImagenes& claseImagenes(int tipo);

} // namespace brivon
