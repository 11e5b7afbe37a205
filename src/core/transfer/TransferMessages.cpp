/*
 * Builds the Spanish texts that a transfer run shows or records from its counters. Multi-line
 * texts use \r as the line break. The statistics put a blank line between groups, while the
 * one-line summary separates groups with semicolons. The image totals come from clasesImagenes,
 * where each kind names its own counter as a member pointer.
 */
#include "transfer/TransferMessages.h"

#include "form/ErrorLog.h"
#include "staging/ImageKinds.h"

#include <QStringList>

namespace brivon {

namespace {
QString n(qint32 value) { return QString::number(value); }
} // namespace

// Groups are separated by \r\r; the article group's option, property and related lines follow it
// after a single \r and are indented. Options and values print as a pair: 3 new options with 12
// new values give "Nuevos: 3/12". The text ends on the customers' count with no trailing break.
QString mensajeEstadisticas(const TransferCounters& c) {
    return QStringLiteral("La tienda ha sido actualizada correctamente:\r\rFabricantes: Nuevos: ") +
           n(c.FabricantesNuevos) + QStringLiteral(", Actualizados: ") + n(c.FabricantesActualizados) +
           QStringLiteral("\r\r") + QStringLiteral("Categorias: Nuevas: ") + n(c.CategoriasNuevas) +
           QStringLiteral(", Actualizadas: ") + n(c.CategoriasActualizadas) + QStringLiteral("\r\r") +
           QStringLiteral("Gamas: Nuevas: ") + n(c.GamasNuevas) + QStringLiteral(", Actualizadas: ") +
           n(c.GamasActualizadas) + QStringLiteral("\r\r") + QStringLiteral("Propiedades: Nuevas: ") +
           n(c.PropiedadesNuevas) + QStringLiteral(", Actualizadas: ") + n(c.PropiedadesActualizadas) +
           QStringLiteral("\r\r") + QStringLiteral("Artículos: Nuevos: ") + n(c.ArticulosNuevos) +
           QStringLiteral(", Actualizados: ") + n(c.ArticulosActualizados) + QStringLiteral(", Desactivados: ") +
           n(c.ArticulosDesactivados) + QStringLiteral("\r") + QStringLiteral("  Opciones / Valores: Nuevos: ") +
           n(c.OpcionesNuevas) + QStringLiteral("/") + n(c.ValoresNuevos) + QStringLiteral(", Actualizados: ") +
           n(c.OpcionesActualizadas) + QStringLiteral("/") + n(c.ValoresActualizados) + QStringLiteral("\r") +
           QStringLiteral("  Propiedades: Nuevas: ") + n(c.ArtPropiedadesNuevas) + QStringLiteral(", Actualizadas: ") +
           n(c.ArtPropiedadesActualizadas) + QStringLiteral("\r") + QStringLiteral("  Relacionados: Nuevas: ") +
           n(c.RelacionadosNuevos) + QStringLiteral(", Actualizadas: ") + n(c.RelacionadosActualizados) +
           QStringLiteral("\r\r") + QStringLiteral("Clientes: Nuevos: ") + n(c.ClientesNuevos) +
           QStringLiteral(", Actualizados: ") + n(c.ClientesActualizados) + QStringLiteral(", Sin acceso: ") +
           n(c.ClientesSinAcceso);
}

// Every image kind's counter is added into one total: kinds with 4, 0 and 7 uploads give
// "Imágenes: 11 subidas". The log's line count is printed as given, after the log file's name.
QString resumenTraspaso(const TransferCounters& c, qsizetype lineasRegistro) {
    qint32 imagenes = 0;
    for (const ClaseImagenes& clase : clasesImagenes()) imagenes += c.*clase.contador;
    return QStringLiteral("Fabricantes: ") + n(c.FabricantesNuevos) + QStringLiteral(" nuevos, ") +
           n(c.FabricantesActualizados) + QStringLiteral(" actualizados; Categorías: ") + n(c.CategoriasNuevas) +
           QStringLiteral(" nuevas, ") + n(c.CategoriasActualizadas) + QStringLiteral(" actualizadas; Artículos: ") +
           n(c.ArticulosNuevos) + QStringLiteral(" nuevos, ") + n(c.ArticulosActualizados) +
           QStringLiteral(" actualizados, ") + n(c.ArticulosDesactivados) +
           QStringLiteral(" desactivados; Clientes: ") + n(c.ClientesNuevos) + QStringLiteral(" nuevos, ") +
           n(c.ClientesActualizados) + QStringLiteral(" actualizados, ") + n(c.ClientesSinAcceso) +
           QStringLiteral(" sin acceso; Imágenes: ") + n(imagenes) + QStringLiteral(" subidas; ") + kErrorLogFile +
           QStringLiteral(": ") + QString::number(lineasRegistro) + QStringLiteral(" líneas");
}

// Produces one line per image kind, in the order clasesImagenes lists them, with the kind's own
// text followed directly by its count. The lines are joined by \r, with none at the end.
QString mensajeImagenes(const TransferCounters& c) {
    QStringList lineas;
    for (const ClaseImagenes& clase : clasesImagenes()) lineas << clase.subidas + n(c.*clase.contador);
    return lineas.join(QLatin1Char('\r'));
}

// Five pieces, two of them \r, so the question shows on three lines after whatever text precedes
// it.
QString preguntaImagenes() {
    return QStringLiteral("Si está pinchada la casilla de \"Imágenes\", cuando haga click en \"Aceptar\" comenzará") +
           QStringLiteral("\r") +
           QStringLiteral("la subida de imágenes a la tienda. Si no quiere realizar ahora ese proceso") +
           QStringLiteral("\r") + QStringLiteral("haga click en \"Cancelar\".");
}

// Each message ends in \r, so the error's own text starts on the next line. Stage 0 covers
// failures before the first stage, and any number outside 0 to 8 yields an empty prefix.
QString mensajeErrorEtapa(int etapa) {
    switch (etapa) {
    case 0:
        return QStringLiteral("Se ha producido un error antes de empezar con el envío.\r");
    case 1:
        return QStringLiteral("Se ha producido un error en el envío de los fabricantes.\r");
    case 2:
        return QStringLiteral("Se ha producido un error en el envío de los familias.\r");
    case 3:
        return QStringLiteral("Se ha producido un error en el envío de los artículos.\r");
    case 4:
        return QStringLiteral("Se ha producido un error en el envío de los clientes.\r");
    case 5:
        return QStringLiteral("Se ha producido un error en el envío de las propiedades.\r");
    case 6:
        return QStringLiteral("Se ha producido un error en el envío de las propiedades de artículos.\r");
    case 7:
        return QStringLiteral("Se ha producido un error en el envío de los artículos relacionados.\r");
    case 8:
        return QStringLiteral("Se ha producido un error en el envío de las imágenes adicionales de artículos.\r");
    default:
        return {};
    }
}

} // namespace brivon
