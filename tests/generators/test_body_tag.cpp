/*
 * Checks the BODY tag helpers against an in-memory buffer. find locates the BODY tag that is not
 * inside a comment or a scroller block, and returns its bytes, its start and end offsets and where
 * the scroller block's own BODY line sits. read takes the six colour and image values from that
 * text. rewrite builds an upper-case tag from given values and keeps the attributes it does not
 * know. apply swaps the tag in the buffer in one edit. The last test drives ChunkReader with tiny
 * chunks so that tokens straddle chunk boundaries.
 */
#include "editor/EditorBuffer.h"
#include "generators/BodyTag.h"
#include "generators/ScrollerScript.h"

#include <gtest/gtest.h>

namespace {

// Converts a UTF-8 literal to QString so the tables below can stay plain char arrays.
QString q(const char *s) { return QString::fromUtf8(s); }

} // namespace

// The tag that is found, the values read from it and the rewritten tag for
// unchanged values.
TEST(BodyTag, FindReadAndRewriteUnchanged)
{
    // Each row pairs a document with the tag find must return, the values read must give, and what
    // rewrite returns when handed those same values back.
    struct Case {
        const char *doc;
        // A null tag means find must fail, and the remaining fields of the row are ignored.
        const char *tag; // nullptr: no BODY tag
        // Aggregate order, as the rows fill it: bgcolor, link, vlink, alink, text, background.
        // rewrite writes the set values in this same order, whatever order the source tag used.
        BodyColours read;
        const char *rewritten;
    };
    // The failing rows cover a document with no BODY, an open quote that swallows the ">", a BODY
    // only inside an unclosed comment, and a tag cut off after its name. The "red/" row shows that
    // an unquoted value runs up to ">" and takes the slash with it.
    const Case cases[] = {
        {"<html><body bgcolor=\"#FFFFFF\" text=\"Black\">x", "<body bgcolor=\"#FFFFFF\" text=\"Black\">",
         {"#FFFFFF", "", "", "", "Black", ""}, "<BODY BGCOLOR=\"#FFFFFF\" TEXT=\"Black\">"},
        // VLINK and ALINK do not answer for LINK.
        {"<BODY VLINK=red ALINK=blue LINK=green>", "<BODY VLINK=red ALINK=blue LINK=green>",
         {"", "green", "red", "blue", "", ""}, "<BODY LINK=\"green\" VLINK=\"red\" ALINK=\"blue\">"},
        // Unquoted values keep their first character; single quotes may hold blanks.
        {"<body bgcolor=#FFFFFF background='my image.gif'>", "<body bgcolor=#FFFFFF background='my image.gif'>",
         {"#FFFFFF", "", "", "", "", "my image.gif"}, "<BODY BGCOLOR=\"#FFFFFF\" BACKGROUND=\"my image.gif\">"},
        // ">" and "TEXT=" inside another attribute's value.
        {"<body onload=\"if (a>b) go('TEXT=x')\" text=navy>", "<body onload=\"if (a>b) go('TEXT=x')\" text=navy>",
         {"", "", "", "", "navy", ""}, "<BODY TEXT=\"navy\" onload=\"if (a>b) go('TEXT=x')\">"},
        // BODY inside a comment, and a longer name, are not the tag.
        {"<!-- <body bgcolor=red> --><BODYX bgcolor=blue><Body\r\n  Link=\"#00FF00\"\r\n  class=main >",
         "<Body\r\n  Link=\"#00FF00\"\r\n  class=main >", {"", "#00FF00", "", "", "", ""},
         "<BODY LINK=\"#00FF00\"\r\n  class=main >"},
        {"<html><head></head></html>", nullptr, {}, nullptr},
        {"<body bgcolor=\"red", nullptr, {}, nullptr},
        {"<!-- <body> never closed", nullptr, {}, nullptr},
        {"<body", nullptr, {}, nullptr},
        // A bare attribute and a self-closing slash stay.
        {"<body hidden bgcolor=red/>", "<body hidden bgcolor=red/>", {"red/", "", "", "", "", ""},
         "<BODY BGCOLOR=\"red/\" hidden>"},
        {"<body>", "<body>", {}, "<BODY>"},
    };
    // For every row find runs first, then read on the found text, then rewrite on that text with
    // the values read.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.doc);
        MemoryBuffer b(q(c.doc));
        const auto loc = BodyTag::find(b);
        if (!c.tag) {
            EXPECT_FALSE(loc.has_value());
            continue;
        }
        ASSERT_TRUE(loc.has_value());
        EXPECT_EQ(loc->text, QByteArray(c.tag));
        // start and end must bracket exactly the returned bytes in the buffer's UTF-8 view,
        // because apply replaces that range.
        EXPECT_EQ(b.utf8(loc->start, loc->end), QByteArray(c.tag));
        EXPECT_EQ(BodyTag::read(loc->text), c.read);
        // Rewriting with unchanged values still normalises the tag: names in upper case, values in
        // double quotes, unknown attributes behind the known ones with their leading blanks kept.
        EXPECT_EQ(BodyTag::rewrite(loc->text, c.read), QByteArray(c.rewritten));
    }
}

