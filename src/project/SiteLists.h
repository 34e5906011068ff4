#pragma once

#include "project/EveryReference.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class QFile;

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

} // namespace SiteReference

// One entry of the publishing lists: the reference as written (without any
// "#..." or "?..." suffix) and the absolute path it resolves to.
struct SiteEntry {
    QString text;
    QString path;
    bool operator==(const SiteEntry &) const = default;
};

// How documents are read for references: the first quoted value of each
// tag (ReferenceScan, the default), or every reference of every tag and of
// the stylesheets (EveryReference).
enum class ScanMode { FirstQuoted, EveryReference };

// What collecting in every-reference mode found in each file it read, so
// that publishing rewrites the references where they were found instead of
// scanning the file again. Its size grows with the number of references,
// not with the size of the files. A file whose bytes changed since it was
// scanned (size or stamp differ) is scanned again when it is published.
struct ScannedTarget {
    QString file;       // the file part of a reference, decoded
    QString path;       // the path it resolves to
    bool local = false; // not empty and no web address: publishing may rewrite it
};
// Twelve bytes a reference: places are kept for files under 4 GiB whose
// file parts are under 16 MiB (fits()); other files are scanned again when
// they are published.
struct ScannedReference {
    quint32 start = 0;       // byte offset of the file part
    quint32 length : 24 = 0; // its bytes as written
    EveryReference::Role role : 8 = EveryReference::Role::Plain;
    quint32 target = 0; // index into SiteScans::targets
    static constexpr qint64 kMaxStart = 0xFFFFFFFFll;
    static constexpr qint64 kMaxLength = 0xFFFFFFll;
    static bool fits(qint64 start, qint64 length) { return start <= kMaxStart && length <= kMaxLength; }
};
static_assert(sizeof(ScannedReference) == 12);
struct ScannedFile {
    qint64 size = 0;
    quint64 stamp = 0; // contentStamp() of the bytes scanned
    bool utf8 = true;
    bool stylesheet = false;
    // The file's device and inode when it was scanned (0 where unknown).
    quint64 device = 0;
    quint64 inode = 0;
    QList<ScannedReference> references;
};
struct SiteScans {
    QList<ScannedTarget> targets;
    using Files = QHash<QString, ScannedFile>;
    Files files; // by absolute path
};
// A fingerprint of a file's bytes, to tell whether it changed since it was scanned.
quint64 contentStamp(const QByteArray &bytes);

// The three lists of the publishing window: documents, images and other
// files, with the rules that sort a reference value into them.
class SiteLists {
public:
    enum Kind { Documents = 0, Images = 1, Others = 2 };
    static constexpr int KindCount = 3;

    const QList<SiteEntry> &list(Kind k) const { return m_lists[k]; }
    qsizetype size(Kind k) const { return m_lists[k].size(); }
    bool isEmpty() const;

    // Appends unconditionally (the active document, the "Add" buttons).
    void append(Kind k, const SiteEntry &e);
    void removeAt(Kind k, qsizetype index);
    void clear();

    // The references collecting found in the files it scanned in
    // every-reference mode, or null. Copies of the lists share them.
    const SiteScans *scans() const { return m_scans.get(); }
    SiteScans &scansForWriting();

    // Which list a file reference belongs to by its ending (letter case
    // ignored): "HTM"/"HTML" documents, "GIF"/"JPG" images, else others.
    static Kind kindOf(const QString &file);

    // Whether the value is already listed:
    //  documents: an entry whose part after its last "/" equals the value's,
    //    or whose part after its last "\" equals the value's, or that equals
    //    the value's file path ("file:" references);
    //  images and other files: an entry that equals the value or its file
    //    path.
    // Comparisons ignore letter case.
    bool isListed(Kind k, const QString &file) const;

    // Sorts one reference value met in a document of folder baseDir:
    // drops the "#..." / "?..." suffix, leaves out web addresses and empty
    // values, and appends the file part to its list unless it is already
    // listed. A file that exists and is not yet in the list is appended
    // even when an entry of the same name is listed (a different file of
    // that name: publishing gives it a name of its own). Returns the list
    // it was appended to, or -1.
    int sort(const QString &value, const QString &baseDir);
    // Whether paths name regular files, for one collecting: a folder asked
    // about often is read once instead of asking for each of its files.
    class FileCheck {
    public:
        // With identities kept, the answers are kept with each file's
        // device and inode: from the folder's listing where it was read,
        // else from the system. (A listing's inode can differ from the one
        // the file shows when opened on some file systems: whoever relies on
        // them checks them against the files it opens.)
        explicit FileCheck(bool keepIdentities = false) : m_identities(keepIdentities) {}
        // Paths in this folder or below it count as absent (the site being
        // written, which did not exist when publishing started).
        void setAbsentUnder(const QString &folder) { m_absentUnder = folder + QLatin1Char('/'); }
        bool isAbsent(const QString &path) const
        {
            return !m_absentUnder.isEmpty() && (path.startsWith(m_absentUnder) || path + QLatin1Char('/') == m_absentUnder);
        }
        bool isRegularFile(const QString &path);
        // Whether path names a folder (symbolic links followed).
        bool isFolder(const QString &path) const;
        // "device:inode" of the regular file path names; empty when none.
        QString identity(const QString &path);

