// The transfer run as the buttons start it: reconnection, checks, the stages
// in one shop transaction, statistics, the saved date, the error log, and
// what a failure leaves behind.
#include "form/ErrorLog.h"
#include "transfer/TransferRun.h"
#include "catalogue/CatalogueFixture.h"
#include "ini/TextListFile.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace brivon;
using brivon::test::CatalogueFixture;

namespace {

using Rows = QList<QStringList>;

// Builds the success box text a run is expected to show. Only the manufacturers' and categories'
// new and updated counts vary, and every other count is fixed at zero. For example,
// estadisticas(4, 0, 8, 0) yields "Fabricantes: Nuevos: 4, Actualizados: 0" and "Categorias:
// Nuevas: 8, Actualizadas: 0". Callers append "\r\r" because the box ends with that trailer.
QString estadisticas(int fabNuevos, int fabAct, int catNuevas, int catAct) {
    return QStringLiteral(
               "La tienda ha sido actualizada correctamente:\r\rFabricantes: Nuevos: %1, Actualizados: %2\r\r"
               "Categorias: Nuevas: %3, Actualizadas: %4\r\rGamas: Nuevas: 0, Actualizadas: 0\r\r"
               "Propiedades: Nuevas: 0, Actualizadas: 0\r\rArtículos: Nuevos: 0, Actualizados: 0, "
               "Desactivados: 0\r  Opciones / Valores: Nuevos: 0/0, Actualizados: 0/0\r  Propiedades: "
               "Nuevas: 0, Actualizadas: 0\r  Relacionados: Nuevas: 0, Actualizadas: 0\r\rClientes: "
               "Nuevos: 0, Actualizados: 0, Sin acceso: 0")
        .arg(fabNuevos)
        .arg(fabAct)
        .arg(catNuevas)
        .arg(catAct);
}

// Reads the date the last completed run saved. The default is a null QDateTime, so a missing key
// never equals a real date.
QDateTime savedDate(CatalogueFixture& fx) {
    return fx.config().readDateTime("General", "FechaActualizacion", QDateTime());
}

} // namespace

