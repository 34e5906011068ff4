// Each rule on small pages: flagged where it should be, silent where the
// markup is right (omitted end tags that HTML allows raise nothing).
#include "CheckHelpers.h"
#include "markup/ReferenceResolver.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace markup;

namespace {

// One rule check: the page piece, the rule name and how often that rule must be reported; problems
// of other rules are ignored.
struct RuleCase {
    const char *rule;
    QByteArray html;  // a piece of a body, or a whole page starting with "<!" or "<html"
    int count;        // problems of that rule expected
};

// Pieces go through page() to become a full page; only text starting with "<!", "<html" or "<HTML"
// counts as a page already, so a mixed-case "<Html" would still be wrapped.
QByteArray wrap(const QByteArray &html)
{
    return html.startsWith("<!") || html.startsWith("<html") || html.startsWith("<HTML") ? html : page(html);
}

// Counts only c.rule among the reported rules, so a count of 0 still passes when other rules fire;
// on failure the message lists every rule found.
void runCases(const std::vector<RuleCase> &cases, const CheckOptions &options = {})
{
    for (const RuleCase &c : cases) {
        const QStringList rules = rulesOf(wrap(c.html), options);
        EXPECT_EQ(rules.count(QLatin1String(c.rule)), c.count) << c.rule << ": " << c.html.toStdString() << "\n got: "
                                                               << rules.join(QLatin1Char(' ')).toStdString();
    }
}

} // namespace

TEST(MarkupRules, ValidPagesWithOmittedEndTagsRaiseNothing)
{
    // Each page omits end tags where HTML allows it or holds tag-like text in raw-text elements,
    // and must raise no problem of any rule or severity.
    const QByteArray pages[] = {
        page("<p>one\n<p>two\n<ul><li>a<li>b</ul>\n<ol><li>x<li><p>y</ol>"),
        page("<dl><dt>t<dd>d<dt>u<dd>e</dl>"),
        page("<select aria-label=s><optgroup label=a><option>1<option>2<optgroup label=b><option>3</select>"),
        page("<table><caption>c<colgroup><col><col><thead><tr><th>a<th>b<tbody><tr><td>1<td>2<tr><td>3<td>4"
             "<tfoot><tr><td>5<td>6</table>"),
        page("<ruby>漢<rb>字<rp>(<rt>kan<rp>)</ruby>"),
        page("<p>a<table><tr><td>x</table><p>b<hr><p>c<pre>d</pre>"),
        page("<p><b>bold <i>both</i></b> &amp; &copy; &#169; &#xa9; a&b <br/> <img src=x.png alt=\"\">"),
        page("<svg viewBox=\"0 0 1 1\"><path d=\"M0 0\"/><text>t</text></svg><math><mi>x</mi></math>"),
        page("<form><label>Name <input name=n></label><label for=e>Mail</label><input id=e type=email>"
             "<input type=submit><input type=hidden name=h><button>Go</button></form>"),
        page("<a href=\"#here\">Jump</a><p id=here>here<a href=\"#top\">Top</a><span id=old></span><a href=\"#old\">old</a>"),
        "<!DOCTYPE html><html lang=en><title>Minimal</title><p>All end tags left out",
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=utf-8>\n<title>t</title>\n<script>"
        "document.write('<p></div>');</script>\n<style>p::after{content:'</p>'}</style>\n</head>\n<body>\n"
        "<textarea aria-label=x></p><b></textarea>\n</body>\n</html>\n",
    };
    for (const QByteArray &p : pages) {
        const auto problems = checkHtml(p);
        EXPECT_TRUE(problems.isEmpty()) << p.toStdString() << "\n got: " << problemList(problems).join(QLatin1Char(' ')).toStdString();
    }
}

