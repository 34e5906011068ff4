#pragma once

#include "markup/SiteReference.h"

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

// References resolved as publishing resolves them (SiteReference): without
// their "?query" and "#fragment", percent-decoded, "file:" references as
// paths, backslashes as folder separators, relative ones against the page's
// folder; web addresses ("http:", "mailto:", "data:", "//host" ...) are not
// local. A path starting with "/" counts from `siteRoot` when one is set.
// A folder counts when it holds one of its index pages (indexNames, as the
// publishing setting has them).
class FileReferenceResolver : public ReferenceResolver
{
public:
    explicit FileReferenceResolver(QString siteRoot = {}, QStringList indexNames = SiteReference::defaultIndexNames());
    bool exists(const QString &baseFile, const QString &reference) const override;

    // The local path a reference names, or an empty string when it is not
    // local (a web address, a fragment alone, a template placeholder ...).
    static QString localPath(const QString &baseFile, const QString &reference, const QString &siteRoot = {});

private:
    bool fileOrIndexExists(const QString &path) const;
    QString m_siteRoot;
    QStringList m_indexNames;
    // What was found for each path asked (pages of a site name the same
    // files again and again).
    mutable QMutex m_mutex;
    mutable QHash<QString, bool> m_known;
};

} // namespace markup
