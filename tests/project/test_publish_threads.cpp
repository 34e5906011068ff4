#include "Printers.h"
#include "TestEnv.h"
#include "PythonScript.h"
#include "project/OrderedJobs.h"
#include "project/PublishCommand.h"
#include "project/SiteLists.h"
#include "project/SitePublisher.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonArray>
#include <QTextStream>
#include <unistd.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <numeric>
#include <gtest/gtest.h>

namespace {

void put(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A site whose publishing depends on the order of its files: the same page
// names in six sections and their "api" folders (renamed in the order they
// are met), shared stylesheets that import each other and name pictures,
// references to missing files, a page in Windows-1252, character references
// and percent-encoding. Returns the root index.html.
QString makeSite(const QString &root)
{
    put(root + "/css/site.css", "@import 'more.css';\nbody { background: url(../img/bg.png) }\n");
    put(root + "/css/more.css", "p { background: url(\"../img/p0.png\") } @import url(site.css);\n");
    put(root + "/img/bg.png", "PNG bg");
    for (int i = 0; i < 10; ++i)
        put(root + QString("/img/p%1.png").arg(i), "PNG " + QByteArray::number(i));
    QByteArray index = "<!DOCTYPE html>\n<link rel=stylesheet href=\"css/site.css\">\n";
    for (int s = 0; s < 6; ++s) {
        const QByteArray sec = "s" + QByteArray::number(s);
        const QByteArray next = "s" + QByteArray::number((s + 1) % 6);
        index += "<a href=\"" + sec + "/index.html\">" + sec + "</a>\n";
        for (int deep = 0; deep < 2; ++deep) {
            const QByteArray up = deep ? "../../" : "../";
            const QString dir = root + "/" + sec + (deep ? "/api" : "");
            for (int p = 0; p < 8; ++p) {
                const QByteArray name = p == 0 ? QByteArray("index.html") : "page" + QByteArray::number(p) + ".html";
                QByteArray doc = "<html><head><link rel=\"stylesheet\" href=\"" + up + "css/site.css\">\n";
                doc += "<style>@import \"" + up + "css/more.css\";</style></head><body>\n";
                for (int k = 0; k < 6; ++k) {
                    const int target = (p * 3 + k * 5 + s) % 8;
                    doc += "<p>Text <a class=\"ref\" title=\"t\" href=\"page" + QByteArray::number(target) + ".html#s" +
                           QByteArray::number(k) + "\">link</a> and <img alt=\"a\" src=\"" + up + "img/p" +
                           QByteArray::number((p + k) % 10) + ".png\">\n";
                }
                doc += deep ? "<a href=\"../index.html\">up</a>\n" : "<a href=\"api/index.html\">api</a>\n";
                doc += "<a href=\"" + up + next + "/index.html?from=" + sec + "&amp;x=1\">next</a>\n";
                doc += "<img srcset=\"" + up + "img/p1.png 1x, " + up + "img/p2.png 2x\" src=\"" + up + "img/bg.png\">\n";
                doc += "<a href=\"gone" + QByteArray::number(p % 3) + ".html\">gone</a> <a href=\"/nowhere/x.html\">root</a>\n";
                doc += "<a href=\"https://example.org/" + name + "\">web</a> <a href=\"page1%2Ehtml\">encoded</a>\n";
                if (s == 2 && p == 3)
                    doc += "<p>Caf\xE9 in Windows-1252 <a href=\"page4.html\">x</a>\n";
                doc += "</body></html>\n";
                put(dir + "/" + QString::fromLatin1(name), doc);
            }
        }
    }
    put(root + "/index.html", index);
    return root + "/index.html";
}

// Every file under a folder with its bytes.
QMap<QString, QByteArray> filesUnder(const QString &root)
{
    QMap<QString, QByteArray> out;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        out.insert(QDir(root).relativeFilePath(p), TestEnv::readFile(p));
    }
    return out;
}

// All that collecting and publishing show: the lists, every message and
// progress call, and the site.
struct Outcome {
    QList<SiteEntry> lists[SiteLists::KindCount];
    QStringList said;
    QMap<QString, QByteArray> site;
};

Outcome publishSite(const QString &index, const QString &place, const QString &name, ScanMode mode, int threads,
                const QString &appDir, bool keepScans = true)
{
    Outcome run;
    SiteLists lists;
    collectSite(
        index, lists, [&](const QString &m) { run.said << "collect: " + m; },
        [&](const QString &e, qint64 scanned, qint64 found) {
            run.said << QString("scan %1 of %2: %3").arg(scanned).arg(found).arg(e);
        },
        mode, threads);
    if (!keepScans) { // the same lists without what collecting kept
        SiteLists bare;
        for (int k = 0; k < SiteLists::KindCount; ++k)
            for (const SiteEntry &e : lists.list(SiteLists::Kind(k)))
                bare.append(SiteLists::Kind(k), e);
        lists = bare;
    }
    for (int k = 0; k < SiteLists::KindCount; ++k)
        run.lists[k] = lists.list(SiteLists::Kind(k));
    SitePublisher p;
    p.mode = mode;
    p.threads = threads;
    const QString site = SitePublisher::siteFolder(place, name);
    p.onMessage = [&](const QString &m, bool failure) {
        run.said << (failure ? "failure: " : "warning: ") + QString(m).replace(site, "SITE");
    };
    p.onProgress = [&](qint64 done, qint64 total, const QString &e) {
        run.said << QString("copy %1 of %2: %3").arg(done).arg(total).arg(e);
    };
    p.publish(lists, place, name, appDir);
    run.site = filesUnder(site);
    return run;
}

void expectSame(const Outcome &a, const Outcome &b)
{
    for (int k = 0; k < SiteLists::KindCount; ++k)
        EXPECT_EQ(a.lists[k], b.lists[k]) << "list " << k;
    EXPECT_EQ(a.said, b.said);
    EXPECT_EQ(a.site.keys(), b.site.keys());
    for (auto it = a.site.cbegin(); it != a.site.cend(); ++it)
        EXPECT_EQ(it.value(), b.site.value(it.key())) << it.key().toStdString();
}

class ThreadedPublishing : public ::testing::TestWithParam<ScanMode> {
protected:
    TestEnv env;
};

// Reading, scanning and copying on several threads gives what one thread
// gives: the same lists in the same order, the same messages and progress,
// the same names and bytes in the site.
TEST_P(ThreadedPublishing, GivesWhatOneThreadGives)
{
    const QString index = makeSite(env.workPath("src"));
    const Outcome one = publishSite(index, env.work.path(), "one", GetParam(), 1, env.home.path());
    ASSERT_GT(one.site.size(), GetParam() == ScanMode::EveryReference ? 100 : 10);
    ASSERT_TRUE(one.site.contains("index-12.html")); // the clashes were renamed
    for (int threads : {2, 4, 0}) {
        SCOPED_TRACE(threads);
        const QString name = QString("t%1").arg(threads);
        expectSame(one, publishSite(index, env.work.path(), name, GetParam(), threads, env.home.path()));
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, ThreadedPublishing, ::testing::Values(ScanMode::EveryReference, ScanMode::FirstQuoted),
                         [](const auto &info) {
                             return std::string(info.param == ScanMode::EveryReference ? "EveryReference" : "FirstQuoted");
                         });

// Publishing from the places collecting kept rewrites exactly what
// scanning the documents again rewrites; a document changed after it was
// collected (moved references, or the same size with other bytes) is
// scanned again rather than spliced at the old places.
TEST(KeptPlaces, GiveTheSiteAFreshScanGivesAndChangedDocumentsAreScannedAgain)
{
    TestEnv env;
    const QString index = makeSite(env.workPath("src"));
    const Outcome kept = publishSite(index, env.work.path(), "kept", ScanMode::EveryReference, 2, env.home.path());
    const Outcome fresh =
        publishSite(index, env.work.path(), "fresh", ScanMode::EveryReference, 2, env.home.path(), false);
    expectSame(kept, fresh);

    SiteLists lists;
    collectSite(index, lists, {}, {}, ScanMode::EveryReference);
    ASSERT_NE(lists.scans(), nullptr);
    const QString s1 = env.workPath("src/s1/page2.html");
    ASSERT_TRUE(lists.scans()->files.contains(s1));
    QByteArray page = TestEnv::readFile(s1);
    put(s1, "<!-- moved -->" + page);
    const QString s3 = env.workPath("src/s3/page5.html");
    page = TestEnv::readFile(s3);
    const qsizetype at = page.indexOf("page");
    ASSERT_GT(at, 0);
    page[at] = 'P'; // same size: "Page..." is another file, and missing
    put(s3, page);
    SitePublisher p;
    p.mode = ScanMode::EveryReference;
    QStringList warnings;
    p.onMessage = [&](const QString &m, bool) { warnings << m; };
    p.publish(lists, env.work.path(), "changed", env.home.path());

    SiteLists bare;
    for (int k = 0; k < SiteLists::KindCount; ++k)
        for (const SiteEntry &e : lists.list(SiteLists::Kind(k)))
            bare.append(SiteLists::Kind(k), e);
    SitePublisher q;
    q.mode = ScanMode::EveryReference;
    QStringList again;
    q.onMessage = [&](const QString &m, bool) { again << m; };
    q.publish(bare, env.work.path(), "rescanned", env.home.path());
    EXPECT_EQ(filesUnder(env.workPath("changed")), filesUnder(env.workPath("rescanned")));
    EXPECT_EQ(warnings, again);
    int moved = 0;
    for (const QByteArray &bytes : filesUnder(env.workPath("changed")))
        moved += bytes.startsWith("<!-- moved --><html>") ? 1 : 0;
    EXPECT_EQ(moved, 1);
}

// Resolving without QDir gives what QDir gives.
TEST(SiteReference, ResolveGivesWhatCleanPathGives)
{
    const QStringList bases{"/", "/a", "/a/b", "/a/b/c"};
    const QStringList files{"x.html",    "d/x.html", "./x.html", "../x.html",  "../../x.html", "../../../x.html",
                            "d/../x",    "d/./x",    "d/",       "d//x",       ".",            "..",
                            "d/..",      "/abs/x",   "/abs/../y", ":res",      "x/.",          "a b/%20.html",
                            "d/.hidden", "..x/y",    "x..",       "d/../../..", "d/x/"};
    for (const QString &base : bases)
        for (const QString &file : files)
            EXPECT_EQ(SiteReference::resolve(file, base), QDir::cleanPath(QDir(base).absoluteFilePath(file)))
                << base.toStdString() << " + " << file.toStdString();
}

// A page with a reference too long to keep its place (over 16 MiB) is not
// kept at all: publishing scans it again and rewrites its other references.
TEST(KeptPlaces, APageWithAnOverlongReferenceIsScannedAgain)
{
    TestEnv env;
    const QByteArray longName(17 << 20, 'x');
    put(env.workPath("src/index.html"), "<a href=\"" + longName + ".html\">far</a> <img alt=a src=\"img/a.gif\">\n");
    put(env.workPath("src/img/a.gif"), "GIF");
    SiteLists lists;
    collectSite(env.workPath("src/index.html"), lists, {}, {}, ScanMode::EveryReference);
    ASSERT_NE(lists.scans(), nullptr);
    EXPECT_FALSE(lists.scans()->files.contains(env.workPath("src/index.html")));
    SitePublisher p;
    p.mode = ScanMode::EveryReference;
    p.publish(lists, env.work.path(), "site", env.home.path());
    EXPECT_EQ(TestEnv::readFile(env.workPath("site/index.html")),
              "<a href=\"" + longName + ".html\">far</a> <img alt=a src=\"a.gif\">\n");
    EXPECT_EQ(TestEnv::readFile(env.workPath("site/a.gif")), "GIF");
}

// Results come back in the order the jobs were queued, whichever thread
// ran them and however long each took.
TEST(OrderedJobs, HandsResultsBackInOrder)
{
    for (int threads : {1, 2, 4}) {
        std::atomic<int> running{0};
        OrderedJobs<int> jobs(threads);
        QList<int> got;
        int next = 0;
        while (next < 200 || jobs.pending() > 0) {
            while (next < 200 && jobs.pending() < 8) {
                jobs.push([i = next, &running] {
                    ++running;
                    volatile int spin = 0;
                    for (int k = 0; k < (i % 7) * 2000; ++k)
                        spin = spin + k;
                    --running;
                    return i;
                });
                ++next;
            }
            got << jobs.take();
        }
        QList<int> want(200);
        std::iota(want.begin(), want.end(), 0);
        EXPECT_EQ(got, want) << threads;
        EXPECT_EQ(running.load(), 0);
    }
}

// While a worker still runs the oldest job, the taker does not sit idle:
// it runs the jobs queued after it. Here the first job can only finish once
// the second has run, which the taker must do (the one worker is busy).
TEST(OrderedJobs, TakerRunsLaterJobsWhileAWorkerHoldsTheOldest)
{
    std::mutex m;
    std::condition_variable cv;
    bool secondRan = false;
    bool firstStarted = false;
    OrderedJobs<bool> jobs(2);
    jobs.push([&] {
        std::unique_lock lock(m);
        firstStarted = true;
        cv.notify_all();
        // A bound, so that a taker that only waits fails instead of hanging.
        return cv.wait_for(lock, std::chrono::seconds(20), [&] { return secondRan; });
    });
    {
        // The worker has the first job before the second is queued.
        std::unique_lock lock(m);
        cv.wait(lock, [&] { return firstStarted; });
    }
    jobs.push([&] {
        std::lock_guard lock(m);
        secondRan = true;
        cv.notify_all();
        return true;
    });
    EXPECT_TRUE(jobs.take());
    EXPECT_TRUE(jobs.take());
}

// Side jobs all run, on the workers or, with no worker, when the taker is
// asked to; finishSide returns once the last has run.
TEST(OrderedJobs, RunsEverySideJob)
{
    for (int threads : {1, 2, 4}) {
        SCOPED_TRACE(threads);
        std::atomic<int> ran{0};
        OrderedJobs<int> jobs(threads);
        for (int i = 0; i < 50; ++i) {
            jobs.pushSide([&ran] { ++ran; });
            jobs.push([i] { return i; });
        }
        for (int i = 0; i < 50; ++i)
            EXPECT_EQ(jobs.take(), i);
        jobs.runSideAbove(10);
        EXPECT_GE(ran.load(), threads == 1 ? 40 : 0);
        jobs.finishSide();
        EXPECT_EQ(ran.load(), 50);
    }
}

// What publishing showed: its messages in order, its result and the site.
struct Published {
    QStringList said;
    SitePublisher::Result result;
    QMap<QString, QByteArray> site;
};

Published twoSteps(const QString &index, const QString &place, const QString &name, int threads, const QString &appDir)
{
    Published run;
    SiteLists lists;
    collectSite(index, lists, [&](const QString &m) { run.said << "collect: " + m; }, {}, ScanMode::EveryReference,
                threads);
    SitePublisher p;
    p.mode = ScanMode::EveryReference;
    p.threads = threads;
    p.onMessage = [&](const QString &m, bool failure) { run.said << (failure ? "failure: " : "warning: ") + m; };
    run.result = p.publish(lists, place, name, appDir);
    run.site = filesUnder(SitePublisher::siteFolder(place, name));
    return run;
}

Published onePass(const QString &index, const QString &place, const QString &name, int threads, const QString &appDir)
{
    Published run;
    SitePublisher p;
    p.mode = ScanMode::EveryReference;
    p.threads = threads;
    p.onMessage = [&](const QString &m, bool failure) { run.said << (failure ? "failure: " : "warning: ") + m; };
    run.result = p.publishFrom(index, place, name, appDir, [&](const QString &m) { run.said << "collect: " + m; });
    run.site = filesUnder(SitePublisher::siteFolder(place, name));
    return run;
}

// The same, told apart only by the site folder's name (or by the folder
// fromB in b's messages standing for toA).
void expectSamePublished(const Published &a, const Published &b, const QString &fromB = {}, const QString &toA = {})
{
    const QString siteA = a.result.siteFolder, siteB = b.result.siteFolder;
    QStringList saidB = b.said;
    for (QString &m : saidB) {
        m.replace(siteB, siteA);
        if (!fromB.isEmpty())
            m.replace(fromB, toA);
    }
    EXPECT_EQ(a.said, saidB);
    EXPECT_EQ(a.result.failures, b.result.failures);
    EXPECT_EQ(a.result.warnings, b.result.warnings);
    EXPECT_EQ(a.result.marks, b.result.marks);
    EXPECT_EQ(a.result.stopped, b.result.stopped);
    EXPECT_EQ(a.site.keys(), b.site.keys());
    for (auto it = a.site.cbegin(); it != a.site.cend(); ++it)
        EXPECT_EQ(it.value(), b.site.value(it.key())) << it.key().toStdString();
}

// A chain of pages p0 ... p39, each linking the next: the last is found
// long after the first was written into the site. It links index.html and
// p0.html in the folder `to` (which ends in "/").
void putChain(const QString &root, const QByteArray &to)
{
    for (int i = 0; i < 40; ++i)
        put(root + QString("/p%1.html").arg(i),
            i < 39 ? "<a href=\"p" + QByteArray::number(i + 1) + ".html\">next</a>\n"
                   : "<a href=\"" + to + "index.html\">s</a> <a href=\"" + to + "p0.html\">s</a>\n");
}

// Links that name folders: each form ("dir/", "dir", "./", "../", "..")
// with "#" and "?" parts, a folder with only default.htm, a folder
// without an index page, and canonical links (one read first in a tag, one
// last) to a copy of the site elsewhere, which is no part of it.
QString makeFolderSite(const QString &root)
{
    const QString copy = root + "/../elsewhere/copy";
    put(copy + "/index.html", "<a href=\"more.html\">a copy</a>");
    put(copy + "/more.html", "more of the copy");
    put(root + "/index.html", "<link rel=\"canonical\" href=\"file://" + copy.toUtf8() +
                                  "/index.html\">\n<a href=\"guide/\">1</a> <a href=\"guide\">2</a> "
                                  "<a href=\"guide/#intro\">3</a> <a href=\"old/?v=2\">4</a>\n"
                                  "<a href=\"empty/\">5</a> <a href=\"empty\">6</a> <a href=\"./\">7</a>\n");
    put(root + "/guide/index.html", "<link href=\"../../elsewhere/copy/\" rel=\"canonical shortlink\">\n"
                                    "<a href=\"../\">home</a> <a href=\"../old/\">old</a> <img src=\"pic.gif\">\n");
    put(root + "/guide/pic.gif", "GIF guide");
    put(root + "/old/default.htm", "<a href=\"..\">up</a> <a href=\"../guide/index.html#x\">g</a>\n");
    put(root + "/empty/readme.txt", "no index here");
    return root + "/index.html";
}

// Sites whose publishing in one pass has something to get right. Each
// writes its files under root and returns the document to publish.
struct OnePassCase {
    const char *name;
    std::function<QString(const QString &root)> make;
};

const OnePassCase kOnePassCases[] = {
    {"OrderedSections", [](const QString &root) { return makeSite(root); }},
    // A renamed document without an ending takes the name of an other file
    // found by an earlier page: the names differ from list to list, so the
    // site is made again the other way.
    {"NamesFromTwoLists",
     [](const QString &root) {
         put(root + "/other/xhtm-2", "an other file");
         put(root + "/a/XHTM", "<a href=\"../b/xhtm\">b</a>");
         put(root + "/b/xhtm", "<a href=\"../a/XHTM\">a</a>");
         put(root + "/index.html", "<a href=\"other/xhtm-2\">o</a> <a href=\"a/XHTM\">a</a>\n");
         return root + "/index.html";
     }},
    // References into the site being written lead nowhere, as they did
    // before it was made: nothing is read from it.
    {"IntoTheSite",
     [](const QString &root) {
         put(root + "/index.html", "<a href=\"../site/index.html\">s</a> <img src=\"../site/a.gif\"> "
                                   "<a href=\"p0.html\">p</a>\n");
         putChain(root, "../site/");
         return root + "/index.html";
     }},
    // The same, through a link to where the site is made.
    {"IntoTheSiteThroughALink",
     [](const QString &root) {
         QDir().mkpath(root);
         EXPECT_TRUE(QFile::link("../site", root + "/alias"));
         put(root + "/index.html", "<a href=\"p0.html\">p</a>\n");
         putChain(root, "alias/");
         return root + "/index.html";
     }},
    // The same file reached through a hard link and a symbolic link is
    // published once, and a link that leads nowhere is a missing file. The
    // folders hold enough files to be read as a whole.
    {"LinkedFiles",
     [](const QString &root) {
         put(root + "/a/page.html", "<a href=\"../b/same.html\">same</a> <img src=\"pic.gif\">\n");
         put(root + "/a/pic.gif", "GIF");
         QDir().mkpath(root + "/b");
         QDir().mkpath(root + "/c");
         EXPECT_EQ(::link(QFile::encodeName(root + "/a/page.html"), QFile::encodeName(root + "/b/same.html")), 0);
         EXPECT_TRUE(QFile::link(root + "/a/pic.gif", root + "/c/pic.gif"));
         EXPECT_TRUE(QFile::link(root + "/nowhere.html", root + "/c/dangling.html"));
         QByteArray index = "<a href=\"a/page.html\">a</a> <a href=\"b/same.html\">b</a> "
                            "<img src=\"c/pic.gif\"> <a href=\"c/dangling.html\">d</a>\n";
         for (int i = 0; i < 12; ++i) {
             const QString n = QString("f%1.html").arg(i);
             put(root + "/a/" + n, "page " + QByteArray::number(i));
             EXPECT_EQ(::link(QFile::encodeName(root + "/a/" + n), QFile::encodeName(root + "/b/h" + n)), 0);
             index += "<a href=\"a/" + n.toUtf8() + "\">" + n.toUtf8() + "</a> <a href=\"b/h" + n.toUtf8() + "\">h</a>\n";
         }
         put(root + "/index.html", index);
         return root + "/index.html";
     }},
    // Names that are not ASCII, in a UTF-8 page and in a Windows-1252 page
    // (each names a file of the same name in its own folder: the second is
    // renamed, and written back in its page's encoding).
    {"Encodings",
     [](const QString &root) {
         put(root + "/a/caf\u00e9.html", "A");
         put(root + "/b/caf\u00e9.html", "B");
         put(root + "/a/index.html", "<a href=\"caf\xc3\xa9.html\">caf\xc3\xa9</a> <a href=\"../b/page.html\">b</a>\n");
         put(root + "/b/page.html", "<p>Caf\xe9 <a href=\"caf\xe9.html\">x</a> <a href=\"caf%C3%A9.html\">y</a>\n");
         put(root + "/index.html", "<a href=\"a/index.html\">a</a> <a href=\"b/page.html\">b</a>\n");
         return root + "/index.html";
     }},
    // Nothing to publish from: said once, and an empty site as before.
    {"NoSuchDocument",
     [](const QString &root) {
         QDir().mkpath(root);
         return root + "/missing.html";
     }},
    {"FolderLinks", [](const QString &root) { return makeFolderSite(root); }},
    // An applet's classes come from the class store; a stylesheet's
    // references are followed and rewritten.
    {"AppletAndStylesheet",
     [](const QString &root) {
         put(root + "/index.html", "<a href=\"p/x.html\">x</a>\n");
         put(root + "/p/x.html", "<link rel=stylesheet href=\"../css/s.css\"><applet code=\"Animator.class\" "
                                 "codebase=\"anim\"></applet> <a href=\"gone.html\">gone</a>\n");
         put(root + "/css/s.css", "@import 'more.css'; body { background: url(../img/bg.gif) }");
         put(root + "/css/more.css", "p { background: url(\"../img/p.gif\") }");
         put(root + "/img/bg.gif", "GIF bg");
         put(root + "/img/p.gif", "GIF p");
         return root + "/index.html";
     }},
};

class OnePass : public ::testing::TestWithParam<OnePassCase> {
protected:
    TestEnv env;
};

// Publishing in one pass gives what collecting and then publishing give:
// the same messages in the same order, the same result, the same bytes.
// Into a folder that exists it takes the two steps.
TEST_P(OnePass, GivesWhatCollectingThenPublishingGives)
{
    const QString index = GetParam().make(env.workPath("src"));
    put(env.home.path() + "/java/Animator.class", "class");
    const Published two = twoSteps(index, env.work.path(), "two", 2, env.home.path());
    for (int threads : {1, 2}) {
        SCOPED_TRACE(threads);
        const QString name = QString("one%1").arg(threads);
        expectSamePublished(two, onePass(index, env.work.path(), name, threads, env.home.path()));
        // Again into the folder just made.
        const Published again = twoSteps(index, env.work.path(), "two", 2, env.home.path());
        expectSamePublished(again, onePass(index, env.work.path(), name, threads, env.home.path()));
    }
}

INSTANTIATE_TEST_SUITE_P(Sites, OnePass, ::testing::ValuesIn(kOnePassCases),
                         [](const auto &info) { return std::string(info.param.name); });

// What the cases above are there for.
TEST(OnePassSites, RenameLinkAndLeaveAsWritten)
{
    TestEnv env;
    // The document of a case in NAME/src, its site in NAME/site.
    const auto publish = [&](const OnePassCase &c, const QString &name, bool one) {
        const QString index = c.make(env.workPath(name + "/src"));
        return one ? onePass(index, env.workPath(name), "site", 2, env.home.path())
                   : twoSteps(index, env.workPath(name), "site", 2, env.home.path());
    };
    const Published names = publish(kOnePassCases[1], "names", true);
    EXPECT_EQ(names.site.keys(), (QStringList{"XHTM", "index.html", "xhtm-2", "xhtm-2-2"}));
    EXPECT_EQ(names.site.value("xhtm-2"), "<a href=\"XHTM\">a</a>");
    EXPECT_EQ(names.site.value("xhtm-2-2"), "an other file");

    const Published into = publish(kOnePassCases[2], "into", true);
    EXPECT_EQ(into.site.size(), 41);
    EXPECT_EQ(into.site.value("index.html"), "<a href=\"../site/index.html\">s</a> <img src=\"../site/a.gif\"> "
                                             "<a href=\"p0.html\">p</a>\n");
    EXPECT_EQ(into.site.value("p39.html"), "<a href=\"../site/index.html\">s</a> <a href=\"../site/p0.html\">s</a>\n");
    ASSERT_FALSE(into.said.isEmpty());
    EXPECT_TRUE(into.said.last().startsWith("warning: 4 references to 3 missing files, left as written:"))
        << into.said.last().toStdString();
    expectSamePublished(publish(kOnePassCases[2], "into2", false), into);

    const Published alias = publish(kOnePassCases[3], "alias", true);
    EXPECT_EQ(alias.site.size(), 41);
    expectSamePublished(publish(kOnePassCases[3], "alias2", false), alias, env.workPath("alias/"),
                        env.workPath("alias2/"));

    const Published linked = publish(kOnePassCases[4], "linked", true);
    EXPECT_EQ(linked.site.size(), 15);
    EXPECT_TRUE(linked.site.value("index.html")
                    .startsWith("<a href=\"page.html\">a</a> <a href=\"page.html\">b</a> <img src=\"pic.gif\"> "
                                "<a href=\"c/dangling.html\">d</a>\n<a href=\"f0.html\">f0.html</a> "
                                "<a href=\"f0.html\">h</a>\n"));
    EXPECT_EQ(linked.site.value("pic.gif"), "GIF");

    // A page whose places are not kept is written once every name is known.
    const QByteArray longName(17 << 20, 'x');
    put(env.workPath("long/src/index.html"), "<a href=\"" + longName + ".html\">far</a> <img alt=a src=\"img/a.gif\">\n");
    put(env.workPath("long/src/img/a.gif"), "GIF");
    const Published late = onePass(env.workPath("long/src/index.html"), env.workPath("long"), "site", 2, env.home.path());
    EXPECT_EQ(late.site.value("index.html"), "<a href=\"" + longName + ".html\">far</a> <img alt=a src=\"a.gif\">\n");
    EXPECT_EQ(late.site.value("a.gif"), "GIF");
}

// A link to a folder is one to its index page, in either mode: the page
// is published and the link rewritten to its name, keeping "#" and "?"
// parts; a folder without an index page is named once in the summary and
// its links are left as written; metadata links are left as written and
// what they name is not published.
TEST(FolderLinks, StandForTheirIndexPagesInBothModes)
{
    TestEnv env;
    const QString index = makeFolderSite(env.workPath("src"));
    for (const ScanMode mode : {ScanMode::FirstQuoted, ScanMode::EveryReference}) {
        const QString name = mode == ScanMode::FirstQuoted ? "first" : "every";
        SCOPED_TRACE(name.toStdString());
        SiteLists lists;
        QStringList said;
        collectSite(index, lists, [&](const QString &m) { said << "collect: " + m; }, {}, mode);
        QStringList documents;
        for (const SiteEntry &e : lists.list(SiteLists::Documents))
            documents << e.text;
        EXPECT_EQ(documents, (QStringList{index, "guide/index.html", "old/default.htm"}));
        EXPECT_EQ(lists.folderIndexes().value(env.workPath("src/guide")), env.workPath("src/guide/index.html"));
        EXPECT_EQ(lists.foldersWithoutIndex(), QSet<QString>{env.workPath("src/empty")});

        SitePublisher p;
        p.mode = mode;
        p.onMessage = [&](const QString &m, bool failure) { said << (failure ? "failure: " : "warning: ") + m; };
        const SitePublisher::Result r = p.publish(lists, env.work.path(), name, env.home.path());
        EXPECT_EQ(r.failures, 0);
        EXPECT_EQ(said, (QStringList{
                            "warning: These files share their name with another file of the site and are published "
                            "under a name of their own; references to them use it:\nindex-2.html: " +
                                env.workPath("src/guide/index.html"),
                            "warning: 2 references to 1 folder without an index page, left as written:\n" +
                                env.workPath("src/empty")}));
        const auto site = filesUnder(env.workPath(name));
        EXPECT_EQ(site.keys(), (QStringList{"default.htm", "index-2.html", "index.html", "pic.gif"}));
        EXPECT_EQ(site.value("index.html"), "<link rel=\"canonical\" href=\"file://" +
                                                env.workPath("src/../elsewhere/copy").toUtf8() +
                                                "/index.html\">\n<a href=\"index-2.html\">1</a> "
                                                "<a href=\"index-2.html\">2</a> <a href=\"index-2.html#intro\">3</a> "
                                                "<a href=\"default.htm?v=2\">4</a>\n<a href=\"empty/\">5</a> "
                                                "<a href=\"empty\">6</a> <a href=\"index.html\">7</a>\n");
        EXPECT_EQ(site.value("index-2.html"), "<link href=\"../../elsewhere/copy/\" rel=\"canonical shortlink\">\n"
                                              "<a href=\"index.html\">home</a> <a href=\"default.htm\">old</a> "
                                              "<img src=\"pic.gif\">\n");
        EXPECT_EQ(site.value("default.htm"), "<a href=\"index.html\">up</a> <a href=\"index-2.html#x\">g</a>\n");

        // Read as a browser reads them, every local link of the site leads
        // to a file in it, but those to the folder without an index page.
        const QJsonObject links = runJsonScript("tests/project/site_links.py", env.workPath(name))["files"].toObject();
        QStringList broken;
        for (auto page = links.begin(); page != links.end(); ++page)
            for (const QJsonValue link : page.value().toArray())
                if (link.toArray()[1].isNull())
                    broken << page.key() + ": " + link.toArray()[0].toString();
                else
                    EXPECT_EQ(QFileInfo(link.toArray()[1].toString()).absolutePath(), env.workPath(name));
        EXPECT_EQ(broken, (QStringList{"index-2.html: ../../elsewhere/copy/", "index.html: empty/", "index.html: empty"}));
    }
}

// The command says the same and exits 0: folders without an index page
// and renamed pages are no failures. The names tried can be given.
TEST(FolderLinks, CommandPublishesThemAndTakesOtherIndexNames)
{
    TestEnv env;
    const QString index = makeFolderSite(env.workPath("src"));
    for (const bool every : {false, true}) {
        QString err;
        QTextStream s(&err);
        QStringList args{"pexora", "--publish", index, "--place", env.work.path(), "--name", every ? "e" : "f",
                         "--index-pages", "default.htm"};
        if (every)
            args << "--all-references";
        EXPECT_EQ(runPublishCommand(args, s), 0) << err.toStdString();
        // Only default.htm counts now: the site's own folder and guide/
        // have none (the guide's page is still published: a link names it).
        EXPECT_EQ(err, "These files share their name with another file of the site and are published under a name of "
                       "their own; references to them use it:\nindex-2.html: " +
                           env.workPath("src/guide/index.html") +
                           "\n8 references to 3 folders without an index page, left as written:\n" +
                           env.workPath("src") + "\n" + env.workPath("src/empty") + "\n" + env.workPath("src/guide") +
                           "\n");
        const auto site = filesUnder(env.workPath(every ? "e" : "f"));
        EXPECT_EQ(site.keys(), (QStringList{"default.htm", "index-2.html", "index.html", "pic.gif"}));
    }
}

} // namespace
