#include "project/SiteLists.h"

#include "core/PathHelpers.h"
#include "editor/TextCodec.h"
#include "project/EveryReference.h"
#include "project/ReferenceScan.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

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

void SiteLists::clear()
{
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

int SiteLists::sortFile(const QString &file, const QString &baseDir, bool samePath)
{
    if (file.isEmpty() || SiteReference::isWebAddress(file))
        return -1;
    const Kind k = kindOf(file);
    QString path;
    if (isListed(k, file)) {
        // Listed under its name; a different file of that name that exists
        // is added all the same.
        path = SiteReference::resolve(file, baseDir);
        if (path.isEmpty() || m_paths[k].contains(path) || !isRegularFile(path))
            return -1;
    } else {
        path = SiteReference::resolve(file, baseDir);
        if (samePath && m_paths[k].contains(path))
            return -1;
    }
    append(k, {file, path});
    return k;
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

bool readSource(const QString &path, SourceText *out, QString *error)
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
    if (S_ISREG(st.st_mode) && st.st_size <= (1 << 20)) {
        QByteArray bytes(qsizetype(st.st_size), Qt::Uninitialized);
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
        out->mode = st.st_mode & 07777;
        out->bytes = bytes;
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
    out->utf8 = TextCodec::isValidUtf8(bytes.constData(), bytes.size());
    return true;
}

bool scanFile(const QString &path, SiteLists &lists, const std::function<void(const QString &)> &message, ScanMode mode,
              QSet<QString> *seen)
{
    SourceText src;
    if (!readSource(path, &src)) {
        if (message && (mode == ScanMode::FirstQuoted || QFileInfo::exists(path)))
            message(QStringLiteral("Can't open file: ") + path);
        return false;
    }
    const QString baseDir = QFileInfo(path).absolutePath();
    QSet<QString> own;
    QSet<QString> &done = seen ? *seen : own;
    if (mode == ScanMode::FirstQuoted) {
        ReferenceScan::scan(src.bytes.constData(), src.bytes.size(), [&](const ReferenceScan::Value &v) {
            const QString value = src.decode(v.start, v.length);
            if (!done.contains(value)) {
                done.insert(value);
                lists.sort(value, baseDir);
            }
        });
        return true;
    }
    const auto sortValue = [&](const EveryReference::Value &v) {
        const QString file = EveryReference::filePart(src, v).file;
        if (!done.contains(file)) {
            done.insert(file);
            lists.sortFile(file, baseDir, true);
        }
    };
    if (EveryReference::isStylesheet(path))
        EveryReference::scanCss(src.bytes.constData(), src.bytes.size(), sortValue);
    else
        EveryReference::scanHtml(src.bytes.constData(), src.bytes.size(), sortValue);
    return true;
}

void collectSite(const QString &documentPath, SiteLists &lists, const std::function<void(const QString &)> &message,
                 const CollectProgress &current, ScanMode mode)
{
    const QString full = QDir::cleanPath(QFileInfo(documentPath).absoluteFilePath());
    lists.append(SiteLists::Documents, {QDir::toNativeSeparators(full), full});
    QSet<QString> scanned;
    QHash<QString, QSet<QString>> seen; // per folder
    const qsizetype firstDoc = lists.size(SiteLists::Documents) - 1;
    const qsizetype firstOther = lists.size(SiteLists::Others);
    qsizetype doc = firstDoc;
    qsizetype other = firstOther;
    const bool sheets = mode == ScanMode::EveryReference;
    qsizetype sheetsCounted = firstOther; // Others entries looked at for the count
    qint64 sheetsFound = 0;
    qint64 done = 0;
    for (;;) {
        const bool isDoc = doc < lists.size(SiteLists::Documents);
        if (!isDoc && !(sheets && other < lists.size(SiteLists::Others)))
            break;
        const SiteEntry e = isDoc ? lists.list(SiteLists::Documents)[doc++] : lists.list(SiteLists::Others)[other++];
        if (!isDoc && !EveryReference::isStylesheet(e.path))
            continue;
        if (current) {
            for (; sheets && sheetsCounted < lists.size(SiteLists::Others); ++sheetsCounted)
                sheetsFound += EveryReference::isStylesheet(lists.list(SiteLists::Others)[sheetsCounted].path) ? 1 : 0;
            current(e.text, done, lists.size(SiteLists::Documents) - firstDoc + sheetsFound);
        }
        ++done;
        if (e.text.isEmpty() || e.path.isEmpty() || scanned.contains(e.path))
            continue;
        scanned.insert(e.path);
        // The document published from is reported missing in every mode.
        if (done == 1 && sheets && message && !QFileInfo::exists(e.path))
            message(QStringLiteral("Can't open file: ") + e.path);
        scanFile(e.path, lists, message, mode, &seen[QFileInfo(e.path).absolutePath()]);
    }
}