// rewrite writes exactly the values it is given. Attributes it knows are dropped when their value
// is empty, and the other attributes are carried over.
TEST(BodyTag, RewriteWritesNewValuesAndKeepsOtherAttributes)
{
    const QByteArray tag("<body bgcolor=white onLoad='start()' link=\"blue\" vlink=purple>");
    BodyColours v;
    v.bgcolor = "Navy";
    // A double quote inside a value becomes &quot;, because rewrite always wraps values in double
    // quotes.
    v.text = "say \"hi\"";
    v.background = "file:///home/me/tile one.gif";
    EXPECT_EQ(BodyTag::rewrite(tag, v),
              "<BODY BGCOLOR=\"Navy\" TEXT=\"say &quot;hi&quot;\" BACKGROUND=\"file:///home/me/tile one.gif\" "
              "onLoad='start()'>");
    // Clear Colours then OK: only the image, or bare.
    BodyColours image;
    image.background = "a.gif";
    EXPECT_EQ(BodyTag::rewrite("<body bgcolor=red text=blue>", image), "<BODY BACKGROUND=\"a.gif\">");
    // With all six values empty, only the bare name is left.
    EXPECT_EQ(BodyTag::rewrite("<body bgcolor=red text=blue>", {}), "<BODY>");
    // A duplicated attribute: the first is read, both are replaced.
    EXPECT_EQ(BodyTag::read("<body bgcolor=red BGCOLOR=blue>").bgcolor, "red");
    // The brace initialiser fills only the first member, bgcolor. Both spellings of the duplicate
    // are removed before the single new one is written.
    EXPECT_EQ(BodyTag::rewrite("<body bgcolor=red BGCOLOR=blue>", {"green"}), "<BODY BGCOLOR=\"green\">");
}

// apply must replace only the tag range and keep the user's selection on the same text after the
// tag grows.
TEST(BodyTag, ApplyIsOneReplacementAndKeepsTheCaret)
{
    MemoryBuffer b(q("<head></head>\r\n<body bgcolor=red>\r\nHello"));
    // The selection starts after the tag. The tag grows from 18 to 24 bytes, so the selection must
    // shift by 6 to cover the same characters.
    b.setSelection(34, 37); // "Hel"... after the tag
    const QString before = b.selectedText();
    BodyColours v;
    v.bgcolor = "#000080";
    ASSERT_TRUE(BodyTag::apply(b, v));
    EXPECT_EQ(b.text(), q("<head></head>\r\n<BODY BGCOLOR=\"#000080\">\r\nHello"));
    EXPECT_EQ(b.selectedText(), before);
    // apply hands focus back to the editor, and does so exactly once.
    EXPECT_EQ(b.focusCount, 1);

    MemoryBuffer none(q("<p>no body</p>"));
    // With no BODY tag, apply returns false and leaves the buffer untouched.
    EXPECT_FALSE(BodyTag::apply(none, v));
    EXPECT_EQ(none.text(), q("<p>no body</p>"));
}

// A scroller block carries its own "<BODY onLoad" line ahead of the page's real tag. find must
// step over it and report where it sits.
TEST(BodyTag, SkipsTheBodyLineOfAScrollerBlock)
{
    const QString doc = q("<html><head></head>\r\n") + ScrollerScript::block(q("Hi"))
                        + q("<body bgcolor=\"red\" onload=\"init()\">\r\n</body>");
    MemoryBuffer b(doc);
    const auto loc = BodyTag::find(b);
    ASSERT_TRUE(loc.has_value());
    EXPECT_EQ(loc->text, QByteArray("<body bgcolor=\"red\" onload=\"init()\">"));
    // The document is all ASCII, so the QString index equals the byte offset that scrollerLine
    // holds.
    EXPECT_EQ(loc->scrollerLine, doc.indexOf(q("<BODY onLoad")));
    EXPECT_EQ(BodyTag::read(loc->text).bgcolor, "red");
}

// Runs the same searches at every alignment of the text against small chunk sizes.
TEST(BodyTag, ReadsAcrossChunkBoundaries)
{
    // A small chunk size puts "<body", the quotes and ">" in different chunks.
    const QString scroller = ScrollerScript::block(q("x"));
    for (int chunk : {3, 4, 5, 7}) {
        // Padding from 0 to 11 shifts each token through every offset inside a chunk of up to 7
        // bytes.
        for (int pad = 0; pad < 12; ++pad) {
            SCOPED_TRACE(testing::Message() << "chunk " << chunk << " pad " << pad);
            // "<b>" and "<br>" are near-misses of the name. The comment hides a "<body>" and holds
            // "--" before its real end. The real tag has a ">" inside a quoted value.
            const QString doc = QString(pad, QLatin1Char('x')) + q("<b><!-- a -- <body> --><br>") + scroller
                                + q("<body text=\"a>b\" link=c>");
            MemoryBuffer b(doc);
            ChunkReader r(b, chunk);
            // find returns absolute positions. Here the first ">" closes "<b>", at pad + 2.
            EXPECT_EQ(r.find('>', 0), doc.indexOf(QLatin1Char('>')));
            // Searching from pad + 1 skips the "<" of "<b>" and stops only at a "<" followed by
            // "!", which is the comment opener at pad + 3.
            EXPECT_EQ(r.findFollowedBy('<', pad + 1, "!"), pad + 3);
            EXPECT_TRUE(r.matchesNoCase(pad + 3, "<!--"));
            const auto loc = BodyTag::find(b, chunk);
            ASSERT_TRUE(loc.has_value());
            EXPECT_EQ(loc->text, QByteArray("<body text=\"a>b\" link=c>"));
            EXPECT_EQ(loc->scrollerLine, doc.indexOf(q("<BODY onLoad")));
        }
    }
}
