/*
 * Copies an animation's files into a publishing folder. First it checks the settings and the
 * folders. Then it plans the copies: an optional background image, each frame as T<n>.gif in the
 * image folder, the background sound, and every sound other than noSound() into the sound folder.
 * Copies are matched by canonical path, so a target named twice is either merged or stops the
 * build before anything is written. Sources that are also targets are read up front, then the
 * copies run in order; frames that are not GIF are converted, and converted data goes through a
 * temporary file that is renamed over the target. The result is an empty string on success, or the
 * first error; files already written stay.
 */
#include "applets/AnimationBuild.h"

#include "core/PathHelpers.h"
#include "imaging/Image.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryFile>
#include <filesystem>
#include <optional>

namespace AnimationBuild {

namespace {

struct Copy {
    QString source;
    QString target;
    bool toGif = false;      // frame: converted when it is not a GIF
    // Holds the source bytes when they were read before any target was written.
    std::optional<QByteArray> preloaded;
    QString sourceKey;
    QString targetKey;
};

QString native(const QString &p) { return QDir::toNativeSeparators(p); }

// The canonical path resolves links and "..", but it is empty for a file that does not exist yet
// (a new target), so the absolute path is used instead.
QString key(const QString &path)
{
    const QFileInfo fi(path);
    const QString c = fi.canonicalFilePath();
    return c.isEmpty() ? fi.absoluteFilePath() : c;
}

// Tests only the six-byte GIF signature at the start.
bool isGif(const QByteArray &b) { return b.startsWith("GIF87a") || b.startsWith("GIF89a"); }

bool writeBytes(const QString &target, const QByteArray &bytes, QString *why)
{
    // A temporary file beside the target, renamed over it when complete.
    QTemporaryFile temp(QFileInfo(target).absolutePath() + QStringLiteral("/.pexora-frame-XXXXXX"));
    // A short write counts as a failure; the temporary file is then removed when temp goes out of
    // scope.
    if (!temp.open() || temp.write(bytes) != bytes.size() || !temp.flush()) {
        *why = temp.errorString();
        return false;
    }
    const QString tempName = temp.fileName();
    // The permissions are set to owner read/write and read for group and others, so the finished
    // file is not limited to its owner.
    temp.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                        QFileDevice::ReadOther);
    temp.close();
    std::error_code ec;
    std::filesystem::rename(QFile::encodeName(tempName).toStdString(), QFile::encodeName(target).toStdString(), ec);
    if (ec) {
        *why = QString::fromLocal8Bit(ec.message().c_str());
        return false;
    }
    // Auto-removal is turned off after the rename, so the destructor leaves alone the name that
    // now belongs to the target.
    temp.setAutoRemove(false);
    return true;
}

QString failure(const QString &source, const QString &target, const QString &why)
{
    return QStringLiteral("Problem copying %1 to %2: %3").arg(native(source), native(target), why);
}

} // namespace

// Adds "/" only when needed: "pub" becomes "pub/", while "pub/", "pub\" and "" come back
// unchanged.
QString withSeparator(const QString &dir)
{
    if (dir.isEmpty() || dir.endsWith(QLatin1Char('/')) || dir.endsWith(QLatin1Char('\\')))
        return dir;
    return dir + QLatin1Char('/');
}

