/*
 * Drives the preview feature end to end through the PreviewTest fixture. Each test clicks buttons
 * of the Preview Options dialog: Command1 and Command2 use the built-in browser window, Command4
 * and Command5 the external browser, and Command3 cancels. The tests check the side effects: the
 * __TEMP.HTM page written next to a saved document or in the app's java folder, the chosen browser
 * ("ie" or "ns") and the real-time flag kept in state(), the prompts shown, and whether the
 * current folder is left as it was. They also cover the real-time timer that rewrites the page
 * after typing and the Window menu entries that place and decorate the preview window.
 */
#include "PreviewTestSupport.h"

#include "editor/EditorDocument.h"
#include "preview/PreviewBrowserWindow.h"
#include "preview/PreviewController.h"
#include "preview/PreviewOptionsDialog.h"
#include "preview/PreviewState.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QWebEngineView>
#include <Qsci/qsciscintilla.h>

namespace {

// A minimal page. Tests compare the written file against it with CR LF appended.
const QByteArray kPage = "<HTML><BODY><P>Hello</P></BODY></HTML>";

// Finds the real-time preview timer by its object name. The result is null if the window has no
// such child.
QTimer *previewTimer(MainWindow &m) { return m.findChild<QTimer *>(QStringLiteral("timer_previewer")); }

} // namespace

TEST_F(PreviewTest, InstallEnablesTheButtonAndTheWindowMenuEntries)
{
    // All six actions must already be enabled once the fixture is set up, before any document is
    // started.
    for (const char *name : {"preview", "mnuWSplitVertical", "mnuWSplitHorizontal", "mnuWKeepOnTop", "mnuWMaximiseIE",
                             "mnuWAddToolbars"}) {
        QAction *a = main->action(QString::fromLatin1(name));
        ASSERT_NE(a, nullptr) << name;
        EXPECT_TRUE(a->isEnabled()) << name;
    }
    start();
    PreviewOptionsDialog *d = openOptions();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), "Preview Options");
    EXPECT_TRUE(d->isVisible());
    // Pairs of button object name and caption. The built-in pair and the external pair share the
    // same two captions, so the tests below tell them apart by their group box.
    const std::pair<const char *, const char *> buttons[] = {{"Command1", "New window"}, {"Command2", "Current window"},
                                                             {"Command4", "New window"}, {"Command5", "Current window"},
                                                             {"Command3", "Cancel"}};
    for (const auto &[name, caption] : buttons) {
        auto *b = d->findChild<QPushButton *>(QString::fromLatin1(name));
        ASSERT_NE(b, nullptr) << name;
        EXPECT_EQ(b->text(), caption) << name;
    }
    // The built-in buttons sit in the first frame, the external ones in the second.
    EXPECT_EQ(qobject_cast<QGroupBox *>(d->findChild<QPushButton *>("Command2")->parentWidget())->title(),
              "Built-in Browser Preview");
    EXPECT_EQ(qobject_cast<QGroupBox *>(d->findChild<QPushButton *>("Command5")->parentWidget())->title(),
              "External Browser Preview");
    // A second press shows the same window.
    EXPECT_EQ(openOptions(), d);
    // Cancel closes the dialog without raising any prompt.
    click("Command3");
    EXPECT_TRUE(optionsClosed());
    EXPECT_TRUE(env.prompts->shown.isEmpty());
}

TEST_F(PreviewTest, NewWindowOnAnUntitledDocumentWritesIntoAppJavaAndLeavesTheWorkingFolder)
{
    // Both passes run on the same main window. The second pass reuses the document from the first,
    // so start() runs only when no document is active.
    for (const bool realtime : {false, true}) {
        SCOPED_TRACE(realtime ? "real-time on" : "real-time off");
        config().RealtimePreview = realtime;
        if (!main->activeDocument())
            start();
        // The page is written into the home folder's java directory, yet the current folder must
        // come back unchanged as the work folder.
        env.ctx->currentDir = env.work.path();
        click("Command1");
        const QString page = env.home.path() + QStringLiteral("/java/__TEMP.HTM");
        // An untitled document writes its default page text, followed by CR LF.
        EXPECT_EQ(TestEnv::readFile(page), EditorDocument::defaultPage().toUtf8() + "\r\n");
        EXPECT_EQ(env.ctx->currentDir, env.work.path());
        EXPECT_EQ(state().browser, "ie");
        // The real-time flag follows RealtimePreview at the moment of the click: off in the first
        // pass, on in the second.
        EXPECT_EQ(state().active, realtime);
        ASSERT_NE(explorer(), nullptr);
        EXPECT_TRUE(explorer()->isVisible());
        EXPECT_EQ(explorer()->view()->url(), QUrl::fromLocalFile(page));
        EXPECT_TRUE(optionsClosed());
        EXPECT_TRUE(env.prompts->shown.isEmpty());
    }
}

