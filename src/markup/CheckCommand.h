#pragma once

#include <QStringList>

class QTextStream;

// The page checker for scripts and CI, without a display:
//
//   pexora --check PATH... [--format text|json] [--disable RULE,...]
//
// Checks every HTML file given and every .html/.htm/.shtml file found under
// the folders given (recursively, in name order). Text output is one line
// per problem, "path:line:column: error|warning|info: message [rule]";
// JSON output one array of objects. Returns 0 without errors, 1 when a page
// has an error, 2 for a usage error (unknown option or rule, no path, a path
// that does not exist). Needs a QCoreApplication.

// True when the arguments ask for the command-line form.
bool wantsCheckCommand(int argc, char *argv[]);

// args: the program's arguments, the program name first (as
// QCoreApplication::arguments()). Returns the exit status.
int runCheckCommand(const QStringList &args);
// threads: how many pages are checked at once (0: one per core).
int runCheckCommand(const QStringList &args, QTextStream &out, QTextStream &err, int threads = 0);
