/*
 * Tests how references are found in HTML and gathered into site lists. ReferenceScan::scan walks
 * raw bytes and reports each quoted attribute value as a start, a length and an attribute kind.
 * SiteReference splits, classifies and resolves such values, and SiteLists::sort picks the
 * documents, images or other-files list for a value or refuses one already listed. collectSite
 * reads each listed document in turn and feeds its references back through sort, so the document
 * list grows while it is walked. The last test runs scan, sort and rewriteReferences over stored
 * fuzz inputs.
 */
#include "Printers.h"
#include "TestEnv.h"
#include "project/ReferenceScan.h"
#include "project/SiteLists.h"
#include "project/SitePublisher.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// Collects the text of each reported span in the order the scanner reports it, so a case can be
// compared with a plain list; the spans index into the same bytes that were scanned.
QStringList scanValues(const QByteArray &text)
{
    QStringList out;
    ReferenceScan::scan(text.constData(), text.size(), [&](const ReferenceScan::Value &v) {
        out << QString::fromUtf8(text.mid(v.start, v.length));
    });
    return out;
}

// One scanner case: name becomes the test name after the cleanup in the name generator, and values
// holds every expected value in order.
struct ScanCase {
    const char *name;
    QByteArray html;
    QStringList values;
};

class Scanner : public ::testing::TestWithParam<ScanCase> {};

// Compares the whole ordered list, so a missing, extra or reordered value fails the case.
TEST_P(Scanner, FindsTheQuotedValues) { EXPECT_EQ(scanValues(GetParam().html), GetParam().values); }