TEST_F(PreviewTest, EachNewWindowReplacesTheDrivenWindowAndCurrentWindowReusesIt)
{
    start();
    // The document is saved under site/, so its preview page goes to site/__TEMP.HTM rather than
    // to the java folder.
    openSaved(QStringLiteral("site/index.html"), kPage);
    click("Command1");
    QPointer<PreviewBrowserWindow> first = explorer();
    ASSERT_TRUE(first);
    click("Command1");
    QPointer<PreviewBrowserWindow> second = explorer();
    ASSERT_TRUE(second);
    // Each New window makes a fresh window, and explorer() reports only the newest one.
    EXPECT_NE(first, second);
    // The earlier window is only let go, not closed.
    EXPECT_TRUE(first && first->isVisible());

    // "Current window" on another document's page drives the newest window.
    openSaved(QStringLiteral("other/page.html"), "<P>Other</P>");
    click("Command2");
    EXPECT_EQ(explorer(), second);
    // Current window reloads the newest window with the other document's own temp page in other/.
    EXPECT_EQ(second->view()->url(), QUrl::fromLocalFile(workPath(QStringLiteral("other/__TEMP.HTM"))));
    EXPECT_EQ(TestEnv::readFile(workPath(QStringLiteral("other/__TEMP.HTM"))), "<P>Other</P>\r\n");
    EXPECT_TRUE(optionsClosed());
    EXPECT_TRUE(env.prompts->shown.isEmpty());
}

TEST_F(PreviewTest, CurrentWindowWithoutALiveBuiltInWindowSaysToUseANewWindow)
{
    start();
    openSaved(QStringLiteral("site/index.html"), kPage);
    // The current folder is recorded here so the test can check that a failing command restores
    // it.
    const QString before = env.ctx->currentDir;

    // Before any "New window".
    click("Command2");
    EXPECT_EQ(env.prompts->messages(),
              QStringList{"Sorry, could not communicate with Explorer browser.  Try using a new window."});
    EXPECT_TRUE(optionsClosed());
    EXPECT_EQ(env.ctx->currentDir, before);
    // The failed Current window records no browser choice, because none was made before it.
    EXPECT_EQ(state().browser, "");
    // The page was still written first.
    EXPECT_EQ(TestEnv::readFile(workPath(QStringLiteral("site/__TEMP.HTM"))), kPage + "\r\n");

    // After the user closed the window "New window" made.
    config().RealtimePreview = true;
    // With real-time on, this New window sets the active flag. The second Current window below
    // must leave that flag on.
    click("Command1");
    ASSERT_NE(explorer(), nullptr);
    explorer()->close();
    // Flushing deferred deletions lets the closed window be destroyed, so explorer() then reports
    // none.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(explorer(), nullptr);
    env.prompts->shown.clear();
    click("Command2");
    EXPECT_EQ(env.prompts->messages(),
              QStringList{"Sorry, could not communicate with Explorer browser.  Try using a new window."});
    EXPECT_TRUE(optionsClosed());
    // Neither the browser choice nor the real-time flag change.
    EXPECT_EQ(state().browser, "ie");
    EXPECT_TRUE(state().active);
}

TEST_F(PreviewTest, NewWindowFailsWithItsMessageWhenThePageCannotBeWritten)
{
    start();
    openSaved(QStringLiteral("gone/index.html"), kPage);
    // Removing the document's folder after saving makes writing __TEMP.HTM fail.
    ASSERT_TRUE(QDir(workPath(QStringLiteral("gone"))).removeRecursively());
    // The flag is set beforehand so the test can see that the failure clears it, while the browser
    // choice is still recorded.
    state().active = true;
    const QString before = env.ctx->currentDir;
    click("Command1");
    EXPECT_EQ(env.prompts->messages(), QStringList{"Sorry, could not communicate with Explorer browser."});
    EXPECT_EQ(explorer(), nullptr);
    EXPECT_FALSE(state().active);
    EXPECT_EQ(state().browser, "ie");
    EXPECT_EQ(env.ctx->currentDir, before);
    EXPECT_TRUE(optionsClosed());
}

