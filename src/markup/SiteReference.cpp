/*
 * Parses the references that pages contain: it splits off the query and fragment, tells web
 * addresses from local ones, resolves local ones to cleaned absolute paths, picks a folder's index
 * page and classes LINK rel values. resolve first tries joinClean, a string-only join for the
 * common case, and falls back to QDir whenever joinClean declines. Index names come from a
 * comma-separated setting through cleanIndexNames, with the defaults taking over when no name is
 * left.
 */
#include "markup/SiteReference.h"

#include "markup/FileReference.h"

#include <QDir>
#include <algorithm>

namespace {

// A clean absolute folder: "/" or "/a/b" with no empty, "." or ".." part.
bool isCleanFolder(QStringView dir)
{
    // Only slash-led folders qualify; a drive path such as "C:/x" fails here and takes the QDir
    // way.
    if (dir.isEmpty() || dir[0] != QLatin1Char('/'))
        return false;
    if (dir.size() == 1)
        return true;
    // A trailing slash would leave an empty last part, so "/a/" is refused.
    if (dir.back() == QLatin1Char('/'))
        return false;
    qsizetype from = 1;
    // The loop runs once past the last slash: for "/a/b", from takes the values 1, 3 and then 5,
    // which ends it.
    while (from <= dir.size()) {
        qsizetype to = dir.indexOf(QLatin1Char('/'), from);
        if (to < 0)
            to = dir.size();
        const QStringView part = dir.mid(from, to - from);
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
        from = to + 1;
    }
    return true;
}

// The common case of resolving, without QDir: a relative path of plain
// parts (and "." or ".." parts that stay inside the folder's path) joined to
// a clean absolute folder. The result is what cleanPath gives; false for
// anything else (the caller takes the general way).
bool joinClean(const QString &dir, const QString &rel, QString *out)
{
    // A rel that starts with "/" or ":" is left to QDir.
    if (rel.isEmpty() || rel[0] == QLatin1Char('/') || rel[0] == QLatin1Char(':') || !isCleanFolder(dir))
        return false;
    QString r;
    r.reserve(dir.size() + rel.size() + 1);
    r = dir;
    // At the root, r is emptied so that "/" plus "a" gives "/a", not "//a".
    if (r.size() == 1)
        r.clear(); // the root: parts add their own "/"
    qsizetype from = 0;
    while (from <= rel.size()) {
        qsizetype to = rel.indexOf(QLatin1Char('/'), from);
        const bool last = to < 0;
        if (last)
            to = rel.size();
        const QStringView part = QStringView(rel).mid(from, to - from);
        // An empty part is allowed only at the end, so "a/" resolves like "a".
        if (part.isEmpty()) {
            if (!last)
                return false; // "a//b"
        } else if (part == QLatin1String(".")) {
        } else if (part == QLatin1String("..")) {
            // ".." drops the last part: "/a/b" with "../c" goes to "/a" and then "/a/c". A cut at
            // index 0 would leave only the root, so "/a" with ".." is refused.
            const qsizetype cut = r.lastIndexOf(QLatin1Char('/'));
            if (cut <= 0)
                return false; // to the root or above it
            r.truncate(cut);
        } else {
            r += QLatin1Char('/');
            r += part;
        }
        from = to + 1;
    }
    // This happens for the root joined with "." parts only; the general way then gives "/".
    if (r.isEmpty())
        return false;
    *out = r;
    return true;
}

} // namespace

namespace {
inline bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
// Whether text equals name (lower case), ignoring ASCII letter case.
bool equalsLower(std::string_view text, std::string_view name)
{
    if (text.size() != name.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only ASCII letters are folded, so name must already be in lower case.
        const char c = text[i] >= 'A' && text[i] <= 'Z' ? char(text[i] - 'A' + 'a') : text[i];
        if (c != name[i])
            return false;
    }
    return true;
}
} // namespace

