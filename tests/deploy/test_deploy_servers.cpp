// Deploys against real servers: a local folder (file://) and OpenSSH's sshd
// on 127.0.0.1 (sftp://), started and stopped here.
#include "deploy/Deployer.h"

#include "DeployTestSupport.h"
#include "SshServer.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace deploytest;

namespace {

// The environment a deploy sees: $HOME with its own known_hosts, no agent.
class ScopedEnv
{
public:
    ScopedEnv(const char *name, const QByteArray &value) : m_name(name), m_had(qEnvironmentVariableIsSet(name))
    {
        m_old = qgetenv(name);
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~ScopedEnv()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};

QByteArray randomBytes(int n, quint32 seed)
{
    QRandomGenerator g(seed);
    QByteArray b(n, Qt::Uninitialized);
    for (char &c : b)
        c = char(g.generate());
    return b;
}

std::map<QString, QByteArray> smallSite()
{
    return {
        {QStringLiteral("index.html"), "<!DOCTYPE html><title>Home</title><a href=\"about.html\">About</a>\n"},
        {QStringLiteral("about.html"), "<!DOCTYPE html><title>About</title>\n"},
        {QStringLiteral("css/site.css"), "body { color: black }\n"},
        {QStringLiteral("img/logo.gif"), QByteArray("GIF89a\0\1\0\1\0", 11) + randomBytes(3000, 1)},
        {QStringLiteral("deep/a b/\u00fc.html"), "<!DOCTYPE html><title>Umlaut</title>\n"},
    };
}

void writeSite(const QString &dir, const std::map<QString, QByteArray> &files)
{
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    for (const auto &[p, b] : files)
        writeFile(dir + QLatin1Char('/') + p, b);
}

std::unique_ptr<SshServer> g_sshd;
std::unique_ptr<FtpServer> g_ftpd;
std::unique_ptr<DavServer> g_davd;
QTemporaryDir *g_ftpRoot = nullptr;
QTemporaryDir *g_davRoot = nullptr;

} // namespace

// The same cases for every kind of server; the server's folder is on this
// machine either way, so what it serves is read back directly.
class DeployTo : public ::testing::TestWithParam<const char *>
{
protected:
    static void SetUpTestSuite()
    {
        g_sshd = std::make_unique<SshServer>();
        QString why;
        if (!g_sshd->start(&why)) {
            ADD_FAILURE() << why.toStdString();
            g_sshd.reset();
        }
        // The FTP server's root is fixed when it starts: each test's
        // folder is a link to it.
        g_ftpRoot = new QTemporaryDir;
        g_ftpd = std::make_unique<FtpServer>();
        if (!g_ftpd->start(g_ftpRoot->path() + QStringLiteral("/"), &why)) {
            ADD_FAILURE() << why.toStdString();
            g_ftpd.reset();
        }
        g_davRoot = new QTemporaryDir;
        g_davd = std::make_unique<DavServer>();
        if (!g_davd->start(g_davRoot->path(), &why)) {
            ADD_FAILURE() << why.toStdString();
            g_davd.reset();
        }
    }
    static void TearDownTestSuite()
    {
        g_sshd.reset();
        g_ftpd.reset();
        g_davd.reset();
        delete g_ftpRoot;
        g_ftpRoot = nullptr;
        delete g_davRoot;
        g_davRoot = nullptr;
    }

    void SetUp() override
    {
        site = work.path() + QStringLiteral("/site");
        served = work.path() + QStringLiteral("/www"); // made by the first deploy
        home = std::make_unique<ScopedEnv>("HOME", QFile::encodeName(work.path() + QStringLiteral("/home")));
        agent = std::make_unique<ScopedEnv>("SSH_AUTH_SOCK", QByteArray());
        password = std::make_unique<ScopedEnv>("PEXORA_DEPLOY_PASSWORD", ftp() ? FtpServer::password() : QByteArray());
        if (ftp() || dav()) {
            ASSERT_TRUE(ftp() ? bool(g_ftpd) : bool(g_davd)) << "no server";
            // The server's root holds this test's folder.
            served = (ftp() ? g_ftpRoot : g_davRoot)->path() + QStringLiteral("/") + QFileInfo(work.path()).fileName();
        }
        if (sftp()) {
            ASSERT_TRUE(g_sshd) << "no sshd";
            writeFile(work.path() + QStringLiteral("/home/.ssh/known_hosts"), g_sshd->knownHostsLine(g_sshd->port()));
        }
        writeSite(site, smallSite());
    }

