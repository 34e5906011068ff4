#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The Animator's settings file (".fam"): CR LF lines of width, height,
// default delay, background sound, background image, the frame count
// (" N "), then per frame its image path and its sound (a path or
// "No Sound"). Written in UTF-8. Read line by line, each line one whole
// value (the numbers trimmed), so paths with commas or quotes survive; the
// text is decoded by the editor's codec (UTF-8, else Windows-1252).
struct AnimationFile {
    QString width;
    QString height;
    QString delay;
    QString backSound;
    QString backImage;
    QStringList frames;
    QStringList sounds; // one per frame

    // The file's bytes; false (with the reason in error) when a value holds
    // a line break, which the format cannot carry.
    bool write(QByteArray *out, QString *error) const;

    struct ReadResult {
        bool complete = true;
        qsizetype framesDeclared = 0;
        // Empty for a complete file, else the one message for the user.
        QString problem;
    };
    // Reads the bytes. A file that ends early keeps the values and complete
    // frames it holds (a frame whose sound line is missing gets "No Sound");
    // nothing is allocated for lines that are not there.
    static ReadResult read(const QByteArray &bytes, AnimationFile *into);

    // Writes atomically (QSaveFile); false with the reason in error.
    bool save(const QString &path, QString *error) const;
    // Reads a file; false with the reason when it cannot be read at all.
    static bool load(const QString &path, AnimationFile *into, ReadResult *result, QString *error);
};
