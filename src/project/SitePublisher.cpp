#include "project/SitePublisher.h"

#include "core/HeapReserve.h"
#include "core/PathHelpers.h"
#include "editor/TextCodec.h"
#include "project/FileCopy.h"
#include "project/OrderedJobs.h"
#include "project/EveryReference.h"
#include "project/ReferenceScan.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUrl>

#include <algorithm>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#ifdef Q_OS_UNIX
#include <dirent.h>
#include <sys/stat.h>
#endif

namespace AppletMarks {

QStringList classFiles(unsigned mark)
{
    static const QStringList animator = {QStringLiteral("animator.class"), QStringLiteral("imagenotfoundexception.class"),
                                         QStringLiteral("parseexception.class")};
    switch (mark) {
    case AnimFolder:
    case AnimatorClass: return animator;
    case Scroll1Folder:
    case Scroll1Class: return {QStringLiteral("scroll_1.class")};
    case TextRippleFolder:
    case TextRippleClass: return {QStringLiteral("textripple.class")};
    case SpriteSwarmFolder:
    case SpriteSwarmClass: return {QStringLiteral("spriteswarm.class")};
    case BlinkBarsFolder:
    case BlinkBarsClass: return {QStringLiteral("blinkbars.class")};
    case BlinkBullFolder:
    case BlinkBullClass: return {QStringLiteral("blinkbull.class")};
    case BlinkLineFolder:
    case BlinkLineClass: return {QStringLiteral("blinkline.class")};
    default: return {};
    }
}

} // namespace AppletMarks

namespace {

struct Ending {
    const char *text;
    unsigned mark;
};
const Ending kFolderEndings[] = {
    {"ANIM", AppletMarks::AnimFolder},           {"SCROLL_1", AppletMarks::Scroll1Folder},
    {"TEXTRIPPLE", AppletMarks::TextRippleFolder}, {"SPRITESWARM", AppletMarks::SpriteSwarmFolder},
    {"BLINKBARS", AppletMarks::BlinkBarsFolder}, {"BLINKBULL", AppletMarks::BlinkBullFolder},
    {"BLINKLINE", AppletMarks::BlinkLineFolder},
};
const Ending kClassEndings[] = {
    {"ANIMATOR.CLASS", AppletMarks::AnimatorClass},       {"SCROLL_1.CLASS", AppletMarks::Scroll1Class},
    {"TEXTRIPPLE.CLASS", AppletMarks::TextRippleClass},   {"SPRITESWARM.CLASS", AppletMarks::SpriteSwarmClass},
    {"BLINKBARS.CLASS", AppletMarks::BlinkBarsClass},     {"BLINKBULL.CLASS", AppletMarks::BlinkBullClass},
    {"BLINKLINE.CLASS", AppletMarks::BlinkLineClass},
};

// An "other file" whose copy failure goes unreported: class files and
// applet folders come from the applet class store instead.
bool suppliedByStore(const QString &text)
{
    QString up = text.toUpper();
    while (up.endsWith(QLatin1Char('/')) || up.endsWith(QLatin1Char('\\')))
        up.chop(1);
    if (up.endsWith(QLatin1String(".CLASS")))
        return true;
    for (const Ending &e : kFolderEndings)
        if (up.endsWith(QLatin1String(e.text)))
            return true;
    return false;
}

// What identifies a file: device and inode where there are such, else the
// canonical path. Empty when the path names no regular file.
QString fileIdentity(const QString &path)
{
#ifdef Q_OS_UNIX
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    return QString::number(quint64(st.st_dev)) + QLatin1Char(':') + QString::number(quint64(st.st_ino));
#else
    const QFileInfo fi(path);
    return fi.isFile() ? fi.canonicalFilePath() : QString();
#endif
}

// The identities of the files in a folder (not below it), from its listing.
QSet<QString> filesIn(const QString &folder)
{
    QSet<QString> out;
#ifdef Q_OS_UNIX
    DIR *d = ::opendir(QFile::encodeName(folder).constData());
    struct stat st {};
    if (d && ::fstat(::dirfd(d), &st) == 0) {
        const QString device = QString::number(quint64(st.st_dev)) + QLatin1Char(':');
        while (const dirent *e = ::readdir(d))
            if (e->d_type == DT_REG || e->d_type == DT_UNKNOWN)
                out.insert(device + QString::number(quint64(e->d_ino)));
    }
    if (d)
        ::closedir(d);
#else
    Q_UNUSED(folder);
#endif
    return out;
}

bool badName(const QString &name)
{
    return name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..");
}

} // namespace

