#include "project/SiteLists.h"

#include "core/PathHelpers.h"
#include "editor/TextCodec.h"
#include "project/EveryReference.h"
#include "project/OrderedJobs.h"
#include "project/ReferenceScan.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <cstring>
#include <vector>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// A clean absolute folder: "/" or "/a/b" with no empty, "." or ".." part.
bool isCleanFolder(QStringView dir)
{
    if (dir.isEmpty() || dir[0] != QLatin1Char('/'))
        return false;
    if (dir.size() == 1)
        return true;
    if (dir.back() == QLatin1Char('/'))
        return false;
    qsizetype from = 1;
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
    if (rel.isEmpty() || rel[0] == QLatin1Char('/') || rel[0] == QLatin1Char(':') || !isCleanFolder(dir))
        return false;
    QString r;
    r.reserve(dir.size() + rel.size() + 1);
    r = dir;
    if (r.size() == 1)
        r.clear(); // the root: parts add their own "/"
    qsizetype from = 0;
    while (from <= rel.size()) {
        qsizetype to = rel.indexOf(QLatin1Char('/'), from);
        const bool last = to < 0;
        if (last)
            to = rel.size();
        const QStringView part = QStringView(rel).mid(from, to - from);
        if (part.isEmpty()) {
            if (!last)
                return false; // "a//b"
        } else if (part == QLatin1String(".")) {
        } else if (part == QLatin1String("..")) {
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
    if (r.isEmpty())
        return false;
    *out = r;
    return true;
}

} // namespace

namespace SiteReference {

ReferenceParts split(const QString &reference)
{
    qsizetype cut = -1;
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
        if (p.startsWith(QLatin1String("localhost/"), Qt::CaseInsensitive))
            p = p.mid(9);
    }
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (p.isEmpty())
        return {};
    QString quick;
    if (joinClean(baseDir, p, &quick))
        return quick;
    return QDir::cleanPath(QDir(baseDir).absoluteFilePath(p));
}

QString bareName(const QString &reference)
{
    return PathHelpers::afterLast(PathHelpers::afterLast(reference, QStringLiteral("\\")), QStringLiteral("/"));
}

} // namespace SiteReference

namespace {

QString fileRefPath(const QString &file)
{
    return FileReference::isFileReference(file) ? FileReference::toPath(file) : QString();
}

} // namespace

bool SiteLists::isEmpty() const
{
    for (const auto &l : m_lists)
        if (!l.isEmpty())
            return false;
    return true;
}

void SiteLists::index(Kind k, const SiteEntry &e)
{
    const QString up = e.text.toUpper();
    m_full[k].insert(up);
    if (!e.path.isEmpty())
        m_paths[k].insert(e.path);
    if (k == Documents) {
        m_afterSlash.insert(PathHelpers::afterLast(up, QStringLiteral("/")));
        m_afterBackslash.insert(PathHelpers::afterLast(up, QStringLiteral("\\")));
    }
}

void SiteLists::reindex(Kind k)
{
    m_full[k].clear();
    m_paths[k].clear();
    if (k == Documents) {
        m_afterSlash.clear();
        m_afterBackslash.clear();
    }
    for (const SiteEntry &e : m_lists[k])
        index(k, e);
}

void SiteLists::append(Kind k, const SiteEntry &e)
{
    m_lists[k].append(e);
    index(k, e);
}

void SiteLists::removeAt(Kind k, qsizetype i)
{
    if (i < 0 || i >= m_lists[k].size())
        return;
    m_lists[k].removeAt(i);
    reindex(k);
}

SiteScans &SiteLists::scansForWriting()
{
    if (!m_scans)
        m_scans = std::make_shared<SiteScans>();
    return *m_scans;
}

