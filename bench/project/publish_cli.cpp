// The command-line publishing job (as `pexora --publish`), for hyperfine;
// `bench_publish_cli --generate DIR` writes the benchmark site into DIR,
// `--generate-docs DIR` the documentation-like tree (SiteGenerator::makeDocs).
#include "SiteGenerator.h"
#include "project/PublishCommand.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == QLatin1String("--generate")) {
        std::printf("%s\n", qPrintable(SiteGenerator::make(args[2])));
        return 0;
    }
    if (args.size() == 3 && args[1] == QLatin1String("--generate-docs")) {
        std::printf("%s\n", qPrintable(SiteGenerator::makeDocs(args[2])));
        return 0;
    }
    return runPublishCommand(args);
}
