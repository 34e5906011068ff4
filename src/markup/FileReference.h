#pragma once

#include <QString>

// The text written into a document for a file the user chose: with full
// references "file://" + the absolute path ("file:///home/me/a.gif" on
// this platform), else the bare file name. toPath() is its one inverse.
namespace FileReference {

QString make(const QString &path, bool fullPathReferences);
// True for a "file:" reference (any letter case).
bool isFileReference(const QString &ref);
// Strips the "file://" prefix (any letter case) of a file reference and
// returns the path exactly as written; other texts come back unchanged.
QString toPath(const QString &ref);

} // namespace FileReference