quint64 contentStamp(const QByteArray &bytes)
{
    // Eight lanes of multiply-and-rotate over eight-byte words: every byte
    // counts, at several bytes per cycle (a fingerprint, not a defence).
    constexpr quint64 k1 = 0x9E3779B97F4A7C15ull, k2 = 0xC2B2AE3D27D4EB4Full, k3 = 0x165667B19E3779F9ull;
    const char *p = bytes.constData();
    const qsizetype n = bytes.size();
    quint64 lane[8] = {k1, k2, k3, quint64(n), k1 ^ 1, k2 ^ 1, k3 ^ 1, ~quint64(n)};
    auto mix = [](quint64 acc, quint64 w) {
        acc += w * k2;
        acc = (acc << 31) | (acc >> 33);
        return acc * k1;
    };
    qsizetype i = 0;
    for (; i + 64 <= n; i += 64) {
        quint64 w[8];
        std::memcpy(w, p + i, 64);
        for (int l = 0; l < 8; ++l)
            lane[l] = mix(lane[l], w[l]);
    }
    quint64 h = quint64(n);
    for (int l = 0; l < 8; ++l)
        h = mix(h, lane[l]);
    for (; i + 8 <= n; i += 8) {
        quint64 w;
        std::memcpy(&w, p + i, 8);
        h = mix(h, w);
    }
    quint64 tail = 0;
    if (n > i)
        std::memcpy(&tail, p + i, size_t(n - i));
    h = mix(h, tail ^ (quint64(n - i) << 56));
    h ^= h >> 33;
    h *= k2;
    h ^= h >> 29;
    h *= k3;
    return h ^ (h >> 32);
}

void SiteLists::clear()
{
    m_scans.reset();
    m_folderIndex.clear();
    m_noIndex.clear();
    for (int k = 0; k < KindCount; ++k) {
        m_lists[k].clear();
        reindex(Kind(k));
    }
}

SiteLists::Kind SiteLists::kindOf(const QString &file)
{
    if (file.endsWith(QLatin1String("HTM"), Qt::CaseInsensitive) || file.endsWith(QLatin1String("HTML"), Qt::CaseInsensitive))
        return Documents;
    if (file.endsWith(QLatin1String("GIF"), Qt::CaseInsensitive) || file.endsWith(QLatin1String("JPG"), Qt::CaseInsensitive))
        return Images;
    return Others;
}

bool SiteLists::isListed(Kind k, const QString &file) const
{
    const QString up = file.toUpper();
    const QString viaFileRef = fileRefPath(file).toUpper();
    const QString afterEight = up.mid(8);
    const QSet<QString> &full = m_full[k];
    if (k == Documents) {
        if (m_afterSlash.contains(PathHelpers::afterLast(up, QStringLiteral("/"))) ||
            m_afterBackslash.contains(PathHelpers::afterLast(up, QStringLiteral("\\"))))
            return true;
    } else if (full.contains(up)) {
        return true;
    }
    return (!afterEight.isEmpty() && full.contains(afterEight)) || (!viaFileRef.isEmpty() && full.contains(viaFileRef));
}

int SiteLists::sort(const QString &value, const QString &baseDir)
{
    return sortFile(SiteReference::split(value).file, baseDir, false);
}

namespace {
bool isRegularFile(const QString &path)
{
#ifdef Q_OS_UNIX
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
#else
    return QFileInfo(path).isFile();
#endif
}
} // namespace

SiteLists::FileCheck::Folder *SiteLists::FileCheck::folderOf(const QString &path, QString *name)
{
#ifdef Q_OS_UNIX
    const qsizetype cut = path.lastIndexOf(QLatin1Char('/'));
    if (cut < 0)
        return nullptr;
    const QString folder = path.left(qMax<qsizetype>(cut, 1));
    *name = path.mid(cut + 1);
    Folder &f = m_folders[folder];
    // A few files of a folder are asked for one by one; from the ninth on
    // the folder is read once.
    constexpr int kListAfter = 8;
    if (!f.listed && ++f.asked > kListAfter) {
        f.listed = true;
        DIR *d = ::opendir(QFile::encodeName(folder).constData());
        struct stat st {};
        if (d && ::fstat(::dirfd(d), &st) == 0) {
            f.device = quint64(st.st_dev);
            while (const dirent *e = ::readdir(d)) {
                const QString n = QFile::decodeName(e->d_name);
                if (e->d_type == DT_REG)
                    f.files.insert(n, quint64(e->d_ino));
                else if (e->d_type != DT_DIR)
                    f.others.insert(n); // links, unknown kinds
            }
        } else {
            f.listed = false;
            f.asked = INT_MIN; // unreadable: ask for each file
        }
        if (d)
            ::closedir(d);
    }
    return &f;
#else
    Q_UNUSED(path);
    Q_UNUSED(name);
    return nullptr;
#endif
}

