/*
 * Covers publishing without the windows. collectSite fills SiteLists from a start document,
 * SitePublisher copies and rewrites the listed files into Place + Name, FileCopy writes a file
 * from pieces, and runPublishCommand joins these for the command line. The Publish fixture keeps
 * one SiteLists across calls and sorts the publisher's reports into failures and warnings through
 * the callback's flag. Most tests build a small source tree under the work folder and publish it
 * into an out folder. They then compare the output bytes exactly, use brokenLinks to show every
 * local reference resolves inside the flat site, and use snapshot to show the sources are
 * unchanged.
 */
#include "Printers.h"
#include "TestEnv.h"
#include "project/FileCopy.h"
#include "project/PublishCommand.h"
#include "project/ReferenceScan.h"
#include "project/SiteLists.h"
#include "project/SitePublisher.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTextStream>
#include <sys/stat.h>
#include <unistd.h>
#include <gtest/gtest.h>

namespace {

// Every local reference of every published document must name a file in
// the site folder itself (CODEBASE values a folder in it).
QStringList brokenLinks(const QString &site)
{
    // Collects "page: reference" for each reference that does not resolve; an empty result means
    // the site is whole.
    QStringList broken;
    const QDir dir(site);
    // The canonical path, so folders reached through symbolic links still compare equal to a
    // target's canonical folder.
    const QString canon = QFileInfo(site).canonicalFilePath();
    for (const QString &f : dir.entryList({"*.htm", "*.html", "*.HTM", "*.HTML"}, QDir::Files)) {
        SourceText src;
        // A page that cannot be read counts as broken under its own name.
        if (!readSource(dir.filePath(f), &src)) {
            broken << f;
            continue;
        }
        // The scanner reports each attribute value as a byte range of the page; it is decoded with
        // the page's own encoding before being split.
        ReferenceScan::scan(src.bytes.constData(), src.bytes.size(), [&](const ReferenceScan::Value &v) {
            const ReferenceParts parts = SiteReference::split(src.decode(v.start, v.length));
            // Pure fragments such as "#end" leave an empty file part, and web addresses are
            // skipped; only local files are checked.
            if (parts.file.isEmpty() || SiteReference::isWebAddress(parts.file))
                return;
            const QFileInfo target(SiteReference::resolve(parts.file, site));
            // A CODEBASE must be a folder and any other reference a regular file. Either way, the
            // target's containing folder must be the site folder itself, so a reference into a
            // subfolder or out of the site counts as broken.
            const bool ok = (v.attribute == ReferenceScan::Attribute::Codebase ? target.isDir() : target.isFile()) &&
                            target.canonicalPath() == canon;
            if (!ok)
                broken << f + ": " + parts.file;
        });
    }
    return broken;
}

// Every file under a folder with its bytes, to see that sources stay as they were.
QMap<QString, QByteArray> snapshot(const QString &root)
{
    // Keyed by full path and hidden files included, so an added, removed or changed file makes two
    // snapshots unequal.
    QMap<QString, QByteArray> out;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        out.insert(p, TestEnv::readFile(p));
    }
    return out;
}

// Shared setup for publishing tests: one SiteLists that persists across calls in a test, plus
// separate records of failures and warnings.
class Publish : public ::testing::Test {
protected:
    QString write(const QString &rel, const QByteArray &bytes)
    {
        // Parent folders are created first, so rel may be nested.
        QDir(env.work.path()).mkpath(QFileInfo(env.workPath(rel)).path());
        return env.writeFile(rel, bytes);
    }
    QString path(const QString &rel) const { return env.workPath(rel); }
    QByteArray read(const QString &rel) const { return TestEnv::readFile(env.workPath(rel)); }

    // Collects from the document, then publishes into Place + Name.
    SitePublisher::Result run(const QString &doc, const QString &place, const QString &name)
    {
        // Messages from collecting go into the same list as publishing failures, so a missing
        // document is reported by both steps.
        collectSite(path(doc), lists, [&](const QString &m) { messages << m; });
        return publishLists(place, name);
    }
    SitePublisher::Result publishLists(const QString &place, const QString &name)
    {
        SitePublisher p;
        // A true flag marks a failure and a false one a warning; the tests check the two lists
        // separately.
        p.onMessage = [&](const QString &m, bool failure) { (failure ? messages : warnings) << m; };
        // The home folder is the last argument; the applet test puts the class files under its
        // java subfolder.
        return p.publish(lists, place, name, env.home.path());
    }

