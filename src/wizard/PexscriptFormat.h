#pragma once

#include "wizard/WizardScript.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

// Pexscript wizard files (".ls"): one record a line, written with CR LF.
//
//   Pexscript v1.0
//   page
//   label(left,top,width,"text")
//   tbox("name","contents",left,top,width,height)
//   selecter(left,top,"link","description","extension",...)
//   colour(left,top,"link")
//   check("name",left,top,width,"caption","on value","off value")
//   list("name",left,top,width,height,"item",...)
//   image(left,top,width,height,"file")
//   files("name",...)
//   html
//   the template ...
//
// Nothing is escaped: fields are found by position and by commas, so some
// texts may hold commas and others may not (see the reader). The player's
// reading drops the template's line breaks and every template line that
// starts with "{/SKE" in any letter case; Orvanta reads the template as the
// file holds it, so that saving a file it opened changes only what the user
// changed.

namespace Pexscript {

inline constexpr QLatin1StringView Header{"Pexscript v1.0"};

// A record that could not be read.
struct RecordProblem {
    int line = 0;    // 1-based line number in the file
    QString keyword; // the record's first four characters ("list", "tbox" ...)
    QString reason;
    bool operator==(const RecordProblem &) const = default;
};

enum class ReadStatus {
    Loaded,        // a wizard file (problems may still list unreadable records)
    NotRecognised, // the first line is not the expected header
    CannotOpen,    // the file could not be read at all
};

struct ReadResult {
    ReadStatus status = ReadStatus::NotRecognised;
    WizardScript script; // run-time state reset; page 1 is the current page
    QList<RecordProblem> problems;
    bool loaded() const { return status == ReadStatus::Loaded; }
};

// What a reader does after a record it cannot read (a missing field, a
// number beyond 16 bits, a list without items, an object before the first
// page): the Wizard Player goes on with the next line; Orvanta stops (the
// script then holds what was read before the record, and problems holds
// that one record). Either way a record that cannot be read adds nothing:
// an object read only in part is dropped whole, never kept with made-up
// fields.
enum class OnBadRecord { SkipLine, Stop };

// How the template is read.
enum class TemplateText {
    // The Wizard Player's reading: the lines joined without line breaks,
    // the lines that begin with "{/SKE" in any letter case left out.
    Joined,
    // Orvanta's: every line kept, each line break as "\n" (the writer puts
    // CR LF back), so that writing gives the file's own template again.
    AsWritten,
};

// Reads the text of a Pexscript file.
ReadResult read(QStringView text, OnBadRecord onBad = OnBadRecord::SkipLine,
                TemplateText templ = TemplateText::Joined);
// Reads a file's bytes (UTF-8, else Windows-1252).
ReadResult readBytes(const QByteArray &bytes, OnBadRecord onBad = OnBadRecord::SkipLine,
                     TemplateText templ = TemplateText::Joined);
ReadResult readFile(const QString &path, OnBadRecord onBad = OnBadRecord::SkipLine,
                    TemplateText templ = TemplateText::Joined);

// The file text for a script: every line ends with CR LF. Run-time state is
// not written.
QString write(const WizardScript &script);
QByteArray writeBytes(const WizardScript &script);
// Writes atomically; on failure an existing file stays as it was.
bool writeFile(const QString &path, const WizardScript &script, QString *error = nullptr);

// The template part of a file, from the line after "html" (or "{SKELETON}"
// in a HotDog file) on, read as `templ` says.
QString readTemplate(const QList<QStringView> &lines, qsizetype first, TemplateText templ = TemplateText::Joined);

} // namespace Pexscript
