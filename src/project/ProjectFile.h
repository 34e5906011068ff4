#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Project files (".prj"): the header line "[PXA Project]" and then one
// document path a line, lines ended by CR LF.
//
// Reading is by entries, not lines: an entry ends at a comma or at the end
// of a line, blanks (spaces and tabs) before an entry are skipped, and an
// entry in double quotes loses its quotes (a comma inside the quotes stays
// part of it). The writer never writes quotes, so a path that holds a
// comma comes back as two entries.
namespace ProjectFile {

inline const QString &header()
{
    static const QString h = QStringLiteral("[PXA Project]");
    return h;
}

// Every entry of the file's text, empty ones included, in order. The bytes
// are UTF-8 when they are valid UTF-8, else Windows-1252.
QStringList parseEntries(const QByteArray &bytes);

// The document paths: every non-empty entry after the first.
QStringList documentsOf(const QStringList &entries);

// Reads the entries of the file at path; false when it cannot be read.
bool readEntries(const QString &path, QStringList *entries, QString *error = nullptr);

// The file's text for these documents: the header line, then one path a
// line, every line ended by CR LF.
QByteArray serialize(const QStringList &documents);

// Writes the file atomically (an existing file is only replaced once the
// new one is complete). False with *error on failure.
bool write(const QString &path, const QStringList &documents, QString *error = nullptr);

} // namespace ProjectFile