namespace {

struct Splice {
    qsizetype start;
    qsizetype length;
    QByteArray bytes;
};

// The applet rules: a CODEBASE value ending in an applet's folder becomes
// "classes"; a CODE value ending in an applet's class file marks it.
QString appletReplacement(bool codebase, bool code, const QString &file, unsigned *marks, bool *classMark)
{
    *classMark = false;
    if (codebase) {
        QString folder = file.toUpper();
        while (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
            folder.chop(1);
        for (const Ending &e : kFolderEndings) {
            if (folder.endsWith(QLatin1String(e.text))) {
                *marks |= e.mark;
                return QStringLiteral("classes");
            }
        }
    } else if (code) {
        const QString up = file.toUpper();
        for (const Ending &e : kClassEndings) {
            if (up.endsWith(QLatin1String(e.text))) {
                *marks |= e.mark;
                *classMark = true;
            }
        }
    }
    return {};
}

void applySplices(const QByteArray &bytes, const QList<Splice> &splices, RewriteResult *r)
{
    if (splices.isEmpty())
        return;
    r->changed = true;
    qsizetype grow = 0;
    for (const Splice &s : splices)
        grow += s.bytes.size() - s.length;
    r->text.reserve(bytes.size() + grow);
    qsizetype at = 0;
    for (const Splice &s : splices) {
        r->text.append(bytes.constData() + at, s.start - at);
        r->text.append(s.bytes);
        at = s.start + s.length;
    }
    r->text.append(bytes.constData() + at, bytes.size() - at);
}

bool isRegularFile(const QString &path)
{
#ifdef Q_OS_UNIX
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
#else
    return QFileInfo(path).isFile();
#endif
}

// A name as a reference in the text's encoding; characters the encoding
// cannot hold are percent-encoded as UTF-8.
QByteArray encodedReference(const SourceText &src, const QString &name)
{
    const QString text = EveryReference::percentEncode(name);
    bool ok = true;
    QByteArray enc = src.encode(text, &ok);
    if (ok)
        return enc;
    return QUrl::toPercentEncoding(text, "/!$*+,-.:;=@_~[]{}|^`");
}

} // namespace

RewriteResult rewriteReferences(const SourceText &src, const QString &baseDir, const RewriteMap &map)
{
    RewriteResult r;
    QList<Splice> splices;
    const QByteArray &bytes = src.bytes;

    ReferenceScan::scan(bytes.constData(), bytes.size(), [&](const ReferenceScan::Value &v) {
        if (v.length == 0 ||
            (v.attribute == ReferenceScan::Attribute::Href && EveryReference::inMetadataLink(bytes.constData(), bytes.size(), v.start)))
            return;
        const QString value = src.decode(v.start, v.length);
        const ReferenceParts parts = SiteReference::split(value);
        if (parts.file.isEmpty() || SiteReference::isWebAddress(parts.file))
            return;
        bool classMark = false;
        QString replacement = appletReplacement(v.attribute == ReferenceScan::Attribute::Codebase,
                                                v.attribute == ReferenceScan::Attribute::Code, parts.file, &r.marks,
                                                &classMark);
        if (replacement.isEmpty()) {
            const QString path = SiteReference::resolve(parts.file, baseDir);
            QString name = map.nameOf(path);
            if (name.isEmpty() && map.noIndex.contains(path))
                ++r.missing[path];
            // The applet's class files are copied beside the documents.
            if (name.isEmpty() && classMark)
                name = SiteReference::bareName(parts.file);
            if (name.isEmpty())
                return;
            replacement = name + parts.suffix;
        }
        if (replacement == value)
            return;
        bool ok = true;
        QByteArray enc = src.encode(replacement, &ok);
        if (ok)
            splices.append({v.start, v.length, std::move(enc)});
    });
    applySplices(bytes, splices, &r);
    return r;
}

namespace {

// One reference of the every-reference rewrite: what its file part (start,
// rawLength bytes as written, file decoded, path resolved) becomes. name is
// the file's name in the site (empty: not published); encoded, when not
// null, that name as a reference in src's encoding; missing() tells whether
// the path names no file. The same rule serves a fresh scan and the places
// kept from collecting.
template <class Missing>
void rewriteOne(const SourceText &src, qsizetype start, qsizetype rawLength, EveryReference::Role role,
                const QString &file, const QString &path, QString name, const QByteArray *encoded,
                const Missing &missing, RewriteResult &r, QList<Splice> &splices)
{
    bool classMark = false;
    const QString applet = appletReplacement(role == EveryReference::Role::Codebase, role == EveryReference::Role::Code,
                                             file, &r.marks, &classMark);
    QByteArray replacement;
    if (!applet.isEmpty()) {
        bool ok = true;
        replacement = src.encode(applet, &ok);
    } else {
        if (name.isEmpty() && classMark) {
            name = SiteReference::bareName(file);
            encoded = nullptr;
        }
        if (name.isEmpty()) {
            if (role == EveryReference::Role::Plain && !path.isEmpty() && missing())
                ++r.missing[path];
            return;
        }
        replacement = encoded ? *encoded : encodedReference(src, name);
    }
    if (QByteArrayView(src.bytes.constData() + start, rawLength) == replacement)
        return;
    splices.append({start, rawLength, std::move(replacement)});
}

} // namespace

RewriteResult rewriteEveryReference(const SourceText &src, const QString &baseDir, const RewriteMap &map,
                                    bool stylesheet, RewriteCache *cache)
{
    RewriteResult r;
    QList<Splice> splices;
    const QByteArray &bytes = src.bytes;
    RewriteCache own;
    RewriteCache &c = cache ? *cache : own;
    QHash<QString, QString> &resolved = c.resolved[baseDir]; // file part -> path
    auto visit = [&](const EveryReference::Value &v) {
        const EveryReference::FilePart part = EveryReference::filePart(src, v);
        if (part.file.isEmpty() || SiteReference::isWebAddress(part.file))
            return;
        auto it = resolved.constFind(part.file);
        if (it == resolved.cend())
            it = resolved.insert(part.file, SiteReference::resolve(part.file, baseDir));
        const QString &path = it.value();
        rewriteOne(src, v.start, part.rawLength, v.role, part.file, path, map.nameOf(path), nullptr,
                   [&] {
                       auto known = c.isFile.constFind(path);
                       if (known == c.isFile.cend())
                           known = c.isFile.insert(path, isRegularFile(path));
                       return !known.value();
                   },
                   r, splices);
    };
    if (stylesheet)
        EveryReference::scanCss(bytes.constData(), bytes.size(), visit);
    else
        EveryReference::scanHtml(bytes.constData(), bytes.size(), visit);
    applySplices(bytes, splices, &r);
    return r;
}

static PublishedTarget publishedTarget(const ScannedTarget &t, const RewriteMap &map,
                                       const std::function<bool(const QString &)> &isFile)
{
    PublishedTarget p;
    if (t.local) {
        p.name = map.nameOf(t.path);
        if (!p.name.isEmpty()) {
            p.utf8 = EveryReference::percentEncode(p.name).toUtf8();
            for (const char c : std::as_const(p.utf8))
                p.ascii = p.ascii && static_cast<unsigned char>(c) < 0x80;
        }
        else
            p.missing = !t.path.isEmpty() && !isFile(t.path);
    }
    return p;
}

QList<PublishedTarget> publishedTargets(const SiteScans &scans, const RewriteMap &map)
{
    QList<PublishedTarget> out;
    out.reserve(scans.targets.size());
    for (const ScannedTarget &t : scans.targets)
        out.append(publishedTarget(t, map, isRegularFile));
    return out;
}

namespace {

// The splices of the every-reference rewrite from the kept places (marks
// and missing references into r; r.text left empty).
void scannedSplices(const SourceText &src, const ScannedFile &file, const SiteScans &scans,
                    const QList<PublishedTarget> &targets, RewriteResult &r, QList<Splice> &splices)
{
    for (const ScannedReference &ref : file.references) {
        const ScannedTarget &t = scans.targets[ref.target];
        const PublishedTarget &p = targets[ref.target];
        rewriteOne(src, ref.start, ref.length, ref.role, t.file, t.path, p.name, src.utf8 ? &p.utf8 : nullptr,
                   [&] { return p.missing; }, r, splices);
    }
}

} // namespace

RewriteResult rewriteScanned(const SourceText &src, const ScannedFile &file, const SiteScans &scans,
                             const QList<PublishedTarget> &targets)
{
    RewriteResult r;
    QList<Splice> splices;
    scannedSplices(src, file, scans, targets, r, splices);
    applySplices(src.bytes, splices, &r);
    return r;
}

QString freeName(const QString &name, const QSet<QString> &taken, int *from)
{
    qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0)
        dot = name.size();
    const QString stem = name.left(dot);
    const QString ext = name.mid(dot);
    for (int i = from ? qMax(2, *from) : 2;; ++i) {
        const QString candidate = stem + QLatin1Char('-') + QString::number(i) + ext;
        if (!taken.contains(candidate.toUpper())) {
            if (from)
                *from = i + 1;
            return candidate;
        }
    }
}

