// Frame sets read by a real HTML parser (html5lib): the nesting, ROWS and
// COLS and each frame's attributes are the layout's. A set is parsed alone:
// a parser drops a FRAMESET that follows a BODY.
#include "HtmlTree.h"
#include "frames/FrameLayout.h"

using namespace HtmlTree;
using Mode = FrameLayout::Mode;

namespace {

QJsonObject outerSet(const QJsonObject &doc)
{
    const QList<QJsonObject> sets = all(doc, "frameset");
    if (sets.isEmpty()) {
        ADD_FAILURE() << "no frameset";
        return {};
    }
    return sets.first();
}

void expectFrame(const QJsonObject &el, const FrameCell &c)
{
    ASSERT_EQ(tag(el), "frame");
    EXPECT_EQ(attr(el, "name"), c.name);
    EXPECT_EQ(attr(el, "src"), c.src.contains("&amp;") ? QString(c.src).replace("&amp;", "&") : c.src);
    EXPECT_EQ(attr(el, "scrolling"), c.scrolling);
    EXPECT_EQ(el.value("attrs").toObject().contains("noresize"), c.noresize);
    EXPECT_EQ(attr(el, "marginwidth"), c.marginwidth ? QString::number(c.marginwidth) : QString());
}

} // namespace

TEST(FrameStructure, NestingSizesAndAttributes)
{
    for (Mode mode : {Mode::RowsFirst, Mode::ColumnsFirst}) {
        FrameLayout l(mode, 3);
        l.addFrame(1);
        l.addFrame(1);
        const bool rows = mode == Mode::RowsFirst;
        auto at = [&](int outer, int k) -> FrameCell & { return rows ? l.cell(outer, k) : l.cell(k, outer); };
        at(0, 0).name = "say \"hi\"";
        at(0, 0).src = "top.htm?a=1&amp;b=<2>";
        at(1, 1).name = "nav";
        at(1, 1).scrolling = "NO";
        at(1, 1).noresize = false;
        at(1, 2).marginwidth = 4;
        l.alternative = "plain \"page\".htm";

        const QJsonObject set = outerSet(parse(l.frameSetText()));
        EXPECT_EQ(attr(set, rows ? "rows" : "cols"), "33%,33%,33%");
        const QJsonArray kids = children(set);
        ASSERT_EQ(kids.size(), 4); // noframes, frame, inner frameset, frame
        EXPECT_EQ(tag(kids[0].toObject()), "noframes");
        expectFrame(kids[1].toObject(), at(0, 0));
        const QJsonObject inner = kids[2].toObject();
        ASSERT_EQ(tag(inner), "frameset");
        EXPECT_EQ(attr(inner, rows ? "cols" : "rows"), "50%,25%,25%");
        ASSERT_EQ(children(inner).size(), 3);
        for (int k = 0; k < 3; ++k)
            expectFrame(children(inner)[k].toObject(), at(1, k));
        expectFrame(kids[3].toObject(), at(2, 0));

        // The NOFRAMES text is raw to the parser: parsed again, its link.
        const QList<QJsonObject> links = all(parse(kids[0].toObject().value("text").toString()), "a");
        ASSERT_EQ(links.size(), 1);
        EXPECT_EQ(attr(links[0], "href"), l.alternative);
    }
}
