#pragma once

#include "imaging/Image.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>

// The conversion loop shared by the batch converter window and
// `pexora --convert`: each source is loaded, reduced when the target needs
// fewer colours, and saved (atomically) under the destination folder with
// the prefix in front of its name and the target format's extension.
//
// A file that fails to load is not saved. A target written earlier in the
// same run is not overwritten (photo.gif and photo.jpg into one folder):
// that file fails, naming both. The caller takes the source list before the
// run starts, so the run's own outputs are never converted again.
class BatchConversion {
public:
    struct Options {
        QString destDir;
        QString prefix;
        Image::Format format = Image::Format::Jpeg;
        int quality = 30;
        int bits = 24; // JPEG 24 or 8 (grey), GIF 8, BMP 24, 8 or 4
        Image::Dither dither = Image::Dither::None;
        // Only names ending in .jpg, .gif or .bmp (any case) are converted;
        // others are skipped without counting.
        bool onlyKnownNames = false;
    };
    struct Outcome {
        QString source;
        QString target;
        QString error; // empty when converted
        bool skipped = false;
        bool ok() const { return error.isEmpty() && !skipped; }
    };
    struct Summary {
        int converted = 0;
        int failed = 0;
        bool stopped = false;
        QList<Outcome> failures;
        QString text() const; // "N converted, M failed"
    };

    explicit BatchConversion(Options options);

    // "" when the prefix is acceptable, else why not (a folder separator,
    // or "." / "..": it would write outside the destination).
    static QString prefixProblem(const QString &prefix);
    // The .jpg, .gif and .bmp files of a folder (any letter case), sorted by
    // name without regard to case, as full paths.
    static QStringList folderSources(const QString &folder);
    static bool hasKnownExtension(const QString &name);
    static QString extension(Image::Format f);
    // destDir + trimmed prefix + the name with its last extension replaced.
    QString targetFor(const QString &source) const;
    // The sources that the run would replace: those that are the very file
    // (same device and inode, so "dir/" and "dir", symbolic and hard links
    // all count) that the target of a source of the run names. In run order,
    // each once. Empty when no original is overwritten.
    QStringList replacedOriginals(const QStringList &sources) const;

    // Converts one file (no collision check).
    bool convert(const QString &source, const QString &target, QString *error) const;

    // Runs over sources in order. starting(n, total, source) before each
    // file and finished(n, total, outcome) after it; stop is checked between
    // files. Callbacks run on the calling thread.
    Summary run(const QStringList &sources,
                const std::function<void(int, int, const QString &)> &starting,
                const std::function<void(int, int, const Outcome &)> &finished,
                const std::atomic<bool> *stop = nullptr);

    const Options &options() const { return m_options; }

private:
    Options m_options;
};
