// Times the real catalogue upload ("Cargar artículos" with manufacturers,
// families, articles with prices and stock, and formats; pictures off) against
// a fresh shop, stage by stage, then the second timer's prices-and-stock run
// and a "Según Fechas" run after 1 % of the articles changed, and measures in
// the same run the floor of the same work: the stages' ERP selects read on a
// raw attachment (each text once), every stage's staging rows loaded with
// LOAD DATA and its merges alone.
//
//   bench_catalogue_upload [--articles N] [--tariffs T] [--warehouses W]
//                          [--second N2] [--data DIR] [--old-floor 1] [--shape SHAPE]
//                          [--preview 1]
//
// The ERP of each size is made once by bench_erp_generator (shaped: every
// article in every web tariff and warehouse) as DIR/erp_<N>_<T>_<W>.fdb and
// reused afterwards; --shape latin1 makes a mixed-set ERP instead (default
// ISO8859_1, WIN1252 text columns holding the euro sign, ISO8859_1
// addresses), DIR/erp_<N>_<T>_<W>_latin1.fdb. Each size gets a fresh shop (brivon_bench_<pid>_<n>) on
// the test MariaDB server (BRIVON_TEST_MYSQL_* as for the tests) with the
// schema scripts applied; it is dropped at the end. The upload then runs
// twice: on the empty shop and again with nothing changed.
//
// Printed per run and stage: seconds and shop round trips (the session's
// statement count); for the floor, the ERP rows and seconds; in total the
// ratio of the upload to the floor, the peak memory and the ratio of the two
// sizes. --old-floor 1 also prints the floor as this bench measured it
// before (the original grouped select on a UTF8 connection, every blob on
// every row). --preview 1 runs "Vista previa" before each of the two uploads
// (the same stages, rolled back) and prints its time and peak memory against
// the upload's that follows it, and the number of rows it listed.
#include "app/App.h"
#include "catalogue/CategoriesStage.h"
#include "catalogue/FormatsStage.h"
#include "catalogue/ManufacturersStage.h"
#include "catalogue/ProductsStage.h"
#include "catalogue/TariffsStage.h"
#include "catalogue/TaxClassesStage.h"
#include "staging/TransferContext.h"
#include "clients/store/StoreCursor.h"
#include "clients/erp/ErpDb.h"
#include "clients/store/StoreDb.h"
#include "ini/IniFile.h"
#include "util/Errors.h"
#include "util/LocalTimeZone.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <firebird/Interface.h>
#include <ibase.h>

#include <sys/resource.h>
#include <cstdio>
#include <cstring>
#include <functional>
#include <utility>
#include <map>
#include <unistd.h>

using namespace brivon;

namespace {

QString env(const char* name, const char* fallback) {
    const QByteArray v = qgetenv(name);
    return v.isEmpty() ? QString::fromUtf8(fallback) : QString::fromUtf8(v);
}
QString mysqlHost() { return env("BRIVON_TEST_MYSQL_HOST", "127.0.0.1"); }
QString mysqlPort() { return env("BRIVON_TEST_MYSQL_PORT", "3307"); }
QString mysqlUser() { return env("BRIVON_TEST_MYSQL_USER", "brivon_test"); }
QString mysqlPassword() { return env("BRIVON_TEST_MYSQL_PASSWORD", "brivon_test_pw"); }
QString ftpHost() { return env("BRIVON_TEST_FTP_HOST", "127.0.0.1"); }
QString ftpUser() { return env("BRIVON_TEST_FTP_USER", "brivonftp"); }
QString ftpPassword() { return env("BRIVON_TEST_FTP_PASSWORD", "brivon_ftp_pw"); }
QString firebirdHost() { return env("BRIVON_TEST_FB_HOST", "localhost"); }
QString firebirdUser() { return env("BRIVON_TEST_FB_USER", "SYSDBA"); }
QString firebirdPassword() { return env("BRIVON_TEST_FB_PASSWORD", "brivon_fb_pw"); }

QString sourceDir() { return QStringLiteral(BRIVON_SOURCE_DIR); }

double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The process's peak resident memory since the last reset (VmHWM), so that
// each run's peak can be told apart from the runs before it.
void resetPeak() {
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly)) refs.write("5");
}
double peakSinceReset() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