QString SiteLists::FileCheck::identity(const QString &path)
{
    if (isAbsent(path))
        return {};
    auto it = m_known.constFind(path);
    if (it != m_known.cend())
        return it.value();
    QString id;
    QString name;
    const Folder *f = folderOf(path, &name);
    if (f && f->listed && !f->others.contains(name)) {
        const auto file = f->files.constFind(name);
        if (file != f->files.cend())
            id = QString::number(f->device) + QLatin1Char(':') + QString::number(file.value());
    } else {
#ifdef Q_OS_UNIX
        struct stat st {};
        if (::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode))
            id = QString::number(quint64(st.st_dev)) + QLatin1Char(':') + QString::number(quint64(st.st_ino));
#else
        const QFileInfo fi(path);
        if (fi.isFile())
            id = fi.canonicalFilePath();
#endif
    }
    m_known.insert(path, id);
    return id;
}

bool SiteLists::FileCheck::isRegularFile(const QString &path)
{
    if (isAbsent(path))
        return false;
    if (m_identities)
        return !identity(path).isEmpty();
    QString name;
    const Folder *f = folderOf(path, &name);
    if (!f || !f->listed || f->others.contains(name))
        return ::isRegularFile(path);
    return f->files.contains(name);
}

namespace {
bool isFolderPath(const QString &path)
{
#ifdef Q_OS_UNIX
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
#else
    return QFileInfo(path).isDir();
#endif
}
} // namespace

bool SiteLists::FileCheck::isFolder(const QString &path) const { return !isAbsent(path) && isFolderPath(path); }

QStringList SiteLists::defaultIndexNames()
{
    return {QStringLiteral("index.html"), QStringLiteral("index.htm"), QStringLiteral("default.htm"),
            QStringLiteral("default.html")};
}

void SiteLists::setIndexNames(const QStringList &names)
{
    m_indexNames.clear();
    for (QString n : names) {
        n = n.trimmed();
        // A bare file name: anything else would reach out of the folder.
        if (!n.isEmpty() && n != QLatin1String(".") && n != QLatin1String("..") && !n.contains(QLatin1Char('/')) &&
            !n.contains(QLatin1Char('\\')) && !m_indexNames.contains(n))
            m_indexNames << n;
    }
}

QStringList SiteLists::indexNamesFrom(const QString &setting)
{
    SiteLists probe;
    probe.setIndexNames(setting.split(QLatin1Char(',')));
    return probe.indexNames().isEmpty() ? defaultIndexNames() : probe.indexNames();
}

QString SiteLists::indexReference(const QString &folderReference, const QString &page)
{
    if (folderReference.endsWith(QLatin1Char('/')) || folderReference.endsWith(QLatin1Char('\\')))
        return folderReference + page;
    const bool backslashes = folderReference.contains(QLatin1Char('\\')) && !folderReference.contains(QLatin1Char('/'));
    return folderReference + (backslashes ? QLatin1Char('\\') : QLatin1Char('/')) + page;
}

int SiteLists::sortFile(const QString &reference, const QString &baseDir, bool samePath, const QString *resolved,
                        FileCheck *check)
{
    if (reference.isEmpty() || SiteReference::isWebAddress(reference))
        return -1;
    QString file = reference;
    Kind k = kindOf(file);
    QString path = resolved ? *resolved : SiteReference::resolve(file, baseDir);
    // What is not a file may be a folder, which stands for its index page.
    if (!path.isEmpty() && !m_paths[k].contains(path) && !(check ? check->isRegularFile(path) : isRegularFile(path))) {
        QString index = m_folderIndex.value(path);
        if (index.isEmpty() && m_noIndex.contains(path))
            return -1;
        if (index.isEmpty() && (check ? check->isFolder(path) : isFolderPath(path))) {
            const QString dir = path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
            for (const QString &name : std::as_const(m_indexNames)) {
                if (check ? check->isRegularFile(dir + name) : isRegularFile(dir + name)) {
                    index = dir + name;
                    break;
                }
            }
            if (index.isEmpty()) {
                m_noIndex.insert(path); // left as written, named in the summary
                return -1;
            }
            m_folderIndex.insert(path, index);
        }
        if (!index.isEmpty()) {
            file = indexReference(file, SiteReference::bareName(index));
            path = index;
            k = Documents;
        }
    }
    // Whether listed under its name or not, the same path is not listed again.
    if (samePath && !path.isEmpty() && m_paths[k].contains(path))
        return -1;
    if (isListed(k, file)) {
        // Listed under its name; a different file of that name that exists
        // is added all the same.
        if (path.isEmpty() || m_paths[k].contains(path) || !(check ? check->isRegularFile(path) : isRegularFile(path)))
            return -1;
    } else if (samePath && m_paths[k].contains(path)) {
        return -1;
    }
    append(k, {file, path});
    return k;
}