    TestEnv env;
    // Filled by collectSite or by direct append calls, and read by publishLists.
    SiteLists lists;
    QStringList messages;
    QStringList warnings;
};

TEST_F(Publish, FlatSiteWithEveryKindOfLocalReferenceHasNoBrokenLinks)
{
    const QString outside = write("pics/p.jpg", "JPEG");
    write("site/index.html", "<HTML><BODY>\r\n<A HREF=\"sub/a.html#top\">a</A>\r\n<IMG SRC=\"img/logo.gif\">\r\n"
                             "<A HREF=\"http://x.org/ext.html\">w</A><a href=\"mailto:me@x.org\">m</a>\r\n"
                             "<IMG SRC=\"file://" + outside.toUtf8() + "\">\r\n<a href=\"other/b.html\">b</a>\r\n"
                             "<a href=\"#end\">end</a>\r\n</BODY></HTML>\r\n");
    write("site/img/logo.gif", "GIF89a-logo");
    write("site/sub/a.html", "<a href=\"../index.html\">home</a>\n<a href=\"../other/b.html\">b</a>\n"
                             "<img src=\"../img/logo.gif\"><img src=\"pic.gif\">\n");
    write("site/sub/pic.gif", "GIF89a-pic");
    write("site/other/b.html", "<a href=\"../sub/a.html?x=1#y\">a</a><link href=\"style.css\">");
    write("site/other/style.css", "body{}");
    QDir(env.work.path()).mkdir("out");
    // Taken before publishing, to show afterwards that no source byte changed.
    const auto before = snapshot(path("site"));

    const auto r = run("site/index.html", path("out"), "pub");
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
    EXPECT_FALSE(r.stopped);
    // siteFolder is Place joined with Name.
    EXPECT_EQ(r.siteFolder, path("out/pub"));

    EXPECT_EQ(read("out/pub/index.html"),
              "<HTML><BODY>\r\n<A HREF=\"a.html#top\">a</A>\r\n<IMG SRC=\"logo.gif\">\r\n"
              "<A HREF=\"http://x.org/ext.html\">w</A><a href=\"mailto:me@x.org\">m</a>\r\n"
              "<IMG SRC=\"p.jpg\">\r\n<a href=\"b.html\">b</a>\r\n<a href=\"#end\">end</a>\r\n</BODY></HTML>\r\n");
    // A sibling folder's references through "../" point to the flat copies too.
    EXPECT_EQ(read("out/pub/a.html"), "<a href=\"index.html\">home</a>\n<a href=\"b.html\">b</a>\n"
                                      "<img src=\"logo.gif\"><img src=\"pic.gif\">\n");
    EXPECT_EQ(read("out/pub/b.html"), "<a href=\"a.html?x=1#y\">a</a><link href=\"style.css\">");
    EXPECT_EQ(read("out/pub/logo.gif"), "GIF89a-logo");
    EXPECT_EQ(read("out/pub/pic.gif"), "GIF89a-pic");
    EXPECT_EQ(read("out/pub/p.jpg"), "JPEG");
    EXPECT_EQ(read("out/pub/style.css"), "body{}");
    // The classes folder is created even when no applet is present.
    EXPECT_TRUE(QFileInfo(path("out/pub/classes")).isDir());
    EXPECT_EQ(brokenLinks(path("out/pub")), QStringList());
    EXPECT_EQ(snapshot(path("site")), before);
}

