#pragma once

#include "editor/TextCodec.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <memory>

// Reading and writing document files.
namespace DocumentFile {

// A file read for the editor. For valid UTF-8 without BOM, `text` points
// straight into the memory-mapped file (no copy); keep this object alive
// while `text` is used.
struct Loaded {
    std::unique_ptr<QFile> file;
    QByteArray text; // UTF-8, line ends as in the file
    TextFormat format;
};

// Reads the file at path. Fails for missing, unreadable and folder paths.
bool read(const QString &path, Loaded *out, QString *error = nullptr);

enum class WriteResult { Ok, Unencodable, Failed };

// Writes UTF-8 text in the given format, adding the format's line end
// unless the text already ends with CR or LF. The write is atomic: the text
// goes to a temporary file beside path that then replaces it, so a failure
// leaves any existing file as it was. On Unencodable, *badChar holds the
// first character the encoding cannot hold and nothing was written.
WriteResult write(const QString &path, const char *utf8, qsizetype len, const TextFormat &format,
                  QString *error = nullptr, QString *badChar = nullptr);

} // namespace DocumentFile
