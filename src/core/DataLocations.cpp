/*
 * Builds the two layouts the header describes: forProgram picks one, and the path getters join
 * names onto the chosen folders. Only the installed layout has side effects: configFile seeds a
 * missing settings file from the shipped data, and prepareAppletWorkFolder mirrors the shipped
 * applet class store into the cache. join returns native separators, so code that builds further
 * paths converts back first.
 */
#include "core/DataLocations.h"

#include "core/PathHelpers.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
const QString kShare = QStringLiteral("/../share/pexora");
const QString kJava = QStringLiteral("java");
} // namespace

QString DataLocations::join(const QString &dir, const QString &name)
{
    return QDir::toNativeSeparators(dir + QLatin1Char('/') + name);
}

DataLocations DataLocations::singleFolder(const QString &dir)
{
    DataLocations l;
    l.m_programDir = dir;
    l.m_dataDir = dir;
    l.m_configDir = dir;
    l.m_cacheDir = dir;
    l.m_userDataDir = dir;
    return l;
}

DataLocations DataLocations::installed(const QString &programDir, const QString &dataDir, const QString &configDir,
                                       const QString &cacheDir, const QString &userDataDir)
{
    DataLocations l;
    l.m_installed = true;
    l.m_programDir = programDir;
    l.m_dataDir = dataDir;
    l.m_configDir = configDir;
    l.m_cacheDir = cacheDir;
    l.m_userDataDir = userDataDir;
    return l;
}

DataLocations DataLocations::forProgram(const QString &programDir, const QString &home)
{
    const QString program = QDir(programDir).absolutePath();
    if (!home.isEmpty()) {
        // The program folder stays the executable's folder, so sibling programs are still found
        // beside it.
        DataLocations l = singleFolder(QDir(home).absolutePath());
        l.m_programDir = program;
        return l;
    }
    // E.g. /usr/bin gives /usr/bin/../share/pexora, which canonicalFilePath resolves to
    // /usr/share/pexora.
    const QFileInfo share(program + kShare);
    if (share.isDir())
        return installed(program, share.canonicalFilePath(), perUserConfig(), perUserCache(), perUserData());
    return singleFolder(program);
}

QString DataLocations::perUserConfig()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/pexora");
}

QString DataLocations::perUserCache()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/pexora");
}

QString DataLocations::perUserData()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/pexora");
}

QString DataLocations::configFile(const QString &name) const
{
    const QString path = join(m_configDir, name);
    if (!m_installed)
        return path;
    // Made before the copy, which writes into it.
    QDir().mkpath(m_configDir);
    const QString shipped = dataPath(name);
    // Only a missing user file is seeded, so an edited copy is never replaced by the shipped one.
    if (!QFileInfo::exists(path) && QFileInfo(shipped).isFile()) {
        PathHelpers::copyFile(shipped, path);
        // The shipped file is read-only; the user's copy is theirs to change.
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner | QFileDevice::ReadOwner);
    }
    return path;
}

QString DataLocations::appletWorkFolder() const
{
    return join(m_installed ? m_cacheDir : m_dataDir, kJava);
}

bool DataLocations::prepareAppletWorkFolder(QString *error) const
{
    if (error)
        error->clear();
    // Back to forward slashes before relative paths are joined below.
    const QString work = QDir::fromNativeSeparators(appletWorkFolder());
    if (!QDir().mkpath(work)) {
        if (error)
            *error = QStringLiteral("Cannot create %1").arg(QDir::toNativeSeparators(work));
        return false;
    }
    // In one folder the work folder is the class store itself, so there is nothing to copy.
    if (!m_installed)
        return true;
    const QString store = m_dataDir + QLatin1Char('/') + kJava;
    bool ok = true;
    QDirIterator it(store, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo from(it.next());
        const QString rel = QDir(store).relativeFilePath(from.absoluteFilePath());
        const QFileInfo to(work + QLatin1Char('/') + rel);
        // A copy as large as the shipped file and not older is taken as current and skipped.
        if (to.exists() && to.size() == from.size() && to.lastModified() >= from.lastModified())
            continue;
        // Subfolders of the store are recreated before their files are copied.
        QDir().mkpath(to.absolutePath());
        QString why;
        if (!PathHelpers::copyFile(from.absoluteFilePath(), to.absoluteFilePath(), &why)) {
            ok = false;
            if (error)
                *error += (error->isEmpty() ? QString() : QStringLiteral("\n")) + why;
            // One failed file does not stop the rest; the messages are joined with newlines.
            continue;
        }
        // copyFile carries the shipped file's permissions over, so owner write is added back.
        QFile::setPermissions(to.absoluteFilePath(),
                              QFile::permissions(to.absoluteFilePath()) | QFileDevice::WriteOwner);
    }
    return ok;
}