// Name may be empty, and Place may end in "/": the site folder is then Place itself, and a page
// with no references is copied byte for byte.
TEST_F(Publish, DocumentWithoutReferencesIsCopiedAsItIsAndNameMayBeEmpty)
{
    // No line end is added, the encoding stays: a byte-for-byte copy.
    write("one/page.htm", "<p>caf\xe9</p>");
    QDir(env.work.path()).mkdir("out");
    // Place given with a trailing "/"; siteFolder comes back without it.
    const auto r = run("one/page.htm", path("out") + "/", "");
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(r.siteFolder, path("out"));
    EXPECT_EQ(read("out/page.htm"), "<p>caf\xe9</p>");
    // classes is still created, and stays empty.
    EXPECT_EQ(QDir(path("out/classes")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

TEST_F(Publish, RewrittenDocumentsKeepEncodingAndLineEnds)
{
    // The link is written in a single-byte encoding while the file's name on disk is UTF-8; the
    // collector has to decode the page to find the file, and the rewrite keeps the page's own
    // bytes.
    write("w/cp.html", "<a href=\"sub/d\xe9j\xe0.html\">\xe9</a>\n");
    write("w/sub/d\xc3\xa9j\xc3\xa0.html", "x"); // the file's name in UTF-8, as the file system holds it
    // A UTF-8 byte order mark and a lone CR line end, both of which must survive the rewrite.
    write("w/bom.html", "\xEF\xBB\xBF<img src=\"i/\xc3\xa9.gif\">\r");
    write("w/i/\xc3\xa9.gif", "g");
    QDir(env.work.path()).mkdir("out");
    run("w/cp.html", path("out"), "s");
    // Lists are cleared so the second run publishes only what bom.html references, into the same
    // site folder.
    lists.clear();
    run("w/bom.html", path("out"), "s");
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    EXPECT_EQ(read("out/s/cp.html"), "<a href=\"d\xe9j\xe0.html\">\xe9</a>\n");
    EXPECT_EQ(read("out/s/bom.html"), "\xEF\xBB\xBF<img src=\"\xc3\xa9.gif\">\r");
}

// Applet classes come from the java folder under home. A CODEBASE is rewritten to "classes", and
// the class files land there or at the site root, depending on the applet form.
TEST_F(Publish, AppletCodebaseBecomesClassesAndMarksCopyTheClassFiles)
{
    // The class files hold their own names as content, so each copy shows where it came from.
    QDir(env.home.path()).mkpath("java");
    for (const char *f : {"Scroll_1.class", "TextRipple.class", "Animator.class", "ImageNotFoundException.class",
                          "ParseException.class", "BlinkBars.class"}) {
        QFile c(env.home.path() + "/java/" + f);
        ASSERT_TRUE(c.open(QIODevice::WriteOnly));
        c.write(f);
    }
    // Four forms: a CODEBASE folder, a bare CODE, a CODEBASE outside the site, and a CODE with a
    // folder part.
    write("a/index.html", "<APPLET CODEBASE=\"java/scroll_1\" CODE=\"Scroll_1.class\" WIDTH=200>\r\n"
                          "<applet code=\"TextRipple.class\" width=400 height=100></applet>\r\n"
                          "<applet codebase=\"../anim/\" code=\"Animator.class\"></applet>\r\n"
                          "<applet code=\"lib/BlinkBars.class\"></applet>\r\n");
    QDir(env.work.path()).mkdir("out");
    const auto r = run("a/index.html", path("out"), "site");
    // Class files and applet folders are supplied from the class store: no message.
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    // marks gets one flag for each applet form found; the test compares the combined set with four
    // flags.
    EXPECT_EQ(r.marks, unsigned(AppletMarks::Scroll1Folder | AppletMarks::TextRippleClass | AppletMarks::AnimFolder |
                                AppletMarks::BlinkBarsClass));
    // Both CODEBASE values become "classes", and the folder part of lib/BlinkBars.class is
    // stripped.
    EXPECT_EQ(read("out/site/index.html"), "<APPLET CODEBASE=\"classes\" CODE=\"Scroll_1.class\" WIDTH=200>\r\n"
                                           "<applet code=\"TextRipple.class\" width=400 height=100></applet>\r\n"
                                           "<applet codebase=\"classes\" code=\"Animator.class\"></applet>\r\n"
                                           "<applet code=\"BlinkBars.class\"></applet>\r\n");
    // Animator and Scroll_1 go into classes, and so does ParseException.class, which no page
    // names.
    EXPECT_EQ(read("out/site/classes/Scroll_1.class"), "Scroll_1.class");
    EXPECT_EQ(read("out/site/classes/Animator.class"), "Animator.class");
    EXPECT_EQ(read("out/site/classes/ParseException.class"), "ParseException.class");
    // Classes used without a CODEBASE are placed at the site root, next to the pages.
    EXPECT_EQ(read("out/site/TextRipple.class"), "TextRipple.class");
    EXPECT_EQ(read("out/site/BlinkBars.class"), "BlinkBars.class");
    // Scroll_1.class is placed only in classes, not at the root.
    EXPECT_FALSE(QFileInfo::exists(path("out/site/Scroll_1.class")));
}

// Bare names that clash without regard to case get numbered copies; the same file reached by two
// paths is published once.
TEST_F(Publish, SameBareNameTwiceIsRenamedAndTheSameFileIsPublishedOnce)
{
    write("s/index.html", "<a href=\"sub/index.html\">sub</a><img src=\"a/x.gif\"><a href=\"p.html\">p</a>"
                          "<img src=\"b/X.GIF\"><img src=\"a/same.gif\">");
    write("s/sub/index.html", "<a href=\"../index.html\">up</a><img src=\"../b/X.GIF\">");
    write("s/a/x.gif", "first");
    write("s/p.html", "<img src=\"b/x.gif\"><img src=\"b/X.GIF\">");
    write("s/b/x.gif", "second");
    write("s/b/X.GIF", "third");
    write("s/a/same.gif", "same");
    // The same file under a second name (a hard link) is published once.
    ASSERT_EQ(::link(QFile::encodeName(path("s/a/same.gif")).constData(),
                     QFile::encodeName(path("s/b/alias.gif")).constData()),
              0);
    // p.html is rewritten so that it also references the alias.
    write("s/p.html", "<img src=\"b/x.gif\"><img src=\"b/X.GIF\"><img src=\"b/alias.gif\">");
    QDir(env.work.path()).mkdir("out");
    // Both scan modes must give the same site here; each run clears all state and removes the
    // previous output.
    for (const ScanMode mode : {ScanMode::FirstQuoted, ScanMode::EveryReference}) {
        SCOPED_TRACE(int(mode));
        lists.clear();
        messages.clear();
        warnings.clear();
        QDir(path("out/site")).removeRecursively();
        collectSite(path("s/index.html"), lists, [&](const QString &m) { messages << m; }, {}, mode);
        SitePublisher p;
        p.mode = mode;
        p.onMessage = [&](const QString &m, bool failure) { (failure ? messages : warnings) << m; };
        p.publish(lists, path("out"), "site", env.home.path());
        EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
        // Names compare without letter case; every file keeps its content.
        EXPECT_EQ(read("out/site/x.gif"), "first");
        EXPECT_EQ(read("out/site/X-2.GIF"), "third");
        EXPECT_EQ(read("out/site/x-3.gif"), "second");
        // The sub page takes index-2.html, and references to it and from it use the new names.
        EXPECT_EQ(read("out/site/index-2.html"), "<a href=\"index.html\">up</a><img src=\"X-2.GIF\">");
        EXPECT_EQ(read("out/site/index.html"), "<a href=\"index-2.html\">sub</a><img src=\"x.gif\"><a href=\"p.html\">p</a>"
                                               "<img src=\"X-2.GIF\"><img src=\"same.gif\">");
        EXPECT_EQ(read("out/site/p.html"), "<img src=\"x-3.gif\"><img src=\"X-2.GIF\"><img src=\"same.gif\">");
        // The alias is not copied; its reference points to same.gif.
        EXPECT_FALSE(QFileInfo::exists(path("out/site/alias.gif")));
        // One warning lists every renamed file with its source path; it is not a failure.
        EXPECT_EQ(warnings, QStringList{"These files share their name with another file of the site and are published "
                                        "under a name of their own; references to them use it:\n"
                                        "index-2.html: " + path("s/sub/index.html") + "\nX-2.GIF: " +
                                        path("s/b/X.GIF") + "\nx-3.gif: " + path("s/b/x.gif")});
        EXPECT_EQ(brokenLinks(path("out/site")), QStringList());
    }
}

// freeName adds "-N" before the last extension and counts N up from 2 past every taken name,
// comparing without case. For example, a.html clashes with A.HTML and A-2.HTML and becomes
// a-3.html.
TEST(SitePublisher, FreeNameCountsUpPastTakenNames)
{
    // The taken set is written in upper case while the inputs are lower case, so a match depends
    // on case-insensitive comparison.
    const QSet<QString> taken{"A.HTML", "A-2.HTML", "NOEXT", "A-2-2.HTML"};
    EXPECT_EQ(freeName("a.html", taken), "a-3.html");
    EXPECT_EQ(freeName("noext", taken), "noext-2");
    // A name that starts with a dot has no extension here, so the suffix goes at the end.
    EXPECT_EQ(freeName(".htaccess", taken), ".htaccess-2");
    // Only the last dot counts: a.b.css becomes a.b-2.css.
    EXPECT_EQ(freeName("a.b.css", taken), "a.b-2.css");
}

// A missing page, picture and stylesheet are each reported, while ftp addresses are skipped and
// the rest is still published.
TEST_F(Publish, MissingFilesAreReportedWithTheirListsMessagesAndPublishingGoesOn)
{
    write("m/index.html", "<a href=\"gone.html\">x</a><img src=\"gone.gif\"><link href=\"gone.css\">"
                          "<a href=\"ftp://x.org/f.zip\">f</a><applet code=\"Missing.class\"></applet>"
                          "<img src=\"here.gif\">");
    write("m/here.gif", "here");
    QDir(env.work.path()).mkdir("out");
    const auto r = run("m/index.html", path("out"), "site");
    // The missing page is reported twice, once by collecting and once by publishing; the missing
    // class file gives no message.
    EXPECT_EQ(messages, (QStringList{"Can't open file: " + path("m/gone.html"),
                                     "Can't open file " + path("out/site/gone.html") + " which you reference.",
                                     "Cannot find picture, gone.gif, which you reference.",
                                     "Cannot find the file, gone.css, which you reference."}));
    // failures counts only the publisher's three failures, not the collecting message.
    EXPECT_EQ(r.failures, 3);
    EXPECT_EQ(read("out/site/here.gif"), "here");
}

// Entries appended directly, each a pair of the text as written and the resolved path, test names
// that end in a folder, ".." and ".".
TEST_F(Publish, EmptyDotAndDotDotNamesAreRefusedAndNothingLeavesTheSiteFolder)
{
    write("d/index.html", "x");
    QDir(env.work.path()).mkpath("out/site");
    // The same document listed twice is published once, without a message.
    lists.append(SiteLists::Documents, {path("d/index.html"), path("d/index.html")});
    lists.append(SiteLists::Images, {"img/", path("d/img")});
    // ".." resolves to the work folder, which exists, so it is refused as a folder instead of
    // reported missing.
    lists.append(SiteLists::Others, {"..", path("")});
    lists.append(SiteLists::Others, {"sub/.", path("d/sub")});
    publishLists(path("out"), "site");
    // ".." names a folder that is there: not a missing file.
    EXPECT_EQ(messages, (QStringList{"Cannot find picture, img/, which you reference.",
                                     "Cannot copy " + path("") + " into the site: Is a folder.",
                                     "Cannot find the file, sub/., which you reference."}));
    // Only the site folder appears under out: nothing was written beside or above it.
    EXPECT_EQ(QDir(path("out")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"site"});
    EXPECT_EQ(read("out/site/index.html"), "x");
}

// When the site folder would be the folder of a listed document, publishing stops before anything
// is copied.
TEST_F(Publish, RefusesBeforeCopyingWhenATargetIsASource)
{
    write("own/index.html", "<img src=\"a.gif\"><a href=\"sub/b.html\">b</a>");
    write("own/a.gif", "a");
    write("own/sub/b.html", "<img src=\"../a.gif\">");
    const auto before = snapshot(path("own"));
    struct Case {
        QString place, name;
    };
    // The document's own folder, and a subfolder that holds a listed document.
    for (const Case &c : {Case{path("own"), ""}, Case{path(""), "own"}, Case{path("own/"), "sub"}}) {
        lists.clear();
        messages.clear();
        const auto r = run("own/index.html", c.place, c.name);
        EXPECT_TRUE(r.stopped) << c.place.toStdString() << c.name.toStdString();
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].startsWith("The site folder ")) << messages[0].toStdString();
        EXPECT_TRUE(messages[0].endsWith("nothing was copied.")) << messages[0].toStdString();
        EXPECT_EQ(snapshot(path("own")), before);
        // Not even the classes folder is created before the check stops the run.
        EXPECT_FALSE(QFileInfo::exists(path("own/classes")));
    }
}

// A missing Place, and Names that cannot become a folder inside it, each stop with one message.
TEST_F(Publish, MissingPlaceAndUncreatableSiteFolderStopCleanly)
{
    write("p/index.html", "x");
    // A plain file where the site folder "blocked" would go.
    write("out/blocked", "a file where the site folder would go");
    auto r = run("p/index.html", path("nowhere"), "site");
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(messages, QStringList{"You need a valid path to store the project in."});
    // "blocked" exists as a file, "a/b" has a folder part, and ".." would leave Place; all three
    // are refused.
    for (const QString &name : {QStringLiteral("blocked"), QStringLiteral("a/b"), QStringLiteral("..")}) {
        messages.clear();
        r = publishLists(path("out"), name);
        EXPECT_TRUE(r.stopped);
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].startsWith("Can't create the site folder ")) << messages[0].toStdString();
    }
    // Nothing else is created in out, and the blocking file keeps its bytes.
    EXPECT_EQ(QDir(path("out")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"blocked"});
    EXPECT_EQ(read("out/blocked"), "a file where the site folder would go");
}

