// Fills a new ERP database with a large catalogue for the benchmarks: N
// articles with their tariffs and price intervals, stock in several
// warehouses, formats, properties, related articles and pictures, and M web
// customers with delivery addresses. The same arguments give the same
// database: every value comes from one seeded generator.
//
//   bench_erp_generator --out FILE [--articles N] [--customers M] [--seed S]
//                       [--pictures DIR] [--fixture DIR] [--tariffs T] [--warehouses W]
//                       [--shape SHAPE]
//
// With --tariffs or --warehouses the catalogue is shaped: T web tariffs and W
// warehouses, and every article has a row in each of them.
//
// The tables and procedures come from the ERP test fixture's build script
// (tests/fixtures/erp/build-db.sh --no-seed), in the character sets of its
// shape SHAPE (default win1252; latin1 is a mixed-set ERP: default ISO8859_1,
// WIN1252 text columns, ISO8859_1 addresses); the file is written through the
// embedded engine. Picture files are copies of the fixture's small samples,
// written below DIR (default FILE.pictures/); about one in twenty is left
// missing on purpose, as in a real ERP.
#include "clients/erp/ErpDb.h"
#include "util/Errors.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>

#include <cmath>
#include <cstdio>
#include <random>

using brivon::ErpDb;
using brivon::ErpParams;
using brivon::ErpQuery;

namespace {

// Holds the command-line settings that parse() fills in and validates. Generator keeps a reference
// to this struct, so it must outlive the generator.
struct Options {
    QString out;
    int articles = 10000;
    int customers = 1000;
    unsigned seed = 1;
    int webTariffs = 10; // the staging tables hold ten prices per article
    int warehouses = 4;
    bool shaped = false; // every article in every web tariff and warehouse
    QString shape = QStringLiteral("win1252");
    QString pictures;
    // The default is the fixture directory next to this source file, found through the path in
    // __FILE__ at compile time. If that path is relative, absoluteFilePath resolves it against the
    // working directory.
    QString fixture =
        QFileInfo(QStringLiteral(__FILE__)).dir().absoluteFilePath(QStringLiteral("../tests/fixtures/erp"));
};

// Reference data sizes, fixed so that only N and M change the catalogue.
constexpr int kActivities = 10;
constexpr int kGroups = 12;
constexpr int kFamilies = 120;
constexpr int kRanges = 60;
constexpr int kManufacturers = 200;
constexpr int kProperties = 40;
// Articles draw their VAT type from 1..kVatTypes, so this must match the four tablaiva rows that
// referenceData() inserts.
constexpr int kVatTypes = 4;

// pick() decodes these words with QString::fromUtf8, so their bytes must be UTF-8. The accented
// letters put non-ASCII text into the database's character sets.
const char* const kNouns[] = {"Aceite", "Vino", "Queso", "Jamón", "Conserva", "Sartén", "Cazuela", "Detergente",
                              "Lejía",  "Cava", "Agua",  "Zumo",  "Galleta",  "Turrón", "Miel",    "Café"};
const char* const kAdjectives[] = {"ecológico", "añejo",   "suave",  "intenso",     "clásico", "artesano",
                                   "ibérico",   "reserva", "fresco", "tradicional", "premium", "de montaña"};
const char* const kPlaces[] = {"Logroño", "Haro", "Calahorra", "Nájera", "Arnedo", "Alfaro", "Ezcaray", "Briones"};
const char* const kFirstNames[] = {"María", "José", "Lucía", "Íñigo", "Begoña", "Martín", "Nuria", "Ángel"};
const char* const kSurnames[] = {"Pérez", "García", "Núñez", "Sáenz", "Martínez", "López", "Ibáñez", "Muñoz"};

// Every random value comes from rng_, which is seeded once from the options. The database is only
// reproducible if the draws happen in the same order, so inserting, removing or reordering any
// uniform/chance/money/pick call changes every value generated after it.
class Generator {
public:
    Generator(ErpDb& db, const Options& options) : db_(db), options_(options), rng_(options.seed) {}

