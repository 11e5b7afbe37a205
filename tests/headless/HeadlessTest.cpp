// The real program run without a window, as scripts and unattended runs use it.
#include "storeadmin/SchemaScripts.h"
#include "support/ErpFixture.h"
#include "support/StoreFixture.h"
#include "support/TestEnv.h"
#include "form/PreviewList.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QHash>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include "form/PreviewList.h"

#include <gtest/gtest.h>
#include <optional>

using brivon::test::StoreFixtureDb;

namespace {

// Result of one program run. exitCode stays -1 when the program did not finish in time. lines is
// standard output split on '\n' with empty lines dropped, so each message box or --print gives one
// entry. errors is standard error as one string.
struct ProgramRun {
    int exitCode = -1;
    QStringList lines;
    QString errors;
};

// A file holding the given configuration password, kept until the test process ends.
QString passwordFile(const QByteArray& password) {
    // One temporary file per distinct password, made on first request and reused later. Entries
    // are never removed or deleted, which keeps each file on disk until the test process ends.
    static QHash<QByteArray, QTemporaryFile*> files;
    // operator[] inserts a null pointer for a password not seen before. Assigning through this
    // reference stores the new file in the hash.
    QTemporaryFile*& file = files[password];
    if (!file) {
        file = new QTemporaryFile;
        if (file->open()) {
            // The password goes in followed by a newline. The flush makes the bytes reach the file
            // before the program opens it by name, while this object still holds it open.
            file->write(password + "\n");
            file->flush();
        }
    }
    return file->fileName();
}

// The program's default configuration password: the scripts of these tests
// are the person who knows it, unless a test says otherwise.
const QByteArray kDefaultPassword = "plovertin";

ProgramRun runProgram(const QStringList& arguments, const std::optional<QByteArray>& password = kDefaultPassword) {
    QProcess process;
    process.start(QStringLiteral(BRIVON_PROGRAM),
                  password ? QStringList{"--password-file", passwordFile(*password)} + arguments : arguments);
    ProgramRun run;
    // Waits at most 120 seconds. On timeout the process is killed and the returned run keeps
    // exitCode -1 and no lines, so a test expecting 0, 1 or 2 fails.
    if (!process.waitForFinished(120000)) {
        process.kill();
        return run;
    }
    run.exitCode = process.exitCode();
    // Output is read only after the process has ended, so nothing printed late is missed. In the
    // expected texts, a break inside a message shows as the two characters backslash and r.
    run.lines = QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    run.errors = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// A configuration file; unless `protect`, with the configuration password
// switched off, so that tests of other things need not give it.
void writeConfig(const QString& dir, const QByteArray& text, bool protect = false) {
    // tconfig.ini is written in the folder the tests later pass to the program with --dir.
    QFile file(QDir(dir).filePath("tconfig.ini"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    // When protect is false, a separate [General] section with Proteccion=0 follows the given
    // text. When protect is true nothing is added, and the guarded-page test shows the password is
    // then asked.
    if (!protect) file.write("\r\n[General]\r\nProteccion=0\r\n");
}

// A configuration that reaches the test shop (in Spanish), the FTP account and
// the ERP copy, followed by further lines of the [Brivon] section and after.
QByteArray connectedConfig(const StoreFixtureDb& db, const brivon::test::ErpTestDb& erp, const QString& more = {}) {
    // Host and port go through separate arg calls because the multi-argument arg takes only
    // strings; each call fills the lowest remaining placeholder. `more` comes right after the
    // [Brivon] lines, so plain keys join that section and a header such as "[Carga]" starts a new
    // one.
    return (QStringLiteral("[MySQL]\r\nServidor=%1:%2\r\nBd=%3\r\nUsario=%4\r\nClave=%5\r\nIdioma=3\r\n")
                .arg(db.host())
                .arg(db.port())
                .arg(db.name(), db.user(), db.password()) +
            QStringLiteral("[FTP]\r\nServidor=%1\r\nImagenesOriginales=catalog/images/\r\nUsuario=%2\r\nClave=%3\r\n")
                .arg(brivon::test::ftpHost(), brivon::test::ftpUser(), brivon::test::ftpPassword()) +
            QStringLiteral("[Brivon]\r\nBd=%1\r\nPassBrivon=%2\r\n").arg(erp.path(), brivon::test::firebirdPassword()) +
            more)
        .toUtf8();
}

} // namespace

// Passwords print masked, as the window shows them; other texts as they are.
TEST(Headless, ConnectsToTheShopAndPrintsTheState) {
    // The file asks for Idioma=77, yet the expected output has IdIdioma at "1". The test pins the
    // value the program ends up with after connecting, not the one written.
    StoreFixtureDb db;
    QTemporaryDir dir;
    writeConfig(dir.path(),
                QStringLiteral("[MySQL]\r\nServidor=%1:%2\r\nBd=%3\r\nUsario=%4\r\nClave=%5\r\nIdioma=77\r\n")
                    .arg(db.host())
                    .arg(db.port())
                    .arg(db.name(), db.user(), db.password())
                    .toLatin1());
    // The click runs first and its message box gives the first line. Each --print then adds one
    // line with the control's text and flags, in the order given.
    const ProgramRun run =
        runProgram({"--dir", dir.path(), "--headless", "--click", "btConectarMy", "--print", "btAceptar", "--print",
                    "IdIdioma", "--print", "cbTempo", "--print", "btOpcPed", "--print", "edBD", "--print", "edClave"});
    EXPECT_EQ(run.exitCode, 0);
    // The masked expectation below is a run of '*' as long as the password. An empty password
    // would make that text empty and prove nothing about masking.
    ASSERT_FALSE(db.password().isEmpty());
    // Here the connection message ends with "La conexión no está cifrada."; the TLS test expects
    // the same message without that sentence.
    EXPECT_EQ(run.lines,
              QStringList({
                  "[Correcto] La conexión a MySQL se ha realizado correctamente.\\rLa conexión no está cifrada.",
                  "btAceptar text=\"Aceptar\" enabled=1 visible=1",
                  "IdIdioma=\"1\"",
                  "cbTempo text=\"Temporizador 1\" checked=0 enabled=1 visible=1",
                  "btOpcPed text=\"Pedidos\" down=1 enabled=1 visible=1",
                  QStringLiteral("edBD text=\"%1\" enabled=1 visible=1").arg(db.name()),
                  QStringLiteral("edClave text=\"%1\" enabled=1 visible=1")
                      .arg(QString(db.password().size(), QLatin1Char('*'))),
              }));
}

TEST(Headless, ConnectsEverythingAndEnablesThePages) {
    StoreFixtureDb db;
    brivon::test::ErpTestDb erp;
    QTemporaryDir dir;
    // Almacen=3 lands in the [Brivon] section. The expected combo text is the warehouse name that
    // the ERP copy gives that number.
    writeConfig(dir.path(), connectedConfig(db, erp, QStringLiteral("Almacen=3\r\n")));
    const ProgramRun run = runProgram({"--dir", dir.path(), "--headless", "--click", "btConectarTodo", "--print",
                                       "tsCarga", "--print", "btConectarTodo", "--print", "cbxAlmacenes"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.lines, QStringList({
                             "tsCarga text=\"Traspaso de Datos a Ocommerce\" enabled=1 visible=0",
                             "btConectarTodo text=\"Conectar todo\" enabled=0 visible=1",
                             "cbxAlmacenes text=\"Depósito Norte\" enabled=1 visible=1",
                         }));
}

TEST(Headless, UploadsTheCatalogueUnattended) {
    StoreFixtureDb db;
    brivon::test::ErpTestDb erp;
    QTemporaryDir dir;
    // Images are switched off and questions skipped, so the run needs no --answer and no FTP
    // upload. Actividad Final=5 joins the [Brivon] section.
    writeConfig(dir.path(), connectedConfig(db, erp,
                                            QStringLiteral("Actividad Final=5\r\n"
                                                           "[Carga]\r\nImagenes=0\r\nOmitir Preguntas=1\r\n")));
    const ProgramRun run = runProgram({"--dir", dir.path(), "--headless", "--click", "btConectarMy", "--click",
                                       "btnScriptsOsC", "--click", "btArtWeb", "--print", "lblproceso"});
    // On failure the whole output is printed, which shows where the run stopped.
    EXPECT_EQ(run.exitCode, 0) << run.lines.join('\n').toStdString();
    // Four lines are expected: the connection, the scripts, the upload summary and the print of
    // lblproceso. ASSERT stops the test before indexing a shorter list.
    ASSERT_EQ(run.lines.size(), 4) << run.lines.join('\n').toStdString();
    EXPECT_EQ(run.lines[1], "[Correcto] Proceso realizado con éxito.");
    EXPECT_TRUE(run.lines[2].startsWith("[Correcto] La tienda ha sido actualizada correctamente:\\r\\rFabricantes: "
                                        "Nuevos: 4, Actualizados: 0"))
        << run.lines[2].toStdString();
    EXPECT_EQ(run.lines[3], "lblproceso text=\"Traspaso de procesos finalizado correctamente.\" enabled=1 visible=1");
    // The ERP copy yields four manufacturers, the same number the summary line reports as new.
    EXPECT_EQ(db.query("select count(*) from manufacturers").value(0).value(0), "4");
    EXPECT_GT(db.query("select count(*) from categories where categories_status = 1").value(0).value(0).toInt(), 0);
    // The error log is expected in the --dir folder even after a successful upload.
    EXPECT_TRUE(QFile::exists(QDir(dir.path()).filePath("Errores_Varmeta.log")));
}

// The scripted preview prints the counts per table and writes the same list
// into the program folder; the shop stays empty.
TEST(Headless, PreviewPrintsTheCountsAndWritesTheListBesideTheProgram) {
    StoreFixtureDb db;
    brivon::test::ErpTestDb erp;
    QTemporaryDir dir;
    writeConfig(dir.path(), connectedConfig(db, erp,
                                            QStringLiteral("Actividad Final=5\r\n"
                                                           "[Carga]\r\nImagenes=0\r\nOmitir Preguntas=1\r\n")));
    // Same configuration as the upload test, but the last click asks for the preview instead of
    // the transfer.
    const ProgramRun run = runProgram({"--dir", dir.path(), "--headless", "--click", "btConectarMy", "--click",
                                       "btnScriptsOsC", "--click", "btVistaPrevia"});
    EXPECT_EQ(run.exitCode, 0) << run.lines.join('\n').toStdString();
    ASSERT_EQ(run.lines.size(), 4) << run.lines.join('\n').toStdString();
    EXPECT_TRUE(run.lines[2].startsWith("[Vista previa del traspaso] Fabricantes: 4 nuevos\\r"))
        << run.lines[2].toStdString();
    // The list is expected in the --dir folder, and the last output line names its full path.
    const QString csv = QDir(dir.path()).filePath("VistaPrevia.csv");
    EXPECT_EQ(run.lines[3], "[Vista previa del traspaso] Lista guardada en " + csv);
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QStringList> rows = brivon::leerCsv(file.readAll());
    // More than four rows: the header plus, with four new manufacturers, at least four data rows,
    // which gives 5 or more.
    ASSERT_GT(rows.size(), 4);
    EXPECT_EQ(rows[0], QStringList({"Tabla", "Tipo", "Clave", "Cambios"}));
    EXPECT_EQ(rows[1].value(0), "Fabricantes");
    // The preview writes nothing to the shop, so the count stays "0".
    EXPECT_EQ(db.query("select count(*) from manufacturers").value(0).value(0), "0");
}

// A scheduled job must tell that nothing was done: a run that stops on one
// of its checks, or because another process holds the shop, exits with 1
// although it shows no error box, and the history says it was refused.
TEST(Headless, ARunThatStopsBeforeItsEndExitsWithOne) {
    // more holds extra [Brivon] lines. shopBusy makes the test hold the shop's lock before the
    // run. message is a part of the single expected output line.
    struct Case {
        const char* name;
        const char* click;
        const char* more;
        bool shopBusy;
        const char* message;
    };
    // The first case empties Almacen, so a check stops the transfer. The other two find the shop
    // held by another session.
    const Case cases[] = {
        {"a failed check", "btArtWeb", "Almacen=\r\n", false, "Falta almacén"},
        {"a transfer while another process holds the shop", "btArtWeb", "", true,
         "La tienda está ocupada por otro proceso que escribe en ella, desde este u otro equipo; su última "
         "señal de vida fue hace "},
        {"an order download while another process holds the shop", "btDescPed", "", true,
         "La tienda está ocupada por otro proceso que escribe en ella, desde este u otro equipo; su última "
         "señal de vida fue hace "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreFixtureDb db;
        brivon::test::ErpTestDb erp;
        QTemporaryDir dir;
        // c.more is placed before "Actividad Final" so its keys land in [Brivon].
        writeConfig(dir.path(), connectedConfig(db, erp,
                                                QString::fromUtf8(c.more) +
                                                    QStringLiteral("Actividad Final=5\r\n[Carga]\r\nImagenes=0\r\n"
                                                                   "Omitir Preguntas=1\r\n")));
        // Takes a MySQL named lock on the fixture's own session with zero wait. Its name is
        // 'brivon.tienda.' followed by the first 48 characters of the database name, and the test
        // relies on the program asking for that same name.
        if (c.shopBusy) db.query("select get_lock(concat('brivon.tienda.', left(database(), 48)), 0)");
        const ProgramRun run = runProgram({"--dir", dir.path(), "--headless", "--click", c.click});
        EXPECT_EQ(run.exitCode, 1) << run.lines.join('\n').toStdString();
        // Exactly one line, the refusal message, and no other box.
        ASSERT_EQ(run.lines.size(), 1) << run.lines.join('\n').toStdString();
        EXPECT_TRUE(run.lines[0].contains(QString::fromUtf8(c.message))) << run.lines[0].toStdString();
        // Whatever stopped the run, nothing reached the shop.
        EXPECT_EQ(db.query("select count(*) from manufacturers").value(0).value(0), "0");
        if (c.shopBusy) {
            QFile history(QDir(dir.path()).filePath("Historial.log"));
            ASSERT_TRUE(history.open(QIODevice::ReadOnly));
            // trimmed drops the closing line break; with one run the history holds one line.
            const QString line = QString::fromLatin1(history.readAll()).trimmed();
            // Windows-1252, which is Latin-1 for these letters.
            EXPECT_TRUE(line.contains(" | Rechazado: La tienda está ocupada")) << line.toStdString();
            // The entry records a refusal and not a success.
            EXPECT_FALSE(line.contains("Correcto")) << line.toStdString();
        }
    }
}

TEST(Headless, AnErrorBoxMeansExitStatusOne) {
    QTemporaryDir dir;
    // Port 1 on the local host gives a failed connection. The password has a recognisable value so
    // its absence from the output can be checked.
    writeConfig(dir.path(), "[MySQL]\r\nServidor=127.0.0.1:1\r\nBd=x\r\nUsario=u\r\nClave=secret-pw\r\n");
    const ProgramRun run = runProgram({"--dir", dir.path(), "--headless", "--click", "btConectarMy"});
    EXPECT_EQ(run.exitCode, 1);
    ASSERT_EQ(run.lines.size(), 2);
    EXPECT_TRUE(run.lines[0].startsWith("[Error] No se puede conectar a MySQL por ")) << run.lines[0].toStdString();
    // The password must not appear in any printed line.
    EXPECT_FALSE(run.lines.join(' ').contains("secret-pw"));
}

TEST(Headless, QuestionsAndDialogsAreAnsweredFromTheCommandLine) {
    QTemporaryDir dir;
    // An empty text still gets the Proteccion=0 section, so the file is not empty.
    writeConfig(dir.path(), QByteArray());
    const QString copy = QDir(dir.path()).filePath("copia.ini");
    // --file answers the file dialog that asks where to put the copy.
    ProgramRun run =
        runProgram({"--dir", dir.path(), "--headless", "--set", "edBD=tienda", "--file", copy, "--click", "btGuardar"});
    // No --answer is given, yet the copy is written, so the question about a second file is taken
    // as answered yes.
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.lines, QStringList({"[Guardar configuración adicional] La configuración ha sido guarda con "
                                      "éxito.\\r¿Desea guardar la misma configuración en otro fichero?"}));
    EXPECT_TRUE(QFile::exists(copy));

    // The copy is removed so the next run's check of its absence means something.
    QFile::remove(copy);
    run = runProgram({"--dir", dir.path(), "--headless", "--answer", "no", "--file", copy, "--click", "btGuardar",
                      "--print", "edBD"});
    EXPECT_FALSE(QFile::exists(copy)) << "No declines the second copy";
    // The first line is the save message. The second shows that edBD, set in the first run, came
    // back from the saved configuration. value(1) gives an empty string if that line is missing.
    EXPECT_EQ(run.lines.value(1), "edBD text=\"tienda\" enabled=1 visible=1");
}

TEST(Headless, WrongArgumentsExitWithTwo) {
    // In turn: an unknown option, --click with no value, an empty --dir, an unknown control, an
    // answer other than yes or no, and --set without "=". Each must exit with 2.
    for (const QStringList& args :
         {QStringList{"--headless", "--bogus"}, QStringList{"--headless", "--click"},
          QStringList{"--headless", "--dir", ""}, QStringList{"--headless", "--click", "noSuchButton"},
          QStringList{"--headless", "--answer", "maybe"}, QStringList{"--headless", "--set", "edBD"}})
        EXPECT_EQ(runProgram(args).exitCode, 2) << args.join(' ').toStdString();
}

TEST(Headless, ControlsAPersonCouldNotClickAreRefused) {
    QTemporaryDir dir;
    // "Desconectar todo" is disabled while nothing is connected; the clicks
    // after a refused one do not run.
    ProgramRun run = runProgram({"--dir", dir.path(), "--headless", "--click", "btDesconectarTodo", "--click",
                                 "btGuardar", "--print", "btDesconectarTodo"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.lines, QStringList({"btDesconectarTodo text=\"Desconectar todo\" enabled=0 visible=1"}));
    // No configuration file appears, which shows the save click did not run.
    EXPECT_FALSE(QFile::exists(QDir(dir.path()).filePath("tconfig.ini")));

    // The hidden XML check box cannot be clicked either.
    run = runProgram({"--dir", dir.path(), "--headless", "--click", "cbXML", "--print", "cbXML"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.lines, QStringList({"cbXML text=\"XML\" checked=0 enabled=1 visible=0"}));
}

// The shop database and the FTP account on the servers with TLS, encryption
// required and the certificate trusted by its fingerprint: the transfer runs
// over TLS. Without the fingerprint the unattended run trusts nothing, even
// when told to answer yes.
TEST(Headless, TransferRunsOverTlsAndUntrustedServersAreRefused) {
    // The shop fixture is on the MySQL server's TLS port, with no addon.
    StoreFixtureDb db(brivon::test::StoreAddon::None, brivon::test::mysqlTlsPort());
    brivon::test::ErpTestDb erp;
    const QString fingerprint = brivon::test::tlsCertFingerprint();
    // ExigirCifrado=1 and HuellaCertificado go into both [MySQL] and [FTP]. The FTP server is
    // given with the TLS port. `trusted` is the fingerprint, or empty for the refused case.
    const auto config = [&](const QString& trusted) {
        return (QStringLiteral("[MySQL]\r\nServidor=%1:%2\r\nBd=%3\r\nUsario=%4\r\nClave=%5\r\nIdioma=3\r\n"
                               "ExigirCifrado=1\r\nHuellaCertificado=%6\r\n")
                    .arg(db.host())
                    .arg(db.port())
                    .arg(db.name(), db.user(), db.password(), trusted) +
                QStringLiteral("[FTP]\r\nServidor=%1:%2\r\nImagenesOriginales=catalog/images/\r\nUsuario=%3\r\n"
                               "Clave=%4\r\nExigirCifrado=1\r\nHuellaCertificado=%5\r\n")
                    .arg(brivon::test::ftpHost())
                    .arg(brivon::test::ftpTlsPort())
                    .arg(brivon::test::ftpUser(), brivon::test::ftpPassword(), trusted) +
                QStringLiteral("[Brivon]\r\nBd=%1\r\nPassBrivon=%2\r\nActividad Final=5\r\n")
                    .arg(erp.path(), brivon::test::firebirdPassword()) +
                QStringLiteral("[Carga]\r\nImagenes=0\r\nOmitir Preguntas=1\r\n"))
            .toUtf8();
    };

    QTemporaryDir trustedDir;
    writeConfig(trustedDir.path(), config(fingerprint));
    // Three lines: connection, scripts and upload. There is no lblproceso print here.
    const ProgramRun run = runProgram({"--dir", trustedDir.path(), "--headless", "--click", "btConectarMy", "--click",
                                       "btnScriptsOsC", "--click", "btArtWeb"});
    EXPECT_EQ(run.exitCode, 0) << run.lines.join('\n').toStdString();
    ASSERT_EQ(run.lines.size(), 3) << run.lines.join('\n').toStdString();
    // The exact text without "La conexión no está cifrada." is what shows the shop link is
    // encrypted.
    EXPECT_EQ(run.lines[0], "[Correcto] La conexión a MySQL se ha realizado correctamente.");
    EXPECT_EQ(run.lines[1], "[Correcto] Proceso realizado con éxito.");
    EXPECT_TRUE(run.lines[2].startsWith("[Correcto] La tienda ha sido actualizada correctamente:"))
        << run.lines[2].toStdString();
    EXPECT_EQ(db.query("select count(*) from manufacturers").value(0).value(0), "4");
    // The FTP account is checked in a separate run with the same trusted configuration.
    const ProgramRun ftp = runProgram({"--dir", trustedDir.path(), "--headless", "--click", "btConectarFTP"});
    EXPECT_EQ(ftp.exitCode, 0);
    EXPECT_EQ(ftp.lines, QStringList({"[Correcto] La conexión se ha realizado correctamente."}));

    QTemporaryDir untrustedDir;
    // An empty fingerprint gives the configuration nothing to trust.
    writeConfig(untrustedDir.path(), config(QString()));
    const ProgramRun refused =
        runProgram({"--dir", untrustedDir.path(), "--headless", "--answer", "yes", "--click", "btConectarFTP"});
    EXPECT_EQ(refused.exitCode, 1);
    ASSERT_EQ(refused.lines.size(), 1) << refused.lines.join('\n').toStdString();
    EXPECT_TRUE(refused.lines[0].startsWith(
        "[Error] No se puede conectar al ftp por El certificado del servidor no es de confianza"))
        << refused.lines[0].toStdString();
    // The error names the server's fingerprint, which is the value a configuration would need.
    EXPECT_TRUE(refused.lines[0].contains(fingerprint));
}

TEST(Headless, AnUnreadablePasswordFileIsNamedWithItsReason) {
    QTemporaryDir dir;
    const QString missing = QDir(dir.path()).filePath("no-existe");
    // Runs QProcess directly because runProgram would add its own --password-file before this one.
    QProcess process;
    process.start(QStringLiteral(BRIVON_PROGRAM), {"--dir", dir.path(), "--headless", "--password-file", missing});
    ASSERT_TRUE(process.waitForFinished(120000));
    EXPECT_EQ(process.exitCode(), 2);
    const QString err = QString::fromUtf8(process.readAllStandardError());
    EXPECT_TRUE(
        err.contains("no se puede leer el fichero de la contraseña " + missing + ": No existe el fichero o la carpeta"))
        << err.toStdString();
}

// The configuration password guards the controls of the guarded pages as it
// guards their tabs: deleting the shop's orders from "Utilidades" needs it.
TEST(Headless, ControlsOfGuardedPagesNeedThePassword) {
    // A password of std::nullopt means no --password-file is given. ordersLeft tells whether the
    // shop must still hold orders after the run.
    struct Case {
        const char* name;
        std::optional<QByteArray> password;
        QStringList arguments;
        int exitCode;
        bool ordersLeft;
    };
    // --answer yes confirms the deletion. The password, not the confirmation, decides the outcome.
    const QStringList deleteOrders = {"--answer", "yes", "--click", "btConectarTodo", "--click", "btBorrarPedidos"};
    // Setting cbProtec=0 on the command line does not get past the protection; only the file's
    // setting does, as the block after the loop shows.
    const QList<Case> cases = {
        {"no password", std::nullopt, deleteOrders, 2, true},
        {"wrong password", QByteArray("otra"), deleteOrders, 2, true},
        {"right password", kDefaultPassword, deleteOrders, 0, false},
        {"tab opened first", kDefaultPassword,
         QStringList{"--answer", "yes", "--click", "btConectarTodo", "--click", "btUtils", "--click", "tsUtil",
                     "--click", "btBorrarPedidos"},
         0, false},
        {"switching protection off", std::nullopt, QStringList{"--set", "cbProtec=0"} + deleteOrders, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreFixtureDb db;
        brivon::test::ErpTestDb erp;
        // Creates the shop's tables and loads orders, so a deletion can be seen as the count
        // dropping to 0.
        for (const QString& sql : brivon::schemaStatements(false)) db.exec(sql);
        db.loadSqlFile(QStringLiteral(BRIVON_ORDERS_DIR "/pedidos.sql"));
        QTemporaryDir dir;
        // protect=true leaves out Proteccion=0, so the password is asked.
        writeConfig(dir.path(), connectedConfig(db, erp), true);
        const ProgramRun run = runProgram(QStringList{"--dir", dir.path(), "--headless"} + c.arguments, c.password);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.lines.join('\n').toStdString() << run.errors.toStdString();
        // Orders remain exactly when the deletion did not run.
        EXPECT_EQ(db.query("select count(*) from orders").value(0).value(0) != "0", c.ordersLeft);
        // The password is asked once for the page, whatever uses it.
        EXPECT_EQ(run.lines.filter("[Control de accesos]").size(), 1) << run.lines.join('\n').toStdString();
        // In the refused cases the reason goes to standard error and the mismatch message appears
        // among the printed lines, even when no password was given.
        if (c.exitCode == 2) {
            EXPECT_TRUE(run.errors.contains("está protegida con contraseña")) << run.errors.toStdString();
            EXPECT_TRUE(
                run.lines.contains("[Error] La contraseña introducida no coincide.\\rPor favor, contacte con su "
                                   "administrador."))
                << run.lines.join('\n').toStdString();
        }
    }
    // Protection switched off in the file: nothing is asked.
    StoreFixtureDb db;
    brivon::test::ErpTestDb erp;
    for (const QString& sql : brivon::schemaStatements(false)) db.exec(sql);
    db.loadSqlFile(QStringLiteral(BRIVON_ORDERS_DIR "/pedidos.sql"));
    QTemporaryDir dir;
    // Without protect the file carries Proteccion=0, so the deletion runs with no password file at
    // all.
    writeConfig(dir.path(), connectedConfig(db, erp));
    const ProgramRun run = runProgram(QStringList{"--dir", dir.path(), "--headless"} + deleteOrders, std::nullopt);
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_EQ(db.query("select count(*) from orders").value(0).value(0), "0");
    // No access-control message is printed at all.
    EXPECT_FALSE(run.lines.join('\n').contains("Control de accesos"));
}
