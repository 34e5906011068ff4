/*
 * Applies a list of find/replace pairs to files one at a time: run calls processFile for each
 * path, and processFile reads the file, decodes it with TextCodec, passes the text through
 * applyPairs and writes it back only when something changed. applyPairs works on a copy, so a
 * runaway pass leaves the caller's text as it was. On Unix the new bytes go into a temporary file
 * in the target's folder that is renamed over it; elsewhere QSaveFile does the same job. run turns
 * each outcome into the program's messages.
 */
#include "editing/MultiReplace.h"

#include "core/Prompts.h"
#include "editing/ReplaceEngine.h"
#include "editor/TextCodec.h"

#include <QCursor>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>
#include <cerrno>
#include <cstring>
#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace MultiReplace {

namespace {

const QString kTitle = QStringLiteral("Pexora");

// A rule such as "ab" -> "bbaa" keeps recreating its own matches forever;
// such a run is stopped once the text has grown this much.
qsizetype growthLimit(qsizetype size) { return (qsizetype(16) << 20) + 64 * size; }

} // namespace

bool applyPairs(QByteArray &text, const QList<Pair> &pairs, bool caseSensitive, bool *runaway)
{
    if (runaway)
        *runaway = false;
    QByteArray work = text;
    bool changed = false;
    // The limit comes from the original size once, so growth from earlier pairs counts against the
    // same bound.
    const qsizetype limit = growthLimit(text.size());
    for (const Pair &p : pairs) {
        // Pairs are applied in list order, each to the result of those before it: "a"->"b" then
        // "b"->"c" turns "a" into "c". An empty find text is skipped.
        const TextSearch::Needle needle(p.find.toUtf8(), caseSensitive);
        if (needle.isEmpty())
            continue;
        // This quick check is made only when matching case, because without case the needle's key
        // is folded and would not be found in the unfolded text.
        if (caseSensitive && TextSearch::indexOf(work, needle.key()) < 0)
            continue;
        ReplaceEngine::Result r = ReplaceEngine::replaceRepeatedly(work, needle, p.replace.toUtf8(), limit);
        // A runaway in any pair returns at once without touching text, even if earlier pairs had
        // already changed the copy.
        if (r.overflow) {
            if (runaway)
                *runaway = true;
            return false;
        }
        if (r.count > 0) {
            changed = true;
            work = std::move(r.text);
        }
    }
    if (changed)
        text = std::move(work);
    return changed;
}

namespace {

bool readWhole(const QString &path, QByteArray *raw, QString *error)
{
    // A directory is refused before opening, with its own message.
    if (QFileInfo(path).isDir()) {
        if (error)
            *error = QStringLiteral("Is a directory");
        return false;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    *raw = f.readAll();
    // readAll does not report failure by itself, so the device's error is checked after it.
    if (f.error() != QFileDevice::NoError) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return true;
}

// Writes bytes over path atomically: into a new file beside it that then
// takes its place (with the old file's permissions), so a failure leaves
// the old file whole. Like sed -i it does not wait for the disk to confirm
// each file, which for many small files costs more than the work itself.
bool replaceFile(const QString &path, const QByteArray &bytes, QString *error)
{
#ifdef Q_OS_UNIX
    // Write through a symbolic link to the file it names.
    const QFileInfo info(path);
    // Resolving a symbolic link makes the rename replace the file it points to, not the link.
    const QString target = info.isSymLink() ? info.canonicalFilePath() : info.absoluteFilePath();
    // The temporary file sits in the target's own folder so that rename stays within one file
    // system; mkstemp replaces the X's with a unique name.
    QByteArray tmp = QFile::encodeName(QFileInfo(target).absolutePath()) + "/.pexora-replace-XXXXXX";
    auto fail = [&](int err) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(err));
        return false;
    };
    struct stat st {};
    const QByteArray native = QFile::encodeName(target);
    // The old file's mode is read before writing so it can be copied onto the temporary file; if
    // stat fails, the new file keeps mkstemp's mode.
    const bool known = ::stat(native.constData(), &st) == 0;
    const int fd = ::mkstemp(tmp.data());
    if (fd < 0)
        return fail(errno);
    const char *p = bytes.constData();
    qsizetype left = bytes.size();
    // The loop continues after partial writes and after EINTR; a write of zero bytes is treated as
    // EIO.
    while (left > 0) {
        const ssize_t w = ::write(fd, p, size_t(left));
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0) {
            const int err = w < 0 ? errno : EIO;
            ::close(fd);
            ::unlink(tmp.constData());
            return fail(err);
        }
        p += w;
        left -= w;
    }
    if (known)
        ::fchmod(fd, st.st_mode & 07777);
    // errno is taken before unlink, which could otherwise overwrite it; on any failure here the
    // temporary file is removed and the old file is left as it was.
    if (::close(fd) != 0 || ::rename(tmp.constData(), native.constData()) != 0) {
        const int err = errno;
        ::unlink(tmp.constData());
        return fail(err);
    }
    return true;
