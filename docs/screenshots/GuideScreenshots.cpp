// Takes the user guide's pictures from the real window: the program over a
// folder with a working configuration (the demo's), the sections and pages
// opened as the staff open them, connected, after a catalogue upload and an
// order download. Message boxes are answered "Aceptar" and printed; the
// configuration password is read from a file, as the unattended mode does.
//   guide_screenshots PROGRAM_FOLDER PASSWORD_FILE OUTPUT_FOLDER
#include "HeadlessUi.h"
#include "MainWindow.h"
#include "app/App.h"
#include "form/Form.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTextStream>
#include <QThread>

using namespace brivon;

namespace {

void settle() {
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 4) {
        QTextStream(stderr) << "uso: guide_screenshots CARPETA_PROGRAMA FICHERO_CONTRASEÑA CARPETA_SALIDA\n";
        return 2;
    }
    const QString folder = args[1];
    QFile passwordFile(args[2]);
    if (!passwordFile.open(QIODevice::ReadOnly)) {
        QTextStream(stderr) << "no se puede leer " << args[2] << '\n';
        return 2;
    }
    const QDir out(args[3]);
    HeadlessUi ui(true, std::nullopt);
    ui.setPassword(QString::fromUtf8(passwordFile.readLine()).trimmed());
    const SystemClock clock;
    App app(ui, clock, folder);
    MainWindow window(app);
    app.start();
    window.show();
    Form& form = app.form();

    bool saved = true;
    const auto shot = [&](const char* name) {
        settle();
        // A palette of 256 colours keeps each picture small; the window's flat colours survive it.
        const QImage image = window.grab().toImage().convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
        const QString path = out.filePath(QString::fromLatin1(name) + QStringLiteral(".png"));
        if (!image.save(path, "PNG", 0)) {
            QTextStream(stderr) << "no se puede guardar " << path << '\n';
            saved = false;
        }
    };
    const auto click = [&](const char* name) {
        form.userClick(QString::fromLatin1(name));
        settle();
    };

    shot("01-inicio");
    click("btCfg");
    shot("02-cfg-conexion");
    click("btConectarTodo");
    shot("03-conectado");
    for (const auto& [page, name] :
         {std::pair{"tsParamOsc", "04-cfg-oscommerce"}, std::pair{"tsModulosOcS", "05-modulos"},
          std::pair{"tsGestion", "06-cfg-traspaso-1"}, std::pair{"tsGestion2", "07-cfg-traspaso-2"},
          std::pair{"tsPedidos", "08-cfg-pedidos"}}) {
        click(page);
        shot(name);
    }
    click("btOpciones");
    shot("09-opciones");
    click("btTraspaso");
    shot("10-traspaso");
    click("btTraspasarTodo");
    click("btConectarTodo");
    click("btTraspaso");
    shot("11-traspaso-terminado");
    click("btPedidos");
    click("btDescPed");
    click("btConectarTodo");
    click("btPedidos");
    shot("12-pedidos");
    click("btUtils");
    shot("13-utilidades");
    click("btDesconectarTodo");
    app.closeWindow();
    return saved ? 0 : 1;
}