bool runTool(const QString& program, const QStringList& args, const QString& input = {}) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    if (!input.isEmpty()) p.setStandardInputFile(input);
    p.start(program, args);
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "%s failed\n", qPrintable(program));
        return false;
    }
    return true;
}

QStringList mysqlArgs() {
    return {QStringLiteral("-h") + mysqlHost(), QStringLiteral("-P") + mysqlPort(), QStringLiteral("-u") + mysqlUser(),
            QStringLiteral("-p") + mysqlPassword()};
}

// Records when each stage starts (the run lets the window repaint as a stage
// begins) and the statements the shop session has run by then.
class BenchUi final : public Ui {
public:
    struct Mark {
        QString stage;
        qint64 ms;
        qint64 questions;
    };

    MsgResult show(const Message& m) override {
        if (m.icon == MsgIcon::Error) std::fprintf(stderr, "error box: %s\n", qPrintable(m.text));
        mark(QStringLiteral("(fin)"));
        return m.buttons == MsgButtons::YesNo ? MsgResult::Yes : MsgResult::Ok;
    }
    std::optional<QString> openFile(const FileDialog&) override { return std::nullopt; }
    std::optional<QString> saveFile(const FileDialog&) override { return std::nullopt; }
    std::optional<QString> openPicture(const QString&) override { return std::nullopt; }
    bool isLoadablePicture(const QString&) override { return true; }
    void showPreview(const VistaPrevia& vista, const QString&) override {
        mark(QStringLiteral("(fin)"));
        previewRows = vista.total();
        for (const QString& line : vista.recuento()) std::printf("    %s\n", qPrintable(line));
    }
    void processEvents() override {
        if (form && form->lblproceso.text() != last) mark(form->lblproceso.text());
    }
    bool openTextViewer(const QString&, const QString&) override { return true; }

    void mark(const QString& stage) {
        last = stage;
        qint64 questions = -1;
        try {
            if (form && form->store().isOpen()) {
                const StoreResult r = form->store().query(QStringLiteral("show session status like 'Questions'"));
                questions = r.value(0, 1).toLongLong();
            }
        } catch (const Error&) {}
        marks.push_back({stage, timer.elapsed(), questions});
    }

    Form* form = nullptr;
    QString last;
    QElapsedTimer timer;
    std::vector<Mark> marks;
    qsizetype previewRows = -1;
};

struct Options {
    int articles = 100000;
    int tariffs = 3;
    int warehouses = 2;
    int second = 0;
    QString data = QDir::temp().absoluteFilePath(QStringLiteral("brivon-bench"));
    bool oldFloor = false;                     // also measure the floor as this bench measured it before
    QString shape = QStringLiteral("win1252"); // the ERP's character sets (tests/fixtures/erp/build-db.sh)
    bool preview = false;                      // time "Vista previa" before each upload
};

QString erpFor(const Options& o, int articles) {
    QDir().mkpath(o.data);
    const QString path = QDir(o.data).absoluteFilePath(QStringLiteral("erp_%1_%2_%3%4.fdb")
                                                           .arg(articles)
                                                           .arg(o.tariffs)
                                                           .arg(o.warehouses)
                                                           .arg(o.shape == u"win1252" ? QString() : u'_' + o.shape));
    if (QFileInfo::exists(path)) return path;
    std::fprintf(stderr, "making %s\n", qPrintable(path));
    const QString generator =
        QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("bench_erp_generator"));
    if (!runTool(generator, {QStringLiteral("--out"), path, QStringLiteral("--articles"), QString::number(articles),
                             QStringLiteral("--customers"), QStringLiteral("10"), QStringLiteral("--tariffs"),
                             QString::number(o.tariffs), QStringLiteral("--warehouses"), QString::number(o.warehouses),
                             QStringLiteral("--fixture"), sourceDir() + QStringLiteral("/tests/fixtures/erp"),
                             QStringLiteral("--shape"), o.shape}))
        return {};
    return path;
}