namespace SiteReference {

ReferenceParts split(const QString &reference)
{
    qsizetype cut = -1;
    // The first '#' or '?' wins: "a.html?x#y" splits into "a.html" and "?x#y".
    for (qsizetype i = 0; i < reference.size(); ++i) {
        const QChar c = reference[i];
        if (c == QLatin1Char('#') || c == QLatin1Char('?')) {
            cut = i;
            break;
        }
    }
    if (cut < 0)
        return {reference, {}};
    return {reference.left(cut), reference.mid(cut)};
}

bool isWebAddress(const QString &reference)
{
    if (reference.startsWith(QLatin1String("//")))
        return true;
    qsizetype i = 0;
    const qsizetype n = reference.size();
    // A scheme starts with an ASCII letter, followed by ASCII letters, digits, '+', '-' or '.'.
    if (n == 0 || !(reference[0].isLetter() && reference[0].unicode() < 128))
        return false;
    while (i < n) {
        const QChar c = reference[i];
        const bool ok = c.unicode() < 128 && (c.isLetterOrNumber() || c == QLatin1Char('+') || c == QLatin1Char('-') ||
                                               c == QLatin1Char('.'));
        if (!ok)
            break;
        ++i;
    }
    // One letter before the colon is a drive letter, not a scheme.
    if (i < 2 || i >= n || reference[i] != QLatin1Char(':'))
        return false;
    // "file:" passes the scheme test but stays local.
    return !FileReference::isFileReference(reference);
}

QString resolve(const QString &file, const QString &baseDir)
{
    if (file.isEmpty())
        return {};
    QString p = file;
    if (FileReference::isFileReference(p)) {
        p = FileReference::toPath(p);
        if (FileReference::isFileReference(p)) // "file:name" without slashes
            p = p.mid(5);
        // Dropping nine characters keeps the slash, so "localhost/a" becomes "/a".
        if (p.startsWith(QLatin1String("localhost/"), Qt::CaseInsensitive))
            p = p.mid(9);
    }
    // Backslashes become slashes before joining, so "img\a.png" resolves like "img/a.png".
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (p.isEmpty())
        return {};
    QString quick;
    if (joinClean(baseDir, p, &quick))
        return quick;
    // QDir makes p absolute against baseDir (an absolute p stays as it is), and cleanPath folds
    // ".", ".." and doubled slashes.
    return QDir::cleanPath(QDir(baseDir).absoluteFilePath(p));
}

QString bareName(const QString &reference)
{
    // With no separator both searches give -1, so cut + 1 is 0 and the whole text comes back.
    const qsizetype cut = std::max(reference.lastIndexOf(QLatin1Char('\\')), reference.lastIndexOf(QLatin1Char('/')));
    return reference.mid(cut + 1);
}

QStringList defaultIndexNames()
{
    return {QStringLiteral("index.html"), QStringLiteral("index.htm"), QStringLiteral("default.htm"),
            QStringLiteral("default.html")};
}

QStringList cleanIndexNames(const QStringList &names)
{
    QStringList out;
    // The duplicate check runs after trimming, so " index.html" and "index.html" count once.
    for (QString n : names) {
        n = n.trimmed();
        // A bare file name: anything else would reach out of the folder.
        if (!n.isEmpty() && n != QLatin1String(".") && n != QLatin1String("..") && !n.contains(QLatin1Char('/')) &&
            !n.contains(QLatin1Char('\\')) && !out.contains(n))
            out << n;
    }
    return out;
}

QStringList indexNamesFrom(const QString &setting)
{
    // An empty setting splits into one empty name, which cleanIndexNames drops, so the defaults
    // are used.
    const QStringList names = cleanIndexNames(setting.split(QLatin1Char(',')));
    return names.isEmpty() ? defaultIndexNames() : names;
}

QString indexPage(const QString &folder, const QStringList &names, const std::function<bool(const QString &)> &isFile)
{
    // A slash is added only when missing, so "/s" and "/s/" both give "/s/index.html".
    const QString dir = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    for (const QString &name : names)
        if (isFile(dir + name))
            return dir + name;
    return {};
}

bool isMetadataRel(std::string_view rel)
{
    bool metadata = false;
    std::size_t p = 0;
    // Tokens are runs of non-blank characters; blanks are the HTML space characters in isBlank.
    while (p < rel.size()) {
        while (p < rel.size() && isBlank(rel[p]))
            ++p;
        std::size_t e = p;
        while (e < rel.size() && !isBlank(rel[e]))
            ++e;
        const std::string_view token = rel.substr(p, e - p);
        p = e;
        if (token.empty())
            continue;
        for (const std::string_view kind : {"canonical", "shortlink", "edit", "edituri", "wlwmanifest", "pingback",
                                            "webmention", "dns-prefetch", "preconnect"})
            metadata = metadata || equalsLower(token, kind);
        // A link that also loads a part of the page is one.
        for (const std::string_view kind : {"stylesheet", "icon", "preload", "modulepreload", "prefetch", "manifest"})
            if (equalsLower(token, kind))
                return false;
    }
    return metadata;
}

} // namespace SiteReference
