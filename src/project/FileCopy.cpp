/*
 * Writes a target file from a source file or from bytes. On Linux this uses POSIX calls.
 * openTarget creates a new target in place with O_EXCL, or else opens a hidden temporary file
 * beside an existing one. The bytes are then written with copy_file_range, falling back to
 * read/write, or with writev. finish closes the file and renames the temporary file over the
 * target; every failure unlinks whichever file was being written. Fd closes its descriptor when it
 * leaves scope. On other platforms, QTemporaryFile is written, the target is removed, and the
 * temporary file is renamed in its place.
 */
#include "project/FileCopy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#ifdef Q_OS_LINUX
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <climits>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#endif

namespace FileCopy {

#ifdef Q_OS_LINUX
namespace {

// Reads errno, so it must be called before any other system call can change it.
QString sysError() { return QString::fromLocal8Bit(std::strerror(errno)); }

// Closes its descriptor on scope exit. finish sets fd to -1 after its own close, so the descriptor
// is not closed twice.
struct Fd {
    int fd = -1;
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// A temporary file beside target: its descriptor and name.
bool openTemp(const QString &target, Fd *fd, QByteArray *name, QString *error)
{
    const QFileInfo fi(target);
    *name = QFile::encodeName(fi.absolutePath() + QStringLiteral("/.") + fi.fileName() + QStringLiteral(".XXXXXX"));
    fd->fd = ::mkostemp(name->data(), O_CLOEXEC);
    if (fd->fd < 0) {
        if (error)
            *error = sysError();
        return false;
    }
    return true;
}

// A new target is written in place (removed again on failure); an existing
// one is replaced through a temporary file, so it stays whole until the new
// content is complete. tempName is empty in the first case.
bool openTarget(const QString &target, mode_t mode, Fd *fd, QByteArray *tempName, QString *error)
{
    tempName->clear();
    // O_EXCL makes the existence check and the creation one step. EEXIST leads to the temporary
    // path, and any other error fails. mode & 0777 keeps only the permission bits.
    fd->fd = ::open(QFile::encodeName(target).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode & 0777);
    if (fd->fd >= 0)
        return true;
    if (errno != EEXIST) {
        if (error)
            *error = sysError();
        return false;
    }
    if (!openTemp(target, fd, tempName, error))
        return false;
    ::fchmod(fd->fd, mode & 0777);
    return true;
}

bool finish(Fd *fd, const QByteArray &tempName, const QString &target, QString *error)
{
    // On failure, the file to remove is the target itself when it was written in place, or else
    // the temporary file.
    const QByteArray name = tempName.isEmpty() ? QFile::encodeName(target) : tempName;
    const int rc = ::close(fd->fd);
    fd->fd = -1;
    // A failing close counts as a failed write. The rename replaces an existing target in one
    // step.
    if (rc != 0 || (!tempName.isEmpty() && ::rename(tempName.constData(), QFile::encodeName(target).constData()) != 0)) {
        if (error)
            *error = sysError();
        ::unlink(name.constData());
        return false;
    }
    return true;
}

bool writeAll(int fd, const char *p, qint64 n)
{
    while (n > 0) {
        // Each call writes at most 1 GiB. Short writes loop on, and EINTR retries.
        const ssize_t w = ::write(fd, p, static_cast<size_t>(qMin<qint64>(n, 1 << 30)));
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += w;
        n -= w;
    }
    return true;
}

// Writes the pieces in order, as few calls as the system allows.
bool writePieces(int fd, const QList<QByteArrayView> &pieces)
{
    // Up to kMax pieces go into each writev, and empty pieces are skipped. After a partial write,
    // next and offset move past the bytes written. With pieces of 10 and 5 bytes and 12 written,
    // the first piece is finished, leaving next 1 and offset 2.
    constexpr int kMax = IOV_MAX < 1024 ? IOV_MAX : 1024;
    iovec iov[kMax];
    qsizetype next = 0;   // first piece not (wholly) written
    qsizetype offset = 0; // bytes of it already written
    while (next < pieces.size()) {
        int n = 0;
        for (qsizetype i = next; i < pieces.size() && n < kMax; ++i) {
            const qsizetype skip = i == next ? offset : 0;
            if (pieces[i].size() - skip == 0)
                continue;
            iov[n].iov_base = const_cast<char *>(pieces[i].data() + skip);
            iov[n].iov_len = size_t(pieces[i].size() - skip);
            ++n;
        }
        // Only remaining pieces that are all empty leave n at zero.
        if (n == 0)
            return true;
        ssize_t w = ::writev(fd, iov, n);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // Step over what was written.
        while (next < pieces.size()) {
            const qsizetype left = pieces[next].size() - offset;
            if (w < left) {
                offset += w;
                break;
            }
            w -= left;
            ++next;
            offset = 0;
        }
    }
    return true;
}

} // namespace

bool copy(const QString &source, const QString &target, QString *error, const std::function<void(qint64)> &progress,
          Opened *opened)
{
    Fd in;
    in.fd = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (in.fd < 0 || ::fstat(in.fd, &st) != 0) {
        if (error)
            *error = sysError();
        return false;
    }
    // The device and inode are recorded before the regular-file check, so they are filled in even
    // when the copy is refused.
    if (opened) {
        opened->device = quint64(st.st_dev);
        opened->inode = quint64(st.st_ino);
    }
    if (!S_ISREG(st.st_mode)) {
        if (error)
            *error = QStringLiteral("Not a file");
        return false;
    }
    Fd out;
    QByteArray temp;
    if (!openTarget(target, st.st_mode, &out, &temp, error))
        return false;
    // Records errno, then removes the partly written file.
    auto fail = [&] {
        if (error)
            *error = sysError();
        ::unlink(temp.isEmpty() ? QFile::encodeName(target).constData() : temp.constData());
        return false;
    };
    qint64 done = 0;
    bool kernelCopy = true;
    constexpr qint64 chunk = 8 << 20;
    // The kernel copy stops at the size fstat reported. The read/write fallback reads on until end
    // of file.
    while (done < st.st_size || !kernelCopy) {
        if (kernelCopy) {
            const ssize_t n = ::copy_file_range(in.fd, nullptr, out.fd, nullptr,
                                                static_cast<size_t>(qMin<qint64>(chunk, st.st_size - done)), 0);
            // Falls back only when the very first kernel copy fails with one of these errors. The
            // same errors after bytes have been copied end the copy as a failure.
            if (n < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP) && done == 0) {
                kernelCopy = false;
                continue;
            }
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return fail();
            }
            if (n == 0)
                break; // the file shrank while it was copied
            done += n;
        } else {
            // The 128 KiB buffer lives per thread instead of on the stack.
            static thread_local char buf[1 << 17];
            const ssize_t n = ::read(in.fd, buf, sizeof buf);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return fail();
            }
            if (n == 0)
                break;
            if (!writeAll(out.fd, buf, n))
                return fail();
            done += n;
        }
        if (progress)
            progress(done);
    }
    return finish(&out, temp, target, error);
}

