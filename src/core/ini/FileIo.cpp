/*
 * Reads and writes whole files through POSIX calls, throwing FileError with a reason from
 * systemReason. A write is staged first: writeTarget resolves links, stage checks the target and
 * writes the new bytes into a hidden TempFile beside it, and commit renames that over the target
 * or, when the owner cannot be kept, rewrites the target in place from bytes held in memory.
 * writeFilesTogether stages every file before committing any. The temporary naming in tempPrefix
 * and kTempSuffix is shared with removeStaleTemporaries.
 */
#include "ini/FileIo.h"

#include "util/Errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <cstring>
#include <utility>
#include <vector>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brivon {
namespace {

// The message joins the native path and the reason; the reason alone goes as the second argument.
[[noreturn]] void fail(const QString& path, int err) {
    const QString reason = systemReason(err);
    throw FileError(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), reason), reason);
}

// For "Historial.log" this gives ".Historial.log."; a temporary name is this prefix, 8 hex digits
// and ".tmp", the shape removeStaleTemporaries looks for.
QString tempPrefix(const QFileInfo& target) { return QStringLiteral(".") + target.fileName() + QStringLiteral("."); }
const QString kTempSuffix = QStringLiteral(".tmp");

// The file a write of `path` lands in: symbolic links followed, relative
// targets taken from the link's folder. A dangling link names a new file.
QString writeTarget(const QString& path) {
    QString current = QFileInfo(path).absoluteFilePath();
    // At most 40 links are followed; a longer chain or a cycle ends in ELOOP.
    for (int hops = 0; hops < 40; ++hops) {
        const QByteArray native = QFile::encodeName(current);
        struct stat st {};
        // A path that does not exist or is not a link ends the walk, which is how a dangling link
        // yields the name of a new file.
        if (::lstat(native.constData(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
        char buffer[PATH_MAX];
        // readlink writes no terminator, so the returned length n is used to build the text.
        const ssize_t n = ::readlink(native.constData(), buffer, sizeof buffer - 1);
        if (n < 0) fail(path, errno);
        const QString link = QFile::decodeName(QByteArray(buffer, n));
        current =
            QDir::cleanPath(QFileInfo(link).isAbsolute() ? link : QFileInfo(current).absolutePath() + u'/' + link);
    }
    fail(path, ELOOP);
}

// Closes the descriptor and removes the temporary file unless released.
class TempFile {
public:
    TempFile(int fd, QByteArray name) : fd_(fd), name_(std::move(name)) {}
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    // Leaves the source with -1 and an empty name so its destructor neither closes nor unlinks;
    // this lets createTempBeside return it and stage move it into the optional.
    TempFile(TempFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)), name_(std::move(other.name_)) {
        other.name_.clear();
    }
    TempFile& operator=(TempFile&&) = delete;
    ~TempFile() {
        if (fd_ >= 0) ::close(fd_);
        if (!name_.isEmpty()) ::unlink(name_.constData());
    }
    int fd() const { return fd_; }
    const QByteArray& name() const { return name_; }
    // Sets fd_ to -1 so the destructor does not close it again; the name stays, so the file is
    // still unlinked until release.
    int close() {
        const int rc = ::close(fd_);
        fd_ = -1;
        return rc;
    }
    // Called after a successful rename, when the name now belongs to the real file and must not be
    // unlinked.
    void release() { name_.clear(); }

private:
    int fd_;
    QByteArray name_;
};

TempFile createTempBeside(const QString& path, const QString& target, mode_t mode) {
    const QFileInfo info(target);
    // O_EXCL makes the open fail with EEXIST when the random name is taken; up to 100 names are
    // tried, and any other error ends at once.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = info.absolutePath() + u'/' + tempPrefix(info) +
                             QStringLiteral("%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')) +
                             kTempSuffix;
        const QByteArray native = QFile::encodeName(name);
        const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0) return TempFile(fd, native);
        if (errno != EEXIST) fail(path, errno);
    }
    fail(path, EEXIST);
}

void writeAll(const QString& path, int fd, QByteArrayView bytes) {
    const char* data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(left));
        if (n < 0) {
            // An interrupted write is retried; a short write moves data forward and writes the
            // rest.
            if (errno == EINTR) continue;
            fail(path, errno);
        }
        data += n;
        left -= n;
    }
}

// For a file whose owner a new copy could not keep: the same inode, rewritten.
void rewriteInPlace(const QString& path, const QByteArray& native, const QByteArray& bytes) {
    // Opened without O_TRUNC: the bytes overwrite the file from the start and ftruncate then cuts
    // it to the new size, so the inode keeps its owner, group and mode.
    const int fd = ::open(native.constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) fail(path, errno);
    try {
        writeAll(path, fd, bytes);
        if (::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0 || ::fsync(fd) != 0) fail(path, errno);
    } catch (...) {
        ::close(fd);
        throw;
    }
    if (::close(fd) != 0) fail(path, errno);
}

} // namespace