TEST(MarkupRules, ParseErrors)
{
    // Counts are per occurrence: the quote, apostrophe, equals sign and backtick in the unquoted
    // title give four problems, and "<!-->", "<!--->", "<!x>" and "<?php ?>" give four
    // comment-syntax ones. Whitespace-only text in a table is not misplaced but other text is,
    // "--" inside a comment is accepted, and "&copy=2" inside an href query is not reported.
    runCases({
        {"stray-end-tag", "<p>x</p></p>", 1},
        {"stray-end-tag", "</span>", 1},
        {"stray-end-tag", "<b>x</b>", 0},
        {"stray-end-tag", "<div>x</div></div>", 1},
        {"stray-end-tag", "<p>x</br>", 1},
        {"unclosed-element", "<div><span>x</div>", 2},   // the end tag and the SPAN
        {"unclosed-element", "<section><div>x</section>", 2},
        {"unclosed-element", "<div>open at the end", 2},  // at </body> and the DIV
        {"unclosed-element", "<ul><li>a<li>b</ul>", 0},
        {"unclosed-element", "<table><tr><td><div>x</table>", 2},
        {"misnested-tag", "<p><b><i>x</b></i>", 1},
        {"misnested-tag", "<p><a href=a>1<a href=b>2</a>", 1},
        {"misnested-tag", "<h1>a<h2>b</h2>", 1},
        {"misnested-tag", "<p><b>x</b><i>y</i>", 0},
        {"duplicate-attribute", "<p id=a ID=b>", 1},
        {"duplicate-attribute", "<p id=a class=b>", 0},
        {"unquoted-value-char", "<p title=a<b>x", 1},
        {"unquoted-value-char", "<p title=a\"b'c=d`e>x", 4},
        {"unquoted-value-char", "<p title=\"a<b\">x", 0},
        {"tag-syntax", "<p class=\"a\"title=\"b\">x", 1},
        {"tag-syntax", "<div/>x</div>", 1},
        {"tag-syntax", "<p>1 < 2", 1},
        {"tag-syntax", "<p>1 &lt; 2", 0},
        {"character-reference", "<p>&amp &copy", 2},
        {"character-reference", "<p>&#0; &#xD800; &#x110000;", 3},
        {"character-reference", "<a href=\"?a=1&copy=2\">x</a>", 0},
        {"character-reference", "<p>&notit; &unknown; & x", 1},
        {"misplaced-tag", "<table><div>x</div><tr><td>y</table>", 1},
        {"misplaced-tag", "<table>text<tr><td>y</table>", 1},
        {"misplaced-tag", "<table> <tr><td>y</table>", 0},
        {"stray-start-tag", "<td>cell</td>", 1},
        {"stray-start-tag", "<form><form></form>", 1},
        {"comment-syntax", "<!--> <!---> <!x> <?php ?>", 4},
        {"comment-syntax", "<!-- fine -- still fine --> <!---->", 0},
    });
}

TEST(MarkupRules, EndOfPageInsideCommentsAndTags)
{
    // Each page ends inside a comment or a tag, or has content after </body>; text there counts,
    // while whitespace alone does not.
    runCases({
        {"unterminated-comment", "<!DOCTYPE html><html lang=en><title>t</title><!-- open", 1},
        {"eof-in-tag", "<!DOCTYPE html><html lang=en><title>t</title><p class=\"x", 1},
        {"eof-in-tag", "<!DOCTYPE html><html lang=en><title>t</title><p class=x", 1},
        {"content-after-body", "<!DOCTYPE html><html lang=en><title>t</title><body></body>text", 1},
        {"content-after-body", "<!DOCTYPE html><html lang=en><title>t</title><body></body> \n", 0},
    });
}

TEST(MarkupRules, DocumentRules)
{
    // A doctype with the legacy-compat system identifier is accepted, one with a public identifier
    // is not, and a second doctype later on counts. A title inside svg does not count as the
    // page's title, and xml:lang on html is enough for html-lang.
    runCases({
        {"doctype", "<html lang=en><title>t</title>", 1},
        {"doctype", "<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01//EN\" \"http://www.w3.org/TR/html4/strict.dtd\"><html lang=en><title>t</title>", 1},
        {"doctype", "<!DOCTYPE html SYSTEM \"about:legacy-compat\"><html lang=en><title>t</title>", 0},
        {"doctype", "<!DOCTYPE html><html lang=en><title>t</title><!DOCTYPE html>", 1},
        {"title", "<!DOCTYPE html><html lang=en><head></head><body>x", 1},
        {"title", "<!DOCTYPE html><html lang=en><title> </title>", 1},
        {"title", "<!DOCTYPE html><html lang=en><svg><title>not the page's</title></svg>", 1},
        {"html-lang", "<!DOCTYPE html><html><title>t</title>", 1},
        {"html-lang", "<!DOCTYPE html><title>t</title>", 1},
        {"html-lang", "<!DOCTYPE html><html xml:lang=en><title>t</title>", 0},
    });
}

