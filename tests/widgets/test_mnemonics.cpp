#include "widgets/Mnemonics.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>

TEST(Mnemonics, EachTextGetsALetterOfItsOwn)
{
    struct Case {
        QStringList in, out;
    };
    const Case cases[] = {
        // Marked letters stay; the rest take a free word start, else any free letter.
        {{"&File", "&Edit", "&Search", "&Options", "&Tags", "Attributes", "Style", "Information", "ActiveX", "Tools",
          "&Window"},
         {"&File", "&Edit", "&Search", "&Options", "&Tags", "&Attributes", "St&yle", "&Information", "A&ctiveX",
          "Too&ls", "&Window"}},
        // A letter marked twice: the first keeps it, the second is given another.
        {{"&Copy", "&Cut", "Paste"}, {"&Copy", "C&ut", "&Paste"}},
        // Word starts come before letters inside words; digits count.
        {{"Save", "Save As...", "2 columns"}, {"&Save", "Save &As...", "&2 columns"}},
        // A literal ampersand is not a mark, and stays literal.
        {{"Tags && Attributes", "Text"}, {"&Tags && Attributes", "T&ext"}},
        // The same entry in two places shares its letter.
        {{"&File", "Edit", "File"}, {"&File", "&Edit", "&File"}},
        // Nothing free: the text stays without a mark.
        {{"ab", "ba", "a b"}, {"&ab", "&ba", "a b"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Mnemonics::assigned(c.in), c.out) << c.in.join(QLatin1Char('|')).toStdString();
}

TEST(Mnemonics, MenusAndTheirEntriesAreCoveredAndChecked)
{
    QMainWindow w;
    QMenu *tools = w.menuBar()->addMenu(QStringLiteral("Tools"));
    tools->addAction(QStringLiteral("Tag Summary"));
    tools->addSeparator();
    tools->addAction(QStringLiteral("Tag &Removal"));
    QMenu *sub = tools->addMenu(QStringLiteral("Images"));
    sub->addAction(QStringLiteral("Image Editor..."));
    sub->addAction(QStringLiteral("Image Map..."));
    w.menuBar()->addMenu(QStringLiteral("&Tags"));

    EXPECT_FALSE(Mnemonics::clashes(w.menuBar()).isEmpty());
    Mnemonics::assignWindow(&w);
    EXPECT_TRUE(Mnemonics::clashes(w.menuBar()).isEmpty()) << Mnemonics::clashes(w.menuBar()).join('\n').toStdString();
    EXPECT_EQ(Mnemonics::marked(tools->title()), QLatin1Char('o'));
    EXPECT_EQ(tools->actions().at(2)->text(), QStringLiteral("Tag &Removal"));
    EXPECT_EQ(sub->actions().at(1)->text(), QStringLiteral("Image &Map..."));
}
