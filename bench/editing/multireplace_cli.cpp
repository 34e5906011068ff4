// The multiple-file replace from the command line, for timing it beside
// other tools (compare_sed.sh):
//
//   multireplace_cli [-i] FIND REPLACE [FIND REPLACE ...] -- FILE...
//
// -i ignores case. Failures are printed to stderr; the exit status is the
// number of files that failed.
#include "editing/MultiReplace.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    bool caseSensitive = true;
    QList<MultiReplace::Pair> pairs;
    qsizetype i = 0;
    if (i < args.size() && args[i] == QLatin1String("-i")) {
        caseSensitive = false;
        ++i;
    }
    for (; i + 1 < args.size() && args[i] != QLatin1String("--"); i += 2)
        pairs.append({args[i], args[i + 1]});
    if (i >= args.size() || args[i] != QLatin1String("--")) {
        std::fprintf(stderr, "usage: multireplace_cli [-i] FIND REPLACE [FIND REPLACE ...] -- FILE...\n");
        return 100;
    }
    int failed = 0;
    for (++i; i < args.size(); ++i) {
        QString error;
        const auto o = MultiReplace::processFile(args[i], pairs, caseSensitive, &error);
        if (o == MultiReplace::FileOutcome::OpenFailed || o == MultiReplace::FileOutcome::WriteFailed
            || o == MultiReplace::FileOutcome::Runaway) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(args[i]), qPrintable(error));
            ++failed;
        }
    }
    return failed;
}