TEST(MarkupRules, ContentRules)
{
    // Repeated ids count once for each copy after the first, so three "a" give 2, and case
    // matters. img-alt accepts an empty alt, a title or a figcaption and ignores svg image;
    // control-label skips hidden and submit inputs; link-text needs text, a non-empty alt or
    // aria-label, and ignores an a without href. missing-anchor decodes percent escapes and skips
    // "#", "#top" and other pages. Obsolete attributes count one each: bgcolor, border and
    // cellpadding on the table plus align and valign on the cell make 5.
    runCases({
        {"duplicate-id", "<p id=a>1<p id=b>2<div id=a>3</div><span id=a></span>", 2},
        {"duplicate-id", "<p id=a>1<p id=A>2", 0},
        {"img-alt", "<img src=a.png>", 1},
        {"img-alt", "<img src=a.png alt=\"\">", 0},
        {"img-alt", "<img src=a.png title=\"A chart\">", 0},
        {"img-alt", "<figure><img src=a.png><figcaption>Chart</figcaption></figure>", 0},
        {"img-alt", "<svg><image href=a.png /></svg>", 0},
        {"control-label", "<input name=q>", 1},
        {"control-label", "<select name=s><option>1</select><textarea name=t></textarea>", 2},
        {"control-label", "<label>Q <input name=q></label>", 0},
        {"control-label", "<label for=q>Q</label><input id=q>", 0},
        {"control-label", "<input aria-label=Search><input title=Search><input type=hidden><input type=submit>", 0},
        {"link-text", "<a href=a.html></a>", 1},
        {"link-text", "<a href=a.html> <img src=a.png alt=\"\"> </a>", 1},
        {"link-text", "<a href=a.html><img src=a.png alt=Home></a>", 0},
        {"link-text", "<a href=a.html aria-label=Home></a>", 0},
        {"link-text", "<a href=a.html><span>Home</span></a>", 0},
        {"link-text", "<a name=x></a>", 0},
        {"missing-anchor", "<a href=\"#nowhere\">x</a>", 1},
        {"missing-anchor", "<a href=\"#there\">x</a><div id=there></div>", 0},
        {"missing-anchor", "<a href=\"#old\">x</a><a name=old></a>", 0},
        {"missing-anchor", "<a href=\"#caf%C3%A9\">x</a><p id=\"café\">", 0},
        {"missing-anchor", "<a href=\"#\">x</a><a href=\"#top\">y</a><a href=\"other.html#z\">z</a>", 0},
        {"obsolete", "<center>x</center><font color=red>y</font><marquee>z</marquee>", 3},
        {"obsolete", "<table bgcolor=red border=1 cellpadding=2><tr><td align=left valign=top>x</table>", 5},
        {"obsolete", "<!DOCTYPE html><html lang=en><title>t</title><frameset><frame src=a.html></frameset>", 2},
        {"obsolete", "<p align=center><br clear=all><a name=x>y</a>", 3},
        {"obsolete", "<div class=center><p style=\"text-align:center\">x", 0},
    });
}

TEST(MarkupRules, ObsoleteMessagesNameTheReplacement)
{
    // Only the two elements give obsolete messages, in source order and at Info severity; the
    // bgcolor on the extra body tag yields none.
    const auto problems = checkHtml(page("<center>x</center>\n<body bgcolor=red>\n<strike>y</strike>"));
    QStringList messages;
    for (const Problem &p : problems)
        if (p.rule == QLatin1String("obsolete")) {
            EXPECT_EQ(p.severity, Severity::Info);
            messages.append(p.message);
        }
    EXPECT_EQ(messages, QStringList({QStringLiteral("The “center” element is obsolete. Use CSS instead."),
                                     QStringLiteral("The “strike” element is obsolete. Use “del” or “s” instead.")}));
}

TEST(MarkupRules, EveryRuleCanBeSwitchedOff)
{
    // The page sets off several rules at once, so switching off each one can be shown to silence
    // only that rule.
    const QByteArray html = "<html><p id=a><p id=a><img src=x.png></span><center>c</center><a href=\"#no\"></a>"
                            "<input><div>";
    CheckOptions all;
    // With every listed rule disabled nothing is reported, so no problem comes from a rule missing
    // from checkRules().
    for (const RuleInfo &r : checkRules())
        all.disabled.insert(QLatin1String(r.name));
    EXPECT_TRUE(checkHtml(html, all).isEmpty());
    for (const RuleInfo &r : checkRules()) {
        CheckOptions one;
        one.disabled.insert(QLatin1String(r.name));
        for (const Problem &p : checkHtml(html, one))
            EXPECT_NE(p.rule, QLatin1String(r.name));
    }
    // With nothing disabled, the two id=a give one duplicate-id, showing that the page does
    // trigger rules.
    EXPECT_EQ(rulesOf(html).count(QStringLiteral("duplicate-id")), 1);
}

TEST(MarkupRules, ProblemsCarryLinesColumnsAndRanges)
{
    // Lines depend on where page() places the piece; columns count characters, so "<p>é " is five
    // and "<span>" starts at column 6, and "<p>é <span>x" is twelve, putting "</p>" at 13. The
    // ranges are byte offsets into html.
    const QByteArray html = page("<p>é <span>x</p>\n</div>");
    const auto problems = checkHtml(html);
    QStringList got;
    for (const Problem &p : problems)
        got.append(QStringLiteral("%1:%2 %3 %4").arg(p.line).arg(p.column).arg(p.rule,
                                                                              QString::fromUtf8(html.mid(p.range.start, p.range.length()))));
    EXPECT_EQ(got, QStringList({QStringLiteral("5:6 unclosed-element <span>"), QStringLiteral("5:13 unclosed-element </p>"),
                                QStringLiteral("6:1 stray-end-tag </div>")}));
}