TEST_F(PreviewTest, ExternalNewWindowWithoutABrowserPathOpensTheOptionsOnTheBrowserTab)
{
    config().RealtimePreview = true;
    start();
    openSaved(QStringLiteral("site/index.html"), kPage);
    QList<int> tabs;
    // The hook is replaced to record which options tab is requested. Tab 2 is expected when no
    // browser path is set.
    env.ctx->showProgramOptions = [&tabs](int tab) { tabs << tab; };
    env.ctx->currentDir = env.work.path();
    click("Command4");
    EXPECT_EQ(tabs, QList<int>{2});
    // Unlike every other command, this path leaves the Preview Options dialog open.
    EXPECT_FALSE(optionsClosed());
    EXPECT_TRUE(env.prompts->shown.isEmpty());
    EXPECT_EQ(env.ctx->currentDir, env.work.path());
    // The page is written before the missing browser path is noticed.
    EXPECT_EQ(TestEnv::readFile(workPath(QStringLiteral("site/__TEMP.HTM"))), kPage + "\r\n");
    EXPECT_EQ(state().browser, "ns");
    EXPECT_TRUE(state().active);

    // Without an options dialog installed nothing more happens.
    env.ctx->showProgramOptions = nullptr;
    click("Command4");
    EXPECT_FALSE(optionsClosed());
    EXPECT_TRUE(env.prompts->shown.isEmpty());
}

TEST_F(PreviewTest, ExternalBrowserGetsThePageAsItsOneArgumentWithoutAShell)
{
    start();
    // Blanks and shell syntax in the folder name must reach the browser untouched.
    const QString folder = QStringLiteral("my site $(touch pwned);x");
    openSaved(folder + QStringLiteral("/index.html"), kPage);
    // A script stands in as the browser so each call it receives can be logged and read back with
    // browserCalls().
    config().BrowserPath = makeBrowserScript();
    env.ctx->currentDir = env.work.path();
    const QString page = workPath(folder + QStringLiteral("/__TEMP.HTM"));

    click("Command4");
    // One logged call gives the entries "1" and the page path, which matches a single argument.
    EXPECT_EQ(browserCalls(1), (QStringList{"1", page}));
    EXPECT_TRUE(optionsClosed());
    EXPECT_EQ(state().browser, "ns");
    EXPECT_FALSE(state().active); // real-time preview is off

    // "Current window" starts the same program with the page once more.
    click("Command5");
    // The log accumulates: the second call appends the same two entries.
    EXPECT_EQ(browserCalls(2), (QStringList{"1", page, "1", page}));
    EXPECT_TRUE(optionsClosed());
    EXPECT_TRUE(env.prompts->shown.isEmpty());
    EXPECT_EQ(env.ctx->currentDir, env.work.path());
    EXPECT_FALSE(QFileInfo::exists(workPath(QStringLiteral("pwned"))));
    EXPECT_FALSE(QFileInfo::exists(workPath(folder + QStringLiteral("/pwned"))));
}

