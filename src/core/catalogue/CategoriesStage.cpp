/*
 * Stages the ERP's family groups, families and ranges and merges them into the shop's categories
 * and descriptions, or puts the ranges into the brand table instead. Each Consulta/Crear/Cargar
 * trio feeds ejecutarStaging, and the Cargar loaders reject ids outside their kind's block of
 * category ids. etapaFamilias stages groups, then families, then the ranges in the ticked mode.
 * Only after all stagings does it call ActualizarCategories, which writes categories before their
 * descriptions. Categories missing from the staging are switched off, not deleted.
 */
#include "catalogue/CategoriesStage.h"

#include "form/Form.h"
#include "staging/ChangedRows.h"
#include "staging/ErpFilters.h"
#include "staging/ParamConversions.h"
#include "staging/TransferContext.h"
#include "clients/erp/ErpQuery.h"

namespace brivon {

namespace {

// Added only when just the published families go up. It names familiasarticulos, so both selects
// that use it have that table in their from.
QString publicarFamilia(const Form& form) {
    return soloPublicarWeb(form) ? QStringLiteral("and (familiasarticulos.PUBLICARFAMILIA  = 1) ") : QString();
}

// The shop language as a number for the staged rows.
QVariant lenguaje(const Form& form) { return idiomaSql(form).toLongLong(); }

// Categories of family groups are 10000 + the group's id and those of ranges
// 30000 + the range's id; families keep their own id. An id that would land
// in another kind's block would overwrite that category (or make a family
// its own parent), so such a record is left out.
constexpr qint64 kBaseGrupos = 10000;
// The selects and the switch-off updates write 10000 and 30000 as literals, so changing a base
// here means changing those strings as well.
constexpr qint64 kBaseGamas = 30000;

// Builds the record text: sujeto "La gama ", gama 7 and name Sillas give La gama 7 "Sillas".
QString registro(const char* sujeto, const ErpQuery& row, const QString& codigo) {
    return QString::fromUtf8(sujeto) + row.text(codigo) + QStringLiteral(" \"") + row.text(QStringLiteral("nombre")) +
           QStringLiteral("\"");
}

// The category id keys both tables, so a staged row meets its categories and
// categories_description rows by the same id. padre names the staging column holding the parent
// id; groups pass none because their parent is 0.
std::vector<DestinoStaging> destinosCategoria(const QString& padre) {
    std::vector<DestinoStaging> destinos = {
        {QStringLiteral("codigo"), QStringLiteral("categories_description.categories_id"), QueEs::Clave},
        {QStringLiteral("codigo"), QStringLiteral("categories.categories_id"), QueEs::Clave},
        {QStringLiteral("nombre"), QStringLiteral("categories_description.categories_name")},
        {QStringLiteral("imagen"), QStringLiteral("categories.categories_image")},
        {QStringLiteral("orden"), QStringLiteral("categories.sort_order")},
        {QStringLiteral("lenguaje"), QStringLiteral("categories_description.language_id"), QueEs::Clave},
    };
    if (!padre.isEmpty()) destinos.push_back({padre, QStringLiteral("categories.parent_id"), QueEs::Clave});
    return destinos;
}

// The selects add the blocks' bases in floating point: an id near the ERP's
// integer limit would otherwise overflow the ERP's integer sum and stop the
// run; the fitting then leaves such a record out because the shop's id
// column cannot hold it.

// Both range selects take the ranges of the articles in the upload; the
// pieces that differ come in.
QString consultaGamas(const Form& form, const QString& inicio, const QString& ultima) {
    // The gama not null test drops articles with no range before distinct. inicio picks the
    // columns, and ultima requires the mode's second column to be present.
    return inicio + QStringLiteral("from articulos left join gamas on gamas.idgamas = articulos.gama") +
           articulosEnRango(form) + QStringLiteral("and (articulos.gama is not null) ") + ultima;
}

// columna picks the mode. fabricante stages brand rows keyed by range and manufacturer, with no id
// check. Any other column stages range categories under that column's family.
StagingLoad cargaGamas(Form& form, const QString& insert, const QString& columna) {
    StagingLoad carga;
    carga.insert = insert;
    carga.bind = [&form, columna](const ErpQuery& row, StagingRow& ins, int recordNumber) {
        ins.bind(QStringLiteral("codigo"), valorErp(row, QStringLiteral("gama")));
        ins.bind(QStringLiteral("nombre"), valorErp(row, QStringLiteral("nombre")));
        ins.bind(columna, valorErp(row, columna));
        // Unlike groups, ranges take the record number as it comes.
        ins.bind(QStringLiteral("orden"), recordNumber);
        ins.bind(QStringLiteral("lenguaje"), lenguaje(form));
    };
    carga.fallo = [](const ErpQuery& row) -> QString {
        return QStringLiteral("La gama ") + row.text(QStringLiteral("gama")) + QStringLiteral(" ha fallado");
    };
    carga.registro = [](const ErpQuery& row) { return registro("La gama ", row, QStringLiteral("gama")); };
    if (columna == QLatin1String("fabricante")) {
        carga.destinos = {
            {QStringLiteral("codigo"), QStringLiteral("brand.brand_id"), QueEs::Clave},
            {QStringLiteral("nombre"), QStringLiteral("brand.brand_name")},
            {QStringLiteral("fabricante"), QStringLiteral("brand.manufacturers_id"), QueEs::Clave},
        };
    } else {
        carga.destinos = destinosCategoria(QStringLiteral("familia"));
        // The select adds 30000, so range 5 arrives as 30005 and passes. A code below 30000 would
        // fall among the families' or groups' ids.
        carga.rechazo = [](const StagingRow& fila) {
            return fila.value(QStringLiteral("codigo")).toLongLong() < kBaseGamas
                       ? QStringLiteral("el id de categoría %1 no es de una gama")
                             .arg(fila.value(QStringLiteral("codigo")).toString())
                       : QString();
        };
    }
    return carga;
}

} // namespace

// The right join starts from the groups, and distinct turns the one row per family into one row
// per group.
QString ConsultaGruposFamilias(const Form& form) {
    return QStringLiteral(
               "select distinct (cast(gruposfamilias.idgruposfamilias as double precision)+10000) as idgruposfamilias, "
               "gruposfamilias.nombre  from familiasarticulos right join gruposfamilias on "
               "familiasarticulos.grupofamilia=gruposfamilias.idgruposfamilias") +
           familiasEnRango(form) + publicarFamilia(form);
}

void CrearGrupoFamiliasWeb(Form& form) { crearStaging(form, kGrupoFamiliasWeb); }

StagingLoad CargarGrupoFamiliasWeb(Form& form) {
    StagingLoad carga;
    carga.insert = QStringLiteral("insert into grupofamiliasweb (codigo,nombre,imagen,orden,lenguaje) values "
                                  "(:codigo,:nombre,:imagen,:orden,:lenguaje)");
    carga.bind = [&form](const ErpQuery& row, StagingRow& insert, int recordNumber) {
        // idgruposfamilias already carries the +10000 from the select, so group 3 stages as 10003.
        insert.bind(QStringLiteral("codigo"), valorErp(row, QStringLiteral("idgruposfamilias")));
        insert.bind(QStringLiteral("nombre"), valorErp(row, QStringLiteral("nombre")));
        insert.bind(QStringLiteral("imagen"), QString(QLatin1String("")));
        insert.bind(QStringLiteral("orden"), recordNumber - 1); // groups count from 0
        insert.bind(QStringLiteral("lenguaje"), lenguaje(form));
    };
    carga.fallo = [](const ErpQuery& row) -> QString {
        return QStringLiteral("La categoría (Grupo)") + row.text(QStringLiteral("idgruposfamilias")) +
               QStringLiteral(" ha fallado");
    };
    carga.registro = [](const ErpQuery& row) {
        return registro("La categoría (Grupo) ", row, QStringLiteral("idgruposfamilias"));
    };
    carga.destinos = destinosCategoria(QString());
    // Only 10000 ... 29999 are groups. Group id 25000 arrives as 35000 and is rejected, as is a
    // negative id that lands below 10000.
    carga.rechazo = [](const StagingRow& fila) {
        const qint64 codigo = fila.value(QStringLiteral("codigo")).toLongLong();
        return codigo < kBaseGrupos || codigo >= kBaseGamas
                   ? QStringLiteral("el id de categoría %1 se sale de los grupos de familias (%2 a %3)")
                         .arg(codigo)
                         .arg(kBaseGrupos)
                         .arg(kBaseGamas - 1)
                   : QString();
    };
    return carga;
}

QString ConsultaFamilias(const Form& form) {
    // grupofamilia gets the same +10000 as the groups' select, so a family's parent is its group's
    // category id.
    return QStringLiteral(
               "select familiasarticulos.idfamiliasarticulos,familiasarticulos.codigo,familiasarticulos.nombre,"
               "(cast(familiasarticulos.grupofamilia as double precision)+10000) as grupofamilia from "
               "familiasarticulos") +
           familiasEnRango(form) + publicarFamilia(form);
}

void CrearFamiliasWeb(Form& form) { crearStaging(form, kFamiliasWeb); }

StagingLoad CargarFamiliasWeb(Form& form) {
    StagingLoad carga;
    carga.insert = QStringLiteral("insert into familiasweb (codigo,nombre,imagen,orden,lenguaje,grupofamilia) values "
                                  "(:codigo,:nombre,:imagen,:orden,:lenguaje,:grupofamilia)");
    carga.bind = [&form](const ErpQuery& row, StagingRow& insert, int recordNumber) {
        insert.bind(QStringLiteral("codigo"), valorErp(row, QStringLiteral("idfamiliasarticulos")));
        insert.bind(QStringLiteral("nombre"), valorErp(row, QStringLiteral("nombre")));
        insert.bind(QStringLiteral("imagen"), QString(QLatin1String("")));
        insert.bind(QStringLiteral("orden"), recordNumber);
        insert.bind(QStringLiteral("lenguaje"), lenguaje(form));
        insert.bind(QStringLiteral("grupofamilia"), valorErp(row, QStringLiteral("grupofamilia")));
    };
    carga.fallo = [](const ErpQuery& row) -> QString {
        return QStringLiteral("La categoría (Familia)") + row.text(QStringLiteral("codigo")) +
               QStringLiteral(" ha fallado");
    };
    carga.registro = [](const ErpQuery& row) {
        return registro("La categoría (Familia) ", row, QStringLiteral("codigo"));
    };
    carga.destinos = destinosCategoria(QStringLiteral("grupofamilia"));
    // Families keep their own ids, so any id from 10000 up belongs to groups or ranges. Past that
    // check, the parent test can only match through a negative group id: group -9995 gives parent
    // 5, which family 5 would then point to.
    carga.rechazo = [](const StagingRow& fila) {
        const qint64 codigo = fila.value(QStringLiteral("codigo")).toLongLong();
        if (codigo >= kBaseGrupos)
            return QStringLiteral("el id %1 coincide con las categorías de los grupos de familias y las gamas "
                                  "(%2 en adelante)")
                .arg(codigo)
                .arg(kBaseGrupos);
        if (codigo == fila.value(QStringLiteral("grupofamilia")).toLongLong())
            return QStringLiteral("la categoría %1 sería su propia categoría padre").arg(codigo);
        return QString();
    };
    return carga;
}

// Raw range ids with no base, one row per pair of range and manufacturer among the articles in the
// upload.
QString ConsultaGamasMarcas(const Form& form) {
    return consultaGamas(form, QStringLiteral("select distinct articulos.gama, gamas.nombre, articulos.fabricante "),
                         QStringLiteral("and (articulos.fabricante is not null) "));
}

// One row per range and family, so a range sold under two families stages two rows with the same
// category id.
QString ConsultaGamasCategorias(const Form& form) {
    return consultaGamas(form,
                         QStringLiteral("select distinct (cast(articulos.gama as double precision)+30000) as gama, "
                                        "gamas.nombre, articulos.familia "),
                         QStringLiteral("and (articulos.familia is not null) "));
}

void CrearGamasWeb(Form& form) { crearStaging(form, kGamasWeb); }

StagingLoad CargarGamasMarcasWeb(Form& form) {
    return cargaGamas(form,
                      QStringLiteral("insert into gamasweb (codigo,nombre,fabricante,orden,lenguaje) values "
                                     "(:codigo,:nombre,:fabricante,:orden,:lenguaje)"),
                      QStringLiteral("fabricante"));
}

StagingLoad CargarGamasCategoriasWeb(Form& form) {
    return cargaGamas(form,
                      QStringLiteral("insert into gamasweb (codigo,nombre,familia,orden,lenguaje) values "
                                     "(:codigo,:nombre,:familia,:orden,:lenguaje)"),
                      QStringLiteral("familia"));
}

// A brand matches on both range id and manufacturer. Only brands whose name differs from the
// staging are written and stamped.
void ActualizarBrand(TransferContext& ctx) {
    Form& form = ctx.form;
    const ColumnasActualizadas marca = {{QStringLiteral("brand_name"), QStringLiteral("nombre")}};
    ctx.counters.GamasActualizadas = ejecutarMerge(
        form, QStringLiteral("update brand,gamasweb set ") + asignaciones(QStringLiteral("brand"), marca) +
                  QStringLiteral(", last_modified=") + ahora(form) +
                  QStringLiteral(" where brand.brand_id=gamasweb.codigo and brand.manufacturers_id=gamasweb.fabricante "
                                 "and ") +
                  algunoDistinto(form.store(), QStringLiteral("brand"), marca));
    // A row is inserted when its range id is missing from brand or its manufacturer is missing. A
    // range and a manufacturer that are each already present are not inserted as a new pair.
    ctx.counters.GamasNuevas =
        ejecutarMerge(form, QStringLiteral("insert into brand (brand_id,brand_name,manufacturers_id,date_added) select "
                                           "codigo,nombre,fabricante,") +
                                ahora(form) + QStringLiteral(" ") +
                                QStringLiteral("from gamasweb where codigo not in (select brand_id from brand) or ") +
                                QStringLiteral("fabricante not in (select manufacturers_id from brand) "));
}

namespace {

// A category is written and stamped when its place or state changes, or its
// name in the shop language does (written by the names' own update after it).
QString actualizacionCategorias(Form& form, const QString& staging, const ColumnasActualizadas& columnas,
                                const QString& enlace) {
    // Compared only to decide whether the category is stamped. These columns are written by the
    // descriptions' own updates at the end of ActualizarCategories.
    const ColumnasActualizadas nombre = {{QStringLiteral("language_id"), QStringLiteral("lenguaje")},
                                         {QStringLiteral("categories_name"), QStringLiteral("nombre")}};
    return QStringLiteral("update categories,") + staging + QStringLiteral(" set ") +
           asignaciones(QStringLiteral("categories"), columnas) + QStringLiteral(", last_modified=") + ahora(form) +
           QStringLiteral(" where ") + enlace + QStringLiteral(" and (") +
           algunoDistinto(form.store(), QStringLiteral("categories"), columnas) +
           QStringLiteral(" or exists (select 1 from categories_description d where "
                          "d.categories_id=categories.categories_id and d.language_id=") +
           idiomaSql(form) + QStringLiteral(" and ") +
           algunoDistinto(form.store(), QStringLiteral("categories_description"), nombre, QStringLiteral("d")) +
           QStringLiteral("))");
}

// Status 1 switches back on a category that an earlier run turned off. padre is the staging column
// for the parent, or the literal 0 for groups.
ColumnasActualizadas categoriaActiva(const QString& padre) {
    return {{QStringLiteral("parent_id"), padre}, {QStringLiteral("categories_status"), QStringLiteral("1")}};
}

} // namespace

// Categories that leave the selection are switched off, never deleted, and
// come back on when staged again; sort_order is written only on creation.
void ActualizarCategories(TransferContext& ctx, bool gamasComoCategorias) {
    Form& form = ctx.form;
    TransferCounters& c = ctx.counters;
    const QString idioma = idiomaSql(form);

    // Groups, families and ranges run in this order, each as update, insert and switch-off. The
    // update touches only staged categories with some change; the insert takes staged codes that
    // have no category yet.
    c.CategoriasActualizadas = ejecutarMerge(
        form, actualizacionCategorias(form, QStringLiteral("grupofamiliasweb"), categoriaActiva(QStringLiteral("0")),
                                      QStringLiteral("categories.categories_id=grupofamiliasweb.codigo")));
    c.CategoriasNuevas = ejecutarMerge(
        form, QStringLiteral("insert into categories (categories_id,parent_id,sort_order,date_added,categories_status) "
                             "select codigo,0,orden,") +
                  ahora(form) + QStringLiteral(",1 ") +
                  QStringLiteral("from grupofamiliasweb where codigo not in (select categories_id from categories) "));
    // Top-level categories (parent 0) that are not in grupofamiliasweb are switched off. The
    // switch-offs are not counted.
    ejecutarMerge(form, QStringLiteral("update categories set categories_status=0 where (categories.parent_id = 0) and "
                                       "categories.categories_id not in (select grupofamiliasweb.codigo from "
                                       "grupofamiliasweb)"));

    // Families take their group's category id as parent, and can move to another group through
    // this update.
    c.CategoriasActualizadas +=
        ejecutarMerge(form, actualizacionCategorias(form, QStringLiteral("familiasweb"),
                                                    categoriaActiva(QStringLiteral("grupofamilia")),
                                                    QStringLiteral("categories.categories_id=familiasweb.codigo")));
    c.CategoriasNuevas += ejecutarMerge(
        form, QStringLiteral("insert into categories (categories_id,parent_id,sort_order,date_added,categories_status) "
                             "select codigo,grupofamilia,orden,") +
                  ahora(form) + QStringLiteral(",1 ") +
                  QStringLiteral("from familiasweb where codigo not in (select categories_id from categories)"));
    // Ids below 30000 with a parent are families here. Ranges switch off only in their own branch,
    // so with gamasComoCategorias false, range categories keep their status.
    ejecutarMerge(form, QStringLiteral("update categories set categories_status=0 where (categories.categories_id < "
                                       "30000) and (categories.parent_id <> 0) and categories.categories_id not in "
                                       "(select familiasweb.codigo from familiasweb)"));

    if (gamasComoCategorias) {
        // The link also requires parent_id=familia. Of the rows a range stages, one per family,
        // only the one under its present parent updates it, and its parent is never moved here.
        c.CategoriasActualizadas += ejecutarMerge(
            form, actualizacionCategorias(form, QStringLiteral("gamasweb"), categoriaActiva(QStringLiteral("familia")),
                                          QStringLiteral("categories.categories_id=gamasweb.codigo and "
                                                         "parent_id=familia")));
        c.CategoriasNuevas += ejecutarMerge(
            form, QStringLiteral("insert into categories (categories_id,parent_id,sort_order,date_added,"
                                 "categories_status) select codigo,familia,orden,") +
                      ahora(form) + QStringLiteral(",1 ") +
                      QStringLiteral("from gamasweb where codigo not in (select categories_id from categories)"));
        ejecutarMerge(form,
                      QStringLiteral("update categories set categories_status=0 where (categories.categories_id >= "
                                     "30000) and (categories.parent_id <> 0) and categories.categories_id not in "
                                     "(select gamasweb.codigo from gamasweb)"));
    }

    // Descriptions come after the categories. Each kind updates its shop-language row by id, then
    // inserts the ids that have no row in that language.
    ejecutarMerge(form, QStringLiteral("update categories_description,grupofamiliasweb set language_id=lenguaje, "
                                       "categories_name=nombre where categories_description.categories_id="
                                       "grupofamiliasweb.codigo and categories_description.language_id=") +
                            idioma);
    ejecutarMerge(form,
                  QStringLiteral("insert into categories_description (categories_id,language_id,categories_name) "
                                 "select codigo,lenguaje,nombre from grupofamiliasweb where grupofamiliasweb.codigo "
                                 "not in (select categories_id from categories_description where "
                                 "categories_description.language_id=") +
                      idioma + QStringLiteral(")"));
    ejecutarMerge(form, QStringLiteral("update categories_description,familiasweb set language_id=lenguaje, "
                                       "categories_name=nombre where categories_description.categories_id="
                                       "familiasweb.codigo and categories_description.language_id=") +
                            idioma);
    ejecutarMerge(form, QStringLiteral("insert into categories_description (categories_id,language_id,categories_name) "
                                       "select codigo,lenguaje,nombre from familiasweb where familiasweb.codigo not in "
                                       "(select categories_id from categories_description where "
                                       "categories_description.language_id=") +
                            idioma + QStringLiteral(")"));
    if (gamasComoCategorias) {
        ejecutarMerge(form, QStringLiteral("update categories_description,gamasweb set language_id=lenguaje, "
                                           "categories_name=nombre where categories_description.categories_id="
                                           "gamasweb.codigo and categories_description.language_id=") +
                                idioma);
        // distinct makes a range staged under several families give one description row, not one
        // per family.
        ejecutarMerge(form,
                      QStringLiteral("insert into categories_description (categories_id,language_id,"
                                     "categories_name) select distinct codigo,lenguaje,nombre from gamasweb where "
                                     "gamasweb.codigo not in (select categories_id from categories_description "
                                     "where categories_description.language_id=") +
                          idioma + QStringLiteral(")"));
    }
}

void etapaFamilias(TransferContext& ctx) {
    Form& form = ctx.form;
    // If both modes are ticked, brands win, because the branch below tests modoMarcas first.
    const bool modoMarcas = form.cbModGamasBrand.checked();
    const bool modoCategorias = form.cbModGamasCat.checked();
    // The step count is 3 with a range mode ticked and 2 otherwise. This matches the avanzar calls
    // below, which run even when cbGamas is off.
    ctx.iniciarEtapa(QStringLiteral("Grupos Familias / Familias / Gamas"), (modoMarcas || modoCategorias) ? 3 : 2, 2);

    ejecutarStaging(form, {ConsultaGruposFamilias, CrearGrupoFamiliasWeb, CargarGrupoFamiliasWeb(form)});
    ctx.avanzar();
    ejecutarStaging(form, {ConsultaFamilias, CrearFamiliasWeb, CargarFamiliasWeb(form)});

    bool gamasComoCategorias = false;
    // Ranges are staged only with cbGamas both down and enabled. Otherwise gamasweb gets nothing
    // this run, and range categories neither update nor switch off.
    if (form.cbGamas.down() && form.cbGamas.enabled()) {
        if (modoMarcas) {
            ejecutarStaging(form, {ConsultaGamasMarcas, CrearGamasWeb, CargarGamasMarcasWeb(form)});
            // Brand mode writes the brands at once, and gamasComoCategorias stays false, so these
            // ranges never reach the category tree.
            ActualizarBrand(ctx);
        } else if (modoCategorias) {
            ejecutarStaging(form, {ConsultaGamasCategorias, CrearGamasWeb, CargarGamasCategoriasWeb(form)});
            gamasComoCategorias = true;
        }
    }
    if (modoMarcas || modoCategorias) ctx.avanzar();

    // Runs after every staging, since it reads grupofamiliasweb, familiasweb and, in category
    // mode, gamasweb.
    ActualizarCategories(ctx, gamasComoCategorias);
    borrarStaging(form, {&kGrupoFamiliasWeb, &kFamiliasWeb, &kGamasWeb});
    ctx.avanzar();
}

} // namespace brivon
