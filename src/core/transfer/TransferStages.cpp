/*
 * Builds the fixed table of transfer stages and the table of picture uploads, each row pairing its
 * work with a predicate over the form that decides whether it runs. Most catalogue stages are off
 * when SoloPreciosStock is set; the articles stage "3b", the customers' row and the picture
 * uploads ignore that flag. The stage rows live in a function-local static, so ponerEtapa can put
 * a row's operation in after start while tablaEtapas hands out the same rows read-only. The
 * picture rows and the XML export pointer are fixed once initialised.
 */
#include "transfer/TransferStages.h"

#include "catalogue/ProductChoices.h"
#include "form/Form.h"
#include "catalogue/AdditionalPicturesStage.h"
#include "catalogue/CategoriesStage.h"
#include "catalogue/FormatsStage.h"
#include "catalogue/LinkStages.h"
#include "catalogue/ManufacturersStage.h"
#include "pictures/PictureUpload.h"
#include "catalogue/ProductsStage.h"
#include "catalogue/PropertiesStage.h"
#include "catalogue/TaxClassesStage.h"
#include "pictures/XmlExport.h"

namespace brivon {

namespace {

bool fabricantes(const Form& f) { return f.cbFabricantes.down() && !f.SoloPreciosStock; }
bool familias(const Form& f) { return activo(f.cbFamilias) && !f.SoloPreciosStock; }
bool tiposIva(const Form& f) { return activo(f.cbArticulos) && !f.SoloPreciosStock; }
bool articulos(const Form& f) { return activo(f.cbArticulos); }
bool formatos(const Form& f) { return activo(f.cbFormatos) && !f.SoloPreciosStock; }
bool propiedades(const Form& f) { return activo(f.cbPropiedades) && !f.SoloPreciosStock; }
bool articulosPropiedades(const Form& f) { return activo(f.cbArtProp) && !f.SoloPreciosStock; }
bool relacionados(const Form& f) { return activo(f.cbArtRelac) && !f.SoloPreciosStock; }
bool imagenesAdicionales(const Form& f) { return activo(f.cbArtImg) && !f.SoloPreciosStock; }
bool clientes(const Form& f) { return activo(f.cbclientes); }

// The picture predicates never test SoloPreciosStock, so a prices-and-stock run can still upload
// pictures.
bool imagenesArticulos(const Form& f) { return activo(f.cbImagenes); }
bool imagenesPropiedades(const Form& f) { return activo(f.cbPropiedadesImgs); }
// Reads the same box as imagenesAdicionales, but without the SoloPreciosStock test, so the upload
// can run when stage "8" does not.
bool imagenesArtAdicionales(const Form& f) { return activo(f.cbArtImg); }
// Manufacturers' pictures need both boxes: cbFabricantes alone or cbImagenes alone uploads none.
bool imagenesFabricantes(const Form& f) { return activo(f.cbFabricantes) && activo(f.cbImagenes); }

} // namespace

namespace {

std::vector<FilaEtapa>& filasEtapas() {
    // The order of the entries is the order of the run. Only the customers' row "9" has clientes
    // set and starts with no operation until ponerEtapa gives it one.
    static std::vector<FilaEtapa> filas = {
        {"1", false, fabricantes, etapaFabricantes, {&kFabricantesWeb}},
        {"2", false, familias, etapaFamilias, {&kGrupoFamiliasWeb, &kFamiliasWeb, &kGamasWeb}},
        {"3a", false, tiposIva, etapaTiposIva, {&kIvaWeb}},
        // Articles, tariffs and assigned tariffs; it also drops ivaweb.
        {"3b",
         false,
         articulos,
         etapaArticulos,
         {&kArticulosWeb, &kArticulosExistentesWeb, &kTarifasWeb, &kTarifasAsignadasWeb}},
        {"4", false, formatos, etapaFormatos, {&kFormatosWeb}},
        {"5", false, propiedades, etapaPropiedades, {&kPropiedadesWeb}},
        {"6",
         false,
         articulosPropiedades,
         etapaArticulosPropiedades,
         {&kArticulosPropiedadesWeb, &kArticulosPropiedadesExistentesWeb}},
        {"7",
         false,
         relacionados,
         etapaRelacionados,
         {&kArticulosRelacionadosWeb, &kArticulosRelacionadosExistentesWeb}},
        {"8", false, imagenesAdicionales, etapaImagenesAdicionales, {&kArticulosImagenesWeb}},
        {"9", true, clientes, nullptr, {&kClientesWeb, &kClientesEnvioWeb}},
    };
    return filas;
}

} // namespace

const std::vector<FilaEtapa>& tablaEtapas() { return filasEtapas(); }

// Sets the first row whose number matches. For example, ponerEtapa("9", f) fills the customers'
// row and returns true, while ponerEtapa("10", f) changes nothing and returns false.
bool ponerEtapa(const char* orden, void (*ejecutar)(TransferContext& ctx)) {
    for (FilaEtapa& fila : filasEtapas()) {
        // Whole strings are compared, so "3" matches neither "3a" nor "3b".
        if (qstrcmp(fila.orden, orden) != 0) continue;
        fila.ejecutar = ejecutar;
        return true;
    }
    return false;
}

const std::vector<FilaImagenes>& tablaImagenes() {
    static const std::vector<FilaImagenes> filas = {
        {kImagenesArticulos, imagenesArticulos, subirImagenesArticulos},
        {kImagenesPropiedades, imagenesPropiedades, subirImagenesPropiedades},
        {kImagenesAdicionales, imagenesArtAdicionales, subirImagenesAdicionales},
        {kImagenesFabricantes, imagenesFabricantes, subirImagenesFabricantes},
    };
    return filas;
}

// Bound to ExportarXML during static initialisation; the pointer itself cannot be changed
// afterwards.
void (*const exportarXml)(Form& form) = ExportarXML;

} // namespace brivon