struct StageTime {
    QString stage;
    double seconds;
    qint64 roundTrips;
};

std::vector<StageTime> stages(const std::vector<BenchUi::Mark>& marks) {
    std::vector<StageTime> out;
    for (size_t i = 0; i + 1 < marks.size(); ++i) {
        if (marks[i].stage.isEmpty() || marks[i].stage == QLatin1String("(fin)")) continue;
        const qint64 trips = marks[i].questions >= 0 && marks[i + 1].questions >= 0
                                 ? marks[i + 1].questions - marks[i].questions - 1
                                 : -1;
        out.push_back({marks[i].stage, static_cast<double>(marks[i + 1].ms - marks[i].ms) / 1000.0, trips});
    }
    return out;
}

// The ERP side of the uploaded stages read to the end and thrown away.
struct Floor {
    QString stage;
    qint64 rows = 0;
    double seconds = 0;
};

using Builder = std::function<QString(Form&)>;
using Builders = std::vector<std::pair<QString, std::vector<Builder>>>;

// The selects of each stage the upload runs, with the articles stage's own.
Builders stageSelects(std::vector<Builder> articulos) {
    return {
        {QStringLiteral("Fabricantes"), {ConsultaFabricantes}},
        {QStringLiteral("Grupos Familias / Familias / Gamas"), {ConsultaGruposFamilias, ConsultaFamilias}},
        {QStringLiteral("Tipos de IVA"), {ConsultaTiposIVA}},
        {QStringLiteral("Artículos / Precios / Stock"), std::move(articulos)},
        {QStringLiteral("Formatos"), {ConsultaFormatos}},
    };
}

// The floor as this bench measured it before: the original grouped articles
// select and the assigned tariffs, through the program's query class on a
// UTF8 connection, every value of every row read (a text blob on every
// joined row).
std::vector<Floor> oldErpFloor(Form& form) {
    const Builders selects = stageSelects(
        {ConsultaArticulosAgrupada, ConsultaArticulosExistentes, ConsultaTarifas, ConsultaTarifasAsignadas});
    ErpParams params = form.erp().params();
    params.charset = QStringLiteral("UTF8");
    ErpDb erp;
    erp.open(params);
    std::vector<Floor> out;
    for (const auto& [stage, builders] : selects) {
        Floor f{stage};
        QElapsedTimer t;
        t.start();
        for (const Builder& build : builders) {
            ErpQuery q = erp.query(build(form));
            q.open();
            const int columns = q.columnCount();
            while (q.next()) {
                for (int c = 0; c < columns; ++c) (void)q.value(c);
                ++f.rows;
            }
        }
        f.seconds = static_cast<double>(t.elapsed()) / 1000.0;
        out.push_back(f);
    }
    return out;
}