QString SitePublisher::siteFolder(const QString &place, const QString &name)
{
    QString p = place;
    if (!p.endsWith(QLatin1Char('/')) && !p.endsWith(QDir::separator()))
        p += QLatin1Char('/');
    return QDir::cleanPath(p + name);
}

namespace {

// One entry of the lists as published: its source and its target.
struct Job {
    SiteLists::Kind kind = SiteLists::Documents;
    QString text;
    QString source;
    QString name;
    QString target;
    bool ignored = false; // a web address or nothing: not published
    bool bad = false;     // no usable file name
    bool exists = false;  // the source is a file
    bool skip = false;    // the same file (device and inode) listed again
    bool renamed = false; // published under a name of its own
    QString identity;     // of the source file
    QString opened;       // of the file opened to publish it, where known
};

Job makeJob(SiteLists::Kind kind, const SiteEntry &e, const QString &site)
{
    Job j;
    j.kind = kind;
    j.text = e.text;
    j.ignored = e.text.isEmpty() || SiteReference::isWebAddress(e.text);
    j.source = e.path.isEmpty() ? SiteReference::resolve(e.text, QDir::currentPath()) : e.path;
    j.name = SiteReference::bareName(e.text);
    j.bad = badName(j.name);
    j.target = site + QLatin1Char('/') + j.name;
    return j;
}

// The names in the site, given to the files one after the other: one file
// per name, letter case ignored; a different file of a name already taken
// is published as "stem-2.ext" (then "-3" ...); the same file reached again
// (device and inode) is published once.
class SiteNames {
public:
    explicit SiteNames(qsizetype files = 0)
    {
        map.byPath.reserve(files);
        m_taken.reserve(files);
        m_byIdentity.reserve(files);
    }
    // Names j (its identity known), setting name, target, skip and renamed.
    void name(Job &j, const QString &site)
    {
        if (!j.exists)
            return;
        const auto known = m_byIdentity.constFind(j.identity);
        if (known != m_byIdentity.cend()) {
            j.skip = true;
            j.name = known.value();
        } else {
            const QString upper = j.name.toUpper();
            if (m_taken.contains(upper)) {
                j.name = freeName(j.name, m_taken, &m_counted[upper]);
                j.renamed = true;
            }
            m_taken.insert(j.name.toUpper());
            m_byIdentity.insert(j.identity, j.name);
        }
        j.target = site + QLatin1Char('/') + j.name;
        map.byPath.insert(j.source, j.name);
    }
    RewriteMap map;

private:
    QSet<QString> m_taken;               // upper-case names in the site
    QHash<QString, QString> m_byIdentity; // identity -> name in the site
    QHash<QString, int> m_counted;       // upper-case name -> the number its last new name took
};

// What publishing one file gave; its messages are said in the order of the
// files.
struct Outcome {
    QStringList failures;
    unsigned marks = 0;
    QHash<QString, int> missing;
    QString opened; // identity of the source as opened, where it was
};

QString identityText(quint64 device, quint64 inode)
{
    if (inode == 0)
        return {};
    return QString::number(device) + QLatin1Char(':') + QString::number(inode);
}

// Writes the source's bytes with the splices in between, without joining
// them first.
bool writeSpliced(const SourceText &src, const QList<Splice> &splices, const QString &target, QString *error)
{
    QList<QByteArrayView> pieces;
    pieces.reserve(2 * splices.size() + 1);
    qsizetype at = 0;
    for (const Splice &sp : splices) {
        pieces.append(QByteArrayView(src.bytes.constData() + at, sp.start - at));
        pieces.append(sp.bytes);
        at = sp.start + sp.length;
    }
    pieces.append(QByteArrayView(src.bytes.constData() + at, src.bytes.size() - at));
    return FileCopy::write(target, pieces, src.mode, error);
}

QString cantOpenMessage(const Job &j)
{
    return QStringLiteral("Can't open file ") + j.target + QStringLiteral(" which you reference.");
}

bool rewrites(const Job &j, bool every)
{
    return j.kind == SiteLists::Documents || (every && EveryReference::isStylesheet(j.source));
}

// One file's work: read, rewrite, write or copy. It runs on any of the
// threads and touches nothing but its own file and what stays unchanged
// meanwhile (map, scans and targets, which only files that are rewritten
// read).
struct PublishData {
    const RewriteMap *map = nullptr;
    const SiteScans *scans = nullptr;
    const QList<PublishedTarget> *targets = nullptr;
    bool every = false;
};
Outcome publishJob(const Job &j, const PublishData &d)
{
    Outcome o;
    const bool every = d.every;
    if (every && !j.exists && !j.bad)
        return o; // reported with the references that lead to it
    if (!rewrites(j, every)) {
        QString error;
        FileCopy::Opened opened;
        const bool copied = j.exists && FileCopy::copy(j.source, j.target, &error, {}, &opened);
        o.opened = identityText(opened.device, opened.inode);
        if (copied)
            ;
        else if (j.kind != SiteLists::Images && suppliedByStore(j.text))
            ; // the applets' classes come from the class store
        else if (j.exists || QFileInfo::exists(j.source))
            // There, but not copied: say why, not that it is missing.
            o.failures << QStringLiteral("Cannot copy ") + j.source + QStringLiteral(" into the site: ") +
                              (!error.isEmpty()                  ? error
                               : QFileInfo(j.source).isDir() ? QStringLiteral("Is a folder")
                                                              : QStringLiteral("Not a file")) +
                              QLatin1Char('.');
        else if (j.kind == SiteLists::Images)
            o.failures << QStringLiteral("Cannot find picture, ") + j.text + QStringLiteral(", which you reference.");
        else
            o.failures << QStringLiteral("Cannot find the file, ") + j.text + QStringLiteral(", which you reference.");
        return o;
    }
    const QString cantOpen = cantOpenMessage(j);
    if (!j.exists) {
        o.failures << cantOpen;
        return o;
    }
    const bool stylesheet = j.kind != SiteLists::Documents;
    const ScannedFile *scanned = nullptr;
    if (d.scans) {
        const auto it = d.scans->files.constFind(j.source);
        if (it != d.scans->files.cend() && it->stylesheet == stylesheet)
            scanned = &it.value();
    }
    // One buffer per thread for the bytes, file after file.
    static thread_local SourceText src;
    if (!readSource(j.source, &src, nullptr, !scanned)) {
        o.failures << cantOpen;
        return o;
    }
    o.opened = identityText(src.device, src.inode);
    if (scanned && (src.bytes.size() != scanned->size || contentStamp(src.bytes) != scanned->stamp)) {
        scanned = nullptr; // changed since it was collected: scan it again
        src.utf8 = TextCodec::isValidUtf8(src.bytes.constData(), src.bytes.size());
    } else if (scanned) {
        src.utf8 = scanned->utf8;
    }
    QString error;
    if (scanned) {
        // The kept places: the original bytes are written with the new
        // references in between.
        RewriteResult rw;
        QList<Splice> splices;
        scannedSplices(src, *scanned, *d.scans, *d.targets, rw, splices);
        o.marks = rw.marks;
        o.missing = std::move(rw.missing);
        if (!writeSpliced(src, splices, j.target, &error))
            o.failures << (splices.isEmpty() ? cantOpen : error);
        return o;
    }
    const RewriteResult rw = every
                                 ? rewriteEveryReference(src, QFileInfo(j.source).absolutePath(), *d.map, stylesheet)
                                 : rewriteReferences(src, QFileInfo(j.source).absolutePath(), *d.map);
    o.marks = rw.marks;
    o.missing = rw.missing;
    if (rw.changed) {
        if (!FileCopy::write(j.target, rw.text, src.mode, &error))
            o.failures << error;
    } else if (!FileCopy::write(j.target, src.bytes, src.mode, &error)) {
        o.failures << cantOpen;
    }
    return o;
}

// What one target of a page read in one pass becomes in the site. The
// views point into the targets of the scans and into the names published,
// which stay as they are while the page is written.
struct PageTarget {
    QStringView file;
    QStringView path;
    QStringView name;  // empty when not published
    QByteArrayView utf8; // the name as a reference in UTF-8
    bool missing = false;
    bool local = false;
    bool ascii = true; // utf8 is ASCII
};

// A page read while collecting, rewritten from the places its scan found
// (each place's target indexes targets) and written.
Outcome publishPage(const Job &j, SourceText &src, const QList<ScannedReference> &places,
                    const std::vector<PageTarget> &targets)
{
    Outcome o;
    RewriteResult rw;
    QList<Splice> splices;
    for (const ScannedReference &ref : places) {
        const PageTarget &t = targets[ref.target];
        if (!t.local)
            continue;
        // An ASCII name is written alike in either encoding.
        if (!t.ascii || ref.role != EveryReference::Role::Plain)
            src.knowEncoding();
        if (ref.role == EveryReference::Role::Plain && (t.ascii || src.utf8)) {
            // The common case of the rule below, without copying a name.
            if (t.name.isEmpty()) {
                if (!t.path.isEmpty() && t.missing)
                    ++rw.missing[t.path.toString()];
                continue;
            }
            if (QByteArrayView(src.bytes.constData() + ref.start, ref.length) != t.utf8)
                splices.append({ref.start, ref.length, QByteArray::fromRawData(t.utf8.data(), t.utf8.size())});
            continue;
        }
        const QByteArray utf8 = t.utf8.toByteArray();
        rewriteOne(src, ref.start, ref.length, ref.role, t.file.toString(), t.path.toString(), t.name.toString(),
                   src.utf8 ? &utf8 : nullptr, [&] { return t.missing; }, rw, splices);
    }
    o.marks = rw.marks;
    o.missing = std::move(rw.missing);
    QString error;
    if (!writeSpliced(src, splices, j.target, &error))
        o.failures << (splices.isEmpty() ? cantOpenMessage(j) : error);
    return o;
}

// The closing messages and the applets' class files.
void finishSite(const QList<Job> &jobs, const QHash<QString, int> &missing, const QSet<QString> &noIndex, bool every,
                const QString &site, unsigned marks, const QString &appDir,
                const std::function<void(const QString &)> &warn)
{
    constexpr int shown = 20;
    auto listed = [&](QString text, const QStringList &lines) {
        for (qsizetype i = 0; i < lines.size() && i < shown; ++i)
            text += QStringLiteral("\n") + lines[i];
        if (lines.size() > shown)
            text += QStringLiteral("\n... and %1 more.").arg(lines.size() - shown);
        return text;
    };
    // One message for every renamed file, not one box each.
    QStringList renamed; // "new name: path"
    for (const Job &j : jobs)
        if (j.renamed && !j.skip)
            renamed << j.name + QStringLiteral(": ") + j.source;
    if (!renamed.isEmpty())
        warn(listed(QStringLiteral("These files share their name with another file of the site and are published "
                                   "under a name of their own; references to them use it:"),
                    renamed));
    // References that lead nowhere: one summary, once per missing file;
    // and one for the folders without an index page (in either mode).
    QStringList lines, folderLines;
    qint64 references = 0, folderReferences = 0;
    for (auto it = missing.cbegin(); it != missing.cend(); ++it) {
        if (it.value() == 0)
            continue;
        if (noIndex.contains(it.key())) {
            // Applet folders are supplied by the class store.
            if (!suppliedByStore(it.key())) {
                folderReferences += it.value();
                folderLines << it.key();
            }
        } else if (every) {
            references += it.value();
            lines << it.key();
        }
    }
    auto plural = [](qint64 n, const char *one, const char *many) {
        return n == 1 ? QString::fromLatin1(one) : QString::fromLatin1(many);
    };
    if (!lines.isEmpty()) {
        lines.sort();
        const QString head = QStringLiteral("%1 %2 to %3 missing %4, left as written:")
                                 .arg(references)
                                 .arg(plural(references, "reference", "references"))
                                 .arg(lines.size())
                                 .arg(plural(lines.size(), "file", "files"));
        warn(listed(head, lines));
    }
    if (!folderLines.isEmpty()) {
        folderLines.sort();
        const QString head = QStringLiteral("%1 %2 to %3 %4 without an index page, left as written:")
                                 .arg(folderReferences)
                                 .arg(plural(folderReferences, "reference", "references"))
                                 .arg(folderLines.size())
                                 .arg(plural(folderLines.size(), "folder", "folders"));
        warn(listed(head, folderLines));
    }

    // The applets' class files, from the class store.
    QDir().mkdir(site + QStringLiteral("/classes"));
    if (marks) {
        const QDir store(appDir + QStringLiteral("/java"));
        QHash<QString, QString> stored; // lower-case name -> name in the store
        for (const QString &f : store.entryList(QDir::Files))
            stored.insert(f.toLower(), f);
        for (unsigned bit = 1; bit <= AppletMarks::BlinkLineClass; bit <<= 1) {
            if (!(marks & bit))
                continue;
            const QString into = bit <= AppletMarks::BlinkLineFolder ? site + QStringLiteral("/classes/") : site + QLatin1Char('/');
            for (const QString &f : AppletMarks::classFiles(bit)) {
                const QString actual = stored.value(f);
                if (!actual.isEmpty())
                    FileCopy::copy(store.filePath(actual), into + actual);
            }
        }
    }
}

} // namespace

