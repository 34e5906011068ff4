/*
 * DiskState records a file's stat data and a content hash. check compares a known state with the
 * disk cheaply: it reads and hashes the file only when the state cannot be settled from stat
 * alone. firstDifferingLine finds the line where two texts first differ. RecoveryStore writes one
 * recovery file per slot, named by run id and slot, only while it holds a lock named after its
 * run. A generation counter per slot makes a write that races with remove give up. orphans lists
 * files of other runs whose lock can be taken. RecoverySettings reads and writes the recovery
 * options, clamping the interval.
 */
#include "editor/DocumentGuard.h"

#include "core/DataLocations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QMutexLocker>
#include <QSaveFile>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>
#include <QUuid>

#include <sys/stat.h>
#include <unistd.h>

// ---- DiskState ------------------------------------------------------------

DiskState DiskState::probe(const QString &path)
{
    DiskState s;
    struct stat st {};
    const QByteArray native = QFile::encodeName(path);
    // A stat failure or a path that is not a regular file (a directory, a device) leaves exists
    // false.
    if (::stat(native.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return s;
    s.exists = true;
    s.size = st.st_size;
    // Nanosecond modification time. Example: 2 s and 5 ns gives 2000000005.
    s.mtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    s.inode = quint64(st.st_ino);
    return s;
}

quint64 DiskState::hashBytes(const char *data, qsizetype len)
{
    // The total length seeds the hash, so texts of different lengths start from different states.
    ByteHash h(len);
    h.add(data, len);
    return h.value();
}

// 64-bit FNV-1a over 8-byte words: fast and stable between runs (it is
// stored in recovery files), unlike qHash's per-process seed.
ByteHash::ByteHash(qsizetype total) : m_h(1469598103934665603ULL ^ quint64(total)) {}

void ByteHash::add(const char *data, qsizetype len)
{
    constexpr quint64 prime = 1099511628211ULL;
    quint64 h = m_h;
    qsizetype i = 0;
    // Words are loaded with memcpy, so the data needs no alignment. A ByteHash fed in pieces
    // matches hashBytes of the whole only when every piece but the last has a length that is a
    // multiple of 8, because the byte tail of each add is hashed on its own.
    for (; i + 8 <= len; i += 8) {
        quint64 w;
        memcpy(&w, data + i, 8);
        h = (h ^ w) * prime;
        // Multiplication only carries changes upward, so the shift brings the high bits back down
        // into the low ones.
        h ^= h >> 29;
    }
    // The remaining 0 to 7 bytes go in one at a time.
    for (; i < len; ++i)
        h = (h ^ quint8(data[i])) * prime;
    m_h = h;
}

DiskState DiskState::read(const QString &path)
{
    DiskState s = probe(path);
    if (!s.exists)
        return s;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        // A hash of 0 means unknown: check never treats a known hash of 0 as a match.
        s.hash = 0;
        return s;
    }
    const qint64 n = f.size();
    if (n > 0) {
        if (uchar *m = f.map(0, n)) {
            s.hash = hashBytes(reinterpret_cast<const char *>(m), n);
            f.unmap(m);
            return s;
        }
    }
    // Reached for empty or special files that report size 0 and when mapping fails.
    const QByteArray all = f.readAll();
    s.hash = hashBytes(all.constData(), all.size());
    return s;
}

namespace DocumentGuard {

DiskChange check(const QString &path, const DiskState &known, DiskState *now)
{
    DiskState cur = DiskState::probe(path);
    DiskChange result = DiskChange::None;
    if (!cur.exists) {
        // A file that was missing and still is counts as no change.
        result = known.exists ? DiskChange::Missing : DiskChange::None;
    } else if (!known.exists) {
        // A file appearing where none was known counts as changed and is hashed, so *now is
        // complete.
        result = DiskChange::Changed;
        cur = DiskState::read(path);
    } else if (!cur.sameStat(known)) {
        if (cur.size != known.size) {
            // A size change settles it without reading; cur then carries no hash.
            result = DiskChange::Changed;
        } else {
            cur = DiskState::read(path);
            // Same size but different stat data, for example a file rewritten with the same bytes:
            // it is read and hashed. If the hash equals the known one, the result is None and *now
            // carries the new stat data, so the next check is cheap again.
            result = (known.hash != 0 && cur.hash == known.hash) ? DiskChange::None : DiskChange::Changed;
        }
    } else {
        // Stat data unchanged: the known hash is kept rather than read again.
        cur.hash = known.hash;
    }
    if (now)
        *now = cur;
    return result;
}

// Returns 0 for equal texts, otherwise the 1-based line number in mine of the first differing
// byte.
int firstDifferingLine(const QByteArray &mine, const QByteArray &other, QByteArray *line)
{
    if (mine == other)
        return 0;
    qsizetype i = 0;
    const qsizetype n = qMin(mine.size(), other.size());
    while (i < n && mine[i] == other[i])
        ++i;
    // Back to the start of the line holding the first difference.
    qsizetype start = i;
    while (start > 0 && mine[start - 1] != '\n' && mine[start - 1] != '\r')
        --start;
    int number = 1;
    for (qsizetype k = 0; k < start; ++k) {
        if (mine[k] == '\n' || (mine[k] == '\r' && (k + 1 >= mine.size() || mine[k + 1] != '\n')))
            ++number;
    }
    if (line) {
        qsizetype end = start;
        // The line is returned without its line end.
        while (end < mine.size() && mine[end] != '\n' && mine[end] != '\r')
            ++end;
        *line = mine.mid(start, end - start);
    }
    return number;
}

} // namespace DocumentGuard

// ---- RecoveryStore ---------------------------------------------------------

namespace {

// Every recovery file starts with these bytes; decode rejects a file that does not.
const QByteArray kMagic = QByteArrayLiteral("Pexora recovery 1\n");
const QString kSuffix = QStringLiteral(".pxr");

QByteArray encodingName(const TextFormat &f)
{
    // Anything but UTF-8 is recorded as Windows-1252, and decode reads any name but UTF-8 back as
    // Windows-1252.
    return f.encoding == TextFormat::Encoding::Utf8 ? QByteArrayLiteral("UTF-8") : QByteArrayLiteral("Windows-1252");
}

QByteArray lineEndName(TextFormat::LineEnd e)
{
    switch (e) {
    case TextFormat::LineEnd::Lf: return QByteArrayLiteral("LF");
    case TextFormat::LineEnd::Cr: return QByteArrayLiteral("CR");
    default: return QByteArrayLiteral("CRLF");
    }
}

// "RUNID.SLOT.pxr" -> RUNID
QString runOf(const QString &fileName)
{
    const QString base = QFileInfo(fileName).fileName();
    // The run id is everything before the first dot; a name without a dot gives an empty id, which
    // orphans skips.
    const int dot = base.indexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : base.left(dot);
}

} // namespace

// A new UUID per store, so the files of different runs never share names.
RecoveryStore::RecoveryStore(QString folder)
    : m_folder(std::move(folder))
    , m_runId(QUuid::createUuid().toString(QUuid::Id128))
{
}

RecoveryStore::~RecoveryStore() = default;

QString RecoveryStore::defaultFolder()
{
    // Per user in every layout (also with --home): a crashed run's copies
    // are found whatever folder the next run is given.
    return DataLocations::perUserData() + QStringLiteral("/recovery");
}

// Calling it again while the lock is held just returns true. If it fails, the store stays closed
// and write refuses.
bool RecoveryStore::open()
{
    if (m_lock)
        return true;
    if (!QDir().mkpath(m_folder))
        return false;
    // The folder is limited to its owner on each open; a failure here is ignored.
    QFile::setPermissions(m_folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    auto lock = std::make_unique<QLockFile>(m_folder + QLatin1Char('/') + m_runId + QStringLiteral(".lock"));
    // A timeout of 0 fails at once instead of waiting.
    if (!lock->tryLock(0))
        return false;
    m_lock = std::move(lock);
    return true;
}

void RecoveryStore::close()
{
    if (m_lock) {
        // Unlocking deletes the lock file, so after close another run's orphans() sees this run as
        // dead and lists any files it left.
        m_lock->unlock();
        m_lock.reset();
    }
}

QString RecoveryStore::fileFor(int slot) const
{
    // Example: slot 3 gives folder/RUNID.3.pxr.
    return m_folder + QLatin1Char('/') + m_runId + QLatin1Char('.') + QString::number(slot) + kSuffix;
}

quint64 RecoveryStore::generation(int slot) const
{
    QMutexLocker l(&m_mutex);
    // Callers take the generation before building an entry and pass it to write; remove raises it.
    return m_generations.value(slot, 0);
}

QByteArray RecoveryStore::encode(const RecoveryEntry &e)
{
    // Builds only the header; write appends the text.
    QByteArray h = kMagic;
    h += "document: " + e.document.toUtf8() + '\n';
    h += "encoding: " + encodingName(e.format) + '\n';
    h += "bom: " + QByteArray(e.format.bom ? "yes" : "no") + '\n';
    h += "line-end: " + lineEndName(e.format.lineEnd) + '\n';
    // The time is stored in UTC with milliseconds.
    h += "written: " + e.written.toUTC().toString(Qt::ISODateWithMs).toUtf8() + '\n';
    // The disk line appears only for a file that existed; without it decode leaves disk as
    // default.
    if (e.disk.exists) {
        h += "disk: " + QByteArray::number(e.disk.size) + ' ' + QByteArray::number(e.disk.mtimeNs) + ' ' +
             QByteArray::number(e.disk.inode) + ' ' + QByteArray::number(e.disk.hash) + '\n';
    }
    // decode accepts the file only when this number equals the bytes that follow the header, so it
    // must cover entry.text and all textPieces together.
    h += "length: " + QByteArray::number(e.textSize()) + "\n\n";
    return h;
}

bool RecoveryStore::decode(const QByteArray &bytes, RecoveryEntry *out, bool withText)
{
    if (!bytes.startsWith(kMagic))
        return false;
    qsizetype pos = kMagic.size();
    RecoveryEntry e;
    qint64 length = -1;
    bool haveDocument = false;
    // Header lines of the form "key: value" end at an empty line; unknown keys are skipped.
    for (;;) {
        const qsizetype nl = bytes.indexOf('\n', pos);
        // No newline before the empty line means the header is cut short, so the file is rejected.
        if (nl < 0)
            return false;
        const QByteArray line = bytes.mid(pos, nl - pos);
        pos = nl + 1;
        if (line.isEmpty())
            break;
        const qsizetype colon = line.indexOf(": ");
        // Any line without ": " rejects the whole file.
        if (colon < 0)
            return false;
        const QByteArray key = line.left(colon);
        const QByteArray value = line.mid(colon + 2);
        if (key == "document") {
            e.document = QString::fromUtf8(value);
            haveDocument = true;
        } else if (key == "encoding") {
            e.format.encoding = value == "UTF-8" ? TextFormat::Encoding::Utf8 : TextFormat::Encoding::Windows1252;
        } else if (key == "bom") {
            e.format.bom = value == "yes";
        } else if (key == "line-end") {
            e.format.lineEnd = value == "LF"   ? TextFormat::LineEnd::Lf
                               : value == "CR" ? TextFormat::LineEnd::Cr
                                               : TextFormat::LineEnd::CrLf;
        } else if (key == "written") {
            // A time that does not parse gives an invalid QDateTime and does not reject the file.
            e.written = QDateTime::fromString(QString::fromLatin1(value), Qt::ISODateWithMs);
        } else if (key == "disk") {
            const QList<QByteArray> p = value.split(' ');
            // A disk value without exactly four fields is skipped without error.
            if (p.size() == 4) {
                e.disk.exists = true;
                e.disk.size = p[0].toLongLong();
                e.disk.mtimeNs = p[1].toLongLong();
                e.disk.inode = p[2].toULongLong();
                e.disk.hash = p[3].toULongLong();
            }
        } else if (key == "length") {
            bool ok = false;
            length = value.toLongLong(&ok);
            if (!ok)
                return false;
        }
    }
    // A file cut short (or grown) is damaged: never restore part of a text.
    if (!haveDocument || length < 0 || bytes.size() - pos != length)
        return false;
    // With withText false the length is still checked, but no copy of the text is made.
    if (withText)
        e.text = bytes.mid(pos);
    *out = std::move(e);
    return true;
}

bool RecoveryStore::write(int slot, quint64 gen, const RecoveryEntry &entry, QString *error)
{
    // Only a run holding its lock writes: a file without a live lock is
    // another run's to recover.
    if (!m_lock) {
        if (error)
            *error = QStringLiteral("The recovery folder is not open.");
        return false;
    }
    const QString target = fileFor(slot);
    QSaveFile f(target);
    auto fail = [&] {
        if (error)
            *error = f.errorString();
        f.cancelWriting();
        return false;
    };
    if (!f.open(QIODevice::WriteOnly))
        return fail();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray header = encode(entry);
    // The header, entry.text and each piece go through the same temporary file, which replaces the
    // target only at commit.
    if (f.write(header) != header.size())
        return fail();
    // Written in 8 MiB pieces.
    constexpr qsizetype chunk = 8 << 20;
    auto put = [&](const QByteArray &bytes) {
        for (qsizetype off = 0; off < bytes.size(); off += chunk) {
            const qsizetype k = qMin(chunk, bytes.size() - off);
            if (f.write(bytes.constData() + off, k) != k)
                return false;
        }
        return true;
    };
    if (!put(entry.text))
        return fail();
    for (const QByteArray &piece : entry.textPieces)
        if (!put(piece))
            return fail();
    // The bytes reach the disk before the lock, so that the commit under it
    // is only a rename.
    if (!f.flush())
        return fail();
    ::fsync(f.handle());
    QMutexLocker l(&m_mutex);
    // Example: a writer took generation 2; remove() raised it to 3 during the write. The copy is
    // dropped, so no stale file outlives a save or a close.
    if (m_generations.value(slot, 0) != gen) {
        f.cancelWriting();
        if (error)
            *error = QStringLiteral("The document was saved or closed meanwhile.");
        return false;
    }
    // The commit stays under the mutex, so remove cannot run between the generation check and the
    // rename.
    if (!f.commit()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return true;
}

void RecoveryStore::remove(int slot)
{
    QMutexLocker l(&m_mutex);
    // Raising the generation first makes every write still holding the old number give up.
    ++m_generations[slot];
    QFile::remove(fileFor(slot));
}

bool RecoveryStore::readFile(const QString &fileName, RecoveryEntry *out, bool withText)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // The whole file is read into memory even when withText is false.
    const QByteArray bytes = f.readAll();
    if (!decode(bytes, out, withText))
        return false;
    out->fileName = fileName;
    return true;
}

QList<RecoveryEntry> RecoveryStore::orphans() const
{
    QList<RecoveryEntry> out;
    const QDir dir(m_folder);
    const QStringList files = dir.entryList({QStringLiteral("*") + kSuffix}, QDir::Files, QDir::Name);
    // Each run's lock is probed only once; the result is cached here.
    QHash<QString, bool> alive;
    for (const QString &name : files) {
        const QString run = runOf(name);
        // Files of this run are never orphans.
        if (run.isEmpty() || run == m_runId)
            continue;
        auto it = alive.find(run);
        if (it == alive.end()) {
            // The run's lock is held while it lives; a lock left by a dead
            // process is stale and can be taken.
            QLockFile lock(dir.filePath(run + QStringLiteral(".lock")));
            const bool taken = lock.tryLock(0);
            // A lock that could be taken belongs to a dead run, or to none. Unlocking right away
            // deletes that lock file.
            if (taken)
                lock.unlock();
            it = alive.insert(run, !taken);
        }
        if (*it)
            continue;
        RecoveryEntry e;
        // Damaged or unreadable files are left out but not deleted.
        if (readFile(dir.filePath(name), &e))
            out << e;
    }
    std::sort(out.begin(), out.end(),
              [](const RecoveryEntry &a, const RecoveryEntry &b) { return a.written < b.written; });
    return out;
}

// Deletes any path given; it is not limited to this store's folder.
bool RecoveryStore::discard(const QString &fileName) { return QFile::remove(fileName); }

// ---- RecoverySettings ------------------------------------------------------

namespace RecoverySettings {

namespace {
const QString kEnabled = QStringLiteral("Recovery/Enabled");
const QString kInterval = QStringLiteral("Recovery/Interval Seconds");
} // namespace

// Recovery is on unless the setting says otherwise.
bool enabled(const QSettings &s) { return s.value(kEnabled, true).toBool(); }

int intervalSeconds(const QSettings &s)
{
    bool ok = false;
    const int v = s.value(kInterval, DefaultIntervalSeconds).toInt(&ok);
    // A value outside the range is pulled to the nearer bound; a value that is not a number gives
    // the default.
    return ok ? qBound(MinIntervalSeconds, v, MaxIntervalSeconds) : DefaultIntervalSeconds;
}

void setEnabled(QSettings &s, bool on) { s.setValue(kEnabled, on); }

void setIntervalSeconds(QSettings &s, int seconds)
{
    // Clamped on the way in as well, so this code never stores an out-of-range interval.
    s.setValue(kInterval, qBound(MinIntervalSeconds, seconds, MaxIntervalSeconds));
}

} // namespace RecoverySettings
