// Times the picture upload of a transfer run (the articles' main pictures)
// to the loopback FTP server: once into an empty folder and once more with
// nothing changed, each as a run of its own (its own folder listings). In the
// same run it measures the floor of that work:
//   first upload: the same picture files sent by a plain libcurl loop over
//     one session into a folder of its own;
//   second upload: the ERP select streamed to nowhere and one LIST of each
//     remote folder the upload uses.
//
//   bench_picture_upload [--articles N] [--data DIR]
//
// The ERP (default 10 000 articles) is made once by bench_erp_generator as
// DIR/erp_pictures_<N>.fdb, with its small sample pictures below
// DIR/erp_pictures_<N>.fdb.pictures/ (about one in twenty left missing, so
// those rows send the placeholder). The uploads go below
// catalog/images/bench_<pid>/ of the test FTP account (BRIVON_TEST_FTP_* as
// for the tests), removed at the end through the account's home folder.
#include "app/App.h"
#include "catalogue/PictureSelects.h"
#include "pictures/PictureUpload.h"
#include "staging/TransferContext.h"
#include "clients/erp/ErpDb.h"
#include "clients/ftp/FtpClient.h"
#include "ini/IniFile.h"
#include "support/TestEnv.h"
#include "util/Errors.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <curl/curl.h>
#include <unistd.h>

using namespace brivon;
using namespace brivon::test;

namespace {

QString sourceDir() { return QStringLiteral(BRIVON_SOURCE_DIR); }

// Reads pictures the way the window does; every message box is answered.
class BenchUi final : public Ui {
public:
    MsgResult show(const Message& m) override {
        if (m.icon == MsgIcon::Error) std::fprintf(stderr, "error box: %s\n", qPrintable(m.text));
        return m.buttons == MsgButtons::YesNo ? MsgResult::Yes : MsgResult::Ok;
    }
    std::optional<QString> openFile(const FileDialog&) override { return std::nullopt; }
    std::optional<QString> saveFile(const FileDialog&) override { return std::nullopt; }
    std::optional<QString> openPicture(const QString&) override { return std::nullopt; }
    bool isLoadablePicture(const QString& path) override { return QImageReader(path).canRead(); }
    void processEvents() override {}
    bool openTextViewer(const QString&, const QString&) override { return true; }
};

struct Options {
    int articles = 10000;
    QString data = QDir::temp().absoluteFilePath(QStringLiteral("brivon-bench"));
};

QString erpFor(const Options& o) {
    QDir().mkpath(o.data);
    const QString path = QDir(o.data).absoluteFilePath(QStringLiteral("erp_pictures_%1.fdb").arg(o.articles));
    if (QFileInfo::exists(path)) return path;
    std::fprintf(stderr, "making %s\n", qPrintable(path));
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("bench_erp_generator")),
            {QStringLiteral("--out"), path, QStringLiteral("--articles"), QString::number(o.articles),
             QStringLiteral("--customers"), QStringLiteral("10"), QStringLiteral("--fixture"),
             sourceDir() + QStringLiteral("/tests/fixtures/erp")});
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "bench_erp_generator failed\n");
        QFile::remove(path);
        return {};
    }
    return path;
}

void writeConfig(const QString& dir, const QString& erp, const QString& sub) {
    IniFile ini(QDir(dir).filePath(QStringLiteral("tconfig.ini")));
    ini.writeString("FTP", "Servidor", ftpHost());
    ini.writeString("FTP", "ImagenesOriginales", "catalog/images/");
    ini.writeString("FTP", "Imagenes", sub + QLatin1Char('/'));
    ini.writeString("FTP", "Usuario", ftpUser());
    ini.writeString("FTP", "Clave", ftpPassword());
    ini.writeString("Brivon", "Bd", firebirdHost() + QLatin1Char(':') + erp);
    ini.writeString("Brivon", "Imagenes", erp + QStringLiteral(".pictures/"));
    ini.writeString("Brivon", "UsuarioBrivon", firebirdUser());
    ini.writeString("Brivon", "PassBrivon", firebirdPassword());
    ini.writeString("Brivon", "Actividad Inicial", "1");
    ini.writeString("Brivon", "Actividad Final", "10");
}

// The local files the articles' select names that exist, in its order.
QStringList existingPictures(Form& form) {
    ErpQuery q = form.erp().query(ConsultaImagenesArticulos(form));
    q.open();
    QStringList files;
    while (q.next()) {
        const QString path = q.text(QStringLiteral("IMAGEN_REDUCIDA_WEB"));
        if (!path.isEmpty() && QFileInfo(path).isFile()) files << path;
    }
    return files;
}

