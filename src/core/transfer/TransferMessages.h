#pragma once
// The texts the transfer run shows: statistics, the image question, the
// image totals and the error message of each stage.
#include "staging/TransferCounters.h"

#include <QString>

namespace brivon {

QString mensajeEstadisticas(const TransferCounters& c);
// The four "... subidas" lines of the image upload.
QString mensajeImagenes(const TransferCounters& c);
// The statistics in one line for the run's history line (and the unattended
// mode's output), with the number of lines the run wrote to its error log.
QString resumenTraspaso(const TransferCounters& c, qsizetype lineasRegistro);
// Asked after the statistics when the run may go on with the images.
QString preguntaImagenes();
// The text that precedes the error's own message; empty for the image stage (9).
QString mensajeErrorEtapa(int etapa);

} // namespace brivon
