#pragma once

#include "editor/ProblemTable.h"

#include <QSet>
#include <QStringList>
#include <functional>

// Checks many pages at once (a project's, a site's about to be published):
// each read as the editor reads it and checked on its own thread, the
// results in the order of the files.
struct PageCheckSummary {
    QList<ProblemTableModel::Row> rows; // every problem, with its file
    int pages = 0;                      // pages checked
    int pagesWithErrors = 0;
    int errors = 0;
    int warnings = 0;
    int infos = 0;
    QStringList unreadable;             // files that could not be read

    // "3 pages checked: 2 errors, 1 warning" ...
    QString text() const;
    // The publishing window's question: "N pages have M errors: publish anyway?"
    QString publishQuestion() const;
};

// Checks the files given (only pages: names ending in .htm or .html) with the
// rules not switched off; references are resolved from each page's folder.
// progress, if given, is told on the calling thread after each page.
PageCheckSummary checkPages(const QStringList &files, const QSet<QString> &disabled,
                            const std::function<void(int done, int total, const QString &file)> &progress = {});