// An existing site folder is used as it is: listed files replace their older copies, and unrelated
// files stay.
TEST_F(Publish, ExistingSiteFolderIsReusedAndFilesReplaced)
{
    write("r/index.html", "<img src=\"a.gif\">");
    write("r/a.gif", "new");
    write("out/site/a.gif", "old");
    write("out/site/keep.txt", "keep");
    run("r/index.html", path("out"), "site");
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(read("out/site/a.gif"), "new");
    EXPECT_EQ(read("out/site/keep.txt"), "keep");
    // No temporary files are left behind.
    EXPECT_EQ(QDir(path("out/site")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{"a.gif", "classes", "index.html", "keep.txt"}));
}

// FileCopy::write joins the pieces in order into the target, sets the given mode, and replaces an
// existing file whole.
TEST_F(Publish, PiecesAreWrittenInOrderAndReplaceATargetWhole)
{
    // More pieces than one system call takes, some of them empty.
    QList<QByteArray> parts;
    QByteArray joined;
    // Every seventh piece is empty; the others alternate between plain text and markup. For
    // example, i = 1 gives "1<a href=x>" and i = 2 gives "2text ".
    for (int i = 0; i < 3000; ++i) {
        parts << (i % 7 == 0 ? QByteArray() : QByteArray::number(i) + (i % 2 ? "<a href=x>" : "text "));
        joined += parts.last();
    }
    const QList<QByteArrayView> pieces(parts.cbegin(), parts.cend());
    QDir(env.work.path()).mkdir("w");
    QString error;
    // The call returns false and fills error on failure; the stream prints error if it fails.
    ASSERT_TRUE(FileCopy::write(path("w/page.html"), pieces, 0640, &error)) << error.toStdString();
    EXPECT_EQ(read("w/page.html"), joined);
    struct stat st {};
    ASSERT_EQ(::stat(path("w/page.html").toLocal8Bit().constData(), &st), 0);
    // The mode passed in must be the one found on the written file.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // Over an existing file: replaced whole, nothing else left.
    ASSERT_TRUE(FileCopy::write(path("w/page.html"), QList<QByteArrayView>{"new ", "", "bytes"}, 0644, &error));
    EXPECT_EQ(read("w/page.html"), "new bytes");
    EXPECT_EQ(QDir(path("w")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"page.html"});
}

