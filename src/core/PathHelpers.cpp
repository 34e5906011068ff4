/*
 * Small file-system helpers: existence tests, splitting text at a separator's last occurrence, and
 * copying one file, or a folder's files, through a temporary file beside the target that is
 * renamed over it. copyFolderFiles calls copyFile for each file and collects its messages.
 */
#include "core/PathHelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <filesystem>

namespace PathHelpers {

bool dirExists(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo fi(path);
    // Executable on a folder means it can be entered.
    return fi.isDir() && fi.isExecutable();
}

bool fileExists(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo fi(path);
    const QString name = fi.fileName();
    if (name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'))) {
        const QDir dir = fi.dir();
        return dir.exists() && !dir.entryList({name}, QDir::Files).isEmpty();
    }
    return fi.isFile();
}

QString afterLast(const QString &text, const QString &sep)
{
    const qsizetype i = sep.isEmpty() ? -1 : text.lastIndexOf(sep);
    // E.g. afterLast("a/b/c", "/") is "c"; without the separator, the whole text comes back.
    return i < 0 ? text : text.mid(i + sep.size());
}

QString beforeLast(const QString &text, const QString &sep)
{
    const qsizetype i = sep.isEmpty() ? -1 : text.lastIndexOf(sep);
    // beforeLast("a/b/c", "/") is "a/b"; without the separator, the result is empty.
    return i < 0 ? QString() : text.left(i);
}

bool copyFile(const QString &source, const QString &target, QString *error)
{
    auto fail = [&](const QString &reason) {
        if (error)
            *error = QStringLiteral("Cannot copy %1 to %2: %3")
                         .arg(QDir::toNativeSeparators(source), QDir::toNativeSeparators(target), reason);
        return false;
    };
    const QFileInfo from(source);
    const QFileInfo to(target);
    // Compared only when both exist, since canonicalFilePath is empty for a missing file.
    if (from.exists() && to.exists() && from.canonicalFilePath() == to.canonicalFilePath())
        return true; // already there: replacing it would lose it
    if (!from.isFile())
        return fail(from.exists() ? QStringLiteral("not a file") : QStringLiteral("No such file or directory"));
    // A temporary file beside the target, filled by the kernel's own copy
    // and renamed over the target: the target is either the old file or the
    // whole new one.
    QTemporaryFile temp(to.absolutePath() + QStringLiteral("/.pexora-copy-XXXXXX"));
    // On any failure below, the temporary file is deleted when temp goes out of scope.
    temp.setAutoRemove(true);
    if (!temp.open())
        return fail(temp.errorString());
    const std::filesystem::path tempPath = QFile::encodeName(temp.fileName()).toStdString();
    // Closed but still present, which is why the copy must overwrite it.
    temp.close();
    std::error_code ec;
    std::filesystem::copy_file(QFile::encodeName(source).toStdString(), tempPath,
                               std::filesystem::copy_options::overwrite_existing, ec);
    if (ec)
        return fail(QString::fromLocal8Bit(ec.message().c_str()));
    QFile::setPermissions(temp.fileName(), from.permissions()); // not the temporary file's 0600
    // The temporary file shares the target's folder, so this rename stays within one file system.
    std::filesystem::rename(tempPath, QFile::encodeName(target).toStdString(), ec);
    if (ec)
        return fail(QString::fromLocal8Bit(ec.message().c_str()));
    temp.setAutoRemove(false); // renamed away
    return true;
}

bool copyFolderFiles(const QString &appDir, const QString &subfolder, const QString &target, QString *error)
{
    if (error)
        error->clear();
    // subfolder is appended without adding a separator.
    const QDir src(appDir + QDir::fromNativeSeparators(subfolder));
    // False with no message when the source folder or the target folder is missing.
    if (!src.exists() || !QFileInfo(target).isDir())
        return false;
    const QString to = QDir::fromNativeSeparators(target);
    bool ok = true;
    // Only the files directly in the folder, hidden ones included; subfolders are not copied.
    for (const QString &f : src.entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot)) {
        const QString dest = to + (to.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) + f;
        QString why;
        if (!copyFile(src.filePath(f), dest, &why)) {
            ok = false;
            if (error)
                *error += (error->isEmpty() ? QString() : QStringLiteral("\n")) + why;
        }
    }
    return ok;
}

} // namespace PathHelpers

