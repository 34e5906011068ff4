/*
 * Implements the deploy transport over a folder on this machine: full() maps each relative deploy
 * path onto m_root, and each operation then calls a POSIX function or a Qt file class directly.
 * Lookups return Missing for a path that is not there, so callers can tell "absent" from a real
 * error. Every other failure goes through fail() with the full native path and the system's error
 * text. Uploads are copied in 256 KiB chunks and forced to disk before returning, so a later
 * rename() over a served file puts complete content in place. Removing an absent file and
 * hard-linking onto an existing name both count as success, so repeating either step does no harm.
 */
#include "deploy/FileTransport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// An empty path or "." names the root itself; anything else is joined with one slash, e.g. root
// "/srv/www" and "a/b.html" give "/srv/www/a/b.html".
QString FileTransport::full(const QString &path) const
{
    return path.isEmpty() || path == QLatin1String(".") ? m_root : m_root + QLatin1Char('/') + path;
}

// errno is read while the message is built, so this must be called straight after the failing
// system call. It returns fail()'s result, which lets callers write "return sysFail(...)".
bool FileTransport::sysFail(const QString &what, const QString &path)
{
    return fail(QStringLiteral("%1 \"%2\": %3").arg(what, QDir::toNativeSeparators(full(path)),
                                                    QString::fromLocal8Bit(std::strerror(errno))));
}

bool FileTransport::open()
{
    // A folder not there yet is made by the first upload (makePath).
    const QFileInfo root(m_root);
    // Only a root that exists as something other than a folder is refused here, before any
    // transfer starts.
    if (root.exists() && !root.isDir())
        return fail(QStringLiteral("\"%1\" is a file, not a folder.").arg(QDir::toNativeSeparators(m_root)));
    return true;
}

DeployTransport::Status FileTransport::size(const QString &path, qint64 &out)
{
    struct stat st;
    // lstat rather than stat: a symbolic link reports its own size, and a dangling link still
    // counts as present. ENOTDIR, meaning some parent on the path is a file, is treated as missing
    // too.
    if (::lstat(QFile::encodeName(full(path)).constData(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return Status::Missing;
        sysFail(QStringLiteral("Cannot look at"), path);
        return Status::Failed;
    }
    out = st.st_size;
    return Status::Ok;
}

DeployTransport::Status FileTransport::read(const QString &path, QByteArray &out)
{
    QFile f(full(path));
    // Checking exists() first separates Missing from a file that is there but cannot be opened,
    // which is Failed.
    if (!f.exists())
        return Status::Missing;
    if (!f.open(QIODevice::ReadOnly)) {
        fail(QStringLiteral("Cannot read \"%1\": %2").arg(QDir::toNativeSeparators(full(path)), f.errorString()));
        return Status::Failed;
    }
    out = f.readAll();
    return Status::Ok;
}

bool FileTransport::put(const QString &localFile, const QString &path, const std::function<bool(qint64)> &progress)
{
    QFile in(localFile);
    if (!in.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("Cannot read \"%1\": %2").arg(QDir::toNativeSeparators(localFile), in.errorString()));
    QFile out(full(path));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(QStringLiteral("Cannot write \"%1\": %2").arg(QDir::toNativeSeparators(full(path)), out.errorString()));
    // progress gets the running byte total after each chunk; when it returns false the copy stops
    // with "Stopped." and a partial file stays at path.
    QByteArray buf(256 * 1024, Qt::Uninitialized);
    qint64 done = 0;
    for (;;) {
        const qint64 n = in.read(buf.data(), buf.size());
        if (n < 0)
            return fail(QStringLiteral("Cannot read \"%1\": %2").arg(QDir::toNativeSeparators(localFile), in.errorString()));
        if (n == 0)
            break;
        if (out.write(buf.constData(), n) != n)
            return fail(QStringLiteral("Cannot write \"%1\": %2").arg(QDir::toNativeSeparators(full(path)), out.errorString()));
        done += n;
        if (progress && !progress(done))
            return fail(QStringLiteral("Stopped."));
    }
    // On disk before it is renamed over a served file.
    if (!out.flush() || ::fsync(out.handle()) != 0)
        return sysFail(QStringLiteral("Cannot write"), path);
    // Closed only after the data and the fsync succeeded; every early return leaves the close to
    // QFile's destructor.
    out.close();
    return true;
}

bool FileTransport::putBytes(const QByteArray &bytes, const QString &path)
{
    QFile out(full(path));
    // The steps short-circuit in order: open, write the whole array, flush, fsync. The message
    // uses out.errorString() even when it is fsync that failed.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size() || !out.flush()
        || ::fsync(out.handle()) != 0)
        return fail(QStringLiteral("Cannot write \"%1\": %2").arg(QDir::toNativeSeparators(full(path)), out.errorString()));
    return true;
}

bool FileTransport::makePath(const QString &dir)
{
    // mkpath makes every missing parent and also succeeds when the folder already exists.
    if (QDir().mkpath(full(dir)))
        return true;
    return fail(QStringLiteral("Cannot make the folder \"%1\".").arg(QDir::toNativeSeparators(full(dir))));
}

bool FileTransport::rename(const QString &from, const QString &to)
{
    // rename(2) replaces the target in one step, file or symbolic link.
    if (::rename(QFile::encodeName(full(from)).constData(), QFile::encodeName(full(to)).constData()) != 0)
        return sysFail(QStringLiteral("Cannot rename to"), to);
    return true;
}

bool FileTransport::remove(const QString &path)
{
    // unlink removes files and links, not folders. A path that is already gone counts as removed.
    if (::unlink(QFile::encodeName(full(path)).constData()) != 0 && errno != ENOENT)
        return sysFail(QStringLiteral("Cannot remove"), path);
    return true;
}

DeployTransport::Status FileTransport::list(const QString &dir, QStringList &names)
{
    const QDir d(full(dir));
    if (!d.exists())
        return Status::Missing;
    // Hidden and System are included so dot files and broken links are listed too; the result is
    // sorted by name.
    names = d.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    return Status::Ok;
}

bool FileTransport::symlink(const QString &target, const QString &path)
{
    // The target is passed as given, not through full(), so a relative target resolves from the
    // link's own folder.
    if (::symlink(QFile::encodeName(target).constData(), QFile::encodeName(full(path)).constData()) != 0)
        return sysFail(QStringLiteral("Cannot make the link"), path);
    return true;
}

DeployTransport::Status FileTransport::readLink(const QString &path, QString &target)
{
    char buf[4096];
    // readlink adds no terminating NUL, so the string is built from the returned length n. Only
    // ENOENT gives Missing; a path that is not a link makes readlink fail with another errno and
    // is Failed.
    const ssize_t n = ::readlink(QFile::encodeName(full(path)).constData(), buf, sizeof buf - 1);
    if (n < 0) {
        if (errno == ENOENT)
            return Status::Missing;
        sysFail(QStringLiteral("Cannot read the link"), path);
        return Status::Failed;
    }
    target = QFile::decodeName(QByteArray(buf, int(n)));
    return Status::Ok;
}

bool FileTransport::hardLink(const QString &from, const QString &to)
{
    // With EEXIST the file already at `to` is left as it is and the call succeeds.
    if (::link(QFile::encodeName(full(from)).constData(), QFile::encodeName(full(to)).constData()) != 0
        && errno != EEXIST)
        return sysFail(QStringLiteral("Cannot link"), to);
    return true;
}
