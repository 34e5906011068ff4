#pragma once

#include <QHash>
#include <QMutex>
#include <QString>

namespace markup {

// Decides whether a reference written in a page (an href or src value)
// names a file of the site that exists. The checker asks it for every
// local reference; it must be safe to call from any thread.
class ReferenceResolver
{
public:
    virtual ~ReferenceResolver() = default;
    // baseFile: the page's own path. True when the reference is not local
    // (it has a scheme, starts with "//", or is only a fragment) or names a
    // file or folder that serves a page.
    virtual bool exists(const QString &baseFile, const QString &reference) const = 0;
};

// The plain resolution: a path relative to the page's folder (or, starting
// with "/", to `siteRoot` when one is set, else the file system), without
// its "?query" and "#fragment", percent-decoded. A folder counts when it has
// an index page (index.html, index.htm, default.htm or default.html).
class FileReferenceResolver : public ReferenceResolver
{
public:
    explicit FileReferenceResolver(QString siteRoot = {});
    bool exists(const QString &baseFile, const QString &reference) const override;

    // The local path a reference names, or an empty string when it is not
    // local (scheme, "//", "data:", "mailto:", a fragment alone ...).
    static QString localPath(const QString &baseFile, const QString &reference, const QString &siteRoot = {});

private:
    static bool fileOrIndexExists(const QString &path);
    QString m_siteRoot;
    // What was found for each path asked (pages of a site name the same
    // files again and again).
    mutable QMutex m_mutex;
    mutable QHash<QString, bool> m_known;
};

} // namespace markup