    private:
        struct Folder {
            int asked = 0;
            bool listed = false;
            quint64 device = 0;
            QHash<QString, quint64> files; // regular files and their inodes, when listed
            QSet<QString> others;          // names of another or an unknown kind: asked for one by one
        };
        // The folder of path (counting the question), and the file's name in it.
        Folder *folderOf(const QString &path, QString *name);
        QHash<QString, Folder> m_folders;
        bool m_identities = false;
        QHash<QString, QString> m_known; // path -> identity
        QString m_absentUnder;
    };
    // The same for a file part (no suffix, already decoded). samePath: an
    // entry that resolves to the same path counts as listed too.
    // resolved, when given, is SiteReference::resolve(file, baseDir).
    // check, when given, answers whether a file exists.
    // A reference to a folder stands for the folder's index page (the
    // first of indexNames() in it): the page is sorted as a document under
    // the reference with the page's name added ("dir/" -> "dir/index.html"),
    // and the folder is remembered in folderIndexes(). A folder without
    // such a page is remembered in foldersWithoutIndex() and not listed.
    int sortFile(const QString &file, const QString &baseDir, bool samePath, const QString *resolved = nullptr,
                 FileCheck *check = nullptr);

    // The names a folder's index page may have, in the order they are
    // tried (defaultIndexNames() unless set).
    static QStringList defaultIndexNames();
    const QStringList &indexNames() const { return m_indexNames; }
    void setIndexNames(const QStringList &names);
    // The setting that holds them in the per-user store: the names
    // separated by commas (missing or empty: the defaults).
    static QString indexNamesKey() { return QStringLiteral("Publish/IndexPages"); }
    static QStringList indexNamesFrom(const QString &setting);
    // Folders met as references: folder path -> path of its index page.
    const QHash<QString, QString> &folderIndexes() const { return m_folderIndex; }
    // Folders met as references that hold none of the index pages.
    const QSet<QString> &foldersWithoutIndex() const { return m_noIndex; }
    // "dir/" + "index.html" -> "dir/index.html"; "dir" -> "dir/index.html".
    static QString indexReference(const QString &folderReference, const QString &page);

private:
    void index(Kind k, const SiteEntry &e);
    void reindex(Kind k);

    QList<SiteEntry> m_lists[KindCount];
    // Upper-case keys of the entries for the "already listed" rules.
    QSet<QString> m_full[KindCount];
    QSet<QString> m_afterSlash;
    QSet<QString> m_afterBackslash;
    QSet<QString> m_paths[KindCount]; // the entries' resolved paths
    std::shared_ptr<SiteScans> m_scans;
    QStringList m_indexNames = defaultIndexNames();
    QHash<QString, QString> m_folderIndex;
    QSet<QString> m_noIndex;
};

// Reads a file for scanning or rewriting: its bytes and whether they are
// UTF-8 (else Windows-1252).
struct SourceText {
    std::shared_ptr<QFile> file; // keeps mapped bytes alive
    QByteArray bytes;
    bool utf8 = true;
    // False while nobody has looked: text and names in ASCII read and write
    // alike in both encodings, so a page whose references are all ASCII
    // never needs to know. knowEncoding() looks.
    bool utf8Known = true;
    void knowEncoding();
    uint mode = 0644; // permission bits of the file
    // The file's device and inode where the system has them (else 0).
    quint64 device = 0;
    quint64 inode = 0;
    QString decode(qsizetype start, qsizetype length) const;
    QByteArray encode(const QString &text, bool *ok) const;
};
// detectEncoding false leaves utf8 as it is (the caller knows it).
bool readSource(const QString &path, SourceText *out, QString *error = nullptr, bool detectEncoding = true);

