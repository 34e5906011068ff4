/*
 * Tests the problems panel once it is installed into a MainWindow: the table of the active
 * document's problems, the status bar counts, navigation by Enter and F8, quick fixes from the
 * panel and editor menus, the settings notice, and accessibility. The fixture loads a page with
 * one error and one warning, waits for its check, and shows the panel with the mnuWProblems
 * action, which toggles it.
 */
#include "AccessibleAudit.h"
#include "ProblemsFixture.h"
#include "app/MainWindow.h"
#include "editor/ProblemMarks.h"
#include "editor/ProblemSettings.h"
#include "editor/ProblemTable.h"
#include "problems/ProblemsInstall.h"
#include "problems/ProblemsPanel.h"

#include <QAccessible>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <Qsci/qsciscintilla.h>

namespace {

const QByteArray kPage = "<!DOCTYPE html><html lang=en><head><title>t</title></head><body>\n"
                         "<img src=a.png>\n<p><input name=q></p>\n</body></html>";

class ProblemsWindowTest : public ::testing::Test {
protected:
    // The delay is shortened before waiting, and the panel is shown only after the check, so every
    // test starts with two rows.
    void SetUp() override
    {
        win = std::make_unique<MainWindow>(*env.ctx);
        installProblems(*win);
        win->firstLoad();
        doc()->loadText(kPage, TextFormat{});
        checker()->setDelay(10);
        ASSERT_TRUE(waitChecked(checker()));
        win->action(QStringLiteral("mnuWProblems"))->trigger();
        ASSERT_FALSE(panel()->isHidden());
    }
    // Clears the dirty flag of each document's slot before the window is destroyed.
    void TearDown() override
    {
        for (EditorDocument *d : win->documents())
            env.ctx->slotTable[d->slot()].dirty = false;
        win.reset();
    }
    EditorDocument *doc() { return win->activeDocument(); }
    ProblemChecker *checker() { return ProblemChecker::of(doc()); }
    ProblemsPanel *panel() { return win->findChild<ProblemsPanel *>(QStringLiteral("dockProblems")); }
    ProblemTableView *view() { return win->findChild<ProblemTableView *>(QStringLiteral("lstProblems")); }
    // The display text of one cell in the panel's table model.
    QString cell(int row, int column) { return view()->model()->index(row, column).data().toString(); }

    TestEnv env;
    std::unique_ptr<MainWindow> win;
};

} // namespace

TEST_F(ProblemsWindowTest, PanelListsTheActiveDocumentsProblems)
{
    ASSERT_NE(panel(), nullptr);
    ASSERT_EQ(view()->model()->rowCount(), 2);
    using C = ProblemTableModel;
    // Line and column numbers are 1-based. "<input" follows "<p>", so it starts at column 4.
    EXPECT_EQ(cell(0, C::Line), "2");
    EXPECT_EQ(cell(0, C::ColumnNo), "1");
    EXPECT_EQ(cell(0, C::Severity), "error");
    EXPECT_EQ(cell(0, C::Message), "An “img” element must have an “alt” attribute.");
    EXPECT_EQ(cell(0, C::Rule), "img-alt");
    EXPECT_EQ(cell(1, C::Line), "3");
    EXPECT_EQ(cell(1, C::ColumnNo), "4");
    EXPECT_EQ(cell(1, C::Severity), "warning");
    EXPECT_EQ(cell(1, C::Rule), "control-label");
    // A screen reader reads each row as one sentence.
    EXPECT_EQ(view()->model()->index(0, C::Message).data(Qt::AccessibleTextRole).toString(),
              "Line 2, column 1, error: An “img” element must have an “alt” attribute. [img-alt]");
    auto *counts = win->statusBar()->findChild<QLabel *>(QStringLiteral("lblProblemCounts"));
    ASSERT_NE(counts, nullptr);
    EXPECT_EQ(counts->text(), "1 error, 1 warning");
    EXPECT_FALSE(win->statusBar()->isHidden());
}

TEST_F(ProblemsWindowTest, EnterOnARowGoesToTheProblem)
{
    view()->setCurrentIndex(view()->model()->index(1, 0));
    // Enter on the second row selects the input in the editor.
    QTest::keyClick(view(), Qt::Key_Return);
    EXPECT_EQ(doc()->buffer().selectionStart(), kPage.indexOf("<input"));
}

TEST_F(ProblemsWindowTest, NextAndPreviousProblemHaveShortcuts)
{
    QAction *next = win->action(QStringLiteral("mnuSNextProblem"));
    QAction *prev = win->action(QStringLiteral("mnuSPreviousProblem"));
    ASSERT_TRUE(next && prev);
    // Shift+F8 goes to the previous problem.
    EXPECT_EQ(next->shortcut(), QKeySequence(Qt::Key_F8));
    EXPECT_EQ(prev->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F8));
    EXPECT_TRUE(next->isEnabled());
    doc()->buffer().setCaret(0);
    next->trigger();
    EXPECT_EQ(doc()->buffer().selectionStart(), kPage.indexOf("<img"));
    next->trigger();
    EXPECT_EQ(doc()->buffer().selectionStart(), kPage.indexOf("<input"));
    prev->trigger();
    EXPECT_EQ(doc()->buffer().selectionStart(), kPage.indexOf("<img"));
}

