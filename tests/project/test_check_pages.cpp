/*
 * Tests the page checker from end to end. checkPages counts pages, pages with errors and errors,
 * lists the files it could not read and gives one row per problem, skipping any rule named in its
 * second argument. The fixture builds a MainWindow with projects installed and writes three pages
 * with zero, two and one errors, plus the a.gif that the second page points at. The UI tests reach
 * the checker through the project manager and the final-site publisher. File and yes/no prompts
 * are answered from ScriptedPrompts queues, which must be filled before the call that asks.
 */
#include "ScriptedPrompts.h"
#include "TestEnv.h"
#include "app/MainWindow.h"
#include "editor/EditorDocument.h"
#include "editor/ProblemSettings.h"
#include "project/CheckPagesWindow.h"
#include "project/PageCheck.h"
#include "project/ProjectFile.h"
#include "project/ProjectInstall.h"
#include "project/ProjectManagerWindow.h"
#include "project/ProjectState.h"
#include "project/PublishFinalWindow.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A full page with doctype, lang and title; the counts below show it raises no problem, so it is
// the baseline for the publishing test that asks nothing.
const QByteArray kClean = "<!DOCTYPE html><html lang=\"en\"><head><title>T</title></head><body><p>x</p></body></html>";
// Two errors: a stray end tag and an IMG without ALT; a.gif exists.
const QByteArray kTwoErrors =
    "<!DOCTYPE html><html lang=\"en\"><head><title>T</title></head><body>\n<p>x</div><img src=a.gif></body></html>";
// One error: a link to a file that does not exist.
const QByteArray kMissing =
    "<!DOCTYPE html><html lang=\"en\"><head><title>T</title></head><body><a href=\"gone.html\">g</a></body></html>";

class CheckPages : public ::testing::Test {
protected:
    void SetUp() override
    {
        win = std::make_unique<MainWindow>(*env.ctx);
        installProjects(*win);
        win->firstLoad();
        // writeFile returns the absolute path, and that path is what the checker shows in its File
        // column and what an opened document's caption holds.
        clean = env.writeFile("clean.html", kClean);
        two = env.writeFile("two.htm", kTwoErrors);
        missing = env.writeFile("missing.html", kMissing);
        // two.htm's img points at a.gif, so with this file present two.htm reports only
        // stray-end-tag and img-alt, with no missing-file.
        env.writeFile("a.gif", "GIF89a");
    }
    void TearDown() override
    {
        // Each open document's slot is marked not dirty before the window is destroyed, so
        // teardown sees no unsaved edits.
        for (EditorDocument *d : win->documents())
            env.ctx->slotTable[d->slot()].dirty = false;
        win.reset();
    }
    ScriptedPrompts &prompts() { return *env.prompts; }
    TestEnv env;
    std::unique_ptr<MainWindow> win;
    QString clean, two, missing;
};

} // namespace

TEST_F(CheckPages, CountsPagesAndErrorsWithTheirFiles)
{
    const QString css = env.writeFile("s.css", "p{}");
    // Five inputs: three pages, a stylesheet and a path never written. The stylesheet is not
    // counted as a page and the unwritten path goes to unreadable, which leaves 3 pages.
    const PageCheckSummary s = checkPages({clean, two, css, env.workPath("nothere.html"), missing}, {});
    EXPECT_EQ(s.pages, 3);
    EXPECT_EQ(s.pagesWithErrors, 2);
    // 3 errors = 2 in two.htm + 1 in missing.html; pagesWithErrors counts files, not problems.
    EXPECT_EQ(s.errors, 3);
    EXPECT_EQ(s.unreadable, QStringList{env.workPath("nothere.html")});
    QStringList got;
    for (const auto &r : s.rows)
        got << QFileInfo(r.file).fileName() + QLatin1Char(':') + QString::number(r.problem.line) + QLatin1Char(' ') + r.problem.rule;
    EXPECT_EQ(got, (QStringList{"two.htm:2 stray-end-tag", "two.htm:2 img-alt", "missing.html:1 missing-file"}));
    EXPECT_EQ(s.text(), "3 pages checked: 3 errors");
    // text() reports every page checked, while publishQuestion() names only the pages with errors.
    EXPECT_EQ(s.publishQuestion(), "2 pages have 3 errors: publish anyway?");
    // Rules switched off are not counted.
    const PageCheckSummary off = checkPages({two, missing}, {QStringLiteral("missing-file"), QStringLiteral("img-alt")});
    EXPECT_EQ(off.errors, 1);
    EXPECT_EQ(off.pagesWithErrors, 1);
}