// Drives one easy handle to its end through a multi handle, as the
// program's client does: libcurl's easy interface may sleep a second after
// each PASV reply, and a poll while libcurl has no socket to wait on would
// wait out its whole timeout.
CURLcode perform(CURLM* multi, CURL* curl) {
    curl_multi_add_handle(multi, curl);
    int running = 1;
    int spins = 0;
    while (running) {
        if (curl_multi_perform(multi, &running) != CURLM_OK || !running) break;
        fd_set r, w, e;
        FD_ZERO(&r);
        FD_ZERO(&w);
        FD_ZERO(&e);
        int maxFd = -1;
        curl_multi_fdset(multi, &r, &w, &e, &maxFd);
        if (maxFd == -1 && ++spins < 4) continue;
        spins = 0;
        curl_multi_poll(multi, nullptr, 0, 10, nullptr);
    }
    CURLcode rc = CURLE_OK;
    int pending = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &pending))
        if (msg->msg == CURLMSG_DONE) rc = msg->data.result;
    curl_multi_remove_handle(multi, curl);
    return rc;
}

size_t readFile(char* buffer, size_t size, size_t count, void* file) {
    return std::fread(buffer, size, count, static_cast<FILE*>(file));
}

// The floor of the first upload: the same files sent one after another over
// one session into <folder>/articulos/, the folders made by libcurl.
double plainUpload(const QStringList& files, const QString& folder, int& sent) {
    CURL* curl = curl_easy_init();
    CURLM* multi = curl_multi_init();
    const QByteArray user = ftpUser().toUtf8(), password = ftpPassword().toUtf8();
    curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_FTP_USE_EPSV, 0L);
    curl_easy_setopt(curl, CURLOPT_FTP_CREATE_MISSING_DIRS, long(CURLFTP_CREATE_DIR));
    curl_easy_setopt(curl, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_SINGLECWD));
    curl_easy_setopt(curl, CURLOPT_PROXY, "");
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, &readFile);
    const QByteArray base = "ftp://" + ftpHost().toUtf8() + "/catalog/images/" + folder.toUtf8() + "/articulos/";
    sent = 0;
    QElapsedTimer t;
    t.start();
    for (const QString& path : files) {
        FILE* file = std::fopen(QFile::encodeName(path).constData(), "rb");
        if (!file) continue;
        const QByteArray url = base + QFileInfo(path).fileName().toUtf8();
        curl_easy_setopt(curl, CURLOPT_URL, url.constData());
        curl_easy_setopt(curl, CURLOPT_READDATA, file);
        curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(QFileInfo(path).size()));
        if (perform(multi, curl) == CURLE_OK) ++sent;
        std::fclose(file);
    }
    const double seconds = static_cast<double>(t.elapsed()) / 1000.0;
    curl_multi_cleanup(multi);
    curl_easy_cleanup(curl);
    return seconds;
}

// The program's FTP client alone on the same files, to tell its share of
// the upload's time from that of the rows' handling.
double clientUpload(const QStringList& files, const QString& folder) {
    FtpClient ftp;
    ftp.connect(ftpHost(), 21, ftpUser(), ftpPassword());
    ftp.changeDir(QStringLiteral("catalog/images/") + folder);
    ftp.makeDir(QStringLiteral("cliente"));
    ftp.changeDir(QStringLiteral("cliente"));
    QElapsedTimer t;
    t.start();
    for (const QString& path : files) ftp.upload(path, QFileInfo(path).fileName());
    const double seconds = static_cast<double>(t.elapsed()) / 1000.0;
    ftp.disconnect();
    return seconds;
}

// The floor of the second upload: the articles' select read to its end and
// the listings of the two remote folders it uses.
double selectAndListings(Form& form, const QString& sub, qint64& rows) {
    QElapsedTimer t;
    t.start();
    ErpQuery q = form.erp().query(ConsultaImagenesArticulos(form));
    q.open();
    rows = 0;
    while (q.next()) {
        for (int c = 0; c < q.columnCount(); ++c) (void)q.value(c);
        ++rows;
    }
    FtpClient ftp;
    ftp.connect(ftpHost(), 21, ftpUser(), ftpPassword());
    ftp.changeDir(QStringLiteral("catalog/images/") + sub);
    (void)ftp.listDetailed();
    ftp.changeDir(QStringLiteral("articulos"));
    (void)ftp.listDetailed();
    ftp.disconnect();
    return static_cast<double>(t.elapsed()) / 1000.0;
}

