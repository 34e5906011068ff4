/*
 * Runs site publishing without a window: wantsPublishCommand spots the --publish switch in the raw
 * arguments, and runPublishCommand parses the options, resolves the program's data folder and the
 * index page names, then hands everything to a SitePublisher and turns its result into an exit
 * status. Messages from the publisher and each failure reported by its callback go to the given
 * error stream, flushed line by line.
 */
#include "project/PublishCommand.h"

#include "project/SiteLists.h"
#include "project/SitePublisher.h"

#include "core/DataLocations.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QSettings>
#include <QTextStream>
#include <cstring>

bool wantsPublishCommand(int argc, char *argv[])
{
    // Starts at 1 to skip the program name, and accepts both "--publish DOCUMENT" and
    // "--publish=DOCUMENT"; the 10 in strncmp is the length of "--publish=".
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--publish") == 0 || std::strncmp(argv[i], "--publish=", 10) == 0)
            return true;
    return false;
}

int runPublishCommand(const QStringList &args)
{
    QTextStream err(stderr);
    return runPublishCommand(args, err);
}

int runPublishCommand(const QStringList &args, QTextStream &err, int threads)
{
    QCommandLineParser cl;
    const QCommandLineOption publish(QStringLiteral("publish"), QStringLiteral("The document to publish."),
                                     QStringLiteral("DOCUMENT"));
    const QCommandLineOption place(QStringLiteral("place"), QStringLiteral("The folder in which the site is created."),
                                   QStringLiteral("DIR"));
    const QCommandLineOption name(QStringLiteral("name"), QStringLiteral("The name of the site's folder."),
                                  QStringLiteral("NAME"));
    const QCommandLineOption home(QStringLiteral("home"), QStringLiteral("The program folder (AppDir)."),
                                  QStringLiteral("DIR"));
    const QCommandLineOption every(QStringLiteral("all-references"),
                                   QStringLiteral("Find every reference (stylesheets, scripts, all attributes)."));
    const QCommandLineOption indexPages(
        QStringLiteral("index-pages"),
        QStringLiteral("The pages a link to a folder stands for, the first found in it (comma-separated)."),
        QStringLiteral("NAMES"));
    cl.addOptions({publish, place, name, home, every, indexPages});
    const QString usage = QStringLiteral("Usage: pexora --publish DOCUMENT --place DIR [--name NAME] [--home APPDIR] "
                                         "[--all-references] [--index-pages NAMES]");
    if (!cl.parse(args)) {
        err << cl.errorText() << '\n' << usage << '\n';
        err.flush();
        return 2;
    }
    // Status 2, like a parse error above, means bad usage: --publish missing or empty, or --place
    // missing. An empty --place passes this check.
    if (!cl.isSet(publish) || cl.value(publish).isEmpty() || !cl.isSet(place)) {
        err << usage << '\n';
        err.flush();
        return 2;
    }
    // The shipped applet classes: in --home DIR, beside the executable, or
    // installed in ../share/pexora.
    QString appDir = cl.value(home);
    // Without a QCoreApplication the --home value is passed on as given, possibly empty. With one,
    // DataLocations picks the data folder from the executable's folder and that value.
    if (QCoreApplication::instance())
        appDir = DataLocations::forProgram(QCoreApplication::applicationDirPath(), appDir).dataDir();

    int failures = 0;
    auto say = [&](const QString &text) {
        err << text << '\n';
        err.flush();
    };
    const ScanMode mode = cl.isSet(every) ? ScanMode::EveryReference : ScanMode::FirstQuoted;
    // As the publishing window has them, unless given.
    const QStringList indexNames = SiteLists::indexNamesFrom(
        cl.isSet(indexPages) ? cl.value(indexPages)
                             : QSettings(QStringLiteral("Pexora"), QStringLiteral("Pexora"))
                                   .value(SiteLists::indexNamesKey())
                                   .toString());
    SitePublisher publisher;
    publisher.mode = mode;
    publisher.indexNames = indexNames;
    publisher.threads = threads;
    publisher.onMessage = [&](const QString &text, bool) { say(text); };
    // Failures are counted from two sources: each call of the failure callback adds one, and the
    // result's own failure count is added afterwards.
    const SitePublisher::Result r =
        publisher.publishFrom(cl.value(publish), cl.value(place), cl.value(name), appDir, [&](const QString &text) {
            ++failures;
            say(text);
        });
    failures += r.failures;
    // Status 1 when anything failed or the publisher stopped, 0 otherwise.
    return failures > 0 || r.stopped ? 1 : 0;
}