// The cases also fix edge rules: an unclosed quote runs to the end of the text, and an empty value
// is still reported. In the last case, the expected ">" shows that a "<" inside a value starts
// another tag, whose value begins at the old closing quote.
INSTANTIATE_TEST_SUITE_P(
    Cases, Scanner,
    ::testing::Values(
        ScanCase{"all eight names", "<a href=\"a.html\"><img src=\"b.gif\"><body background=\"c.jpg\"><img lowres=\"d.gif\">"
                                    "<form action=\"e.cgi\"><x script=\"f.js\"><applet code=\"g.class\"><applet codebase=\"h\">",
                 {"a.html", "b.gif", "c.jpg", "d.gif", "e.cgi", "f.js", "g.class", "h"}},
        // Only the first quoted value of a tag is looked at.
        ScanCase{"name before href", "<A NAME=\"top\" HREF=\"x.html\">", {}},
        ScanCase{"unquoted src", "<IMG SRC=pic.gif><IMG SRC=\"ok.gif\">", {"ok.gif"}},
        ScanCase{"small letters", "<img src=\"PIC.GIF\">", {"PIC.GIF"}},
        // A tag without a quoted value is passed over at its ">".
        ScanCase{"tag without quotes", "<p align=center><a href=\"n.html\">", {"n.html"}},
        // The stop set holds blank, H B S L A V T and ">": "<TABLE" stops at T,
        // and the attribute text then runs to the first quote.
        ScanCase{"stop at capital", "<TD BACKGROUND=\"t.gif\">", {"t.gif"}},
        ScanCase{"no stop before value", "<xhref=\"v.html\">", {}},
        ScanCase{"value up to end", "<a href=\"open.html", {"open.html"}},
        ScanCase{"nothing after lt", "text <", {}},
        ScanCase{"empty value", "<a href=\"\">", {""}},
        ScanCase{"lt inside value", "<a href=\"<img src=\">\">", {"<img src=", ">"}}),
    [](const auto &info) {
        // Test names may hold only letters, digits and underscores, so every other character
        // becomes "_": "all eight names" gives "all_eight_names".
        std::string n = info.param.name;
        for (char &c : n)
            if (!isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return n;
    });

TEST(ReferenceScan, ReportsTheAttributeOfEachValue)
{
    const QByteArray t = "<applet codebase=\"j/scroll_1\"><applet CODE=\"Scroll_1.class\"><a href=\"x\">";
    QList<ReferenceScan::Attribute> got;
    ReferenceScan::scan(t.constData(), t.size(), [&](const ReferenceScan::Value &v) { got << v.attribute; });
    // Kinds come in text order and do not depend on letter case: CODE gives Code, and codebase is
    // told apart from code although code is its prefix.
    EXPECT_EQ(got, (QList<ReferenceScan::Attribute>{ReferenceScan::Attribute::Codebase, ReferenceScan::Attribute::Code,
                                                    ReferenceScan::Attribute::Href}));
}

TEST(ReferenceScan, ManyTagsWithoutQuotesStayLinear)
{
    // Every tag would search to the end of the text for a quote if the
    // scanner did not remember where the next one is.
    QByteArray t;
    // 200000 copies of the four-byte "<p>x" make 800000 bytes without a quote; rescanning to the
    // end at each tag would take about 200000 × 800000 steps.
    for (int i = 0; i < 200000; ++i)
        t += "<p>x";
    t += "<a href=\"end.html\">";
    // Only the result is checked here; a scanner that searched again at every tag would still
    // pass, only slowly.
    EXPECT_EQ(scanValues(t), QStringList{"end.html"});
}

TEST(SiteReference, SplitsResolvesAndNames)
{
    // split cuts at the first "#" or "?", and the suffix keeps that character: "q.cgi?a=1#b" gives
    // the suffix "?a=1#b".
    EXPECT_EQ(SiteReference::split("page.html#top").file, "page.html");
    EXPECT_EQ(SiteReference::split("page.html#top").suffix, "#top");
    EXPECT_EQ(SiteReference::split("q.cgi?a=1#b").suffix, "?a=1#b");
    // A scheme prefix in any letter case, or a leading "//", counts as a web address.
    for (const char *web : {"http://x/a.html", "HTTPS://x/", "ftp://f/a.gif", "mailto:me@x", "news:comp", "javascript:go()",
                            "//cdn/x.gif", "gopher:x"})
        EXPECT_TRUE(SiteReference::isWebAddress(web)) << web;
    // A drive letter, a "file:" URL and relative or absolute paths stay local.
    for (const char *local : {"a.html", "C:\\web\\a.html", "file:///tmp/a.html", "../x.gif", "/abs/p.html"})
        EXPECT_FALSE(SiteReference::isWebAddress(local)) << local;
    EXPECT_EQ(SiteReference::resolve("../img/a.gif", "/site/sub"), "/site/img/a.gif");
    EXPECT_EQ(SiteReference::resolve("img\\a.gif", "/site"), "/site/img/a.gif");
    EXPECT_EQ(SiteReference::resolve("file:///tmp/x/a.gif", "/site"), "/tmp/x/a.gif");
    EXPECT_EQ(SiteReference::resolve("/abs/p.html", "/site"), "/abs/p.html");
    // bareName keeps the text after the last "/" or "\", and is empty when the value ends in a
    // separator.
    EXPECT_EQ(SiteReference::bareName("a\\b/c\\d.gif"), "d.gif");
    EXPECT_EQ(SiteReference::bareName("dir/"), "");
}

// Sorting: which list, and the "already listed" rules.
TEST(SiteLists, SortsByEndingAndSkipsWhatIsListed)
{
    // The list starts with one document entry whose text and path are both the full path.
    SiteLists l;
    l.append(SiteLists::Documents, {"/site/index.html", "/site/index.html"});
    // sort returns the list it appended the value to, or -1 when it skipped the value; the list
    // follows the file ending, in any letter case.
    EXPECT_EQ(l.sort("b.HTM", "/site"), SiteLists::Documents);
    EXPECT_EQ(l.sort("pic.GIF", "/site"), SiteLists::Images);
    EXPECT_EQ(l.sort("photo.jpg", "/site"), SiteLists::Images);
    EXPECT_EQ(l.sort("style.css", "/site"), SiteLists::Others);
    // Already listed: the same name after the last "/" (any folder) ...
    EXPECT_EQ(l.sort("../index.html", "/site/sub"), -1);
    EXPECT_EQ(l.sort("other/INDEX.HTML", "/site"), -1);
    // ... or after the last "\", or the listed path as a "file:" reference.
    EXPECT_EQ(l.sort("x\\b.htm", "/site"), -1);
    EXPECT_EQ(l.sort("file:///site/index.html", "/elsewhere"), -1);
    // Images and other files: the same text, any letter case.
    EXPECT_EQ(l.sort("PIC.gif", "/site"), -1);
    // Images match on the whole value text, so a folder makes a new entry: it becomes Images[2],
    // after "pic.GIF" and "photo.jpg".
    EXPECT_EQ(l.sort("img/pic.gif", "/site"), SiteLists::Images);
    EXPECT_EQ(l.sort("STYLE.CSS", "/site"), -1);
    // Suffixes are no part of the file; web addresses and empty values are left out.
    EXPECT_EQ(l.sort("c.html#part", "/site"), SiteLists::Documents);
    // -1 here because its file, "c.html", is listed now; "#top" below has no file at all.
    EXPECT_EQ(l.sort("c.html?x=1", "/site"), -1);
    EXPECT_EQ(l.sort("#top", "/site"), -1);
    EXPECT_EQ(l.sort("", "/site"), -1);
    for (const char *web : {"mailto:me@x.org", "http://x.org/a.html", "https://x.org/", "ftp://x/f.gif", "news:x"})
        EXPECT_EQ(l.sort(web, "/site"), -1) << web;

    // Three documents: the appended start entry, "b.HTM" and "c.html". Each entry keeps the value
    // text and the path resolved against the base.
    ASSERT_EQ(l.size(SiteLists::Documents), 3);
    EXPECT_EQ(l.list(SiteLists::Documents)[1], (SiteEntry{"b.HTM", "/site/b.HTM"}));
    EXPECT_EQ(l.list(SiteLists::Documents)[2], (SiteEntry{"c.html", "/site/c.html"}));
    EXPECT_EQ(l.list(SiteLists::Images)[2], (SiteEntry{"img/pic.gif", "/site/img/pic.gif"}));

    // A removed entry no longer counts as listed.
    l.removeAt(SiteLists::Others, 0);
    // Others held only "style.css", so removing index 0 lets it be added again.
    EXPECT_EQ(l.sort("style.css", "/site"), SiteLists::Others);
}

TEST(ReferenceScanFile, CollectsDocumentsInListOrderAndReportsUnreadableOnes)
{
    // index.html names sub/a.html and gone.html. sub/a.html names index.html again through "..",
    // and adds b.html, resolved in its own folder; sub/b.html only adds an image. gone.html is
    // never written, so it cannot be opened.
    TestEnv env;
    QDir(env.work.path()).mkpath("sub");
    env.writeFile("index.html", "<a href=\"sub/a.html\">a</a><img src=\"x.gif\"><a href=\"gone.html\">g</a>");
    env.writeFile("sub/a.html", "<a href=\"../index.html\">back</a><a href=\"b.html#top\">b</a><img src=\"../x.gif\">");
    env.writeFile("sub/b.html", "<a href=\"a.html\">loop</a><body background=\"bg.jpg\">");
    SiteLists lists;
    QStringList messages, current;
    collectSite(env.workPath("index.html"), lists, [&](const QString &m) { messages << m; },
                [&](const QString &c, qint64 scanned, qint64 found) {
                    // Called once per document, in list order: scanned is the number of documents
                    // reported before it and found the number listed so far. For b.html, scanned
                    // is 3 and found is 4.
                    current << c;
                    EXPECT_EQ(scanned, current.size() - 1);
                    EXPECT_GT(found, scanned);
                });
    QStringList docs;
    for (const SiteEntry &e : lists.list(SiteLists::Documents))
        docs << e.text;
    // Documents are kept and scanned in the order they were first found. The start file keeps its
    // full path as text, and b.html drops its "#top".
    EXPECT_EQ(docs, (QStringList{env.workPath("index.html"), "sub/a.html", "gone.html", "b.html"}));
    EXPECT_EQ(lists.list(SiteLists::Documents)[3].path, env.workPath("sub/b.html"));
    EXPECT_EQ(current, docs);
    // The unreadable document gives one message, yet stays in the list.
    EXPECT_EQ(messages, QStringList{"Can't open file: " + env.workPath("gone.html")});
    // Images: "x.gif", then "../x.gif" from sub/a.html, whose text differs though it names the
    // same file, then "bg.jpg", resolved in sub.
    ASSERT_EQ(lists.size(SiteLists::Images), 3);
    EXPECT_EQ(lists.list(SiteLists::Images)[1].text, "../x.gif");
    EXPECT_EQ(lists.list(SiteLists::Images)[2].path, env.workPath("sub/bg.jpg"));
}

TEST(ReferenceScanFile, DecodesWindows1252Values)
{
    TestEnv env;
    // The value holds one byte that is not valid UTF-8, so the file is taken as Windows-1252, and
    // the listed text is the same word in UTF-8.
    env.writeFile("w.html", "<img src=\"caf\xe9.gif\">");
    SiteLists lists;
    // scanFile is given an empty message callback.
    scanFile(env.workPath("w.html"), lists, {});
    ASSERT_EQ(lists.size(SiteLists::Images), 1);
    EXPECT_EQ(lists.list(SiteLists::Images)[0].text, QString::fromUtf8("caf\xc3\xa9.gif"));
}

TEST(ReferenceScan, FuzzRegressionsScan)
{
    // Each file in the regressions folder is a raw input with no expected result: the test passes
    // when every span lies inside the bytes and nothing fails.
    const QDir dir(QStringLiteral(PEXORA_FUZZ_PROJECT_DIR "/regressions"));
    for (const QString &f : dir.entryList(QDir::Files)) {
        SourceText src;
        src.bytes = TestEnv::readFile(dir.filePath(f));
        SiteLists lists;
        ReferenceScan::scan(src.bytes.constData(), src.bytes.size(), [&](const ReferenceScan::Value &v) {
            // A failing ASSERT here leaves only the callback, not the loop over files.
            ASSERT_LE(v.start + v.length, src.bytes.size());
            lists.sort(src.decode(v.start, v.length), "/base");
        });
        // An empty map is passed and the result is not checked; only the handling of the input is
        // exercised.
        rewriteReferences(src, "/base", RewriteMap{});
    }
}

} // namespace
