/*
 * Drives the deploy window as a user would. The fixture writes a two-file site and an empty served
 * folder, opens the window on the site, and each test types a server URL, clicks a named button
 * and waits on the window's finished signal. The tests cover: a dry run that lists a plan and
 * writes nothing; a deploy that copies the site, shows full progress and remembers the server for
 * that site; release folders with undo behind a yes/no question; an SSH server whose unknown host
 * key must be accepted; and accessible names on every control.
 */
#include "deploy/DeployServers.h"
#include "deploy/DeployWindow.h"

#include "AccessibleAudit.h"
#include "DeployTestSupport.h"
#include "SshServer.h"
#include "TestEnv.h"
#include "widgets/AccessibleNames.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace deploytest;

namespace {

// Members are initialised in declaration order, so env must come first: site and served both take
// their paths from it.
struct WindowFixture {
    TestEnv env;
    QString site = env.workPath(QStringLiteral("site"));
    QString served = env.workPath(QStringLiteral("www"));
    std::unique_ptr<DeployWindow> w;

    WindowFixture()
    {
        writeFile(site + QStringLiteral("/index.html"), "<!DOCTYPE html><title>Home</title>\n");
        writeFile(site + QStringLiteral("/css/site.css"), "body {}\n");
        QDir().mkpath(served);
        // The window is built only after the site files exist, so it opens on a site that already
        // holds both files.
        w = std::make_unique<DeployWindow>(*env.ctx, site, QString());
        // With delete-on-close off, the unique_ptr stays the only owner; a window that deleted
        // itself on close would leave w pointing at freed memory.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->show();
    }
    // Finds a control by its object name; the result is null if no child of type T has that name.
    template <class T> T *get(const char *name) { return w->findChild<T *>(QString::fromLatin1(name)); }
    void setServer(const QString &url) { get<QComboBox>("cboServer")->setEditText(url); }
    // Presses a button and waits for the job it starts.
    bool run(const char *button)
    {
        // The spy is attached before the click, so it records a finished signal sent while the
        // click is still being handled.
        QSignalSpy spy(w.get(), &DeployWindow::finished);
        get<QPushButton>(button)->click();
        if (!spy.wait(60000))
            return false;
        // The first argument of the first finished signal is the job's success flag; no signal
        // within 60 seconds counts as failure.
        return spy.first().first().toBool();
    }
};

} // namespace

TEST(DeployWindow, DryRunListsThenDeploySendsAndTheServerIsRemembered)
{
    WindowFixture f;
    f.setServer(QStringLiteral("file://") + f.served);
    ASSERT_TRUE(f.run("cmdDryRun"));
    auto *plan = f.get<QTreeWidget>("lstPlan");
    // Both files are new, so both are uploads: index.html is 35 bytes and css/site.css is 8,
    // giving the 43 bytes in the summary, with css/site.css listed first.
    ASSERT_EQ(plan->topLevelItemCount(), 2);
    EXPECT_EQ(plan->topLevelItem(0)->text(0), QStringLiteral("upload"));
    EXPECT_EQ(plan->topLevelItem(0)->text(1), QStringLiteral("css/site.css"));
    EXPECT_EQ(f.get<QLabel>("lblSummary")->text(),
              QStringLiteral("2 uploads (43 bytes), 0 replacements (0 bytes), 0 removals; 0 unchanged"));
    // A dry run only plans, so the served folder must still be empty.
    EXPECT_TRUE(tree(f.served).empty());

    ASSERT_TRUE(f.run("cmdDeploy"));
    // An empty difference string means the served tree matches the site byte for byte.
    EXPECT_EQ(treeDiff(tree(f.served), tree(f.site)), "");
    EXPECT_TRUE(f.get<QPlainTextEdit>("txtLog")->toPlainText().contains(QStringLiteral("sent index.html")));
    EXPECT_EQ(f.get<QProgressBar>("prgDeploy")->value(), f.get<QProgressBar>("prgDeploy")->maximum());
    EXPECT_TRUE(f.get<QLabel>("lblProgress")->text().startsWith(QStringLiteral("2 of 2 files, 43 bytes of 43 bytes, ")));
    // The remembered servers are stored under the cleaned site path, and after one deploy they
    // hold exactly the URL that was used.
    EXPECT_EQ(DeployServers(f.env.ctx->settings(), QDir::cleanPath(f.site)).urls(),
              QStringList{QStringLiteral("file://") + f.served});

    // A new window for the same site offers the server again.
    DeployWindow again(*f.env.ctx, f.site, QString());
    // A second window for the same site starts with the remembered server already in the combo
    // box.
    EXPECT_EQ(again.findChild<QComboBox *>(QStringLiteral("cboServer"))->currentText(),
              QStringLiteral("file://") + f.served);
}