    bool sftp() const { return QLatin1String(GetParam()) == QLatin1String("sftp"); }
    bool ftp() const { return QLatin1String(GetParam()) == QLatin1String("ftp"); }
    bool dav() const { return QLatin1String(GetParam()) == QLatin1String("dav"); }
    QString url(int port = 0) const
    {
        if (dav())
            return QStringLiteral("dav://127.0.0.1:%1/%2").arg(g_davd->port()).arg(QFileInfo(served).fileName());
        if (ftp())
            return QStringLiteral("ftp://%1@127.0.0.1:%2/%3")
                .arg(FtpServer::user())
                .arg(g_ftpd->port())
                .arg(QFileInfo(served).fileName());
        return sftp() ? g_sshd->url(served, port) : QStringLiteral("file://") + served;
    }
    QStringList login() const
    {
        return sftp() ? QStringList{QStringLiteral("--identity"), g_sshd->userKey()} : QStringList{};
    }
    CommandRun deploy(const QStringList &extra = {}, int port = 0)
    {
        return deployCommand(QStringList{QStringLiteral("--deploy"), site, QStringLiteral("--to"), url(port)} + login()
                             + extra);
    }
    DeployTarget target() const
    {
        DeployTarget t;
        DeployTarget::parse(url(), t);
        return t;
    }
    DeployCredentials credentials() const
    {
        DeployCredentials c;
        if (sftp())
            c.identityFile = g_sshd->userKey();
        return c;
    }
    // What a visitor is served: the site's folder, or the current release.
    std::map<QString, QByteArray> servedTree(bool releases = false) const
    {
        return servedFiles(releases ? served + QStringLiteral("/current") : served);
    }

    void TearDown() override
    {
        if (ftp() || dav())
            QDir(served).removeRecursively();
    }

    // Files the test put on the server itself: the web server's own user
    // may write beside them.
    void giveToServer() const
    {
        if (dav() && ::getuid() == 0)
            QProcess::execute(QStringLiteral("chown"), {QStringLiteral("-R"), QStringLiteral("www-data:www-data"), served});
    }

