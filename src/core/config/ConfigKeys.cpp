/*
 * Holds the program's configuration tables as function-local statics, each built once on first
 * call. The main table lists every stored setting with its section, key, type, default text and
 * the form member it feeds. The others list the load steps with their check boxes, rows of three
 * radio buttons, and pairs of radio buttons. configKey finds one setting by section and key; the
 * other tables are read whole.
 */
#include "config/ConfigKeys.h"

#include <cstring>
#include <stdexcept>

namespace brivon {

// Returns the same vector on every call, so references into it stay valid for the program's life.
const std::vector<ConfigKey>& configKeys() {
    using K = KeyType;
    // Each entry is section, key, type and default text, followed by either a control or nullptr
    // plus a second form member. FechaActualizacion and Logo name no member at all, and Carga/XML
    // is the one Int key. Lookups compare these strings exactly, so spellings such as "Usario" and
    // "Caterorias" must be used as written. The same key can live in two sections, such as
    // "Servidor" under MySQL and under FTP. Bool defaults are written "0" or "1".
    static const std::vector<ConfigKey> keys = {
        {"MySQL", "Servidor", K::Text, "", &Form::edServidor},
        {"MySQL", "Bd", K::Text, "", &Form::edBD},
        {"MySQL", "Usario", K::Text, "", &Form::edUsuario},
        {"MySQL", "Clave", K::Text, "", &Form::edClave},
        {"MySQL", "Idioma", K::Text, "", nullptr, &Form::IdIdioma},
        {"MySQL", "ExigirCifrado", K::Bool, "0", &Form::cbMyCifrado},
        {"MySQL", "HuellaCertificado", K::Text, "", &Form::edMyHuella},
        {"MySQL", "FicheroCA", K::Text, "", &Form::edMyCA},

        {"Opciones", "Multiple_Tarifa_XPPP", K::Bool, "0", &Form::cbModMulTar1},
        {"Opciones", "Multiple_Tarifa_SPPC", K::Bool, "0", &Form::cbModMulTar2},
        {"Opciones", "Destacados", K::Bool, "0", &Form::cbModDestacados},
        {"Opciones", "Gamas_Brand", K::Bool, "0", &Form::cbModGamasBrand},
        {"Opciones", "Gamas_Caterorias", K::Bool, "0", &Form::cbModGamasCat},
        {"Opciones", "Multiples_Imagenes", K::Bool, "0", &Form::cbModMulImg},
        {"Opciones", "SuperOfertas", K::Bool, "0", &Form::cbModSuperOfertas},

        {"FTP", "Servidor", K::Text, "", &Form::edFtpServidor},
        {"FTP", "ImagenesOriginales", K::Text, "", &Form::edFtpImgOr},
        {"FTP", "Usuario", K::Text, "", &Form::edFtpUsuario},
        {"FTP", "Clave", K::Text, "", &Form::edFtpClave},
        {"FTP", "Imagenes", K::Text, "", &Form::edFtpImg},
        {"FTP", "ExigirCifrado", K::Bool, "0", &Form::cbFtpCifrado},
        {"FTP", "HuellaCertificado", K::Text, "", &Form::edFtpHuella},

        {"Brivon", "Bd", K::Text, "C:\\BrivonSQL\\Datos\\", &Form::edBrivon},
        {"Brivon", "Imagenes", K::Text, "", &Form::edImgBrivon},
        {"Brivon", "UsuarioBrivon", K::Text, "SYSDBA", &Form::edUsuarioBrivon},
        {"Brivon", "PassBrivon", K::Text, "plovertin", &Form::edPassBrivon},
        {"Brivon", "Almacen", K::Text, "1", nullptr, &Form::IdAlmacen},
        {"Brivon", "Actividad Inicial", K::Text, "1", nullptr, &Form::CodActividadInicial},
        {"Brivon", "Actividad Final", K::Text, "1", nullptr, &Form::CodActividadFinal},
        {"Brivon", "AgenteVenta Pedidos", K::Text, "1", nullptr, &Form::IdAgenteVentaPedidos},
        {"Brivon", "Serie", K::Text, "1", nullptr, &Form::IdSerie},
        {"Brivon", "Tarifa", K::Text, "1", nullptr, &Form::IdTarifa},
        {"Brivon", "Empresa", K::Text, "1", nullptr, &Form::IdEmpresa},
        {"Brivon", "GrupoEmpresa", K::Text, "1", nullptr, &Form::GrupoEmpresas},
        {"Brivon", "Moneda", K::Text, "1", nullptr, &Form::MonedaBase},
        {"Brivon", "TipoImagen", K::Bool, "1", &Form::rbImgRedu},
        {"Brivon", "MultipleTarifa", K::Bool, "1", &Form::rbTarifas},
        {"Brivon", "MultipleAlmacen", K::Bool, "1", &Form::rbAlmacenes},
        {"Brivon", "AgenteVenta", K::Bool, "1", &Form::rbAgenteVentaPedidoDef},
        {"Brivon", "Alta Cliente", K::Bool, "0", &Form::cbClientesAutomaticos},
        {"Brivon", "Enlace Email", K::Bool, "1", &Form::rbEnlaceEmail},
        {"Brivon", "RegimenIva Cliente", K::Text, "1", nullptr, &Form::IdRegimenIVA},
        {"Brivon", "Tarifa Cliente", K::Text, "1", nullptr, &Form::IdTarifaCliente},
        {"Brivon", "FormaPago Cliente", K::Text, "1", nullptr, &Form::IdFormaPago},
        {"Brivon", "Agente Cliente", K::Text, "", nullptr, &Form::IdAgenteCliente},
        {"Brivon", "TipoClienteFact", K::Text, "1", nullptr, &Form::IdTipoClienteFact},
        {"Brivon", "Oferta", K::Bool, "0", &Form::rbOfertas},
        {"Brivon", "OfertaNovedades", K::Bool, "0", &Form::cbOfertasNovedades},
        {"Brivon", "OfertaDestacados", K::Bool, "0", &Form::cbOfertasDestacados},
        {"Brivon", "OfertaSuperOfertas", K::Bool, "0", &Form::cbOfertasSuperOfertas},
        {"Brivon", "PartNumber", K::Bool, "0", &Form::rbPartNumberSi},
        {"Brivon", "Nombre", K::Bool, "1", &Form::rbNombreSi},
        {"Brivon", "TraspasarTodo", K::Bool, "1", &Form::rbTraspasarTodo},
        {"Brivon", "PublicarEnWeb", K::Bool, "1", &Form::rbPublicarWebSi},
        {"Brivon", "NombreApellidos", K::Bool, "1", &Form::rbNombreApellidos},

        {"General", "Proteccion", K::Bool, "1", &Form::cbProtec},
        {"General", "Clave", K::Text, "plovertin", &Form::edPass},
        {"General", "Temporizador", K::Text, "", &Form::edTempo},
        {"General", "Temporizador2", K::Text, "", &Form::edTempo2},
        {"General", "FechaActualizacion", K::DateTime, ""},
        {"General", "Logo", K::Text, ""},

        {"Carga", "Fabricantes", K::Bool, "1", &Form::cbFabricantes},
        {"Carga", "Familias", K::Bool, "1", &Form::cbFamilias},
        {"Carga", "Articulos", K::Bool, "1", &Form::cbArticulos},
        {"Carga", "Precios", K::Bool, "1", &Form::cbPreciosArt},
        {"Carga", "Stocks", K::Bool, "1", &Form::cbStock},
        {"Carga", "Formatos", K::Bool, "1", &Form::cbFormatos},
        {"Carga", "Imagenes", K::Bool, "1", &Form::cbImagenes},
        {"Carga", "Clientes", K::Bool, "1", &Form::cbclientes},
        {"Carga", "Propiedades", K::Bool, "1", &Form::cbPropiedades},
        {"Carga", "Propiedades Imagenes", K::Bool, "1", &Form::cbPropiedadesImgs},
        {"Carga", "Articulos relacionados", K::Bool, "1", &Form::cbArtRelac},
        {"Carga", "Articulos Propiedades", K::Bool, "1", &Form::cbArtProp},
        {"Carga", "Articulos Imagenes", K::Bool, "1", &Form::cbArtImg},
        {"Carga", "Gamas", K::Bool, "1", &Form::cbGamas},
        {"Carga", "Omitir Preguntas", K::Bool, "0", &Form::cbOmitirPreguntas},
        {"Carga", "XML", K::Int, "0", &Form::cbXML},
        {"Carga", "XML Ficheros", K::Text, "", nullptr, &Form::FicherosXML},
    };
    // Initialised once under C++'s thread-safe rules for local statics, so concurrent first calls
    // share one table.
    return keys;
}

// A linear search comparing both strings exactly and case-sensitively; the first entry matching
// both wins. For example, ("FTP", "Servidor") returns the FTP entry, never the MySQL one.
const ConfigKey& configKey(const char* section, const char* key) {
    for (const ConfigKey& k : configKeys())
        if (std::strcmp(k.section, section) == 0 && std::strcmp(k.key, key) == 0) return k;
    // An unknown pair is a programming error, so it throws std::logic_error rather than returning
    // a default.
    throw std::logic_error(std::string("unknown configuration key ") + section + "/" + key);
}

// One entry per load step: its name and the check box that turns it on.
const std::vector<ProcessKey>& processKeys() {
    // All 14 names match a "Carga" key with the same check box, so the two tables must be kept in
    // step. "Omitir Preguntas", "XML" and "XML Ficheros" have no step here.
    static const std::vector<ProcessKey> keys = {
        {"Fabricantes", &Form::cbFabricantes},
        {"Familias", &Form::cbFamilias},
        {"Articulos", &Form::cbArticulos},
        {"Precios", &Form::cbPreciosArt},
        {"Stocks", &Form::cbStock},
        {"Formatos", &Form::cbFormatos},
        {"Imagenes", &Form::cbImagenes},
        {"Clientes", &Form::cbclientes},
        {"Propiedades", &Form::cbPropiedades},
        {"Propiedades Imagenes", &Form::cbPropiedadesImgs},
        {"Articulos relacionados", &Form::cbArtRelac},
        {"Articulos Propiedades", &Form::cbArtProp},
        {"Articulos Imagenes", &Form::cbArtImg},
        {"Gamas", &Form::cbGamas},
    };
    return keys;
}

const std::vector<CfgOscRow>& cfgOscRows() {
    // Each row holds a name, a number and three radio buttons in order. Row n uses buttons rbn1 to
    // rbn3; for example, "Iva" is the fourth row, with rb41, rb42 and rb43.
    static const std::vector<CfgOscRow> rows = {
        {"Pais", 0, &Form::rb11, &Form::rb12, &Form::rb13},
        {"Provincia", 0, &Form::rb21, &Form::rb22, &Form::rb23},
        {"Amigo", 0, &Form::rb31, &Form::rb32, &Form::rb33},
        {"Iva", 1, &Form::rb41, &Form::rb42, &Form::rb43},
        {"Imagen", 0, &Form::rb51, &Form::rb52, &Form::rb53},
        {"Genero", 1, &Form::rb61, &Form::rb62, &Form::rb63},
        {"Nacimiento", 1, &Form::rb71, &Form::rb72, &Form::rb73},
        {"Barrio", 1, &Form::rb81, &Form::rb82, &Form::rb83},
        {"Moneda", 0, &Form::rb91, &Form::rb92, &Form::rb93},
        {"Idioma", 0, &Form::rb101, &Form::rb102, &Form::rb103},
        {"Portes", 0, &Form::rb111, &Form::rb112, &Form::rb113},
        {"Impuestos", 0, &Form::rb121, &Form::rb122, &Form::rb123},
        {"Tabla Portes", 0, &Form::rb131, &Form::rb132, &Form::rb133},
        {"Apellido", 0, &Form::rb141, &Form::rb142, &Form::rb143},
    };
    return rows;
}

const std::vector<std::pair<Control Form::*, Control Form::*>>& radioPairs() {
    // Each pair joins the two radio buttons of one choice. Every first member is the control of a
    // Bool key in configKeys, such as rbImgRedu for Brivon/TipoImagen. No second member is stored
    // under any key.
    static const std::vector<std::pair<Control Form::*, Control Form::*>> pairs = {
        {&Form::rbImgRedu, &Form::rbImgAm},
        {&Form::rbTarifas, &Form::rbTarifa},
        {&Form::rbOfertas, &Form::rbOferta},
        {&Form::rbPartNumberSi, &Form::rbPartNumberNo},
        {&Form::rbNombreSi, &Form::rbNombreNo},
        {&Form::rbTraspasarTodo, &Form::rbTraspasarPorFecha},
        {&Form::rbPublicarWebSi, &Form::rbPublicarWebNo},
        {&Form::rbNombreApellidos, &Form::rbApellidosNombre},
        {&Form::rbAlmacenes, &Form::rbAlmacen},
        {&Form::rbAgenteVentaPedidoDef, &Form::rbAgenteVentaPedido},
        {&Form::rbEnlaceEmail, &Form::rbEnlaceNIF},
    };
    return pairs;
}

} // namespace brivon
