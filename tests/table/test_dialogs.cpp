/*
 * Tests each table property dialog on its own, without the designer. A dialog is built, loaded
 * from a TableProperties or TableCell, clicked by object name, and then stored back so the fields
 * can be compared. Number boxes are checked by sending a synthetic focus-out, since they correct
 * their text when left. The colour dialogs need a TestEnv whose scripted prompts answer the colour
 * picker.
 */
#include "TableTestUtil.h"
#include "TestEnv.h"
#include "table/TableDialogs.h"
#include "table/TableGenerator.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

template <typename T = QWidget>
T *child(QWidget *w, const char *name)
{
    // A missing control records a failure that names it.
    T *c = w->findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

void leave(QLineEdit *box)
{
    // Sends a focus-out without moving real focus, so the box's check on leaving runs even in an
    // offscreen, inactive window.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(box, &out);
}

bool checked(QWidget *w, const char *name) { return child<QAbstractButton>(w, name)->isChecked(); }

} // namespace

// Default and the four sides exclude each other. All borders (Command4) ticks every side and
// clears Default. No borders (Command2) clears the sides but does not tick Default again.
TEST(BordersDialog, DefaultAndTheSidesExcludeEachOther)
{
    BordersDialog d;
    EXPECT_EQ(d.objectName(), "tableframes");
    EXPECT_EQ(d.windowTitle(), "Borders");
    EXPECT_TRUE(checked(&d, "check_default"));
    EXPECT_EQ(child<QLineEdit>(&d, "border_thickness")->text(), "1");

    child<QCheckBox>(&d, "check_top")->click();
    EXPECT_TRUE(checked(&d, "check_top"));
    EXPECT_FALSE(checked(&d, "check_default"));
    child<QCheckBox>(&d, "check_default")->click();
    EXPECT_TRUE(checked(&d, "check_default"));
    EXPECT_FALSE(checked(&d, "check_top"));

    child<QPushButton>(&d, "Command4")->click(); // All borders
    for (const char *side : {"check_top", "check_left", "check_right", "check_bottom"})
        EXPECT_TRUE(checked(&d, side)) << side;
    EXPECT_FALSE(checked(&d, "check_default"));
    child<QPushButton>(&d, "Command2")->click(); // No borders
    for (const char *side : {"check_top", "check_left", "check_right", "check_bottom"})
        EXPECT_FALSE(checked(&d, side)) << side;
    EXPECT_FALSE(checked(&d, "check_default")) << "No borders leaves Default as it was";
}

TEST(BordersDialog, StoresFrameSidesAndThickness)
{
    {
        // Confirmed with Default ticked: no FRAME, no side kept.
        BordersDialog d;
        TableProperties p;
        // With Default off and Top set, the dialog loads with Default unticked and Top ticked.
        p.frame_default = false;
        p.b_t = 1;
        d.load(p);
        EXPECT_FALSE(checked(&d, "check_default"));
        EXPECT_TRUE(checked(&d, "check_top"));
        child<QCheckBox>(&d, "check_default")->click();
        // Ticking Default again before storing clears every side flag, so the four flags sum to 0.
        d.store(p);
        EXPECT_TRUE(p.frame_default);
        EXPECT_EQ(p.b_t + p.b_b + p.b_l + p.b_r, 0);
    }
    {
        // No borders with Default unticked writes FRAME=void; a cleared
        // thickness becomes 0.
        BordersDialog d;
        // Default properties come from a 1 by 1 model. Ticking Top clears Default, then No borders
        // clears Top, leaving neither a side nor Default, which the generator writes as
        // FRAME=void.
        TableModel m(1, 1);
        d.load(m.props);
        child<QCheckBox>(&d, "check_top")->click();
        child<QPushButton>(&d, "Command2")->click();
        QLineEdit *thick = child<QLineEdit>(&d, "border_thickness");
        thick->clear();
        leave(thick);
        // The cleared thickness becomes 0 when the box is left and is written as BORDER=0.
        EXPECT_EQ(thick->text(), "0");
        d.store(m.props);
        EXPECT_TRUE(TableGenerator::generate(m).startsWith("\r\n<TABLE BORDER=0 FRAME=void>\r\n"));
        // Loading that state again shows it as it was stored.
        BordersDialog again;
        again.load(m.props);
        EXPECT_FALSE(checked(&again, "check_default"));
        EXPECT_EQ(child<QLineEdit>(&again, "border_thickness")->text(), "0");
    }
}