    void run();

private:
    // Both ends are inclusive: uniform(1, 3) returns 1, 2 or 3.
    int uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }
    bool chance(double p) { return std::bernoulli_distribution(p)(rng_); }
    // Rounds to cents. A draw of 12.345 becomes 1234.5, rounds to 1235 and gives 12.35.
    double money(double low, double high) {
        return std::round(std::uniform_real_distribution<double>(low, high)(rng_) * 100) / 100;
    }
    template <size_t N>
    QString pick(const char* const (&words)[N]) {
        return QString::fromUtf8(words[uniform(0, int(N) - 1)]);
    }
    // Dates are counted in days from 2020-01-01 at 09:00. Offset 0 is that day, and offset 1500
    // falls on 2024-02-09.
    QDateTime date(int dayOffset) const { return QDateTime(QDate(2020, 1, 1).addDays(dayOffset), QTime(9, 0)); }
    // The prepared query is reused for every row, and each call binds every named value before
    // executing. rows_ counts executions for the final report, not rows that the database reports
    // as affected.
    void exec(ErpQuery& q, std::initializer_list<std::pair<const char*, QVariant>> values) {
        for (const auto& [name, value] : values) q.bind(QString::fromLatin1(name), value);
        q.execute();
        ++rows_;
    }
    // A picture path below the root; the file exists unless left out on purpose.
    QString picture(const QString& relative, const QString& sample);

    void referenceData();
    void classification();
    void articles();
    void customers();

    ErpDb& db_;
    const Options& options_;
    std::mt19937 rng_;
    qint64 rows_ = 0;
    int tariffArticleId_ = 0;
    int intervalId_ = 0;
};

// Any file already at the path is removed first, so a rerun into the same directory leaves exactly
// the files this seed chooses. About 5% are not copied back. The path is returned either way, so
// the database also refers to the missing pictures.
QString Generator::picture(const QString& relative, const QString& sample) {
    const QString path = QDir(options_.pictures).absoluteFilePath(relative);
    QFile::remove(path);
    if (chance(0.95)) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile::copy(QDir(options_.fixture).absoluteFilePath(QStringLiteral("pictures/") + sample), path);
    }
    return path;
}