// A first run over the fixture's ERP data loads 4 manufacturers and 8 categories and commits them.
// It drops its staging tables, saves its start time and closes both connections. A second run a
// day later finds nothing to write.
TEST(TransferRun, LoadsTheCatalogueReportsAndRemembersItsStart) {
    CatalogueFixture fx;
    Form& f = fx.form();
    // A line left from an earlier run, so the empty log file checked at the end shows that the run
    // replaced the log rather than appending to it.
    f.mmErrLog.setLines({"línea anterior"});
    // Where each stage's bar stood when the next stage took the caption.
    QStringList stageEnds;
    QSet<QString> staging; // the staging tables seen while the stages ran
    // The observer fires on each caption change of lblproceso. A new caption appears only when the
    // next stage begins, so the Unidades position and maximum recorded then belong to the stage
    // that just ended. The staging tables present at each change are gathered into one set.
    f.lblproceso.setObserver([&](Control& c) {
        stageEnds << QStringLiteral("%1 %2/%3").arg(c.text()).arg(f.Unidades.position()).arg(f.Unidades.maximum());
        staging.unite(fx.stagingTables());
    });
    f.userClick("btArtWeb");
    // Three captions give at least two entries after the first, so the loop below checks at least
    // two finished stages.
    ASSERT_GE(stageEnds.size(), 3);
    // The first entry is skipped because no stage had run when the first caption appeared. Each
    // later entry ends in "position/maximum", and section(' ', -1) takes that part. For example,
    // "Fabricantes 4/4" gives ["4", "4"], which passes.
    for (const QString& end : stageEnds.mid(1)) {
        const QStringList bar = end.section(' ', -1).split('/');
        EXPECT_EQ(bar[0], bar[1]) << "the stage before " << end.toStdString() << " ended short of 100 %";
    }

    // Exactly one box is expected. On failure, every text shown is streamed so stray boxes are
    // visible.
    ASSERT_EQ(fx.h.ui.messages.size(), 1) << fx.h.ui.texts().join("\n").toStdString();
    const Message& m = fx.h.ui.messages[0];
    EXPECT_EQ(m.caption, "Correcto");
    EXPECT_EQ(m.icon, MsgIcon::Information);
    EXPECT_EQ(m.text, estadisticas(4, 0, 8, 0) + "\r\r");
    EXPECT_EQ(fx.rows("select count(*) from manufacturers"), Rows({{"4"}})) << "committed";
    // Staging tables exist only while the stages run. The run drops them before it ends.
    EXPECT_TRUE(fx.stagingTables().isEmpty());
    // Each stage creates its own staging tables, so a stage that is off must leave no trace in
    // this set.
    EXPECT_EQ(staging, QSet<QString>({"fabricantesweb", "grupofamiliasweb", "familiasweb", "gamasweb"}))
        << "only those of the stages that run";

    // Manufacturers 1, families 2, ranges 1; the rest is off.
    EXPECT_EQ(f.Procesos.maximum(), 4);
    // Position equal to maximum means that every counted process advanced the bar once.
    EXPECT_EQ(f.Procesos.position(), 4);
    EXPECT_EQ(f.lblproceso.text(), "Traspaso de procesos finalizado correctamente.");
    EXPECT_EQ(f.lblunidades.text(), "Traspaso de subprocesos finalizado correctamente.");
    // The harness clock stands still unless set, so now() is still the run's start time. Both the
    // config and the date picker must hold that value.
    const QDateTime start = fx.h.clock.now();
    EXPECT_EQ(savedDate(fx), start);
    EXPECT_EQ(f.dtpFechaTraspaso.dateTime(), start);
    // The log file is read back empty even though mmErrLog held "línea anterior" before the click.
    EXPECT_EQ(readTextList(fx.h.file(kErrorLogFile)), QStringList()) << "the log holds this run's lines only";
    // The history line carries the counts and the error-log lines.
    QFile history(fx.h.file("Historial.log"));
    ASSERT_TRUE(history.open(QIODevice::ReadOnly));
    // The history file is read as Latin-1. Its last line must end with this run's counts and the
    // number of error-log lines, followed by CRLF.
    EXPECT_TRUE(
        QString::fromLatin1(history.readAll())
            .endsWith("/ Fabricantes: 4 nuevos, 0 actualizados; Categorías: 8 nuevas, 0 actualizadas; Artículos: 0 "
                      "nuevos, 0 actualizados, 0 desactivados; Clientes: 0 nuevos, 0 actualizados, 0 sin acceso; "
                      "Imágenes: 0 subidas; Errores_Varmeta.log: 0 líneas\r\n"));
    // Both connections are closed once the run finishes.
    EXPECT_FALSE(f.store().isOpen()) << "Desconectar todo at the end";
    EXPECT_FALSE(f.erp().isOpen());

    // Clearing the messages and moving the clock a day ahead makes the second run's box and any
    // dates it writes distinguishable from the first run's.
    fx.h.ui.clear();
    fx.h.clock.set(start.addDays(1));
    f.userClick("btArtWeb");
    // Every row is already in the shop, so every count is zero.
    EXPECT_EQ(fx.h.ui.texts(), QStringList({estadisticas(0, 0, 0, 0) + "\r\r"})) << "nothing changed";
}