TEST(RulesDialog, LoadsAndStoresEachChoice)
{
    // Rules values 0 to 5 line up with these names in order. Each pass loads value i, clicks the
    // next name (5 wraps to 0) and expects (i+1) mod 6 to be stored.
    const char *names[] = {"rule_default", "rule_noborders", "rule_hbf", "rule_allrows", "rules_allcols",
                           "rules_everything"};
    for (int i = 0; i < 6; ++i) {
        RulesDialog d;
        TableProperties p;
        p.rules = TableProperties::Rules(i);
        d.load(p);
        EXPECT_TRUE(checked(&d, names[i]));
        child<QRadioButton>(&d, names[(i + 1) % 6])->click();
        d.store(p);
        EXPECT_EQ(p.rules, TableProperties::Rules((i + 1) % 6));
    }
}

TEST(ColoursDialog, ShowsStoredColoursAndPicksNewOnes)
{
    TestEnv env;
    ColoursDialog d(*env.ctx, QStringLiteral("cell_colours"), QStringLiteral("Cell Colours"));
    TableCell cell;
    cell.bordercolour = QStringLiteral("#FF0000");
    // load fills both the text boxes and the swatches from the cell, and storing without changes
    // gives back an equal cell.
    d.load(cell);
    EXPECT_EQ(child<QLineEdit>(&d, "b_colour")->text(), "#FF0000");
    EXPECT_EQ(child<ColourSwatch>(&d, "border_rep")->colour(), QColor(255, 0, 0));
    TableCell out;
    d.store(out);
    EXPECT_EQ(out, cell);

    // A chosen colour becomes #RRGGBB; the next dialog starts from it.
    env.prompts->colours.push_back(QColor(0x12, 0x34, 0x56));
    // A picked colour becomes #RRGGBB with upper-case hex, as 255,128,128 giving #FF8080 in the
    // next test shows.
    QTest::mouseClick(child<ColourSwatch>(&d, "bgcolour_rep"), Qt::LeftButton);
    EXPECT_EQ(child<QLineEdit>(&d, "bg_text")->text(), "#123456");
    EXPECT_EQ(child<ColourSwatch>(&d, "bgcolour_rep")->colour(), QColor(0x12, 0x34, 0x56));

    // A cancelled colour dialog changes nothing.
    env.prompts->colours.push_back(std::nullopt);
    QTest::mouseClick(child<ColourSwatch>(&d, "bdark_rep"), Qt::LeftButton);
    EXPECT_EQ(child<QLineEdit>(&d, "colour_dark")->text(), "");
    // Two prompts were shown: the picked colour and the cancelled one.
    EXPECT_EQ(env.prompts->shown.size(), 2);

    // Clear Colours empties every colour, so the stored cell equals a default one and the swatches
    // fall back to the palette's button colour.
    child<QPushButton>(&d, "Command3")->click(); // Clear Colours
    d.store(out);
    EXPECT_EQ(out, TableCell{});
    EXPECT_EQ(child<ColourSwatch>(&d, "border_rep")->colour(), QApplication::palette().color(QPalette::Button));
}

