// The shared pieces of the catalogue statements: the date condition, the
// activity codes, picture references, main-address ids and the statistics.
#include "staging/AddressIds.h"
#include "catalogue/CategoriesStage.h"
#include "staging/ErpFilters.h"
#include "staging/ImageNames.h"
#include "catalogue/LinkStages.h"
#include "catalogue/ManufacturersStage.h"
#include "catalogue/PictureSelects.h"
#include "catalogue/ProductsStage.h"
#include "catalogue/TariffsStage.h"
#include "catalogue/TaxClassesStage.h"
#include "staging/FormatsSelect.h"
#include "transfer/TransferMessages.h"
#include "clients/erp/ErpDb.h"
#include "support/AppHarness.h"
#include "support/ErpFixture.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <functional>
#include <gtest/gtest.h>

using namespace brivon;
using brivon::test::AppHarness;

namespace {

// The last-run time of 2024-01-01 at midnight, as the date filters are expected to write it into
// SQL: quoted, and with seconds.
const QString kD = QStringLiteral("'2024-01-01 00:00:00'");

// Checks the configuration page's pair (last changes or everything), then the transfer page's pair
// ("Según Fechas" or everything), then sets whether the transfer page's pair is enabled. A
// disabled pair stands for a running timer.
void setSegunFechas(Form& f, bool enabled, bool segunFechas, bool ultimasModificaciones) {
    // The configuration page's choice is mirrored on the transfer page: set it first.
    (ultimasModificaciones ? f.rbTraspasarPorFecha : f.rbTraspasarTodo).setChecked(true);
    (segunFechas ? f.rbTraspasarPorFecha2 : f.rbTraspasarTodo2).setChecked(true);
    f.rbTraspasarPorFecha2.setEnabled(enabled);
}

} // namespace

// The date condition is on exactly when the transfer page's pair is enabled and on "Según Fechas",
// or when it is disabled and the configuration page is on last changes. In the case {false, true,
// false}, the transfer page asks for dates but is disabled, and the configuration page asks for
// everything, so no filter is added.
TEST(FiltroFechas, AppliesOnlyWhileSegunFechasIsActive) {
    AppHarness h;
    Form& f = h.form();
    f.FechaUltimoTraspaso = QDateTime(QDate(2024, 1, 1), QTime(0, 0));
    struct Case {
        bool enabled, segunFechas, ultimasModificaciones, active;
    };
    // While a timer runs the transfer page's choice is disabled and the configuration page's counts.
    const Case cases[] = {
        {true, true, false, true}, {true, false, true, false}, {false, true, false, false}, {false, false, true, true}};
    for (const Case& c : cases) {
        setSegunFechas(f, c.enabled, c.segunFechas, c.ultimasModificaciones);
        // The expected text starts with a space and the given joining word and ends with a space,
        // so it can be appended straight after a where clause. It takes a row whose modification
        // date or creation date is on or after the last run. When the condition is off, it is
        // empty.
        const QString filtro = c.active ? " and ((tarifasarticulos.fechamodificacion >= " + kD +
                                              ") or (tarifasarticulos.fechaalta >= " + kD + ")) "
                                        : QString();
        EXPECT_EQ(FiltroFechas(f, "tarifasarticulos", "and"), filtro)
            << c.enabled << c.segunFechas << c.ultimasModificaciones;
        // The articles variant ORs the article's own dates with its tariff row's dates, so an
        // article whose only change is a price still comes through.
        const QString articulos = c.active ? " and (((articulos.fechamodificacion >= " + kD +
                                                 ") or (articulos.fechaalta >= " + kD +
                                                 ")) or ((tarifasarticulos.fechamodificacion >= " + kD +
                                                 ") or (tarifasarticulos.fechaalta >= " + kD + "))) "
                                           : QString();
        EXPECT_EQ(FiltroFechasArticulos(f, "articulos"), articulos);
    }
}

