#pragma once

#include <QStringList>

class QTextStream;

// The command-line form of "Create Final Web Site...", for scripts:
//
//   pexora --publish DOCUMENT --place DIR [--name NAME] [--home APPDIR] [--all-references]
//
// --all-references reads every reference of every tag and of the
// stylesheets (ScanMode::EveryReference) instead of the first quoted value
// of each tag.
// collects DOCUMENT and every file it reaches, publishes them into
// DIR/NAME (DIR itself without a name), prints every message on standard
// error and returns non-zero when anything failed (a missing DIR
// included). APPDIR holds the applet class store ("java" folder); it
// defaults to the program's own folder. Needs a QCoreApplication, no
// display.

// True when the arguments ask for the command-line form.
bool wantsPublishCommand(int argc, char *argv[]);

// args: the program's arguments, the program name first (as
// QCoreApplication::arguments()). Returns the exit status.
int runPublishCommand(const QStringList &args);
// threads: how many threads read, scan and copy (0: one per core).
int runPublishCommand(const QStringList &args, QTextStream &err, int threads = 0);