// The floor the upload is held to: the selects the stages run (the articles
// stage's own select, rows in key order, texts inside the row), on a raw
// attachment of the Firebird interface in the database's own character set,
// each row fetched into its message buffer and nothing decoded; a text
// blob (only texts too long for the row) is read once per article.
class RawErp {
public:
    RawErp(const QString& database, const QString& user, const QString& password, const QString& charset)
        : master_(Firebird::fb_get_master_interface()), status_(master_->getStatus()), st_(status_) {
        Firebird::IUtil* util = master_->getUtilInterface();
        Firebird::IXpbBuilder* dpb = util->getXpbBuilder(&st_, Firebird::IXpbBuilder::DPB, nullptr, 0);
        dpb->insertInt(&st_, isc_dpb_sql_dialect, 1);
        dpb->insertString(&st_, isc_dpb_user_name, user.toUtf8().constData());
        dpb->insertString(&st_, isc_dpb_password, password.toUtf8().constData());
        dpb->insertString(&st_, isc_dpb_lc_ctype, charset.toUtf8().constData());
        provider_ = master_->getDispatcher();
        attachment_ = provider_->attachDatabase(&st_, database.toUtf8().constData(), dpb->getBufferLength(&st_),
                                                dpb->getBuffer(&st_));
        dpb->dispose();
        check();
        const unsigned char tpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version,
                                     isc_tpb_nowait};
        transaction_ = attachment_->startTransaction(&st_, sizeof(tpb), tpb);
        check();
    }
    ~RawErp() {
        if (transaction_) transaction_->commit(&st_);
        if (attachment_) attachment_->detach(&st_);
        provider_->release();
        status_->dispose();
    }

    // Rows of the select; blob columns read once per value of the first column.
    qint64 stream(const QString& sql, const QByteArray& text) {
        Firebird::IStatement* statement = attachment_->prepare(&st_, transaction_, 0, text.constData(), 1,
                                                               Firebird::IStatement::PREPARE_PREFETCH_METADATA);
        check(sql);
        Firebird::IMessageMetadata* meta = statement->getOutputMetadata(&st_);
        std::vector<unsigned char> buffer(meta->getMessageLength(&st_));
        std::vector<std::pair<unsigned, unsigned>> blobs; // offset, null offset
        for (unsigned i = 0; i < meta->getCount(&st_); ++i)
            if ((meta->getType(&st_, i) & ~1u) == SQL_BLOB)
                blobs.push_back({meta->getOffset(&st_, i), meta->getNullOffset(&st_, i)});
        const unsigned keyOffset = meta->getOffset(&st_, 0);
        Firebird::IResultSet* cursor = statement->openCursor(&st_, transaction_, nullptr, nullptr, meta, 0);
        check(sql);
        qint64 rows = 0;
        ISC_LONG lastKey = 0;
        char chunk[32 * 1024];
        while (cursor->fetchNext(&st_, buffer.data()) == Firebird::IStatus::RESULT_OK) {
            ++rows;
            ISC_LONG key;
            std::memcpy(&key, buffer.data() + keyOffset, sizeof(key));
            if (rows > 1 && key == lastKey) continue;
            lastKey = key;
            for (const auto& [offset, nullOffset] : blobs) {
                if (*reinterpret_cast<const short*>(buffer.data() + nullOffset) != 0) continue;
                ISC_QUAD id;
                std::memcpy(&id, buffer.data() + offset, sizeof(id));
                Firebird::IBlob* blob = attachment_->openBlob(&st_, transaction_, &id, 0, nullptr);
                unsigned got = 0;
                while (true) {
                    const int rc = blob->getSegment(&st_, sizeof(chunk), chunk, &got);
                    if (rc != Firebird::IStatus::RESULT_OK && rc != Firebird::IStatus::RESULT_SEGMENT) break;
                }
                blob->close(&st_);
            }
        }
        check(sql);
        cursor->close(&st_);
        meta->release();
        statement->free(&st_);
        return rows;
    }

private:
    void check(const QString& what = {}) {
        if (!(st_.getState() & Firebird::IStatus::STATE_ERRORS)) return;
        char text[2048];
        master_->getUtilInterface()->formatStatus(text, sizeof(text), &st_);
        throw Error(what + QLatin1Char('\n') + QString::fromUtf8(text));
    }

    Firebird::IMaster* master_;
    Firebird::IStatus* status_;
    Firebird::CheckStatusWrapper st_;
    Firebird::IProvider* provider_ = nullptr;
    Firebird::IAttachment* attachment_ = nullptr;
    Firebird::ITransaction* transaction_ = nullptr;
};