// A run over an unchanged catalogue writes nothing: every row and its date of
// last change stay as they were, and the statistics count nothing updated.
// Then exactly the rows the ERP changed are written and stamped, a change of
// case only included (the shop's collation takes those texts for equal).
TEST(TransferRun, AnUnchangedCatalogueIsLeftAsItWasAndOnlyChangedRowsAreStamped) {
    CatalogueFixture fx;
    // Articles, prices and stock are switched on so the article stages run and products are
    // compared as well.
    for (const char* key : {"Articulos", "Precios", "Stocks"}) fx.set("Carga", key, true);
    Form& f = fx.form();
    f.userClick("btArtWeb");
    ASSERT_EQ(fx.h.ui.messages.size(), 1) << fx.h.ui.texts().join("\n").toStdString();
    // Lists the shop's base tables (views excluded), quotes each name in backticks and runs
    // CHECKSUM TABLE ... EXTENDED. That query reads every row and returns one checksum per table.
    // Any changed value or last-modified date therefore changes the result.
    const auto tablas = [&] {
        QStringList nombres;
        for (const QStringList& r : fx.rows("show full tables where Table_type = 'BASE TABLE'"))
            nombres << "`" + r.value(0) + "`";
        return fx.rows("checksum table " + nombres.join(", ") + " extended");
    };
    // The baseline is taken after a full first run, so the next run works against a loaded shop.
    const Rows antes = tablas();
    // The prefix of the statistics text. %1 is the number of manufacturers updated and %2 the
    // number of articles updated. It is matched with contains(), so the rest of the box is not
    // compared.
    const QString actualizados = "Fabricantes: Nuevos: 0, Actualizados: %1\r\rCategorias: Nuevas: 0, Actualizadas: "
                                 "0\r\rGamas: Nuevas: 0, Actualizadas: 0\r\rPropiedades: Nuevas: 0, Actualizadas: "
                                 "0\r\rArtículos: Nuevos: 0, Actualizados: %2,";

    fx.h.ui.clear();
    // The clock moves a day ahead so that any row the run stamped would carry a new date and
    // change the checksums.
    fx.h.clock.set(fx.h.clock.now().addDays(1));
    f.userClick("btArtWeb");
    ASSERT_EQ(fx.h.ui.messages.size(), 1);
    EXPECT_TRUE(fx.h.ui.messages[0].text.contains(actualizados.arg(0).arg(0)))
        << fx.h.ui.messages[0].text.toStdString();
    // Identical checksums show that the run wrote no row and restamped no date.
    EXPECT_EQ(tablas(), antes);

    // A price, a name changed in case only, a maker's name changed in case only.
    fx.erpExec("update intervalostarifasarticulos set importeventa = 2.05 where fx_idintervalostarifasarticulos = 14");
    fx.erpExec("update articulos set nombre = 'ATÚN claro en aceite de oliva, pack 3' where idarticulos = 3");
    fx.erpExec("update fabricantes set nombre = 'Bodegas PEÑAFIEL' where idfabricantes = 2");
    fx.h.ui.clear();
    // A fixed clock makes the stamp that the changed rows receive exactly known ("tercera" below).
    fx.h.clock.set(QDateTime(QDate(2026, 12, 3), QTime(9, 0, 0)));
    f.userClick("btArtWeb");
    ASSERT_EQ(fx.h.ui.messages.size(), 1);
    // One manufacturer is expected as updated, and two articles: the one whose price changed and
    // the one whose name changed case.
    EXPECT_TRUE(fx.h.ui.messages[0].text.contains(actualizados.arg(1).arg(2)))
        << fx.h.ui.messages[0].text.toStdString();
    const QString tercera = "2026-12-03 09:00:00";
    // Only stamped products are listed. Product 3's expected price is read back from the shop
    // itself, so its row checks only that it was stamped and that its name now has the ERP's case.
    EXPECT_EQ(fx.rows("select products_id, products_price, products_name from products join products_description "
                      "using (products_id) where products_last_modified is not null order by 1"),
              Rows({{"2", "2.0500", "Aceite de girasol 'La Abuela' 1L"},
                    {"3", fx.rows("select products_price from products where products_id = 3")[0][0],
                     "ATÚN claro en aceite de oliva, pack 3"}}));
    // One distinct value shows that every stamped product carries the third run's time.
    EXPECT_EQ(fx.rows("select distinct products_last_modified from products where products_last_modified is not null"),
              Rows({{tercera}}));
    // Only manufacturer 2, whose name changed case, is stamped.
    EXPECT_EQ(fx.rows("select manufacturers_id, manufacturers_name, last_modified from manufacturers where "
                      "last_modified is not null"),
              Rows({{"2", "Bodegas PEÑAFIEL", tercera}}));
    // Specials are not written by these changes, so none of them gets a modification date.
    EXPECT_EQ(fx.rows("select count(*) from specials where specials_last_modified is not null"), Rows({{"0"}}));
}

