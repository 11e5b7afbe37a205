// The customer upload ("Cargar clientes") against the floor of the same work:
// reading the same ERP rows and staging them in the shop exactly as the upload
// does, in one transaction, but without merging them into the shop's tables.
// Both are measured in the same run on the same servers, for a first upload
// (every customer new) and a second one (every customer already there).
//
//   bench_customers_upload --erp FILE
//
// FILE: an ERP database made by bench_erp_generator (e.g. --articles 0
// --customers 20000), reachable by the loopback Firebird server. The shop is a
// fresh database on the loopback MariaDB server, dropped at the end.
#include "app/App.h"
#include "staging/StageRunner.h"
#include "staging/StagingTables.h"
#include "clients/store/StoreDb.h"
#include "customers/CountryLookup.h"
#include "customers/CustomersStage.h"
#include "form/Form.h"
#include "ini/IniFile.h"
#include "storeadmin/SchemaScripts.h"
#include "support/ScriptedUi.h"
#include "support/StoreFixture.h"
#include "support/TestSettings.h"
#include "support/TestEnv.h"
#include "util/Errors.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

using namespace brivon;
using namespace brivon::test;

namespace {

QString erpServerPath(const QString& file) { return firebirdHost() + u':' + file; }

// The same connections, ERP selects and staging rows, without any merge.
double floorSeconds(Form& form) {
    QElapsedTimer timer;
    timer.start();
    form.click(QStringLiteral("btConectarTodo"));
    StoreDb& store = form.store();
    crearTablasDelTraspaso(store);
    store.begin();
    BuscadorPaises paises(store);
    ejecutarStaging(form, {ConsultaClientesWeb, CrearClientesWeb, CargarClientesWeb(form, paises)});
    ejecutarStaging(form, {ConsultaDireccionesEnvio, CrearClientesEnvioWeb, CargarClientesEnvioWeb(form, paises)});
    store.commit();
    borrarTablasDelTraspaso(store);
    form.click(QStringLiteral("btDesconectarTodo"));
    return static_cast<double>(timer.elapsed()) / 1000.0;
}

double uploadSeconds(App& app, ScriptedUi& ui) {
    ui.clear();
    QElapsedTimer timer;
    timer.start();
    app.form().userClick(QStringLiteral("btCliWeb"));
    const double seconds = static_cast<double>(timer.elapsed()) / 1000.0;
    if (ui.messages.size() != 1 || !ui.messages[0].text.startsWith(QStringLiteral("La tienda ha sido actualizada")))
        throw Error(QStringLiteral("the upload failed: ") + ui.texts().join(u'\n'));
    return seconds;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication qapp(argc, argv);
    const QStringList args = qapp.arguments();
    const qsizetype at = args.indexOf(QStringLiteral("--erp"));
    if (at < 0 || at + 1 >= args.size()) {
        std::fprintf(stderr, "usage: %s --erp FILE\n", argv[0]);
        return 2;
    }
    const QString erpFile = args[at + 1];
    try {
        StoreFixtureDb shop;
        for (const QString& sql : schemaStatements(false)) shop.exec(sql);

        QTemporaryDir dir;
        IniFile ini(dir.filePath(QStringLiteral("tconfig.ini")));
        writeTestConnections(ini, shop, erpServerPath(erpFile));
        for (const char* key :
             {"Articulos", "Precios", "Stocks", "Formatos", "Imagenes", "Propiedades", "Propiedades Imagenes",
              "Articulos relacionados", "Articulos Propiedades", "Articulos Imagenes"})
            ini.writeBool("Carga", key, false);
        ini.writeBool("Carga", "Clientes", true);
        ini.writeBool("Carga", "Omitir Preguntas", true);

        ScriptedUi ui;
        SystemClock clock;
        App app(ui, clock, dir.path());
        app.start();

        const double floor1 = floorSeconds(app.form());
        const double first = uploadSeconds(app, ui);
        const double floor2 = floorSeconds(app.form());
        const double second = uploadSeconds(app, ui);
        const int customers = shop.query(QStringLiteral("select count(*) from customers")).value(0).value(0).toInt();
        const int addresses = shop.query(QStringLiteral("select count(*) from address_book")).value(0).value(0).toInt();
        std::printf("customers %d, addresses %d\n", customers, addresses);
        std::printf("first upload  %.2f s, floor %.2f s, ratio %.2f\n", first, floor1, first / floor1);
        std::printf("second upload %.2f s, floor %.2f s, ratio %.2f\n", second, floor2, second / floor2);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
