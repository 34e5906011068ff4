/*
 * Runs the page checker from the command line. It parses the arguments into paths, an output
 * format and disabled rules, expands folders into their page files, checks the pages on several
 * threads, then prints every problem in the order the pages were listed. The threads share only an
 * atomic index into the page list, and each writes just the PageResult it claimed, so printing
 * starts after all have joined. Usage errors return 2 before any page is read.
 */
#include "markup/CheckCommand.h"

#include "markup/HtmlChecker.h"
#include "markup/ReferenceResolver.h"
#include "markup/SiteReference.h"

#include <QSettings>

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>
#include <QThread>
#include <atomic>
#include <cstring>
#include <thread>

using namespace markup;

namespace {

const char kUsage[] = "Usage: pexora --check PATH... [--format text|json] [--disable RULE,...]\n";

// Chooses which files inside a folder are checked, by extension in any letter case; a file named
// directly is checked whatever its extension.
bool isPage(const QString &name)
{
    return name.endsWith(QLatin1String(".html"), Qt::CaseInsensitive)
        || name.endsWith(QLatin1String(".htm"), Qt::CaseInsensitive)
        || name.endsWith(QLatin1String(".shtml"), Qt::CaseInsensitive);
}

// When the file cannot be opened, failure holds the reason and problems stays empty.
struct PageResult {
    QString path;
    QString failure; // could not be read
    QList<Problem> problems;
};

} // namespace

// Matches "--check" exactly at any position after the program name, so "pexora a.html --check"
// also selects this form.
bool wantsCheckCommand(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--check") == 0)
            return true;
    return false;
}

int runCheckCommand(const QStringList &args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    return runCheckCommand(args, out, err);
}