TEST(TransferRun, TheSenderChoosesCatalogueCustomersOrBoth) {
    CatalogueFixture fx;
    // With questions not skipped, the customers run ends with the OK/Cancel question about
    // pictures.
    fx.set("Carga", "Omitir Preguntas", false);
    Form& f = fx.form();
    // Customers only: no catalogue stage; the statistics come with the picture question.
    fx.h.ui.answers.push_back(MsgResult::Cancel);
    f.userClick("btCliWeb");
    ASSERT_EQ(fx.h.ui.messages.size(), 1);
    EXPECT_EQ(fx.h.ui.messages[0].buttons, MsgButtons::OkCancel);
    // The statistics are followed by "\r\r\r" and then the question, all in one box.
    EXPECT_EQ(fx.h.ui.messages[0].text,
              estadisticas(0, 0, 0, 0) + "\r\r\r" +
                  "Si está pinchada la casilla de \"Imágenes\", cuando haga click en \"Aceptar\" comenzará\rla subida "
                  "de imágenes a la tienda. Si no quiere realizar ahora ese proceso\rhaga click en \"Cancelar\".");
    // The customers button runs no catalogue stage, so no manufacturer is written.
    EXPECT_EQ(fx.rows("select count(*) from manufacturers"), Rows({{"0"}}));
    EXPECT_EQ(f.Procesos.maximum(), 0) << "customers are off";

    // "Traspasar todo" through its label runs the catalogue too.
    fx.h.ui.clear();
    f.userClick("Label41");
    ASSERT_EQ(fx.h.ui.messages.size(), 1);
    // The box starts with the full load's statistics. The picture question still follows, so only
    // the prefix is compared.
    EXPECT_TRUE(fx.h.ui.messages[0].text.startsWith(estadisticas(4, 0, 8, 0)));

    // A prices-and-stock-only run (the second timer's) leaves these stages out.
    fx.h.ui.clear();
    fx.h.clock.set(fx.h.clock.now().addDays(1));
    // Set as a prices-and-stock-only run does it. The stages counted drop to one.
    f.SoloPreciosStock = true;
    f.userClick("btArtWeb");
    EXPECT_EQ(f.Procesos.maximum(), 1);
    // A day later nothing is stamped, which shows the manufacturers stage did not run.
    EXPECT_EQ(fx.rows("select count(*) from manufacturers where last_modified is not null"), Rows({{"0"}}));
    EXPECT_EQ(fx.h.ui.messages.size(), 1);
}

TEST(TransferRun, ChecksTheSelectionsInOrder) {
    struct Case {
        // A pointer to the Form member that a case clears, so one loop can clear any of them.
        QString Form::*cleared;
        const char* message;
    };
    // Listed in the order in which comprobarSelecciones must report them.
    const Case cases[] = {
        {&Form::IdIdioma, "Falta idioma"},
        {&Form::IdAlmacen, "Falta almacén"},
        {&Form::CodActividadInicial, "Falta actividad inicial"},
        {&Form::CodActividadFinal, "Falta actividad final"},
        {&Form::IdTarifa, "Falta tarifa"},
    };
    test::AppHarness h;
    Form& f = h.form();
    // Valid numeric activity codes in both boxes, so only the cleared members decide the message.
    f.cbxActividadInicial.setText("1");
    f.cbxActividadFinal.setText("5");
    // Each pass fills every member, then clears the case at "first" and every case after it. The
    // reported message must belong to "first", which shows that earlier checks win when several
    // fail. For example, with first = 2, IdIdioma and IdAlmacen are set, the last three are
    // cleared, and the result is "Falta actividad inicial".
    for (size_t first = 0; first < std::size(cases); ++first) {
        for (const Case& c : cases) f.*(c.cleared) = "1";
        for (size_t i = first; i < std::size(cases); ++i) f.*(cases[i].cleared) = QString();
        EXPECT_EQ(comprobarSelecciones(f), QString::fromUtf8(cases[first].message));
    }
    // The activity codes go into the ERP selects as they stand: only whole numbers pass.
    for (const Case& c : cases) f.*(c.cleared) = "1";
    // Nothing missing and both codes numeric: no message.
    EXPECT_EQ(comprobarSelecciones(f), std::nullopt);
    // The code check runs once every member is filled. The text is rejected as a whole, not parsed
    // up to its first number.
    f.cbxActividadFinal.setText("5 or 1=1");
    EXPECT_EQ(comprobarSelecciones(f),
              QString("El código de la actividad final debe ser un número entero: \"5 or 1=1\""));
    // With both codes bad, the initial activity's message comes first.
    f.cbxActividadInicial.setText("uno");
    EXPECT_EQ(comprobarSelecciones(f), QString("El código de la actividad inicial debe ser un número entero: \"uno\""));
}