QString systemReason(int err) {
    switch (err) {
    case EACCES:
        return QStringLiteral("Permiso denegado");
    case EPERM:
        return QStringLiteral("Operación no permitida");
    case ENOENT:
        return QStringLiteral("No existe el fichero o la carpeta");
    case ENOTDIR:
        return QStringLiteral("Una parte de la ruta no es una carpeta");
    case EISDIR:
        return QStringLiteral("Es una carpeta");
    case EROFS:
        return QStringLiteral("Sistema de ficheros de solo lectura");
    case ENOSPC:
        return QStringLiteral("No queda espacio en el dispositivo");
    case EFBIG:
        return QStringLiteral("El fichero supera el tamaño que se le permite");
    case EDQUOT:
        return QStringLiteral("Cuota de disco superada");
    case EIO:
        return QStringLiteral("Error de entrada/salida");
    case ELOOP:
        return QStringLiteral("Demasiados enlaces simbólicos");
    case ENAMETOOLONG:
        return QStringLiteral("Nombre de fichero demasiado largo");
    case EBUSY:
        return QStringLiteral("El fichero está ocupado");
    case ETXTBSY:
        return QStringLiteral("El fichero está en uso");
    // EINVAL is what this file raises for a path that is neither a regular file nor a folder,
    // hence this text.
    case EINVAL:
        return QStringLiteral("No es un fichero normal");
    default:
        return QString::fromLocal8Bit(std::strerror(err));
    }
}

std::optional<QByteArray> readFileIfExists(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    // O_NONBLOCK keeps the open from waiting on a FIFO with no writer; the file's type is checked
    // on the descriptor just after.
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
        fail(path, errno);
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        // errno is saved before close, which may change it.
        const int err = errno;
        ::close(fd);
        fail(path, err);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        fail(path, S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
    }
    QByteArray bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            ::close(fd);
            fail(path, err);
        }
        if (n == 0) break;
        bytes.append(buffer, n);
    }
    ::close(fd);
    return bytes;
}

namespace {

// A new content written in full beside its file, waiting to be renamed over
// it; or, for a file whose owner a new copy could not keep, to be rewritten
// in place. Dropped unrenamed, the temporary file goes.
struct StagedFile {
    QString path;
    QByteArray native;
    std::optional<TempFile> temp;
    QByteArray inPlace;
};

// Does every step that can fail before the rename: resolves the link, checks that an existing
// target is a regular file the caller may open for writing, creates the temporary beside it,
// writes, flushes and closes it.
StagedFile stage(const QString& path, const FileProducer& produce, FileAccess access) {
    const QString target = writeTarget(path);
    StagedFile staged{path, QFile::encodeName(target), std::nullopt, {}};
    const QByteArray& native = staged.native;

    struct stat st {};
    const bool exists = ::stat(native.constData(), &st) == 0;
    if (!exists && errno != ENOENT) fail(path, errno);
    if (exists && !S_ISREG(st.st_mode)) fail(path, S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
    if (exists) {
        // The rename would replace a file the user may not write; ask the system first.
        const int probe = ::open(native.constData(), O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        if (probe < 0) fail(path, errno);
        ::close(probe);
    }

    // OwnerOnly always gives 0600; Shared keeps an existing file's permission bits (0644 stays
    // 0644), while a new Shared file keeps the 0666 it was created with, narrowed by the umask.
    const mode_t mode = access == FileAccess::OwnerOnly ? 0600 : exists ? (st.st_mode & 07777) : 0666;
    TempFile temp = createTempBeside(path, target, access == FileAccess::OwnerOnly ? 0600 : 0666);
    if (exists) {
        // A copy written by someone else (root, say) must stay its owner's.
        if ((st.st_uid != ::geteuid() || st.st_gid != ::getegid()) && ::fchown(temp.fd(), st.st_uid, st.st_gid) != 0) {
            produce([&staged](QByteArrayView piece) { staged.inPlace.append(piece); });
            return staged;
        }
    }
    // fchmod is not narrowed by the umask, so the kept mode or 0600 is set exactly.
    if ((exists || access == FileAccess::OwnerOnly) && ::fchmod(temp.fd(), mode) != 0) fail(path, errno);

    produce([&path, &temp](QByteArrayView piece) { writeAll(path, temp.fd(), piece); });
    if (::fsync(temp.fd()) != 0) fail(path, errno);
    if (temp.close() != 0) fail(path, errno);
    staged.temp.emplace(std::move(temp));
    return staged;
}

void commit(StagedFile& staged) {
    if (!staged.temp) {
        rewriteInPlace(staged.path, staged.native, staged.inPlace);
        return;
    }
    if (::rename(staged.temp->name().constData(), staged.native.constData()) != 0) fail(staged.path, errno);
    // Released only after the rename succeeds; on failure the TempFile destructor unlinks the
    // temporary.
    staged.temp->release();
}

} // namespace

void writeFileAtomically(const QString& path, const QByteArray& bytes, FileAccess access) {
    writeFileAtomically(
        path, [&bytes](const FileSink& write) { write(bytes); }, access);
}

void writeFileAtomically(const QString& path, const FileProducer& produce, FileAccess access) {
    StagedFile staged = stage(path, produce, access);
    commit(staged);
}

void writeFilesTogether(const QList<std::pair<QString, QByteArray>>& files, FileAccess access) {
    // Every file is staged before any rename: a throw while staging unwinds the vector, whose
    // TempFile destructors remove the temporaries already written.
    std::vector<StagedFile> staged;
    staged.reserve(size_t(files.size()));
    for (const auto& [path, bytes] : files)
        staged.push_back(stage(
            path, [&bytes = bytes](const FileSink& write) { write(bytes); }, access));
    for (StagedFile& file : staged) commit(file);
}

void removeStaleTemporaries(const QString& path) {
    QString target;
    try {
        // A path whose link chain cannot be resolved has nothing to clean.
        target = writeTarget(path);
    } catch (const FileError&) {
        return;
    }
    const QFileInfo info(target);
    QDir dir = info.absoluteDir();
    const QString prefix = tempPrefix(info);
    const QStringList names =
        dir.entryList({prefix + QStringLiteral("*") + kTempSuffix}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names)
        if (name.size() == prefix.size() + 8 + kTempSuffix.size()) dir.remove(name);
}

} // namespace brivon