// Runs both filters against the "filtros" copy of the ERP, whose dates put some articles before
// and some after the last run.
TEST(FiltroFechas, SelectsWhatChangedSinceTheLastRunInTheErp) {
    test::ErpTestDb erp(QStringLiteral("filtros"));
    AppHarness h;
    Form& f = h.form();
    ErpParams params;
    params.database = erp.serverPath();
    params.user = test::firebirdUser();
    params.password = test::firebirdPassword();
    f.erp().open(params);
    f.FechaUltimoTraspaso = QDateTime(QDate(2024, 1, 1), QTime(0, 0));
    // Collects the distinct ids of articles that are not discontinued. The left join keeps
    // articles that have no tariff row. The filter's leading " and" lets it follow the where
    // clause directly.
    const auto ids = [&f](QString (*filtro)(const Form&)) {
        ErpQuery q =
            f.erp().query("select distinct articulos.idarticulos from articulos left join tarifasarticulos on "
                          "tarifasarticulos.articulo = articulos.idarticulos where articulos.DESCATALOGADO = 0" +
                          filtro(f));
        q.open();
        QSet<int> out;
        while (q.next()) out.insert(q.value(0).toInt());
        return out;
    };
    // Captureless lambdas, so they convert to the plain function pointer that ids takes.
    const auto porArticulo = [](const Form& form) { return FiltroFechas(form, "articulos", "and"); };
    const auto porArticuloOTarifa = [](const Form& form) { return FiltroFechasArticulos(form, "articulos"); };

    setSegunFechas(f, true, true, false);
    // Articles 1, 5 and 15 changed after 2024-01-01 by their own dates.
    EXPECT_EQ(ids(porArticulo), QSet<int>({1, 5, 15}));
    EXPECT_EQ(ids(porArticuloOTarifa), QSet<int>({1, 2, 5, 15})) << "article 2 only by its tariff row";
    setSegunFechas(f, true, false, true);
    EXPECT_EQ(ids(porArticuloOTarifa).size(), 13) << "\"Todo\": every article that is not discontinued";
}

// Sets the upload's tariff, warehouse and final activity code; each case then sets only the
// initial code.
TEST(CatalogueSelects, EveryRangeSelectRefusesCodesThatAreNotWholeNumbersAndTakesTheArticlesOfTheUpload) {
    AppHarness h;
    Form& f = h.form();
    f.IdTarifa = "1";
    f.IdAlmacen = "1";
    f.cbxActividadFinal.setText("5");
    struct Case {
        const char* name;
        std::function<QString(Form&)> build;
        bool articles; // takes articles: not discontinued, and published when only those go
    };
    const Case cases[] = {
        {"fabricantes", ConsultaFabricantes, true},
        {"grupos", ConsultaGruposFamilias, false},
        {"familias", ConsultaFamilias, false},
        {"gamas marcas", ConsultaGamasMarcas, true},
        {"gamas categorias", ConsultaGamasCategorias, true},
        {"iva", ConsultaTiposIVA, true},
        {"articulos", ConsultaArticulos, true},
        {"articulos agrupada", ConsultaArticulosAgrupada, true},
        {"articulos existentes", ConsultaArticulosExistentes, true},
        {"tarifas asignadas", ConsultaTarifasAsignadas, true},
        {"formatos", ConsultaFormatos, true},
        {"articulos propiedades", ConsultaArticulosPropiedades, true},
        {"relacionados", ConsultaRelacionados, false},
        {"imagenes articulos", ConsultaImagenesArticulos, true},
        {"imagenes adicionales", ConsultaImagenesAdicionales, true},
    };
    // Text that would widen the SQL condition, an empty code and a decimal must each make every
    // builder throw Error before any statement is produced.
    for (const char* code : {"1) or (1=1", "", "1.5"}) {
        f.cbxActividadInicial.setText(code);
        for (const Case& c : cases) EXPECT_THROW(c.build(f), Error) << c.name << " " << code;
    }
    // With the range 1 to 5, every statement, including those on families and groups, must carry
    // the whole-number range.
    f.cbxActividadInicial.setText("1");
    for (bool soloPublicados : {false, true}) {
        (soloPublicados ? f.rbPublicarWebSi : f.rbPublicarWebNo).setChecked(true);
        for (const Case& c : cases) {
            const QString sql = c.build(f);
            EXPECT_TRUE(sql.contains("codigo between 1 and 5)")) << c.name;
            // Groups, families and related articles do not select from articles, so only the range
            // is checked for them.
            if (!c.articles) continue;
            EXPECT_TRUE(sql.contains("(actividadesarticulos.codigo between 1 and 5) and articulos.DESCATALOGADO = 0 "))
                << c.name;
            // The published-only condition appears exactly when the "publish on the web: yes"
            // choice is checked.
            EXPECT_EQ(sql.contains("articulos.PUBLICAR_ARTICULO_WEB = 1"), soloPublicados) << c.name;
        }
    }
}

