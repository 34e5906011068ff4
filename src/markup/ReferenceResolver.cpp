#include "markup/ReferenceResolver.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace markup {

FileReferenceResolver::FileReferenceResolver(QString siteRoot)
    : m_siteRoot(std::move(siteRoot))
{
}

QString FileReferenceResolver::localPath(const QString &baseFile, const QString &reference, const QString &siteRoot)
{
    QString ref = reference.trimmed();
    const qsizetype cut = [&] {
        qsizetype c = ref.size();
        const qsizetype hash = ref.indexOf(QLatin1Char('#'));
        const qsizetype query = ref.indexOf(QLatin1Char('?'));
        if (hash >= 0)
            c = std::min(c, hash);
        if (query >= 0)
            c = std::min(c, query);
        return c;
    }();
    ref.truncate(cut);
    if (ref.isEmpty() || ref.startsWith(QLatin1String("//")) || ref.startsWith(QLatin1String("\\\\")))
        return {};
    // A scheme: letters, digits, "+", "-", "." before a ":" (a drive letter
    // "C:" is a path on Windows, a scheme elsewhere: no page links that way).
    for (qsizetype i = 0; i < ref.size(); ++i) {
        const QChar c = ref[i];
        if (c == QLatin1Char(':')) {
            if (i > 0)
                return {};
            break;
        }
        if (!(c.isLetterOrNumber() || c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('.')))
            break;
        if (i == 0 && !c.isLetter())
            break;
    }
    if (ref.contains(QLatin1Char('{')) || ref.contains(QLatin1Char('$')) || ref.contains(QLatin1String("<%")))
        return {}; // a template placeholder, not a file name
    const QString decoded = QUrl::fromPercentEncoding(ref.toUtf8());
    QString path;
    if (decoded.startsWith(QLatin1Char('/')))
        path = siteRoot.isEmpty() ? decoded : QDir(siteRoot).filePath(decoded.mid(1));
    else
        path = QFileInfo(baseFile).absoluteDir().filePath(decoded);
    return QDir::cleanPath(path);
}

bool FileReferenceResolver::exists(const QString &baseFile, const QString &reference) const
{
    const QString path = localPath(baseFile, reference, m_siteRoot);
    if (path.isEmpty())
        return true;
    {
        const QMutexLocker lock(&m_mutex);
        if (const auto it = m_known.constFind(path); it != m_known.constEnd())
            return *it;
    }
    const bool found = fileOrIndexExists(path);
    const QMutexLocker lock(&m_mutex);
    m_known.insert(path, found);
    return found;
}

bool FileReferenceResolver::fileOrIndexExists(const QString &path)
{
    const QFileInfo info(path);
    if (info.isFile())
        return true;
    if (!info.isDir())
        return false;
    const QDir dir(path);
    for (const char *index : {"index.html", "index.htm", "default.htm", "default.html"})
        if (QFileInfo(dir.filePath(QLatin1String(index))).isFile())
            return true;
    return false;
}

} // namespace markup
