// What a single ERP record can do to a transfer run: values the shop columns
// cannot hold, ids that would collide with another kind of category, a row
// the shop refuses inside a batch. Each costs that record a logged line, never
// the run; the shop runs in MariaDB's default strict mode.
#include "staging/ShopColumns.h"
#include "staging/StageRunner.h"
#include "staging/ValueFitting.h"
#include "clients/erp/ErpQuery.h"
#include "form/ErrorLog.h"
#include "ini/TextListFile.h"
#include "catalogue/CatalogueFixture.h"

#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

using namespace brivon;
using brivon::test::CatalogueFixture;

namespace {

using Rows = QList<QStringList>;

// Builds a varchar column description; the fourth argument is the width times one for latin1 and
// times four for any other charset, so texto(8, "utf8mb3") passes 8 and 32.
ShopColumn texto(qint64 width, const char* charset, bool nullable = true) {
    return describeColumn("varchar", "varchar", width, width * (QString(charset) == "latin1" ? 1 : 4), charset,
                          nullable, 0, 0);
}
// An integer column description with no width, charset, precision or scale, always NOT NULL; the
// cases tell signed from unsigned and int from tinyint only through the column type string, such
// as "int(10) unsigned".
ShopColumn entero(const char* type, const char* columnType) {
    return describeColumn(type, columnType, 0, 0, {}, false, 0, 0);
}
// A NOT NULL decimal column; with precision 7 and scale 4 the cases expect the limits to be plus
// and minus 999.9999, and with 5 and 2 plus and minus 999.99.
ShopColumn decimal(int precision, int scale) {
    return describeColumn("decimal", "decimal", 0, 0, {}, false, precision, scale);
}

// Lets messages and log lines be compared without regard to their order; duplicates collapse, so
// callers that care about counts check the list size separately.
QSet<QString> asSet(const QStringList& lines) { return {lines.begin(), lines.end()}; }

} // namespace