int filesIn(const QString& folder) { return int(QDir(folder).entryList(QDir::Files).size()); }

bool parse(const QStringList& args, Options& o) {
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        bool ok = true;
        if (args[i] == u"--articles") o.articles = args[i + 1].toInt(&ok);
        else if (args[i] == u"--data") o.data = args[i + 1];
        else return false;
        if (!ok) return false;
    }
    return args.size() % 2 == 1;
}

int bench(const Options& o) {
    const QString erp = erpFor(o);
    if (erp.isEmpty()) return 1;
    const QString sub = QStringLiteral("bench_%1").arg(::getpid());
    const QString floorSub = sub + QStringLiteral("_floor");
    const QString remoteRoot = ftpHome() + QStringLiteral("/catalog/images/");
    {
        FtpClient ftp;
        ftp.connect(ftpHost(), 21, ftpUser(), ftpPassword());
        ftp.changeDir(QStringLiteral("catalog/images"));
        ftp.makeDir(sub);
        ftp.makeDir(floorSub);
        ftp.disconnect();
    }

    QTemporaryDir dir;
    writeConfig(dir.path(), erp, sub);
    QFile::copy(sourceDir() + QStringLiteral("/tests/fixtures/erp/pictures/articulos/ace001_red.jpg"),
                QDir(dir.path()).filePath(QStringLiteral("sinfoto.jpg")));
    BenchUi ui;
    SystemClock clock;
    App app(ui, clock, dir.path());
    Form& form = app.form();
    app.start();
    form.click(QStringLiteral("btConectarBrivon"), QStringLiteral("btConectarTodo"));
    form.click(QStringLiteral("btConectarFTP"), QStringLiteral("btConectarTodo"));
    if (!form.erp().isOpen() || !form.ftp().connected()) {
        std::fprintf(stderr, "could not connect the ERP and the FTP account\n");
        return 1;
    }

    std::printf("picture upload, %d articles\n", o.articles);
    double seconds[2] = {};
    int rows = 0;
    for (int run = 0; run < 2; ++run) {
        TransferContext ctx(form); // a run of its own: the folders are listed again
        form.mmErrLog.setLines({});
        QElapsedTimer t;
        t.start();
        subirImagenesArticulos(ctx);
        seconds[run] = static_cast<double>(t.elapsed()) / 1000.0;
        rows = ctx.counters.ImagenesArticulos;
        if (run == 0)
            std::printf("first upload:  %d rows, %d files on the server, %.1f s, %.0f rows/s (%lld error-log lines)\n",
                        rows, filesIn(remoteRoot + sub + QStringLiteral("/articulos")) + filesIn(remoteRoot + sub),
                        seconds[0], rows / seconds[0], static_cast<long long>(form.mmErrLog.lines().size()));
        else std::printf("second upload (nothing changed): %d rows, %.2f s\n", rows, seconds[1]);
    }

    const QStringList files = existingPictures(form);
    int sent = 0;
    const double floorFirst = plainUpload(files, floorSub, sent);
    const double client = clientUpload(files, floorSub);
    qint64 floorRows = 0;
    const double floorSecond = selectAndListings(form, sub, floorRows);
    std::printf("floor, first:  %d files sent by a plain libcurl loop over one session, %.1f s, %.0f files/s\n", sent,
                floorFirst, sent / floorFirst);
    std::printf("(the program's FTP client alone on the same files: %.1f s, %.0f files/s)\n", client,
                static_cast<double>(files.size()) / client);
    std::printf("floor, second: %lld ERP rows read and two folder listings, %.2f s\n",
                static_cast<long long>(floorRows), floorSecond);
    std::printf("upload / floor: %.2f (first, per row against per file sent), %.2f (second)\n",
                (seconds[0] / rows) / (floorFirst / sent), seconds[1] / floorSecond);

    form.click(QStringLiteral("btDesconFTP"), QStringLiteral("btDesconectarTodo"));
    form.click(QStringLiteral("btDesconBrivon"), QStringLiteral("btDesconectarTodo"));
    QDir(remoteRoot + sub).removeRecursively();
    QDir(remoteRoot + floorSub).removeRecursively();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Options o;
    if (!parse(app.arguments(), o)) {
        std::fprintf(stderr, "usage: %s [--articles N] [--data DIR]\n", argv[0]);
        return 2;
    }
    try {
        return bench(o);
    } catch (const Error& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
}