TEST(NombreImagenWeb, CutsTheErpRootAndPrefixesTheFtpSubFolder) {
    AppHarness h;
    Form& f = h.form();
    // The root ends with a slash. "BrivonX" shares the root's text up to that slash, so it checks
    // that a sibling folder is not taken for a subfolder.
    const QString root = h.file("Brivon/");
    ASSERT_TRUE(QDir().mkpath(root + "Logos"));
    ASSERT_TRUE(QDir().mkpath(h.file("BrivonX")));
    // Creates empty files so these pictures exist. "falta.jpg" is never created, so it stands for
    // a missing picture, which maps to sinfoto.jpg.
    for (const QString& path : {QString(root + "Logos/acme.jpg"), h.file("fuera.jpg"), h.file("BrivonX/a.jpg")}) {
        QFile picture(path);
        ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    }
    // A root of the same length but different text, so the root must match by content and not only
    // by length.
    const QString sameLength(root.size(), QLatin1Char('x'));

    struct Case {
        QString path, imgRoot, sub, expected;
        bool logged = false;
    };
    // Surrounding quotes are stripped and backslashes become slashes. A missing file, a folder or
    // an empty path gives sinfoto.jpg under the FTP subfolder. Only a path outside the root, or
    // one that climbs out through "..", also writes a log line.
    const Case cases[] = {
        {root + "Logos/acme.jpg", root, "", "Logos/acme.jpg"},
        {"\"" + root + "Logos/acme.jpg\"", root, "marcas/", "marcas/Logos/acme.jpg"},
        {QString(root + "Logos\\acme.jpg"), root, "", "Logos/acme.jpg"}, // written by the ERP on Windows
        {root + "Logos/falta.jpg", root, "marcas/", "marcas/sinfoto.jpg"},
        {root + "Logos", root, "", "sinfoto.jpg"},
        {"", root, "marcas/", "marcas/sinfoto.jpg"},
        {"\"\"", root, "", "sinfoto.jpg"},
        // One rule whatever the last character of the root or of the FTP sub-folder.
        {root + "Logos/acme.jpg", root.chopped(1), "marcas", "marcas/Logos/acme.jpg"},
        {QString(root + "Logos\\acme.jpg"), QString(root.chopped(1) + "\\"), "/marcas/", "marcas/Logos/acme.jpg"},
        {h.file("BrivonX/a.jpg"), root.chopped(1), "", "sinfoto.jpg", true}, // a sibling folder is not below the root
        // Outside the root, or climbing out of it: the upload would leave the shop's picture folder.
        {root + "Logos/acme.jpg", sameLength, "", "sinfoto.jpg", true},
        {root + "Logos/acme.jpg", root + "Logos/acme.jpg/mas", "marcas/", "marcas/sinfoto.jpg", true},
        {h.file("fuera.jpg"), root, "web/", "web/sinfoto.jpg", true},
        {root + "Logos/../Logos/acme.jpg", root, "web/", "web/sinfoto.jpg", true},
        {root + "../fuera.jpg", root, "web/", "web/sinfoto.jpg", true},
    };
    // The log is cleared before each call, so the line count belongs to that call alone.
    for (const Case& c : cases) {
        f.mmErrLog.setLines({});
        f.edImgBrivon.setText(c.imgRoot);
        f.edFtpImg.setText(c.sub);
        EXPECT_EQ(NombreImagenWeb(f, c.path), c.expected) << c.path.toStdString();
        EXPECT_EQ(f.mmErrLog.lines().size(), c.logged ? 1 : 0) << c.path.toStdString();
    }
}