// FileCheck's isRegularFile must agree with QFileInfo::isFile for every name, both before and
// after it switches to reading the whole folder.
TEST_F(Publish, FileCheckAnswersAsTheFileSystemDoesBeforeAndAfterReadingTheFolder)
{
    // Twelve files, so the folder has enough entries to read as a whole.
    for (int i = 0; i < 12; ++i)
        write(QString("f/file%1.html").arg(i), "x");
    QDir(env.work.path()).mkpath("f/folder.html");
    ASSERT_EQ(::symlink("file0.html", path("f/link.html").toLocal8Bit().constData()), 0);
    ASSERT_EQ(::symlink("gone.html", path("f/dangling.html").toLocal8Bit().constData()), 0);
    // A plain file, a missing name, a folder named like a page, a link to a file, a broken link,
    // and a name differing only by letter case.
    const QStringList names = {"file3.html", "missing.html", "folder.html", "link.html", "dangling.html", "FILE3.html"};
    SiteLists::FileCheck check;
    // The first questions are asked one by one, the later ones of the
    // folder read once: both give what the file system says.
    for (int round = 0; round < 3; ++round) {
        for (const QString &n : names)
            EXPECT_EQ(check.isRegularFile(path("f/" + n)), QFileInfo(path("f/" + n)).isFile())
                << n.toStdString() << " round " << round;
    }
    EXPECT_TRUE(check.isRegularFile(path("f/file11.html")));
    // A folder that does not exist gives false for any name in it.
    EXPECT_FALSE(check.isRegularFile(path("nofolder/file.html")));
}