// Inserts the lookup rows that later inserts refer to by id. Ids run from 1, matching the ranges
// that classification(), articles() and customers() draw from.
void Generator::referenceData() {
    ErpQuery activity = db_.query(QStringLiteral(
        "insert into actividadesarticulos (idactividadesarticulos, codigo, nombre) values (:id, :codigo, :nombre)"));
    for (int i = 1; i <= kActivities; ++i)
        exec(activity, {{"id", i}, {"codigo", i}, {"nombre", QStringLiteral("Actividad %1").arg(i)}});

    ErpQuery warehouse =
        db_.query(QStringLiteral("insert into almacenes (idalmacenes, codigo, nombre) values (:id, :codigo, :nombre)"));
    // The warehouse count comes from the options, and the stock loop in articles() uses the same
    // ids 1..warehouses.
    for (int i = 1; i <= options_.warehouses; ++i)
        exec(warehouse,
             {{"id", i}, {"codigo", QStringLiteral("A%1").arg(i)}, {"nombre", QStringLiteral("Almacén %1").arg(i)}});

    ErpQuery tariff = db_.query(QStringLiteral("insert into tarifas (idtarifas, codigo, nombre, uso_web, predet_web) "
                                               "values (:id, :codigo, :nombre, :web, :predet)"));
    // Creates one more tariff than there are web tariffs. Ids 1..webTariffs have uso_web = 1 and
    // the last one is internal. Only tariff 1 is the web default. With the default of 10 this
    // gives codes T01..T10 for the web and T11 internal.
    for (int i = 1; i <= options_.webTariffs + 1; ++i)
        exec(tariff, {{"id", i},
                      {"codigo", QStringLiteral("T%1").arg(i, 2, 10, QLatin1Char('0'))},
                      {"nombre", QStringLiteral("Tarifa %1").arg(i)},
                      {"web", i <= options_.webTariffs ? 1 : 0},
                      {"predet", i == 1 ? 1 : 0}});

    // These single rows with id 1 are referenced by constant values in the customers() insert
    // (payment form, portfolio, customer type, VAT regime and agent). The four tablaiva rows give
    // the 21/10/4/0 rates behind kVatTypes.
    const QStringList fixed = {
        QStringLiteral("insert into fx_monedas (idmonedas, codigo, nombre) values (1, 'EUR', 'Euro')"),
        QStringLiteral("insert into fx_gruposempresas (idgruposempresas, codigo, nombre) values (1, 'G1', 'Grupo')"),
        QStringLiteral("insert into empresas (idempresas, codigo, nombre, monedabase, grupoempresas, fx_ivaportes) "
                       "values (1, 'E1', 'Empresa de pruebas', 1, 1, 1)"),
        QStringLiteral(
            "insert into seriesdocumentos (idseriesdocumentos, codigo, nombre, fx_empresa) values (1, 'WEB', "
            "'Pedidos Web', 1)"),
        QStringLiteral("insert into agentesventa (idagentesventa, codigo, nombre) values (1, 'AG1', 'Agente 1')"),
        QStringLiteral(
            "insert into regimenesiva (idregimenesiva, codigo, nombre) values (1, 'GEN', 'Régimen general')"),
        QStringLiteral("insert into carteras (idcarteras, fx_codigo, fx_nombre) values (1, 'CAR', 'Cartera')"),
        QStringLiteral(
            "insert into formaspago (idformaspago, codigo, nombre, cartera) values (1, 'CON', 'Contado', 1)"),
        QStringLiteral("insert into tiposclientes (idtiposclientes, codigo, nombre) values (1, 'PAR', 'Particular')"),
        QStringLiteral(
            "insert into tablaiva (idtablaiva, codigo, nombre, porcentajeiva) values (1, 'G', 'General', 21)"),
        QStringLiteral(
            "insert into tablaiva (idtablaiva, codigo, nombre, porcentajeiva) values (2, 'R', 'Reducido', 10)"),
        QStringLiteral(
            "insert into tablaiva (idtablaiva, codigo, nombre, porcentajeiva) values (3, 'S', 'Superreducido', 4)"),
        QStringLiteral("insert into tablaiva (idtablaiva, codigo, nombre, porcentajeiva) values (4, 'E', 'Exento', 0)"),
        QStringLiteral("insert into zonas_agencias (idzonas, codigozona, fx_nombre) values (1, 'PEN', 'Península')"),
    };
    // These statements bypass exec(), so the row counter is advanced by hand.
    for (const QString& sql : fixed) {
        db_.execute(sql);
        ++rows_;
    }
    ErpQuery rate =
        db_.query(QStringLiteral("insert into tarifas_agencias (zona, peso, precio) values (1, :peso, :precio)"));
    // Shipping rates for zone 1 go in 5 kg steps up to 100 kg, at 3.5 + 0.25 per kg. For example,
    // 20 kg costs 8.5, and the loop writes 20 rows in all.
    for (int kg = 5; kg <= 100; kg += 5) exec(rate, {{"peso", kg}, {"precio", 3.5 + kg * 0.25}});
}

