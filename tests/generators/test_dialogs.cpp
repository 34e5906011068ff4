/*
 * Drives the generator dialogs as a user would: it finds widgets by object name, types, clicks,
 * and checks the text written into a MemoryBuffer. Fixture supplies a TestEnv whose scripted
 * prompts answer colour and file requests from queues and record messages, beeps and the prompts
 * shown, plus a buffer source that can report no document. The last two tests build a MainWindow
 * to check that each menu action opens one dialog and that every OK is one undo step. They also
 * check that each Help button sends a context number listed in help/contexts.txt and that the page
 * it names exists.
 */
#include "TestEnv.h"
#include "app/MainWindow.h"
#include "editor/EditorDocument.h"
#include "editor/ScintillaBuffer.h"
#include <Qsci/qsciscintilla.h>
#include "generators/ElementDialogs.h"
#include "generators/GeneratorWindows.h"
#include "generators/GeneratorsInstall.h"
#include "generators/PageInfoDialog.h"
#include "generators/ScrollerScript.h"
#include "generators/TickertapeDialog.h"
#include "widgets/ColourSwatch.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QFocusEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Looks up a child by object name. When it is missing, EXPECT_NE records a failure that names it.
template <typename T = QWidget>
T *child(QWidget *w, const char *name)
{
    T *c = w->findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

void click(QWidget *w, const char *name) { child<QAbstractButton>(w, name)->click(); }
void type(QWidget *w, const char *name, const QString &text) { child<QLineEdit>(w, name)->setText(text); }
QString combo(QWidget *w, const char *name) { return child<QComboBox>(w, name)->currentText(); }
// Sets the combo's editable text, as typing into it would, rather than choosing a list entry.
void setCombo(QWidget *w, const char *name, const QString &t) { child<QComboBox>(w, name)->setEditText(t); }

// One environment and one in-memory document per test. haveDocument decides whether the dialog
// sees that document at all.
struct Fixture {
    TestEnv env;
    MemoryBuffer buffer;
    bool haveDocument = true;
    // The dialog calls this source each time it needs a buffer. haveDocument is read at call time,
    // so clearing it later acts like closing the document while the dialog is open.
    GeneratorDialog::BufferSource source()
    {
        return [this]() -> EditorBuffer * { return haveDocument ? &buffer : nullptr; };
    }
};

} // namespace

TEST(PageInfo, ReadsTheBodyTagAndRewritesIt)
{
    Fixture f;
    f.buffer.setText(QStringLiteral("<html><body bgcolor=\"#FFFFFF\" text=\"Black\" onload='go()'>\r\nHi"));
    // The dialog reads the BODY tag when it is constructed, so its boxes are already filled.
    PageInfoDialog d(*f.env.ctx, f.source());
    EXPECT_EQ(d.windowTitle(), "Page Information");
    EXPECT_EQ(combo(&d, "bg_combo"), "#FFFFFF");
    EXPECT_EQ(combo(&d, "text_combo"), "Black");
    EXPECT_EQ(combo(&d, "link_combo"), "");
    // The colour text is parsed both as hex and as a colour name: "#FFFFFF" gives white and
    // "Black" gives (0,0,0).
    EXPECT_EQ(child<ColourSwatch>(&d, "bg_colour")->colour(), QColor(255, 255, 255));
    EXPECT_EQ(child<ColourSwatch>(&d, "text_colour")->colour(), QColor(0, 0, 0));
    // The colour combos offer 16 named colours.
    EXPECT_EQ(child<QComboBox>(&d, "visited_combo")->count(), 16);

    // A name from the list is written as the name; a text that is no colour
    // leaves the swatch as it was.
    child<QComboBox>(&d, "link_combo")->setCurrentText(QStringLiteral("Navy"));
    setCombo(&d, "active_combo", QStringLiteral("not a colour"));
    // A text that parses as no colour leaves the swatch at the palette's button colour, which is
    // also its empty state.
    EXPECT_EQ(child<ColourSwatch>(&d, "al_colour")->colour(), QApplication::palette().color(QPalette::Button));
    // Command2 is the OK button.
    click(&d, "Command2");
    // Values are written in bgcolor, link, alink, text order, the empty ones are dropped, and the
    // unknown onload attribute follows with its single quotes.
    EXPECT_EQ(f.buffer.text(), QStringLiteral("<html><BODY BGCOLOR=\"#FFFFFF\" LINK=\"Navy\" ALINK=\"not a colour\" "
                                              "TEXT=\"Black\" onload='go()'>\r\nHi"));
    // A successful OK hides the dialog and shows no prompt.
    EXPECT_FALSE(d.isVisible());
    EXPECT_TRUE(f.env.prompts->shown.isEmpty());
}