// runPublishCommand writes each message as a line to the stream and returns 1 on failure or 2 on
// bad arguments, still copying what it can.
TEST_F(Publish, CommandLineReportsOnStandardErrorAndExitsNonZeroOnFailure)
{
    write("c/index.html", "<img src=\"a.gif\"><img src=\"lost.gif\">");
    write("c/a.gif", "a");
    QDir(env.work.path()).mkdir("out");
    // Sends the command's error stream into err; the program name goes first, as in a real
    // argument list.
    auto runCli = [&](const QStringList &args, QString *err) {
        QTextStream s(err);
        return runPublishCommand(QStringList{"pexora"} + args, s);
    };
    QString err;
    EXPECT_EQ(runCli({"--publish", path("c/index.html"), "--place", path("out"), "--name", "site", "--home",
                      env.home.path()},
                     &err),
              1);
    // A missing picture makes the exit code 1, but the picture that exists is still copied.
    EXPECT_EQ(err, "Cannot find picture, lost.gif, which you reference.\n");
    EXPECT_EQ(read("out/site/a.gif"), "a");

    write("c/index.html", "<img src=\"a.gif\">");
    err.clear();
    // Without --name the site folder is Place itself.
    EXPECT_EQ(runCli({"--publish", path("c/index.html"), "--place", path("out")}, &err), 0);
    EXPECT_EQ(err, "");
    EXPECT_EQ(read("out/index.html"), "<img src=\"a.gif\">");

    err.clear();
    EXPECT_EQ(runCli({"--publish", path("c/index.html"), "--place", path("missing")}, &err), 1);
    EXPECT_EQ(err, "You need a valid path to store the project in.\n");

    err.clear();
    EXPECT_EQ(runCli({"--publish", path("c/none.html"), "--place", path("out"), "--name", "n"}, &err), 1);
    // A missing start document fails with a message naming it at the start.
    EXPECT_TRUE(err.startsWith("Can't open file: " + path("c/none.html") + "\n")) << err.toStdString();

    err.clear();
    EXPECT_EQ(runCli({"--place", path("out")}, &err), 2);
    // Without --publish the command prints its usage and returns 2.
    EXPECT_TRUE(err.contains("Usage: pexora --publish DOCUMENT --place DIR"));
}