// Builds the groups, families, ranges, manufacturers and properties that articles point to. The
// counts are fixed, so only the article and customer counts change the catalogue size.
void Generator::classification() {
    ErpQuery group = db_.query(QStringLiteral(
        "insert into gruposfamilias (idgruposfamilias, fx_codigo, nombre) values (:id, :codigo, :nombre)"));
    for (int i = 1; i <= kGroups; ++i)
        exec(group,
             {{"id", i}, {"codigo", QStringLiteral("G%1").arg(i)}, {"nombre", QStringLiteral("Grupo %1").arg(i)}});

    ErpQuery family = db_.query(
        QStringLiteral("insert into familiasarticulos (idfamiliasarticulos, codigo, nombre, grupofamilia, actividad, "
                       "publicarfamilia) values (:id, :codigo, :nombre, :grupo, :actividad, :publicar)"));
    // Each family gets a random group and activity, and about 90% of families are published.
    for (int i = 1; i <= kFamilies; ++i)
        exec(family, {{"id", i},
                      {"codigo", QStringLiteral("F%1").arg(i)},
                      {"nombre", QString(pick(kNouns) + QStringLiteral(" (familia %1)").arg(i))},
                      {"grupo", uniform(1, kGroups)},
                      {"actividad", uniform(1, kActivities)},
                      {"publicar", chance(0.9) ? 1 : 0}});

    ErpQuery range =
        db_.query(QStringLiteral("insert into gamas (idgamas, fx_codigo, nombre) values (:id, :codigo, :nombre)"));
    for (int i = 1; i <= kRanges; ++i)
        exec(range,
             {{"id", i}, {"codigo", QStringLiteral("R%1").arg(i)}, {"nombre", QStringLiteral("Gama %1").arg(i)}});

    ErpQuery maker = db_.query(QStringLiteral("insert into fabricantes (idfabricantes, codigo, nombre, logotipourl, "
                                              "paginaweb) values (:id, :codigo, :nombre, :logo, :web)"));
    // Every manufacturer's logo is a copy of the same sample file, stored under its own name
    // m<i>.jpg.
    for (int i = 1; i <= kManufacturers; ++i)
        exec(maker, {{"id", i},
                     {"codigo", QStringLiteral("M%1").arg(i)},
                     {"nombre", QStringLiteral("Fabricante %1 de %2").arg(i).arg(pick(kPlaces))},
                     {"logo", picture(QStringLiteral("logos/m%1.jpg").arg(i), QStringLiteral("logos/olivares.jpg"))},
                     {"web", QStringLiteral("http://www.fabricante%1.example").arg(i)}});

    ErpQuery property = db_.query(
        QStringLiteral("insert into propiedades (idpropiedades, codigo_prop, nombre_prop, observaciones_prop, "
                       "ruta_prop, fechaalta) values (:id, :codigo, :nombre, :obs, :ruta, :alta)"));
    // Property pictures follow the same rule as logos, and all properties share the creation date
    // 2020-01-01.
    for (int i = 1; i <= kProperties; ++i)
        exec(property, {{"id", i},
                        {"codigo", QStringLiteral("P%1").arg(i)},
                        {"nombre", QStringLiteral("Propiedad %1").arg(i)},
                        {"obs", QStringLiteral("Característica %1 del artículo.").arg(i)},
                        {"ruta", picture(QStringLiteral("propiedades/p%1.png").arg(i),
                                         QStringLiteral("propiedades/ecologico.png"))},
                        {"alta", date(0)}});
}