TEST(DeployWindow, ReleaseFoldersAndUndoAfterAQuestion)
{
    WindowFixture f;
    f.setServer(QStringLiteral("file://") + f.served);
    // With release folders on, each deploy goes into its own release, and the served folder's
    // current entry points at the newest one.
    f.get<QCheckBox>("chkReleaseFolders")->setChecked(true);
    ASSERT_TRUE(f.run("cmdDeploy"));
    // Snapshot of the first release's content, taken before index.html is changed, so the undo can
    // be checked against it.
    const auto v1 = tree(f.site);
    writeFile(f.site + QStringLiteral("/index.html"), "<!DOCTYPE html><title>Home 2</title>\n");
    ASSERT_TRUE(f.run("cmdDeploy"));
    EXPECT_EQ(treeDiff(servedFiles(f.served + QStringLiteral("/current")), tree(f.site)), "");

    f.env.prompts->answers.push_back(Prompts::Answer::No);
    // Clicked directly rather than through run, because after a No the test expects the served
    // content to stay as it is.
    f.get<QPushButton>("cmdUndo")->click();
    EXPECT_EQ(treeDiff(servedFiles(f.served + QStringLiteral("/current")), tree(f.site)), "") << "No keeps it";
    f.env.prompts->answers.push_back(Prompts::Answer::Yes);
    ASSERT_TRUE(f.run("cmdUndo"));
    // After a Yes, current must match the first release again.
    EXPECT_EQ(treeDiff(servedFiles(f.served + QStringLiteral("/current")), v1), "");
    EXPECT_EQ(f.env.prompts->questions().last(),
              QStringLiteral("Switch the server back to the release before the current one?"));
}

TEST(DeployWindow, AnUnknownHostKeyIsAskedAboutWithItsFingerprint)
{
    SshServer sshd;
    QString why;
    ASSERT_TRUE(sshd.start(&why)) << why.toStdString();
    WindowFixture f;
    const QByteArray oldHome = qgetenv("HOME");
    // HOME points at an empty work folder and the agent socket is removed, so the deploy sees none
    // of the real user's SSH files or agent and must use the key given in txtIdentity.
    qputenv("HOME", QFile::encodeName(f.env.workPath(QStringLiteral("home"))));
    qunsetenv("SSH_AUTH_SOCK");
    f.setServer(sshd.url(f.served));
    f.get<QLineEdit>("txtIdentity")->setText(sshd.userKey());

    f.env.prompts->answers.push_back(Prompts::Answer::No);
    // Declining the host key fails the deploy, and the single question names the key type and its
    // SHA256 fingerprint.
    EXPECT_FALSE(f.run("cmdDeploy"));
    ASSERT_EQ(f.env.prompts->questions().size(), 1);
    EXPECT_TRUE(f.env.prompts->questions().first().contains(QStringLiteral("is not known. Its host key is ssh-ed25519 SHA256:")))
        << f.env.prompts->questions().first().toStdString();
    EXPECT_TRUE(tree(f.served).empty());

    f.env.prompts->answers.push_back(Prompts::Answer::Yes);
    // Accepting the key on the next attempt lets the deploy go through.
    EXPECT_TRUE(f.run("cmdDeploy"));
    EXPECT_EQ(treeDiff(tree(f.served), tree(f.site)), "");
    qputenv("HOME", oldHome);
}

TEST(DeployWindow, EveryControlIsNamed)
{
    // Installed before the fixture builds its window, so the new window gets the accessible names
    // too.
    AccessibleNames::installForAllWindows();
    WindowFixture f;
    EXPECT_EQ(AccessibleAudit::unnamedControls(f.w.get(), QStringLiteral("test")), QStringList());
}
