// The document model: where tags, attributes and implied ends stand.
#include "markup/HtmlDocument.h"
#include "markup/LineIndex.h"

#include <gtest/gtest.h>

using namespace markup;

namespace {

// Returns the nth element, counting from zero, named `name` in doc.nodes() order, or null if there
// are fewer; the "p" lookup for "<P>" below shows that names are stored in lower case.
const Node *element(const HtmlDocument &doc, const char *name, int nth = 0)
{
    for (const Node &n : doc.nodes())
        if (n.kind == NodeKind::Element && n.name == name && nth-- == 0)
            return &n;
    return nullptr;
}

// Copies the source bytes under r into a QByteArray so EXPECT_EQ can compare them with a literal.
QByteArray text(const HtmlDocument &doc, Range r)
{
    return doc.slice(r).toByteArray();
}

} // namespace

TEST(MarkupDocument, ElementsKeepTheirStartAndEndTags)
{
    const QByteArray html = "<!DOCTYPE html><html><body><div id=a><P>x</P></div></body></html>";
    const HtmlDocument doc = HtmlDocument::parse(html);
    const Node *div = element(doc, "div");
    ASSERT_TRUE(div);
    // range is the start tag alone and endTag the end tag alone, both as spelled in the source,
    // which is why "<P>" keeps its case below.
    EXPECT_EQ(text(doc, div->range), "<div id=a>");
    EXPECT_TRUE(div->hasEndTag);
    EXPECT_EQ(text(doc, div->endTag), "</div>");
    const Node *p = element(doc, "p");
    ASSERT_TRUE(p);
    EXPECT_EQ(text(doc, p->range), "<P>");
    EXPECT_EQ(text(doc, p->endTag), "</P>");
    EXPECT_EQ(doc.node(p->parent).name, "div");
    ASSERT_EQ(p->children.size(), 1u);
    EXPECT_EQ(doc.node(p->children[0]).kind, NodeKind::Text);
    EXPECT_TRUE(doc.errors().empty());
}

TEST(MarkupDocument, OmittedEndTagsEndWhereTheNextElementStarts)
{
    // Every li, p, td and tr end tag here is left out, as HTML allows, so no error may be
    // reported.
    const QByteArray html = "<!DOCTYPE html><ul><li>one<li>two</ul><p>a<div>b</div><table><tr><td>1<td>2</table>";
    const HtmlDocument doc = HtmlDocument::parse(html);
    EXPECT_TRUE(doc.errors().empty());
    struct Case {
        const char *name;
        int nth;
        const char *endsBefore; // the text right after the implied end
    } cases[] = {
        {"li", 0, "<li>two"},
        {"li", 1, "</ul>"},
        {"p", 0, "<div>"},
        {"td", 0, "<td>2"},
        {"td", 1, "</table>"},
        {"tr", 0, "</table>"},
    };
    for (const Case &c : cases) {
        const Node *n = element(doc, c.name, c.nth);
        ASSERT_TRUE(n) << c.name;
        EXPECT_FALSE(n->hasEndTag) << c.name;
        EXPECT_EQ(n->endTag.length(), 0) << c.name;
        // An implied end is an empty range placed where whatever ends the element begins: the
        // first li at the next "<li>", the p at "<div>", the last td and the tr at "</table>".
        EXPECT_TRUE(html.mid(n->endTag.start).startsWith(c.endsBefore)) << c.name << " " << c.nth;
    }
}

TEST(MarkupDocument, AttributesKeepNamesValuesQuotesAndRanges)
{
    const QByteArray html = "<p CLASS=\"a &amp; b\" title='t' data-x=plain hidden>";
    const HtmlDocument doc = HtmlDocument::parse(html);
    const Node *p = element(doc, "p");
    ASSERT_TRUE(p);
    ASSERT_EQ(p->attributes.size(), 4u);
    const Attribute &cls = p->attributes[0];
    EXPECT_EQ(cls.name, "class");
    // The name is lower-cased and the value has its character reference decoded, while nameRange
    // and valueRange point at the raw text.
    EXPECT_EQ(cls.value, "a & b");
    EXPECT_EQ(text(doc, cls.nameRange), "CLASS");
    EXPECT_EQ(text(doc, cls.valueRange), "a &amp; b");
    EXPECT_EQ(cls.quote, Quote::Double);
    EXPECT_EQ(text(doc, cls.range()), "CLASS=\"a &amp; b\"");
    EXPECT_EQ(p->attributes[1].quote, Quote::Single);
    EXPECT_EQ(p->attributes[2].quote, Quote::None);
    EXPECT_EQ(text(doc, p->attributes[2].range()), "data-x=plain");
    // An attribute with no "=" has no value, and its range is the name alone.
    EXPECT_FALSE(p->attributes[3].hasValue);
    EXPECT_EQ(text(doc, p->attributes[3].range()), "hidden");
}