TEST(ValueFitting, PlainValuesAreFittedAndValuesNamingAnotherRowNever) {
    // One fitting case: the value sent, the shop column it goes to and its role (QueEs), then what
    // fitValue should return.
    struct Case {
        const char* name;
        QVariant value;
        ShopColumn column;
        QueEs que;
        QVariant expected; // when kept
        // Number of entries in FittedValue::changes; one value can need more than one, as in the
        // case where replaced characters are then cut.
        int changes;
        // True when fitValue must return a non-empty refusal instead of a value, in which case
        // expected and changes are not checked.
        bool refused;
    };
    // A single code point above U+FFFF, four bytes in UTF-8, so among the charsets below only
    // utf8mb4 keeps it and latin1 and utf8mb3 turn it into one "?".
    const QString clef = QString::fromUcs4(U"\U0001D11E");
    // Valor values are fitted (clamped, cut, characters replaced, NULL turned into zero or empty
    // for NOT NULL columns), while Clave and Enlace values that do not fit are refused rather than
    // changed; for example 2147493000.0 into int(11) becomes 2147483647 with one change as Valor
    // and is refused as Clave. A NULL Enlace into a nullable column stays NULL.
    const Case cases[] = {
        {"plain text", "O'Brien \\ 100%", texto(32, "latin1"), QueEs::Valor, "O'Brien \\ 100%", 0, false},
        {"Windows-1252 characters", "€ y ñ", texto(8, "latin1"), QueEs::Valor, "€ y ñ", 0, false},
        {"outside latin1", "✓ listo", texto(8, "latin1"), QueEs::Valor, "? listo", 1, false},
        {"outside the BMP", QString("a" + clef + "b"), texto(8, "latin1"), QueEs::Valor, "a?b", 1, false},
        {"three-byte utf8", QString("a" + clef + "b"), texto(8, "utf8mb3"), QueEs::Valor, "a?b", 1, false},
        {"utf8mb4 holds it", QString("a" + clef + "b"), texto(8, "utf8mb4"), QueEs::Valor, QString("a" + clef + "b"), 0,
         false},
        {"too long", "abcdefghij", texto(8, "latin1"), QueEs::Valor, "abcdefgh", 1, false},
        {"cut after the clean-up", "✓✓✓✓✓✓✓✓✓✓", texto(4, "latin1"), QueEs::Valor, "????", 2, false},
        {"NULL text, NOT NULL column", QVariant(), texto(8, "latin1", false), QueEs::Valor, "", 1, false},
        {"NULL text, nullable column", QVariant(), texto(8, "latin1"), QueEs::Valor, QVariant(), 0, false},
        {"NULL key", QVariant(), entero("int", "int(11)"), QueEs::Clave, {}, 0, true},
        {"NULL number, NOT NULL column", QVariant(), entero("int", "int(11)"), QueEs::Valor, 0, 1, false},
        {"int at its limit", 2147483647LL, entero("int", "int(11)"), QueEs::Valor, 2147483647LL, 0, false},
        {"int beyond its limit", 2147493000.0, entero("int", "int(11)"), QueEs::Valor, 2147483647LL, 1, false},
        {"key beyond its limit", 2147493000.0, entero("int", "int(11)"), QueEs::Clave, {}, 0, true},
        {"negative into unsigned", -1, entero("int", "int(10) unsigned"), QueEs::Valor, 0LL, 1, false},
        {"a number in a tinyint", 128, entero("tinyint", "tinyint(4)"), QueEs::Valor, 127LL, 1, false},
        {"not a number", "12x", entero("int", "int(11)"), QueEs::Valor, {}, 0, true},
        {"decimal that fits", 999.9999, decimal(7, 4), QueEs::Valor, 999.9999, 0, false},
        {"decimal rounding over", 999.99995, decimal(7, 4), QueEs::Valor, 999.9999, 1, false},
        {"decimal far over", 1e20, decimal(7, 4), QueEs::Valor, 999.9999, 1, false},
        {"decimal far under", -1500.0, decimal(5, 2), QueEs::Valor, -999.99, 1, false},
        {"a link beyond an earlier shop's tinyint", 300, entero("tinyint", "tinyint(4)"), QueEs::Enlace, {}, 0, true},
        {"NULL link, NOT NULL column", QVariant(), entero("int", "int(11)"), QueEs::Enlace, {}, 0, true},
        {"NULL link, nullable column", QVariant(), describeColumn("int", "int(11)", 0, 0, {}, true, 0, 0),
         QueEs::Enlace, QVariant(), 0, false},
        {"a code longer than its column", "ABCDEFGHIJ", texto(8, "latin1"), QueEs::Enlace, {}, 0, true},
        {"a link that fits", 120, entero("tinyint", "tinyint(4)"), QueEs::Enlace, 120, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // fitValue returns the value to send, the list of changes made to it and a refusal text
        // that is empty when the value can be sent.
        const FittedValue v = fitValue(c.value, c.column, c.que);
        EXPECT_EQ(!v.refusal.isEmpty(), c.refused) << v.refusal.toStdString();
        // A refused case has nothing to compare, as its expected value is left empty.
        if (c.refused) continue;
        EXPECT_EQ(v.value, c.expected);
        // Null-ness is checked on its own so that a NOT NULL text column getting "" and a nullable
        // one keeping NULL are told apart.
        EXPECT_EQ(v.value.isNull(), c.expected.isNull());
        EXPECT_EQ(v.changes.size(), c.changes) << v.changes.join("; ").toStdString();
    }
}

// The ERP holds what a shop in strict mode cannot take, in every built stage.
// The run goes through; each changed value and each record left out is named
// in the error log, and what the shop got is what the ERP held, fitted.
TEST(RunSafety, HostileErpValuesThroughEveryBuiltStage) {
    CatalogueFixture fx;
    // The shop database must run in strict mode; otherwise MariaDB would truncate or clamp
    // over-long values itself with warnings and the run would not meet the errors these records
    // are meant to cause.
    ASSERT_TRUE(fx.rows("select @@global.sql_mode").value(0).value(0).contains("STRICT_TRANS_TABLES"));
    fx.set("Carga", "Articulos", true);
    // 34 characters against the 32 the manufacturers' name column holds, so the shop gets
    // fabricante.left(32) and one "recortado a 32 caracteres" line.
    const QString fabricante = QString::fromUtf8("O'Brien \\ 100% \"Ñandú\" & compañía"); // 34 characters
    const QString familia = QStringLiteral("Aceites de oliva virgen extra eco");          // 33 characters
    // The same name as an SQL literal, its single quote doubled.
    fx.erpExec("update fabricantes set nombre = 'O''Brien \\ 100% \"Ñandú\" & compañía' where idfabricantes = 1");
    // A NULL name for manufacturer 2: the shop gets an empty string and the log a "vacío en lugar
    // de nulo" line.
    fx.erpExec("update fabricantes set nombre = null where idfabricantes = 2");
    // 33 characters, cut to 32 in categories_description.
    fx.erpExec("update familiasarticulos set nombre = '" + familia + "' where idfamiliasarticulos = 1");
    // A family without a group has no value for its parent_id, so it is left out with a "le falta
    // el valor" line rather than written under no parent.
    fx.erpExec("update familiasarticulos set grupofamilia = null where idfamiliasarticulos = 2");
    // A rate beyond tax_rates.tax_rate: the VAT class is refused, and every article of that class
    // is refused with it instead of being sold at another rate.
    fx.erpExec("update tablaiva set porcentajeiva = 99999999 where idtablaiva = 2");
    // A family in the groups' block (it would overwrite group 1 and be its own
    // parent), and a group whose category id the shop cannot hold.
    fx.erpExec("insert into familiasarticulos (idfamiliasarticulos, codigo, nombre, grupofamilia, actividad, "
               "publicarfamilia) values (10001, 'COL', 'Colisión', 1, 1, 1)");
    // Group categories take the group id plus 10000 (group 1 becomes 10001 below), so this group's
    // category id would be 2147493000, beyond the int maximum 2147483647, and the group is
    // refused.
    fx.erpExec(
        "insert into gruposfamilias (idgruposfamilias, fx_codigo, nombre) values (2147483000, 'BIG', 'Grupo enorme')");
    // A family whose parent is that group: its parent_id 2147493000 is out of range, so it is
    // refused too.
    fx.erpExec("insert into familiasarticulos (idfamiliasarticulos, codigo, nombre, grupofamilia, actividad, "
               "publicarfamilia) values (8, 'HUE', 'Huérfana', 2147483000, 1, 1)");

    Form& f = fx.form();
    // Runs the articles transfer with the settings set above.
    f.userClick("btArtWeb");

    const QStringList texts = fx.h.ui.texts();
    ASSERT_FALSE(texts.isEmpty());
    // The run reaches its success message despite the refused records.
    EXPECT_TRUE(texts.last().startsWith("La tienda ha sido actualizada correctamente"))
        << texts.join("\n").toStdString();
    // Every text but the last: one "ha fallado" per refused record, compared as a set since their
    // order is not fixed.
    EXPECT_EQ(asSet(texts.mid(0, texts.size() - 1)),
              QSet<QString>({"La categoría (Grupo)2147493000 ha fallado", "La categoría (Familia)CON ha fallado",
                             "La categoría (Familia)COL ha fallado", "La categoría (Familia)HUE ha fallado",
                             "El iva R ha fallado", "El artículo ACE001 ha fallado", "El artículo ACE002 ha fallado",
                             "El artículo CON001 ha fallado"}));
    // Refused records do not mark the transfer as incomplete.
    EXPECT_FALSE(f.TraspasoIncompleto);

    // Manufacturer 1 cut to 32 characters, manufacturer 2 empty instead of NULL; the others
    // untouched.
    EXPECT_EQ(fx.rows("select manufacturers_id, manufacturers_name from manufacturers order by 1"),
              Rows({{"1", fabricante.left(32)}, {"2", ""}, {"3", "Limpiezas Ñandú"}, {"4", "Casa & Menaje"}}));
    // Families hang under their group's category (10001 to 10003); the refused families and group
    // are absent, and family 1 keeps its cut name.
    EXPECT_EQ(
        fx.rows("select c.categories_id, parent_id, categories_name from categories c join categories_description d "
                "on d.categories_id = c.categories_id order by 1"),
        Rows({{"1", "10001", familia.left(32)},
              {"3", "10002", "Vinos y cavas"},
              {"5", "10003", "Limpieza"},
              {"6", "10003", "Menaje de cocina"},
              {"10001", "0", "Alimentación seca"},
              {"10002", "0", "Bebidas"},
              {"10003", "0", "Hogar"}}));
    // A VAT rate the shop cannot hold is no rate to charge: the class stays out.
    EXPECT_EQ(fx.rows("select tax_class_id from tax_class order by 1"), Rows({{"1"}, {"3"}}));

    // The error log file as a set; the size check below is what catches lines the set would merge.
    const QSet<QString> log = asSet(readTextList(fx.h.file(kErrorLogFile)));
    // One line per changed value and one per record left out, each naming the shop column and the
    // value.
    QStringList expected = {
        "El fabricante OLI \"" + fabricante +
            "\": nombre del fabricante (manufacturers.manufacturers_name) recortado a 32 caracteres",
        "El fabricante BOD \"\": nombre del fabricante (manufacturers.manufacturers_name) vacío en lugar de nulo",
        "La categoría (Familia) ACE \"" + familia +
            "\": nombre de la categoría (categories_description.categories_name) recortado a 32 "
            "caracteres",
        "La categoría (Familia) CON \"Conservas\": no se ha enviado, categoría superior (categories.parent_id) le "
        "falta el valor",
        "La categoría (Familia) HUE \"Huérfana\": no se ha enviado, categoría superior (categories.parent_id) valor "
        "fuera de rango "
        "(2147493000)",
        "La categoría (Grupo) 2147493000 \"Grupo enorme\": no se ha enviado, número de categoría "
        "(categories.categories_id) "
        "valor fuera de rango (2147493000)",
        "La categoría (Familia) COL \"Colisión\": no se ha enviado, el id 10001 coincide con las categorías de los "
        "grupos de familias y las gamas (10000 en adelante)",
        "El iva R \"IVA Reducido 10%\": no se ha enviado, porcentaje de IVA (tax_rates.tax_rate) valor fuera de "
        "rango (99999999)",
    };
    // Its articles are not sold at another class's rate: they stay out with it.
    for (const char* articulo :
         {"ACE001 \"Aceite de oliva virgen extra 1L\"", "ACE002 \"Aceite de girasol 'La Abuela' 1L\"",
          "CON001 \"Atún claro en aceite de oliva, pack 3\""})
        expected << QStringLiteral("El artículo %1: no se ha enviado, su tipo de IVA R no ha llegado a la tienda")
                        .arg(QString::fromUtf8(articulo));
    // No product carries class 2, the class whose rate was set beyond the column above.
    EXPECT_EQ(fx.rows("select products_id from products where products_tax_class_id = 2"), Rows());
    for (const QString& line : expected) EXPECT_TRUE(log.contains(line)) << line.toStdString();
    // Together with the loop above, the log holds exactly the expected lines and no others.
    EXPECT_EQ(log.size(), expected.size()) << QStringList(log.values()).join("\n").toStdString();
}

// Rows go to the shop in batches; a row the shop refuses (here a duplicate
// key) is found by sending that batch again row by row: it gets its message
// and its log line, the others are stored.
TEST(RunSafety, ARowTheShopRefusesCostsOnlyThatRow) {
    CatalogueFixture fx;
    fx.connect();
    Form& f = fx.form();
    // A table made for this test alone: the unique key on codigo lets a second row with the same
    // code be refused, and varchar(8) makes every manufacturer name need cutting.
    const StagingTable lotes{
        QStringLiteral("lotesweb"),
        QStringLiteral("create table lotesweb (codigo int(11), nombre varchar(8), unique key (codigo))")};
    // The load: an insert with named placeholders, a bind that fills one staging row from one ERP
    // row, and fallo, which names a refused row.
    StagingLoad carga;
    carga.insert = QStringLiteral("insert into lotesweb (codigo,nombre) values (:codigo,:nombre)");
    carga.bind = [](const ErpQuery& row, StagingRow& fila, int) {
        fila.bind(QStringLiteral("codigo"), row.value(QStringLiteral("codigo")));
        const QString nombre = row.text(QStringLiteral("nombre"));
        // The extra row's name gets a character latin1 lacks, so that row needs both a replacement
        // and a cut, as log[6] expects.
        fila.bind(QStringLiteral("nombre"), nombre == "otra vez" ? QString("✓ otra vez") : nombre);
    };
    // The same text is shown to the user and starts the row's log line, followed by the shop's own
    // error.
    carga.fallo = [](const ErpQuery& row) -> QString {
        return "El lote " + row.text(QStringLiteral("codigo")) + " ha fallado";
    };
    // The select adds to the manufacturers a one-row union from rdb$database with code 3, which
    // collides with manufacturer 3 in the unique key; the second callback creates the staging
    // table before the load runs.
    ejecutarStaging(f, {[](Form&) {
                            return QStringLiteral("select idfabricantes as codigo, nombre from fabricantes union all "
                                                  "select 3, 'otra vez' from rdb$database");
                        },
                        [&](Form& form) { crearStaging(form, lotes); }, carga});

    // Only the refused row reaches the user; cut values go to the log alone.
    EXPECT_EQ(fx.h.ui.texts(), QStringList({"El lote 3 ha fallado"}));
    // Every name is cut to 8 characters, trailing space included ("Bodegas "); code 3 keeps
    // manufacturer 3's row because the duplicate was the one refused.
    EXPECT_EQ(fx.rows("select codigo, nombre from lotesweb order by 1"), Rows({{"1", "Olivares"},
                                                                               {"2", "Bodegas "},
                                                                               {"3", "Limpieza"},
                                                                               {"4", "Casa & M"},
                                                                               {"5", "Fabrican"},
                                                                               {"6", "Solo des"}}));
    const QStringList log = f.mmErrLog.lines();
    // Seven rows each had a name cut, and the duplicate row was also refused, giving eight lines.
    ASSERT_EQ(log.size(), 8) << log.join("\n").toStdString(); // seven names cut, one row refused
    EXPECT_EQ(log[0], "El lote 1: nombre recortado a 8 caracteres");
    // The duplicate row's fitting line comes before its refusal, since values are fitted before
    // the batch is sent.
    EXPECT_EQ(log[6],
              "El lote 3: nombre caracteres que la tienda no admite cambiados por \"?\", recortado a 8 caracteres");
    EXPECT_TRUE(log[7].startsWith("El lote 3 ha fallado: Duplicate entry '3'")) << log[7].toStdString();
    // The test removes the table it created, since it is not one of the run's staging tables.
    fx.store.exec("drop table lotesweb");
}

// The run creates every staging table with an index on the columns its merges
// look up (a switch-off over an unindexed staging table is a dependent
// subquery per shop row), and drops them all at its end.
TEST(RunSafety, TheRunsStagingTablesComeWithTheirIndices) {
    CatalogueFixture fx;
    fx.connect();
    StoreDb& store = fx.form().store();
    // Creates every staging table of the transfer in the shop database.
    crearTablasDelTraspaso(store);
    for (const StagingTable* tabla : tablasDelTraspaso()) {
        SCOPED_TRACE(tabla->name.toStdString());
        QStringList indexed;
        // Each index of the table as its columns joined by commas in index order, one entry per
        // index, sorted; a declared index missing or an extra one both fail the comparison.
        for (const QStringList& r : fx.rows("select group_concat(column_name order by seq_in_index) from "
                                            "information_schema.statistics where table_schema = database() and "
                                            "table_name = '" +
                                            tabla->name + "' group by index_name order by 1"))
            indexed << r.value(0);
        // The table's declared indices, sorted to match the query's order.
        QStringList expected = tabla->indices;
        expected.sort();
        EXPECT_EQ(indexed, expected);
    }
    // No staging table exists beyond the ones the transfer declares.
    EXPECT_EQ(fx.stagingTables().size(), qsizetype(tablasDelTraspaso().size()));
    // Dropping them leaves none behind.
    borrarTablasDelTraspaso(store);
    EXPECT_TRUE(fx.stagingTables().isEmpty());
}

namespace {

// One ERP record per stage, id 60 each, with NULL in every column its
// select reads that the ERP allows to be NULL (keys, links and the flags that
// select the record aside), and numbers beyond the shop's columns.
void addNullRecords(CatalogueFixture& fx) {
    // Alongside the NULLs, pesounidad 1500 exceeds products_weight, importeventa 123456789012
    // exceeds products_price, stockasignado1 is 99999999999, and the additional picture has no
    // path; the related-articles row links the new article to article 1.
    for (const char* sql : {
             "insert into fabricantes (idfabricantes, codigo) values (60, 'NUL')",
             "insert into gruposfamilias (idgruposfamilias, fx_codigo) values (60, 'GNUL')",
             "insert into familiasarticulos (idfamiliasarticulos, codigo, grupofamilia, actividad, publicarfamilia) "
             "values (60, 'FNUL', 60, 1, 1)",
             "insert into gamas (idgamas, fx_codigo) values (60, 'GANUL')",
             "insert into tablaiva (idtablaiva, codigo, porcentajeiva) values (60, 'NUL', 7)",
             "insert into articulos (idarticulos, codigo, familia, gama, fabricante, iva, pesounidad, "
             "publicar_articulo_web, descatalogado, novedad_web, destacados_web, superofertas_web, oferta_web, "
             "pvp_oferta_web) values (60, 'NUL001', 60, 60, 60, 60, 1500, 1, 0, null, null, null, null, null)",
             "insert into tarifasarticulos (articulo, tarifa) values (60, 1)",
             "insert into intervalostarifasarticulos (tarifaarticulo, desde, hasta, importeventa, importeoferta) "
             "select idtarifasarticulos, 1, 999, 123456789012, null from tarifasarticulos where articulo = 60",
             "insert into articulosalmacen (articulocaracteristica, almacen, stockactual1, stockasignado1) "
             "values (60, 1, null, 99999999999)",
             "insert into formatos (idformatos, codigo, articulo, unidadesstock1) values (60, 'FNUL', 60, null)",
             "insert into propiedades (idpropiedades, codigo_prop) values (60, 'PNUL')",
             "insert into articulospropiedades (id_articulospropiedades_arpr, id_articulos_arpr) values (60, 60)",
             "insert into articulosrelacionados (id_articulos_arre, id_articulosrelacionados_arre) values (60, 1)",
             "insert into articulosimagenes (id_articulos_arim, publicarweb_arim) values (60, 1)",
             "insert into clientes (idclientes, codigo, acceso_web, nombre_usuario_web) values (60, 'C00060', 1, "
             "'nulo@example.com')",
             "insert into direccionesenvio (iddireccionesenvio, cliente) values (60, 60)",
         })
        fx.erpExec(QString::fromUtf8(sql));
}

// The shop's tables as text, for comparing two runs.
QMap<QString, Rows> shopTables(CatalogueFixture& fx) {
    // Each table's rows as text, keyed by table name.
    QMap<QString, Rows> out;
    for (const char* table :
         {"manufacturers", "manufacturers_info", "categories", "categories_description", "tax_class", "tax_rates",
          "products", "products_description", "products_to_categories", "specials", "products_options_values",
          "products_attributes", "customers", "address_book"}) {
        QStringList columns;
        // specials gets products_id first (it appears again in its own position) so that rows sort
        // by product, specials_id being left out.
        if (QLatin1String(table) == QLatin1String("specials")) columns << QStringLiteral("products_id");
        // Column names in table order, leaving out dates, last-modified stamps, customers_password
        // and specials_id so that the two runs' rows can be compared.
        for (const QStringList& c :
             fx.rows(QStringLiteral(
                         "select column_name from information_schema.columns where "
                         "table_schema = database() and table_name = '%1' and "
                         "column_name not like '%date%' and column_name not like "
                         "'%last_modified%' and column_name not in ('customers_password', 'specials_id') order by "
                         "ordinal_position")
                         .arg(QLatin1String(table))))
            columns << c.value(0);
        // Ordering by the first two columns gives both runs the same row order.
        out.insert(QLatin1String(table),
                   fx.rows(QStringLiteral("select ") + columns.join(u',') + QStringLiteral(" from ") +
                           QLatin1String(table) + QStringLiteral(" order by 1, 2")));
    }
    return out;
}

void traspasarTodo(CatalogueFixture& fx) {
    for (const char* key : {"Articulos", "Precios", "Stocks", "Formatos", "Clientes", "Propiedades",
                            "Articulos relacionados", "Articulos Propiedades", "Articulos Imagenes"})
        fx.set("Carga", key, true);
    fx.form().userClick("btTraspasarTodo");
}

} // namespace

// A whole "Traspasar todo" on a strict shop with those records: the run
// ends, every value changed on the way has its line in the error log, and
// the shop holds what a run without them gives plus their rows.
TEST(RunSafety, NullsAndNumbersBeyondTheShopThroughAWholeRun) {
    CatalogueFixture clean;
    // A run over the same fixture data without the added records, giving the rows and log lines to
    // compare with.
    traspasarTodo(clean);
    const QMap<QString, Rows> before = shopTables(clean);

    CatalogueFixture fx;
    addNullRecords(fx);
    traspasarTodo(fx);
    // The run completes even with these records.
    EXPECT_FALSE(fx.form().TraspasoIncompleto);
    // None of the added records is refused: every value is fitted.
    EXPECT_TRUE(fx.h.ui.texts().filter(" ha fallado").isEmpty()) << fx.h.ui.texts().join("\n").toStdString();

    // Each changed value named once, and nothing else beyond the lines the
    // clean run logged too (its placeholder picture is missing in both).
    QStringList cleanLog = readTextList(clean.h.file(kErrorLogFile));
    QStringList log = readTextList(fx.h.file(kErrorLogFile));
    // Each fixture has its own directory, so its path is replaced before lines of the two runs are
    // compared.
    cleanLog.replaceInStrings(clean.h.dir.path(), "<dir>");
    log.replaceInStrings(fx.h.dir.path(), "<dir>");
    // removeOne takes away one occurrence per clean line, so a line this run logs more often than
    // the clean run stays.
    for (const QString& line : cleanLog) log.removeOne(line);
    // Upload errors for the missing placeholder picture are dropped along with the clean run's
    // lines.
    log.removeIf([](const QString& line) {
        return line.startsWith("Error al subir en la carpeta: ") &&
               line.endsWith("sinfoto.jpg - <dir>/sinfoto.jpg: No such file or directory");
    });
    // One line per value fitted on the way: NULLs turned into empty or 0, price and weight
    // clamped, and the picture without a path; group 60 is named by its category id 10060.
    EXPECT_EQ(
        asSet(log),
        QSet<QString>({
            "El fabricante NUL \"\": nombre del fabricante (manufacturers.manufacturers_name) vacío en lugar de nulo",
            "La categoría (Grupo) 10060 \"\": nombre de la categoría (categories_description.categories_name) "
            "vacío en lugar de nulo",
            "La categoría (Familia) FNUL \"\": nombre de la categoría (categories_description.categories_name) "
            "vacío en lugar de nulo",
            "El iva NUL \"\": descripción del porcentaje de IVA (tax_rates.tax_description) vacío en lugar de "
            "nulo",
            "El artículo NUL001: precio (products.products_price) fuera de rango, 99999999999.9999 en su lugar (era "
            "123456789012)",
            "El artículo NUL001: peso (products.products_weight) fuera de rango, 999.99 en su lugar (era 1500)",
            "El artículo NUL001: novedad (products.novedad) 0 en lugar de nulo",
            "El artículo NUL001: destacado (products.destacado) 0 en lugar de nulo",
            "El artículo NUL001: superoferta (specials.superofertas_web) 0 en lugar de nulo",
            "El artículo NUL001: oferta web (specials.oferta_web) 0 en lugar de nulo",
            "El artículo NUL001: nombre del producto (products_description.products_name) vacío en lugar de nulo",
            "La propiedad PNUL \"\": nombre de la propiedad (properties.properties_name) vacío en lugar de nulo",
            "La imagen adicional del artículo NUL001  ha fallado al cargar la imagen (sin ruta de imagen)",
        }))
        << log.join("\n").toStdString();
    // The set above merges duplicates; the count proves each line appears once.
    EXPECT_EQ(log.size(), 13);

    // Every other record as the clean run left it.
    const QMap<QString, Rows> after = shopTables(fx);
    // For each table, the rows that are not the new records' must equal the clean run's rows.
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        Rows others;
        for (const QStringList& row : after.value(it.key())) {
            // A row of a new record carries one of their ids among its first columns.
            static const QSet<QString> ids{"60", "10060", "30060", "1000000060"};
            const bool nuevo = ids.contains(row.value(0)) || ids.contains(row.value(1)) || ids.contains(row.value(2));
            if (!nuevo) others << row;
        }
        // Rows of the other records are as the clean run left them.
        EXPECT_EQ(others, it.value()) << it.key().toStdString();
    }
    // Product 60 holds the clamped weight and price, and 0 for its NULL flags.
    EXPECT_EQ(fx.rows("select products_weight, products_price, products_quantity, novedad, destacado from products "
                      "where products_id = 60"),
              Rows({{"999.99", "99999999999.9999", "0", "0", "0"}}));
}