TEST(PageInfo, ClearColoursThenOk)
{
    Fixture f;
    f.buffer.setText(QStringLiteral("<BODY BGCOLOR=red LINK=blue BACKGROUND=\"tile.gif\">"));
    PageInfoDialog d(*f.env.ctx, f.source());
    // Command3 clears all five colour boxes and swatches. The background image box is left as it
    // was, so the image survives the next OK.
    click(&d, "Command3");
    for (const char *swatch : {"bg_colour", "l_colour", "vl_colour", "al_colour", "text_colour"})
        EXPECT_EQ(child<ColourSwatch>(&d, swatch)->colour(), QApplication::palette().color(QPalette::Button));
    click(&d, "Command2");
    EXPECT_EQ(f.buffer.text(), QStringLiteral("<BODY BACKGROUND=\"tile.gif\">"));
}

TEST(PageInfo, ColourDialogChosenOrCancelled)
{
    Fixture f;
    f.buffer.setText(QStringLiteral("<body>"));
    PageInfoDialog d(*f.env.ctx, f.source());
    // The colour prompt answers from this queue: first a colour, then nullopt, which stands for
    // Cancel.
    f.env.prompts->colours.push_back(QColor(0x12, 0x34, 0x56));
    f.env.prompts->colours.push_back(std::nullopt);
    QTest::mouseClick(child<ColourSwatch>(&d, "bg_colour"), Qt::LeftButton);
    // A chosen colour is written as #RRGGBB in upper-case hex.
    EXPECT_EQ(combo(&d, "bg_combo"), "#123456");
    EXPECT_EQ(child<ColourSwatch>(&d, "bg_colour")->colour(), QColor(0x12, 0x34, 0x56));
    QTest::mouseClick(child<ColourSwatch>(&d, "bg_colour"), Qt::LeftButton); // cancelled
    EXPECT_EQ(combo(&d, "bg_combo"), "#123456");
    EXPECT_EQ(child<ColourSwatch>(&d, "bg_colour")->colour(), QColor(0x12, 0x34, 0x56));
    // The quotes in the file name must come out as &quot; inside the written value.
    type(&d, "bg_image", QStringLiteral("say \"x\".gif"));
    click(&d, "Command2");
    EXPECT_EQ(f.buffer.text(), QStringLiteral("<BODY BGCOLOR=\"#123456\" BACKGROUND=\"say &quot;x&quot;.gif\">"));
}

