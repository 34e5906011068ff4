#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <string_view>

// How a reference written in a page names a file: shared by publishing,
// which copies what references name, and the page checker, which reports
// references to files that are not there.
// A reference split into the file it names and what follows the file
// ("#anchor" or "?query"), which is no part of the file.
struct ReferenceParts {
    QString file;
    QString suffix;
};

namespace SiteReference {

// Splits at the first '#' or '?'.
ReferenceParts split(const QString &reference);
// A web address: a scheme of two or more characters ("http:", "https:",
// "ftp:", "mailto:", "javascript:" ...) other than "file:", or "//host".
// Web addresses are never opened, copied or rewritten.
bool isWebAddress(const QString &reference);
// The absolute, cleaned path a file reference resolves to: "file:"
// references through FileReference::toPath, relative ones against baseDir
// (the folder of the document in which they stand). Backslashes count as
// folder separators. Empty for an empty reference.
QString resolve(const QString &file, const QString &baseDir);
// The file name without any folder, whichever separator the text uses.
QString bareName(const QString &reference);

// The names a folder's index page may have, in the order they are tried:
// a reference to a folder stands for the first of them in it.
QStringList defaultIndexNames();
// The setting that holds them in the per-user store ("Publish" group):
// the names separated by commas; cleanIndexNames() of it, or the defaults
// when nothing is left.
inline QString indexNamesKey() { return QStringLiteral("Publish/IndexPages"); }
QStringList indexNamesFrom(const QString &setting);
// Bare file names only (no folder separator, ".", ".." or empty), each
// once, blanks around them removed.
QStringList cleanIndexNames(const QStringList &names);
// The path of a folder's index page: folder + "/" + the first of names
// for which isFile is true; empty when none is.
QString indexPage(const QString &folder, const QStringList &names, const std::function<bool(const QString &)> &isFile);


// Links that say something about the page instead of being part of it:
// a LINK whose rel holds "canonical", "shortlink", "edit", "edituri",
// "wlwmanifest", "pingback", "webmention", "dns-prefetch" or "preconnect"
// (and nothing that loads a part of the page, such as "stylesheet" or
// "icon"). Their references are left as written: publishing neither
// follows nor rewrites them, and the checker does not look for their files.
bool isMetadataRel(std::string_view rel);

} // namespace SiteReference