bool SitePublisher::checkPlace(const QString &place, const QString &name, Result &r) const
{
    auto fail = [&](const QString &text) {
        ++r.failures;
        r.stopped = true;
        if (onMessage)
            onMessage(text, true);
        return false;
    };
    if (!PathHelpers::dirExists(place))
        return fail(QStringLiteral("You need a valid path to store the project in."));
    const QString site = siteFolder(place, name);
    r.siteFolder = site;
    const bool nameOk = !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
                        name != QLatin1String("..");
    if (!nameOk || (QFileInfo::exists(site) && !QFileInfo(site).isDir()))
        return fail(QStringLiteral("Can't create the site folder ") + site + QStringLiteral("."));
    return true;
}

SitePublisher::Result SitePublisher::publish(const SiteLists &lists, const QString &place, const QString &name,
                                            const QString &appDir)
{
    Result r;
    auto fail = [&](const QString &text) {
        ++r.failures;
        if (onMessage)
            onMessage(text, true);
    };
    auto warn = [&](const QString &text) {
        ++r.warnings;
        if (onMessage)
            onMessage(text, false);
    };
    if (!checkPlace(place, name, r))
        return r;
    const QString site = r.siteFolder;

    // The plan: every entry's source and target, decided before anything
    // is written.
    QList<Job> jobs;
    QHash<QString, QString> identities; // a file listed again is looked at once
    // A site folder made now holds no source, so where collecting read a
    // file its device and inode serve to tell the same file reached
    // twice, without asking the system again. In a folder that exists the
    // check against overwriting a source asks for every file afresh.
    const bool newSite = !QFileInfo::exists(site);
    const SiteScans *known = newSite ? lists.scans() : nullptr;
    qsizetype entries = 0;
    for (int k = 0; k < SiteLists::KindCount; ++k)
        entries += lists.size(SiteLists::Kind(k));
    jobs.reserve(entries);
    identities.reserve(entries);
    SiteNames names(entries);
    for (int k = 0; k < SiteLists::KindCount; ++k) {
        for (const SiteEntry &e : lists.list(SiteLists::Kind(k))) {
            Job j = makeJob(SiteLists::Kind(k), e, site);
            if (j.ignored)
                continue;
            if (!j.bad) {
                auto it = identities.constFind(j.source);
                if (it == identities.cend()) {
                    QString id;
                    const auto scanned = known ? known->files.constFind(j.source) : SiteScans::Files::const_iterator();
                    if (known && scanned != known->files.cend() && scanned->inode != 0)
                        id = QString::number(scanned->device) + QLatin1Char(':') + QString::number(scanned->inode);
                    else
                        id = fileIdentity(j.source);
                    it = identities.insert(j.source, id);
                }
                j.identity = it.value();
            }
            j.exists = !j.identity.isEmpty();
            names.name(j, site);
            jobs << j;
        }
    }
    names.map.folders = lists.folderIndexes();
    names.map.noIndex = lists.foldersWithoutIndex();
    const RewriteMap &map = names.map;

    // The sources are never written: refuse when a target is a source.
    if (QFileInfo(site).isDir()) {
        QSet<QString> sources;
        for (const Job &j : jobs)
            if (j.exists)
                sources.insert(j.identity);
        for (const Job &j : jobs) {
            if (!j.exists || j.skip)
                continue;
            const QString t = fileIdentity(j.target);
            if (!t.isEmpty() && sources.contains(t)) {
                fail(QStringLiteral("The site folder ") + site + QStringLiteral(" already holds ") + j.source +
                     QStringLiteral(", which the site would copy over itself. Choose another place or name for the "
                                    "site; nothing was copied."));
                r.stopped = true;
                return r;
            }
        }
    } else if (!QDir().mkdir(site)) {
        fail(QStringLiteral("Can't create the site folder ") + site + QStringLiteral("."));
        r.stopped = true;
        return r;
    }

    qint64 total = 0;
    for (const Job &j : jobs)
        total += j.skip ? 0 : 1;
    qint64 done = 0;
    QElapsedTimer busyClock;
    busyClock.start();
    auto busy = [&] {
        if (onBusy && busyClock.elapsed() > 40) {
            busyClock.restart();
            onBusy();
        }
    };
    const bool every = mode == ScanMode::EveryReference;
    QHash<QString, int> missing; // every-reference mode: target -> references
    // What the references kept from collecting become in the site.
    const SiteScans *scans = every ? lists.scans() : nullptr;
    const QList<PublishedTarget> targets = scans ? publishedTargets(*scans, map) : QList<PublishedTarget>();
    const PublishData data{&map, scans, &targets, every};

    // Files go to the threads a few dozen at a time (fewer hand-overs);
    // the jobs stay as they are until the last is done.
    struct Step {
        QString text;
        Outcome outcome;
    };
    OrderedJobs<QList<Step>> steps(threads);
    constexpr qsizetype batch = 32;
    constexpr qsizetype ahead = 4; // batches
    qsizetype next = 0;
    const QList<Job> &all = jobs;
    auto queue = [&] {
        while (next < all.size() && steps.pending() < ahead) {
            const qsizetype from = next;
            next = qMin(all.size(), next + batch);
            steps.push([&all, from, to = next, &data] {
                QList<Step> out;
                out.reserve(to - from);
                for (qsizetype i = from; i < to; ++i)
                    if (!all[i].skip)
                        out.append(Step{all[i].text, publishJob(all[i], data)});
                return out;
            });
        }
    };
    for (queue(); steps.pending() > 0; queue()) {
        for (const Step &s : steps.take(busy)) {
            if (onProgress)
                onProgress(done, total, s.text);
            ++done;
            r.marks |= s.outcome.marks;
            for (auto it = s.outcome.missing.cbegin(); it != s.outcome.missing.cend(); ++it)
                missing[it.key()] += it.value();
            for (const QString &f : s.outcome.failures)
                fail(f);
            busy();
        }
    }
    if (onProgress)
        onProgress(done, total, QString());
    finishSite(jobs, missing, map.noIndex, every, site, r.marks, appDir, warn);
    return r;
}