void SourceText::knowEncoding()
{
    if (utf8Known)
        return;
    utf8 = TextCodec::isValidUtf8(bytes.constData(), bytes.size());
    utf8Known = true;
}

QString SourceText::decode(qsizetype start, qsizetype length) const
{
    if (utf8) {
        const char *p = bytes.constData() + start;
        if (length >= 3 && p[0] == '\xEF' && p[1] == '\xBB' && p[2] == '\xBF') {
            // Keep a leading byte order mark as the character it is.
            QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
            return dec.decode(QByteArrayView(p, length));
        }
        return QString::fromUtf8(p, length);
    }
    QString out;
    out.reserve(length);
    for (qsizetype i = 0; i < length; ++i) {
        const char32_t c = TextCodec::cp1252ToUnicode(static_cast<unsigned char>(bytes[start + i]));
        out.append(QChar(static_cast<char16_t>(c)));
    }
    return out;
}

QByteArray SourceText::encode(const QString &text, bool *ok) const
{
    *ok = true;
    if (utf8)
        return text.toUtf8();
    QByteArray out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const int b = TextCodec::unicodeToCp1252(c.unicode());
        if (b < 0 || c.isSurrogate()) {
            *ok = false;
            return {};
        }
        out.append(static_cast<char>(b));
    }
    return out;
}

bool readSource(const QString &path, SourceText *out, QString *error, bool detectEncoding)
{
#ifdef Q_OS_UNIX
    // Most documents are small: open, size, one read, close.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        if (error)
            *error = fd >= 0 && S_ISDIR(st.st_mode) ? QStringLiteral("Is a directory") : QString::fromLocal8Bit(std::strerror(errno));
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    out->mode = st.st_mode & 07777;
    out->device = quint64(st.st_dev);
    out->inode = quint64(st.st_ino);
    if (S_ISREG(st.st_mode) && st.st_size <= (1 << 20)) {
        // Read into the bytes out already holds when they are large enough
        // and not shared (a caller reading file after file reuses them).
        QByteArray &bytes = out->bytes;
        if (bytes.isDetached() && bytes.capacity() >= st.st_size) {
            bytes.resize(qsizetype(st.st_size));
        } else {
            // With room to spare, so that a buffer reused for the next
            // files seldom has to grow again.
            bytes = QByteArray();
            bytes.reserve(qMax<qsizetype>(qsizetype(st.st_size) + qsizetype(st.st_size) / 2, 16 << 10));
            bytes.resize(qsizetype(st.st_size));
        }
        qsizetype got = 0;
        while (got < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                if (error)
                    *error = QString::fromLocal8Bit(std::strerror(errno));
                ::close(fd);
                return false;
            }
            if (n == 0)
                break;
            got += n;
        }
        ::close(fd);
        bytes.truncate(got);
        out->file.reset();
        if (detectEncoding)
            out->utf8 = TextCodec::isValidUtf8(bytes.constData(), bytes.size());
        return true;
    }
    ::close(fd);
#endif
    auto f = std::make_shared<QFile>(path);
    if (QFileInfo(path).isDir() || !f->open(QIODevice::ReadOnly)) {
        if (error)
            *error = f->errorString();
        return false;
    }
    const qint64 size = f->size();
    QByteArray bytes;
    // Large files are mapped rather than copied.
    if (size > (1 << 20)) {
        if (uchar *m = f->map(0, size))
            bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(m), size);
        else
            bytes = f->readAll();
    } else {
        bytes = f->readAll();
    }
    if (f->error() != QFileDevice::NoError) {
        if (error)
            *error = f->errorString();
        return false;
    }
    out->file = std::move(f);
    out->bytes = bytes;
