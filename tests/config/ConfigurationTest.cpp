// tconfig.ini and the side files as the program loads and saves them.
#include "config/Configuration.h"
#include "ini/IniFile.h"
#include "ini/TextListFile.h"
#include "support/AppHarness.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace brivon;
using brivon::test::AppHarness;

namespace {

// A control name with the value it is given ("1"/"0" for check boxes and radio
// buttons), or a shared field with its text.
struct Setting {
    // Looked up first as a control of the form, and only when there is none, as a shared field.
    const char* name;
    // For checkable controls, only the exact text "1" means checked, so any other text leaves the
    // control unchecked.
    QString value;
};

// Picks the route by whether the form has a control of this name. Checkable controls take a
// boolean, other controls take the text, and a name with no control must be a shared field.
void apply(Form& f, const Setting& s) {
    if (Control* c = f.control(s.name)) {
        if (c->hasChecked()) c->setChecked(s.value == "1");
        else c->setText(s.value);
    } else {
        // ASSERT_TRUE in a void helper returns from apply only. The test is marked failed but goes
        // on applying the remaining settings.
        ASSERT_TRUE(f.setFieldText(s.name, s.value)) << s.name;
    }
}

// Reverses apply so that results compare directly with Setting::value: "1"/"0" for checkable
// controls, text for the others, and field text for names without a control.
QString valueOf(Form& f, const Setting& s) {
    if (Control* c = f.control(s.name)) return c->hasChecked() ? (c->checked() ? "1" : "0") : c->text();
    QString text;
    // The boolean result of fieldText is not checked here. A field that fails to round-trip is
    // caught by the caller's comparison with the expected value.
    f.fieldText(s.name, text);
    return text;
}

// Gives the raw bytes, so that tests can check encoding and line ends exactly. A path that cannot
// be opened yields an empty array, and a byte comparison then fails rather than throwing.
QByteArray readBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Every key that "Guardar config." writes survives a save and a restart; the
// values differ from the defaults so that a key not written would show.
TEST(Configuration, SaveAndLoadRoundTripOfEveryKey) {
    // The values test quoting and encoding: a password with an apostrophe, a double quote and a
    // backslash, a path with doubled backslashes, and a path with characters outside ASCII.
    // IdAgenteCliente is empty so that an empty value must also survive. Radio buttons set to "1"
    // pick a member of their group, and cbProtec "0" unchecks a box.
    const Setting settings[] = {
        {"edServidor", "tienda.example.com:3307"},
        {"edBD", "oscommerce"},
        {"edUsuario", "usuario_web"},
        {"edClave", "cl@ve'\\\"x"},
        {"IdIdioma", "3"},
        {"cbModMulTar1", "1"},
        {"cbModMulTar2", "0"},
        {"cbModDestacados", "1"},
        {"cbModGamasBrand", "1"},
        {"cbModGamasCat", "0"},
        {"cbModMulImg", "1"},
        {"cbModSuperOfertas", "1"},
        {"edFtpServidor", "ftp.example.com"},
        {"edFtpImgOr", "catalog/images/"},
        {"edFtpUsuario", "ftpuser"},
        {"edFtpClave", "ftp pass"},
        {"edFtpImg", "fotos"},
        {"cbMyCifrado", "1"},
        {"edMyHuella", "AB:CD:EF"},
        {"edMyCA", "/etc/ssl/tienda-ca.pem"},
        {"cbFtpCifrado", "1"},
        {"edFtpHuella", "01:23:45"},
        {"edBrivon", "\\\\SRV01\\C:\\BrivonSQL\\Datos\\EMPRESA.FDB"},
        {"edImgBrivon", "C:\\Fotos\\Año 2026 €á\\"},
        {"edUsuarioBrivon", "ADMIN"},
        {"edPassBrivon", "secreto"},
        {"IdAlmacen", "7"},
        {"CodActividadInicial", "2"},
        {"CodActividadFinal", "5"},
        {"IdAgenteVentaPedidos", "4"},
        {"IdSerie", "9"},
        {"IdTarifa", "3"},
        {"IdEmpresa", "2"},
        {"GrupoEmpresas", "6"},
        {"MonedaBase", "8"},
        {"rbImgAm", "1"},
        {"rbTarifa", "1"},
        {"rbAlmacen", "1"},
        {"rbAgenteVentaPedido", "1"},
        {"cbClientesAutomaticos", "1"},
        {"rbEnlaceNIF", "1"},
        {"IdRegimenIVA", "11"},
        {"IdTarifaCliente", "12"},
        {"IdFormaPago", "13"},
        {"IdAgenteCliente", ""},
        {"IdTipoClienteFact", "15"},
        {"rbOfertas", "1"},
        {"cbOfertasNovedades", "1"},
        {"cbOfertasDestacados", "1"},
        {"cbOfertasSuperOfertas", "1"},
        {"rbPartNumberSi", "1"},
        {"rbNombreNo", "1"},
        {"rbTraspasarPorFecha", "1"},
        {"rbPublicarWebNo", "1"},
        {"rbApellidosNombre", "1"},
        {"cbProtec", "0"},
        {"edPass", "otra clave"},
    };
    // Each test has its own harness. h.file builds paths inside h.dir, which is where the program
    // finds tconfig.ini and the side files.
    AppHarness h;
    h.app->start();
    Form& f = h.form();
    // Every setting goes in before the save, so that one save covers every key.
    for (const Setting& s : settings) apply(f, s);
    // The date pickers take a QDateTime rather than text. Both get the same instant, with seconds,
    // and both must read it back whole.
    const QDateTime from(QDate(2025, 3, 9), QTime(7, 5, 4));
    f.dtpFechaTraspaso.setDateTime(from);
    f.dtpHoraTraspaso.setDateTime(from);

    // The queued No answers the question asked after a successful save, so only tconfig.ini is
    // written.
    h.ui.answers.push_back(MsgResult::No);
    f.userClick("btGuardar");
    // Exactly one message means no error box came before the success question.
    ASSERT_EQ(h.ui.messages.size(), 1);
    EXPECT_EQ(h.ui.messages[0].caption, "Guardar configuración adicional");
    EXPECT_EQ(h.ui.messages[0].text,
              "La configuración ha sido guarda con éxito.\r¿Desea guardar la misma configuración en otro fichero?");
    // Any group or other bit counts as a failure; only the owner bits may be set.
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                        QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_FALSE(QFile(h.file("tconfig.ini")).permissions() & others) << "the file holds passwords: owner only";

    // restart reloads the form from disk, so every value compared below must have passed through
    // the file.
    h.restart();
    for (const Setting& s : settings) EXPECT_EQ(valueOf(h.form(), s), s.value) << s.name;
    EXPECT_EQ(h.form().dtpFechaTraspaso.dateTime(), from);
    EXPECT_EQ(h.form().dtpHoraTraspaso.dateTime(), from);
    // cbProtec was saved as "0", and the load carries that state over to whether edPass can be
    // edited.
    EXPECT_FALSE(h.form().edPass.enabled()) << "protection off greys out the password";
    // Label visibility is derived from the stored choices at load, not saved itself: with these
    // values lblAlmacen2 shows and lblAlmacen3 is hidden.
    EXPECT_TRUE(h.form().lblAlmacen2.visible());
    EXPECT_FALSE(h.form().lblAlmacen3.visible());

    // Windows-1252 on disk: the accented path is stored as single bytes.
    EXPECT_TRUE(readBytes(h.file("tconfig.ini")).contains("A\xF1o 2026 \x80\xE1"));
}

// Only a few keys are written, and each is out of range or malformed. Every other value checked
// here comes from the defaults, and these keys show how bad values are read.
TEST(Configuration, MissingKeysTakeTheirDefaults) {
    AppHarness h;
    {
        // The inner block ends the IniFile's life before start reads the file.
        IniFile ini(h.file("tconfig.ini"));
        // 5 matches none of the choices in the Iva row.
        ini.writeString("CfgOsc", "Iva", "5");
        ini.writeString("Carga", "XML", "2");
        ini.writeString("Brivon", "TipoImagen", "abc");
        // "1,5" does not parse as a boolean.
        ini.writeString("Carga", "Stocks", "1,5");
        // The day and the hour both do not exist, so the date cannot be parsed at all.
        ini.writeString("General", "FechaActualizacion", "31/02/2026 25:00:00");
    }
    h.app->start();
    Form& f = h.form();
    EXPECT_TRUE(f.cbProtec.checked());
    EXPECT_EQ(f.edPass.text(), "plovertin");
    EXPECT_EQ(f.edBrivon.text(), "C:\\BrivonSQL\\Datos\\");
    EXPECT_EQ(f.edPassBrivon.text(), "plovertin");
    // IdAlmacen is held as text, so the default compares as the string "1".
    EXPECT_EQ(f.IdAlmacen, "1");
    EXPECT_TRUE(f.IdAgenteCliente.isEmpty());
    EXPECT_FALSE(f.rb41.checked() || f.rb42.checked() || f.rb43.checked()) << "Iva=5 checks none of its row";
    // Confirms that rb42 is the "No" button of its row, so the empty row above is not merely a
    // different caption.
    EXPECT_TRUE(f.rb42.text() == "No");
    EXPECT_TRUE(f.rb11.checked()) << "Pais defaults to Si";
    EXPECT_TRUE(f.rb62.checked()) << "Genero defaults to No";
    EXPECT_FALSE(f.cbXML.checked()) << "XML=2 leaves the export off";
    EXPECT_TRUE(f.rbImgRedu.checked()) << "a boolean that does not parse takes its default";
    // Even with an unparseable Stocks value, the button ends up down.
    EXPECT_TRUE(f.cbStock.down());
    // h.clock is the harness clock, so "now" is a value the test can compare exactly.
    EXPECT_EQ(f.dtpFechaTraspaso.dateTime(), h.clock.now()) << "an unparseable date reads as now";
    // Each pair is a two-way choice. Unequal checked states mean exactly one member of the pair is
    // checked, whichever it is.
    for (auto [first, second] :
         {std::pair{&f.rbTraspasarTodo, &f.rbTraspasarPorFecha}, std::pair{&f.rbOferta, &f.rbOfertas}})
        EXPECT_NE(first->checked(), second->checked()) << "exactly one of each pair is checked";
    EXPECT_TRUE(f.rbTraspasarTodo2.checked()) << "the transfer page mirrors the transfer mode";
}

// Pairs with the defaults test: there XML=2 left the box unchecked, here 1 checks it.
TEST(Configuration, XmlKeyOneChecksTheHiddenBox) {
    AppHarness h;
    // The temporary IniFile is destroyed at the end of the statement, before start reads the file.
    IniFile(h.file("tconfig.ini")).writeInt("Carga", "XML", 1);
    h.app->start();
    EXPECT_TRUE(h.form().cbXML.checked());
}

// The save fails, yet the success question still follows the error box, so one No is queued.
TEST(Configuration, SaveFailureReportsThePathAndStillAsks) {
    AppHarness h;
    h.app->start();
    // A directory named like the file makes the write fail, with the reason "Es una carpeta" in
    // the report.
    ASSERT_TRUE(QDir(h.dir.path()).mkdir("tconfig.ini")) << "a folder where the file should be makes writing fail";
    h.form().edServidor.setText("x");
    h.ui.answers.push_back(MsgResult::No);
    h.form().userClick("btGuardar");
    // The error box comes first and the question second.
    ASSERT_EQ(h.ui.messages.size(), 2);
    EXPECT_EQ(h.ui.messages[0].text,
              "No se ha podido guardar la configuración en:\r" + h.file("tconfig.ini") + "\rEs una carpeta");
    EXPECT_EQ(h.ui.messages[1].text,
              "La configuración ha sido guarda con éxito.\r¿Desea guardar la misma configuración en otro fichero?");
    // A failed save leaves the form as the user set it, so nothing is lost.
    EXPECT_EQ(h.form().edServidor.text(), "x") << "the controls keep their values";
}

// The copy path lies in a subfolder that is created before the save.
TEST(Configuration, SecondCopyGoesToTheChosenFile) {
    AppHarness h;
    h.app->start();
    h.form().edBD.setText("copia");
    // The portes list has content, so a side-file copy would show up as a file.
    h.form().vle.setLines({"Peninsula=01"});
    const QString copy = h.file("otra/ventas.ini");
    QDir(h.dir.path()).mkdir("otra");
    // Yes asks for a second file, and the dialog returns the queued path.
    h.ui.answers.push_back(MsgResult::Yes);
    h.ui.files.push_back(copy);
    // btGuardar3 runs the same save and question as btGuardar.
    h.form().userClick("btGuardar3");
    EXPECT_EQ(IniFile(copy).readString("MySQL", "Bd", "-"), "copia");
    // The main file is written as well as the copy.
    EXPECT_EQ(IniFile(h.file("tconfig.ini")).readString("MySQL", "Bd", "-"), "copia");
    ASSERT_EQ(h.ui.dialogs.size(), 1);
    // The filter uses the "description|pattern" form.
    EXPECT_EQ(h.ui.dialogs[0].filter, "Ficheros INI|*.ini");
    // The dialog must ask before it overwrites an existing file.
    EXPECT_TRUE(h.ui.dialogs[0].confirmOverwrite);
    EXPECT_FALSE(QFile::exists(h.file("otra/ventas_portes.txt"))) << "side files are not copied";
}

TEST(Configuration, ProcessSelectionSavedWithItsOwnButton) {
    AppHarness h;
    h.app->start();
    // A click toggles the default state: Fabricantes ends false and Omitir Preguntas ends true.
    h.form().userClick("cbFabricantes");
    h.form().userClick("cbOmitirPreguntas");
    h.ui.answers.push_back(MsgResult::No);
    // The label acts as a button that saves only the process selection.
    h.form().userClick("lblGuardarOpciones");
    const IniFile ini(h.file("tconfig.ini"));
    // Each read's fallback is the opposite of the expected value, so an absent key fails the
    // check.
    EXPECT_FALSE(ini.readBool("Carga", "Fabricantes", true));
    EXPECT_TRUE(ini.readBool("Carga", "Familias", false));
    EXPECT_TRUE(ini.readBool("Carga", "Omitir Preguntas", false));
    EXPECT_EQ(ini.readString("MySQL", "Servidor", "absent"), "absent") << "only the Carga keys are written";
    h.restart();
    EXPECT_FALSE(h.form().cbFabricantes.down());
    EXPECT_FALSE(h.form().cbFabricantes2.checked()) << "the twin follows its button at load";
}

TEST(Configuration, TimerIntervalsAreStoredAsTyped) {
    AppHarness h;
    h.app->start();
    // The decimal comma is kept as typed and not turned into a number.
    h.form().edTempo.setText("1,5");
    h.form().userClick("btGuardTempo");
    h.form().edTempo2.setText("30");
    h.form().userClick("btGuardTempo2");
    // Each button shows its own confirmation and asks no follow-up question.
    EXPECT_EQ(h.ui.texts(), QStringList({"La configuración ha sido guarda con éxito.",
                                         "La configuración ha sido guarda con éxito."}));
    h.restart();
    EXPECT_EQ(h.form().edTempo.text(), "1,5");
    EXPECT_EQ(h.form().edTempo2.text(), "30");
}

TEST(Configuration, SideFilesAreWindows1252WithCrLf) {
    AppHarness h;
    h.app->start();
    // The portes list holds name=value lines.
    h.form().vle.setLines({"Península=01", "Baleares=02"});
    h.form().userClick("btGuardPortes");
    h.form().mmForObs.setLines({"NO WEB", "€ aparte"});
    h.form().userClick("btForObs");
    // Every line, the last included, ends with CR LF, and each accented or euro character takes a
    // single byte.
    EXPECT_EQ(readBytes(h.file("portes.txt")), QByteArray("Pen\xEDnsula=01\r\nBaleares=02\r\n"));
    EXPECT_EQ(readBytes(h.file("formatos.txt")), QByteArray("NO WEB\r\n\x80 aparte\r\n"));
    EXPECT_EQ(h.ui.texts(), QStringList({"La configuración ha sido guarda con éxito.",
                                         "La configuración ha sido guarda con éxito."}));
    h.restart();
    // The load decodes the same code page back to the original text.
    EXPECT_EQ(h.form().vle.lines(), QStringList({"Península=01", "Baleares=02"}));
    EXPECT_EQ(h.form().mmForObs.lines(), QStringList({"NO WEB", "€ aparte"}));

    ASSERT_TRUE(QFile::remove(h.file("portes.txt")));
    // A directory in place of portes.txt makes that save fail.
    ASSERT_TRUE(QDir(h.dir.path()).mkdir("portes.txt"));
    // Clearing the messages leaves only the failure to check.
    h.ui.clear();
    h.form().userClick("btGuardPortes");
    ASSERT_EQ(h.ui.texts().size(), 1);
    // Only the prefix and the path are fixed. The reason after the last CR is not compared.
    EXPECT_TRUE(
        h.ui.texts()[0].startsWith("No se ha podido guardar la configuración en:\r" + h.file("portes.txt") + "\r"))
        << "which file and why: " << h.ui.texts()[0].toStdString();
}

TEST(Configuration, RecoveredConfigurationNamesItsSideFiles) {
    struct Case {
        const char* chosen;
        const char* portes;
        const char* formatos;
    };
    // The side files take the chosen file's base name plus _portes or _formatos, yet they stay in
    // the harness directory, not beside the chosen file. For example, otra/ventas.ini gives
    // ventas_portes.txt. Only a name exactly equal to tconfig.ini keeps the plain names, so
    // TCONFIG.INI, which differs only in case, is treated as another name.
    const Case cases[] = {
        {"otra/ventas.ini", "ventas_portes.txt", "ventas_formatos.txt"},
        {"otra/TCONFIG.INI", "TCONFIG_portes.txt", "TCONFIG_formatos.txt"},
        {"otra/tconfig.ini", "portes.txt", "formatos.txt"},
    };
    for (const Case& c : cases) {
        AppHarness h;
        QDir(h.dir.path()).mkdir("otra");
        IniFile(h.file(c.chosen)).writeString("MySQL", "Bd", "recuperada");
        // The portes file is written under the derived name, so the list that loads shows the name
        // was resolved before the side files were read.
        writeTextList(h.file(c.portes), {"Zona=9"});
        h.app->start();
        h.ui.files.push_back(h.file(c.chosen));
        // The recovery dialog returns the path queued in h.ui.files.
        h.form().userClick("btRecuConfig");
        SCOPED_TRACE(c.chosen);
        EXPECT_EQ(h.form().RutaConfig, h.file(c.chosen));
        EXPECT_EQ(h.form().RutaPortes, h.file(c.portes));
        EXPECT_EQ(h.form().RutaFormatos, h.file(c.formatos));
        EXPECT_EQ(h.form().edBD.text(), "recuperada");
        EXPECT_EQ(h.form().vle.lines(), QStringList({"Zona=9"}));
        ASSERT_EQ(h.ui.dialogs.size(), 1);
        // The dialog opens in the harness directory even though the chosen file lies in a
        // subfolder.
        EXPECT_EQ(h.ui.dialogs[0].startPath, h.dir.path());
    }
}

TEST(Configuration, CancelledRecoveryChangesNothing) {
    AppHarness h;
    h.app->start();
    const QString before = h.form().RutaConfig;
    // No path is queued, which the dialog reports as a cancel.
    h.form().userClick("btRecuConfig");
    EXPECT_EQ(h.form().RutaConfig, before);
}

TEST(Configuration, UpdateDateIsWrittenInPlace) {
    AppHarness h;
    {
        QFile file(h.file("tconfig.ini"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // A comment line and an unrelated key must survive byte for byte, along with the CR LF
        // ends, while only the date value changes.
        file.write("; notas del instalador\r\n[General]\r\nFechaActualizacion=01/01/2020 00:00:00\r\nOtra=1\r\n");
    }
    h.app->start();
    // The date is set straight on the form, so the save writes exactly this instant, to the
    // second.
    h.form().FechaUltimoTraspaso = QDateTime(QDate(2026, 12, 12), QTime(21, 5, 9));
    GuardarFechaActualizacion(h.form());
    EXPECT_EQ(
        readBytes(h.file("tconfig.ini")),
        QByteArray("; notas del instalador\r\n[General]\r\nFechaActualizacion=12/12/2026 21:05:09\r\nOtra=1\r\n"));
    // Saving the date also sets the time picker to the same instant.
    EXPECT_EQ(h.form().dtpHoraTraspaso.dateTime(), h.form().FechaUltimoTraspaso);
}

// Files from other systems and editors read as their author meant them.
TEST(ConfigurationFile, LineEndsAndByteOrderMarkDoNotHideSettings) {
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    // Each case has the same two keys, under a different line end or with a UTF-8 byte-order mark
    // in front.
    const Case cases[] = {
        {"CR LF", "[MySQL]\r\nClave=pw1\r\nBd=tienda\r\n"},
        {"LF", "[MySQL]\nClave=pw1\nBd=tienda\n"},
        {"lone CR", "[MySQL]\rClave=pw1\rBd=tienda\r"},
        {"CR CR LF", "[MySQL]\r\r\nClave=pw1\r\r\nBd=tienda\r\r\n"},
        {"byte-order mark", "\xEF\xBB\xBF[MySQL]\r\nClave=pw1\r\nBd=tienda\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AppHarness h;
        {
            QFile file(h.file("tconfig.ini"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.bytes);
        }
        h.app->start();
        EXPECT_EQ(h.form().edClave.text(), "pw1");
        EXPECT_EQ(h.form().edBD.text(), "tienda");
        h.ui.answers.push_back(MsgResult::No);
        h.form().userClick("btGuardar");
        const QByteArray saved = readBytes(h.file("tconfig.ini"));
        // The saved file has as many byte-order marks as the input had: none for the plain cases
        // and one for the marked file.
        EXPECT_EQ(saved.count("\xEF\xBB\xBF"), c.bytes.count("\xEF\xBB\xBF")) << "no second mark";
        // A single section shows that the section read from the file was rewritten, not added
        // again beside one the reader failed to match.
        EXPECT_EQ(saved.count("[MySQL]"), 1);
        h.restart();
        EXPECT_EQ(h.form().edClave.text(), "pw1");
    }
}

// A value the file cannot give back unchanged is refused by name, and the
// file stays as it was.
TEST(ConfigurationFile, ValuesTheFileWouldChangeAreRefused) {
    struct Case {
        const char* control;
        QString value;
        QString line;
    };
    // The four rules are: a character the file's code page cannot hold, a leading space, a
    // trailing tab, and a length of 2048, one over the 2047 limit. Each message names the key and
    // its section, not the control.
    const Case cases[] = {
        {"edClave", "cl\u03A9ve", "El valor de \"Clave\" (sección MySQL) tiene caracteres que el fichero no admite."},
        {"edPassBrivon", " secreto", "El valor de \"PassBrivon\" (sección Brivon) empieza o termina con espacios."},
        {"edFtpClave", "secreto\t", "El valor de \"Clave\" (sección FTP) empieza o termina con espacios."},
        {"edImgBrivon", QString(2048, u'x'), "El valor de \"Imagenes\" (sección Brivon) tiene más de 2047 caracteres."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        AppHarness h;
        h.app->start();
        h.form().control(c.control)->setText(c.value);
        h.ui.answers.push_back(MsgResult::No);
        h.form().userClick("btGuardar");
        // First the refusal, then the success question, which still follows.
        ASSERT_EQ(h.ui.messages.size(), 2);
        EXPECT_EQ(h.ui.messages[0].text,
                  "No se ha podido guardar la configuración en:\r" + h.file("tconfig.ini") + "\r" + c.line);
        // The harness starts with no tconfig.ini, and a refused value means nothing at all is
        // written, not even the valid keys.
        EXPECT_FALSE(QFile::exists(h.file("tconfig.ini")));
    }
}

TEST(ConfigurationFile, UnreadableFileIsNamedAndItsDefaultsAreNotSaved) {
    AppHarness h;
    // A named pipe where the file should be. Opening it for reading could wait for a writer, which
    // is why the start must not block.
    ASSERT_EQ(::mkfifo(QFile::encodeName(h.file("tconfig.ini")).constData(), 0600), 0);
    h.app->start(); // a FIFO must not block the start
    // The read error is the only message, and it names the path and the reason.
    EXPECT_EQ(h.ui.texts(), QStringList({"No se ha podido leer la configuración de:\r" + h.file("tconfig.ini") +
                                         "\rNo es un fichero normal"}));
    // With nothing read, the form shows its default password.
    EXPECT_EQ(h.form().edPass.text(), "plovertin");
}

TEST(ConfigurationFile, SaveWritesThroughLinksKeepsTheOwnerAndLeavesNoCopies) {
    AppHarness h;
    QDir(h.dir.path()).mkdir("real");
    const QString real = h.file("real/tconfig.ini");
    {
        QFile file(real);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[MySQL]\r\nBd=antes\r\n");
    }
    // The link target is relative, so it resolves against the link's own folder.
    ASSERT_TRUE(QFile::link("real/tconfig.ini", h.file("tconfig.ini")));
    // A copy left by a save killed midway, and a file of the user's that only looks alike.
    const QString stale = h.file("real/.tconfig.ini.0123abcd.tmp");
    const QString usersOwn = h.file("real/.tconfig.ini.notas.tmp");
    for (const QString& path : {stale, usersOwn}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // Only root can hand the file to another owner, so the ownership check runs only as root.
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(QFile::encodeName(real).constData(), 65534, 65534), 0);
    }

    h.app->start();
    // Start has already removed the stale temporary but kept the user's file.
    EXPECT_FALSE(QFile::exists(stale));
    EXPECT_TRUE(QFile::exists(usersOwn));
    h.form().edBD.setText("despues");
    h.ui.answers.push_back(MsgResult::No);
    h.form().userClick("btGuardar");
    // A single message, the question, means the save reported no error.
    EXPECT_EQ(h.ui.messages.size(), 1) << h.ui.texts().join('|').toStdString();

    EXPECT_TRUE(QFileInfo(h.file("tconfig.ini")).isSymLink()) << "the link stays a link";
    EXPECT_EQ(IniFile(real).readString("MySQL", "Bd", "-"), "despues");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(real).constData(), &st), 0);
    // The target ends with owner-only permissions.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    if (root) {
        EXPECT_EQ(st.st_uid, 65534u) << "the file stays its owner's";
    }
    // Hidden is needed to list the dot files. Exactly these two names means no new temporary was
    // left behind.
    const QStringList left = QDir(h.file("real")).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(left, QStringList({".tconfig.ini.notas.tmp", "tconfig.ini"}));
}

TEST(ConfigurationFile, AfterRecoveringAFileTheSavedValuesAreTheOnesLoaded) {
    AppHarness h;
    IniFile(h.file("ventas.ini")).writeString("MySQL", "Bd", "ventas");
    h.app->start();
    h.ui.files.push_back(h.file("ventas.ini"));
    h.form().userClick("btRecuConfig");
    ASSERT_EQ(h.form().edBD.text(), "ventas");
    h.form().edBD.setText("editada");
    h.ui.answers.push_back(MsgResult::No);
    h.form().userClick("btGuardar");
    // A reload after the save must read the edited value back, not the one from the recovered
    // file.
    CargarConfiguracion(h.form()); // as "Conectar todo" does
    EXPECT_EQ(h.form().edBD.text(), "editada");
    EXPECT_EQ(IniFile(h.file("tconfig.ini")).readString("MySQL", "Bd", "-"), "editada");
}

// After "Recuperar config." every save reaches tconfig.ini and the recovered
// file, which later loads read; a save that fails half-way says which file
// already holds the new values.
TEST(ConfigurationFile, AfterRecoveringAFileEverySaveReachesBothFiles) {
    AppHarness h;
    IniFile(h.file("ventas.ini")).writeString("MySQL", "Bd", "ventas");
    h.app->start();
    h.ui.files.push_back(h.file("ventas.ini"));
    h.form().userClick("btRecuConfig");

    // Checking "Sí" stores "0" for Pais, as the loop below expects in both files.
    h.form().rb11.setChecked(true); // "Pais": Sí
    h.form().userClick("btGuardarOsc");
    h.form().FechaUltimoTraspaso = QDateTime(QDate(2026, 12, 12), QTime(21, 5, 9));
    // The update date is also written to both files.
    GuardarFechaActualizacion(h.form());
    for (const char* file : {"tconfig.ini", "ventas.ini"}) {
        SCOPED_TRACE(file);
        EXPECT_EQ(IniFile(h.file(file)).readString("CfgOsc", "Pais", "-"), "0");
        EXPECT_EQ(IniFile(h.file(file)).readString("General", "FechaActualizacion", "-"), "12/12/2026 21:05:09");
    }

    // The recovered file cannot be written any more.
    ASSERT_TRUE(QFile::remove(h.file("ventas.ini")));
    // A directory in place of the recovered file makes the second write fail.
    ASSERT_TRUE(QDir(h.dir.path()).mkdir("ventas.ini"));
    h.ui.clear();
    h.form().edTempo.setText("25");
    h.form().userClick("btGuardTempo");
    ASSERT_EQ(h.ui.texts().size(), 1);
    EXPECT_TRUE(
        h.ui.texts()[0].startsWith("No se ha podido guardar la configuración en:\r" + h.file("ventas.ini") + "\r"))
        << h.ui.texts()[0].toStdString();
    // The message ends by naming tconfig.ini as already holding the new values, so tconfig.ini is
    // written before the recovered file.
    EXPECT_TRUE(h.ui.texts()[0].endsWith("\rSí se ha guardado en:\r" + h.file("tconfig.ini")))
        << h.ui.texts()[0].toStdString();
    // The failure in the recovered file does not undo the write already made to tconfig.ini.
    EXPECT_EQ(IniFile(h.file("tconfig.ini")).readString("General", "Temporizador", "-"), "25");
}