// The prepared inserts are created once and reused for every article. All rows for one article are
// written before the next article, and a commit is made every 2000 articles.
void Generator::articles() {
    ErpQuery article = db_.query(QStringLiteral(
        "insert into articulos (idarticulos, codigo, nombre, subtitulo_web, partnumber, familia, gama, fabricante, "
        "iva, pesounidad, texto_web, imagen_reducida_web, imagen_ampliada_web, publicar_articulo_web, descatalogado, "
        "novedad_web, destacados_web, superofertas_web, oferta_web, fecha_inicio_oferta_web, fecha_fin_oferta_web, "
        "pvp_oferta_web, fechaalta, fechamodificacion) values (:id, :codigo, :nombre, :subtitulo, :partnumber, "
        ":familia, :gama, :fabricante, :iva, :peso, :texto, :reducida, :ampliada, :publicar, :descatalogado, "
        ":novedad, :destacado, :superoferta, :oferta, :inicio, :fin, :pvpoferta, :alta, :modificacion)"));
    ErpQuery tariffRow = db_.query(QStringLiteral(
        "insert into tarifasarticulos (idtarifasarticulos, articulo, tarifa, fechaalta, fechamodificacion) "
        "values (:id, :articulo, :tarifa, :alta, :modificacion)"));
    ErpQuery interval = db_.query(QStringLiteral(
        "insert into intervalostarifasarticulos (fx_idintervalostarifasarticulos, tarifaarticulo, desde, hasta, "
        "importeventa, fechainiciooferta, fechafinoferta, importeoferta) values (:id, :tarifa, :desde, :hasta, "
        ":importe, :inicio, :fin, :oferta)"));
    ErpQuery stock = db_.query(QStringLiteral(
        "insert into articulosalmacen (articulocaracteristica, almacen, stockactual1, stockasignado1) values "
        "(:articulo, :almacen, :actual, :asignado)"));
    ErpQuery format = db_.query(QStringLiteral(
        "insert into formatos (codigo, nombre, articulo, unidadesstock1, observaciones) values (:codigo, :nombre, "
        ":articulo, :unidades, :obs)"));
    ErpQuery property = db_.query(QStringLiteral(
        "insert into articulospropiedades (id_articulospropiedades_arpr, id_articulos_arpr, fechaalta) values "
        "(:propiedad, :articulo, :alta)"));
    ErpQuery related = db_.query(QStringLiteral(
        "insert into articulosrelacionados (id_articulos_arre, id_articulosrelacionados_arre, fechaalta) values "
        "(:articulo, :relacionado, :alta)"));
    ErpQuery image = db_.query(QStringLiteral("insert into articulosimagenes (id_articulos_arim, fx_orden_arim, "
                                              "rutaimagen_arim, publicarweb_arim, fechaalta) "
                                              "values (:articulo, :orden, :ruta, :publicar, :alta)"));

    const int n = options_.articles;
    // Outside the default shape the texts hold what ISO8859_1 cannot.
    const QString extra = options_.shape == u"win1252" ? QString() : QStringLiteral(" Precio en € “oferta” ‰");
    // Article ids run 1..n with no gaps, so related-article links to ids below the current one
    // always point at rows that already exist.
    for (int id = 1; id <= n; ++id) {
        // Codes are zero-padded to seven digits: id 42 becomes A0000042. Picture file names and
        // format codes are built from this code.
        const QString code = QStringLiteral("A%1").arg(id, 7, 10, QLatin1Char('0'));
        // The list price is never stored on the article itself. It feeds the tariff intervals
        // below and the offer price.
        const double price = money(0.5, 120);
        // The offer flag is drawn once so the flag, its dates and its price stay consistent.
        const bool offer = chance(0.15);
        // Entries in a braced list are evaluated left to right, so the draws happen in the order
        // the columns are written. About 40% of articles have no range (NULL) and 30% have no web
        // text.
        exec(article,
             {{"id", id},
              {"codigo", code},
              {"nombre", QStringLiteral("%1 %2 %3").arg(pick(kNouns), pick(kAdjectives)).arg(id)},
              {"subtitulo", QStringLiteral("%1 de %2").arg(pick(kAdjectives), pick(kPlaces))},
              {"partnumber", QStringLiteral("PN-%1").arg(id)},
              {"familia", uniform(1, kFamilies)},
              {"gama", chance(0.6) ? QVariant(uniform(1, kRanges)) : QVariant()},
              {"fabricante", uniform(1, kManufacturers)},
              {"iva", uniform(1, kVatTypes)},
              {"peso", money(0.05, 25)},
              {"texto",
               chance(0.7)
                   ? QVariant(QStringLiteral("Descripción del artículo %1: %2.").arg(code, pick(kAdjectives)) + extra)
                   : QVariant()},
              {"reducida",
               picture(QStringLiteral("articulos/%1_red.jpg").arg(code), QStringLiteral("articulos/ace001_red.jpg"))},
              {"ampliada",
               picture(QStringLiteral("articulos/%1_amp.jpg").arg(code), QStringLiteral("articulos/ace001_amp.jpg"))},
              {"publicar", chance(0.9) ? 1 : 0},
              {"descatalogado", chance(0.03) ? 1 : 0},
              {"novedad", chance(0.05) ? 1 : 0},
              {"destacado", chance(0.05) ? 1 : 0},
              {"superoferta", chance(0.02) ? 1 : 0},
              {"oferta", offer ? 1 : 0},
              {"inicio", offer ? QVariant(date(uniform(0, 1500))) : QVariant()},
              {"fin", offer ? QVariant(date(uniform(1500, 30000))) : QVariant()},
              {"pvpoferta", offer ? price * 0.9 : 0.0},
              {"alta", date(uniform(0, 1500))},
              {"modificacion", chance(0.3) ? QVariant(date(uniform(1500, 1800))) : QVariant()}});

        // The default tariff always, then a random share of the other web
        // tariffs and sometimes the internal one: at most ten web rows.
        const int webTariffs = options_.webTariffs;
        // When shaped, only the internal tariff is skipped, so every article has a row in each web
        // tariff. Otherwise tariff 1 is always used, each other web tariff is used with
        // probability 0.4 and the internal one with 0.1. With 10 web tariffs that averages 1 + 9 ×
        // 0.4 = 4.6 web rows.
        for (int t = 1; t <= webTariffs + 1; ++t) {
            if (options_.shaped ? t > webTariffs : (t > 1 && !chance(t <= webTariffs ? 0.4 : 0.1))) continue;
            // The tariff-row id counts across all articles, so the interval rows below can refer
            // to it.
            const int row = ++tariffArticleId_;
            exec(tariffRow, {{"id", row},
                             {"articulo", id},
                             {"tarifa", t},
                             {"alta", date(uniform(0, 1500))},
                             {"modificacion", chance(0.2) ? QVariant(date(uniform(1500, 1800))) : QVariant()}});
            // Each later tariff is 3% cheaper than the one before. With a price of 10.00, tariff 3
            // gets a base of 9.40.
            const double base = price * (1.0 - 0.03 * (t - 1));
            // Each tariff row gets 1–3 quantity bands that start at 1 and follow on without gaps.
            // Each band is 5% cheaper than the previous one, and the last band ends at 999999.
            const int breaks = uniform(1, 3);
            int from = 1;
            for (int b = 0; b < breaks; ++b) {
                // Example: with two bands and a draw of 10, the bands are 1–11 and 12–999999.
                const int to = b + 1 == breaks ? 999999 : from + uniform(5, 50);
                exec(interval, {{"id", ++intervalId_},
                                {"tarifa", row},
                                {"desde", from},
                                {"hasta", to},
                                {"importe", std::round(base * (1.0 - 0.05 * b) * 100) / 100},
                                {"inicio", QVariant()},
                                {"fin", QVariant()},
                                {"oferta", 0.0}});
                from = to + 1;
            }
        }
        // When shaped, stock goes into every warehouse. Otherwise each warehouse is used with
        // probability 0.7. Current stock can be as low as -2.
        for (int w = 1; w <= options_.warehouses; ++w)
            if (options_.shaped || chance(0.7))
                exec(stock,
                     {{"articulo", id}, {"almacen", w}, {"actual", uniform(-2, 500)}, {"asignado", uniform(0, 10)}});
        // One article in five gets 1–3 formats. Format 1 is a box of 12, and format f ≥ 2 is a
        // pack of 3f units, so formats 2 and 3 hold 6 and 9.
        if (chance(0.2)) {
            const int count = uniform(1, 3);
            for (int f = 1; f <= count; ++f)
                exec(format, {{"codigo", QStringLiteral("%1-F%2").arg(code).arg(f)},
                              {"nombre", f == 1 ? QStringLiteral("Caja") : QStringLiteral("Pack %1").arg(f * 3)},
                              {"articulo", id},
                              {"unidades", f == 1 ? 12 : f * 3},
                              {"obs", chance(0.5) ? QStringLiteral("Formato") : QStringLiteral("CAJA")}});
        }
        // Properties are drawn with replacement, so the same property can be drawn more than once
        // for one article.
        const int props = uniform(0, 3);
        for (int p = 0; p < props; ++p)
            exec(property,
                 {{"propiedad", uniform(1, kProperties)}, {"articulo", id}, {"alta", date(uniform(0, 1800))}});
        // Links only point to lower ids, so their targets are already inserted. Article 1 has no
        // earlier article to link to, so it gets none.
        if (id > 1) {
            const int links = uniform(0, 3);
            for (int r = 0; r < links; ++r)
                exec(related,
                     {{"articulo", id}, {"relacionado", uniform(1, id - 1)}, {"alta", date(uniform(0, 1800))}});
        }
        // About 30% of articles get 1–6 extra pictures, numbered 1 upward in the order field.
        if (chance(0.3)) {
            const int count = uniform(1, 6);
            for (int k = 1; k <= count; ++k)
                exec(image, {{"articulo", id},
                             {"orden", k},
                             {"ruta", picture(QStringLiteral("adicionales/%1_%2.jpg").arg(code).arg(k),
                                              QStringLiteral("adicionales/vin001_1.jpg"))},
                             {"publicar", chance(0.9) ? 1 : 0},
                             {"alta", date(uniform(0, 1800))}});
        }
        // Commits every 2000 articles and prints progress to stderr.
        if (id % 2000 == 0) {
            db_.commit();
            std::fprintf(stderr, "  %d articles\n", id);
        }
    }
    // Commits the articles written since the last multiple of 2000.
    db_.commit();
}

