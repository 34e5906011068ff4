/*
 * Replaces a file whole or leaves it as it was. On Unix, open creates a hidden, randomly named
 * temporary file beside the target. When the target already exists, the temporary file follows a
 * symbolic link to the real file and takes over that file's permission bits. Writes go to
 * device(), and commit flushes, syncs an existing file's data and renames the temporary file over
 * the target. Cancel, a failure or destruction without commit removes the temporary file.
 * Elsewhere QSaveFile does the same work, and the static write runs open, write and commit in one
 * call.
 */
#include "core/AtomicFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

// On Unix this holds the QFile over the temporary descriptor, both names as encoded bytes for the
// system calls, and the existing file's mode.
struct AtomicFile::Private {
#ifdef Q_OS_UNIX
    QFile file;
    QByteArray tempName;
    QByteArray finalName;
    mode_t mode = 0;
#else
    explicit Private(const QString &target) : file(target) {}
    QSaveFile file;
#endif
};

#ifdef Q_OS_UNIX
AtomicFile::AtomicFile(const QString &target) : m_target(target), d(std::make_unique<Private>()) {}
#else
AtomicFile::AtomicFile(const QString &target) : m_target(target), d(std::make_unique<Private>(target)) {}
#endif

AtomicFile::~AtomicFile()
{
    cancel();
}

QIODevice &AtomicFile::device()
{
    return d->file;
}

#ifdef Q_OS_UNIX

namespace {
QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}
} // namespace

bool AtomicFile::open()
{
    // Cancelling first means a second open drops the temporary file of the first.
    cancel();
    QString finalPath = m_target;
    struct stat st {};
    m_existed = ::stat(QFile::encodeName(m_target).constData(), &st) == 0;
    if (m_existed) {
        if (S_ISDIR(st.st_mode)) {
            m_error = QStringLiteral("Is a directory");
            return false;
        }
        const QString canonical = QFileInfo(m_target).canonicalFilePath();
        if (!canonical.isEmpty())
            finalPath = canonical; // through a symbolic link to the file it names
        // All twelve permission bits are kept, including set-id and sticky.
        d->mode = st.st_mode & 07777;
    }
    const QFileInfo fi(finalPath);
    d->finalName = QFile::encodeName(finalPath);
    // For a target /home/u/a.ls the stem is /home/u/.a.ls., followed by a random number in base
    // 36.
    const QByteArray stem = QFile::encodeName(fi.absolutePath() + QStringLiteral("/.") + fi.fileName() + QLatin1Char('.'));
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        d->tempName = stem + QByteArray::number(QRandomGenerator::global()->generate(), 36);
        // Mode 0666 so that the system's file-creation mask applies to a new file.
        fd = ::open(d->tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // Only a name clash leads to another try; any other error stops the loop at once.
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        m_error = systemError();
        d->tempName.clear();
        return false;
    }
    if (m_existed)
        ::fchmod(fd, d->mode);
    // With AutoCloseHandle, closing the QFile closes the descriptor; if opening fails, the
    // descriptor is closed here by hand.
    if (!d->file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        m_error = d->file.errorString();
        ::close(fd);
        ::unlink(d->tempName.constData());
        d->tempName.clear();
        return false;
    }
    m_error.clear();
    return true;
}

bool AtomicFile::commit()
{
    if (!d->file.isOpen()) {
        m_error = QStringLiteral("The file is not open");
        return false;
    }
    bool ok = d->file.flush() && d->file.error() == QFileDevice::NoError;
    if (!ok)
        m_error = d->file.errorString();
    // The data is synced before the rename only when an existing file is replaced.
    if (ok && m_existed && ::fdatasync(d->file.handle()) != 0) {
        m_error = systemError();
        ok = false;
    }
    // The file is closed in every case, so a later cancel or the destructor finds it shut and does
    // nothing.
    d->file.close();
    if (ok && ::rename(d->tempName.constData(), d->finalName.constData()) != 0) {
        m_error = systemError();
        ok = false;
    }
    // On any failure the temporary file is removed and the target stays untouched.
    if (!ok)
        ::unlink(d->tempName.constData());
    d->tempName.clear();
    return ok;
}

void AtomicFile::cancel()
{
    if (!d->file.isOpen())
        return;
    d->file.close();
    ::unlink(d->tempName.constData());
    d->tempName.clear();
}

#else

bool AtomicFile::open()
{
    cancel();
    m_existed = QFileInfo::exists(m_target);
    if (!d->file.open(QIODevice::WriteOnly)) {
        m_error = d->file.errorString();
        return false;
    }
    return true;
}

bool AtomicFile::commit()
{
    const bool ok = d->file.commit();
    if (!ok)
        m_error = d->file.errorString();
    return ok;
}

void AtomicFile::cancel()
{
    if (d->file.isOpen())
        d->file.cancelWriting();
}

#endif

bool AtomicFile::write(const QString &target, const QByteArray &bytes, QString *error)
{
    AtomicFile f(target);
    bool ok = f.open();
    // A short write counts as failure; commit is then skipped and the temporary file is dropped.
    if (ok && f.device().write(bytes) != bytes.size()) {
        f.m_error = f.device().errorString();
        f.cancel();
        ok = false;
    }
    ok = ok && f.commit();
    if (!ok && error)
        *error = f.errorString();
    return ok;
}