bool write(const QString &target, const QByteArray &bytes, uint mode, QString *error)
{
    return write(target, QList<QByteArrayView>{bytes}, mode, error);
}

bool write(const QString &target, const QList<QByteArrayView> &pieces, uint mode, QString *error)
{
    Fd out;
    QByteArray temp;
    if (!openTarget(target, mode, &out, &temp, error))
        return false;
    if (!writePieces(out.fd, pieces)) {
        if (error)
            *error = sysError();
        ::unlink(temp.isEmpty() ? QFile::encodeName(target).constData() : temp.constData());
        return false;
    }
    return finish(&out, temp, target, error);
}

#else

// progress and opened are not used here. On failure, the QTemporaryFile removes itself.
bool copy(const QString &source, const QString &target, QString *error, const std::function<void(qint64)> &,
          Opened *)
{
    if (!QFileInfo(source).isFile()) {
        if (error)
            *error = QStringLiteral("Not a file");
        return false;
    }
    QFile in(source);
    QTemporaryFile out(target + QStringLiteral(".XXXXXX"));
    out.setAutoRemove(true);
    if (!in.open(QIODevice::ReadOnly) || !out.open()) {
        if (error)
            *error = in.isOpen() ? out.errorString() : in.errorString();
        return false;
    }
    while (!in.atEnd()) {
        const QByteArray b = in.read(1 << 20);
        // A read error returns false without setting error.
        if (b.isEmpty() && in.error() != QFileDevice::NoError)
            return false;
        if (out.write(b) != b.size()) {
            if (error)
                *error = out.errorString();
            return false;
        }
    }
    out.setPermissions(in.permissions());
    // The target is removed first, because QFile::rename does not replace an existing file. Until
    // the rename succeeds, no target exists.
    QFile::remove(target);
    if (!out.rename(target)) {
        if (error)
            *error = out.errorString();
        return false;
    }
    // The renamed file is now the target and must not be removed when out is destroyed.
    out.setAutoRemove(false);
    return true;
}

bool write(const QString &target, const QByteArray &bytes, uint mode, QString *error)
{
    QTemporaryFile out(target + QStringLiteral(".XXXXXX"));
    if (!out.open() || out.write(bytes) != bytes.size()) {
        if (error)
            *error = out.errorString();
        return false;
    }
    // mode is ignored on these platforms.
    Q_UNUSED(mode);
    QFile::remove(target);
    if (!out.rename(target)) {
        if (error)
            *error = out.errorString();
        return false;
    }
    out.setAutoRemove(false);
    return true;
}

bool write(const QString &target, const QList<QByteArrayView> &pieces, uint mode, QString *error)
{
    // The pieces are joined into one buffer and written with the single-buffer write.
    QByteArray bytes;
    for (const QByteArrayView &p : pieces)
        bytes.append(p);
    return write(target, bytes, mode, error);
}

#endif

} // namespace FileCopy