// Writes the customers in id order, each followed by its delivery addresses, and commits once at
// the end.
void Generator::customers() {
    ErpQuery customer = db_.query(QStringLiteral(
        "insert into clientes (idclientes, codigo, nombre, razonsocial, nif, direccion, localidad, codigopostal, "
        "provincia, pais, telefono1, tarifa, fx_formapago, fx_agenteventa, fx_cartera, fx_tipocliente, fx_regimeniva, "
        "acceso_web, "
        "nombre_usuario_web, autorizacion_email, fechaalta) values (:id, :codigo, :nombre, :razon, :nif, :direccion, "
        ":localidad, :cp, :provincia, 'España', :telefono, :tarifa, 1, :agente, 1, 1, 1, :web, :usuario, 1, :alta)"));
    ErpQuery address = db_.query(QStringLiteral(
        "insert into direccionesenvio (cliente, nombre, direccion, localidad, codigopostal, provincia, pais, "
        "fx_fechaalta) values (:cliente, :nombre, :direccion, :localidad, :cp, 'La Rioja', 'España', :alta)"));
    for (int id = 1; id <= options_.customers; ++id) {
        const QString name = QStringLiteral("%1 %2 %3").arg(pick(kFirstNames), pick(kSurnames), pick(kSurnames));
        const bool web = chance(0.8);
        // The code, tax id and phone number are all derived from the id, so they are unique.
        // Customer 7, for example, gets C000007, 10000007X and 941100007. The tariff is chosen
        // only among the web tariffs. About 80% of customers have web access, with a login made
        // from the id; the rest get an empty string.
        exec(customer, {{"id", id},
                        {"codigo", QStringLiteral("C%1").arg(id, 6, 10, QLatin1Char('0'))},
                        {"nombre", name},
                        {"razon", name},
                        {"nif", QStringLiteral("%1X").arg(10000000 + id)},
                        {"direccion", QStringLiteral("Calle %1, %2").arg(pick(kSurnames)).arg(uniform(1, 200))},
                        {"localidad", pick(kPlaces)},
                        {"cp", QStringLiteral("26%1").arg(uniform(0, 999), 3, 10, QLatin1Char('0'))},
                        {"provincia", QStringLiteral("La Rioja")},
                        {"telefono", QStringLiteral("941%1").arg(100000 + id)},
                        {"tarifa", uniform(1, options_.webTariffs)},
                        {"agente", chance(0.5) ? QVariant(1) : QVariant()},
                        {"web", web ? 1 : 0},
                        {"usuario", web ? QStringLiteral("cliente%1@example.com").arg(id) : QString()},
                        {"alta", date(uniform(0, 1800))}});
        // Each customer gets 0–2 delivery addresses, numbered from 1 in their names. Postcodes are
        // 26000–26999.
        const int addresses = uniform(0, 2);
        for (int a = 1; a <= addresses; ++a)
            exec(address, {{"cliente", id},
                           {"nombre", QStringLiteral("%1 (envío %2)").arg(name).arg(a)},
                           {"direccion", QStringLiteral("Avenida %1, %2").arg(pick(kPlaces)).arg(uniform(1, 90))},
                           {"localidad", pick(kPlaces)},
                           {"cp", QStringLiteral("26%1").arg(uniform(0, 999), 3, 10, QLatin1Char('0'))},
                           {"alta", date(uniform(0, 1800))}});
    }
    db_.commit();
}