SitePublisher::Result SitePublisher::publishFrom(const QString &documentPath, const QString &place, const QString &name,
                                                const QString &appDir,
                                                const std::function<void(const QString &)> &collectMessage)
{
    const QString document = QFileInfo(documentPath).absoluteFilePath();
    const QString site = siteFolder(place, name);
    const bool nameOk = !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
                        name != QLatin1String("..");
    // One pass needs a folder of its own (nothing in it can be a source)
    // and no per-file progress (the number of files is known at the end).
    const bool onePass = mode == ScanMode::EveryReference && !onProgress && !onBusy && nameOk &&
                         PathHelpers::dirExists(place) && !QFileInfo::exists(site);
    if (!onePass || !QDir().mkdir(site)) {
        SiteLists lists;
        lists.setIndexNames(indexNames);
        collectSite(document, lists, collectMessage, {}, mode, threads);
        return publish(lists, place, name, appDir);
    }

    // The lists, names and tables grow piece by piece for every file: far
    // fewer page faults with the heap's next stretch in huge pages. (The
    // process is the command's, and ends with the publishing.)
    HeapReserve::prepareHeap(qint64(16) << 20, true);
    Result r;
    r.siteFolder = site;
    SiteLists lists;
    lists.setIndexNames(indexNames);
    // Whether files exist and which they are: asked once, the site folder
    // counting as absent (it did not exist when publishing started).
    SiteLists::FileCheck check(true);
    check.setAbsentUnder(site);
    ScanBuffers buffers;
    CollectHooks hooks;
    hooks.keepText = true;
    hooks.buffers = &buffers;
    hooks.absentUnder = site;
    hooks.check = &check;

    SiteNames names(1024);
    // By list and index, as the lists grow (a deque: the jobs stay where
    // they are, so that the threads can read them while more are added).
    std::deque<Job> jobs[SiteLists::KindCount];
    using Place = std::pair<int, qsizetype>;
    QHash<QString, Place> waiting; // pages to publish once they are scanned, by path
    QList<Place> late;             // published after collecting, with every name known
    std::mutex outcomesMutex;
    std::deque<std::pair<Place, Outcome>> outcomes; // the ones with something to say
    auto store = [&outcomesMutex, &outcomes](Place at, Outcome &&o) {
        if (o.failures.isEmpty() && o.missing.isEmpty() && o.marks == 0)
            return;
        std::lock_guard lock(outcomesMutex);
        outcomes.emplace_back(at, std::move(o));
    };
    auto isFile = [&check](const QString &path) { return check.isRegularFile(path); };
    std::deque<std::optional<PublishedTarget>> published; // by target

    // One file's work for the threads: a copy, or a page to write from the
    // bytes its scan read. Kept for the next file once done.
    struct Work {
        Job *job = nullptr;
        Place at;
        bool page = false;
        SourceText text;
        QList<ScannedReference> places;
        std::vector<PageTarget> targets;
    };
    std::mutex worksMutex;
    std::vector<std::unique_ptr<Work>> works;
    auto takeWork = [&]() {
        std::lock_guard lock(worksMutex);
        if (works.empty())
            return std::make_unique<Work>();
        std::unique_ptr<Work> w = std::move(works.back());
        works.pop_back();
        return w;
    };
    const PublishData copyOnly{nullptr, nullptr, nullptr, true};
    auto run = [&](Work *w) {
        Outcome o = w->page ? publishPage(*w->job, w->text, w->places, w->targets) : publishJob(*w->job, copyOnly);
        w->job->opened = w->page ? identityText(w->text.device, w->text.inode) : std::move(o.opened);
        store(w->at, std::move(o));
        if (w->page) {
            buffers.text.give(std::move(w->text.bytes));
            buffers.places.give(std::move(w->places));
            w->text = SourceText();
            w->targets.clear();
        }
        std::lock_guard lock(worksMutex);
        works.emplace_back(w);
    };

    // Each entry is named as it is appended (its name depends only on the
    // entries before it); files that are not rewritten are copied at once.
    hooks.appended = [&](SiteLists::Kind k, qsizetype i) {
        Job &j = jobs[k].emplace_back(makeJob(k, lists.list(k)[i], site));
        if (!j.ignored) {
            if (!j.bad)
                j.identity = check.identity(j.source);
            j.exists = !j.identity.isEmpty();
            names.name(j, site);
        }
        if (j.ignored || j.skip)
            return;
        const Place at{int(k), i};
        if (rewrites(j, true) && j.exists) {
            waiting.insert(j.source, at);
            return;
        }
        Work *w = takeWork().release();
        w->job = &j;
        w->at = at;
        w->page = false;
        hooks.run([w, &run] { run(w); });
    };
    // A page is written from the bytes its scan read once its references
    // are sorted: every file it names has its name then.
    hooks.sorted = [&](const SiteEntry &e, FileScan &scan, const QList<quint32> &ids) {
        const auto found = waiting.constFind(e.path);
        if (found == waiting.cend())
            return;
        const Place at = found.value();
        waiting.erase(found);
        Job &j = jobs[at.first][at.second];
        const bool stylesheet = j.kind != SiteLists::Documents;
        if (!scan.read || !scan.kept || EveryReference::isStylesheet(j.source) != stylesheet) {
            late.append(at);
            return;
        }
        const SiteScans &scans = *lists.scans();
        // Folders met so far stand for their index pages (they only grow).
        if (names.map.folders.size() != lists.folderIndexes().size())
            names.map.folders = lists.folderIndexes();
        if (published.size() < size_t(scans.targets.size()))
            published.resize(size_t(scans.targets.size()));
        Work *w = takeWork().release();
        w->job = &j;
        w->at = at;
        w->page = true;
        w->targets.reserve(size_t(ids.size()));
        for (const quint32 id : ids) {
            const ScannedTarget &t = scans.targets[id];
            if (!published[id])
                published[id] = publishedTarget(t, names.map, isFile);
            const PublishedTarget &p = *published[id];
            w->targets.push_back(PageTarget{t.file, t.path, p.name, p.utf8, p.missing, t.local, p.ascii});
        }
        w->text = std::move(scan.text);
        w->places = std::move(scan.places);
        hooks.run([w, &run] { run(w); });
    };
    // Collecting's messages wait until it is sure that this pass stands.
    QStringList collected;
    collectSite(
        document, lists, [&collected](const QString &m) { collected << m; }, {}, mode, threads, &hooks);

    // What could not be written from its scan, now that every name is known.
    names.map.folders = lists.folderIndexes();
    names.map.noIndex = lists.foldersWithoutIndex();
    for (const Place &at : std::as_const(waiting))
        late.append(at);
    const PublishData whole{&names.map, nullptr, nullptr, true};
    for (const Place &at : std::as_const(late)) {
        Job &j = jobs[at.first][at.second];
        Outcome o = publishJob(j, whole);
        j.opened = std::move(o.opened);
        store(at, std::move(o));
    }

    // The names were given in the order the entries were found; publishing
    // gives them list after list. They differ only where a renamed file
    // takes a name that a file of another list has (a name without an
    // ending of its list's kind). The files were told apart by the
    // identities the folder listings gave; they must tell the same files
    // apart as the files opened. Where either differs, the site is made
    // again the other way.
    std::sort(outcomes.begin(), outcomes.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    // No file read may be one this call wrote (the site folder reached
    // under another name, through a link).
    const QSet<QString> written = filesIn(site);
    QHash<QString, QString> listedAs, openedAs; // one identity -> the other
    bool same = true;
    for (int k = 0; k < SiteLists::KindCount; ++k) {
        for (const Job &j : jobs[k]) {
            if (j.ignored || !j.exists)
                continue;
            // Not opened: listed again, or failed to open.
            const QString opened = j.opened.isEmpty() ? fileIdentity(j.source) : j.opened;
            const auto a = listedAs.constFind(j.identity);
            const auto b = openedAs.constFind(opened);
            same = same && !opened.isEmpty() && !written.contains(opened) &&
                   (a == listedAs.cend() || a.value() == opened) && (b == openedAs.cend() || b.value() == j.identity);
            listedAs.insert(j.identity, opened);
            openedAs.insert(opened, j.identity);
        }
    }
    SiteNames replay;
    QList<Job> all;
    for (int k = 0; k < SiteLists::KindCount; ++k) {
        for (qsizetype i = 0; i < qsizetype(jobs[k].size()); ++i) {
            const Job &j = jobs[k][i];
            if (j.ignored)
                continue;
            Job again = makeJob(SiteLists::Kind(k), lists.list(SiteLists::Kind(k))[i], site);
            again.identity = j.identity;
            again.exists = j.exists;
            replay.name(again, site);
            same = same && again.name == j.name && again.skip == j.skip;
            all << j;
        }
    }
    if (!same) {
        // Made by this call, holding only what it wrote; then collected
        // afresh, before the site exists, as the two steps do.
        QDir(site).removeRecursively();
        SiteLists again;
        again.setIndexNames(indexNames);
        collectSite(document, again, collectMessage, {}, mode, threads);
        return publish(again, place, name, appDir);
    }
    // Collecting's messages come first, as they would from the two steps.
    if (collectMessage)
        for (const QString &m : std::as_const(collected))
            collectMessage(m);

    QHash<QString, int> missing;
    for (const auto &[at, o] : std::as_const(outcomes)) {
        r.marks |= o.marks;
        for (auto it = o.missing.cbegin(); it != o.missing.cend(); ++it)
            missing[it.key()] += it.value();
        for (const QString &f : o.failures) {
            ++r.failures;
            if (onMessage)
                onMessage(f, true);
        }
    }
    finishSite(all, missing, lists.foldersWithoutIndex(), true, site, r.marks, appDir, [&](const QString &text) {
        ++r.warnings;
        if (onMessage)
            onMessage(text, false);
    });
    return r;
}
