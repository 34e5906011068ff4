// Makes the files derived from the programs' tables of command-line forms,
// at build time:
//
//   pexora_cli_files man PROGRAM TEMPLATE OUT    the manual page
//   pexora_cli_files bash PROGRAM OUT            the bash completion script
#include "main/CommandLine.h"
#include "main/OrvantaCommands.h"
#include "main/PexoraCommands.h"

#include <QFile>
#include <QSaveFile>

#include <cstdio>

int main(int argc, char *argv[])
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    // Each mode needs its exact argument count: man takes PROGRAM, TEMPLATE and OUT, bash takes
    // PROGRAM and OUT, so "bash pexora a b" matches neither and prints the usage.
    const bool man = args.value(0) == QLatin1String("man") && args.size() == 4;
    const bool bash = args.value(0) == QLatin1String("bash") && args.size() == 3;
    // QStringList::value returns an empty string past the end, so a missing program name yields
    // nullptr instead of an out-of-range read.
    const CommandLine::Program *program = args.value(1) == QLatin1String("pexora")    ? &pexoraProgram()
                                          : args.value(1) == QLatin1String("orvanta") ? &orvantaProgram()
                                                                                       : nullptr;
    if ((!man && !bash) || !program) {
        std::fprintf(stderr, "Usage: pexora_cli_files man pexora|orvanta TEMPLATE OUT\n"
                             "       pexora_cli_files bash pexora|orvanta OUT\n");
        // A bad command line exits with 2, while file errors below exit with 1.
        return 2;
    }
    QString text;
    if (man) {
        QFile in(args[2]);
        if (!in.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(args[2]), qPrintable(in.errorString()));
            return 1;
        }
        // The template is read whole, decoded as UTF-8 and filled in from the chosen program's
        // table.
        text = CommandLine::manPage(*program, QString::fromUtf8(in.readAll()));
    } else {
        text = CommandLine::bashCompletion(*program);
    }
    // OUT is always the last argument, and QSaveFile replaces it only on a successful commit, so a
    // failed write leaves any earlier OUT as it was.
    QSaveFile out(args.last());
    if (!out.open(QIODevice::WriteOnly) || out.write(text.toUtf8()) < 0 || !out.commit()) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(args.last()), qPrintable(out.errorString()));
        return 1;
    }
    return 0;
}
