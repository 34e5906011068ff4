#include "deploy/DeployManifest.h"
#include "deploy/DeployPlan.h"
#include "deploy/DeployTransport.h"

#include "DeployTestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace deploytest;

static ManifestEntry entry(qint64 size, char fill)
{
    return {size, QByteArray(64, fill)};
}

TEST(DeployManifest, ScanHashesEveryFileAndLeavesOurOwnNamesOut)
{
    QTemporaryDir d;
    writeFile(d.filePath(QStringLiteral("index.html")), "abc");
    writeFile(d.filePath(QStringLiteral("img/a b.gif")), "");
    writeFile(d.filePath(QStringLiteral(".htaccess")), "x");
    writeFile(d.filePath(QStringLiteral(".pexora-manifest.json")), "{}");
    writeFile(d.filePath(QStringLiteral("img/.x.gif.0123456789abcdef.pexora-part")), "piece");
    DeployManifest m;
    ASSERT_TRUE(DeployManifest::scan(d.path(), m, nullptr, 3));
    ASSERT_EQ(m.files.size(), 3u);
    // sha256("abc") and sha256("") from the standard's own examples.
    EXPECT_EQ(m.files.at(QStringLiteral("index.html")),
              (ManifestEntry{3, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"}));
    EXPECT_EQ(m.files.at(QStringLiteral("img/a b.gif")),
              (ManifestEntry{0, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"}));
    EXPECT_EQ(m.files.count(QStringLiteral(".htaccess")), 1u);
}

TEST(DeployManifest, ARelativeSiteFolderNamesItsFilesFromItself)
{
    QTemporaryDir d;
    writeFile(d.filePath(QStringLiteral("site/a/page.html")), "abc");
    const QString before = QDir::currentPath();
    QDir::setCurrent(d.path());
    DeployManifest m;
    QString error;
    const bool ok = DeployManifest::scan(QStringLiteral("site"), m, &error);
    QDir::setCurrent(before);
    ASSERT_TRUE(ok) << error.toStdString();
    ASSERT_EQ(m.files.size(), 1u);
    EXPECT_EQ(m.files.begin()->first, QStringLiteral("a/page.html"));
}

TEST(DeployManifest, JsonRoundTrips)
{
    DeployManifest m;
    m.files[QStringLiteral("a/ü.html")] = entry(5, 'a');
    m.files[QStringLiteral("big.bin")] = entry(5'000'000'000LL, 'b');
    DeployManifest back;
    ASSERT_TRUE(DeployManifest::fromJson(m.toJson(), back));
    EXPECT_EQ(back.files, m.files);
}

TEST(DeployManifest, RefusesManifestsThatCouldReachOutsideTheSite)
{
    const QByteArray hash(64, 'c');
    const struct {
        const char *name;
        QByteArray json;
    } cases[] = {
        {"not json", "garbage"},
        {"not ours", R"({"format":"other","files":[]})"},
        {"climbs out", R"({"format":"pexora-deploy-manifest","files":[{"path":"../etc/passwd","size":1,"sha256":")" + hash + "\"}]}"},
        {"absolute", R"({"format":"pexora-deploy-manifest","files":[{"path":"/etc/passwd","size":1,"sha256":")" + hash + "\"}]}"},
        {"empty part", R"({"format":"pexora-deploy-manifest","files":[{"path":"a//b","size":1,"sha256":")" + hash + "\"}]}"},
        {"short hash", R"({"format":"pexora-deploy-manifest","files":[{"path":"a","size":1,"sha256":"abc"}]})"},
        {"no size", R"({"format":"pexora-deploy-manifest","files":[{"path":"a","sha256":")" + hash + "\"}]}"},
    };
    for (const auto &c : cases) {
        DeployManifest m;
        QString error;
        EXPECT_FALSE(DeployManifest::fromJson(c.json, m, &error)) << c.name;
        EXPECT_FALSE(error.isEmpty()) << c.name;
    }
}

TEST(DeployPlan, SendsNewAndChangedRemovesOnlyWhenAskedAndKeepsWhatItLeaves)
{
    DeployManifest local, server;
    local.files[QStringLiteral("same.html")] = entry(10, '1');
    local.files[QStringLiteral("changed.html")] = entry(20, '2');
    local.files[QStringLiteral("new.css")] = entry(30, '3');
    server.files[QStringLiteral("same.html")] = entry(10, '1');
    server.files[QStringLiteral("changed.html")] = entry(20, '9'); // same size, other content
    server.files[QStringLiteral("gone.gif")] = entry(40, '4');

    const DeployPlan keep = DeployPlan::make(local, server, false);
    ASSERT_EQ(keep.steps.size(), 2u);
    EXPECT_EQ(keep.steps[0].kind, DeployPlan::Kind::Replace);
    EXPECT_EQ(keep.steps[0].path, QStringLiteral("changed.html"));
    EXPECT_EQ(keep.steps[1].kind, DeployPlan::Kind::Upload);
    EXPECT_EQ(keep.steps[1].path, QStringLiteral("new.css"));
    EXPECT_EQ(keep.unchanged, 1);
    EXPECT_EQ(keep.kept, std::vector<QString>{QStringLiteral("gone.gif")});
    EXPECT_EQ(keep.bytesToSend(), 50);
    // A file left on the server stays named, so a later removal finds it.
    EXPECT_EQ(DeployPlan::after(local, server, false).files.count(QStringLiteral("gone.gif")), 1u);

    const DeployPlan remove = DeployPlan::make(local, server, true);
    ASSERT_EQ(remove.steps.size(), 3u);
    EXPECT_EQ(remove.steps[2].kind, DeployPlan::Kind::Remove);
    EXPECT_EQ(remove.steps[2].path, QStringLiteral("gone.gif"));
    EXPECT_EQ(DeployPlan::after(local, server, true).files.count(QStringLiteral("gone.gif")), 0u);
    EXPECT_EQ(remove.lines(), (QStringList{QStringLiteral("replace changed.html (20 bytes)"),
                                           QStringLiteral("upload  new.css (30 bytes)"),
                                           QStringLiteral("remove  gone.gif (40 bytes)"),
                                           QStringLiteral("1 upload (30 bytes), 1 replacement (20 bytes), 1 removal; "
                                                          "1 unchanged")}));
}

TEST(DeployNames, PartNamesStayInTheFolderAndFollowTheContent)
{
    const QByteArray h = "0123456789abcdef" + QByteArray(48, 'f');
    EXPECT_EQ(DeployNames::partName(QStringLiteral("a/b/page.html"), h),
              QStringLiteral("a/b/.page.html.0123456789abcdef.pexora-part"));
    EXPECT_EQ(DeployNames::partName(QStringLiteral("page.html"), h), QStringLiteral(".page.html.0123456789abcdef.pexora-part"));
    EXPECT_TRUE(DeployNames::isPartName(QStringLiteral(".page.html.0123456789abcdef.pexora-part")));
    EXPECT_FALSE(DeployNames::isPartName(QStringLiteral("page.pexora-part")));
}

TEST(DeployTarget, ParsesTheServersWeKnowAndRefusesTheRest)
{
    DeployTarget t;
    ASSERT_TRUE(DeployTarget::parse(QStringLiteral("sftp://ann@example.org:2222/var/www/"), t));
    EXPECT_EQ(t.scheme, QStringLiteral("sftp"));
    EXPECT_EQ(t.user, QStringLiteral("ann"));
    EXPECT_EQ(t.host, QStringLiteral("example.org"));
    EXPECT_EQ(t.port, 2222);
    EXPECT_EQ(t.path, QStringLiteral("/var/www"));
    ASSERT_TRUE(DeployTarget::parse(QStringLiteral("sftp://example.org/~/public_html"), t));
    EXPECT_EQ(t.path, QStringLiteral("public_html"));
    EXPECT_EQ(t.display(), QStringLiteral("sftp://example.org/~/public_html"));
    ASSERT_TRUE(DeployTarget::parse(QStringLiteral("file:///srv/www"), t));
    EXPECT_EQ(t.path, QStringLiteral("/srv/www"));
    for (const char *bad : {"sftp://ann:secret@example.org/x", "gopher://example.org/", "file://otherhost/x", "/srv/www",
                            "sftp:///x"}) {
        QString error;
        EXPECT_FALSE(DeployTarget::parse(QString::fromLatin1(bad), t, &error)) << bad;
        EXPECT_FALSE(error.contains(QLatin1String("secret"))) << bad;
    }
}