TEST(TransferRun, AFailedCheckEndsTheRunBeforeAnythingIsWritten) {
    struct Case {
        const char* key;
        const char* value;
        const char* message;
    };
    // An activity id the ERP does not have leaves its box empty after the reconnection.
    const Case cases[] = {
        {"Almacen", "", "Falta almacén"},
        {"Actividad Inicial", "77", "El código de la actividad inicial debe ser un número entero: \"\""}};
    // A fresh fixture per case keeps one case's config from reaching the next.
    for (const Case& c : cases) {
        CatalogueFixture fx;
        // The bad value goes into the Brivon section before the click, so the reconnection at the
        // start of the run picks it up.
        fx.config().writeString("Brivon", c.key, c.value);
        fx.form().userClick("btArtWeb");
        EXPECT_EQ(fx.h.ui.texts(), QStringList({QString::fromUtf8(c.message)}));
        // Unlike a finished or failed run, a refused check leaves both connections open.
        EXPECT_TRUE(fx.form().store().isOpen()) << "the connections stay open";
        EXPECT_EQ(fx.rows("select count(*) from manufacturers"), Rows({{"0"}}));
        EXPECT_TRUE(fx.stagingTables().isEmpty());
        // kFechaGuardada is the date the fixture stores beforehand. It stays because the run never
        // reached its end.
        EXPECT_EQ(savedDate(fx), CatalogueFixture::kFechaGuardada);
    }
}

TEST(TransferRun, AStageErrorIsReportedAndTheNextRunWorks) {
    CatalogueFixture fx;
    Form& f = fx.form();
    // Hiding the manufacturers table makes the first stage's first statement against it fail.
    fx.store.exec("rename table manufacturers to manufacturers_aparte");
    f.userClick("btArtWeb");
    ASSERT_EQ(fx.h.ui.messages.size(), 1);
    EXPECT_EQ(fx.h.ui.messages[0].caption, "Error");
    EXPECT_EQ(fx.h.ui.messages[0].icon, MsgIcon::Error);
    // The box names the stage, then a CR, then the server's error text with the database name.
    EXPECT_EQ(fx.h.ui.messages[0].text, "Se ha producido un error en el envío de los fabricantes.\rTable '" +
                                            fx.store.name() + ".manufacturers' doesn't exist");
    EXPECT_EQ(f.lblproceso.text(), "Error producido en el traspaso de procesos.");
    EXPECT_EQ(f.lblunidades.text(), "Error producido en el traspaso de subprocesos.");
    // A failed run keeps the earlier date, and the error log is still written.
    EXPECT_EQ(savedDate(fx), CatalogueFixture::kFechaGuardada);
    EXPECT_TRUE(QFile::exists(fx.h.file(kErrorLogFile)));
    EXPECT_FALSE(f.store().isOpen());
    // The table is restored so the later runs in this test can succeed.
    fx.store.exec("rename table manufacturers_aparte to manufacturers");

    // The shop's server drops the connection as the families stage starts.
    fx.h.ui.clear();
    // When lblproceso takes the families caption, every connection to the shop database is killed
    // except the test's own (connection_id() is excluded). That leaves only the program's
    // connections to be killed.
    f.onControlChanged = [&](Control& c) {
        if (&c == &f.lblproceso && c.text() == "Grupos Familias / Familias / Gamas")
            for (const QStringList& r : fx.rows("select id from information_schema.processlist where db = '" +
                                                fx.store.name() + "' and id <> connection_id()"))
                fx.store.exec("kill " + r.value(0));
    };
    f.userClick("btArtWeb");
    // Cleared at once so the following runs are not interrupted.
    f.onControlChanged = nullptr;
    ASSERT_EQ(fx.h.ui.messages.size(), 1);
    EXPECT_TRUE(fx.h.ui.messages[0].text.startsWith("Se ha producido un error en el envío de los familias.\r"))
        << fx.h.ui.messages[0].text.toStdString();
    // A box longer than the fixed prefix shows that the server's own error text was appended.
    EXPECT_GT(fx.h.ui.messages[0].text.size(), 60) << "the server's text follows";
    EXPECT_EQ(savedDate(fx), CatalogueFixture::kFechaGuardada);

    // The ERP drops the program's attachment before the manufacturers' select.
    fx.h.ui.clear();
    // Deleting the ERP's rows of mon$attachments other than current_connection ends the program's
    // attachment just as the manufacturers stage starts.
    f.onControlChanged = [&](Control& c) {
        if (&c == &f.lblproceso && c.text() == "Fabricantes")
            fx.erpExec("delete from mon$attachments where mon$attachment_id <> current_connection");
    };
    f.userClick("btArtWeb");
    f.onControlChanged = nullptr;
    // Only the stage message and the ERP's "connection shutdown" text are expected, in a single
    // box.
    EXPECT_EQ(fx.h.ui.texts(),
              QStringList({"Se ha producido un error en el envío de los fabricantes.\rconnection shutdown"}));

    fx.h.ui.clear();
    f.userClick("btArtWeb");
    // Full new counts on this run show that none of the three failed runs committed anything.
    EXPECT_EQ(fx.h.ui.texts(), QStringList({estadisticas(4, 0, 8, 0) + "\r\r"})) << "the failed runs left nothing";
    EXPECT_TRUE(fx.stagingTables().isEmpty()) << "leftovers of the failed runs were dropped";
    // Only a completed run saves its start time.
    EXPECT_EQ(savedDate(fx), fx.h.clock.now());
}