TEST(MarkupDocument, RawTextElementsHoldTheirTextWhole)
{
    // Inside title, script and textarea, text that looks like tags does not open or close
    // elements; only the element's own end tag ends it.
    const QByteArray html = "<title>a <b> c</title><script>if (a</b) x = '</div>';</script><textarea></p></textarea>";
    const HtmlDocument doc = HtmlDocument::parse(html);
    const Node *script = element(doc, "script");
    ASSERT_TRUE(script);
    ASSERT_EQ(script->children.size(), 1u);
    EXPECT_EQ(text(doc, doc.node(script->children[0]).range), "if (a</b) x = '</div>';");
    EXPECT_EQ(element(doc, "b"), nullptr);
    EXPECT_EQ(element(doc, "div"), nullptr);
    const Node *textarea = element(doc, "textarea");
    ASSERT_TRUE(textarea);
    EXPECT_EQ(text(doc, textarea->endTag), "</textarea>");
}

TEST(MarkupDocument, CommentsAndDoctypeAreNodes)
{
    const QByteArray html = "<!doctype HTML><!-- a -- b --><p>";
    const HtmlDocument doc = HtmlDocument::parse(html);
    ASSERT_GE(doc.doctype(), 0);
    // The doctype name is lower-cased, while its range keeps "HTML" as written.
    EXPECT_EQ(doc.node(doc.doctype()).name, "html");
    EXPECT_EQ(text(doc, doc.node(doc.doctype()).range), "<!doctype HTML>");
    const auto &top = doc.topNodes();
    ASSERT_GE(top.size(), 2u);
    // top[0] is the doctype, so the comment is the second top node; the "--" inside it does not
    // end it before "-->".
    EXPECT_EQ(doc.node(top[1]).kind, NodeKind::Comment);
    EXPECT_EQ(text(doc, doc.node(top[1]).range), "<!-- a -- b -->");
}

TEST(MarkupDocument, SvgAndMathMlElementsAreForeign)
{
    const QByteArray html = "<!DOCTYPE html><svg><circle/><style>a</style><foreignObject><p>x</p></foreignObject></svg><p>y";
    const HtmlDocument doc = HtmlDocument::parse(html);
    EXPECT_TRUE(doc.errors().empty());
    ASSERT_TRUE(element(doc, "circle"));
    EXPECT_TRUE(element(doc, "circle")->foreign);
    EXPECT_TRUE(element(doc, "circle")->selfClosing);
    // The first p found is the one inside foreignObject, which is back in HTML and so not foreign.
    EXPECT_FALSE(element(doc, "p")->foreign);
}

TEST(MarkupDocument, LineIndexCountsLinesAndCharacters)
{
    const QByteArray text = "ab\r\ncd\ré\nxé|";
    const LineIndex lines(text);
    struct Case {
        qsizetype offset;
        int line, column;
    } cases[] = {{0, 1, 1}, {2, 1, 3}, {4, 2, 1}, {7, 3, 1}, {9, 3, 2}, {10, 4, 1}, {11, 4, 2}, {13, 4, 3}};
    for (const Case &c : cases) {
        const auto pos = lines.position(c.offset);
        EXPECT_EQ(pos.line, c.line) << c.offset;
        EXPECT_EQ(pos.column, c.column) << c.offset;
    }
    EXPECT_EQ(lines.lineCount(), 4);
    EXPECT_EQ(lines.lineStart(3), 7);
}

TEST(MarkupDocument, ByteOrderMarkIsNotText)
{
    const QByteArray html = "\xEF\xBB\xBF<!DOCTYPE html><title>x</title>";
    const HtmlDocument doc = HtmlDocument::parse(html);
    // The three leading bytes are skipped: content and the doctype's range start at offset 3, and
    // no error is raised for them.
    EXPECT_EQ(doc.contentStart(), 3);
    ASSERT_GE(doc.doctype(), 0);
    EXPECT_EQ(doc.node(doc.doctype()).range.start, 3);
    EXPECT_TRUE(doc.errors().empty());
}
