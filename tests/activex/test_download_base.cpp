// DownloadBase: its default, the box on the options dialog's General tab,
// and its life in the per-user settings store.
#include "TestEnv.h"
#include "activex/ActiveXDialog.h"
#include "activex/ActiveXInstall.h"
#include "app/MainWindow.h"
#include "core/DownloadBase.h"
#include "editing/EditingInstall.h"
#include "editor/EditorDocument.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <gtest/gtest.h>

namespace {

class DownloadBaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        env.ctx->loadConfig();
        win = std::make_unique<MainWindow>(*env.ctx);
        win->firstLoad();
        installEditing(*win);
        installActiveX(*win);
    }
    void TearDown() override
    {
        // Each open document's slot is marked clean before the window goes, so teardown meets no
        // unsaved changes.
        for (EditorDocument *doc : win->documents())
            env.ctx->slotTable[doc->slot()].dirty = false;
        win.reset();
        QApplication::processEvents();
    }
    QWidget *options()
    {
        // Opens the program options dialog through its menu action and finds it by object name;
        // the result is null if no such child exists, which the first test asserts against.
        win->action(QStringLiteral("mnuOProgramSetup"))->trigger();
        return win->findChild<QWidget *>(QStringLiteral("program_options"));
    }
    QLineEdit *box(QWidget *dialog) { return dialog->findChild<QLineEdit *>(QStringLiteral("activex_base")); }
    void press(QWidget *dialog, const char *button)
    {
        dialog->findChild<QPushButton *>(QString::fromLatin1(button))->click();
        // Deletes a dialog closed with deleteLater right away, so the next options() call cannot
        // find the old one by name.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Reads the raw stored value rather than DownloadBase::get, so no default is filled in.
    QString stored() { return env.ctx->settings().value(DownloadBase::key()).toString(); }
    // The CODEBASE line that the timer dialog writes now.
    QString codebase()
    {
        // The buffer is emptied first so the inserted block starts at the top; after Command3 of
        // the timer dialog, only the text before the first CR LF is returned.
        EditorBuffer &buffer = win->activeDocument()->buffer();
        buffer.setText(QString());
        win->action(QStringLiteral("mnu_activex_timer"))->trigger();
        env.ctx->state<ActiveXDialogsState>().open.value("activex_timer")->findChild<QPushButton *>("Command3")->click();
        return buffer.text().section(QStringLiteral("\r\n"), 0, 0);
    }

    // env is declared before win, so win is destroyed first and never outlives the context it was
    // built on.
    TestEnv env;
    std::unique_ptr<MainWindow> win;
};

} // namespace

TEST_F(DownloadBaseTest, DefaultIsTheControlsHost)
{
    EXPECT_EQ(DownloadBase::get(env.ctx->settings()), "http://www.microsoft.com");
    EXPECT_EQ(codebase(), "<OBJECT CODEBASE=\"http://www.microsoft.com/ie/download/activex/ietimer.ocx"
                          "#version=4,70,0,1086\"");
    QWidget *d = options();
    ASSERT_NE(d, nullptr);
    ASSERT_NE(box(d), nullptr);
    EXPECT_EQ(box(d)->text(), "http://www.microsoft.com");
    QLabel *label = nullptr;
    for (QLabel *l : d->findChildren<QLabel *>())
        if (l->buddy() == box(d))
            label = l;
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "Download ActiveX controls from");
    EXPECT_EQ(box(d)->parentWidget()->objectName(), "tabGeneral");
    // Command1 closes without storing, as the next test shows.
    press(d, "Command1");
}

TEST_F(DownloadBaseTest, OkStoresWithoutTrailingSlashesCancelLeavesItAndEmptyRestoresTheDefault)
{
    QWidget *d = options();
    box(d)->setText(QStringLiteral("  https://ax.example.net// "));
    press(d, "Command2");
    EXPECT_EQ(stored(), "https://ax.example.net");
    EXPECT_EQ(codebase(), "<OBJECT CODEBASE=\"https://ax.example.net/ie/download/activex/ietimer.ocx"
                          "#version=4,70,0,1086\"");

    d = options();
    EXPECT_EQ(box(d)->text(), "https://ax.example.net");
    box(d)->setText(QStringLiteral("http://elsewhere"));
    press(d, "Command1");
    EXPECT_EQ(stored(), "https://ax.example.net");

    d = options();
    // An empty box on OK brings back the default, both from get() and in a reopened dialog.
    box(d)->clear();
    press(d, "Command2");
    EXPECT_EQ(DownloadBase::get(env.ctx->settings()), "http://www.microsoft.com");
    d = options();
    EXPECT_EQ(box(d)->text(), "http://www.microsoft.com");
    press(d, "Command1");
}

TEST_F(DownloadBaseTest, KeptAcrossARestartOnTheSameSettingsFile)
{
    QWidget *d = options();
    box(d)->setText(QStringLiteral("http://intranet.local/"));
    press(d, "Command2");
    const QString file = env.ctx->settings().fileName();
    // A second context on the same settings file reads the value back, the trailing slash already
    // gone.
    AppContext restarted(env.home.path(), std::make_unique<ScriptedPrompts>(), file);
    EXPECT_EQ(DownloadBase::get(restarted.settings()), "http://intranet.local");
    // pxa.cfg keeps its own fields only.
    EXPECT_FALSE(TestEnv::readFile(env.ctx->appPath("pxa.cfg")).contains("intranet"));
}