TEST_F(CheckPages, ProjectManagerChecksTheProjectsPages)
{
    const QString prj = env.workPath("site.prj");
    ASSERT_TRUE(ProjectFile::write(prj, {clean, two}));
    win->action("mnuFProjectManager")->trigger();
    ProjectManagerWindow *m = env.ctx->state<ProjectState>().manager;
    ASSERT_TRUE(m);
    // editProject takes its file from the prompts queue, so the path must be queued before the
    // call.
    prompts().files.push_back(prj);
    m->editProject();
    ASSERT_EQ(m->files(), (QStringList{clean, two}));
    m->findChild<QPushButton *>("cmdCheckPages")->click();
    auto *w = win->findChild<CheckPagesWindow *>("check_pages");
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    // Of the project's two documents, clean.html has no error and two.htm has 2.
    EXPECT_EQ(w->summaryLabel()->text(), "2 pages checked: 2 errors");
    ASSERT_EQ(w->view()->model()->rowCount(), 2);
    EXPECT_EQ(w->view()->model()->index(0, ProblemTableModel::File).data().toString(), two);
    // Enter opens the page at the problem.
    w->view()->setCurrentIndex(w->view()->model()->index(1, 0));
    QTest::keyClick(w->view(), Qt::Key_Return);
    EditorDocument *doc = win->activeDocument();
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->caption(), two);
    EXPECT_EQ(doc->buffer().selectionStart(), kTwoErrors.indexOf("<img"));
}

TEST_F(CheckPages, PublishingAsksBeforeWritingPagesWithErrors)
{
    // Only two.htm is open, so publishing covers that one page and its 2 errors.
    ASSERT_TRUE(win->openDocument(two));
    win->action("mnuTFinalSite")->trigger();
    PublishFinalWindow *w = env.ctx->state<ProjectState>().publish;
    ASSERT_TRUE(w);
    QDir(env.work.path()).mkdir("out");
    w->findChild<QLineEdit *>("proj_directory")->setText(env.workPath("out"));
    w->leavePlace();
    w->findChild<QLineEdit *>("proj_name")->setText("site");
    // No: nothing is written and the window stays.
    prompts().answers.push_back(Prompts::Answer::No);
    const SitePublisher::Result r = w->publish();
    EXPECT_TRUE(r.stopped);
    // The question keeps "pages" for a count of 1, while the Check Pages label below reads "1
    // page".
    EXPECT_EQ(prompts().questions(), QStringList{"1 pages have 2 errors: publish anyway?"});
    EXPECT_FALSE(QFileInfo::exists(env.workPath("out/site/two.htm")));
    EXPECT_TRUE(w->isVisible());
    // Check Pages shows the same pages' problems.
    w->findChild<QPushButton *>("cmdCheckPages")->click();
    auto *cw = win->findChild<CheckPagesWindow *>("check_pages");
    ASSERT_TRUE(cw);
    EXPECT_EQ(cw->summaryLabel()->text(), "1 page checked: 2 errors");
    // Yes publishes.
    prompts().answers.push_back(Prompts::Answer::Yes);
    w->publish();
    EXPECT_TRUE(QFileInfo::exists(env.workPath("out/site/two.htm")));
}

TEST_F(CheckPages, PublishingCleanPagesAsksNothing)
{
    ASSERT_TRUE(win->openDocument(clean));
    win->action("mnuTFinalSite")->trigger();
    PublishFinalWindow *w = env.ctx->state<ProjectState>().publish;
    ASSERT_TRUE(w);
    QDir(env.work.path()).mkdir("out");
    w->findChild<QLineEdit *>("proj_directory")->setText(env.workPath("out"));
    w->leavePlace();
    w->findChild<QLineEdit *>("proj_name")->setText("site");
    // A clean page raises no question, so publish runs with no answer queued.
    w->publish();
    EXPECT_TRUE(prompts().questions().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(env.workPath("out/site/clean.html")));
}