// Reference data and classification must come before articles, because articles refer to their
// ids. Customers refer to the tariffs and the fixed rows from referenceData(). Both are committed
// before articles() starts.
void Generator::run() {
    QElapsedTimer timer;
    timer.start();
    referenceData();
    classification();
    db_.commit();
    articles();
    customers();
    std::fprintf(stderr, "%lld rows in %.1f s\n", static_cast<long long>(rows_),
                 static_cast<double>(timer.elapsed()) / 1000.0);
}

// Every option takes a value. An unknown option, a missing or empty value, or a number that does
// not parse makes this return false. Setting --tariffs or --warehouses also switches the catalogue
// to the shaped layout.
bool parse(const QStringList& args, Options& o) {
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        const QString next = i + 1 < args.size() ? args[i + 1] : QString();
        bool ok = true;
        // In the tariff and warehouse branches, the comma operator runs the conversion and then
        // sets shaped in the same statement.
        if (a == u"--out") o.out = next;
        else if (a == u"--articles") o.articles = next.toInt(&ok);
        else if (a == u"--customers") o.customers = next.toInt(&ok);
        else if (a == u"--seed") o.seed = next.toUInt(&ok);
        else if (a == u"--pictures") o.pictures = next;
        else if (a == u"--fixture") o.fixture = next;
        else if (a == u"--shape") o.shape = next;
        else if (a == u"--tariffs") o.webTariffs = next.toInt(&ok), o.shaped = true;
        else if (a == u"--warehouses") o.warehouses = next.toInt(&ok), o.shaped = true;
        else return false;
        // Skips over the value that was just consumed, so the loop advances two arguments per
        // option.
        if (!ok || next.isEmpty()) return false;
        ++i;
    }
    // Web tariffs are limited to 1..10. A zero article or customer count is allowed and simply
    // writes none.
    if (o.out.isEmpty() || o.articles < 0 || o.customers < 0 || o.webTariffs < 1 || o.webTariffs > 10 ||
        o.warehouses < 1)
        return false;
    o.out = QFileInfo(o.out).absoluteFilePath();
    // The pictures directory defaults to the output file's absolute path with .pictures appended,
    // and is made absolute in any case.
    if (o.pictures.isEmpty()) o.pictures = o.out + QStringLiteral(".pictures");
    o.pictures = QFileInfo(o.pictures).absoluteFilePath();
    return true;
}

} // namespace

