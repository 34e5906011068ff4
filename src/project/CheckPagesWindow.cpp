/*
 * Checks a list of page files in one pass and shows their problems in a table window, one per main
 * window, found again by object name on later calls. Activating a row finds or opens the page's
 * document and moves its caret to the problem's line and column. The window is deleted when
 * closed, so the next call creates a new one.
 */
#include "project/CheckPagesWindow.h"

#include "core/AppContext.h"
#include "editor/DocumentHost.h"
#include "editor/EditorDocument.h"
#include "editor/ProblemSettings.h"
#include "widgets/WindowPlacement.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <Qsci/qsciscintilla.h>

CheckPagesWindow::CheckPagesWindow(DocumentHost &main)
    : QWidget(&main, Qt::Window)
    , m_main(main)
{
    setObjectName(QStringLiteral("check_pages"));
    setWindowTitle(QStringLiteral("Check Pages"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(720, 360);
    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("lblCheckSummary"));
    m_model = new ProblemTableModel(true, this);
    m_view = new ProblemTableView(m_model, this);
    m_view->setObjectName(QStringLiteral("lstCheckProblems"));
    m_view->setAccessibleName(QStringLiteral("Problems of the pages"));
    m_summary->setBuddy(m_view);
    connect(m_view, &ProblemTableView::rowActivated, this, &CheckPagesWindow::openRow);
    auto *close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("cmdCheckClose"));
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    auto *v = new QVBoxLayout(this);
    v->addWidget(m_summary);
    v->addWidget(m_view, 1);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(close);
    v->addLayout(row);
}

void CheckPagesWindow::show(const PageCheckSummary &summary)
{
    QString text = summary.text();
    // Unreadable files add only a count, for example " (2 could not be read)".
    if (!summary.unreadable.isEmpty())
        text += QStringLiteral(" (%1 could not be read)").arg(summary.unreadable.size());
    m_summary->setText(text);
    m_model->setRows(summary.rows);
    // Selects the first row when there is one; an empty result leaves no current row.
    if (m_model->rowCountTotal() > 0)
        m_view->setCurrentIndex(m_model->index(0, ProblemTableModel::Line));
    QWidget::show();
    centreOnScreen(this);
    raise();
    m_view->setFocus();
}

void CheckPagesWindow::openRow(int row)
{
    if (row < 0 || row >= m_model->rowCountTotal())
        return;
    const ProblemTableModel::Row &r = m_model->row(row);
    EditorDocument *doc = nullptr;
    for (EditorDocument *d : m_main.documents())
        if (QFileInfo(d->caption()) == QFileInfo(r.file))
            doc = d;
    if (!doc)
        doc = m_main.openDocument(r.file);
    if (!doc)
        return;
    // By line and column: the page in the editor may differ in bytes from
    // the file (another encoding, edits since).
    QsciScintilla *ed = doc->editor();
    using SB = QsciScintillaBase;
    // The problem's line and column count from 1, while Scintilla's lines and positions count from
    // 0. SCI_POSITIONFROMLINE gives -1 for a line past the end.
    const long start = ed->SendScintilla(SB::SCI_POSITIONFROMLINE, static_cast<unsigned long>(r.problem.line - 1));
    if (start < 0)
        return;
    // SCI_POSITIONRELATIVE counts characters, not bytes, so column 4 means 3 characters after the
    // line's start. It gives 0 when that runs past the end of the document, and the pos >= start
    // test then falls back to the line's start.
    const long pos = ed->SendScintilla(SB::SCI_POSITIONRELATIVE, static_cast<unsigned long>(start),
                                       long(r.problem.column - 1));
    doc->buffer().setCaret(pos >= start ? pos : start);
    ed->SendScintilla(SB::SCI_SCROLLCARET);
    if (QWidget *sub = doc->parentWidget())
        sub->activateWindow();
    doc->buffer().focusEditor();
}

CheckPagesWindow *checkAndShowPages(DocumentHost &main, const QStringList &files)
{
    // The check runs synchronously on the UI thread, and the wait cursor covers it.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const PageCheckSummary s = checkPages(files, ProblemSettings::disabledRules(main.context().settings()));
    QGuiApplication::restoreOverrideCursor();
    // Only a direct child named check_pages is reused.
    auto *w = main.findChild<CheckPagesWindow *>(QStringLiteral("check_pages"), Qt::FindDirectChildrenOnly);
    if (!w)
        w = new CheckPagesWindow(main);
    w->show(s);
    return w;
}