// Every failure point of a run, after a first run that filled the shop: a
// statement the shop refuses late in a stage, or the connection killed as a
// stage starts. The shop must be exactly as it was before the failed run.
TEST(TransferRun, AFailedRunLeavesTheShopAsItWas) {
    // One failure per case: either a hidden table or a killed connection, each with the box prefix
    // expected.
    struct Case {
        const char* name;
        const char* renamed; // a shop table hidden for this run, or nullptr
        const char* killAt;  // the stage caption at which the connection is killed, or nullptr
        const char* message;
    };
    const Case cases[] = {
        {"manufacturers' last merge", "manufacturers_info", nullptr,
         "Se ha producido un error en el envío de los fabricantes.\r"},
        {"categories' descriptions", "categories_description", nullptr,
         "Se ha producido un error en el envío de los familias.\r"},
        {"tax rates", "tax_rates", nullptr, "Se ha producido un error en el envío de los artículos.\r"},
        {"killed before the families", nullptr, "Grupos Familias / Familias / Gamas",
         "Se ha producido un error en el envío de los familias.\r"},
        {"killed before the tax classes", nullptr, "Tipos de IVA",
         "Se ha producido un error en el envío de los artículos.\r"},
    };
    CatalogueFixture fx;
    // Articles are on so the tax class and tax rate stages are part of the run.
    fx.set("Carga", "Articulos", true);
    Form& f = fx.form();
    // The first run fills the shop, so a failed run has existing rows that it could damage.
    f.userClick("btArtWeb");
    ASSERT_EQ(fx.h.ui.messages.size(), 1);
    ASSERT_TRUE(fx.h.ui.messages[0].text.startsWith("La tienda ha sido actualizada"))
        << fx.h.ui.messages[0].text.toStdString();

    // The next run would rename, add and re-date rows in every stage.
    fx.erpExec("update fabricantes set nombre = 'Otro nombre' where idfabricantes = 1");
    fx.erpExec("update familiasarticulos set nombre = 'Otra familia' where idfamiliasarticulos = 1");
    fx.erpExec("update tablaiva set nombre = 'Otro IVA' where idtablaiva = 2");
    // The day ahead makes any restamped row show up in the checksums.
    fx.h.clock.set(fx.h.clock.now().addDays(1));
    const QString tablas =
        "manufacturers, manufacturers_info, categories, categories_description, tax_class, tax_rates";
    const Rows before = fx.rows("checksum table " + tablas);

    for (const Case& c : cases) {
        // Adds the case name to every failure reported inside this iteration.
        SCOPED_TRACE(c.name);
        fx.h.ui.clear();
        // The table is renamed for this run only and given back right after it.
        if (c.renamed) fx.store.exec(QString("rename table %1 to %1_aparte").arg(c.renamed));
        // The lambda holds c by reference. It is replaced with nullptr at 332, before c changes
        // for the next iteration.
        f.onControlChanged = [&](Control& control) {
            if (c.killAt && &control == &f.lblproceso && control.text() == c.killAt)
                for (const QStringList& r : fx.rows("select id from information_schema.processlist where db = '" +
                                                    fx.store.name() + "' and id <> connection_id()"))
                    fx.store.exec("kill " + r.value(0));
        };
        f.userClick("btArtWeb");
        f.onControlChanged = nullptr;
        // The table is restored before the checks, because CHECKSUM TABLE needs every listed table
        // under its own name.
        if (c.renamed) fx.store.exec(QString("rename table %1_aparte to %1").arg(c.renamed));

        ASSERT_EQ(fx.h.ui.messages.size(), 1);
        EXPECT_TRUE(fx.h.ui.messages[0].text.startsWith(c.message)) << fx.h.ui.messages[0].text.toStdString();
        EXPECT_TRUE(f.TraspasoIncompleto);
        // Unchanged checksums after a failure late in a stage mean that the whole run was rolled
        // back, including the stages that ran before the failing one.
        EXPECT_EQ(fx.rows("checksum table " + tablas), before);
    }
    fx.h.ui.clear();
    f.userClick("btArtWeb");
    EXPECT_FALSE(f.TraspasoIncompleto);
    // Once nothing fails, the same pending changes are written and the checksums move.
    EXPECT_NE(fx.rows("checksum table " + tablas), before) << "the same run goes through once nothing fails";
    EXPECT_TRUE(fx.stagingTables().isEmpty());
}