// With --all-references the stylesheet's picture is found. Missing pages are summed up in one line
// and do not make the exit code nonzero.
TEST_F(Publish, CommandLineAllReferencesFindsStylesheetsAndSumsUpMissingFiles)
{
    write("c/index.html", "<link rel=\"stylesheet\" href=\"s.css\"><a href=\"gone.html\">1</a><a href=\"gone.html#x\">2</a>");
    write("c/s.css", "p{background:url(p.png)}");
    write("c/p.png", "png");
    QDir(env.work.path()).mkdir("out");
    QString err;
    QTextStream s(&err);
    EXPECT_EQ(runPublishCommand({"pexora", "--publish", path("c/index.html"), "--place", path("out"), "--name", "site",
                                 "--all-references"},
                                s),
              0);
    // Two references, one with a fragment, name the same missing file: "2 references to 1 missing
    // file", followed by its path.
    EXPECT_EQ(err, "2 references to 1 missing file, left as written:\n" + path("c/gone.html") + "\n");
    EXPECT_EQ(read("out/site/p.png"), "png");
    // index.html is published unchanged: its references are already bare names, and the missing
    // page is left as written.
    EXPECT_EQ(read("out/site/index.html"), read("c/index.html"));

    err.clear();
    EXPECT_EQ(runPublishCommand({"pexora", "--publish", path("c/none.html"), "--place", path("out"), "--all-references"}, s),
              1);
    EXPECT_EQ(err, "Can't open file: " + path("c/none.html") + "\n");
}

// The argument list that holds --publish is recognised; one with --home and a document but no
// --publish is not.
TEST(PublishCommand, RecognisesItsArguments)
{
    char a0[] = "pexora", a1[] = "--publish", a2[] = "x.html", a3[] = "--home";
    char *yes[] = {a0, a1, a2};
    char *no[] = {a0, a3, a2};
    EXPECT_TRUE(wantsPublishCommand(3, yes));
    EXPECT_FALSE(wantsPublishCommand(3, no));
}

} // namespace