// ReferenceScan: scans one file and sorts every reference value into the
// lists. Relative values resolve against the file's own folder. A file that
// cannot be read reports "Can't open file: " + path and changes nothing.
// In EveryReference mode a stylesheet is read as one, and a file that does
// not exist is no message (publishing reports the references that lead
// nowhere in one summary). seen: values already sorted from documents of
// the same folder (sorting them again changes nothing), or null.
bool scanFile(const QString &path, SiteLists &lists, const std::function<void(const QString &)> &message,
              ScanMode mode = ScanMode::FirstQuoted, QSet<QString> *seen = nullptr);

// One file read and scanned for collecting, apart from the lists (so that
// several files can be scanned at once): its values in order, for sorting
// on one thread.
struct FileScan {
    bool read = false;
    bool report = false; // say "Can't open file: " + path
    bool utf8 = true;
    qint64 size = 0;
    quint64 stamp = 0;
    quint64 device = 0;
    quint64 inode = 0;
    // FirstQuoted: every value as written.
    QStringList values;
    // EveryReference: every distinct file part as written (in parts, one
    // after the other) and where each reference stands (start, length,
    // role and the index of its part as target). value() decodes a part.
    struct Part {
        qsizetype at = 0;
        qsizetype length = 0;
        bool characterReferences = true;
        bool ascii = true; // reads alike in either encoding
    };
    QByteArray partBytes;
    QList<Part> parts;
    QString value(qsizetype part) const;
    QList<ScannedReference> places;
    bool kept = true; // every place fits a ScannedReference
    SourceText text;  // the bytes read, when asked to keep them
};

// Containers that go from thread to thread and back instead of being made
// afresh for each page: the room they have is kept (fresh memory costs a
// page fault for every page of it that is touched), unless it is more than
// a page usually needs.
template <class T>
class Recycled {
public:
    static constexpr qsizetype kMaxRoom = (256 << 10) / qsizetype(sizeof(typename T::value_type));
    T take()
    {
        std::lock_guard lock(m_mutex);
        if (m_free.empty())
            return T();
        T item = std::move(m_free.back());
        m_free.pop_back();
        return item;
    }
    void give(T &&item)
    {
        if (!item.isDetached() || item.capacity() == 0 || item.capacity() > kMaxRoom)
            return; // shared, mapped or large: nothing to keep
        item.resize(0); // keeps its room
        std::lock_guard lock(m_mutex);
        if (m_free.size() < 512)
            m_free.push_back(std::move(item));
    }

private:
    std::mutex m_mutex;
    std::vector<T> m_free;
};
// What scans read pages into, when they keep them.
struct ScanBuffers {
    Recycled<QByteArray> text;
    Recycled<QByteArray> partBytes;
    Recycled<QList<FileScan::Part>> parts;
    Recycled<QList<ScannedReference>> places;
};

// What collecting tells whoever publishes while it collects. All of it is
// called on the collecting thread, in the order of the lists.
struct CollectHooks {
    bool keepText = false; // scans keep the bytes read in FileScan::text
    // Where they read them into, when given; the parts of a scan go back
    // to it once the scan is sorted.
    ScanBuffers *buffers = nullptr;
    // Files in this folder or below it count as absent (see FileCheck).
    QString absentUnder;
    // The check that answers whether files exist (null: collecting's own).
    SiteLists::FileCheck *check = nullptr;
    // An entry the sorting appended (the document published from first).
    std::function<void(SiteLists::Kind kind, qsizetype index)> appended;
    // A file scanned and its references sorted: targets[i] is the index of
    // scan.values[i] in lists.scans()->targets (every-reference mode).
    std::function<void(const SiteEntry &entry, FileScan &scan, const QList<quint32> &targets)> sorted;
    // Set by collectSite: runs a job on any of its threads, in no particular
    // order, once the file being sorted is done; every job has run when
    // collectSite returns.
    std::function<void(std::function<void()>)> run;
};

// Collecting: appends the document, then scans it and every document entry
// after it, including the ones that the scans append, each file once; in
// EveryReference mode the stylesheets of the other files too.
// current(entryText, scanned, found) is called for each file in turn: files
// scanned so far of the files found to scan.
// The files are read and scanned on `threads` threads (0: one per core);
// the lists, messages and calls of current are the same for any number.
// In EveryReference mode the references found are kept in lists.scans()
// (their places only without hooks).
using CollectProgress = std::function<void(const QString &entry, qint64 scanned, qint64 found)>;
void collectSite(const QString &documentPath, SiteLists &lists, const std::function<void(const QString &)> &message,
                 const CollectProgress &current = {}, ScanMode mode = ScanMode::FirstQuoted, int threads = 0,
                 CollectHooks *hooks = nullptr);