std::vector<Floor> erpFloor(Form& form) {
    std::vector<Builder> articulos{ConsultaArticulos, ConsultaArticulosExistentes, ConsultaTarifas};
    // Read, as by the upload, only for the add-on that reads them.
    if (usaTarifasAsignadas(form)) articulos.push_back(ConsultaTarifasAsignadas);
    const Builders selects = stageSelects(articulos);
    const ErpParams& p = form.erp().params();
    const QString charset = form.erp().charset();
    RawErp raw(p.database, p.user, p.password, charset);
    std::vector<Floor> out;
    for (const auto& [stage, builders] : selects) {
        Floor f{stage};
        QElapsedTimer t;
        t.start();
        for (const Builder& build : builders) {
            const QString sql = build(form);
            // Every select's texts are plain ASCII apart from the activity codes.
            f.rows += raw.stream(sql, sql.toLatin1());
        }
        f.seconds = static_cast<double>(t.elapsed()) / 1000.0;
        out.push_back(f);
    }
    return out;
}

// What the progress total of the two articles fillers costs on its own.
void progressTotals(Form& form) {
    QElapsedTimer t;
    t.start();
    totalArticulos(form);
    std::printf("  (progress total of the articles fillers, counted twice a run: %.1f s)\n",
                static_cast<double>(t.elapsed()) / 1000.0);
}

// One stage's shop side: its staging steps, the tables they fill and its merges.
struct ShopSide {
    std::vector<StagingStep> pasos;
    std::vector<const StagingTable*> tablas;
    std::function<void(TransferContext&)> merges;
};

// The shop side of every stage the upload runs, done the fastest way: the
// staging rows (staged once more by the stages' own fillers, outside any
// transaction) written to files and loaded with LOAD DATA LOCAL INFILE into
// empty copies of the staging tables, and each stage's merges alone over
// them (nothing changed). The tax rates stay staged until the articles'
// merges, as in the upload.
double shopFloor(Form& form, const QString& shop) {
    ShopSide articulos{{{ConsultaArticulos, CrearArticulosWeb, CargarArticulosWeb(form)},
                        {ConsultaArticulosExistentes, CrearArticulosExistentesWeb, CargarArticulosExistentesWeb()},
                        {ConsultaTarifas, CrearTarifasWeb, CargarTarifasWeb()}},
                       {&kArticulosWeb, &kArticulosExistentesWeb, &kTarifasWeb},
                       ActualizarProducts};
    if (usaTarifasAsignadas(form)) {
        articulos.pasos.push_back({ConsultaTarifasAsignadas, CrearTarifasAsignadasWeb, CargarTarifasAsignadasWeb()});
        articulos.tablas.push_back(&kTarifasAsignadasWeb);
    }
    const std::vector<ShopSide> stages{
        {{{ConsultaFabricantes, CrearFabricantesWeb, CargarFabricantesWeb(form)}},
         {&kFabricantesWeb},
         ActualizarManufacturers},
        {{{ConsultaGruposFamilias, CrearGrupoFamiliasWeb, CargarGrupoFamiliasWeb(form)},
          {ConsultaFamilias, CrearFamiliasWeb, CargarFamiliasWeb(form)}},
         {&kGrupoFamiliasWeb, &kFamiliasWeb},
         [](TransferContext& ctx) { ActualizarCategories(ctx, false); }},
        {{{ConsultaTiposIVA, CrearIvaWeb, CargarIvaWeb()}}, {&kIvaWeb}, ActualizarTaxClass},
        articulos,
        {{{ConsultaFormatos, CrearFormatosWeb, CargarFormatosWeb(form)}}, {&kFormatosWeb}, ActualizarProductsOptions},
    };

    QTemporaryDir dir;
    TransferContext ctx(form);
    double carga = 0;
    double merges = 0;
    qint64 rows = 0;
    std::vector<const StagingTable*> staged;
    for (const ShopSide& stage : stages) {
        QString script;
        for (const StagingStep& paso : stage.pasos) ejecutarStaging(form, paso);
        for (const StagingTable* t : stage.tablas) {
            const QString file = dir.filePath(t->name + QStringLiteral(".tsv"));
            QFile out(file);
            if (!out.open(QIODevice::WriteOnly)) return 0;
            StoreCursor c = form.store().cursor(QStringLiteral("select * from ") + t->name);
            while (c.next()) {
                QStringList fields;
                for (const QVariant& v : c.row())
                    fields << (v.isNull() ? QStringLiteral("\\N")
                                          : v.toString()
                                                .replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
                                                .replace(QLatin1Char('\t'), QStringLiteral("\\t"))
                                                .replace(QLatin1Char('\n'), QStringLiteral("\\n")));
                out.write(fields.join(QLatin1Char('\t')).toUtf8() + '\n');
                ++rows;
            }
            script += QStringLiteral("create table %1_carga like %1; load data local infile '%2' into table %1_carga "
                                     "character set utf8mb4; ")
                          .arg(t->name, file);
            staged.push_back(t);
        }
        QElapsedTimer t;
        t.start();
        runTool(QStringLiteral("mysql"),
                mysqlArgs() << QStringLiteral("--local-infile=1") << shop << QStringLiteral("-e") << script);
        carga += static_cast<double>(t.restart()) / 1000.0;
        stage.merges(ctx);
        merges += static_cast<double>(t.elapsed()) / 1000.0;
    }
    QString drop;
    for (const StagingTable* tabla : staged) {
        form.store().exec(tabla->drop());
        drop += QStringLiteral("drop table %1_carga; ").arg(tabla->name);
    }
    runTool(QStringLiteral("mysql"), mysqlArgs() << shop << QStringLiteral("-e") << drop);
    std::printf("  every stage's shop side: LOAD DATA of %lld staging rows %.1f s, merges alone %.1f s\n",
                static_cast<long long>(rows), carga, merges);
    return carga + merges;
}

