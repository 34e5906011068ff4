/*
 * Plans and runs a batch image conversion. targetFor turns each source path into a destination
 * path built from the options, and convert loads, reduces and saves one file. run walks a source
 * list in order, refuses a second write to a target already written in the same run, and reports
 * each file through callbacks. replacedOriginals can be called before a run to find sources whose
 * computed target is the very same file on disk, so a caller can ask before overwriting. The
 * options are fixed at construction and every method reads them.
 */
#include "imaging/BatchConversion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <sys/stat.h>

namespace {

// The identity of an existing file ("" when there is none): two paths name
// the same file exactly when these agree.
QString fileIdentity(const QString &path)
{
    // A path that stat cannot read gives the empty string, which callers treat as "no file".
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    // Device and inode joined with a colon, e.g. device 2049 and inode 131 give "2049:131".
    return QString::number(quint64(st.st_dev)) + QLatin1Char(':') + QString::number(quint64(st.st_ino));
}

} // namespace

BatchConversion::BatchConversion(Options options) : m_options(std::move(options)) {}

QString BatchConversion::Summary::text() const
{
    return QStringLiteral("%1 converted, %2 failed").arg(converted).arg(failed);
}

QString BatchConversion::prefixProblem(const QString &prefix)
{
    // Trimmed the same way targetFor trims, so the checked text is the text that lands in the file
    // name.
    const QString p = prefix.trimmed();
    if (p.contains(QLatin1Char('/')) || p.contains(QLatin1Char('\\')))
        return QStringLiteral("The prefix \"%1\" holds a folder separator.").arg(p);
    if (p == QLatin1String(".") || p == QLatin1String(".."))
        return QStringLiteral("The prefix \"%1\" names a folder.").arg(p);
    if (p.contains(QChar(0)))
        return QStringLiteral("The prefix holds a NUL character.");
    return {};
}

bool BatchConversion::hasKnownExtension(const QString &name)
{
    return name.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive)
           || name.endsWith(QLatin1String(".gif"), Qt::CaseInsensitive)
           || name.endsWith(QLatin1String(".bmp"), Qt::CaseInsensitive);
}

QStringList BatchConversion::folderSources(const QString &folder)
{
    QDir d(folder);
    // Only files are listed, not folders; the case-insensitive comparison puts "b.jpg" before
    // "C.gif".
    QStringList names = d.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    std::stable_sort(names.begin(), names.end(),
                     [](const QString &a, const QString &b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; });
    QStringList out;
    for (const QString &n : names)
        if (hasKnownExtension(n))
            out.append(d.filePath(n));
    return out;
}

QString BatchConversion::extension(Image::Format f)
{
    switch (f) {
    case Image::Format::Gif: return QStringLiteral("gif");
    case Image::Format::Bmp: return QStringLiteral("bmp");
    // Jpeg and any other format fall through to "jpg".
    default: return QStringLiteral("jpg");
    }
}

QString BatchConversion::targetFor(const QString &source) const
{
    const QString name = QFileInfo(source).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // The stem keeps its dot: "photo.tar.gif" gives "photo.tar.", a leading-dot name such as
    // ".profile" (dot at 0) gives ".profile.", and "README" gives "README.".
    const QString stem = dot > 0 ? name.left(dot + 1) : name + QLatin1Char('.');
    QString dir = m_options.destDir;
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    // E.g. destDir "/out", prefix " PXA ", format GIF and source "a/photo.jpg" give
    // "/out/PXAphoto.gif".
    return dir + m_options.prefix.trimmed() + stem + extension(m_options.format);
}

QStringList BatchConversion::replacedOriginals(const QStringList &sources) const
{
    // First pass: each existing source's identity maps to the first path in the list that names
    // it, so links to one file keep the earliest spelling.
    QHash<QString, QString> originals; // identity -> source
    for (const QString &src : sources) {
        if (m_options.onlyKnownNames && !hasKnownExtension(src))
            continue;
        const QString id = fileIdentity(src);
        if (!id.isEmpty() && !originals.contains(id))
            originals.insert(id, src);
    }
    QStringList out;
    QSet<QString> seen;
    for (const QString &src : sources) {
        if (m_options.onlyKnownNames && !hasKnownExtension(src))
            continue;
        // Second pass: a target that does not exist yet has an empty identity and replaces
        // nothing.
        const QString id = fileIdentity(targetFor(src));
        // seen lets each original be reported once, even when several sources target it.
        if (id.isEmpty() || seen.contains(id))
            continue;
        const auto original = originals.constFind(id);
        if (original == originals.constEnd())
            continue;
        seen.insert(id);
        out.append(*original);
    }
    return out;
}

bool BatchConversion::convert(const QString &source, const QString &target, QString *error) const
{
    Image img;
    if (!img.load(source)) {
        if (error)
            *error = img.errorText().isEmpty() ? QStringLiteral("cannot be read") : img.errorText();
        return false;
    }
    const Options &o = m_options;
    bool ok = true;
    switch (o.format) {
    case Image::Format::Gif:
        // GIF always reduces to 8 bits with an optimised palette, whatever o.bits says.
        ok = img.colourRes(8, Image::Palette::Optimised, o.dither) && img.save(target, Image::Format::Gif, 8);
        break;
    case Image::Format::Bmp:
        // BMP is reduced only below 24 bits; at 24 it is saved as loaded.
        if (o.bits < 24)
            ok = img.colourRes(o.bits, Image::Palette::Optimised, o.dither);
        ok = ok && img.save(target, Image::Format::Bmp, o.bits);
        break;
    default:
        // JPEG is saved at 8 bits only when bits is exactly 8, otherwise at 24, with the quality
        // from the options.
        ok = img.save(target, Image::Format::Jpeg, o.bits == 8 ? 8 : 24, o.quality);
        break;
    }
    // Whichever step failed left its message in img.
    if (!ok && error)
        *error = img.errorText();
    return ok;
}

BatchConversion::Summary BatchConversion::run(const QStringList &sources,
                                              const std::function<void(int, int, const QString &)> &starting,
                                              const std::function<void(int, int, const Outcome &)> &finished,
                                              const std::atomic<bool> *stop)
{
    Summary s;
    QHash<QString, QString> written; // target -> source
    const int total = int(sources.size());
    for (int i = 0; i < total; ++i) {
        // The flag is read only before each file, so a stop lets the current file finish.
        if (stop && stop->load()) {
            s.stopped = true;
            break;
        }
        const QString &src = sources[i];
        if (starting)
            starting(i + 1, total, src);
        Outcome o;
        o.source = src;
        if (m_options.onlyKnownNames && !hasKnownExtension(src)) {
            // A skipped file counts as neither converted nor failed, but finished is still called
            // for it.
            o.skipped = true;
        } else {
            o.target = targetFor(src);
            // Collisions come from sources sharing a stem: photo.gif and photo.jpg both map to
            // photo.jpg in JPEG mode.
            const QString key = QFileInfo(o.target).absoluteFilePath();
            auto prev = written.constFind(key);
            if (prev != written.constEnd())
                o.error = QStringLiteral("%1 was already written from %2").arg(o.target, *prev);
            else if (convert(src, o.target, &o.error))
                written.insert(key, src);
            if (o.ok())
                ++s.converted;
            else {
                ++s.failed;
                s.failures.append(o);
            }
        }
        if (finished)
            finished(i + 1, total, o);
    }
    return s;
}