#else
    QSaveFile f(path);
    // QSaveFile writes to a temporary file and commit moves it into place; cancelWriting discards
    // it on failure.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        if (error)
            *error = f.errorString();
        f.cancelWriting();
        return false;
    }
    return true;
#endif
}

} // namespace

FileOutcome processFile(const QString &path, const QList<Pair> &pairs, bool caseSensitive, QString *error)
{
    QByteArray raw;
    if (!readWhole(path, &raw, error))
        return FileOutcome::OpenFailed;
    TextFormat format;
    // The format recorded here (encoding and BOM) decides how the changed text is encoded again
    // below.
    QByteArray text = TextCodec::decode(raw, &format);
    bool runaway = false;
    const bool changed = applyPairs(text, pairs, caseSensitive, &runaway);
    if (runaway) {
        if (error)
            *error = QStringLiteral("The replacements keep making new matches in ") + path
                + QStringLiteral(", so the file was left unchanged.");
        return FileOutcome::Runaway;
    }
    // Files with no match are never written, so they keep their content and timestamps.
    if (!changed)
        return FileOutcome::Unchanged;
    // One line end at the end, only where the text has none.
    TextCodec::ensureFinalLineEnd(text, format);
    QByteArray out;
    QString bad;
    // UTF-8 text is written as it is, with its byte order mark put back when the file had one;
    // other text is encoded as Windows-1252, and bad receives a character that encoding cannot
    // hold.
    if (format.encoding == TextFormat::Encoding::Utf8) {
        out = format.bom ? QByteArray("\xEF\xBB\xBF") + text : text;
    } else if (!TextCodec::encode(text, format, &out, &bad)) {
        if (error)
            *error = QStringLiteral("The replacement text holds characters, such as \"") + bad
                + QStringLiteral("\", that the Windows-1252 encoding of ") + path + QStringLiteral(" cannot hold.");
        return FileOutcome::WriteFailed;
    }
    if (!replaceFile(path, out, error))
        return FileOutcome::WriteFailed;
    return FileOutcome::Changed;
}

void run(const QStringList &files, const QList<Pair> &pairs, bool caseSensitive, Prompts &prompts)
{
    for (const QString &path : files) {
        // Empty paths are passed over without a message.
        if (path.isEmpty())
            continue;
        QString error;
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        const FileOutcome o = processFile(path, pairs, caseSensitive, &error);
        QGuiApplication::restoreOverrideCursor();
        // After the OpenFailed and WriteFailed messages the switch breaks, so the message below
        // follows as well; Runaway, Unchanged and Changed continue straight to the next file.
        switch (o) {
        case FileOutcome::OpenFailed:
            prompts.message(QStringLiteral("Can't open file ") + path + QStringLiteral(" for replacing."), kTitle);
            break;
        case FileOutcome::WriteFailed: prompts.message(error, kTitle, Prompts::Icon::Exclamation); break;
        case FileOutcome::Runaway: prompts.message(error, kTitle, Prompts::Icon::Exclamation); continue;
        default: continue;
        }
        prompts.message(QStringLiteral("Cannot find file, ") + path + QStringLiteral(", which you wish to change."),
                        kTitle);
    }
}

} // namespace MultiReplace