TEST(PageInfo, BackgroundImageChoices)
{
    Fixture f;
    AppContext &ctx = *f.env.ctx;
    f.buffer.setText(QStringLiteral("<body background=old.gif>"));
    PageInfoDialog d(ctx, f.source());
    EXPECT_EQ(child<QLineEdit>(&d, "bg_image")->text(), "old.gif");
    // writeFile creates the file in the test's work folder and returns its path.
    const QString image = f.env.writeFile(QStringLiteral("tile.gif"), "GIF89a");

    // Without the tiler (not installed, or switched off) the file dialog.
    ctx.config.ImageDir = QStringLiteral("/nowhere");
    // nullopt answers the file dialog as cancelled, so the box keeps "old.gif".
    f.env.prompts->files.push_back(std::nullopt);
    click(&d, "imgOpen");
    EXPECT_EQ(child<QLineEdit>(&d, "bg_image")->text(), "old.gif");
    EXPECT_NE(f.env.prompts->last(ScriptedPrompts::Shown::OpenFile)->request.directory, "/nowhere");
    f.env.prompts->files.push_back(image);
    ctx.config.FullPathReferences = false;
    click(&d, "imgOpen");
    EXPECT_EQ(child<QLineEdit>(&d, "bg_image")->text(), "tile.gif");
    ctx.config.FullPathReferences = true;
    f.env.prompts->files.push_back(image);
    click(&d, "imgOpen");
    EXPECT_EQ(child<QLineEdit>(&d, "bg_image")->text(), "file://" + image);

    // The tiler answers a file, a folder or nothing.
    QString tilerAnswer;
    // The tiler stub leaves its answer in imageResult, the same way the real tiler hands back its
    // result.
    ctx.showImageTiler = [&](QWidget *) { ctx.imageResult = tilerAnswer; };
    ctx.config.FullPathReferences = false;
    // A folder answer and an empty answer both leave the box as it was. Only a file answer is
    // taken.
    tilerAnswer = f.env.work.path();
    click(&d, "imgOpen");
    EXPECT_EQ(child<QLineEdit>(&d, "bg_image")->text(), "file://" + image);
    tilerAnswer.clear();
    click(&d, "imgOpen");
    EXPECT_EQ(child<QLineEdit>(&d, "bg_image")->text(), "file://" + image);
    tilerAnswer = image;
    click(&d, "imgOpen");
    EXPECT_EQ(child<QLineEdit>(&d, "bg_image")->text(), "tile.gif");
    // With UseImageTiler off, the file dialog is used again even though a tiler is set.
    ctx.config.UseImageTiler = false;
    f.env.prompts->files.push_back(f.env.writeFile(QStringLiteral("b.png"), "png"));
    click(&d, "imgOpen");
    EXPECT_EQ(child<QLineEdit>(&d, "bg_image")->text(), "b.png");

    // The link picker: cancelled (empty) keeps the box, an address replaces it.
    QString linkAnswer;
    // The link picker stub answers through linkResult. An empty answer counts as cancelled.
    ctx.showLinkDialog = [&](QWidget *) { ctx.linkResult = linkAnswer; };
    click(&d, "imgURL");
    EXPECT_EQ(child<QLineEdit>(&d, "bg_image")->text(), "b.png");
    linkAnswer = QStringLiteral("http://example.com/bg.gif");
    click(&d, "imgURL");
    EXPECT_EQ(child<QLineEdit>(&d, "bg_image")->text(), "http://example.com/bg.gif");
}

TEST(PageInfo, NoBodyTagOrNoDocument)
{
    Fixture f;
    f.buffer.setText(QStringLiteral("<p>text</p>"));
    PageInfoDialog d(*f.env.ctx, f.source());
    // show() matters here: the test checks that a failed OK keeps the dialog visible.
    d.show();
    setCombo(&d, "bg_combo", QStringLiteral("Red"));
    click(&d, "Command2");
    // With no BODY tag, OK shows this message under the dialog's title, changes nothing and stays
    // open.
    EXPECT_EQ(f.env.prompts->messages(), QStringList{"This document has no BODY tag, so nothing was changed."});
    EXPECT_EQ(f.env.prompts->shown.last().title, "Page Information");
    EXPECT_EQ(f.buffer.text(), "<p>text</p>");
    EXPECT_TRUE(d.isVisible());
    // With no document at all, OK just closes the dialog and shows no further message.
    f.haveDocument = false;
    click(&d, "Command2");
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(f.env.prompts->messages().size(), 1);
}