QString run(const Applets::AnimatorSettings &s, const QString &workDir)
{
    using Applets::fileNameOf;
    const qsizetype n = s.frames.size();
    if (n == 0)
        return QStringLiteral("Nothing to Build!");
    if (workDir.isEmpty())
        return QStringLiteral("You need to specify a Publishing Directory");
    if (s.imageDir.isEmpty())
        return QStringLiteral("You need to specify an Image Directory");
    const QString w = withSeparator(workDir);
    // The image and sound folders are relative to the work folder: "site" and "images" give
    // "site/images".
    const QString img = w + s.imageDir;
    const QString snd = w + s.soundDir;
    if (!PathHelpers::dirExists(img))
        return QStringLiteral("Invalid path for images ") + img;
    bool anySound = false;
    for (const QString &x : s.sounds)
        anySound = anySound || x != Applets::noSound();
    // The sound folder is checked only when some per-frame sound is set; the background sound
    // alone does not trigger this check.
    if (anySound && !PathHelpers::dirExists(snd))
        return QStringLiteral("Invalid path for audio ") + snd;

    const QString imgDir = withSeparator(img);
    const QString sndDir = withSeparator(snd);
    QList<Copy> copies;
    copies.reserve(n * 2 + 2);
    if (!s.backImage.isEmpty())
        copies.append({s.backImage, imgDir + fileNameOf(s.backImage)});
    for (qsizetype i = 0; i < n; ++i)
        copies.append({s.frames[i], imgDir + QStringLiteral("T%1.gif").arg(i + 1), true});
    if (!s.backSound.isEmpty())
        copies.append({s.backSound, sndDir + fileNameOf(s.backSound)});
    if (anySound)
        for (const QString &x : s.sounds)
            if (x != Applets::noSound())
                copies.append({x, sndDir + fileNameOf(x)});

    // One file per name: the same source twice is copied once; two
    // different sources on one name stop the build before anything is
    // written.
    QHash<QString, qsizetype> byTarget;
    QList<Copy> planned;
    planned.reserve(copies.size());
    for (Copy &c : copies) {
        c.targetKey = key(c.target);
        c.sourceKey = key(c.source);
        const QString &t = c.targetKey;
        auto it = byTarget.constFind(t);
        if (it != byTarget.constEnd()) {
            const Copy &first = planned[*it];
            // The same source aimed at the same name in the same mode is dropped as a duplicate;
            // any other clash ends the build.
            if (first.sourceKey == c.sourceKey && first.toGif == c.toGif)
                continue;
            return QStringLiteral("Two different files would be copied to %1:\n%2\n%3")
                .arg(native(c.target), native(first.source), native(c.source));
        }
        // Maps each target key to its index in planned.
        byTarget.insert(t, planned.size());
        planned.append(std::move(c));
    }

    // Sources that are themselves targets (a frame already named T2.gif in
    // IMG) are read before any target is replaced.
    for (Copy &c : planned) {
        // Example: frame 1's source is IMG/T2.gif and frame 2 writes T2.gif, so frame 1's source
        // must be read before frame 2 replaces it.
        if (!byTarget.contains(c.sourceKey) || c.sourceKey == c.targetKey)
            continue;
        QFile f(c.source);
        if (!f.open(QIODevice::ReadOnly))
            return failure(c.source, c.target, f.errorString());
        c.preloaded = f.readAll();
    }

    for (const Copy &c : planned) {
        QString why;
        // A plain copy with no preloaded bytes is left to copyFile.
        if (!c.toGif && !c.preloaded) {
            if (!PathHelpers::copyFile(c.source, c.target, &why))
                return why;
            continue;
        }
        QByteArray bytes;
        if (c.preloaded) {
            bytes = *c.preloaded;
        } else {
            QFile f(c.source);
            if (!f.open(QIODevice::ReadOnly))
                return failure(c.source, c.target, f.errorString());
            // A GIF is copied byte for byte by the file system; anything
            // else is read for conversion.
            if (isGif(f.peek(6))) {
                f.close();
                // A GIF frame that already is its own target needs no copy.
                if (c.sourceKey == c.targetKey)
                    continue;
                if (!PathHelpers::copyFile(c.source, c.target, &why))
                    return why;
                continue;
            }
            bytes = f.readAll();
        }
        // Preloaded bytes may already be a GIF; only non-GIF data is decoded and encoded as GIF.
        if (c.toGif && !isGif(bytes)) {
            Image picture;
            if (!picture.loadData(bytes))
                return failure(c.source, c.target, picture.errorText());
            bytes = picture.encode(Image::Format::Gif, 8);
            if (bytes.isEmpty())
                return failure(c.source, c.target, picture.errorText());
        }
        // Only a non-frame file copied onto itself is skipped; a frame whose own file held non-GIF
        // data is rewritten in place as GIF.
        if (c.sourceKey == c.targetKey && !c.toGif)
            continue;
        if (!writeBytes(c.target, bytes, &why))
            return failure(c.source, c.target, why);
    }
    return {};
}

} // namespace AnimationBuild