// A second run against the same shop, from another workstation or a timer,
// is refused before it writes anything while the first holds the shop.
TEST(TransferRun, OneRunAtATimePerShop) {
    CatalogueFixture fx;
    // The lock name is built from a fixed prefix and at most the first 48 characters of the
    // database name.
    const QString lock = "concat('brivon.tienda.', left(database(), 48))";
    // The test takes the named lock on its own connection. A timeout of 0 returns 1 only if the
    // lock was free.
    ASSERT_EQ(fx.rows("select get_lock(" + lock + ", 0)"), Rows({{"1"}}));
    // With the lock held elsewhere, the run must refuse before writing anything.
    fx.form().userClick("btArtWeb");
    ASSERT_EQ(fx.h.ui.texts().size(), 1);
    EXPECT_TRUE(fx.h.ui.texts()[0].startsWith("La tienda está ocupada por otro proceso que escribe en ella"))
        << fx.h.ui.texts()[0].toStdString();
    // A refused run counts as incomplete.
    EXPECT_TRUE(fx.form().TraspasoIncompleto);
    EXPECT_EQ(fx.rows("select count(*) from manufacturers"), Rows({{"0"}}));
    EXPECT_TRUE(fx.stagingTables().isEmpty());
    EXPECT_EQ(savedDate(fx), CatalogueFixture::kFechaGuardada);

    // Releasing the lock lets the next run go through.
    fx.rows("select release_lock(" + lock + ")");
    fx.h.ui.clear();
    fx.form().userClick("btArtWeb");
    EXPECT_EQ(fx.h.ui.texts(), QStringList({estadisticas(4, 0, 8, 0) + "\r\r"}));
    EXPECT_FALSE(fx.form().TraspasoIncompleto);
    // The run takes the same lock and frees it when it ends, so the lock is free again afterwards.
    EXPECT_EQ(fx.rows("select is_free_lock(" + lock + ")"), Rows({{"1"}})) << "released at the end";
}