void writeConfig(const QString& dir, const QString& shop, const QString& erp) {
    IniFile ini(QDir(dir).filePath(QStringLiteral("tconfig.ini")));
    ini.writeString("MySQL", "Servidor", mysqlHost() + QLatin1Char(':') + mysqlPort());
    ini.writeString("MySQL", "Bd", shop);
    ini.writeString("MySQL", "Usario", mysqlUser());
    ini.writeString("MySQL", "Clave", mysqlPassword());
    ini.writeString("MySQL", "Idioma", "1");
    ini.writeString("FTP", "Servidor", ftpHost());
    ini.writeString("FTP", "ImagenesOriginales", "catalog/images/");
    ini.writeString("FTP", "Usuario", ftpUser());
    ini.writeString("FTP", "Clave", ftpPassword());
    ini.writeString("Brivon", "Bd", firebirdHost() + QLatin1Char(':') + erp);
    ini.writeString("Brivon", "Imagenes", erp + QStringLiteral(".pictures/"));
    ini.writeString("Brivon", "UsuarioBrivon", firebirdUser());
    ini.writeString("Brivon", "PassBrivon", firebirdPassword());
    ini.writeString("Brivon", "Actividad Inicial", "1");
    ini.writeString("Brivon", "Actividad Final", "10");
    ini.writeString("Brivon", "Almacen", "1");
    ini.writeString("Brivon", "Tarifa", "1");
    for (const char* key :
         {"Fabricantes", "Familias", "Gamas", "Articulos", "Precios", "Stocks", "Formatos", "Omitir Preguntas"})
        ini.writeBool("Carga", key, true);
    for (const char* key : {"Imagenes", "Clientes", "Propiedades", "Propiedades Imagenes", "Articulos relacionados",
                            "Articulos Propiedades", "Articulos Imagenes"})
        ini.writeBool("Carga", key, false);
}

