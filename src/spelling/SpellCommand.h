#pragma once

#include <QStringList>

class QTextStream;

// The spelling check for scripts, without a display:
//
//   pexora --spell FILE... [--lang CODE] [--home APPDIR]
//
// prints every misspelt word as "path:line:column: word" (line and column
// from 1, the column in characters) on standard output, names on standard
// error each language without an installed dictionary (its text is not
// checked) and returns 0 when no word is misspelt, 1 when any is and 2 for a
// usage error or a file that cannot be read. CODE is the language of text
// without a LANG attribute (default: the user's locale). The personal word
// list of the program's user is honoured.

bool wantsSpellCommand(int argc, char *argv[]);

// args: the program's arguments, the program name first.
int runSpellCommand(const QStringList &args);
int runSpellCommand(const QStringList &args, QTextStream &out, QTextStream &err,
                    const QStringList &dictionaryDirs, const QString &personalWordsPath);
