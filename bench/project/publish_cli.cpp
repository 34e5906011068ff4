// The command-line publishing job (as `pexora --publish`), for hyperfine;
// `bench_publish_cli --generate DIR` writes the benchmark site into DIR,
// `--generate-docs DIR` the documentation-like tree (SiteGenerator::makeDocs).
#include "SiteGenerator.h"
#include "project/PublishCommand.h"
#include "project/SiteLists.h"
#include "project/SitePublisher.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTextStream>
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
    // --threads N (here only): how many threads collect and publish.
    QStringList rest = args;
    int threads = 0;
    const qsizetype t = rest.indexOf(QStringLiteral("--threads"));
    if (t > 0 && t + 1 < rest.size()) {
        threads = rest[t + 1].toInt();
        rest.remove(t, 2);
    }
    // --timings INDEX PLACE: collects (every-reference mode) and publishes
    // INDEX into PLACE/timed, printing the time of each step.
    if (rest.size() == 4 && rest[1] == QLatin1String("--timings")) {
        QElapsedTimer t;
        t.start();
        SiteLists lists;
        collectSite(QFileInfo(rest[2]).absoluteFilePath(), lists, {}, {}, ScanMode::EveryReference, threads);
        const qint64 collect = t.nsecsElapsed();
        SitePublisher p;
        p.mode = ScanMode::EveryReference;
        p.threads = threads;
        p.publish(lists, rest[3], QStringLiteral("timed"), rest[3]);
        const qint64 all = t.nsecsElapsed();
        std::printf("collect %.1f ms, publish %.1f ms\n", collect / 1e6, (all - collect) / 1e6);
        return 0;
    }
    QTextStream err(stderr);
    return runPublishCommand(rest, err, threads);
}
