/*
 * Tests the reference scanners used when a site is collected and published. They cover the tag and
 * attribute splitter, the CSS url() and @import finder, the every-reference scan with its
 * file-part decoding, percent and character-reference helpers, rewriting through a RewriteMap, and
 * collectSite's lists. The table-driven suites pair an input with the exact list of strings the
 * helpers attributes, cssValues and everyFile must return. The FixtureSite tests copy a checked-in
 * site, collect and publish it in one of the two ScanModes, and compare each reference's target in
 * the source and the output, as read by a Python script.
 */
#include "Printers.h"
#include "PythonScript.h"
#include "TestEnv.h"
#include "project/AttributeTokenizer.h"
#include "project/CssReferences.h"
#include "project/EveryReference.h"
#include "project/SiteLists.h"
#include "project/SitePublisher.h"

#include <QDir>
#include <QDirIterator>
#include <QJsonArray>
#include <gtest/gtest.h>

namespace {

// "tag name=value" for every attribute, values as written.
QStringList attributes(const QByteArray &html)
{
    QStringList out;
    AttributeTokenizer::Handler h;
    // Tag and name come as views and the value as a byte range into html, so the value is cut from
    // the input as written; the cases show the range leaves out the quotes.
    h.attribute = [&](const AttributeTokenizer::Attribute &a) {
        out << QString::fromUtf8(a.tag.data(), qsizetype(a.tag.size())) + ' ' +
                   QString::fromUtf8(a.name.data(), qsizetype(a.name.size())) + '=' +
                   QString::fromUtf8(html.mid(a.start, a.length));
    };
    // The contents of a style element come through their own callback as a range, prefixed
    // "<style>" so the expected lists can tell them from attributes.
    h.styleText = [&](qsizetype s, qsizetype l) { out << "<style>" + QString::fromUtf8(html.mid(s, l)); };
    AttributeTokenizer::tokenize(html.constData(), html.size(), h);
    return out;
}

// One table row: the input bytes and the expected strings; name also names the test instance.
struct Case {
    const char *name;
    QByteArray text;
    QStringList expected;
};
// Lets gtest show a failing case by its name instead of its raw bytes.
void PrintTo(const Case &c, std::ostream *os) { *os << c.name; }

class Tokenizer : public ::testing::TestWithParam<Case> {};
TEST_P(Tokenizer, SplitsTagsAsBrowsersDo) { EXPECT_EQ(attributes(GetParam().text), GetParam().expected); }

// Unquoted values run to a blank or '>' and keep a trailing '/' (src=c.gif/). A valueless
// attribute gives an empty value, and <br/> gives nothing. Tags inside comments, declarations, end
// tags and script text are skipped, though script's own attributes are listed. An unclosed tag or
// style block runs to the end of input.
INSTANTIATE_TEST_SUITE_P(
    Cases, Tokenizer,
    ::testing::Values(
        Case{"AnyOrderAndQuoting",
             "<a class=\"x\" HREF='p q.html' data-x=1 title=t>x</a>",
             {"a class=x", "a HREF=p q.html", "a data-x=1", "a title=t"}},
        Case{"UnquotedUpToBlankOrGt", "<img src=a.gif alt=b><img\nsrc=c.gif/>", {"img src=a.gif", "img alt=b", "img src=c.gif/"}},
        Case{"BlanksAroundEquals", "<a href = \"x.html\" >", {"a href=x.html"}},
        Case{"NoValueAndSlashes", "<input disabled/><br/><p/ id=a>", {"input disabled=", "p id=a"}},
        Case{"GtInsideQuotes", "<a title=\"a>b\" href=\"c.html\">", {"a title=a>b", "a href=c.html"}},
        Case{"CommentsDeclarationsEndTagsPassed",
             "<!-- <a href=\"no.html\"> --><!DOCTYPE html><?xml x?></a href=\"no2.html\"><b id=1>",
             {"b id=1"}},
        Case{"CommentWithDashes", "<!----><a href=x><!-- a -- b --->", {"a href=x"}},
        Case{"ScriptTextPassedStyleTextGiven",
             "<script src=s.js>if (a<b) document.write('<img src=no.gif>')</SCRIPT ><style media=x>@import 'i.css';</style><i id=2>",
             {"script src=s.js", "style media=x", "<style>@import 'i.css';", "i id=2"}},
        Case{"LessThanInText", "a < b <3 <a href=y>", {"a href=y"}},
        Case{"UnclosedTagAtEnd", "<a href=\"x.html", {"a href=x.html"}},
        Case{"UnclosedStyleRunsToEnd", "<style>a{background:url(x.png)}", {"<style>a{background:url(x.png)}"}}),
    [](const auto &info) { return std::string(info.param.name); });

// scan walks the range [0, size) and reports each reference as a range of css. The values come
// without url( ), quotes or surrounding blanks, but escapes stay as written.
QStringList cssValues(const QByteArray &css)
{
    QStringList out;
    CssReferences::scan(css.constData(), 0, css.size(),
                        [&](qsizetype s, qsizetype l) { out << QString::fromUtf8(css.mid(s, l)); });
    return out;
}

class Css : public ::testing::TestWithParam<Case> {};
TEST_P(Css, FindsUrlsAndImports) { EXPECT_EQ(cssValues(GetParam().text), GetParam().expected); }

// References inside comments and strings are ignored. Only a function named exactly url counts, in
// any case, so myurl and src-url do not. A data: URL comes back whole, and input cut short still
// yields its value.
INSTANTIATE_TEST_SUITE_P(
    Cases, Css,
    ::testing::Values(
        Case{"UrlForms", "a{b:url(x.png)} c{d:URL( \"y z.png\" )} e{f:url('w.png')}", {"x.png", "y z.png", "w.png"}},
        Case{"Imports", "@import \"a.css\"; @IMPORT 'b.css' screen; @import url(c.css);", {"a.css", "b.css", "c.css"}},
        Case{"CommentsAndStringsAreNoReferences",
             "/* url(no.png) @import \"no.css\"; */ a{content:\"url(no2.png)\"} b{c:url(yes.png)}",
             {"yes.png"}},
        Case{"NotAFunctionEndingInUrl", "a{b:myurl(no.png); c:src-url(no2)} d{e:url(data:image/png;base64,AA==)}",
             {"data:image/png;base64,AA=="}},
        Case{"EscapedQuoteInString", "a{b:url(\"x\\\"y.png\")}", {"x\\\"y.png"}},
        Case{"CutShort", "a{b:url(x.png", {"x.png"}}),
    [](const auto &info) { return std::string(info.param.name); });

// The every-reference scan, file parts decoded.
QStringList everyFile(const QByteArray &text, bool stylesheet = false)
{
    // filePart reads the value's bytes from src, so src must hold the very text that is scanned.
    SourceText src;
    src.bytes = text;
    QStringList out;
    // Each value is cut to its file part: query and fragment dropped, character and percent
    // references decoded and outer blanks trimmed, as the cases below show.
    auto f = [&](const EveryReference::Value &v) { out << EveryReference::filePart(src, v).file; };
    if (stylesheet)
        EveryReference::scanCss(text.constData(), text.size(), f);
    else
        EveryReference::scanHtml(text.constData(), text.size(), f);
    return out;
}

class Every : public ::testing::TestWithParam<Case> {};
TEST_P(Every, FindsEveryReference) { EXPECT_EQ(everyFile(GetParam().text), GetParam().expected); }

// Covers attributes beyond href and src, archive lists split at commas, srcset candidates, and
// inline and block CSS. The rel rule applies to link only: an a with rel=canonical is still
// listed.
INSTANTIATE_TEST_SUITE_P(
    Cases, Every,
    ::testing::Values(
        Case{"HiddenBehindOtherAttributes",
             "<a class=\"x\" href=\"library/index.html#s\"><link rel=stylesheet href=\"_static/a.css\">"
             "<img alt=\"A\" src=\"_images/p.png\"><script type=x src=\"s.js?v=1\"></script>",
             {"library/index.html", "_static/a.css", "_images/p.png", "s.js"}},
        Case{"EveryAttribute",
             "<body background=b.gif><img lowres=l.gif longdesc=d.html><video poster=p.jpg>"
             "<object data=o.swf codebase=cb archive=\"a.jar, b.jar\"><form action=f.cgi><q cite=c.html>"
             "<applet code=x.class>",
             {"b.gif", "l.gif", "d.html", "p.jpg", "o.swf", "cb", "a.jar", "b.jar", "f.cgi", "c.html", "x.class"}},
        // A link about the page (rel holding canonical, shortlink, edit ...)
        // names no part of it, wherever its rel stands; a stylesheet or an
        // icon is one even with such a word beside it.
        Case{"MetadataLinksAreNoPartOfThePage",
             "<link rel=\"canonical\" href=\"file:///usr/share/doc/x/index.html\"><LINK HREF=a/ REL='Edit'>"
             "<link href=b.css rel=\"stylesheet canonical\"><link rel=shortlink><link href=c.css rel=stylesheet>"
             "<link rel=icon href=i.png><a href=d.html rel=canonical>",
             {"b.css", "c.css", "i.png", "d.html"}},
        Case{"SrcsetCandidates", "<img srcset=\"a.png 1x, b%20c.png 2x,d.png\">", {"a.png", "b c.png", "d.png"}},
        Case{"InlineStyleAndStyleBlock",
             "<p style=\"background:url(../img/a.png)\"><style>@import \"s.css\"; p{b:url(q.png)}</style>",
             {"../img/a.png", "s.css", "q.png"}},
        Case{"CharacterAndPercentReferences",
             "<a href=\"a&amp;b.html?x=1&amp;y=2\"><a href=\"my%20page.html\"><a href=\"&#x63;af&#233;.html\">"
             "<a href=\"100%.html\"><a href=\" blank.html \">",
             {"a&b.html", "my page.html", QString::fromUtf8("caf\xc3\xa9.html"), "100%.html", "blank.html"}},
        Case{"NotInTextScriptsOrComments",
             "href=\"no.html\" <!-- <a href=no2.html> --><script>x='<img src=no3.png>'</script><a HREF=yes.html>",
             {"yes.html"}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(EveryReference, StylesheetsAndEncoding)
{
    // In stylesheet mode, url() and @import both count, and %20 is decoded to a blank.
    EXPECT_EQ(everyFile("@import url(\"../b.css\"); a{x:url(f%20n.woff2)}", true), (QStringList{"../b.css", "f n.woff2"}));
    // Blank, #, ?, &, the double quote, parentheses and % are escaped, while non-ASCII letters
    // stay as they are.
    EXPECT_EQ(EveryReference::percentEncode("my page#1?&\"(x)%.html"), "my%20page%231%3F%26%22%28x%29%25.html");
    EXPECT_EQ(EveryReference::percentEncode(QString::fromUtf8("caf\xc3\xa9.html")), QString::fromUtf8("caf\xc3\xa9.html"));
    // A cut-short escape such as "%2" is kept as written.
    EXPECT_EQ(EveryReference::percentDecode("caf%C3%A9%2"), QString::fromUtf8("caf\xc3\xa9%2"));
    EXPECT_EQ(EveryReference::percentDecode("caf%E9"), QString::fromUtf8("caf\xc3\xa9")); // not UTF-8: Latin-1
    // Named and numeric references are decoded, even the hex one without its ';'. Unknown names
    // and a bare '&' stay as written.
    EXPECT_EQ(EveryReference::decodeCharacterReferences("&amp;&lt;&#65;&#x42&unknown;&"), "&<AB&unknown;&");
}

// Rewriting in every-reference mode: the file part gets the site's name,
// encoded; the suffix and everything else keep their bytes.
TEST(EveryReference, RewritesOnlyTheFilePart)
{
    // Values resolve against the base /w: sub/my%20page.html becomes the key /w/sub/my page.html,
    // while /abs.html is taken as it stands.
    SourceText src;
    src.bytes = "<a class=x href='sub/my%20page.html?a=1&amp;b=2#t'>x</a>\r\n"
                "<img srcset=\"i/a.png 1x, i/b.png 2x\" alt=a>"
                "<p style=\"background:url(&quot;../up.png&quot;)\">"
                "<a href=\"/abs.html\"><a href=\"gone.html\"><a href=\"http://x.org/a.html\"><a href=\"#top\">";
    // byPath maps a source file's resolved absolute path to its published name.
    RewriteMap map;
    map.byPath.insert("/w/sub/my page.html", "my page-2.html");
    map.byPath.insert("/w/i/a.png", "a.png");
    map.byPath.insert("/w/i/b.png", "b.png");
    // ../up.png, resolved from /w, gives /up.png.
    map.byPath.insert("/up.png", "up.png");
    // The last argument, false, scans the text as HTML.
    const RewriteResult r = rewriteEveryReference(src, "/w", map, false);
    EXPECT_TRUE(r.changed);
    // Only the file part changes, and the new name is percent-encoded. Quotes, &amp; in the query,
    // #t and the &quot; around the url keep their bytes. The fragment-only #top and the http URL
    // are left untouched.
    EXPECT_EQ(r.text, "<a class=x href='my%20page-2.html?a=1&amp;b=2#t'>x</a>\r\n"
                      "<img srcset=\"a.png 1x, b.png 2x\" alt=a>"
                      "<p style=\"background:url(&quot;up.png&quot;)\">"
                      "<a href=\"/abs.html\"><a href=\"gone.html\"><a href=\"http://x.org/a.html\"><a href=\"#top\">");
    // missing counts the references per resolved path that has no entry in the map. The http and
    // #top references are not counted.
    EXPECT_EQ(r.missing, (QHash<QString, int>{{"/abs.html", 1}, {"/w/gone.html", 1}}));

    // A stylesheet: references resolve against its own folder.
    SourceText css;
    css.bytes = "@import 'more.css';\nbody{background:url(../img/a.png) } /* url(x.png) */";
    RewriteMap cssMap;
    cssMap.byPath.insert("/w/css/more.css", "more.css");
    cssMap.byPath.insert("/w/img/a.png", "a-2.png");
    // true scans as CSS with the stylesheet's own folder as base, so ../img/a.png resolves to
    // /w/img/a.png. The url inside the comment is not changed.
    const RewriteResult c = rewriteEveryReference(css, "/w/css", cssMap, true);
    EXPECT_EQ(c.text, "@import 'more.css';\nbody{background:url(a-2.png) } /* url(x.png) */");
}

TEST(EveryReference, CollectingReadsStylesheetsAndFollowsTheirReferences)
{
    TestEnv env;
    QDir(env.work.path()).mkpath("s/css");
    QDir(env.work.path()).mkpath("s/img");
    env.writeFile("s/index.html", "<link rel=stylesheet href=\"css/a.css\"><a class=n href=two.html>2</a>"
                                  "<a href=\"/root.html\">r</a>");
    env.writeFile("s/two.html", "<img alt=x src=img/p.png>");
    env.writeFile("s/css/a.css", "@import 'b.css'; body{background:url(../img/bg.gif)}");
    env.writeFile("s/css/b.css", "@font-face{src:url(f.woff)}");
    SiteLists lists;
    QStringList messages;
    QList<qint64> found;
    // Collection starts at index.html. References found in css/a.css resolve against s/css, which
    // is why f.woff's path lies in s/css.
    collectSite(
        env.workPath("s/index.html"), lists, [&](const QString &m) { messages << m; },
        [&](const QString &, qint64, qint64 f) { found << f; }, ScanMode::EveryReference);
    auto texts = [&](SiteLists::Kind k) {
        QStringList t;
        for (const SiteEntry &e : lists.list(k))
            t << e.text;
        return t;
    };
    // The start page is kept as its full path and the others as written. /root.html, which does
    // not exist, is still listed.
    EXPECT_EQ(texts(SiteLists::Documents), (QStringList{env.workPath("s/index.html"), "two.html", "/root.html"}));
    EXPECT_EQ(texts(SiteLists::Images), QStringList{"../img/bg.gif"});
    EXPECT_EQ(texts(SiteLists::Others), (QStringList{"css/a.css", "img/p.png", "b.css", "f.woff"}));
    EXPECT_EQ(lists.list(SiteLists::Others)[3].path, env.workPath("s/css/f.woff"));
    // A missing document is no message here: publishing sums such references up.
    EXPECT_EQ(messages, QStringList());
    // Documents and stylesheets found so far, before each scan.
    EXPECT_EQ(found, (QList<qint64>{1, 4, 4, 4, 5}));
}

} // namespace

namespace {

// The checked-in fixture site, copied into a work folder.
QString copyFixture(const QString &into)
{
    // PEXORA_SOURCE_DIR is joined to the literal at compile time.
    const QString from = QStringLiteral(PEXORA_SOURCE_DIR "/tests/project/site_fixture");
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        // Relative paths keep the fixture's folder layout, so each target folder is made before
        // its copy.
        const QString to = into + '/' + QDir(from).relativeFilePath(f);
        QDir().mkpath(QFileInfo(to).path());
        QFile::copy(f, to);
    }
    return into + "/index.html";
}

class FixtureSite : public ::testing::Test {
protected:
    // Copies the fixture to src, collects it from index.html and publishes it into out/site.
    // Collection messages and publisher failures go to messages, other publisher notes to
    // warnings.
    void publish(ScanMode mode)
    {
        index = copyFixture(env.workPath("src"));
        QDir(env.work.path()).mkdir("out");
        collectSite(index, lists, [&](const QString &m) { messages << m; }, {}, mode);
        SitePublisher p;
        p.mode = mode;
        p.onMessage = [&](const QString &m, bool failure) { (failure ? messages : warnings) << m; };
        result = p.publish(lists, env.workPath("out"), "site", env.home.path());
    }
    QStringList texts(SiteLists::Kind k) const
    {
        QStringList t;
        for (const SiteEntry &e : lists.list(k))
            t << e.text;
        return t;
    }

    TestEnv env;
    QString index;
    SiteLists lists;
    QStringList messages, warnings;
    SitePublisher::Result result;
};

// Every local reference of the published site, read by html5lib, leads to
// a file of the site with the bytes of the file that the same reference of
// the source leads to; the ones that led nowhere are left as written.
TEST_F(FixtureSite, EveryReferenceModePublishesASiteWithoutBrokenLinks)
{
    publish(ScanMode::EveryReference);
    EXPECT_EQ(messages, QStringList());
    // Exactly two warnings: one for renamed name clashes and one for missing targets.
    ASSERT_EQ(warnings.size(), 2) << warnings.join('\n').toStdString();
    // Clashing names get -2 and -3 in the order listed, while the top index.html keeps its name.
    EXPECT_EQ(warnings[0], "These files share their name with another file of the site and are published under a name "
                           "of their own; references to them use it:\n"
                           "index-2.html: " + env.workPath("src/docs/index.html") + "\nindex-3.html: " +
                               env.workPath("src/api/index.html") + "\na-2.png: " + env.workPath("src/img/a.png"));
    // 3 references point at 2 missing targets, and the absolute /root.html path stays as written.
    EXPECT_EQ(warnings[1], "3 references to 2 missing files, left as written:\n/pexora-fixture-nowhere/root.html\n" +
                               env.workPath("src/removed.html"));

    // The script maps each file to a list of [reference, resolved target or null] pairs. Source
    // and site lists run in the same order, so the loop compares them by index.
    const QJsonObject source = runJsonScript("tests/project/site_links.py", env.workPath("src"))["files"].toObject();
    const QJsonObject site = runJsonScript("tests/project/site_links.py", env.workPath("out/site"))["files"].toObject();
    // Published name → source path; the site's JSON must list exactly these documents and
    // stylesheets.
    const QMap<QString, QString> from{{"index.html", "index.html"},      {"index-2.html", "docs/index.html"},
                                      {"index-3.html", "api/index.html"}, {"about.html", "about.html"},
                                      {"my notes.html", "my notes.html"}, {"guide.html", "docs/guide.html"},
                                      {"site.css", "css/site.css"},       {"print.css", "css/print.css"}};
    EXPECT_EQ(site.keys(), QStringList(from.keyBegin(), from.keyEnd()));
    int checked = 0;
    for (auto it = from.cbegin(); it != from.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        const QJsonArray got = site[it.key()].toArray();
        const QJsonArray want = source[it.value()].toArray();
        ASSERT_EQ(got.size(), want.size());
        for (qsizetype i = 0; i < got.size(); ++i) {
            const QJsonArray g = got[i].toArray(), w = want[i].toArray();
            SCOPED_TRACE(w[0].toString().toStdString());
            // A reference that led nowhere in the source must read the same in the site.
            if (w[1].isNull()) {
                EXPECT_EQ(g[0].toString(), w[0].toString());
                continue;
            }
            ASSERT_TRUE(g[1].isString()) << g[0].toString().toStdString();
            // Every resolved target lies directly in out/site, with no subfolders.
            EXPECT_EQ(QFileInfo(g[1].toString()).absolutePath(), env.workPath("out/site"));
            // Documents and stylesheets are their sources rewritten; other
            // files keep their bytes.
            const QString name = QFileInfo(g[1].toString()).fileName();
            // For a document or stylesheet, the source reference must lead to that file's source
            // through the name map; any other file is compared byte for byte.
            if (from.contains(name))
                EXPECT_EQ(env.workPath("src/" + from[name]), w[1].toString());
            else
                EXPECT_EQ(TestEnv::readFile(g[1].toString()), TestEnv::readFile(w[1].toString())) << name.toStdString();
            ++checked;
        }
    }
    // 25 resolved references in all, so no pair is skipped unnoticed.
    EXPECT_EQ(checked, 25);
    // Written back encoded, suffixes as written.
    const QByteArray home = TestEnv::readFile(env.workPath("out/site/index.html"));
    // The blank is written back as %20, and the query with &amp; and #top keeps its bytes.
    EXPECT_TRUE(home.contains("<a href=\"my%20notes.html\">Notes</a>"));
    EXPECT_TRUE(home.contains("<a href=\"guide.html?x=1&amp;y=2\">Guide</a>"));
    EXPECT_TRUE(home.contains("<a class=\"nav\" href=\"index-3.html#top\">"));
}

// The first-quoted-value mode finds what it always found; a second file of
// a name already listed is listed (and renamed) instead of being dropped.
TEST_F(FixtureSite, FirstQuotedModeKeepsItsListsAndRenamesClashes)
{
    // FirstQuoted lists the values as written and finds no images here. The index.html named by
    // docs/index.html comes in as a second document, whose path is src/docs/index.html.
    publish(ScanMode::FirstQuoted);
    EXPECT_EQ(texts(SiteLists::Documents), (QStringList{index, "my%20notes.html", "docs/guide.html",
                                                        "/pexora-fixture-nowhere/root.html", "removed.html",
                                                        "index.html", "../api/index.html"}));
    EXPECT_EQ(lists.list(SiteLists::Documents)[5].path, env.workPath("src/docs/index.html"));
    EXPECT_EQ(texts(SiteLists::Images), QStringList());
    EXPECT_EQ(texts(SiteLists::Others), (QStringList{"../css/site.css", "img/a.png"}));
    // The renamed index-2.html is its source with each listed reference replaced by its published
    // name; ../api/index.html becomes index-3.html.
    EXPECT_EQ(TestEnv::readFile(env.workPath("out/site/index-2.html")),
              TestEnv::readFile(env.workPath("src/docs/index.html"))
                  .replace("../css/site.css", "site.css")
                  .replace("../index.html", "index.html")
                  .replace("../api/index.html", "index-3.html")
                  .replace("img/a.png", "a.png"));
    EXPECT_EQ(TestEnv::readFile(env.workPath("out/site/a.png")), "PNG docs/img/a.png");
}

} // namespace
