/*
 * A dock that lists the followed document's problems in a table and shows their counts in a
 * permanent status-bar label. showDocument changes the followed document and moves the single
 * problemsChanged connection to that document's checker. refresh fills the table and the label.
 * While the dock is hidden, refresh only marks the table stale, and the table is filled when the
 * dock becomes visible. The row context menu is rebuilt from the current row each time it opens.
 */
#include "problems/ProblemsPanel.h"

#include "editor/DocumentHost.h"
#include "editor/EditorDocument.h"
#include "editor/ProblemChecker.h"
#include "editor/ProblemMarks.h"
#include "editor/ProblemTable.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>

ProblemsPanel::ProblemsPanel(DocumentHost &main)
    : QDockWidget(QStringLiteral("Problems"), &main)
    , m_main(main)
{
    setObjectName(QStringLiteral("dockProblems"));
    setAccessibleName(QStringLiteral("Problems"));
    m_model = new ProblemTableModel(false, this);
    m_view = new ProblemTableView(m_model, this);
    m_view->setObjectName(QStringLiteral("lstProblems"));
    m_view->setAccessibleName(QStringLiteral("Problems"));
    m_view->setAccessibleDescription(QStringLiteral("The problems of the page: line, column, severity, message and rule. "
                                                    "Enter goes to the problem."));
    setWidget(m_view);
    connect(m_view, &ProblemTableView::rowActivated, this, &ProblemsPanel::goToRow);

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("mnuProblemsPopup"));
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_view, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        // A right click on a row makes that row current first, so fillMenu acts on the clicked
        // row. A click on empty space keeps the previous current row.
        const QModelIndex i = m_view->indexAt(pos);
        if (i.isValid())
            m_view->setCurrentIndex(i);
        fillMenu();
        // With no current row or no document the menu stays empty, and nothing pops up.
        if (!m_menu->isEmpty())
            m_menu->popup(m_view->viewport()->mapToGlobal(pos));
    });

    connect(this, &QDockWidget::visibilityChanged, this, [this](bool visible) {
        if (visible && m_stale)
            refresh();
    });

    m_counts = new QLabel(this);
    m_counts->setObjectName(QStringLiteral("lblProblemCounts"));
    m_counts->setAccessibleName(QStringLiteral("Problem counts"));
    main.statusBar()->addPermanentWidget(m_counts);
}

void ProblemsPanel::fillMenu()
{
    m_menu->clear();
    const int row = m_view->currentRow();
    if (row < 0 || !m_doc)
        return;
    QAction *go = m_menu->addAction(QStringLiteral("&Go to Problem"));
    go->setObjectName(QStringLiteral("mnuProblemGoTo"));
    connect(go, &QAction::triggered, this, [this, row] { goToRow(row); });
    const markup::Problem &p = m_model->row(row).problem;
    ProblemChecker *checker = ProblemChecker::of(m_doc);
    // The quick fix is offered only when the problem has a fix and checker->isCurrent() holds.
    if (p.fix && checker && checker->isCurrent()) {
        QAction *fix = m_menu->addAction(QStringLiteral("Quick Fix: ") + p.fix->label);
        fix->setObjectName(QStringLiteral("mnuProblemFix"));
        connect(fix, &QAction::triggered, this, [this, row] { fixRow(row); });
    }
}

void ProblemsPanel::showDocument(EditorDocument *doc)
{
    // For the same document it only refreshes and keeps the existing connection rather than
    // connecting twice.
    if (doc == m_doc)
        return refresh();
    // The old document's connection is dropped before the new one is followed, so only one checker
    // updates the panel.
    disconnect(m_changed);
    m_doc = doc;
    if (ProblemChecker *c = ProblemChecker::of(doc))
        m_changed = connect(c, &ProblemChecker::problemsChanged, this, &ProblemsPanel::refresh);
    refresh();
}

QString ProblemsPanel::statusText() const
{
    ProblemChecker *c = ProblemChecker::of(m_doc);
    if (!c || !c->isEnabled())
        return {};
    if (c->skippedAsTooLarge())
        return QStringLiteral("Page too large to check as you type");
    if (!c->hasResult())
        return QStringLiteral("Checking...");
    return problemCountText(c->count(markup::Severity::Error), c->count(markup::Severity::Warning),
                            c->count(markup::Severity::Info));
}

void ProblemsPanel::refresh()
{
    ProblemChecker *c = ProblemChecker::of(m_doc);
    // A hidden panel fills its table when it shows (thousands of rows of a
    // large page cost a while).
    m_stale = isHidden();
    if (!m_stale) {
        // The current row number is restored after the reload if it still exists. For example, row
        // 5 stays selected when the new list has at least 6 rows.
        const int keep = m_view->currentRow();
        m_model->setProblems(c ? c->problems() : QList<markup::Problem>{});
        if (keep >= 0 && keep < m_model->rowCountTotal())
            m_view->setCurrentIndex(m_model->index(keep, ProblemTableModel::Line));
    }
    const QString status = statusText();
    m_counts->setText(status);
    m_counts->setVisible(!status.isEmpty());
}

void ProblemsPanel::goToRow(int row)
{
    // Guards against a stale row number and against a closed document, since m_doc is a QPointer.
    if (!m_doc || row < 0 || row >= m_model->rowCountTotal())
        return;
    if (ProblemMarks *marks = ProblemMarks::of(m_doc))
        marks->goTo(m_model->row(row).problem);
}

bool ProblemsPanel::fixRow(int row)
{
    if (!m_doc || row < 0 || row >= m_model->rowCountTotal())
        return false;
    ProblemChecker *c = ProblemChecker::of(m_doc);
    // A copy: applying the fix leads to a new check that replaces the rows.
    const markup::Problem p = m_model->row(row).problem;
    return c && c->applyFix(p);
}
