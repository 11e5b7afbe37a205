// The articles stage reads the ERP with its own select (stock summed by a
// subquery, rows in article order, tariffs ordered by the filler, texts in
// the row). On the benchmark generator's ERP, every shop table it writes must
// come out exactly as with the original grouped and sorted select.
#include "catalogue/ProductsStage.h"
#include "staging/StageRunner.h"
#include "staging/StagingTables.h"
#include "catalogue/TariffsStage.h"
#include "staging/TransferContext.h"
#include "catalogue/CatalogueFixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>
#include <unistd.h>

using namespace brivon;
using brivon::test::CatalogueFixture;
using brivon::test::ErpTestDb;

namespace {

using Rows = QList<QStringList>;

// Made once per test program by the benchmark generator: 400 articles in
// three web tariffs and two warehouses, with offers, ranges and texts.
const QString& generatedErp() {
    static const QString path = [] {
        const QString file = QDir(ErpTestDb::dataDir()).filePath(QStringLiteral("generated-%1.fdb").arg(::getpid()));
        QProcess gen;
        gen.setProcessChannelMode(QProcess::MergedChannels);
        gen.start(QStringLiteral(BRIVON_BUILD_DIR "/bench/bench_erp_generator"),
                  {QStringLiteral("--out"), file, QStringLiteral("--articles"), QStringLiteral("400"),
                   QStringLiteral("--customers"), QStringLiteral("1"), QStringLiteral("--tariffs"), QStringLiteral("3"),
                   QStringLiteral("--warehouses"), QStringLiteral("2"), QStringLiteral("--fixture"),
                   QStringLiteral(BRIVON_FIXTURES_DIR "/erp")});
        if (!gen.waitForFinished(600000) || gen.exitCode() != 0)
            throw std::runtime_error("generator failed: " + gen.readAll().toStdString());
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                        QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther);
        std::atexit([] {
            QFile::remove(QDir(ErpTestDb::dataDir()).filePath(QStringLiteral("generated-%1.fdb").arg(::getpid())));
        });
        return file;
    }();
    return path;
}

void changeErp(const QString& sql) {
    ErpDb db;
    ErpParams params;
    params.database = QStringLiteral("localhost:") + generatedErp();
    params.user = brivon::test::firebirdUser();
    params.password = brivon::test::firebirdPassword();
    db.open(params);
    db.execute(sql);
    db.commit();
}

struct Options {
    const char* name;
    bool stock;
    bool everyWarehouse;
    bool tariffOffer;   // "Oferta de la Tarifa"
    bool clientTariffs; // "Selección de cliente"
};

// A shop loaded from the generated ERP with the given options.
struct Shop {
    explicit Shop(const Options& o) {
        IniFile ini = fx.config();
        ini.writeString("Brivon", "Bd", QStringLiteral("localhost:") + generatedErp());
        ini.writeString("Brivon", "Imagenes", generatedErp() + QStringLiteral(".pictures/"));
        ini.writeBool("Brivon", "MultipleAlmacen", o.everyWarehouse);
        ini.writeBool("Brivon", "Oferta", o.tariffOffer);
        ini.writeBool("Brivon", "MultipleTarifa", o.clientTariffs);
        ini.writeBool("Opciones", "Multiple_Tarifa_XPPP", o.clientTariffs);
        fx.setActivities(1, 10);
        fx.connect();
        Form& f = fx.form();
        for (Control* c : {&f.cbPreciosArt, &f.cbStock}) c->setEnabled(true);
        f.cbPreciosArt.setDown(true);
        f.cbStock.setDown(o.stock);
    }

    // The stage as the program runs it.
    void stage() {
        TransferContext ctx(fx.form());
        etapaArticulos(ctx);
    }
    // The stage with the original articles select and every select of the stage.
    void reference() {
        Form& f = fx.form();
        ejecutarStaging(f, {ConsultaArticulosAgrupada, CrearArticulosWeb, CargarArticulosWeb(f)});
        ejecutarStaging(f, {ConsultaArticulosExistentes, CrearArticulosExistentesWeb, CargarArticulosExistentesWeb()});
        ejecutarStaging(f, {ConsultaTarifas, CrearTarifasWeb, CargarTarifasWeb()});
        ejecutarStaging(f, {ConsultaTarifasAsignadas, CrearTarifasAsignadasWeb, CargarTarifasAsignadasWeb()});
        TransferContext ctx(f);
        ActualizarProducts(ctx);
        borrarStaging(f, {&kArticulosWeb, &kTarifasAsignadasWeb, &kTarifasWeb, &kArticulosExistentesWeb, &kIvaWeb});
    }

    CatalogueFixture fx{brivon::test::StoreAddon::Xppp};
};

