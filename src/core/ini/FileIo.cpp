#include "ini/FileIo.h"

#include "util/Errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brivon {
namespace {

[[noreturn]] void fail(const QString& path, int err) {
    throw FileError(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path),
                                                 QString::fromLocal8Bit(std::strerror(err))));
}

// Closes the descriptor and removes the temporary file unless released.
class TempFile {
public:
    TempFile(int fd, QByteArray name) : fd_(fd), name_(std::move(name)) {}
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    ~TempFile() {
        if (fd_ >= 0)
            ::close(fd_);
        if (!name_.isEmpty())
            ::unlink(name_.constData());
    }
    int fd() const { return fd_; }
    const QByteArray& name() const { return name_; }
    int close() {
        const int rc = ::close(fd_);
        fd_ = -1;
        return rc;
    }
    void release() { name_.clear(); }

private:
    int fd_;
    QByteArray name_;
};

TempFile createTempBeside(const QString& path, FileAccess access) {
    const QFileInfo info(path);
    const mode_t mode = access == FileAccess::OwnerOnly ? 0600 : 0666;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = info.absolutePath() + QStringLiteral("/.") + info.fileName()
            + QStringLiteral(".%1.tmp").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        const QByteArray native = QFile::encodeName(name);
        const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0)
            return TempFile(fd, native);
        if (errno != EEXIST)
            fail(path, errno);
    }
    fail(path, EEXIST);
}

} // namespace

std::optional<QByteArray> readFileIfExists(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return std::nullopt;
        fail(path, errno);
    }
    QByteArray bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int err = errno;
            ::close(fd);
            fail(path, err);
        }
        if (n == 0)
            break;
        bytes.append(buffer, n);
    }
    ::close(fd);
    return bytes;
}

void writeFileAtomically(const QString& path, const QByteArray& bytes, FileAccess access) {
    const QByteArray native = QFile::encodeName(path);

    // The rename would replace a file the user may not write; ask the system first.
    const int probe = ::open(native.constData(), O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (probe >= 0)
        ::close(probe);
    else if (errno != ENOENT)
        fail(path, errno);

    TempFile temp = createTempBeside(path, access);
    if (access == FileAccess::OwnerOnly && ::fchmod(temp.fd(), 0600) != 0)
        fail(path, errno);

    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(temp.fd(), data, static_cast<size_t>(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(path, errno);
        }
        data += n;
        left -= n;
    }
    if (::fsync(temp.fd()) != 0)
        fail(path, errno);
    if (temp.close() != 0)
        fail(path, errno);
    if (::rename(temp.name().constData(), native.constData()) != 0)
        fail(path, errno);
    temp.release();
}

} // namespace brivon
