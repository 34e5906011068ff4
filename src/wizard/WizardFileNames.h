#pragma once

#include <QString>

// The file names that a wizard file hands in. Wizard files come from
// outside, so the names they carry are checked before any file is touched.
namespace WizardFileNames {

// A name of a file to copy beside the document: not empty, no folder part
// (neither "/" nor "\" nor a drive such as "C:"), not "." or "..".
bool isBareFileName(const QString &name);

// The path of an image that a wizard shows: the name taken relative to the
// wizard's folder, "\" read as a folder separator. Empty (no picture) for an
// empty name, an absolute path (a leading separator or a drive letter) and
// any name with a ".." part.
QString imagePath(const QString &wizardFolder, const QString &file);

} // namespace WizardFileNames
