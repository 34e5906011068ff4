#pragma once

#include "editor/TextCodec.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>
#include <memory>

class QLockFile;

// What a document file on disk looked like when the editor last read or
// wrote it, so that a change by another program can be told from our own.
struct DiskState {
    bool exists = false;
    qint64 size = 0;
    qint64 mtimeNs = 0; // modification time, nanoseconds since the epoch
    quint64 inode = 0;
    quint64 hash = 0; // of the bytes; 0 when not taken

    // The file's size, time and identity (cheap: no reading).
    static DiskState probe(const QString &path);
    // As probe, plus the hash of its bytes.
    static DiskState read(const QString &path);
    static quint64 hashBytes(const char *data, qsizetype len);

    bool sameStat(const DiskState &o) const
    {
        return exists == o.exists && size == o.size && mtimeNs == o.mtimeNs && inode == o.inode;
    }
};

// DiskState's hash of a file's bytes taken piece by piece: pieces in order,
// each but the last a multiple of 8 bytes long; the same value as
// DiskState::hashBytes over the whole.
class ByteHash {
public:
    explicit ByteHash(qsizetype total);
    void add(const char *data, qsizetype len);
    quint64 value() const { return m_h ? m_h : 1; }

private:
    quint64 m_h;
};

namespace DocumentGuard {

enum class DiskChange { None, Changed, Missing };

// Compares the file at path with what the editor knows of it. A file whose
// size, time or identity moved is read and hashed, so a rewrite with the same
// bytes (or a copy back) does not count as a change. *now receives the state
// found (with its hash when one was taken).
DiskChange check(const QString &path, const DiskState &known, DiskState *now = nullptr);

// The first line (1-based) on which two texts differ, and that line of `mine`
// (without its line end). Returns 0 when the texts are equal.
int firstDifferingLine(const QByteArray &mine, const QByteArray &other, QByteArray *line = nullptr);

} // namespace DocumentGuard

// One document kept for recovery after a crash.
struct RecoveryEntry {
    QString fileName;  // the recovery file, full path
    QString document;  // the document's path, or its untitled caption ("Untitled:N")
    TextFormat format; // encoding, BOM and line ends of the document's file
    DiskState disk;    // what the editor knew of the document's file
    QDateTime written; // when the recovery file was written (UTC)
    QByteArray text;   // the editor's text, UTF-8 with the file's own line ends
    // When writing, the text may come as pieces in order instead (text empty).
    QList<QByteArray> textPieces;

    qsizetype textSize() const
    {
        qsizetype n = text.size();
        for (const QByteArray &p : textPieces)
            n += p.size();
        return n;
    }

    bool isUntitled() const { return document.left(8) == QLatin1String("Untitled"); }
};

// The recovery folder: one file per modified document of each running
// Pexora, written atomically and readable only by the user. A run holds a
// lock file in the folder while it lives; files of runs whose lock is gone
// (the process died) are the ones offered for recovery.
//
// write() may run on any thread; open(), write() and close() must not run at
// the same time (the recovery controller opens and writes on its writer
// thread and closes once that is done); the rest belongs to one thread.
class RecoveryStore {
public:
    // folder: where the files live, e.g. defaultFolder().
    explicit RecoveryStore(QString folder);
    ~RecoveryStore();
    RecoveryStore(const RecoveryStore &) = delete;
    RecoveryStore &operator=(const RecoveryStore &) = delete;

    // The per-user data location + "/recovery".
    static QString defaultFolder();

    const QString &folder() const { return m_folder; }
    const QString &runId() const { return m_runId; }

    // Takes this run's lock (creating the folder, mode 0700). Returns false
    // when the folder cannot be made or locked.
    bool open();
    // Releases the lock; called at a clean exit (after removing the files).
    void close();

    // The recovery file of a document of this run.
    QString fileFor(int slot) const;

    // Writes the entry's document to fileFor(slot) atomically, mode 0600.
    // Returns false (and leaves any older file as it was) on failure, and
    // when remove(slot) was called after `generation(slot)` was taken: a
    // write that started before the document was saved never brings its
    // recovery file back.
    bool write(int slot, quint64 generation, const RecoveryEntry &entry, QString *error = nullptr);
    // Removes the document's recovery file (saved or closed without saving).
    void remove(int slot);
    // The current generation of a slot, to be passed to write().
    quint64 generation(int slot) const;

    // Files left behind by runs that ended without cleaning up. The text of
    // each entry is read too.
    QList<RecoveryEntry> orphans() const;
    // Reads one recovery file; false when it is not one or is damaged.
    static bool readFile(const QString &fileName, RecoveryEntry *out, bool withText = true);
    static QByteArray encode(const RecoveryEntry &entry);
    static bool decode(const QByteArray &bytes, RecoveryEntry *out, bool withText = true);
    // Deletes a recovery file (an orphan the user discarded or recovered).
    static bool discard(const QString &fileName);

private:
    QString m_folder;
    QString m_runId;
    std::unique_ptr<QLockFile> m_lock;
    mutable QMutex m_mutex; // guards m_generations and the commit of a write
    QHash<int, quint64> m_generations;
};

class QSettings;

// The recovery settings in the per-user store (Program Options, "Recovery").
namespace RecoverySettings {
// Recovery copies are written a little after typing stops ...
constexpr int IdleMs = 2000;
// ... and at most every this many seconds while typing goes on.
constexpr int DefaultIntervalSeconds = 30;
constexpr int MinIntervalSeconds = 5;
constexpr int MaxIntervalSeconds = 3600;
bool enabled(const QSettings &s);
int intervalSeconds(const QSettings &s);
void setEnabled(QSettings &s, bool on);
void setIntervalSeconds(QSettings &s, int seconds);
} // namespace RecoverySettings
