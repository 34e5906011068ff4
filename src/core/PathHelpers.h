#pragma once

#include <QString>

// Small path operations shared by many dialogs. "sep" arguments are plain
// text separators; for paths pass QDir::separator().
namespace PathHelpers {

// True when path names an existing folder that could be entered. Never
// changes the process's working directory.
bool dirExists(const QString &path);
// True when path names at least one regular file; a path whose file part
// holds * or ? is a pattern and matches the files of its folder.
bool fileExists(const QString &path);
// The part of text after the last sep; all of text when sep does not occur.
QString afterLast(const QString &text, const QString &sep);
// The part of text before the last sep; empty when sep does not occur.
QString beforeLast(const QString &text, const QString &sep);
// Copies source to target through a temporary file beside target that is
// renamed over it at the end, so a failure never leaves a half-written
// target. Copying a file onto itself does nothing and succeeds. On failure
// error (when given) gets the file names and the reason.
bool copyFile(const QString &source, const QString &target, QString *error = nullptr);
// Copies every file of appDir + subfolder into target (overwriting, each
// through copyFile) when both folders exist; returns false and copies
// nothing otherwise, leaving error empty. A failed copy also returns false,
// with the failures in error (one line each); the other files are copied.
// subfolder starts and ends with a separator ("/java/textripple/"), target
// ends with one. Subfolders of the source are not copied.
bool copyFolderFiles(const QString &appDir, const QString &subfolder, const QString &target,
                     QString *error = nullptr);

} // namespace PathHelpers