TEST(ColoursDialog, TableColoursLoadAndStore)
{
    TestEnv env;
    ColoursDialog d(*env.ctx, QStringLiteral("tablecolours"), QStringLiteral("Table Colours"));
    TableProperties p;
    p.tcs_bgcolour = QStringLiteral("#00FF00");
    p.tcs_bordercolourdark = QStringLiteral("#0000FF");
    d.load(p);
    EXPECT_EQ(child<ColourSwatch>(&d, "bgcolour_rep")->colour(), QColor(0, 255, 0));
    EXPECT_EQ(child<ColourSwatch>(&d, "bdark_rep")->colour(), QColor(0, 0, 255));
    env.prompts->colours.push_back(QColor(255, 128, 128));
    QTest::mouseClick(child<ColourSwatch>(&d, "blight_rep"), Qt::LeftButton);
    TableProperties out;
    d.store(out);
    // Fields left untouched keep their loaded values; tcs_bordercolour was never set and stays
    // empty.
    EXPECT_EQ(out.tcs_bgcolour, "#00FF00");
    EXPECT_EQ(out.tcs_bordercolour, "");
    EXPECT_EQ(out.tcs_bordercolourlight, "#FF8080");
    EXPECT_EQ(out.tcs_bordercolourdark, "#0000FF");
}

TEST(DimensionsDialog, UnitComesFromThePropertiesAndBadSizesBecomeZero)
{
    // A fresh dialog starts on percentage, but loading default properties switches it to pixels,
    // so the unit comes from the properties.
    DimensionsDialog fresh;
    EXPECT_TRUE(checked(&fresh, "percentage")) << "the dialog's own start choice";
    TableProperties p;
    fresh.load(p);
    EXPECT_TRUE(checked(&fresh, "tablepixels"));

    QLineEdit *w = child<QLineEdit>(&fresh, "table_width");
    QLineEdit *h = child<QLineEdit>(&fresh, "table_height");
    w->setText(QStringLiteral("-20"));
    leave(w);
    h->setText(QStringLiteral("75"));
    leave(h);
    child<QRadioButton>(&fresh, "percentage")->click();
    fresh.store(p);
    // -20 was turned into 0 when the box was left, while 75 is kept as typed.
    EXPECT_EQ(p.ds_width, "0");
    EXPECT_EQ(p.ds_height, "75");
    EXPECT_EQ(p.unit, TableProperties::SizeUnit::Percentage);
}

TEST(CellAlignmentDialog, LoadsAndStoresEveryValue)
{
    const char *aligns[] = {"", "left", "right", "center"};
    const char *alignNames[] = {"align_none", "align_left", "align_right", "align_center"};
    const char *valigns[] = {"", "top", "middle", "bottom", "baseline"};
    const char *valignNames[] = {"valign_none", "valign_top", "valign_middle", "valign_bottom", "valign_baseline"};
    // Covers all 4 x 5 pairs, with empty strings mapping to the none buttons. Each pass clicks the
    // align one step on and the valign two steps on, wrapping, and checks both stored values.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 5; ++j) {
            CellAlignmentDialog d;
            TableCell c;
            c.align = QString::fromLatin1(aligns[i]);
            c.valign = QString::fromLatin1(valigns[j]);
            d.load(c);
            ASSERT_TRUE(checked(&d, alignNames[i]) && checked(&d, valignNames[j])) << i << j;
            child<QRadioButton>(&d, alignNames[(i + 1) % 4])->click();
            child<QRadioButton>(&d, valignNames[(j + 2) % 5])->click();
            d.store(c);
            EXPECT_EQ(c.align, QString::fromLatin1(aligns[(i + 1) % 4]));
            EXPECT_EQ(c.valign, QString::fromLatin1(valigns[(j + 2) % 5]));
        }
}