struct Result {
    double first = 0;
    double second = 0;
    double prices = 0;
    double byDate = 0;
    double floor = 0;
    double oldErpFloor = 0;
    double peak = 0;
};

std::optional<Result> benchSize(const Options& o, int articles, int index) {
    const QString erp = erpFor(o, articles);
    if (erp.isEmpty()) return std::nullopt;
    const QString shop = QStringLiteral("brivon_bench_%1_%2").arg(::getpid()).arg(index);
    const QString& shop_ = shop;
    if (!runTool(QStringLiteral("mysql"), mysqlArgs()
                                              << QStringLiteral("-e")
                                              << QStringLiteral("create database %1 character set latin1").arg(shop)) ||
        !runTool(QStringLiteral("mysql"), mysqlArgs() << shop,
                 sourceDir() + QStringLiteral("/tests/fixtures/store/oscommerce.sql")))
        return std::nullopt;

    QTemporaryDir dir;
    writeConfig(dir.path(), shop, erp);
    BenchUi ui;
    SystemClock clock;
    Result result;
    {
        App app(ui, clock, dir.path());
        Form& form = app.form();
        ui.form = &form;
        app.start();
        form.click(QStringLiteral("btConectarMy"));
        form.click(QStringLiteral("btnScriptsOsC"));

        std::printf("\n%d articles x %d web tariffs x %d warehouses\n", articles, o.tariffs, o.warehouses);
        const auto timed = [&](const char* what, const QString& button = QStringLiteral("btArtWeb")) {
            ui.marks.clear();
            ui.last.clear();
            ui.timer.start();
            form.userClick(button);
            const double total = static_cast<double>(ui.timer.elapsed()) / 1000.0;
            std::printf("%s: %.1f s\n", what, total);
            for (const StageTime& s : stages(ui.marks))
                std::printf("  %-36s %8.1f s %9lld round trips\n", qPrintable(s.stage), s.seconds,
                            static_cast<long long>(s.roundTrips));
            return total;
        };
        // The preview runs what the upload after it runs, then rolls it back.
        const auto previewThenUpload = [&](const char* preview, const char* upload) {
            if (!o.preview) return timed(upload);
            resetPeak();
            ui.previewRows = -1;
            const double seen = timed(preview, QStringLiteral("btVistaPrevia"));
            const double seenPeak = peakSinceReset();
            const qsizetype rows = ui.previewRows;
            resetPeak();
            const double done = timed(upload);
            const double donePeak = peakSinceReset();
            std::printf("  preview / upload: %.2f (%.1f s / %.1f s), %lld rows listed; peak memory %.0f MB "
                        "(the upload's %.0f MB)\n",
                        seen / done, seen, done, static_cast<long long>(rows), seenPeak, donePeak);
            return done;
        };
        result.first = previewThenUpload("preview on the empty shop", "first upload");
        result.second = previewThenUpload("preview with nothing changed", "second upload (nothing changed)");

        // The second timer's run: prices and stock only.
        form.SoloPreciosStock = true;
        form.btOpcPre.setDown(true);
        form.btOpcSto.setDown(true);
        result.prices = timed("prices-and-stock run (second timer)");
        form.SoloPreciosStock = false;

        // "Según Fechas" after 1 % of the articles changed in the ERP.
        {
            ErpDb change;
            ErpParams p = form.erp().params();
            p.charset.clear();
            change.open(p);
            QThread::sleep(1); // the change must come after the bound the last run saved (to the second)
            change.execute(
                QStringLiteral("update articulos set fechamodificacion = 'NOW' where mod(idarticulos, 100) = 0"));
            change.commit();
            change.close();
        }
        IniFile(QDir(dir.path()).filePath(QStringLiteral("tconfig.ini"))).writeBool("Brivon", "TraspasarTodo", false);
        result.byDate = timed("\"Según Fechas\" run, 1 % of the articles changed");
        IniFile(QDir(dir.path()).filePath(QStringLiteral("tconfig.ini"))).writeBool("Brivon", "TraspasarTodo", true);
        result.peak = peakMegabytes();

        form.click(QStringLiteral("btConectarTodo"));
        if (o.oldFloor) {
            double old = 0;
            std::printf("old floor (original grouped select on a UTF8 connection, every value of every row):\n");
            for (const Floor& f : oldErpFloor(form)) {
                std::printf("  %-36s %8.1f s %9lld rows\n", qPrintable(f.stage), f.seconds,
                            static_cast<long long>(f.rows));
                old += f.seconds;
            }
            std::printf("  ERP selects %.1f s\n", old);
            result.oldErpFloor = old;
        }
        std::printf("floor (the stages' selects on a raw attachment in the database's set, each text once):\n");
        double erpSeconds = 0;
        for (const Floor& f : erpFloor(form)) {
            std::printf("  %-36s %8.1f s %9lld rows %9.0f rows/s\n", qPrintable(f.stage), f.seconds,
                        static_cast<long long>(f.rows), f.seconds > 0 ? static_cast<double>(f.rows) / f.seconds : 0.0);
            erpSeconds += f.seconds;
        }
        std::printf("  ERP selects %.1f s\n", erpSeconds);
        progressTotals(form);
        const double shopSeconds = shopFloor(form, shop_);
        result.floor = erpSeconds + shopSeconds;
        if (o.oldFloor)
            std::printf("old floor %.1f s, new floor %.1f s (the same shop side %.1f s in both)\n",
                        result.oldErpFloor + shopSeconds, result.floor, shopSeconds);
        form.click(QStringLiteral("btDesconectarTodo"));
    }
    std::printf("upload / floor (ERP selects + LOAD DATA + merges): %.2f (first), %.2f (second); "
                "prices-and-stock run %.1f s; \"Según Fechas\" 1 %% run %.1f s; peak memory %.0f MB\n",
                result.first / result.floor, result.second / result.floor, result.prices, result.byDate, result.peak);
    runTool(QStringLiteral("mysql"), mysqlArgs()
                                         << QStringLiteral("-e") << QStringLiteral("drop database %1").arg(shop));
    return result;
}

