/*
 * Test support for the preview: a fixture that builds a main window with the preview installed,
 * writes and opens files, presses options-dialog buttons by object name and records browser
 * launches through a logging shell script. SetUp creates the window and finds the controller,
 * start() loads and shows it, and TearDown destroys it and flushes deferred deletes. spinUntil
 * runs the event loop in short slices until a condition holds, and LoadWatch and runJs wait
 * through it.
 */
#include "PreviewTestSupport.h"

#include "editor/EditorDocument.h"
#include "preview/PreviewBrowserWindow.h"
#include "preview/PreviewController.h"
#include "preview/PreviewInstall.h"
#include "preview/PreviewOptionsDialog.h"
#include "preview/PreviewState.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

void PreviewTest::SetUp()
{
    main = std::make_unique<MainWindow>(*env.ctx);
    installPreview(*main);
    // The controller is looked up as a child named "previewController"; an ASSERT failure in SetUp
    // stops the test before its body runs.
    m_controller = main->findChild<PreviewController *>(QStringLiteral("previewController"));
    ASSERT_NE(m_controller, nullptr);
}

void PreviewTest::start()
{
    main->firstLoad();
    main->resize(900, 600);
    main->show();
}

void PreviewTest::TearDown()
{
    // The window goes first; then posted events and deferred deletions are flushed, so objects
    // queued with deleteLater are gone before the next test.
    main.reset();
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

PreviewState &PreviewTest::state() { return env.ctx->state<PreviewState>(); }

PreviewBrowserWindow *PreviewTest::explorer() { return state().explorer; }

EditorDocument *PreviewTest::openSaved(const QString &relative, const QByteArray &bytes)
{
    // Creates folders as needed, writes the bytes and opens that file; a failure is recorded, but
    // the pointer is still returned and may be null.
    const QString path = workPath(relative);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    EditorDocument *doc = main->openDocument(path);
    EXPECT_NE(doc, nullptr);
    return doc;
}

PreviewOptionsDialog *PreviewTest::openOptions()
{
    // Triggers the "preview" action, then finds the dialog by object name; the result is null if
    // the action was missing or no such dialog exists.
    QAction *a = main->action(QStringLiteral("preview"));
    EXPECT_TRUE(a && a->isEnabled());
    if (a)
        a->trigger();
    return main->findChild<PreviewOptionsDialog *>(QStringLiteral("preview_options"));
}

void PreviewTest::click(const char *button)
{
    PreviewOptionsDialog *d = m_controller->optionsDialog();
    if (!d)
        d = openOptions();
    ASSERT_NE(d, nullptr);
    auto *b = d->findChild<QPushButton *>(QString::fromLatin1(button));
    ASSERT_NE(b, nullptr) << button;
    b->click();
}

bool PreviewTest::optionsClosed()
{
    // Pending events and deferred deletions are processed first, so a dialog whose deletion was
    // queued counts as closed.
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return m_controller->optionsDialog() == nullptr;
}

QString PreviewTest::makeBrowserScript()
{
    const QString script = workPath(QStringLiteral("browser.sh"));
    QFile f(script);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    QString log = browserLog();
    log.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    // Each call appends one record: the argument count, then each argument on its own line. A
    // single quote in the log path becomes '\'' so the path stays one quoted word for the shell.
    f.write("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" >> '" + log.toUtf8() + "'\n");
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return script;
}

QStringList PreviewTest::browserCalls(int expectedStarts)
{
    // The browser runs on its own; give it a moment to write its lines.
    auto read = [this] {
        QString text = QString::fromUtf8(TestEnv::readFile(browserLog()));
        if (text.endsWith(QLatin1Char('\n')))
            text.chop(1);
        return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
    };
    auto starts = [&] {
        const QStringList lines = read();
        int n = 0;
        // Records are walked by their counts: after a line n the next record starts n + 1 lines
        // later, so the lines "2", "a", "b", "1", "c" make two starts.
        for (int i = 0; i < lines.size(); i += lines[i].toInt() + 1)
            ++n;
        return n;
    };
    (void)QTest::qWaitFor([&] { return starts() >= expectedStarts; }, 10000);
    // Anything beyond the expected starts would show up shortly after.
    QTest::qWait(200);
    return read();
}

bool spinUntil(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    // done is tested before each slice, so a condition that is already true returns at once; each
    // 5 ms event loop lets signals, timers and JavaScript callbacks be delivered.
    while (!done()) {
        if (clock.elapsed() >= timeoutMs)
            return false;
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// The spies record only from construction on, so a LoadWatch must exist before the load or update
// it is meant to see.
LoadWatch::LoadWatch(PreviewBrowserWindow *w)
    : m_spy(w, &PreviewBrowserWindow::loadFinished)
    , m_started(w->view(), &QWebEngineView::loadStarted)
    , m_updated(w, &PreviewBrowserWindow::updatedInPlace)
{
}

bool LoadWatch::waitForChanges(int changes, int timeoutMs)
{
    return spinUntil([&] { return this->changes() >= changes; }, timeoutMs);
}

bool LoadWatch::waitFor(int count, int timeoutMs)
{
    return spinUntil([&] { return m_spy.count() >= count; }, timeoutMs);
}

// True only if at least one loadFinished arrived and the last one's first argument is true.
bool LoadWatch::lastOk() const { return !m_spy.isEmpty() && m_spy.last().value(0).toBool(); }

QVariant runJs(QWebEnginePage *page, const QString &script, int timeoutMs)
{
    // The callback shares ownership of the result, so a callback arriving after the timeout still
    // writes to live memory; on a timeout the function returns an invalid QVariant.
    auto result = std::make_shared<std::optional<QVariant>>();
    page->runJavaScript(script, [result](const QVariant &v) { *result = v; });
    spinUntil([&] { return result->has_value(); }, timeoutMs);
    return result->value_or(QVariant());
}