    QTemporaryDir work;
    QString site, served;
    std::unique_ptr<ScopedEnv> home, agent, password;
};

TEST_P(DeployTo, FirstDeploySendsTheSiteThenOnlyWhatChanged)
{
    const CommandRun dry = deploy({QStringLiteral("--dry-run")});
    ASSERT_EQ(dry.status, 0) << dry.err.toStdString();
    EXPECT_EQ(dry.lines(QStringLiteral("upload ")), 5);
    EXPECT_TRUE(dry.out.contains(QStringLiteral("5 uploads ("))) << dry.out.toStdString();
    EXPECT_TRUE(tree(served).empty()) << "a dry run sends nothing";

    const CommandRun first = deploy();
    ASSERT_EQ(first.status, 0) << first.err.toStdString();
    EXPECT_EQ(first.lines(QStringLiteral("sent ")), 5) << first.out.toStdString();
    EXPECT_EQ(treeDiff(servedTree(), tree(site)), "");
    EXPECT_TRUE(QFile::exists(served + QStringLiteral("/.pexora-manifest.json")));

    const CommandRun again = deploy();
    ASSERT_EQ(again.status, 0) << again.err.toStdString();
    EXPECT_EQ(again.lines(QStringLiteral("sent ")), 0) << again.out.toStdString();
    EXPECT_EQ(again.out, QStringLiteral("Nothing to send: the server has this site.\n"));

    writeFile(site + QStringLiteral("/about.html"), "<!DOCTYPE html><title>About us</title>\n");
    const CommandRun one = deploy();
    ASSERT_EQ(one.status, 0) << one.err.toStdString();
    EXPECT_EQ(one.lines(QStringLiteral("sent ")), 1) << one.out.toStdString();
    EXPECT_EQ(one.lines(QStringLiteral("sent about.html ")), 1) << one.out.toStdString();
    EXPECT_EQ(treeDiff(servedTree(), tree(site)), "");
    // No temporary name is left behind.
    for (const auto &[p, b] : tree(served))
        EXPECT_FALSE(p.endsWith(DeployNames::suffix())) << p.toStdString();
}

TEST_P(DeployTo, RemovesDeletedFilesOnlyWhenAskedAndNeverFilesItDidNotSend)
{
    writeFile(served + QStringLiteral("/stats/visits.log"), "the server's own\n");
    writeFile(served + QStringLiteral("/robots.txt"), "User-agent: *\n");
    giveToServer();
    ASSERT_EQ(deploy().status, 0);
    QFile::remove(site + QStringLiteral("/about.html"));

    const CommandRun keep = deploy();
    ASSERT_EQ(keep.status, 0) << keep.err.toStdString();
    EXPECT_TRUE(QFile::exists(served + QStringLiteral("/about.html")));

    const CommandRun dry = deploy({QStringLiteral("--delete"), QStringLiteral("--dry-run")});
    EXPECT_EQ(dry.lines(QStringLiteral("remove  about.html")), 1) << dry.out.toStdString();
    EXPECT_TRUE(QFile::exists(served + QStringLiteral("/about.html")));

    const CommandRun remove = deploy({QStringLiteral("--delete")});
    ASSERT_EQ(remove.status, 0) << remove.err.toStdString();
    EXPECT_EQ(remove.lines(QStringLiteral("removed about.html")), 1) << remove.out.toStdString();
    EXPECT_FALSE(QFile::exists(served + QStringLiteral("/about.html")));
    EXPECT_EQ(readFile(served + QStringLiteral("/stats/visits.log")), "the server's own\n");
    EXPECT_EQ(readFile(served + QStringLiteral("/robots.txt")), "User-agent: *\n");
}

TEST_P(DeployTo, AStoppedDeployLeavesTheOldSiteAndTheNextSendsOnlyWhatIsMissing)
{
    ASSERT_EQ(deploy().status, 0);
    const auto old = servedTree();
    std::map<QString, QByteArray> changed = smallSite();
    for (int i = 0; i < 12; ++i)
        changed[QStringLiteral("page%1.html").arg(i)] = randomBytes(40000, 100 + i);
    changed[QStringLiteral("index.html")] = "<!DOCTYPE html><title>New home</title>\n";
    writeSite(site, changed);

    DeployOptions opt;
    opt.connections = 1;
    Deployer stopping(target(), credentials(), opt);
    stopping.onProgress = [&](qint64, qint64, int files, int) {
        if (files >= 4)
            stopping.cancelled = true;
    };
    const Deployer::Result r = stopping.deploy(site);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(r.error, QStringLiteral("Deploy cancelled; the site on the server is unchanged."));
    EXPECT_EQ(treeDiff(servedTree(), old), "");

    // Of the four files sent (index.html, page0, page1, page10) one
    // changes again: its piece is of no use any more.
    writeFile(site + QStringLiteral("/page0.html"), randomBytes(1000, 999));
    const CommandRun next = deploy();
    ASSERT_EQ(next.status, 0) << next.err.toStdString();
    EXPECT_EQ(next.lines(QStringLiteral("already there ")), 3) << next.out.toStdString();
    EXPECT_EQ(next.lines(QStringLiteral("sent ")), 13 - 3) << next.out.toStdString();
    EXPECT_EQ(treeDiff(servedTree(), tree(site)), "");
    // Every piece is gone: used or removed.
    EXPECT_EQ(treeDiff(tree(served), tree(site)), "");
}

// Release folders need links: SFTP and local folders.
class DeployReleases : public DeployTo
{
};

TEST_P(DeployReleases, ReleaseFoldersSwitchInOneStepAndUndoGoesBack)
{
    const CommandRun first = deploy({QStringLiteral("--release-folders")});
    ASSERT_EQ(first.status, 0) << first.err.toStdString();
    const auto v1 = tree(site);
    EXPECT_EQ(treeDiff(servedTree(true), v1), "");
    QString link = QFile::symLinkTarget(served + QStringLiteral("/current"));
    const QString release1 = QFileInfo(link).fileName();

    writeFile(site + QStringLiteral("/index.html"), "<!DOCTYPE html><title>Home 2</title>\n");
    const CommandRun second = deploy({QStringLiteral("--release-folders")});
    ASSERT_EQ(second.status, 0) << second.err.toStdString();
    EXPECT_EQ(second.lines(QStringLiteral("sent ")), 1) << second.out.toStdString();
    EXPECT_EQ(treeDiff(servedTree(true), tree(site)), "");
    const QString release2 = QFileInfo(QFile::symLinkTarget(served + QStringLiteral("/current"))).fileName();
    EXPECT_GT(release2, release1);
    // Unchanged files are the same file in both releases, not copies.
    struct stat a{}, b{};
    ::stat(QFile::encodeName(served + QStringLiteral("/releases/") + release1 + QStringLiteral("/css/site.css")), &a);
    ::stat(QFile::encodeName(served + QStringLiteral("/releases/") + release2 + QStringLiteral("/css/site.css")), &b);
    EXPECT_EQ(a.st_ino, b.st_ino);
    EXPECT_NE(a.st_ino, 0u);

    const CommandRun undo = deployCommand(QStringList{QStringLiteral("--undo-deploy"), QStringLiteral("--to"), url()} + login());
    ASSERT_EQ(undo.status, 0) << undo.err.toStdString();
    EXPECT_EQ(treeDiff(servedTree(true), v1), "");
    EXPECT_TRUE(undo.out.contains(QStringLiteral("current now points to releases/") + release1)) << undo.out.toStdString();

    const CommandRun none = deployCommand(QStringList{QStringLiteral("--undo-deploy"), QStringLiteral("--to"), url()} + login());
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.err, QStringLiteral("There is no earlier release to go back to.\n"));
    EXPECT_EQ(treeDiff(servedTree(true), v1), "");
}