// Customer codes shorter than ten digits map to 1,000,000,000 plus the code: "123" gives
// 1000000123 and "999999999" gives 1999999999. Longer codes are kept as they are, for example
// 1234567890.
TEST(AddressIds, MainAddressesLiveAboveOneThousandMillion) {
    const std::pair<const char*, qint64> principal[] = {{"123", 1000000123},
                                                        {"1", 1000000001},
                                                        {"999999999", 1999999999},
                                                        {"1234567890", 1234567890},
                                                        {"98765432101", 98765432101}};
    for (const auto& [cliente, direccion] : principal) {
        EXPECT_EQ(IdDireccionPrincipal(cliente), direccion) << cliente;
        // Only codes shorter than ten digits are checked for the way back to the ERP id.
        if (QString(cliente).size() < 10) {
            EXPECT_EQ(IdDireccionBrivon(direccion), QString(cliente).toLongLong());
        }
    }
    // Subtracting the offset gives 0 for 1,000,000,000 itself, and ids below the offset come back
    // unchanged.
    EXPECT_EQ(IdDireccionBrivon(1000000000), 0);
    EXPECT_EQ(IdDireccionBrivon(999999999), 999999999);
    EXPECT_EQ(IdDireccionBrivon(7), 7);
    // A code with a non-digit character is refused with Error, not read as a partial number.
    EXPECT_THROW(IdDireccionPrincipal("12a"), Error);
}

TEST(TransferMessages, StatisticsNameEveryCounterInItsPlace) {
    TransferCounters c;
    // Each counter gets its position in this list, from 1 to 22. A counter printed in another's
    // place therefore shows up as a wrong number in the expected text.
    qint32* fields[] = {&c.FabricantesNuevos,
                        &c.FabricantesActualizados,
                        &c.CategoriasNuevas,
                        &c.CategoriasActualizadas,
                        &c.GamasNuevas,
                        &c.GamasActualizadas,
                        &c.PropiedadesNuevas,
                        &c.PropiedadesActualizadas,
                        &c.ArticulosNuevos,
                        &c.ArticulosActualizados,
                        &c.ArticulosDesactivados,
                        &c.OpcionesNuevas,
                        &c.ValoresNuevos,
                        &c.OpcionesActualizadas,
                        &c.ValoresActualizados,
                        &c.ArtPropiedadesNuevas,
                        &c.ArtPropiedadesActualizadas,
                        &c.RelacionadosNuevos,
                        &c.RelacionadosActualizados,
                        &c.ClientesNuevos,
                        &c.ClientesActualizados,
                        &c.ClientesSinAcceso};
    qint32 n = 1;
    for (qint32* field : fields) *field = n++;
    // A distinctive value for one image counter; the other three are expected to print 0.
    c.ImagenesFabricantes = 123456;
    // Lines are separated by a carriage return and sections by two. The articles' sub-lines are
    // indented two spaces, and options and values share one line as "new/updated" pairs.
    EXPECT_EQ(mensajeEstadisticas(c),
              "La tienda ha sido actualizada correctamente:\r\rFabricantes: Nuevos: 1, Actualizados: 2\r\r"
              "Categorias: Nuevas: 3, Actualizadas: 4\r\rGamas: Nuevas: 5, Actualizadas: 6\r\r"
              "Propiedades: Nuevas: 7, Actualizadas: 8\r\rArtículos: Nuevos: 9, Actualizados: 10, Desactivados: 11\r"
              "  Opciones / Valores: Nuevos: 12/13, Actualizados: 14/15\r  Propiedades: Nuevas: 16, Actualizadas: 17\r"
              "  Relacionados: Nuevas: 18, Actualizadas: 19\r\rClientes: Nuevos: 20, Actualizados: 21, Sin acceso: 22");
    EXPECT_EQ(mensajeImagenes(c),
              "Imágenes de Artículos subidas: 0\rImágenes de Propiedades subidas: 0\r"
              "Imágenes Adicionales de Artículos subidas: 0\rImágenes de Fabricantes subidas: 123456");
}