TEST(HorizontalRule, WritesTheRuleAndKeepsItsValues)
{
    Fixture f;
    f.buffer.setText(QStringLiteral("ab"));
    // The selected "a" is replaced by the rule, so the result keeps only the "b".
    f.buffer.setSelection(0, 1);
    HorizontalRuleDialog d(*f.env.ctx, f.source());
    EXPECT_TRUE(child<QRadioButton>(&d, "widthpixels")->isChecked());
    EXPECT_TRUE(child<QRadioButton>(&d, "optalignleft")->isChecked());
    d.show();
    type(&d, "pixelheight", QStringLiteral("2"));
    type(&d, "rulewidth", QStringLiteral("50"));
    click(&d, "widthpercentage");
    click(&d, "optaligncenter");
    // Clicking chkshading ticks it, which writes NOSHADE.
    click(&d, "chkshading");
    click(&d, "OK");
    EXPECT_EQ(f.buffer.text(), "a<HR SIZE=2 WIDTH=50% ALIGN=center NOSHADE>b");
    EXPECT_FALSE(d.isVisible());
    // The rule dialog is only hidden on OK, not deleted, so its boxes keep their values for the
    // next opening.
    EXPECT_FALSE(d.testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_EQ(child<QLineEdit>(&d, "pixelheight")->text(), "2");
}

TEST(FontTag, WrapsTheSelection)
{
    Fixture f;
    f.buffer.setText(QStringLiteral("say hello"));
    f.buffer.setSelection(4, 9);
    // The dialog is created with new, as the menu code does; the test does not delete it.
    auto *d = new FontTagDialog(*f.env.ctx, f.source());
    // Neither size combo has a choice at first, so no SIZE is written unless one is picked.
    EXPECT_EQ(child<QComboBox>(d, "tagfontsize")->currentIndex(), -1);
    EXPECT_EQ(child<QComboBox>(d, "tagfontsizediff")->currentIndex(), -1);
    EXPECT_FALSE(child<QComboBox>(d, "tagfontsizediff")->isEnabled());
    // The relative size combo holds 12 steps and is disabled until Option2 chooses relative sizes.
    EXPECT_EQ(child<QComboBox>(d, "tagfontsizediff")->count(), 12);
    // Option2 switches to relative sizes: the relative combo is enabled and the absolute one
    // disabled, so only one SIZE can be written.
    click(d, "Option2");
    EXPECT_TRUE(child<QComboBox>(d, "tagfontsizediff")->isEnabled());
    EXPECT_FALSE(child<QComboBox>(d, "tagfontsize")->isEnabled());
    child<QComboBox>(d, "tagfontsizediff")->setCurrentText(QStringLiteral("-1"));
    f.env.prompts->colours.push_back(QColor(255, 0, 0));
    QTest::mouseClick(child<ColourSwatch>(d, "font_colour"), Qt::LeftButton);
    // A picked colour lands in the text box as #RRGGBB.
    EXPECT_EQ(child<QLineEdit>(d, "text_colour")->text(), "#FF0000");
    setCombo(d, "faces", QStringLiteral("Times New Roman"));
    click(d, "OK");
    // The selection is wrapped in the start and end tags. The colour stays unquoted, while the
    // face with blanks is quoted.
    EXPECT_EQ(f.buffer.text(), "say <FONT SIZE=-1 COLOR=#FF0000 FACE=\"Times New Roman\">hello</FONT>");

    // Nothing chosen and nothing selected: the two tags side by side.
    MemoryBuffer &b = f.buffer;
    b.setText(QStringLiteral("xy"));
    b.setCaret(1);
    auto *plain = new FontTagDialog(*f.env.ctx, f.source());
    click(plain, "OK");
    // With no choices and only a caret, the empty start tag and the end tag go in side by side at
    // the caret.
    EXPECT_EQ(b.text(), "x<FONT></FONT>y");
}

TEST(ListDesigner, AddSelectRemoveAndChangeMode)
{
    Fixture f;
    auto *d = new ListDesignerDialog(*f.env.ctx, f.source());
    // ld_terms holds the entries and ld_defs their definitions. The two are kept the same length
    // in every mode.
    auto *items = child<QListWidget>(d, "ld_terms");
    auto *terms = child<QListWidget>(d, "ld_defs");
    EXPECT_TRUE(child<QRadioButton>(d, "ld_orderedlist")->isChecked());
    EXPECT_FALSE(child<QLineEdit>(d, "ld_currdefinition")->isEnabled());
    EXPECT_FALSE(terms->isEnabled());
    EXPECT_FALSE(child<QPushButton>(d, "ld_remove")->isEnabled());
    // ld_entries only shows the count and cannot be typed into.
    EXPECT_TRUE(child<QLineEdit>(d, "ld_entries")->isReadOnly());

    // The Remove button is disabled, so this click does nothing. The direct call below reaches
    // removeItem itself and beeps because no row is selected.
    click(d, "ld_remove"); // disabled: nothing happens
    d->removeItem();       // nothing selected: a beep
    EXPECT_EQ(f.env.prompts->beeps, 1);

    type(d, "ld_currterm", QStringLiteral("Apple"));
    click(d, "Command1");
    // Adding with an empty term box adds "Blank". Each add clears the box and bumps the count.
    click(d, "Command1"); // empty: "Blank"
    EXPECT_EQ(child<QLineEdit>(d, "ld_currterm")->text(), "");
    EXPECT_EQ(child<QLineEdit>(d, "ld_entries")->text(), "2");
    EXPECT_EQ(items->count(), 2);
    // Definitions get an empty row even outside definition mode, which keeps the lists parallel.
    EXPECT_EQ(terms->count(), 2);
    EXPECT_EQ(items->item(1)->text(), "Blank");

    // Definition mode enables the definition box, so the next add carries "Green fruit" into
    // ld_defs.
    click(d, "ld_definitionterm");
    EXPECT_TRUE(child<QLineEdit>(d, "ld_currdefinition")->isEnabled());
    type(d, "ld_currterm", QStringLiteral("Pear"));
    type(d, "ld_currdefinition", QStringLiteral("Green fruit"));
    click(d, "Command1");
    EXPECT_EQ(terms->item(2)->text(), "Green fruit");

    // Selecting an item selects its term and the other way round.
    items->setCurrentRow(0);
    EXPECT_EQ(terms->currentRow(), 0);
    EXPECT_TRUE(child<QPushButton>(d, "ld_remove")->isEnabled());
    terms->setCurrentRow(2);
    EXPECT_EQ(items->currentRow(), 2);

    // Removing in another mode keeps both lists parallel.
    click(d, "ld_unorderedlist");
    items->setCurrentRow(0);
    click(d, "ld_remove");
    EXPECT_EQ(items->count(), 2);
    EXPECT_EQ(terms->count(), 2);
    EXPECT_EQ(terms->item(1)->text(), "Green fruit");
    EXPECT_EQ(child<QLineEdit>(d, "ld_entries")->text(), "2");

    click(d, "ld_definitionterm");
    // The "|" marks the caret position where the list is inserted.
    f.buffer.setText(QStringLiteral("|"));
    click(d, "OK");
    // In definition mode each row becomes a DT and DD pair. Every line ends in CRLF, including the
    // last.
    EXPECT_EQ(f.buffer.text(), "|<DL>\r\n<DT>Blank<DD>\r\n<DT>Pear<DD>Green fruit\r\n</DL>\r\n");
}

TEST(Marquee, NumbersAreCheckedAtOk)
{
    Fixture f;
    auto *d = new MarqueeDialog(*f.env.ctx, f.source());
    EXPECT_EQ(d->windowTitle(), "Marquee - Microsoft Internet Explorer 2+ Only");
    for (const char *name : {"align_top", "behave_scroll", "loop_infinite", "loop_times", "direction_rl"})
        EXPECT_FALSE(child<QRadioButton>(d, name)->isChecked()) << name;
    type(d, "marquee_text", QStringLiteral("News"));
    click(d, "behave_alt");
    click(d, "direction_lr");
    // Numbers are checked only at OK: both the negative and the non-numeric amount are written as
    // 0.
    type(d, "scroll_amount", QStringLiteral("-3"));
    type(d, "scroll_delay", QStringLiteral("abc"));
    type(d, "mwidth", QStringLiteral("80"));
    click(d, "mwidth_percentage");
    click(d, "OK"); // Enter reaches OK without leaving the boxes
    EXPECT_EQ(f.buffer.text(),
              "<MARQUEE BEHAVIOR=alternate DIRECTION=right SCROLLAMOUNT=0 SCROLLDELAY=0 WIDTH=80% >News</MARQUEE>");
}

TEST(FloatingFrame, ChoicesAndTheFrameBorder)
{
    Fixture f;
    AppContext &ctx = *f.env.ctx;
    auto *d = new FloatingFrameDialog(ctx, f.source());
    // The frame border box starts ticked. Unticking it writes FRAMEBORDER=0.
    EXPECT_TRUE(child<QCheckBox>(d, "ffborder")->isChecked());
    ctx.config.FullPathReferences = false;
    const QString page = f.env.writeFile(QStringLiteral("inner page.html"), "<p>");
    f.env.prompts->files.push_back(page);
    click(d, "imgOpen");
    // With FullPathReferences off, only the file name goes into the box. It is quoted when written
    // because it holds a blank.
    EXPECT_EQ(child<QLineEdit>(d, "ffsrc")->text(), "inner page.html");
    // Choosing a file stores its folder in ImageDir and restores currentDir to the application
    // folder.
    EXPECT_EQ(ctx.config.ImageDir, f.env.work.path());
    EXPECT_EQ(ctx.currentDir, ctx.appDir());
    // Starts in ImageDir the next time; a cancelled dialog changes nothing.
    f.env.prompts->files.push_back(std::nullopt);
    click(d, "imgOpen");
    // The next file dialog starts in the remembered folder. The cancelled answer then leaves the
    // box unchanged.
    EXPECT_EQ(f.env.prompts->last(ScriptedPrompts::Shown::OpenFile)->request.directory, f.env.work.path());
    EXPECT_EQ(child<QLineEdit>(d, "ffsrc")->text(), "inner page.html");
    // The link picker returns an empty result, which counts as cancelled.
    ctx.showLinkDialog = [&](QWidget *) { ctx.linkResult.clear(); };
    click(d, "imgURL");
    EXPECT_EQ(child<QLineEdit>(d, "ffsrc")->text(), "inner page.html");

    type(d, "ffname", QStringLiteral("side"));
    // A width that is not a number is written as 0.
    type(d, "ffwidth", QStringLiteral("x"));
    click(d, "ffborder");
    click(d, "ffleft");
    click(d, "OK");
    EXPECT_EQ(f.buffer.text(), "<IFRAME NAME=\"side\" WIDTH=0 FRAMEBORDER=0 ALIGN=left SRC=\"inner page.html\"></IFRAME>");
}

TEST(Tickertape, InsertsOrReports)
{
    Fixture f;
    f.buffer.setText(QStringLiteral("<head></head><body>x"));
    auto *d = new TickertapeDialog(*f.env.ctx, f.source());
    // The guard becomes null if the dialog deletes itself.
    QPointer<TickertapeDialog> guard(d);
    d->show();
    type(d, "scroller", QStringLiteral("Hello"));
    click(d, "Command2");
    // The scroller block goes in directly before the BODY tag.
    EXPECT_EQ(f.buffer.text(), "<head></head>" + ScrollerScript::block(QStringLiteral("Hello")) + "<body>x");

    f.buffer.setText(QStringLiteral("no body"));
    auto *again = new TickertapeDialog(*f.env.ctx, f.source());
    again->show();
    click(again, "Command2");
    // With no BODY tag, OK shows this message under the dialog's title, keeps the dialog open and
    // leaves the text as it was.
    EXPECT_EQ(f.env.prompts->messages(),
              QStringList{"This document has no BODY tag, so the scroller was not inserted."});
    EXPECT_EQ(f.env.prompts->shown.last().title, "Scrolling text in status bar");
    EXPECT_TRUE(again->isVisible());
    EXPECT_EQ(f.buffer.text(), "no body");
    again->close();
}

// The menu entries, pop-up entries and the toolbar key open one window each.
TEST(GeneratorsInstall, MenuEntriesOpenOneWindowEach)
{
    TestEnv env;
    MainWindow win(*env.ctx);
    // firstLoad gives the window an active document for the dialogs to write into.
    win.firstLoad();
    installGenerators(win);
    // Each pair maps an action name to the object name of the dialog it must open. Several actions
    // share one dialog.
    const std::pair<const char *, const char *> entries[] = {
        {"mnutags_bgcolour", "page_info"},  {"mnupoptags_bgimage", "page_info"},
        {"mnutags_horizontalrules", "InsertHR"}, {"mnupoptags_hr", "InsertHR"},
        {"mnutag_font", "font_tag"},        {"mnupopup_font", "font_tag"},
        {"list", "list_designer"},          {"mnutags_unorderedlists", "list_designer"},
        {"mnupoptags_list", "list_designer"}, {"mnutags_marquee", "marquee"},
        {"mnupoptags_marquee", "marquee"},  {"mnutags_fframes", "fframes"},
        {"mnutags_scroller", "tickertape"}, {"mnupoptags_scroller", "tickertape"},
    };
    for (const auto &[action, form] : entries) {
        SCOPED_TRACE(action);
        QAction *a = win.action(QString::fromLatin1(action));
        ASSERT_NE(a, nullptr);
        EXPECT_TRUE(a->isEnabled());
        // Triggering twice must bring up the same window again, not a second one.
        a->trigger();
        a->trigger();
        const auto open = win.findChildren<GeneratorDialog *>(QString::fromLatin1(form));
        ASSERT_EQ(open.size(), 1);
        EXPECT_TRUE(open[0]->isVisible());
    }
    // OK writes into the active document.
    EditorBuffer &b = win.activeDocument()->buffer();
    b.setText(QStringLiteral("<body bgcolor=red>"));
    for (GeneratorDialog *d : win.findChildren<GeneratorDialog *>())
        d->close();
    // Closed dialogs are deleted by posted events. Flushing them leaves only the rule dialog,
    // which hides instead.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(win.findChildren<GeneratorDialog *>().size(), 1); // the rule is only hidden
    // A fresh Page Information dialog reads the document's current BODY tag.
    win.action(QStringLiteral("mnutags_bgcolour"))->trigger();
    auto *info = win.findChild<PageInfoDialog *>(QStringLiteral("page_info"));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(combo(info, "bg_combo"), "red");
    setCombo(info, "bg_combo", QStringLiteral("Blue"));
    click(info, "Command2");
    EXPECT_EQ(b.text(), "<BODY BGCOLOR=\"Blue\">");
    // Each OK is one undo step in the editor.
    ScintillaBuffer &sb = win.activeDocument()->buffer();
    // One undo restores the original tag, so the whole rewrite was a single step.
    sb.editor()->undo();
    EXPECT_EQ(b.text(), "<body bgcolor=red>");
    win.action(QStringLiteral("mnutags_scroller"))->trigger();
    auto *ticker = win.findChild<TickertapeDialog *>(QStringLiteral("tickertape"));
    ASSERT_NE(ticker, nullptr);
    type(ticker, "scroller", QStringLiteral("Hi"));
    click(ticker, "Command2");
    // The scroller block goes in before the BODY tag, and again one undo removes all of it.
    EXPECT_EQ(b.text(), ScrollerScript::block(QStringLiteral("Hi")) + "<body bgcolor=red>");
    sb.editor()->undo();
    EXPECT_EQ(b.text(), "<body bgcolor=red>");
    // Marks each open document clean before the window is destroyed.
    for (EditorDocument *doc : win.documents())
        env.ctx->slotTable[doc->slot()].dirty = false;
}

// Each Help button opens a page that contexts.txt lists and that exists.
TEST(GeneratorHelp, HelpButtonsOpenTheirPages)
{
    // PEXORA_SOURCE_DIR comes from the build, so the help pages are read from the source tree.
    const QString help = QStringLiteral(PEXORA_SOURCE_DIR "/help/");
    QFile contexts(help + "contexts.txt");
    ASSERT_TRUE(contexts.open(QIODevice::ReadOnly));
    QMap<int, QString> pages;
    // Each usable line holds a context number and a page name separated by one blank. Lines
    // starting with "#" and lines with any other token count are skipped.
    for (const QByteArray &line : contexts.readAll().split('\n')) {
        const QList<QByteArray> parts = line.trimmed().split(' ');
        if (parts.size() == 2 && !line.startsWith('#'))
            pages.insert(parts[0].toInt(), QString::fromUtf8(parts[1]));
    }
    Fixture f;
    int opened = -1;
    // The stub records the context number instead of opening help.
    f.env.ctx->showHelp = [&](int c) { opened = c; };
    const struct {
        const char *form, *button;
        int context;
    } cases[] = {{"page_info", "Command4", 72},  {"font_tag", "Help", 82},   {"list_designer", "Help", 41},
                 {"marquee", "Help", 73},         {"fframes", "Help", 1600}, {"tickertape", "Command3", 68},
                 {"InsertHR", "Help", 1601}};
    QWidget parent;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.form);
        // Dialogs are opened by object name through the same factory the menu uses, under a
        // throwaway parent.
        GeneratorDialog *d = openGeneratorWindow(QString::fromLatin1(c.form), *f.env.ctx, f.source(), &parent);
        ASSERT_NE(d, nullptr);
        opened = -1;
        click(d, c.button);
        EXPECT_EQ(opened, c.context);
        // The number must be listed in contexts.txt, and the listed page must exist in the help
        // folder.
        ASSERT_TRUE(pages.contains(c.context));
        EXPECT_TRUE(QFile::exists(help + pages.value(c.context))) << pages.value(c.context).toStdString();
    }
}