bool parse(const QStringList& args, Options& o) {
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        bool ok = true;
        const QString& a = args[i];
        const QString& v = args[i + 1];
        if (a == u"--articles") o.articles = v.toInt(&ok);
        else if (a == u"--tariffs") o.tariffs = v.toInt(&ok);
        else if (a == u"--warehouses") o.warehouses = v.toInt(&ok);
        else if (a == u"--second") o.second = v.toInt(&ok);
        else if (a == u"--data") o.data = v;
        else if (a == u"--old-floor") o.oldFloor = v == u"1";
        else if (a == u"--shape") o.shape = v;
        else if (a == u"--preview") o.preview = v == u"1";
        else return false;
        if (!ok) return false;
    }
    return args.size() % 2 == 1;
}

} // namespace

int main(int argc, char** argv) {
    pinLocalTimeZone();
    QCoreApplication app(argc, argv);
    Options o;
    if (!parse(app.arguments(), o)) {
        std::fprintf(
            stderr,
            "usage: %s [--articles N] [--tariffs T] [--warehouses W] [--second N2] [--data DIR] [--old-floor 1] "
            "[--shape SHAPE] [--preview 1]\n",
            argv[0]);
        return 2;
    }
    try {
        std::optional<Result> small;
        if (o.second > 0 && !(small = benchSize(o, o.second, 2))) return 1;
        const std::optional<Result> big = benchSize(o, o.articles, 1);
        if (!big) return 1;
        if (small)
            std::printf("\ntime(%d) / time(%d): %.1f (first upload), %.1f (second)\n", o.articles, o.second,
                        big->first / small->first, big->second / small->second);
    } catch (const Error& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
