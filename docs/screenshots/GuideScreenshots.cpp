// Takes the user guide's pictures from the real window: the program over a
// folder with a working configuration (the demo's), the sections and pages
// opened as the staff open them, connected, after a catalogue upload and an
// order download, and the preview of a transfer after a change in the ERP.
// Message boxes are answered "Aceptar" and printed; the configuration
// password is read from a file, as the unattended mode does.
//   guide_screenshots PROGRAM_FOLDER PASSWORD_FILE OUTPUT_FOLDER
#include "HeadlessUi.h"
#include "MainWindow.h"
#include "PreviewDialog.h"
#include "app/App.h"
#include "clients/erp/ErpDb.h"
#include "form/Form.h"
#include "util/Errors.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTextStream>
#include <QThread>
#include <functional>

using namespace brivon;

namespace {

void settle() {
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
}

// The unattended answers, but the preview goes to `onPreview` (which shows it
// in its dialog for a picture) instead of being printed.
class GuideUi final : public Ui {
public:
    explicit GuideUi(HeadlessUi& answers) : answers_(answers) {}
    MsgResult show(const Message& message) override { return answers_.show(message); }
    std::optional<QString> openFile(const FileDialog& dialog) override { return answers_.openFile(dialog); }
    std::optional<QString> saveFile(const FileDialog& dialog) override { return answers_.saveFile(dialog); }
    std::optional<QString> openPicture(const QString& folder) override { return answers_.openPicture(folder); }
    bool isLoadablePicture(const QString& path) override { return answers_.isLoadablePicture(path); }
    void processEvents() override { answers_.processEvents(); }
    bool openTextViewer(const QString& path, const QString& folder) override {
        return answers_.openTextViewer(path, folder);
    }
    void showHelp(const QString& text) override { answers_.showHelp(text); }
    QString askPassword() override { return answers_.askPassword(); }
    void showPreview(const VistaPrevia& vista, const QString& csvPath) override {
        if (onPreview) onPreview(vista, csvPath);
    }
    bool attended() const override { return false; }

    std::function<void(const VistaPrevia&, const QString&)> onPreview;

private:
    HeadlessUi& answers_;
};

// A price of the demo ERP raised for the preview's picture and put back
// afterwards, through a connection of its own with the program's settings:
// the web tariff's first step of the first article.
class ErpPriceChange {
public:
    explicit ErpPriceChange(const ErpParams& params) { change(params, "+"); }
    ~ErpPriceChange() {
        try {
            change(params_, "-");
        } catch (const Error& e) {
            QTextStream(stderr) << "no se ha podido devolver el precio de la demostración: " << e.message() << '\n';
        }
    }
    ErpPriceChange(const ErpPriceChange&) = delete;
    ErpPriceChange& operator=(const ErpPriceChange&) = delete;

private:
    void change(const ErpParams& params, const char* sign) {
        params_ = params;
        ErpDb erp;
        erp.open(params);
        erp.execute(QStringLiteral("update intervalostarifasarticulos set importeventa = importeventa %1 0.75 "
                                   "where desde = 1 and tarifaarticulo in (select idtarifasarticulos from "
                                   "tarifasarticulos where articulo = 1 and tarifa = 1)")
                        .arg(QLatin1String(sign)));
        erp.commit();
        erp.close();
    }
    ErpParams params_;
};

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
    HeadlessUi answers(true, std::nullopt);
    answers.setPassword(QString::fromUtf8(passwordFile.readLine()).trimmed());
    GuideUi ui(answers);
    const SystemClock clock;
    App app(ui, clock, folder);
    MainWindow window(app);
    app.start();
    window.show();
    Form& form = app.form();

    bool saved = true;
    const auto shot = [&](const char* name, QWidget* shown = nullptr) {
        settle();
        // A palette of 256 colours keeps each picture small; the window's flat colours survive it.
        const QImage image =
            (shown ? shown : &window)->grab().toImage().convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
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

    // The preview as the staff see it after a price changed in the ERP, on the shop the upload left up to date.
    ui.onPreview = [&](const VistaPrevia& vista, const QString& csvPath) {
        PreviewDialog dialog(vista, csvPath, &window);
        dialog.show();
        shot("14-vista-previa", &dialog);
    };
    click("btTraspaso");
    try {
        const ErpPriceChange change(form.erp().params());
        click("btVistaPrevia");
    } catch (const Error& e) {
        QTextStream(stderr) << "no se ha podido cambiar el precio de la demostración: " << e.message() << '\n';
        saved = false;
    }
    click("btDesconectarTodo");
    app.closeWindow();
    return saved ? 0 : 1;
}