TEST(MarkupRules, AQStringIsCheckedAsItsUtf8)
{
    // The ranges are byte offsets into the UTF-8 text, while the column counts "é" once: "<p>é" is
    // four characters, so "</span>" is at column 5.
    const QString text = QString::fromUtf8(page("<p>é</span>"));
    const auto problems = checkHtml(text);
    ASSERT_EQ(problems.size(), 1);
    const QByteArray utf8 = text.toUtf8();
    EXPECT_EQ(utf8.mid(problems[0].range.start, problems[0].range.length()), "</span>");
    EXPECT_EQ(problems[0].column, 5);
}

TEST(MarkupRules, MissingFilesResolveLikeThePublishedSite)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The site holds index.html, docs/index.htm, "img/a b.png", style.css and an empty directory
    // named empty.
    const QDir root(dir.path());
    root.mkpath(QStringLiteral("docs"));
    root.mkpath(QStringLiteral("empty"));
    root.mkpath(QStringLiteral("img"));
    for (const char *f : {"index.html", "docs/index.htm", "img/a b.png", "style.css"}) {
        QFile file(root.filePath(QLatin1String(f)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    CheckOptions options;
    options.filePath = root.filePath(QStringLiteral("index.html"));
    options.resolver = std::make_shared<FileReferenceResolver>(dir.path());
    // A folder link resolves to its index file with or without the slash, "%20" is decoded, the
    // fragment and query are dropped, and a leading "/" is the site root. Other schemes and
    // protocol-relative links are not checked, and a base href to another site leaves relative
    // links unchecked. The third case's four are the missing page, the folder without an index,
    // the missing image and the stylesheet above the root; in the last case only the missing file:
    // address counts.
    runCases({
        {"missing-file", "<a href=\"docs/\">d</a><a href=docs>d</a><img src=\"img/a%20b.png\" alt=\"\">"
                         "<a href=\"index.html#x\">i</a><a href=\"index.html?q=1\">q</a><a href=\"/style.css\">s</a>", 0},
        {"missing-file", "<a href=\"https://example.com/x\">w</a><a href=\"//cdn.example/x.js\">c</a>"
                         "<a href=\"mailto:a@b.c\">m</a><img src=\"data:image/png;base64,AAAA\" alt=\"\">"
                         "<a href=\"javascript:void(0)\">j</a>", 0},
        {"missing-file", "<a href=\"gone.html\">g</a><a href=\"empty/\">e</a><img src=\"img/missing.png\" alt=\"\">"
                         "<link rel=stylesheet href=\"../outside.css\">", 4},
        {"missing-file", "<base href=\"https://example.com/\"><a href=\"gone.html\">g</a>", 0},
        // As publishing reads them: "file:" addresses and backslashes name
        // files; a link about the page names none.
        {"missing-file", "<a href=\"file://" + root.filePath(QStringLiteral("style.css")).toUtf8() +
                             "\">f</a><a href=\"docs\\index.htm\">b</a><a href=\"file://" +
                             root.filePath(QStringLiteral("gone.css")).toUtf8() + "\">g</a>"
                             "<link rel=canonical href=\"file:///nowhere/index.html\"><a href=\"/\">r</a>", 1},
    }, options);
    // Without the page's own path nothing is resolved.
    CheckOptions untitled;
    // The same resolver is reused so that only the missing filePath differs from the cases above.
    untitled.resolver = options.resolver;
    EXPECT_FALSE(rulesOf(page("<a href=gone.html>g</a>"), untitled).contains(QStringLiteral("missing-file")));
}

TEST(MarkupRules, TheHelpPageListsEveryRuleOnceAndChecksClean)
{
    // For each rule the help page must hold exactly one row starting with its name and severity
    // name, and there must be as many such rows as rules, so no row is left over.
    QFile f(QStringLiteral(PEXORA_SOURCE_DIR "/help/check_rules.html"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray help = f.readAll();
    for (const RuleInfo &r : checkRules()) {
        const QByteArray row = QByteArray("<tr><td><code>") + r.name + "</code></td><td>" + severityName(r.severity).toUtf8() + "</td>";
        EXPECT_EQ(help.count(row), 1) << r.name;
    }
    EXPECT_EQ(help.count("<tr><td><code>"), qsizetype(checkRules().size()));
    EXPECT_EQ(findRule(QStringLiteral("no-such-rule")), nullptr);
    CheckOptions options;
    options.filePath = f.fileName();
    // The help page is checked with its own path and a FileReferenceResolver given no root, so
    // every rule must pass on it, missing-file included.
    options.resolver = std::make_shared<FileReferenceResolver>();
    EXPECT_EQ(problemList(checkHtml(help, options)), QStringList());
}
