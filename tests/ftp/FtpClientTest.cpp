/*
 * Runs FtpClient against the FTP server named by the test environment, whose home folder can also
 * be read directly on disk, and against loopback sockets that either stay silent or refuse
 * connections. The fixture logs in during SetUp and picks a fresh folder name; TearDown
 * disconnects and removes that folder through the local file system. The tests cover login and
 * connection failures and what their messages contain, the refusal of environment proxies,
 * disconnecting and reconnecting, the tracking of the current folder, byte-exact binary uploads
 * and SITE commands.
 */
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "clients/ftp/FtpClient.h"
#include "support/LoopbackSocket.h"
#include "support/TestEnv.h"
#include "util/Errors.h"

namespace brivon::test {
namespace {

// Port of the plain FTP service on the test server.
constexpr unsigned kFtpPort = 21;

// A loopback socket that accepts connections (the kernel completes them) but
// never says a word; closed on destruction, or kept closed to refuse.
class MuteServer {
public:
    // bindLoopback gives a socket that is already bound; listen with a backlog of 4 lets the
    // kernel complete handshakes that nobody ever answers, while closing the socket leaves a known
    // port with nothing behind it, so connections there are refused.
    explicit MuteServer(bool listening) {
        const LoopbackSocket socket = bindLoopback();
        fd_ = socket.fd;
        port_ = socket.port;
        if (listening) {
            ::listen(fd_, 4);
        } else {
            ::close(fd_);
            fd_ = -1;
        }
    }
    // Closes only while the socket is still open; the refusing variant has already closed its
    // socket.
    ~MuteServer() {
        if (fd_ >= 0) ::close(fd_);
    }
    unsigned port() const { return port_; }

private:
    int fd_ = -1;
    unsigned port_ = 0;
};

class FtpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        ftp.connect(ftpHost(), kFtpPort, ftpUser(), ftpPassword());
        // A folder of this test's own below the images, with a space and
        // accents in its name.
        folder = QStringLiteral("prueba %1 año").arg(QRandomGenerator::global()->generate(), 0, 36);
    }
    void TearDown() override {
        ftp.disconnect();
        // Removes the folder on disk under ftpHome rather than over FTP, so the cleanup works even
        // when the session has failed.
        QDir(ftpHome() + QStringLiteral("/catalog/images/") + folder).removeRecursively();
    }

    FtpClient ftp;
    QString folder;
};

TEST(FtpConnect, WrongPasswordReportsTheServerReply) {
    FtpClient ftp;
    const QString password = QStringLiteral("n0t-the-Pa55word");
    try {
        ftp.connect(ftpHost(), kFtpPort, ftpUser(), password);
        FAIL() << "logged in";
    } catch (const FtpError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("530 Login authentication failed"))) << e.what();
        // The error has to quote the server's 530 reply without echoing the password.
        EXPECT_FALSE(e.message().contains(password)) << e.what();
    }
    EXPECT_FALSE(ftp.connected());
}

TEST(FtpConnect, UnreachableServersFailWithinTheConnectTimeout) {
    MuteServer mute(true);
    MuteServer refusing(false);
    struct Case {
        const char* what;
        unsigned port;
        QString expected;
    };
    // A refused port fails at once with libcurl's connect message, while the silent server can
    // only fail by timing out.
    const Case cases[] = {
        {"refused", refusing.port(), QStringLiteral("Couldn't connect to server")},
        {"silent server", mute.port(), QStringLiteral("timed out")},
    };
    FtpClient::Options options;
    // With a 2 s connect timeout, the 3500 ms limit below leaves room for setup but catches any
    // wait longer than the timeout.
    options.connectTimeoutSec = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FtpClient ftp(options);
        QElapsedTimer timer;
        timer.start();
        try {
            ftp.connect(ftpHost(), c.port, ftpUser(), ftpPassword());
            ADD_FAILURE() << "connected";
        } catch (const FtpError& e) {
            EXPECT_TRUE(e.message().contains(c.expected)) << e.what();
            EXPECT_FALSE(e.message().contains(ftpPassword())) << e.what();
        }
        EXPECT_LT(timer.elapsed(), 3500);
        EXPECT_FALSE(ftp.connected());
    }
}

TEST(FtpConnect, ProxiesFromTheEnvironmentAreNotUsed) {
    // A proxy that refuses every connection: using it would fail the login.
    MuteServer refusing(false);
    // Every proxy variable points at the refusing port, so the login succeeds only if the client
    // connects directly.
    const QByteArray proxy = "http://127.0.0.1:" + QByteArray::number(refusing.port());
    const char* names[] = {"ftp_proxy", "FTP_PROXY", "all_proxy", "ALL_PROXY"};
    for (const char* name : names) qputenv(name, proxy);
    FtpClient ftp;
    EXPECT_NO_THROW(ftp.connect(ftpHost(), kFtpPort, ftpUser(), ftpPassword()));
    EXPECT_TRUE(ftp.connected() && ftp.listNames().contains(QStringLiteral("catalog")));
    for (const char* name : names) qunsetenv(name);
}

