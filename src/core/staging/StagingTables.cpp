/*
 * Describes each staging table by name, create statement and indexed column lists, either written
 * out in full or built by plain() from column definitions. createWithIndices splices the index
 * clauses into the create statement just before its final parenthesis. tablasDelTraspaso returns
 * one fixed, ordered list. crearTablasDelTraspaso drops and recreates the tables in that order,
 * and borrarTablasDelTraspaso drops them in the same order, stopping at the first failure.
 */
#include "staging/StagingTables.h"

#include "clients/store/StoreDb.h"

#include <QStringList>

#include <initializer_list>

namespace brivon {

namespace {

// "create table name (col type,col type)" for the tables whose stages take the plain form.
StagingTable plain(const char* name, const QStringList& columns, const QStringList& indices, bool clave = false) {
    // The one string serves as the table's name and goes into its create statement, so drop(),
    // empty() and the create always name the same table.
    const QString n = QString::fromLatin1(name);
    return {n,
            QStringLiteral("create table ") + n + QStringLiteral(" (") + columns.join(QLatin1Char(',')) +
                QStringLiteral(")"),
            indices, clave};
}

// A list of column definitions or index columns written as literals.
QStringList texts(std::initializer_list<const char*> items) {
    QStringList out;
    for (const char* item : items) out << QString::fromUtf8(item);
    return out;
}

// Nine definitions with suffixes 2 through 10. For example, numbered("precio", "decimal(15,4)")
// gives "precio2 decimal(15,4)" … "precio10 decimal(15,4)". The unsuffixed precio and tarifa
// columns are listed separately in articulosweb.
QStringList numbered(const char* prefix, const char* type) {
    QStringList out;
    for (int i = 2; i <= 10; ++i)
        out << QStringLiteral("%1%2 %3").arg(QLatin1String(prefix)).arg(i).arg(QLatin1String(type));
    return out;
}

} // namespace

// createWithIndices turns this into "…paginaweb varchar(255) , index (codigo))": the index goes
// after the space, before the final parenthesis.
const StagingTable kFabricantesWeb{
    QStringLiteral("fabricantesweb"),
    QStringLiteral(
        "create table fabricantesweb (codigo int(11),nombre varchar(32),imagen varchar(255),paginaweb varchar(255) )"),
    {QStringLiteral("codigo")}};

const StagingTable kGrupoFamiliasWeb{QStringLiteral("grupofamiliasweb"),
                                     QStringLiteral("create table grupofamiliasweb (codigo int(11),nombre "
                                                    "varchar(64),imagen varchar(32),orden int(3),lenguaje int(11) )"),
                                     {QStringLiteral("codigo")}};

const StagingTable kFamiliasWeb{QStringLiteral("familiasweb"),
                                QStringLiteral("create table familiasweb (codigo int(11),nombre varchar(64),imagen "
                                               "varchar(32),orden int(3),lenguaje int(11), grupofamilia int(11) )"),
                                {QStringLiteral("codigo")}};

const StagingTable kGamasWeb{QStringLiteral("gamasweb"),
                             QStringLiteral("create table gamasweb (codigo int(11),nombre varchar(32),fabricante "
                                            "int(11),familia int(11),orden int(3),lenguaje int(11) )"),
                             {QStringLiteral("codigo")}};

const StagingTable kIvaWeb{
    QStringLiteral("ivaweb"),
    QStringLiteral("create table ivaweb (codigo int(11),nombre varchar(64),porcentaje decimal(15,2))"),
    {QStringLiteral("codigo")}};

const StagingTable kTarifasWeb =
    plain("tarifasweb", texts({"codigo int(11)", "nombre varchar(32)", "orden int(4)"}), texts({"codigo"}));

// "codigo,tarifa" is a single entry, so it becomes one index over both columns rather than two
// indexes.
const StagingTable kTarifasAsignadasWeb =
    plain("tarifasasginadasweb",
          texts({"codigo int(11)", "tarifa int(11)", "precio decimal(15,4)", "paquete int(11)", "minimo int(11)"}),
          texts({"codigo,tarifa"}));

// One row per article in both.
const StagingTable kArticulosExistentesWeb =
    plain("articulosexistentesweb", texts({"codigo int(11)"}), texts({"codigo"}), true);

// The lists join in this order: 21 columns, precio2..precio10, tarifa, tarifa2..tarifa10, then the
// last five, 45 columns in all. clave turns the "codigo" entry into the primary key.
const StagingTable kArticulosWeb = plain(
    "articulosweb",
    texts({"codigo int(11)",       "nombre varchar(64)",    "modelo varchar(255)",     "imagen varchar(64)",
           "precio decimal(15,4)", "descripcion text",      "imagen_red varchar(255)", "imagen_amp varchar(255)",
           "cantidad int(11)",     "lenguaje int(11)",      "peso decimal(5,2)",       "estado int(11)",
           "iva int(11)",          "fabricante int(11)",    "url varchar(255)",        "familia int(11)",
           "gama int(11)",         "fecha_inicio datetime", "fecha_fin datetime",      "precio_oferta decimal(15,6)",
           "estadoweb char(1)"}) +
        numbered("precio", "decimal(15,4)") + texts({"tarifa int(11)"}) + numbered("tarifa", "int(11)") +
        texts({"oferta_web char(1)", "novedad_web char(1)", "destacados_web char(1)", "superofertas_web char(1)",
               "codigo_brivon varchar(18)"}),
    texts({"codigo"}), true);

// Two entries, and clave is false, so articulo and codigo each get their own secondary index.
const StagingTable kFormatosWeb =
    plain("formatosweb",
          texts({"codigo int(11)", "nombre varchar(32)", "obs varchar(32)", "stock varchar(32)", "articulo int(11)",
                 "lenguaje int(11)", "precio varchar(32)", "precioart decimal(15,4)", "prefijo char(1)"}),
          texts({"articulo", "codigo"}));

const StagingTable kPropiedadesWeb{
    QStringLiteral("propiedadesweb"),
    QStringLiteral(
        "create table IF NOT EXISTS propiedadesweb (codigo int(11),nombre varchar(35),obs text,imagen varchar(255))"),
    {QStringLiteral("codigo")}};

const StagingTable kArticulosPropiedadesWeb{
    QStringLiteral("articulospropiedadesweb"),
    QStringLiteral("create table IF NOT EXISTS articulospropiedadesweb (propiedad int(11),articulo int(11))"),
    {QStringLiteral("articulo,propiedad")}};

const StagingTable kArticulosPropiedadesExistentesWeb{
    QStringLiteral("ArticulosPropiedadesexistentesweb"),
    QStringLiteral("create table ArticulosPropiedadesexistentesweb (propiedad int(11),articulo int(11))"),
    {QStringLiteral("articulo,propiedad")}};

const StagingTable kArticulosRelacionadosWeb{
    QStringLiteral("articulosrelacionadosweb"),
    QStringLiteral("create table IF NOT EXISTS articulosrelacionadosweb (relacion int(11),articulo int(11))"),
    {QStringLiteral("articulo,relacion")}};

const StagingTable kArticulosRelacionadosExistentesWeb{
    QStringLiteral("articulosrelacionadosexistentesweb"),
    QStringLiteral("create table IF NOT EXISTS articulosrelacionadosexistentesweb (relacion int(11),articulo int(11))"),
    {QStringLiteral("articulo,relacion")}};

const StagingTable kArticulosImagenesWeb{
    QStringLiteral("articulosimagenesweb"),
    QStringLiteral(
        "create table IF NOT EXISTS articulosimagenesweb (imagen1 varchar(255),imagen2 varchar(255),"
        "imagen3 varchar(255),imagen4 varchar(255),imagen5 varchar(255),imagen6 varchar(255),articulo int(11))"),
    {QStringLiteral("articulo")}};

const StagingTable kClientesWeb{
    QStringLiteral("clientesweb"),
    QStringLiteral(
        "create table IF NOT EXISTS clientesweb (codigo int(11),nombre varchar(32),razon varchar(32),"
        "mail varchar(96),direccion varchar(64),telf varchar(32),fax varchar(32),news char(1), fecha datetime, "
        "pass varchar(40), localidad varchar(32), provincia varchar(25), codigopostal varchar(10), "
        "tarifa int(11), codigo_direnv int(11),pais int(11),nif varchar(12))"),
    {QStringLiteral("codigo")}};

// Two separate secondary indexes, one on codigo and one on cliente.
const StagingTable kClientesEnvioWeb{
    QStringLiteral("clientesenvioweb"),
    QStringLiteral(
        "create table clientesenvioweb (codigo int(11),nombre varchar(32),direccion varchar(64),"
        "localidad varchar(32), provincia varchar(25), codigopostal varchar(10),cliente int(11), pais int(11))"),
    {QStringLiteral("codigo"), QStringLiteral("cliente")}};

// With no indices, createWithIndices returns this statement unchanged.
const StagingTable kPortesWeb{QStringLiteral("portesweb"), QStringLiteral("create table portesweb (cadena longtext)")};

QString StagingTable::createWithIndices() const {
    // The last ')' is the table's own closing one, not that of a type such as decimal(15,2),
    // because the table's parenthesis always ends the statement.
    const qsizetype close = create.lastIndexOf(QLatin1Char(')'));
    if (indices.isEmpty() || close < 0) return create;
    QString keys;
    // keys is empty only for the first entry, so with clave only that entry becomes the primary
    // key and the rest are plain indexes. For articulosweb the result ends in ", primary key
    // (codigo))".
    for (const QString& columns : indices)
        keys += (clave && keys.isEmpty() ? QStringLiteral(", primary key (") : QStringLiteral(", index (")) + columns +
                QStringLiteral(")");
    // left(close) keeps everything before the parenthesis, and mid(close) keeps the parenthesis
    // itself and anything after it.
    return create.left(close) + keys + create.mid(close);
}

const std::vector<const StagingTable*>& tablasDelTraspaso() {
    // A function-local static is built once, on the first call; every call returns the same
    // vector. Its order is the order in which the tables are dropped and created.
    static const std::vector<const StagingTable*> tablas = {
        &kFabricantesWeb,
        &kGrupoFamiliasWeb,
        &kFamiliasWeb,
        &kGamasWeb,
        &kIvaWeb,
        &kTarifasWeb,
        &kTarifasAsignadasWeb,
        &kArticulosExistentesWeb,
        &kArticulosWeb,
        &kFormatosWeb,
        &kPropiedadesWeb,
        &kArticulosPropiedadesWeb,
        &kArticulosPropiedadesExistentesWeb,
        &kArticulosRelacionadosWeb,
        &kArticulosRelacionadosExistentesWeb,
        &kArticulosImagenesWeb,
        &kClientesWeb,
        &kClientesEnvioWeb,
    };
    return tablas;
}

void crearTablasDelTraspaso(StoreDb& store) { crearTablasDelTraspaso(store, tablasDelTraspaso()); }

// Dropping first replaces a table left by an earlier run with the current columns and indexes.
// Nothing is caught here, so an exception from store.exec stops the loop and leaves the remaining
// tables untouched.
void crearTablasDelTraspaso(StoreDb& store, const std::vector<const StagingTable*>& tablas) {
    for (const StagingTable* tabla : tablas) {
        store.exec(tabla->drop());
        store.exec(tabla->createWithIndices());
    }
}

void borrarTablasDelTraspaso(StoreDb& store) noexcept {
    // Drops in the list's order. Only std::exception is caught, which keeps the noexcept promise
    // for exceptions of that family.
    for (const StagingTable* tabla : tablasDelTraspaso()) {
        try {
            store.exec(tabla->drop());
        } catch (const std::exception&) {
            return; // the connection is gone; the next run drops them first
        }
    }
}

} // namespace brivon
