#pragma once

#include "project/PageCheck.h"

#include <QWidget>

class DocumentHost;
class QLabel;

// The result of "Check Pages" (check_pages): how many pages have how many
// problems (lblCheckSummary) and every problem with its file
// (lstCheckProblems); Enter or a double click opens the page at the problem.
class CheckPagesWindow : public QWidget {
    Q_OBJECT
public:
    explicit CheckPagesWindow(DocumentHost &main);

    void show(const PageCheckSummary &summary);
    ProblemTableView *view() const { return m_view; }
    QLabel *summaryLabel() const { return m_summary; }
    // Opens the row's page (or brings it forward) and selects the problem.
    void openRow(int row);

private:
    DocumentHost &m_main;
    QLabel *m_summary;
    ProblemTableModel *m_model;
    ProblemTableView *m_view;
};

// Checks the files with the rules not switched off (a wait cursor meanwhile)
// and shows the result window; returns it.
CheckPagesWindow *checkAndShowPages(DocumentHost &main, const QStringList &files);