INSTANTIATE_TEST_SUITE_P(Servers, DeployTo, ::testing::Values("file", "sftp", "ftp", "dav"),
                         [](const auto &info) { return std::string(info.param); });
INSTANTIATE_TEST_SUITE_P(Servers, DeployReleases, ::testing::Values("file", "sftp"),
                         [](const auto &info) { return std::string(info.param); });

// What only an SSH server can do wrong.
class DeploySftp : public DeployTo
{
};

TEST_P(DeploySftp, ACutConnectionLeavesEveryServedFileOldAndTheNextDeployCompletes)
{
    ASSERT_EQ(deploy().status, 0);
    const auto old = servedTree();
    std::map<QString, QByteArray> changed = smallSite();
    for (int i = 0; i < 40; ++i)
        changed[QStringLiteral("page%1.html").arg(i)] = randomBytes(64 * 1024, 200 + i);
    writeSite(site, changed);
    CuttingProxy proxy(g_sshd->port(), 1024 * 1024);
    writeFile(work.path() + QStringLiteral("/home/.ssh/known_hosts"),
              g_sshd->knownHostsLine(g_sshd->port()) + g_sshd->knownHostsLine(proxy.port()));

    const CommandRun cut = deploy({}, proxy.port());
    EXPECT_EQ(cut.status, 1) << cut.out.toStdString();
    EXPECT_TRUE(proxy.cut());
    EXPECT_TRUE(cut.err.contains(QStringLiteral("The site on the server is unchanged."))) << cut.err.toStdString();
    EXPECT_EQ(treeDiff(servedTree(), old), "");

    const CommandRun next = deploy();
    ASSERT_EQ(next.status, 0) << next.err.toStdString();
    EXPECT_GT(next.lines(QStringLiteral("already there ")), 0) << next.out.toStdString();
    EXPECT_EQ(next.lines(QStringLiteral("already there ")) + next.lines(QStringLiteral("sent ")), 40);
    EXPECT_EQ(treeDiff(servedTree(), tree(site)), "");
}

