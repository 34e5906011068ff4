/*
 * Sums up a markup check over many pages. checkPages keeps each distinct document file once and
 * queues one job per page on OrderedJobs. It then takes the results back in page order on the
 * calling thread and folds each one into a PageCheckSummary. text() and publishQuestion() turn the
 * counts into the messages the user sees.
 */
#include "project/PageCheck.h"

#include "editor/DocumentFile.h"
#include "markup/ReferenceResolver.h"
#include "project/OrderedJobs.h"
#include "project/SiteLists.h"

#include <QFile>

QString PageCheckSummary::text() const
{
    return QStringLiteral("%1 %2 checked: %3")
        .arg(pages)
        .arg(pages == 1 ? QStringLiteral("page") : QStringLiteral("pages"))
        .arg(problemCountText(errors, warnings, infos));
}

QString PageCheckSummary::publishQuestion() const
{
    return QStringLiteral("%1 pages have %2 errors: publish anyway?").arg(pagesWithErrors).arg(errors);
}

PageCheckSummary checkPages(const QStringList &files, const QSet<QString> &disabled,
                            const std::function<void(int, int, const QString &)> &progress)
{
    // read stays false when DocumentFile::read fails, so the page goes into unreadable instead of
    // being counted.
    struct Checked {
        bool read = false;
        QList<markup::Problem> problems;
    };
    QStringList pages;
    // A file named twice is checked once, and files whose kind is not Documents are skipped.
    for (const QString &f : files)
        if (SiteLists::kindOf(f) == SiteLists::Documents && !pages.contains(f))
            pages << f;
    // Every job shares this one resolver through the captured shared_ptr, and jobs may run on
    // several threads at once.
    auto resolver = std::make_shared<markup::FileReferenceResolver>();
    OrderedJobs<Checked> jobs;
    for (const QString &path : pages)
        jobs.push([path, disabled, resolver] {
            Checked c;
            DocumentFile::Loaded loaded;
            if (!DocumentFile::read(path, &loaded))
                return c;
            c.read = true;
            markup::CheckOptions o;
            o.disabled = disabled;
            o.filePath = path;
            o.resolver = resolver;
            c.problems = markup::checkHtml(loaded.text, o);
            return c;
        });
    PageCheckSummary s;
    for (int i = 0; i < pages.size(); ++i) {
        // take() hands back results in push order, so the i-th result always belongs to pages[i],
        // the pairing that rows and progress rely on.
        Checked c = jobs.take();
        if (!c.read) {
            s.unreadable << pages[i];
        } else {
            ++s.pages;
            int errors = 0;
            for (const markup::Problem &p : c.problems) {
                switch (p.severity) {
                case markup::Severity::Error: ++errors; break;
                case markup::Severity::Warning: ++s.warnings; break;
                case markup::Severity::Info: ++s.infos; break;
                }
                s.rows.append(ProblemTableModel::Row{pages[i], p});
            }
            s.errors += errors;
            // A bool adds 1 only for a page with at least one error: pages with 3, 0 and 1 errors
            // give errors 4 and pagesWithErrors 2.
            s.pagesWithErrors += errors > 0;
        }
        if (progress)
            progress(i + 1, int(pages.size()), pages[i]);
    }
    return s;
}
