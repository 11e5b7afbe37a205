/*
 * Keeps one table of the four picture kinds and looks a kind up by its number.
 */
#include "staging/ImageKinds.h"

namespace brivon {

const std::array<ClaseImagenes, 4>& clasesImagenes() {
    // A function-local static, built on the first call. Its rows follow the enum values 0 to 3, so
    // each array index equals its kind. The articles' and the manufacturers' rows share the same
    // proceso text.
    static const std::array<ClaseImagenes, 4> clases = {{
        {kImagenesArticulos, QStringLiteral("Imágenes"), QStringLiteral("El artículo "),
         QStringLiteral("Se ha producido un error en el envío de las imágenes de los Artículos.\r\r"),
         QStringLiteral("Imágenes de Artículos subidas: "), &TransferCounters::ImagenesArticulos},
        {kImagenesPropiedades, QStringLiteral("Propiedades Imágenes"), QStringLiteral("La propiedad "),
         QStringLiteral("Se ha producido un error en el envío de las imágenes de las Propiedades.\r\r"),
         QStringLiteral("Imágenes de Propiedades subidas: "), &TransferCounters::ImagenesPropiedades},
        {kImagenesAdicionales, QStringLiteral("Artículos Imágenes Adicionales"),
         QStringLiteral("La imagen adicional del artículo "),
         QStringLiteral("Se ha producido un error en el envío de las imágenes Adicionales de los Artículos.\r\r"),
         QStringLiteral("Imágenes Adicionales de Artículos subidas: "), &TransferCounters::ImagenesAdicionales},
        {kImagenesFabricantes, QStringLiteral("Imágenes"), QStringLiteral("El fabricante "),
         QStringLiteral("Se ha producido un error en el envío de las imágenes de los Fabricantes.\r\r"),
         QStringLiteral("Imágenes de Fabricantes subidas: "), &TransferCounters::ImagenesFabricantes},
    }};
    // Callers reach a kind's counter as counters.*clase.contador.
    return clases;
}

// A linear scan by tipo. A number with no row, such as 7, gets the articles' row from front().
const ClaseImagenes& claseImagenes(int tipo) {
    for (const ClaseImagenes& clase : clasesImagenes())
        if (clase.tipo == tipo) return clase;
    return clasesImagenes().front();
}

} // namespace brivon
