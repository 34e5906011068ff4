#pragma once

#include "editor/TextCodec.h"

#include <QByteArray>
#include <QString>

// The preview page "__TEMP.HTM": where it goes for a document and how the
// document's text is written into it. No windows involved.
namespace PreviewFile {

inline constexpr char FileName[] = "__TEMP.HTM";

struct Location {
    QString path;   // the page itself
    QString folder; // its folder, which becomes the working folder while previewing
};

// An untitled document previews from untitledFolder (the applet work folder
// of DataLocations, where the applet classes are); a saved one from its own
// folder, so relative references resolve as they will for the saved page.
// caption is the document's caption: its full path, or an untitled name.
Location locate(const QString &untitledFolder, const QString &caption, bool untitled);

// Writes the text (UTF-8 as the editor holds it) followed by CR LF into
// path, atomically: a failed write leaves any earlier page as it was. The
// text goes out in the document's own encoding so the browser reads it as
// the saved page would be read; a Windows-1252 document holding characters
// that code page cannot store is written as UTF-8 instead. *written gets
// the format used. Returns false with *error set when the page could not
// be written.
bool write(const QString &path, const char *utf8, qsizetype len, const TextFormat &format, QString *error = nullptr,
           TextFormat *written = nullptr);

// The IANA name of the character set a page in this format is written in.
QString charsetName(const TextFormat &format);

} // namespace PreviewFile