TEST_P(DeploySftp, UnknownOrChangedHostKeysAreRefused)
{
    const struct {
        const char *name;
        QByteArray knownHosts;
        const char *says;
    } cases[] = {
        {"unknown", QByteArray(), "is not known"},
        {"changed", g_sshd->otherKnownHostsLine(g_sshd->port()), "has changed"},
    };
    for (const auto &c : cases) {
        writeFile(work.path() + QStringLiteral("/home/.ssh/known_hosts"), c.knownHosts);
        const CommandRun r = deploy();
        EXPECT_EQ(r.status, 1) << c.name;
        EXPECT_TRUE(r.err.contains(QLatin1String(c.says))) << c.name << ": " << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("SHA256:"))) << c.name;
        EXPECT_TRUE(tree(served).empty()) << c.name;
    }
    // A changed key stays refused even when new keys are accepted.
    const CommandRun changed = deploy({QStringLiteral("--accept-new-host-key")});
    EXPECT_EQ(changed.status, 1);
    EXPECT_TRUE(changed.err.contains(QStringLiteral("has changed")));

    writeFile(work.path() + QStringLiteral("/home/.ssh/known_hosts"), QByteArray());
    const CommandRun accepted = deploy({QStringLiteral("--accept-new-host-key")});
    ASSERT_EQ(accepted.status, 0) << accepted.err.toStdString();
    EXPECT_FALSE(readFile(work.path() + QStringLiteral("/home/.ssh/known_hosts")).isEmpty());
    EXPECT_EQ(deploy().status, 0) << "the key is remembered";
}

// What only an FTP server can do wrong.
class DeployFtp : public DeployTo
{
};

TEST_P(DeployFtp, ANameWithALineBreakCannotSmuggleInACommand)
{
    ASSERT_EQ(deploy().status, 0);
    const auto old = servedTree();
    writeFile(site + QStringLiteral("/a\r\nDELE index.html"), "x");
    const CommandRun r = deploy();
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("The site on the server is unchanged."))) << r.err.toStdString();
    EXPECT_EQ(treeDiff(servedTree(), old), "");
    EXPECT_TRUE(QFile::exists(served + QStringLiteral("/index.html")));
}

INSTANTIATE_TEST_SUITE_P(Servers, DeployFtp, ::testing::Values("ftp"),
                         [](const auto &info) { return std::string(info.param); });

// Logging in with a password: SSH and FTP.
class DeployPassword : public DeployTo
{
};

TEST_P(DeployPassword, AWrongPasswordFailsClearlyAndIsNeverShown)
{
    const QByteArray secret = "Wr0ng-p4ssw0rd-xyzzy";
    ScopedEnv pw("PEXORA_DEPLOY_PASSWORD", secret);
    const CommandRun r = deployCommand({QStringLiteral("--deploy"), site, QStringLiteral("--to"), url()});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("refused the login: wrong password"))) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains(QString::fromLatin1(secret)));
    EXPECT_FALSE(r.out.contains(QString::fromLatin1(secret)));
    EXPECT_TRUE(tree(served).empty());
}

INSTANTIATE_TEST_SUITE_P(Servers, DeploySftp, ::testing::Values("sftp"),
                         [](const auto &info) { return std::string(info.param); });
INSTANTIATE_TEST_SUITE_P(Servers, DeployPassword, ::testing::Values("sftp", "ftp"),
                         [](const auto &info) { return std::string(info.param); });

TEST(DeployCommand, WrongArgumentsExitTwo)
{
    const QStringList cases[] = {
        {QStringLiteral("--deploy"), QStringLiteral("/tmp")},
        {QStringLiteral("--to"), QStringLiteral("file:///tmp")},
        {QStringLiteral("--deploy"), QStringLiteral("/tmp"), QStringLiteral("--to"), QStringLiteral("gopher://x/")},
        {QStringLiteral("--deploy"), QStringLiteral("/tmp"), QStringLiteral("--to"), QStringLiteral("file:///tmp"),
         QStringLiteral("--bogus")},
        {QStringLiteral("--deploy"), QStringLiteral("/tmp"), QStringLiteral("--undo-deploy"), QStringLiteral("--to"),
         QStringLiteral("file:///tmp")},
        {QStringLiteral("--deploy"), QStringLiteral("/tmp"), QStringLiteral("--to"), QStringLiteral("ftp://host/"),
         QStringLiteral("--release-folders")},
    };
    for (const QStringList &c : cases) {
        const CommandRun r = deployCommand(c);
        EXPECT_EQ(r.status, 2) << c.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("Usage: pexora --deploy"))) << c.join(' ').toStdString();
    }
}
