#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class Prompts;

// The multiple-file replace: a list of find/replace pairs applied, pair by
// pair, to each file of a list.
namespace MultiReplace {

struct Pair {
    QString find;
    QString replace;
};

enum class FileOutcome {
    Unchanged,  // nothing matched; the file was not touched
    Changed,    // written back
    OpenFailed, // could not be read
    WriteFailed,
    Runaway,    // the pairs keep recreating matches; file left as it was
};

// Applies the pairs to one file: reads it (UTF-8 or Windows-1252, any line
// ends), replaces, and if anything was replaced writes it back atomically in
// the same encoding and line ends, adding one line end only when the text
// does not end with one. *error receives the reason of a failure.
FileOutcome processFile(const QString &path, const QList<Pair> &pairs, bool caseSensitive, QString *error = nullptr);

// Applies the pairs to text (UTF-8). Returns whether anything was replaced;
// *runaway is set (and text left alone) when the rules keep making new
// matches until the text grows beyond all reason.
bool applyPairs(QByteArray &text, const QList<Pair> &pairs, bool caseSensitive, bool *runaway = nullptr);

// Every file in list order, with the program's messages for failures.
void run(const QStringList &files, const QList<Pair> &pairs, bool caseSensitive, Prompts &prompts);

} // namespace MultiReplace
