#pragma once

#include "project/SiteLists.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

// The applet marks: set while the documents are rewritten, read at the end
// to copy the applets' class files into the site.
namespace AppletMarks {
enum : unsigned {
    // A CODEBASE value ending in the applet's folder name: class files go
    // into the site's "classes" folder.
    AnimFolder = 1u << 0,
    Scroll1Folder = 1u << 1,
    TextRippleFolder = 1u << 2,
    SpriteSwarmFolder = 1u << 3,
    BlinkBarsFolder = 1u << 4,
    BlinkBullFolder = 1u << 5,
    BlinkLineFolder = 1u << 6,
    // A CODE value ending in the applet's class file: class files go beside
    // the documents.
    AnimatorClass = 1u << 7,
    Scroll1Class = 1u << 8,
    TextRippleClass = 1u << 9,
    SpriteSwarmClass = 1u << 10,
    BlinkBarsClass = 1u << 11,
    BlinkBullClass = 1u << 12,
    BlinkLineClass = 1u << 13,
};
// The class files of one mark, as named in the applet class store.
QStringList classFiles(unsigned mark);
} // namespace AppletMarks

// How the references of the copied documents are rewritten: every local
// reference value that resolves to a published file becomes that file's
// name in the site (plus the reference's "#..." / "?..." suffix).
struct RewriteMap {
    QHash<QString, QString> byPath; // absolute source path -> name in the site
    // A reference to a folder is one to its index page: folder path ->
    // the page's path (SiteLists::folderIndexes()).
    QHash<QString, QString> folders;
    // Folders referenced that hold no index page (references to them are
    // left as written and counted in RewriteResult::missing).
    QSet<QString> noIndex;
    // The name in the site of what a resolved reference path names (a
    // file, or a folder's index page); empty when it is not published.
    QString nameOf(const QString &path) const
    {
        const auto it = byPath.constFind(path);
        if (it != byPath.cend())
            return it.value();
        const auto folder = folders.constFind(path);
        return folder == folders.cend() ? QString() : byPath.value(folder.value());
    }
};

struct RewriteResult {
    QByteArray text;
    bool changed = false;
    unsigned marks = 0;
    // References to files that do not exist, and to folders without an
    // index page: absolute path -> how often.
    QHash<QString, int> missing;
};

// Rewrites the reference values of one document (bytes in its own encoding,
// everything else kept byte for byte). baseDir is the folder of the source
// document, against which its relative references resolve.
RewriteResult rewriteReferences(const SourceText &src, const QString &baseDir, const RewriteMap &map);
// The same for every reference (EveryReference scan) of a document, or of a
// stylesheet. The file part of a value is decoded to find the file and the
// new name is written percent-encoded; the rest of the value is kept as
// written. Local references to files that do not exist are counted in
// missing and left as they are.
// cache: what the references met so far resolved to, kept across the texts
// of one publishing (most references repeat from page to page), or null.
struct RewriteCache {
    QHash<QString, QHash<QString, QString>> resolved; // folder -> file part -> path
    QHash<QString, bool> isFile;                      // path -> whether it is a file
};
RewriteResult rewriteEveryReference(const SourceText &src, const QString &baseDir, const RewriteMap &map,
                                    bool stylesheet, RewriteCache *cache = nullptr);

// The every-reference rewrite from the places collecting kept
// (SiteLists::scans()): the same result as rewriteEveryReference on the
// same bytes, without scanning them again. targets: what each of
// scans.targets becomes in the site, from publishedTargets().
struct PublishedTarget {
    QString name;       // the name in the site; empty when not published
    QByteArray utf8;    // name as a reference in UTF-8
    bool missing = false; // not published, and no such file
    bool ascii = true;    // utf8 is ASCII: the same in every encoding
};
QList<PublishedTarget> publishedTargets(const SiteScans &scans, const RewriteMap &map);
RewriteResult rewriteScanned(const SourceText &src, const ScannedFile &file, const SiteScans &scans,
                             const QList<PublishedTarget> &targets);

// The name a file takes in the site when its own name is taken: "stem-2.ext",
// "stem-3.ext" ... the first whose upper-case form is not in taken.
// from, when given, is where to start counting, and is left after the
// number chosen: when the caller takes every name chosen (and taken only
// grows), the numbers below it stay taken, so keeping it per name gives the
// same names without counting up from 2 each time.
QString freeName(const QString &name, const QSet<QString> &taken, int *from = nullptr);

// Publishing: copies the files of the lists into SiteFolder = Place + Name,
// rewriting the references of the documents, and adds the class files of
// the applets used from AppDir's "java" folder.
class SitePublisher {
public:
    // A message of the job; failure is false for warnings.
    std::function<void(const QString &text, bool failure)> onMessage;
    // Called before each file: files done, files in all, the file's entry.
    std::function<void(qint64 done, qint64 total, const QString &current)> onProgress;
    // Called now and then while a large file is copied.
    std::function<void()> onBusy;
    // How documents are read; EveryReference also rewrites stylesheets and
    // reports references that lead nowhere in one summary.
    ScanMode mode = ScanMode::FirstQuoted;
    // The pages a folder's link stands for, in publishFrom's collecting.
    QStringList indexNames = SiteLists::defaultIndexNames();
    // How many threads read, rewrite and copy the files (0: one per core).
    // The site, the messages and the progress are the same for any number.
    int threads = 0;

    struct Result {
        bool stopped = false; // nothing (more) was written: bad Place, folder, or a source in the way
        int failures = 0;
        int warnings = 0;
        unsigned marks = 0;
        QString siteFolder;
    };

    Result publish(const SiteLists &lists, const QString &place, const QString &name, const QString &appDir);

    // Collects the site of a document (collectSite) and publishes it: the
    // same site, messages and result as the two steps one after the other.
    // collectMessage gets collecting's messages. Into a site folder that
    // does not exist yet, in every-reference mode and without onProgress,
    // both are done in one pass: each page is written as soon as its
    // references are named, from the bytes read to scan it. That pass
    // tunes how the whole process allocates (HeapReserve): it is meant for
    // the command, whose process ends with the publishing.
    Result publishFrom(const QString &documentPath, const QString &place, const QString &name, const QString &appDir,
                       const std::function<void(const QString &)> &collectMessage);

    // The site folder for a Place and a Name.
    static QString siteFolder(const QString &place, const QString &name);

private:
    // Whether Place and Name can hold a site (else says why into r).
    bool checkPlace(const QString &place, const QString &name, Result &r) const;
};