TEST(SpanningDialog, SpanAmountsAndNone)
{
    SpanningDialog d;
    QLineEdit *cols = child<QLineEdit>(&d, "colspanamount");
    QLineEdit *rows = child<QLineEdit>(&d, "rowspanamount");
    // The column span box starts at 1 and is disabled until Option2 is chosen.
    EXPECT_EQ(cols->text(), "1");
    EXPECT_FALSE(cols->isEnabled());
    child<QRadioButton>(&d, "Option2")->click();
    EXPECT_TRUE(cols->isEnabled());
    cols->setText(QStringLiteral("2"));
    child<QRadioButton>(&d, "Option4")->click();
    rows->setText(QStringLiteral("many"));
    leave(rows);
    // The non-numeric "many" becomes 0 when the box is left, and is stored as a rowspan of 0.
    EXPECT_EQ(rows->text(), "0");
    TableCell c;
    d.store(c);
    EXPECT_EQ(c.colspan, 2);
    EXPECT_EQ(c.rowspan, 0);
    // Option1 turns the column span off and stores 0 whatever the box holds.
    child<QRadioButton>(&d, "Option1")->click();
    EXPECT_FALSE(cols->isEnabled());
    d.store(c);
    EXPECT_EQ(c.colspan, 0);

    SpanningDialog loaded;
    TableCell spanned;
    spanned.colspan = 3;
    spanned.rowspan = 2;
    loaded.load(spanned);
    EXPECT_TRUE(checked(&loaded, "Option2"));
    EXPECT_TRUE(checked(&loaded, "Option4"));
    EXPECT_EQ(child<QLineEdit>(&loaded, "colspanamount")->text(), "3");
    EXPECT_EQ(child<QLineEdit>(&loaded, "rowspanamount")->text(), "2");
    // 2.6 is rounded to 3 when stored.
    child<QLineEdit>(&loaded, "colspanamount")->setText(QStringLiteral("2.6"));
    loaded.store(spanned);
    EXPECT_EQ(spanned.colspan, 3) << "rounded";
}

TEST(SpanningDialog, OkChecksABoxThatStillHasTheFocus)
{
    SpanningDialog d;
    child<QRadioButton>(&d, "Option2")->click();
    child<QLineEdit>(&d, "colspanamount")->setText(QStringLiteral("-3"));
    // OK runs the same check as leaving the box, so -3 becomes 0 even though no focus-out was
    // sent, and the dialog is still accepted.
    d.okButton()->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(child<QLineEdit>(&d, "colspanamount")->text(), "0");
}

TEST(TableCaptionAndAlignmentDialogs, LoadAndStore)
{
    TableCaptionDialog cap;
    TableProperties p;
    p.cs_caption = QStringLiteral("Old");
    p.captionAlign = TableProperties::CaptionAlign::Center;
    p.captionVAlign = TableProperties::CaptionVAlign::Bottom;
    // The caption dialog round-trips its text and both alignments, including the none choice for
    // vertical alignment.
    cap.load(p);
    EXPECT_EQ(child<QLineEdit>(&cap, "caption_text")->text(), "Old");
    EXPECT_TRUE(checked(&cap, "tablecaption_align_center"));
    EXPECT_TRUE(checked(&cap, "tablecaption_valign_bottom"));
    child<QLineEdit>(&cap, "caption_text")->setText(QStringLiteral("New"));
    child<QRadioButton>(&cap, "tablecaption_align_left")->click();
    child<QRadioButton>(&cap, "tablecaption_valign_none")->click();
    cap.store(p);
    EXPECT_EQ(p.cs_caption, "New");
    EXPECT_EQ(p.captionAlign, TableProperties::CaptionAlign::Left);
    EXPECT_EQ(p.captionVAlign, TableProperties::CaptionVAlign::None);

    TableAlignmentDialog al;
    // Before any load, the alignment dialog starts on none and center. It then loads right and top
    // and stores left and bottom.
    EXPECT_TRUE(checked(&al, "align_none") && checked(&al, "align_center"));
    p.align = TableProperties::Align::Right;
    p.valign = TableProperties::VAlign::Top;
    al.load(p);
    EXPECT_TRUE(checked(&al, "align_right") && checked(&al, "align_top"));
    child<QRadioButton>(&al, "align_left")->click();
    child<QRadioButton>(&al, "align_bottom")->click();
    al.store(p);
    EXPECT_EQ(p.align, TableProperties::Align::Left);
    EXPECT_EQ(p.valign, TableProperties::VAlign::Bottom);
}
