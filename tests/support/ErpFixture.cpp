/*
 * Makes throwaway ERP databases for the test suites. templatePath hashes the fixture scripts, the
 * seed, the optional shape file, the picture root and the shape into a template name. It builds a
 * missing template once, behind a lock file, by running build-db.sh into a side file and renaming
 * that file into place. Each ErpTestDb copies the template to a uniquely named file in dataDir and
 * removes the copy when destroyed. firebirdServerUp probes the loopback server, and a global gtest
 * environment stops the embedded engine after the last test.
 */
#include "ErpFixture.h"

#include "TestEnv.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>

#include <gtest/gtest.h>
#include <ibase.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <stdexcept>

namespace brivon::test {

namespace {

QString fixtureDir() { return QStringLiteral(BRIVON_FIXTURES_DIR "/erp"); }

// The embedded engine runs threads of its own until the process ends, and
// they would wind down while exit() runs, beside the sanitizer's leak check.
// Stopping the engine when the tests are over, before main returns, leaves
// nothing of it running then.
class EngineShutdown : public ::testing::Environment {
public:
    void TearDown() override {
        constexpr unsigned waitMs = 10000;
        fb_shutdown(waitMs, fb_shutrsn_app_stopped);
    }
};
// gtest takes ownership of the environment and calls TearDown after every test has run; the
// pointer is kept only so that the registration runs at static initialisation.
[[maybe_unused]] const ::testing::Environment* const engineShutdown =
    ::testing::AddGlobalTestEnvironment(new EngineShutdown);

// The scripts, the seed, the shape's texts and the picture root decide the
// template's content.
QString templateKey(const QString& shape) {
    // For shape "utf8" the key is "utf8-" followed by the first 12 hex digits of the SHA-1. Any
    // edit to a script, or a move of the fixture folder, therefore yields a new template name. A
    // shape file is hashed only when it exists, while a missing required script throws.
    QCryptographicHash hash(QCryptographicHash::Sha1);
    QStringList names = {QStringLiteral("build-db.sh"), QStringLiteral("schema.sql"), QStringLiteral("procedures.sql"),
                         QStringLiteral("seed.sql")};
    if (QFileInfo::exists(fixtureDir() + QStringLiteral("/shape-%1.sql").arg(shape)))
        names << QStringLiteral("shape-%1.sql").arg(shape);
    for (const QString& name : names) {
        QFile f(fixtureDir() + u'/' + name);
        if (!f.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read the ERP fixture file " + f.fileName().toStdString());
        hash.addData(f.readAll());
    }
    hash.addData(ErpTestDb::picturesRoot().toUtf8());
    hash.addData(shape.toUtf8());
    return shape + u'-' + QString::fromLatin1(hash.result().toHex().left(12));
}

// The mode is set explicitly, whatever the umask, so that both the engine running as root and the
// server's own user can open the file.
void makeShared(const QString& path, mode_t mode) { ::chmod(QFile::encodeName(path).constData(), mode); }

// Copies left by crashed runs, and templates of older fixture versions.
void removeLeftovers(const QDir& dir, const QString& currentTemplate) {
    // Only files untouched for a day are removed, so that copies still held by test programs
    // running beside this one survive. The current template is never removed.
    const QDateTime dayAgo = QDateTime::currentDateTime().addDays(-1);
    for (const QFileInfo& fi : dir.entryInfoList({QStringLiteral("erp-*.fdb")}, QDir::Files)) {
        if (fi.fileName().startsWith(QLatin1String("erp-template-"))) {
            if (fi.fileName() != currentTemplate && fi.lastModified() < dayAgo) QFile::remove(fi.absoluteFilePath());
        } else if (fi.lastModified() < dayAgo) {
            QFile::remove(fi.absoluteFilePath());
        }
    }
}

} // namespace

QString ErpTestDb::picturesRoot() { return QDir(fixtureDir() + QStringLiteral("/pictures")).absolutePath() + u'/'; }

QString ErpTestDb::dataDir() {
    QString dir = env("BRIVON_TEST_FB_DATA", "");
    // An empty BRIVON_TEST_FB_DATA counts as unset and falls back to the services folder.
    if (dir.isEmpty()) dir = env("BRIVON_SERVICES_DIR", "/var/lib/brivon-services") + QStringLiteral("/firebird-data");
    if (!QFileInfo::exists(dir)) {
        if (!QDir().mkpath(dir)) throw std::runtime_error("cannot create " + dir.toStdString());
        // The sticky, world-writable mode is applied only when this call created the folder: any
        // user may add files, but users remove only their own.
        makeShared(dir, 01777);
    }
    return dir;
}

QString ErpTestDb::templatePath(const QString& shape) {
    const QDir dir(dataDir());
    const QString name = QStringLiteral("erp-template-%1.fdb").arg(templateKey(shape));
    const QString path = dir.filePath(name);
    // The common case takes no lock.
    if (QFileInfo::exists(path)) return path;

    // Test programs may run side by side: one builds, the others wait.
    QLockFile lock(path + QStringLiteral(".lock"));
    // The stale time matches the ten-minute wait, so a lock left by a crashed builder can be taken
    // over instead of blocking every waiter.
    lock.setStaleLockTime(10 * 60 * 1000);
    if (!lock.tryLock(10 * 60 * 1000))
        throw std::runtime_error("timed out waiting for the ERP template lock " + path.toStdString());
    // This is checked again because another process may have finished the build while this one
    // waited for the lock.
    if (QFileInfo::exists(path)) return path;

    removeLeftovers(dir, name);
    // The build writes to a side name and is renamed only on success, so the unlocked exists check
    // above never sees a half-built file.
    const QString building = path + QStringLiteral(".building");
    QProcess build;
    build.setProcessChannelMode(QProcess::MergedChannels);
    build.start(QStringLiteral("bash"), {fixtureDir() + QStringLiteral("/build-db.sh"), QStringLiteral("--pictures"),
                                         picturesRoot(), QStringLiteral("--shape"), shape, building});
    const bool finished = build.waitForFinished(5 * 60 * 1000);
    if (!finished) build.kill();
    // A timeout, a crash or a nonzero exit all remove the partial file and throw with the build's
    // merged output.
    if (!finished || build.exitStatus() != QProcess::NormalExit || build.exitCode() != 0) {
        QFile::remove(building);
        throw std::runtime_error("building the ERP test database failed:\n" + build.readAll().toStdString());
    }
    makeShared(building, 0644);
    if (!QFile::rename(building, path))
        throw std::runtime_error("cannot move the ERP template to " + path.toStdString());
    return path;
}

ErpTestDb::ErpTestDb(const QString& label, const QString& shape) {
    // The process id, the per-process counter and the millisecond clock keep names apart across
    // threads, processes and runs. For example, label "erp", pid 4242 and counter 0 give
    // "erp-erp-4242-0-<ms>.fdb".
    static std::atomic<int> counter{0};
    const QString source = templatePath(shape);
    path_ = QDir(dataDir()).filePath(QStringLiteral("erp-%1-%2-%3-%4.fdb")
                                         .arg(label)
                                         .arg(::getpid())
                                         .arg(counter.fetch_add(1))
                                         .arg(QDateTime::currentMSecsSinceEpoch()));
    if (!QFile::copy(source, path_)) throw std::runtime_error("cannot copy the ERP template to " + path_.toStdString());
    makeShared(path_, 0666);
}

// A copy left behind by a crash is cleared later by removeLeftovers, once it is a day old.
ErpTestDb::~ErpTestDb() { QFile::remove(path_); }

QString ErpTestDb::serverPath() const { return firebirdHost() + u':' + path_; }

bool firebirdServerUp() {
    // The socket is non-blocking so that the probe is bounded. A connect still in progress waits
    // up to two seconds in poll, and SO_ERROR then tells whether it succeeded; a refusal or a
    // timeout gives false.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    if (fd < 0) return false;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(3050);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool up = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0;
    if (!up && errno == EINPROGRESS) {
        pollfd p{fd, POLLOUT, 0};
        int err = 0;
        socklen_t len = sizeof(err);
        up = ::poll(&p, 1, 2000) == 1 && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0;
    }
    ::close(fd);
    return up;
}

} // namespace brivon::test