#ifndef Q_OS_UNIX
    out->device = out->inode = 0;
#endif
    if (detectEncoding)
        out->utf8 = TextCodec::isValidUtf8(bytes.constData(), bytes.size());
    return true;
}

namespace {

// The distinct file parts of one text as written (bytes and whether
// character references count), each with its index: a small open table
// kept from file to file, so a page costs no allocation.
class SeenParts {
public:
    void clear()
    {
        for (quint32 i : m_used)
            m_slots[i].index = kEmpty;
        m_used.clear();
    }
    // The index of the part, or (new) fresh, which it then takes.
    quint32 find(const char *p, qsizetype n, bool characterReferences, quint32 fresh, bool *added)
    {
        if ((m_used.size() + 1) * 2 > m_slots.size())
            grow();
        const size_t mask = m_slots.size() - 1;
        for (size_t i = hash(p, n, characterReferences) & mask;; i = (i + 1) & mask) {
            Slot &s = m_slots[i];
            if (s.index == kEmpty) {
                s = {p, n, fresh, characterReferences};
                m_used.push_back(quint32(i));
                *added = true;
                return fresh;
            }
            if (s.length == n && s.characterReferences == characterReferences && std::memcmp(s.data, p, size_t(n)) == 0) {
                *added = false;
                return s.index;
            }
        }
    }

private:
    static constexpr quint32 kEmpty = 0xFFFFFFFFu;
    struct Slot {
        const char *data = nullptr;
        qsizetype length = 0;
        quint32 index = kEmpty;
        bool characterReferences = false;
    };
    static size_t hash(const char *p, qsizetype n, bool characterReferences)
    {
        quint64 h = 0xCBF29CE484222325ull ^ quint64(characterReferences);
        for (qsizetype i = 0; i < n; ++i)
            h = (h ^ static_cast<unsigned char>(p[i])) * 0x100000001B3ull;
        return size_t(h ^ (h >> 29));
    }
    void grow()
    {
        std::vector<Slot> old;
        old.swap(m_slots);
        m_slots.assign(old.empty() ? 256 : old.size() * 2, Slot{});
        const size_t mask = m_slots.size() - 1;
        std::vector<quint32> used;
        used.reserve(m_used.size());
        for (quint32 u : m_used) {
            const Slot &s = old[u];
            size_t i = hash(s.data, s.length, s.characterReferences) & mask;
            while (m_slots[i].index != kEmpty)
                i = (i + 1) & mask;
            m_slots[i] = s;
            used.push_back(quint32(i));
        }
        m_used.swap(used);
    }
    std::vector<Slot> m_slots;
    std::vector<quint32> m_used;
};

FileScan scanOne(const QString &path, ScanMode mode, bool keepPlaces, bool keepText = false,
                 ScanBuffers *buffers = nullptr)
{
    FileScan out;
    if (keepText && buffers) {
        out.text.bytes = buffers->text.take();
        out.partBytes = buffers->partBytes.take();
        out.parts = buffers->parts.take();
        out.places = buffers->places.take();
    }
    // One buffer per thread for the bytes, file after file, unless they
    // are kept.
    static thread_local SourceText reused;
    SourceText &src = keepText ? out.text : reused;
    // A page kept until it is written finds out its encoding only if one
    // of its references is not ASCII (or when it is written, if one of the
    // new names is not).
    const bool lazyEncoding = keepText && mode == ScanMode::EveryReference;
    if (!readSource(path, &src, nullptr, !lazyEncoding)) {
        out.report = mode == ScanMode::FirstQuoted || QFileInfo::exists(path);
        return out;
    }
    src.utf8Known = !lazyEncoding;
    out.read = true;
    out.utf8 = src.utf8;
    out.size = src.bytes.size();
    out.device = src.device;
    out.inode = src.inode;
    if (mode == ScanMode::FirstQuoted) {
        ReferenceScan::scan(src.bytes.constData(), src.bytes.size(), [&](const ReferenceScan::Value &v) {
            if (v.attribute == ReferenceScan::Attribute::Href &&
                EveryReference::inMetadataLink(src.bytes.constData(), src.bytes.size(), v.start))
                return;
            out.values << src.decode(v.start, v.length);
        });
        return out;
    }
    if (keepPlaces && !keepText) // kept bytes cannot have changed
        out.stamp = contentStamp(src.bytes);
    // Each distinct file part once (most repeat within a page); a place
    // keeps the index of its value in target.
    static thread_local SeenParts seen;
    seen.clear();
    // About one reference in every 300 bytes of a page. The parts stay as
    // written: the sorting decodes the ones it has not met before.
    out.parts.reserve(qMin<qsizetype>(4096, src.bytes.size() / 300 + 16));
    out.partBytes.reserve(qMin<qsizetype>(1 << 16, src.bytes.size() / 16 + 64));
    if (keepPlaces)
        out.places.reserve(qMin<qsizetype>(16384, src.bytes.size() / 300 + 8));
    const auto take = [&](const EveryReference::Value &v) {
        const char *p = src.bytes.constData() + v.start;
        const qsizetype raw = EveryReference::filePartLength(p, v.length, v.characterReferences);
        bool added = false;
        const quint32 index = seen.find(p, raw, v.characterReferences, quint32(out.parts.size()), &added);
        if (added) {
            bool ascii = true;
            for (qsizetype i = 0; i < raw && ascii; ++i)
                ascii = static_cast<unsigned char>(p[i]) < 0x80;
            if (!ascii)
                src.knowEncoding();
            out.parts.append({out.partBytes.size(), raw, v.characterReferences, ascii});
            out.partBytes.append(p, raw);
        }
        if (keepPlaces) {
            if (ScannedReference::fits(v.start, raw)) {
                ScannedReference r;
                r.start = quint32(v.start);
                r.length = quint32(raw);
                r.role = v.role;
                r.target = index;
                out.places.append(r);
            } else {
                out.kept = false;
            }
        }
    };
    if (EveryReference::isStylesheet(path))
        EveryReference::scanCss(src.bytes.constData(), src.bytes.size(), take);
    else
        EveryReference::scanHtml(src.bytes.constData(), src.bytes.size(), take);
    out.utf8 = src.utf8; // as found out, if it had to be
    return out;
}

void sortValues(const FileScan &scan, SiteLists &lists, const QString &baseDir, ScanMode mode, QSet<QString> &done)
{
    QStringList decoded;
    if (mode == ScanMode::EveryReference)
        for (qsizetype i = 0; i < scan.parts.size(); ++i)
            decoded << scan.value(i);
    for (const QString &value : mode == ScanMode::EveryReference ? decoded : scan.values) {
        if (done.contains(value))
            continue;
        done.insert(value);
        if (mode == ScanMode::FirstQuoted)
            lists.sort(value, baseDir);
        else
            lists.sortFile(value, baseDir, true);
    }
}

} // namespace