const char* const kTables[] = {"products", "products_description", "products_to_categories", "specials",
                               "customers_groups"};

void expectSameShops(Shop& stage, Shop& reference, const char* when) {
    for (const char* table : kTables) {
        const QString sql = QStringLiteral("select * from %1 order by 1, 2").arg(QLatin1String(table));
        const Rows got = stage.fx.rows(sql);
        const Rows want = reference.fx.rows(sql);
        EXPECT_EQ(got.size(), want.size()) << when << ": " << table;
        for (qsizetype i = 0; i < got.size() && i < want.size(); ++i)
            if (got[i] != want[i]) {
                ADD_FAILURE() << when << ": " << table << " row " << i << ": " << got[i].join("|").toStdString()
                              << " instead of " << want[i].join("|").toStdString();
                break;
            }
    }
    EXPECT_TRUE(stage.fx.h.ui.texts().isEmpty()) << stage.fx.h.ui.texts().join("\n").toStdString();
}

} // namespace

TEST(ArticlesSelect, GivesTheShopTheOriginalSelectGivesTableByTable) {
    const Options cases[] = {
        {"stock of every warehouse, article offers, customer tariffs", true, true, false, true},
        {"stock of one warehouse, tariff offers, one tariff", true, false, true, false},
        {"no stock, every warehouse", false, true, false, true},
    };
    for (const Options& o : cases) {
        SCOPED_TRACE(o.name);
        Shop stage(o), reference(o);
        stage.stage();
        reference.reference();
        ASSERT_GT(stage.fx.rows("select count(*) from products").value(0).value(0).toInt(), 100);
        expectSameShops(stage, reference, "full run");

        // The prices-and-stock run over the loaded shops, after prices and
        // stock changed in the ERP.
        if (o.stock && o.everyWarehouse) {
            changeErp("update intervalostarifasarticulos set importeventa = importeventa + 1 where "
                      "mod(tarifaarticulo, 7) = 0");
            changeErp("update articulosalmacen set stockactual1 = stockactual1 + 5 where "
                      "mod(articulocaracteristica, 5) = 0");
            for (Shop* s : {&stage, &reference}) {
                Form& f = s->fx.form();
                f.SoloPreciosStock = true;
                f.btOpcPre.setDown(true);
                f.btOpcSto.setDown(true);
            }
            stage.stage();
            reference.reference();
            expectSameShops(stage, reference, "prices-and-stock run");
        }
    }
}

// "Según Fechas" starts the articles select from the changed articles; it
// must take exactly the rows the original select takes under the date
// condition (the article's dates, or one tariff row's), and the products
// that left the range are switched off although nothing in them changed.
TEST(ArticlesSelect, SegunFechasTakesTheChangedRowsAndSwitchesOffWhatLeftTheRange) {
    const Options o{"stock of every warehouse, article offers, customer tariffs", true, true, false, true};
    Shop stage(o), reference(o);
    stage.stage();
    reference.reference();
    const QString productos = QStringLiteral("select products_id, products_price, products_status from products "
                                             "order by products_id");
    const Rows antes = stage.fx.rows(productos);
    ASSERT_GT(antes.size(), 100);

    // Every price moves in the ERP; only the rows the dates take carry it to
    // the shop. The generator's dates run to the end of 2024, the bound is in
    // the middle of that year, so both the articles' and the tariff rows'
    // own dates take some.
    changeErp("update intervalostarifasarticulos set importeventa = importeventa + 1");
    changeErp("update articulos set descatalogado = 1 where mod(idarticulos, 40) = 0");
    for (Shop* s : {&stage, &reference}) {
        Form& f = s->fx.form();
        f.rbTraspasarPorFecha2.setEnabled(true);
        f.rbTraspasarPorFecha2.setChecked(true);
        f.FechaUltimoTraspaso = QDateTime(QDate(2024, 6, 1), QTime(0, 0));
    }
    stage.stage();
    reference.reference();
    expectSameShops(stage, reference, "\"Según Fechas\" run");

    const Rows despues = stage.fx.rows(productos);
    ASSERT_EQ(despues.size(), antes.size());
    int cambiados = 0;
    int iguales = 0;
    for (qsizetype i = 0; i < antes.size(); ++i) {
        const int id = antes[i][0].toInt();
        ASSERT_EQ(despues[i][0].toInt(), id);
        if (id % 40 == 0) {
            EXPECT_EQ(despues[i][2], "0") << "article " << id << " left the range";
            continue;
        }
        EXPECT_EQ(despues[i][2], antes[i][2]) << "article " << id;
        ++(despues[i][1] == antes[i][1] ? iguales : cambiados);
    }
    EXPECT_GT(cambiados, 0);
    EXPECT_GT(iguales, 0);
}