TEST_F(PreviewTest, ExternalBrowserFailuresShowTheMessageOfTheButtonUsed)
{
    // One failure scenario: which button is clicked, what BrowserPath becomes, whether the page
    // folder survives, and which prompt is expected.
    struct Case {
        const char *name;
        const char *button;
        const char *browser; // "missing", "empty" or "script"
        bool pageWritable;
        const char *message;
    } cases[] = {
        {"new, no such program", "Command4", "missing", true,
         "Sorry, could not communicate with Netscape browser.  Make sure it in installed correctly."},
        {"new, page not written", "Command4", "script", false,
         "Sorry, could not communicate with Netscape browser.  Make sure it in installed correctly."},
        {"current, no such program", "Command5", "missing", true,
         "Sorry, could not communicate with Netscape browser.  Try using a new window."},
        {"current, no browser path", "Command5", "empty", true,
         "Sorry, could not communicate with Netscape browser.  Try using a new window."},
        {"current, page not written", "Command5", "script", false,
         "Sorry, could not communicate with Netscape browser.  Try using a new window."},
    };
    start();
    const QString script = makeBrowserScript();
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own folder caseN, so a folder removed in one case cannot affect the
        // others.
        const QString folder = QStringLiteral("case%1").arg(++n);
        openSaved(folder + QStringLiteral("/index.html"), kPage);
        if (!c.pageWritable) {
            ASSERT_TRUE(QDir(workPath(folder)).removeRecursively());
        }
        const QString browser = QString::fromLatin1(c.browser);
        // Maps the case's browser kind to a path: a file that does not exist, an empty path, or
        // the logging script.
        config().BrowserPath = browser == "missing" ? workPath(QStringLiteral("no-such-browser"))
                             : browser == "empty"   ? QString()
                                                    : script;
        env.ctx->currentDir = env.work.path();
        // Cleared first so messages() holds only this case's prompt.
        env.prompts->shown.clear();
        click(c.button);
        // New window cases end their message with an install hint, Current window cases with the
        // new-window hint. An empty path on Command5 prompts here, unlike Command4, which opens
        // the options instead.
        EXPECT_EQ(env.prompts->messages(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_TRUE(optionsClosed());
        EXPECT_EQ(env.ctx->currentDir, env.work.path());
    }
    // The script was never started: each case failed before or at the start.
    EXPECT_FALSE(QFileInfo::exists(browserLog()));
}

TEST_F(PreviewTest, KeyPressesRestartTheTimerOnlyWhileRealtimeAndAPreviewAreOn)
{
    start();
    EditorDocument *doc = main->activeDocument();
    ASSERT_NE(doc, nullptr);
    QTimer *timer = previewTimer(*main);
    ASSERT_NE(timer, nullptr);
    // The long interval keeps the timer running after a key press, so isActive() can be observed.
    timer->setInterval(60000); // never fires during the test
    for (const bool realtime : {false, true}) {
        for (const bool active : {false, true}) {
            config().RealtimePreview = realtime;
            state().active = active;
            // Stopped before each key so isActive() reflects only this one key press.
            timer->stop();
            QTest::keyClick(doc->editor(), Qt::Key_A);
            // Of the four combinations, only real-time on together with an active preview restarts
            // the timer.
            EXPECT_EQ(timer->isActive(), realtime && active) << realtime << active;
        }
    }
}

TEST_F(PreviewTest, RealtimePreviewWithTheExternalBrowserRewritesThePageOnlyOncePerPause)
{
    config().RealtimePreview = true;
    start();
    EditorDocument *doc = openSaved(QStringLiteral("site/index.html"), "<BODY></BODY>");
    // 300 ms is long enough to check that the page is unchanged right after typing.
    previewTimer(*main)->setInterval(300);
    config().BrowserPath = makeBrowserScript();
    click("Command4");
    // Two log entries make one browser start.
    ASSERT_EQ(browserCalls(1).size(), 2);
    ASSERT_TRUE(state().active);
    const QString page = workPath(QStringLiteral("site/__TEMP.HTM"));

    // preview_options is open again when the timer fires: it closes.
    openOptions();
    // The timed rewrite must not move the current folder either.
    env.ctx->currentDir = env.work.path();
    // Offset 6 is just after "<BODY>", six characters, so "Hi" lands between the two tags.
    doc->buffer().setCaret(6);
    QTest::keyClicks(doc->editor(), QStringLiteral("Hi"));
    EXPECT_EQ(TestEnv::readFile(page), "<BODY></BODY>\r\n"); // not before the pause
    // Polls for up to 5000 ms until the pause has passed and the page holds the typed text.
    EXPECT_TRUE(QTest::qWaitFor([&] { return TestEnv::readFile(page) == "<BODY>Hi</BODY>\r\n"; }, 5000));
    EXPECT_TRUE(optionsClosed());
    // After the rewrite the timer is not left running.
    EXPECT_FALSE(previewTimer(*main)->isActive());
    EXPECT_EQ(env.ctx->currentDir, env.work.path());
    // The browser is not started again: the user reloads it there.
    EXPECT_EQ(browserCalls(1).size(), 2);
    EXPECT_TRUE(env.prompts->shown.isEmpty());
}

TEST_F(PreviewTest, WithRealtimeOffTypingNeverRewritesThePage)
{
    start();
    EditorDocument *doc = openSaved(QStringLiteral("site/index.html"), "<BODY></BODY>");
    // With a 50 ms interval, the 300 ms wait below spans six intervals, and the page must still
    // not change.
    previewTimer(*main)->setInterval(50);
    click("Command1");
    const QString page = workPath(QStringLiteral("site/__TEMP.HTM"));
    ASSERT_EQ(TestEnv::readFile(page), "<BODY></BODY>\r\n");
    QTest::keyClicks(doc->editor(), QStringLiteral("typed"));
    QTest::qWait(300);
    EXPECT_EQ(TestEnv::readFile(page), "<BODY></BODY>\r\n");
    // Typing with real-time off does not start the timer.
    EXPECT_FALSE(previewTimer(*main)->isActive());
}

TEST_F(PreviewTest, RealtimePreviewFailsSilently)
{
    config().RealtimePreview = true;
    start();
    EditorDocument *doc = openSaved(QStringLiteral("gone/index.html"), kPage);
    click("Command1");
    ASSERT_TRUE(state().active);
    // With the folder gone, the timed rewrite cannot write the page.
    ASSERT_TRUE(QDir(workPath(QStringLiteral("gone"))).removeRecursively());
    // The built-in window is closed too: nothing left to drive.
    explorer()->close();
    previewTimer(*main)->setInterval(20);
    // Set to the home folder to show that the silent failure leaves it alone.
    env.ctx->currentDir = env.home.path();
    QTest::keyClick(doc->editor(), Qt::Key_X);
    // Waits for the timer to fire and stop. The extra 50 ms gives any prompt time to appear before
    // checking there was none.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !previewTimer(*main)->isActive(); }, 5000));
    QTest::qWait(50);
    EXPECT_TRUE(env.prompts->shown.isEmpty());
    EXPECT_EQ(env.ctx->currentDir, env.home.path());
}

TEST_F(PreviewTest, SplitsPlaceTheMainWindowAndThePreviewWindow)
{
    start();
    openSaved(QStringLiteral("site/index.html"), kPage);
    QScreen *screen = main->screen();
    ASSERT_NE(screen, nullptr);
    // The whole screen geometry is the reference for every expected rectangle below.
    const QRect s = screen->geometry();

    // Without a preview window only the main window moves.
    main->action(QStringLiteral("mnuWSplitHorizontal"))->trigger();
    // Horizontal split: the main window takes the top half, for example 1280×400 on a 1280×800
    // screen.
    EXPECT_EQ(main->frameGeometry(), QRect(s.x(), s.y(), s.width(), s.height() / 2));
    EXPECT_TRUE(env.prompts->shown.isEmpty());

    click("Command1");
    PreviewBrowserWindow *w = explorer();
    ASSERT_NE(w, nullptr);
    // Maximised first, so the test shows that the split takes the window out of the maximised
    // state.
    main->showMaximized();
    main->action(QStringLiteral("mnuWSplitHorizontal"))->trigger();
    EXPECT_FALSE(main->isMaximized());
    EXPECT_EQ(main->frameGeometry(), QRect(s.x(), s.y(), s.width(), s.height() / 2));
    // The preview takes the bottom half, 30 pixels shorter. On 1280×800 that gives y 400 and
    // height 370.
    EXPECT_EQ(w->frameGeometry(), QRect(s.x(), s.y() + s.height() / 2, s.width(), s.height() / 2 - 30));

    main->action(QStringLiteral("mnuWSplitVertical"))->trigger();
    // 330 twips converted at the screen's logical DPI: 330 × 96 / 1440 = 22 pixels at 96 DPI.
    const int gap = qRound(330 * screen->logicalDotsPerInchY() / 1440.0);
    EXPECT_EQ(main->frameGeometry(), QRect(s.x(), s.y(), s.width() / 2, s.height() - gap));
    // The preview takes the right half at full height less 30, while the main window is shortened
    // by the gap.
    EXPECT_EQ(w->frameGeometry(), QRect(s.x() + s.width() / 2, s.y(), s.width() / 2, s.height() - 30));
}

TEST_F(PreviewTest, WindowMenuShowsAndHidesTheBarsAndKeepsThePreviewOnTop)
{
    start();
    // Nothing to act on yet: the entries do nothing.
    for (const char *name : {"mnuWKeepOnTop", "mnuWMaximiseIE", "mnuWAddToolbars"})
        main->action(QString::fromLatin1(name))->trigger();
    EXPECT_TRUE(env.prompts->shown.isEmpty());

    click("Command1");
    PreviewBrowserWindow *w = explorer();
    ASSERT_NE(w, nullptr);
    // Reads visibility of the menu bar, tool bar and status bar, in that order.
    auto bars = [w] {
        return std::array<bool, 3>{w->menuBar()->isVisible(), w->toolBar()->isVisible(), w->statusBar()->isVisible()};
    };
    EXPECT_EQ(bars(), (std::array<bool, 3>{true, true, true}));
    main->action(QStringLiteral("mnuWMaximiseIE"))->trigger();
    // Maximise hides all three bars, and Add Toolbars brings all three back.
    EXPECT_EQ(bars(), (std::array<bool, 3>{false, false, false}));
    main->action(QStringLiteral("mnuWAddToolbars"))->trigger();
    EXPECT_EQ(bars(), (std::array<bool, 3>{true, true, true}));

    // The window is given a known position and size so the test can check that keep-on-top does
    // not move it.
    w->move(40, 30);
    w->resize(500, 300);
    const QRect before = w->frameGeometry();
    main->action(QStringLiteral("mnuWKeepOnTop"))->trigger();
    EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(w->isVisible());
    // In Qt, changing window flags hides a visible widget. The window is shown again at the same
    // frame geometry after the flag is set.
    EXPECT_EQ(w->frameGeometry(), before);
}