QString FileScan::value(qsizetype part) const
{
    const Part &p = parts[part];
    SourceText text;
    text.bytes = QByteArray::fromRawData(partBytes.constData() + p.at, p.length);
    text.utf8 = utf8;
    EveryReference::Value v;
    v.length = p.length;
    v.characterReferences = p.characterReferences;
    return EveryReference::filePart(text, v).file;
}

bool scanFile(const QString &path, SiteLists &lists, const std::function<void(const QString &)> &message, ScanMode mode,
              QSet<QString> *seen)
{
    const FileScan scan = scanOne(path, mode, false);
    if (!scan.read) {
        if (message && scan.report)
            message(QStringLiteral("Can't open file: ") + path);
        return false;
    }
    QSet<QString> own;
    sortValues(scan, lists, QFileInfo(path).absolutePath(), mode, seen ? *seen : own);
    return true;
}

void collectSite(const QString &documentPath, SiteLists &lists, const std::function<void(const QString &)> &message,
                 const CollectProgress &current, ScanMode mode, int threads, CollectHooks *hooks)
{
    const QString full = QDir::cleanPath(QFileInfo(documentPath).absoluteFilePath());
    lists.append(SiteLists::Documents, {QDir::toNativeSeparators(full), full});
    const bool sheets = mode == ScanMode::EveryReference;
    SiteScans *scans = sheets ? &lists.scansForWriting() : nullptr;
    // Per folder: the values sorted so far (sorting one again changes
    // nothing); in EveryReference mode with the target each resolves to.
    QHash<QString, QSet<QString>> seen;
    // Per folder, the targets by file part as written (with how it is read)
    // and by file part decoded: two spellings of a part share its target.
    struct FolderTargets {
        QHash<QByteArray, quint32> byPart;
        QHash<QString, quint32> byValue;
    };
    QHash<QString, FolderTargets> targets;
    QByteArray key; // a part as written, after a byte that tells how it is read
    SiteLists::FileCheck ownCheck;
    SiteLists::FileCheck &fileCheck = hooks && hooks->check ? *hooks->check : ownCheck;
    const bool keepText = hooks && hooks->keepText;
    SiteLists::FileCheck absent;
    if (hooks && !hooks->absentUnder.isEmpty())
        absent.setAbsentUnder(hooks->absentUnder);
    // Tells the hooks which entries were appended since the last call.
    qsizetype told[SiteLists::KindCount] = {0, 0, 0};
    auto tellAppended = [&] {
        for (int k = 0; k < SiteLists::KindCount; ++k)
            for (; told[k] < lists.size(SiteLists::Kind(k)); ++told[k])
                if (hooks && hooks->appended)
                    hooks->appended(SiteLists::Kind(k), told[k]);
    };

    // The files are scanned in the order the lists give them, several at a
    // time, and their values sorted one file after the other in that same
    // order; a stylesheet is taken only once no document is left, as it is
    // only then that the order knows it comes next.
    struct Next {
        SiteEntry entry;
        bool scan = false; // else only counted (no path, or scanned before)
        FileScan result;
    };
    // Files go to the threads a few at a time (fewer hand-overs).
    OrderedJobs<QList<Next>> jobs(threads);
    // The hooks' jobs go to the threads together, once per batch sorted.
    std::vector<std::function<void()>> side;
    auto handSide = [&] {
        if (side.empty())
            return;
        jobs.pushSide([run = std::move(side)] {
            for (const auto &job : run)
                job();
        });
        side.clear();
    };
    if (hooks)
        hooks->run = [&side](std::function<void()> job) { side.push_back(std::move(job)); };
    tellAppended(); // the document published from
    constexpr qsizetype batch = 16;
    // Batches queued ahead of the sorting; fewer where each page read is
    // kept until it is written (fresh memory is dear).
    const qsizetype ahead = keepText ? 4 : 8;
    // Side jobs waiting before the sorting runs some itself (each holds
    // what the hooks gave it, a page's bytes for instance).
    constexpr qsizetype sideBacklog = 2;
    QList<Next> ready;             // taken, not sorted yet
    qsizetype readyAt = 0;
    QSet<QString> scanned;
    qsizetype doc = lists.size(SiteLists::Documents) - 1;
    const qsizetype firstDoc = doc;
    qsizetype other = lists.size(SiteLists::Others);
    qsizetype sheetsCounted = other; // Others entries looked at for the count
    qint64 sheetsFound = 0;
    qint64 done = 0;
    auto queue = [&](QList<SiteEntry> entries) {
        QList<Next> work;
        for (SiteEntry &e : entries) {
            const bool scan = !e.text.isEmpty() && !e.path.isEmpty() && !scanned.contains(e.path);
            if (scan)
                scanned.insert(e.path);
            work.append(Next{std::move(e), scan, {}});
        }
        ScanBuffers *buffers = hooks ? hooks->buffers : nullptr;
        jobs.push([work = std::move(work), mode, sheets, keepText, buffers, &absent]() mutable {
            for (Next &n : work)
                if (n.scan && !absent.isAbsent(n.entry.path))
                    n.result = scanOne(n.entry.path, mode, sheets, keepText, buffers);
            return std::move(work);
        });
    };
    for (;;) {
        if (hooks)
            jobs.runSideAbove(sideBacklog);
        while (jobs.pending() < ahead && doc < lists.size(SiteLists::Documents)) {
            const qsizetype n = qMin(batch, lists.size(SiteLists::Documents) - doc);
            queue(lists.list(SiteLists::Documents).mid(doc, n));
            doc += n;
        }
        if (readyAt == ready.size()) {
            handSide();
            if (jobs.pending() == 0) {
                while (sheets && other < lists.size(SiteLists::Others) &&
                       !EveryReference::isStylesheet(lists.list(SiteLists::Others)[other].path))
                    ++other;
                if (!sheets || other >= lists.size(SiteLists::Others))
                    break;
                queue({lists.list(SiteLists::Others)[other++]});
            }
            ready = jobs.take();
            readyAt = 0;
        }
        Next n = std::move(ready[readyAt++]);
        if (current) {
            for (; sheets && sheetsCounted < lists.size(SiteLists::Others); ++sheetsCounted)
                sheetsFound += EveryReference::isStylesheet(lists.list(SiteLists::Others)[sheetsCounted].path) ? 1 : 0;
            current(n.entry.text, done, lists.size(SiteLists::Documents) - firstDoc + sheetsFound);
        }
        ++done;
        if (!n.scan)
            continue;
        // The document published from is reported missing in every mode.
        if (done == 1 && sheets && message && !n.result.read && !QFileInfo::exists(n.entry.path))
            message(QStringLiteral("Can't open file: ") + n.entry.path);
        if (!n.result.read) {
            if (message && n.result.report)
                message(QStringLiteral("Can't open file: ") + n.entry.path);
            if (hooks && hooks->sorted)
                hooks->sorted(n.entry, n.result, {});
            continue;
        }
        const QString baseDir = QFileInfo(n.entry.path).absolutePath();
        if (!sheets) {
            sortValues(n.result, lists, baseDir, mode, seen[baseDir]);
            tellAppended();
            if (hooks && hooks->sorted)
                hooks->sorted(n.entry, n.result, {});
            continue;
        }
        FolderTargets &folder = targets[baseDir];
        // The file's distinct parts -> targets, sorting the new ones.
        const FileScan &scan = n.result;
        QList<quint32> ids(scan.parts.size());
        for (qsizetype i = 0; i < scan.parts.size(); ++i) {
            const FileScan::Part &part = scan.parts[i];
            key.resize(0);
            // How the text is read matters only to parts that are not ASCII.
            key.append(char('0' + (part.characterReferences ? 1 : 0) + (!part.ascii && scan.utf8 ? 2 : 0)));
            key.append(scan.partBytes.constData() + part.at, part.length);
            const auto byPart = folder.byPart.constFind(key);
            if (byPart != folder.byPart.cend()) {
                ids[i] = byPart.value();
                continue;
            }
            const QString value = scan.value(i);
            QHash<QString, quint32> &known = folder.byValue;
            auto it = known.constFind(value);
            if (it == known.cend()) {
                ScannedTarget t;
                t.file = value;
                t.local = !value.isEmpty() && !SiteReference::isWebAddress(value);
                if (t.local) {
                    t.path = SiteReference::resolve(value, baseDir);
                    lists.sortFile(value, baseDir, true, &t.path, &fileCheck);
                }
                it = known.insert(value, quint32(scans->targets.size()));
                scans->targets.append(std::move(t));
            }
            ids[i] = it.value();
            folder.byPart.insert(key, it.value());
        }
        tellAppended();
        if (hooks && hooks->sorted) {
            hooks->sorted(n.entry, n.result, ids);
            if (hooks->buffers) {
                hooks->buffers->parts.give(std::move(n.result.parts));
                hooks->buffers->partBytes.give(std::move(n.result.partBytes));
            }
            continue; // the hooks keep what they need
        }
        ScannedFile file;
        file.size = n.result.size;
        file.stamp = n.result.stamp;
        file.utf8 = n.result.utf8;
        file.device = n.result.device;
        file.inode = n.result.inode;
        file.stylesheet = EveryReference::isStylesheet(n.entry.path);
        file.references.reserve(n.result.places.size());
        for (ScannedReference r : n.result.places) {
            r.target = ids[r.target];
            if (scans->targets[r.target].local) // else never rewritten
                file.references.append(r);
        }
        // A file whose places do not all fit is scanned again when published.
        if (n.result.kept)
            scans->files.insert(n.entry.path, std::move(file));
    }
    if (hooks) {
        handSide();
        jobs.finishSide();
        hooks->run = nullptr;
    }
}