TEST_F(ProblemsWindowTest, PanelContextMenuAppliesTheQuickFix)
{
    view()->setCurrentIndex(view()->model()->index(0, 0));
    // Emitting the signal at the current row's centre makes the panel build its context menu for
    // that row.
    emit view()->customContextMenuRequested(view()->visualRect(view()->currentIndex()).center());
    QMenu *menu = panel()->contextMenu();
    QAction *fix = menu->findChild<QAction *>(QStringLiteral("mnuProblemFix"));
    ASSERT_NE(fix, nullptr);
    EXPECT_EQ(fix->text(), "Quick Fix: Add alt=\"\"");
    // The menu is hidden before the action is triggered, so no popup is left open.
    menu->hide();
    fix->trigger();
    QByteArray expected = kPage;
    expected.replace("<img src", "<img alt=\"\" src");
    EXPECT_EQ(textOf(doc()), expected);
    // Checked again: the fixed problem is gone.
    ASSERT_TRUE(waitChecked(checker()));
    // After the fix the page is checked again, and only the warning remains.
    EXPECT_EQ(view()->model()->rowCount(), 1);
}

TEST_F(ProblemsWindowTest, EditorContextMenuOffersTheFixAtTheCaret)
{
    QMenu *popup = win->findChild<QMenu *>(QStringLiteral("mnuPopup"));
    ASSERT_NE(popup, nullptr);
    // Away from the problem: no fix offered.
    doc()->buffer().setCaret(0);
    // Moves the pointer far outside the window, so only the caret decides which problem is
    // offered.
    QCursor::setPos(-1000, -1000);
    emit popup->aboutToShow();
    // With the caret at 0, no quick fix item is added.
    EXPECT_EQ(popup->findChild<QAction *>(QStringLiteral("mnuPopQuickFix")), nullptr);
    doc()->buffer().setCaret(kPage.indexOf("<img") + 3);
    emit popup->aboutToShow();
    // The menu was prepared twice, yet it must hold exactly one fix item.
    QList<QAction *> fixes;
    for (QAction *a : popup->actions())
        if (a->objectName() == QLatin1String("mnuPopQuickFix"))
            fixes << a;
    ASSERT_EQ(fixes.size(), 1);
    fixes[0]->trigger();
    QByteArray expected = kPage;
    expected.replace("<img src", "<img alt=\"\" src");
    EXPECT_EQ(textOf(doc()), expected);
}

TEST_F(ProblemsWindowTest, SettingsNoticeSwitchesCheckingOff)
{
    ProblemSettings::setCheckAsYouType(env.ctx->settings(), false);
    env.ctx->state<ProblemSettingsNotice>().notify();
    EXPECT_FALSE(checker()->isEnabled());
    EXPECT_EQ(view()->model()->rowCount(), 0);
    EXPECT_EQ(doc()->editor()->SendScintilla(QsciScintillaBase::SCI_MARKERGET, 1UL), 0);
}

TEST_F(ProblemsWindowTest, PanelIsAccessible)
{
    // The audit must find no control in the panel without an accessible name.
    EXPECT_TRUE(AccessibleAudit::unnamedControls(panel(), QStringLiteral("mnuWProblems")).isEmpty());
    QAccessibleInterface *ai = QAccessible::queryAccessibleInterface(view());
    ASSERT_NE(ai, nullptr);
    EXPECT_EQ(ai->text(QAccessible::Name), "Problems");
}

// A hidden panel leaves its table alone and fills it as it shows.
TEST_F(ProblemsWindowTest, HiddenPanelFillsItsTableWhenShown)
{
    // The toggle hides the panel again.
    win->action(QStringLiteral("mnuWProblems"))->trigger();
    EXPECT_TRUE(panel()->isHidden());
    doc()->buffer().insertUtf8(kPage.indexOf("</body>"), "<img src=b.png>");
    ASSERT_TRUE(waitChecked(checker()));
    // While hidden, the table keeps its two old rows even though the new check found three
    // problems, but the status bar counts are updated.
    EXPECT_EQ(view()->model()->rowCount(), 2);
    auto *counts = win->statusBar()->findChild<QLabel *>(QStringLiteral("lblProblemCounts"));
    EXPECT_EQ(counts->text(), "2 errors, 1 warning");
    win->action(QStringLiteral("mnuWProblems"))->trigger();
    // Showing the panel fills the table with all three problems.
    EXPECT_EQ(view()->model()->rowCount(), 3);
}