// A shop whose tables are all MyISAM: the whole transfer gives the same shop
// as on InnoDB, the connection says once what such tables mean, and a failure
// says that what the run wrote before it stays.
TEST(TransferRun, OnAMyIsamShopTheRunWorksAndItsFailureIsToldTruly) {
    // Every part is switched on so that each shop table the transfer writes is compared.
    const char* parts[] = {"Articulos",
                           "Precios",
                           "Stocks",
                           "Formatos",
                           "Clientes",
                           "Propiedades",
                           "Articulos relacionados",
                           "Articulos Propiedades"};
    // Each query's rows on InnoDB must equal its rows on MyISAM. Two queries compare counts only.
    const QString contents[] = {
        "select manufacturers_id, manufacturers_name from manufacturers order by 1",
        "select categories_id, parent_id, categories_status from categories order by 1, 2",
        "select products_id, products_model, products_price, products_quantity, products_status, products_tax_class_id "
        "from products order by 1",
        "select customers_id, customers_email_address, customers_nif from customers order by 1",
        "select count(*) from products_to_properties",
        "select count(*) from products_attributes",
    };
    // Collected inside a block so the InnoDB fixture is gone before the MyISAM one is built.
    QList<Rows> innoDb;
    {
        CatalogueFixture fx;
        for (const char* part : parts) fx.set("Carga", part, true);
        fx.form().userClick("btTraspasarTodo");
        for (const QString& sql : contents) innoDb << fx.rows(sql);
    }
    // The same catalogue, but with every shop table created as MyISAM.
    CatalogueFixture fx(test::StoreAddon::None, test::StoreShape::MyIsam);
    for (const char* part : parts) fx.set("Carga", part, true);
    Form& f = fx.form();
    f.userClick("btTraspasarTodo");
    EXPECT_FALSE(f.TraspasoIncompleto);
    for (qsizetype i = 0; i < innoDb.size(); ++i)
        EXPECT_EQ(fx.rows(contents[i]), innoDb[i]) << contents[i].toStdString();
    // The number of MyISAM tables is read from information_schema, so the expected notice carries
    // the real count.
    const int myIsam = fx.rows("select count(*) from information_schema.tables where table_schema = database() and "
                               "engine = 'MyISAM'")
                           .value(0)
                           .value(0)
                           .toInt();
    // The first box is the notice that the connection gives about such tables.
    EXPECT_EQ(
        fx.h.ui.messages.first().text,
        QStringLiteral("La tienda tiene %1 tablas MyISAM, que no deshacen cambios: si un proceso falla, lo que ya "
                       "haya escrito queda en la tienda. \"Scripts OsC\" puede pasarlas a InnoDB.")
            .arg(myIsam));

    // The manufacturers are written, then the families fail.
    fx.erpExec("update fabricantes set nombre = 'Otro nombre' where idfabricantes = 1");
    fx.store.exec("rename table categories_description to categories_description_aparte");
    fx.h.ui.clear();
    f.userClick("btArtWeb");
    // The notice is not shown again as its own box. Its failure form is appended to the error box
    // instead.
    ASSERT_EQ(fx.h.ui.messages.size(), 1) << "the notice is said once";
    const QString text = fx.h.ui.lastText();
    EXPECT_TRUE(text.startsWith("Se ha producido un error en el envío de los familias.\r")) << text.toStdString();
    EXPECT_TRUE(
        text.endsWith(QStringLiteral("\rLa tienda tiene %1 tablas MyISAM, que no deshacen cambios: lo escrito en "
                                     "ellas antes del error queda en la tienda.")
                          .arg(myIsam)))
        << text.toStdString();
    // MyISAM does not undo writes, so the manufacturer renamed before the failure keeps its new
    // name.
    EXPECT_EQ(fx.rows("select manufacturers_name from manufacturers where manufacturers_id = 1").value(0).value(0),
              "Otro nombre");
    // Even after the failure, the staging tables are dropped.
    EXPECT_TRUE(fx.stagingTables().isEmpty());
}