int runCheckCommand(const QStringList &args, QTextStream &out, QTextStream &err, int threads)
{
    QStringList paths;
    bool json = false;
    CheckOptions options;
    auto usage = [&](const QString &why) {
        err << "pexora --check: " << why << '\n' << kUsage;
        err.flush();
        return 2;
    };
    // After "--", every remaining argument is a path, even one that starts with "--" or equals
    // "--check".
    bool onlyPaths = false;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString &a = args[i];
        if (onlyPaths) {
            paths.append(a);
            continue;
        }
        if (a == QLatin1String("--check"))
            continue;
        if (a == QLatin1String("--")) {
            onlyPaths = true;
            continue;
        }
        QString value;
        QString option = a;
        // "--format=json" splits at the first '=' into "--format" and "json"; further '=' signs
        // stay in the value, and an unknown "--x=1" reaches the unknown-option error.
        if (a.startsWith(QLatin1String("--")) && a.contains(QLatin1Char('='))) {
            option = a.section(QLatin1Char('='), 0, 0);
            value = a.section(QLatin1Char('='), 1);
        } else if (a == QLatin1String("--format") || a == QLatin1String("--disable")) {
            if (i + 1 >= args.size())
                return usage(QStringLiteral("%1 needs a value").arg(a));
            value = args[++i];
        }
        if (option == QLatin1String("--format")) {
            if (value == QLatin1String("json"))
                json = true;
            else if (value == QLatin1String("text"))
                json = false;
            else
                return usage(QStringLiteral("unknown format \"%1\" (text or json)").arg(value));
        } else if (option == QLatin1String("--disable")) {
            // Names are comma-separated and trimmed, with empty pieces dropped, so
            // "--disable=img-alt, title," disables two rules and an empty value disables none. One
            // unknown name ends the run with 2.
            for (const QString &rule : value.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                if (!findRule(rule.trimmed()))
                    return usage(QStringLiteral("unknown rule \"%1\"").arg(rule.trimmed()));
                options.disabled.insert(rule.trimmed());
            }
        } else if (a.startsWith(QLatin1String("--"))) {
            return usage(QStringLiteral("unknown option %1").arg(a));
        } else {
            paths.append(a);
        }
    }
    // A folder without pages still counts as a path: the page list stays empty, nothing is printed
    // ("[]" in JSON), and the status is 0.
    if (paths.isEmpty())
        return usage(QStringLiteral("no file or folder to check"));

    // The pages, in the order given, folders in name order.
    std::vector<PageResult> pages;
    for (const QString &p : paths) {
        const QFileInfo info(p);
        if (info.isDir()) {
            QStringList found;
            // Hidden files are included. Sorting the full paths fixes the order whatever order the
            // iterator gives. A path given twice is checked and reported twice.
            QDirIterator it(p, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString f = it.next();
                if (isPage(f))
                    found.append(f);
            }
            found.sort();
            for (const QString &f : found)
                pages.push_back({f, {}, {}});
        } else if (info.exists()) {
            pages.push_back({p, {}, {}});
        } else {
            // Every path is tested before any page is read, so a missing one stops the run with
            // nothing on standard output.
            return usage(QStringLiteral("\"%1\" does not exist").arg(p));
        }
    }

    // Folders count through the index pages publishing uses.
    options.resolver = std::make_shared<FileReferenceResolver>(
        QString(), SiteReference::indexNamesFrom(QSettings(QStringLiteral("Pexora"), QStringLiteral("Pexora"))
                                                     .value(SiteReference::indexNamesKey())
                                                     .toString()));
    // Each index is claimed by one atomic increment, so every page goes to exactly one thread; the
    // vector is never resized while they run.
    std::atomic<size_t> nextPage{0};
    auto work = [&] {
        for (size_t i = nextPage++; i < pages.size(); i = nextPage++) {
            PageResult &r = pages[i];
            QFile f(r.path);
            if (!f.open(QIODevice::ReadOnly)) {
                r.failure = f.errorString();
                continue;
            }
            const QByteArray bytes = f.readAll();
            // A copy per page carries that page's absolute path, which the title fix and the file
            // checks use; the shared options stay unchanged.
            CheckOptions mine = options;
            mine.filePath = QFileInfo(r.path).absoluteFilePath();
            r.problems = checkHtml(bytes, mine);
        }
    };
    // PEXORA_CHECK_THREADS=N caps the threads (benchmarks compare one).
    if (threads <= 0)
        threads = qEnvironmentVariableIntValue("PEXORA_CHECK_THREADS");
    // At least one thread and never more than there are pages: 3 pages on 8 cores give 3, the
    // caller plus two workers; no pages give 1, whose loop ends at once.
    const int count = std::max(1, std::min<int>(threads > 0 ? threads : QThread::idealThreadCount(), int(pages.size())));
    std::vector<std::thread> workers;
    for (int t = 1; t < count; ++t)
        workers.emplace_back(work);
    work();
    for (std::thread &t : workers)
        t.join();

    bool errors = false;
    bool unreadable = false;
    QJsonArray array;
    // Pages are read in list order, so the output does not depend on which thread finished first.
    for (const PageResult &r : pages) {
        if (!r.failure.isEmpty()) {
            err << r.path << ": cannot read: " << r.failure << '\n';
            unreadable = true;
            continue;
        }
        for (const Problem &p : r.problems) {
            // Only errors decide the status; warnings and info alone leave it at 0.
            if (p.severity == Severity::Error)
                errors = true;
            if (json) {
                QJsonObject o{{QStringLiteral("file"), r.path},
                              {QStringLiteral("line"), p.line},
                              {QStringLiteral("column"), p.column},
                              {QStringLiteral("offset"), double(p.range.start)},
                              {QStringLiteral("length"), double(p.range.length())},
                              {QStringLiteral("severity"), severityName(p.severity)},
                              {QStringLiteral("rule"), p.rule},
                              {QStringLiteral("message"), p.message}};
                if (p.fix)
                    o.insert(QStringLiteral("fix"),
                             QJsonObject{{QStringLiteral("label"), p.fix->label},
                                         {QStringLiteral("offset"), double(p.fix->edit.offset)},
                                         {QStringLiteral("length"), double(p.fix->edit.length)},
                                         {QStringLiteral("replacement"), QString::fromUtf8(p.fix->edit.replacement)}});
                array.append(o);
            } else {
                out << r.path << ':' << p.line << ':' << p.column << ": " << severityName(p.severity) << ": "
                    << p.message << " [" << p.rule << "]\n";
            }
        }
    }
    if (json)
        out << QJsonDocument(array).toJson(QJsonDocument::Indented);
    out.flush();
    err.flush();
    // An unreadable page also gives 1, even when every readable page is clean.
    return (errors || unreadable) ? 1 : 0;
}