// The fixture has already logged in, so this connect must throw the already-connected message and
// leave the session open.
TEST_F(FtpClientTest, SecondConnectIsRefusedAndReconnectWorks) {
    try {
        ftp.connect(ftpHost(), kFtpPort, ftpUser(), ftpPassword());
        FAIL() << "connected twice";
    } catch (const FtpError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Ya está conectado al servidor FTP."));
    }
    EXPECT_TRUE(ftp.connected());
    ftp.disconnect();
    EXPECT_FALSE(ftp.connected());
    // Once disconnected, commands throw instead of opening a new session on their own.
    EXPECT_THROW(ftp.listNames(), FtpError);
    ftp.connect(ftpHost(), kFtpPort, ftpUser(), ftpPassword());
    EXPECT_TRUE(ftp.listNames().contains(QStringLiteral("catalog")));
}

TEST_F(FtpClientTest, ChangeDirFollowsTheServerAndKeepsTheFolderOnFailure) {
    // Servers answer CWD with 200 or 250; currentDir then keeps the path exactly as given,
    // trailing slash included.
    const int code = ftp.changeDir(QStringLiteral("catalog/images/"));
    EXPECT_TRUE(code == 200 || code == 250) << code;
    EXPECT_EQ(ftp.currentDir(), QStringLiteral("catalog/images/"));
    // libcurl already stands there; the server still gets asked.
    EXPECT_EQ(ftp.changeDir(QStringLiteral(".")), 250);

    try {
        // A failed change throws with the server's 550 reply and the folder name, and currentDir
        // stays as it was.
        ftp.changeDir(QStringLiteral("no such folder"));
        FAIL() << "changed into a missing folder";
    } catch (const FtpError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("550"))) << e.what();
        EXPECT_TRUE(e.message().contains(QStringLiteral("no such folder"))) << e.what();
    }
    EXPECT_EQ(ftp.currentDir(), QStringLiteral("catalog/images/"));

    // Up, then from the root.
    ftp.changeDir(QStringLiteral(".."));
    EXPECT_EQ(ftp.currentDir(), QStringLiteral("catalog/"));
    EXPECT_EQ(ftp.listNames().join(u'|'), QStringLiteral("images"));
    ftp.changeDir(QStringLiteral("/catalog/images"));
    EXPECT_EQ(ftp.currentDir(), QStringLiteral("/catalog/images/"));
    ftp.changeDir(QStringLiteral("/"));
    EXPECT_TRUE(ftp.listNames().contains(QStringLiteral("catalog")));
}

TEST_F(FtpClientTest, UploadsArriveByteForByteInANewFolder) {
    ftp.changeDir(QStringLiteral("catalog/images/"));
    ftp.makeDir(folder);
    // Creating a folder that already exists throws an FtpError.
    EXPECT_THROW(ftp.makeDir(folder), FtpError);
    ftp.changeDir(folder);

    // Every byte value, with line ends an ASCII transfer would rewrite.
    QByteArray bytes;
    // 300 rounds of every byte value plus four line-end bytes make 76804 bytes, so any text-mode
    // rewriting or truncation changes the file.
    for (int round = 0; round < 300; ++round)
        for (int b = 0; b < 256; ++b) bytes += char(b);
    bytes += "\r\n\n\r";
    QTemporaryDir local;
    const QString source = local.filePath(QStringLiteral("source.bin"));
    QFile out(source);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    out.close();

    const QString remote = QStringLiteral("foto ñ 1.jpg");
    ftp.upload(source, remote);
    EXPECT_EQ(ftp.listNames().join(u'|'), remote);
    const QStringList detailed = ftp.listDetailed();
    ASSERT_EQ(detailed.size(), 1);
    EXPECT_TRUE(detailed[0].endsWith(remote)) << detailed[0].toStdString();
    // The detailed listing line has to show the size the server stored, and end with the name.
    EXPECT_TRUE(detailed[0].contains(QString::number(bytes.size()))) << detailed[0].toStdString();

    const QString onDisk = ftpHome() + QStringLiteral("/catalog/images/") + folder + u'/' + remote;
    QFile arrived(onDisk);
    ASSERT_TRUE(arrived.open(QIODevice::ReadOnly)) << onDisk.toStdString();
    // Reads the uploaded file straight from the server's disk and compares every byte with the
    // source.
    EXPECT_TRUE(arrived.readAll() == bytes);

    // SITE runs in the current folder; its reply is handed back.
    const QString reply = ftp.site(QStringLiteral("chmod 777 ") + remote);
    EXPECT_TRUE(reply.startsWith(QStringLiteral("200"))) << reply.toStdString();
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(onDisk).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0777u);
    // A refused SITE command is not an error.
    EXPECT_TRUE(ftp.site(QStringLiteral("nonsense")).startsWith(u'5'));

    // A missing local source throws FileError rather than FtpError.
    EXPECT_THROW(ftp.upload(local.filePath(QStringLiteral("missing.bin")), remote), FileError);
}

} // namespace
} // namespace brivon::test