// Exits with 2 on bad arguments and 1 if the build script fails or a database error is thrown. On
// success the database path is printed on stdout, while progress goes to stderr.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Options options;
    if (!parse(app.arguments(), options)) {
        std::fprintf(stderr,
                     "usage: %s --out FILE [--articles N] [--customers M] [--seed S] [--pictures DIR] "
                     "[--fixture DIR] [--tariffs T] [--warehouses W] [--shape SHAPE]\n",
                     argv[0]);
        return 2;
    }

    QProcess build;
    // Forwarding the channels shows the build script's output on this process's own stdout and
    // stderr.
    build.setProcessChannelMode(QProcess::ForwardedChannels);
    build.start(QStringLiteral("bash"),
                {QDir(options.fixture).absoluteFilePath(QStringLiteral("build-db.sh")), QStringLiteral("--no-seed"),
                 QStringLiteral("--shape"), options.shape, options.out});
    // The run fails if the script has not finished within 10 minutes, crashes or exits with a
    // nonzero code.
    if (!build.waitForFinished(10 * 60 * 1000) || build.exitStatus() != QProcess::NormalExit || build.exitCode() != 0) {
        std::fprintf(stderr, "creating %s failed\n", qPrintable(options.out));
        return 1;
    }

    try {
        ErpDb db;
        ErpParams params;
        params.database = options.out;
        // Each statement may run for up to an hour (3600 s).
        params.statementTimeoutSec = 3600;
        db.open(params);
        Generator(db, options).run();
        db.close();
        // The loopback server runs as another user than the embedded engine.
        QFile::setPermissions(options.out, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                               QFileDevice::WriteGroup | QFileDevice::ReadOther |
                                               QFileDevice::WriteOther);
    } catch (const brivon::Error& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    // Printed only after generation and closing succeed.
    std::printf("%s\n", qPrintable(options.out));
    return 0;
}
