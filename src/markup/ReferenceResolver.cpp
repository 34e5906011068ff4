/*
 * Turns a page reference into a local path and answers whether it exists as a file, or as a folder
 * that holds an index page. Each answer is cached by path. localPath drops the query and fragment,
 * skips web addresses, "\\" share paths and template text, percent-decodes, and resolves a leading
 * "/" against the site root when one is set.
 */
#include "markup/ReferenceResolver.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace markup {

FileReferenceResolver::FileReferenceResolver(QString siteRoot, QStringList indexNames)
    : m_siteRoot(std::move(siteRoot))
    , m_indexNames(std::move(indexNames))
{
}

QString FileReferenceResolver::localPath(const QString &baseFile, const QString &reference, const QString &siteRoot)
{
    const QString file = SiteReference::split(reference.trimmed()).file;
    if (file.isEmpty() || SiteReference::isWebAddress(file) || file.startsWith(QLatin1String("\\\\")))
        return {};
    if (file.contains(QLatin1Char('{')) || file.contains(QLatin1Char('$')) || file.contains(QLatin1String("<%")))
        return {}; // a template placeholder, not a file name
    const QString decoded = QUrl::fromPercentEncoding(file.toUtf8());
    if (decoded.startsWith(QLatin1Char('/')) && !siteRoot.isEmpty())
        return SiteReference::resolve(decoded.size() == 1 ? QStringLiteral(".") : decoded.mid(1), siteRoot);
    return SiteReference::resolve(decoded, QFileInfo(baseFile).absolutePath());
}

bool FileReferenceResolver::exists(const QString &baseFile, const QString &reference) const
{
    const QString path = localPath(baseFile, reference, m_siteRoot);
    // An empty path means the reference is not local, and that counts as existing.
    if (path.isEmpty())
        return true;
    {
        const QMutexLocker lock(&m_mutex);
        if (const auto it = m_known.constFind(path); it != m_known.constEnd())
            return *it;
    }
    // The file system is asked outside the lock, so two threads may check one path at once; each
    // then stores what it found.
    const bool found = fileOrIndexExists(path);
    const QMutexLocker lock(&m_mutex);
    m_known.insert(path, found);
    return found;
}

bool FileReferenceResolver::fileOrIndexExists(const QString &path) const
{
    const QFileInfo info(path);
    if (info.isFile())
        return true;
    // A folder counts only when one of the index names is a file in it.
    return info.isDir() &&
           !SiteReference::indexPage(path, m_indexNames, [](const QString &page) { return QFileInfo(page).isFile(); })
                .isEmpty();
}

} // namespace markup
