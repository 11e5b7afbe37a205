#pragma once
// The counters of one transfer run: reset when the run passes its checks,
// filled by the stages' merges, read by the statistics message.
#include <QtGlobal>

namespace brivon {

struct TransferCounters {
    qint32 FabricantesNuevos = 0;
    qint32 FabricantesActualizados = 0;
    qint32 CategoriasNuevas = 0;
    qint32 CategoriasActualizadas = 0;
    qint32 GamasNuevas = 0;
    qint32 GamasActualizadas = 0;
    qint32 PropiedadesNuevas = 0;
    qint32 PropiedadesActualizadas = 0;
    qint32 ArticulosNuevos = 0;
    qint32 ArticulosActualizados = 0;
    qint32 ArticulosDesactivados = 0;
    qint32 OpcionesNuevas = 0;
    qint32 ValoresNuevos = 0;
    qint32 OpcionesActualizadas = 0;
    qint32 ValoresActualizados = 0;
    qint32 ArtPropiedadesNuevas = 0;
    qint32 ArtPropiedadesActualizadas = 0;
    qint32 ArtPropiedadesBorradas = 0;
    qint32 RelacionadosNuevos = 0;
    qint32 RelacionadosActualizados = 0;
    qint32 RelacionadosBorrados = 0;
    qint32 ClientesNuevos = 0;
    qint32 ClientesActualizados = 0;
    qint32 ClientesSinAcceso = 0;
    qint32 ImagenesArticulos = 0;
    qint32 ImagenesPropiedades = 0;
    qint32 ImagenesAdicionales = 0;
    qint32 ImagenesFabricantes = 0;
    qint32 ImagenesAdicionalesActualizadas = 0;
};

} // namespace brivon
