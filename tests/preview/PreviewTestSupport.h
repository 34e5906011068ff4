#pragma once

#include "TestEnv.h"
#include "app/MainWindow.h"

#include <QByteArray>
#include <QSignalSpy>
#include <QString>
#include <QVariant>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

class EditorDocument;
class PreviewBrowserWindow;
class PreviewController;
class PreviewOptionsDialog;
class QWebEnginePage;
struct PreviewState;

// A main window with the preview installed, on a fresh AppDir.
class PreviewTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Call before start() to change the settings the main window reads.
    ConfigRecord &config() { return env.ctx->config; }
    void start();

    PreviewController *controller() const { return m_controller; }
    PreviewState &state();
    PreviewBrowserWindow *explorer();

    // Writes bytes to work/relative (making folders) and opens it.
    EditorDocument *openSaved(const QString &relative, const QByteArray &bytes);
    QString workPath(const QString &relative) const { return env.workPath(relative); }

    // Presses the main toolbar's "preview" button; the window it opened.
    PreviewOptionsDialog *openOptions();
    // Clicks a button of preview_options (opening it first if needed).
    void click(const char *button);
    // True once preview_options is gone.
    bool optionsClosed();

    // A shell script standing in for an external browser: every start
    // appends its argument count and then each argument, one a line, to
    // browserLog().
    QString makeBrowserScript();
    QString browserLog() const { return workPath(QStringLiteral("browser.log")); }
    QStringList browserCalls(int expectedStarts);

    TestEnv env;
    std::unique_ptr<MainWindow> main;

private:
    PreviewController *m_controller = nullptr;
};

// Counts how a preview window's page changed from its creation on: loads
// finished and updates in place (make it right after the command that made
// or drove the window, before anything runs the event loop).
class LoadWatch {
public:
    explicit LoadWatch(PreviewBrowserWindow *w);
    // Waits (bounded) until `count` loads have finished; false on timeout.
    bool waitFor(int count, int timeoutMs = 30000);
    int count() const { return int(m_spy.count()); }
    // Loads started, also those a later load cut short.
    int started() const { return int(m_started.count()); }
    // Whether the last finished load succeeded.
    bool lastOk() const;
    int updatedInPlace() const { return int(m_updated.count()); }
    // Loads finished and updates in place together: each time the page changed.
    int changes() const { return count() + updatedInPlace(); }
    bool waitForChanges(int changes, int timeoutMs = 30000);

private:
    QSignalSpy m_spy;
    QSignalSpy m_started;
    QSignalSpy m_updated;
};
// Runs the event loop until done() holds; false when timeoutMs passed first.
// (The web engine does its work in the event loop: waits that sleep between
// checks, like QTest::qWaitFor, slow every page load down.)
bool spinUntil(const std::function<bool()> &done, int timeoutMs);
// Runs JavaScript in the page and returns its result (invalid on timeout).
QVariant runJs(QWebEnginePage *page, const QString &script, int timeoutMs = 10000);
