/*
 * Gives every open document, and every later one, a ProblemChecker and ProblemMarks, and ties them
 * to a hidden, bottom-docked ProblemsPanel that follows the active document. The constructor
 * enables and connects the Problems toggle, the next and previous problem actions and the editor's
 * context menu. It then attaches the existing documents, and documentCreated attaches new ones. A
 * settings listener reapplies check-as-you-type to each checker. Before the context menu shows,
 * its earlier quick fixes are replaced by those at the mouse pointer or the caret.
 */
#include "problems/ProblemsInstall.h"

#include "app/MainWindow.h"
#include "core/AppContext.h"
#include "editor/EditorDocument.h"
#include "editor/ProblemChecker.h"
#include "editor/ProblemMarks.h"
#include "editor/ProblemSettings.h"
#include "editor/ProblemTable.h"
#include "problems/ProblemsPanel.h"

#include <QAction>
#include <QCursor>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStatusBar>
#include <Qsci/qsciscintilla.h>

ProblemsController::ProblemsController(DocumentHost &main)
    : QObject(&main)
    , m_main(main)
    , m_ctx(main.context())
{
    setObjectName(QStringLiteral("problemsController"));
    m_panel = new ProblemsPanel(main);
    main.addDockWidget(Qt::BottomDockWidgetArea, m_panel);
    m_panel->hide();

    if (QAction *a = main.action(QStringLiteral("mnuWProblems"))) {
        a->setEnabled(true);
        connect(a, &QAction::toggled, m_panel, [this](bool on) {
            m_panel->setVisible(on);
            if (on) {
                m_panel->showDocument(m_main.activeDocument());
                m_panel->view()->setFocus();
            }
        });
        // Copies the panel's own visibility back to the check mark, for example when the dock's
        // close button is used. The blocker keeps setChecked from firing toggled again and
        // re-showing the panel.
        connect(m_panel, &QDockWidget::visibilityChanged, a, [this, a](bool) {
            QSignalBlocker b(a);
            a->setChecked(!m_panel->isHidden());
        });
    }
    auto step = [this](bool forward) {
        if (ProblemMarks *m = ProblemMarks::of(m_main.activeDocument()))
            m->goToNext(forward);
    };
    for (const auto &[name, forward] : {std::pair{"mnuSNextProblem", true}, std::pair{"mnuSPreviousProblem", false}})
        if (QAction *a = main.action(QString::fromLatin1(name))) {
            a->setEnabled(true);
            connect(a, &QAction::triggered, this, [step, forward] { step(forward); });
        }

    m_popup = main.findChild<QMenu *>(QStringLiteral("mnuPopup"));
    if (m_popup)
        connect(m_popup, &QMenu::aboutToShow, this, &ProblemsController::addPopupFixes);

    if (QMdiArea *mdi = main.findChild<QMdiArea *>(QStringLiteral("mdiArea")))
        connect(mdi, &QMdiArea::subWindowActivated, this, &ProblemsController::activeChanged);
    connect(&main, &DocumentHost::documentCreated, this, &ProblemsController::attach);
    for (EditorDocument *d : main.documents())
        attach(d);
    // The listener list lives in the context and can outlive this controller, so the QPointer
    // turns the call into a no-op once the controller is gone.
    m_ctx.state<ProblemSettingsNotice>().listeners.push_back([self = QPointer<ProblemsController>(this)] {
        if (self)
            self->applySettings();
    });
    activeChanged();
}

void ProblemsController::attach(EditorDocument *doc)
{
    // A document that already has a checker is skipped, so the initial loop and documentCreated
    // never give one document two checkers.
    if (ProblemChecker::of(doc))
        return;
    auto *checker = new ProblemChecker(doc);
    new ProblemMarks(doc, checker);
    AppContext &ctx = m_ctx;
    // The options are read each time the checker asks for them, so settings changes apply without
    // attaching again. An untitled document passes an empty name instead of its caption.
    checker->setOptionsProvider([&ctx, doc] {
        return ProblemSettings::checkOptions(ctx.settings(), doc->isUntitled() ? QString() : doc->caption());
    });
    connect(checker, &ProblemChecker::problemsChanged, this, [this, doc] {
        // Only the active document's results reach the panel, and m_panel may already be null
        // while the main window is being destroyed.
        if (m_panel && doc == m_main.activeDocument())
            m_panel->showDocument(doc);
    });
    checker->setEnabled(ProblemSettings::checkAsYouType(m_ctx.settings()));
    if (checker->isEnabled())
        m_main.statusBar()->show();
    activeChanged();
}

void ProblemsController::activeChanged()
{
    if (m_panel)
        m_panel->showDocument(m_main.activeDocument());
}

void ProblemsController::applySettings()
{
    const bool on = ProblemSettings::checkAsYouType(m_ctx.settings());
    for (EditorDocument *d : m_main.documents())
        if (ProblemChecker *c = ProblemChecker::of(d)) {
            c->setEnabled(on);
            c->checkNow();
        }
    if (on && !m_main.documents().isEmpty())
        m_main.statusBar()->show();
    activeChanged();
}

QList<markup::Problem> ProblemsController::fixesAt(EditorDocument *doc, qint64 pos)
{
    QList<markup::Problem> out;
    ProblemMarks *marks = ProblemMarks::of(doc);
    if (!marks)
        return out;
    for (const markup::Problem *p : marks->problemsAt(pos))
        if (p->fix)
            out << *p;
    return out;
}

void ProblemsController::addPopupFixes()
{
    // Drops the quick fixes added the last time the menu opened, so they do not pile up.
    for (QAction *a : m_popupFixes) {
        m_popup->removeAction(a);
        a->deleteLater();
    }
    m_popupFixes.clear();
    EditorDocument *doc = m_main.activeDocument();
    if (!doc)
        return;
    // The problem under the mouse pointer, else at the caret (a context menu
    // opened from the keyboard).
    QsciScintilla *ed = doc->editor();
    const QPoint at = ed->viewport()->mapFromGlobal(QCursor::pos());
    // SCI_POSITIONFROMPOINTCLOSE gives -1 when the point is not close to text, for example when
    // the pointer is outside the editor. The caret's position is tried instead.
    const long under = ed->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMPOINTCLOSE, static_cast<unsigned long>(at.x()),
                                         long(at.y()));
    QList<markup::Problem> fixes = under >= 0 ? fixesAt(doc, under) : QList<markup::Problem>{};
    if (fixes.isEmpty())
        fixes = fixesAt(doc, doc->buffer().selectionStart());
    if (fixes.isEmpty())
        return;
    // Inserting before the first existing action puts the fixes, then a separator, at the top. For
    // an empty menu value(0) is null, and insertAction then appends.
    QAction *first = m_popup->actions().value(0);
    for (const markup::Problem &p : fixes) {
        auto *a = new QAction(QStringLiteral("Quick Fix: ") + p.fix->label, m_popup);
        a->setObjectName(QStringLiteral("mnuPopQuickFix"));
        // The problem is copied into the lambda. The document is watched by a QPointer, which
        // becomes null if the document is destroyed.
        connect(a, &QAction::triggered, this, [doc = QPointer<EditorDocument>(doc), p] {
            if (ProblemChecker *c = ProblemChecker::of(doc))
                c->applyFix(p);
        });
        m_popup->insertAction(first, a);
        m_popupFixes << a;
    }
    QAction *sep = m_popup->insertSeparator(first);
    m_popupFixes << sep;
}

void installProblems(MainWindow &main) { new ProblemsController(main); }
