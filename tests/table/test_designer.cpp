/*
 * Exercises the table designer window end to end, mostly through a fixture that opens a
 * TableDesigner over a MemoryBuffer, drives its controls by object name, and checks the model, the
 * shown boxes or the text written back. The designer finds its target document through a callback
 * that reads the fixture's active pointer at each use, so a test can switch documents between
 * opening and confirming. Modeless dialogs are driven directly after their button is clicked.
 * Modal ones are driven by whenModal, which must be armed before the click. The last tests cover
 * the main window's toolbar wiring, an optional picture dump and the help page listing.
 */
#include "TableTestUtil.h"
#include "TestEnv.h"
#include "app/MainWindow.h"
#include "editor/EditorDocument.h"
#include "table/InstallTable.h"
#include "table/TableDesigner.h"
#include "table/TableDialogs.h"
#include "table/TableGenerator.h"
#include "table/TableGridModel.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The text a fresh 3 by 3 designer writes: a leading CRLF, BORDER=1 alone, empty cells, each row
// ending in CRLF, and a trailing CRLF. Several tests compare whole buffers against it, so any
// change in the generator's default layout shows up here.
const QString kDefaultTable = QStringLiteral("\r\n<TABLE BORDER=1>\r\n"
                                             "<TR><TD></TD><TD></TD><TD></TD></TR>\r\n"
                                             "<TR><TD></TD><TD></TD><TD></TD></TR>\r\n"
                                             "<TR><TD></TD><TD></TD><TD></TD></TR>\r\n</TABLE>\r\n");

// Each test gets its own TestEnv. The designer is held by a QPointer, so a designer that has
// already deleted itself reads as null instead of dangling.
class DesignerTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Deleting the data of a QPointer that is already null does nothing, so tests whose
        // designer closed itself tear down the same way. The events processed afterwards let work
        // queued by the deletion run before the fixture's env is destroyed.
        delete designer.data();
        QApplication::processEvents();
    }
    TableDesigner *open(EditorBuffer *buffer)
    {
        // The active document must be set before construction, because the read-back tests see the
        // selected table loaded as soon as open returns.
        active = buffer;
        // The lambda returns the current value of active on every call rather than a copy taken
        // here, which is how reassigning active later redirects where OK writes.
        designer = new TableDesigner(*env.ctx, [this] { return active; });
        designer->show();
        return designer;
    }
    template <typename T = QWidget>
    T *ctl(const char *name, QWidget *in = nullptr)
    {
        // Looks in the designer unless another parent, such as a modeless dialog, is given. A
        // missing control records a failure naming it and yields null.
        QWidget *w = in ? in : designer.data();
        T *c = w ? w->findChild<T *>(QString::fromLatin1(name)) : nullptr;
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    void click(const char *name) { ctl<QAbstractButton>(name)->click(); }
    // The designer goes away through deferred deletion, so the posted DeferredDelete events are
    // delivered explicitly before the QPointer is checked; processEvents alone may not deliver
    // them outside an event loop.
    bool closed()
    {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return designer.isNull();
    }
    QString shown(const char *name) { return ctl<QLineEdit>(name)->text(); }
    QPlainTextEdit *contents() { return ctl<QPlainTextEdit>("cc_contents"); }
    // Takes 1-based row and column like the model's cell() and converts them to the view model's
    // 0-based index, reading the display role.
    QString gridText(int row, int col) { return designer->grid()->model()->index(row - 1, col - 1).data().toString(); }

    TestEnv env;
    // What the designer's callback hands back; null stands for no open document.
    EditorBuffer *active = nullptr;
    QPointer<TableDesigner> designer;
};

} // namespace

// Caret 6 sits just after "<BODY>", so the default table lands between the tags. Confirming also
// gives the document focus exactly once and closes the designer.
TEST_F(DesignerTest, NewDesignerConfirmedAtOnceInsertsTheDefaultTable)
{
    MemoryBuffer doc(QStringLiteral("<BODY></BODY>"));
    doc.setCaret(6);
    open(&doc);
    EXPECT_EQ(designer->objectName(), "supertable");
    EXPECT_EQ(designer->windowTitle(), "Table Designer");
    EXPECT_EQ(shown("total_rows"), "3");
    EXPECT_EQ(shown("total_cols"), "3");
    EXPECT_EQ(shown("row"), "1");
    EXPECT_EQ(shown("column"), "1");
    // Command3 is the designer's confirm button in every test here.
    click("Command3");
    EXPECT_EQ(doc.text(), "<BODY>" + kDefaultTable + "</BODY>");
    EXPECT_EQ(doc.focusCount, 1);
    EXPECT_TRUE(closed());
}

TEST_F(DesignerTest, ReadsASelectedTableBackAndReplacesIt)
{
    // A 2 by 2 table with non-default properties and one filled cell is generated and selected
    // exactly inside surrounding text. The designer must read every field back and start on cell
    // 2,2.
    TableModel original(2, 2);
    original.props.b_borderthickness = QStringLiteral("4");
    original.props.cell_padding = QStringLiteral("3");
    original.props.table_body = QStringLiteral("body");
    original.cell(2, 2).contents = QStringLiteral("old");
    original.cell(2, 2).background = QStringLiteral("b.gif");
    const QString table = TableGenerator::generate(original);
    MemoryBuffer doc("before" + table + "after");
    doc.setSelection(6, 6 + table.size());
    open(&doc);

    EXPECT_EQ(designer->currentRow(), 2);
    EXPECT_EQ(designer->currentColumn(), 2);
    EXPECT_EQ(contents()->toPlainText(), "old");
    EXPECT_EQ(shown("cc_background"), "b.gif");
    EXPECT_EQ(shown("cell_padding"), "3");
    EXPECT_EQ(shown("table_body"), "body");
    // The sizes read show until the next cell selection.
    EXPECT_EQ(shown("total_rows"), "2");
    EXPECT_EQ(shown("total_cols"), "2");
    // Selecting 3,3, outside the 2 by 2 that was read, updates both size boxes to 3. The table
    // written then is 3 by 3, with the read cells kept in their places.
    designer->selectCell(3, 3);
    EXPECT_EQ(shown("total_rows"), "3");
    EXPECT_EQ(shown("total_cols"), "3");

    contents()->setPlainText(QStringLiteral("new"));
    click("Command3");
    // The expected text is built with the same generator, so this checks content and placement in
    // the buffer rather than formatting details.
    TableModel expected(3, 3);
    expected.props = original.props;
    expected.cell(2, 2) = original.cell(2, 2);
    expected.cell(3, 3).contents = QStringLiteral("new");
    EXPECT_EQ(doc.text(), "before" + TableGenerator::generate(expected) + "after");
}

TEST_F(DesignerTest, SelectionWithoutATableIsStillReplaced)
{
    // Selection 5 to 12 covers exactly the seven characters of "REPLACE". No table is read
    // (current row stays 1), yet the selection is still replaced by the default table.
    MemoryBuffer doc(QStringLiteral("keep REPLACE keep"));
    doc.setSelection(5, 12);
    open(&doc);
    EXPECT_EQ(designer->currentRow(), 1);
    click("Command3");
    EXPECT_EQ(doc.text(), "keep " + kDefaultTable + " keep");
}

TEST_F(DesignerTest, DontEditSelectionPutsTheTableAfterTheSelectionUnread)
{
    // With DontEditSelection set, the selected table is not parsed: cell 1,1 stays a default
    // TableCell, and the new table is appended after the selection, leaving the old one intact.
    env.ctx->config.DontEditSelection = true;
    const QString old = QStringLiteral("<TABLE BORDER=7><TR><TD>x</TD></TR></TABLE>");
    MemoryBuffer doc(old);
    doc.setSelection(0, old.size());
    open(&doc);
    EXPECT_EQ(designer->model().cell(1, 1), TableCell{});
    click("Command3");
    EXPECT_EQ(doc.text(), old + kDefaultTable);
}

// The table is read from the document active at open but written into whichever document the
// callback returns at OK. Here the border 7 read from the first buffer ends up in the second,
// after its caret at 1, and the first buffer is untouched.
TEST_F(DesignerTest, OkWritesIntoTheDocumentActiveAtThatMoment)
{
    const QString old = QStringLiteral("<TABLE BORDER=7><TR><TD>x</TD></TR></TABLE>");
    MemoryBuffer first(old);
    first.setSelection(0, old.size());
    open(&first);
    EXPECT_EQ(designer->model().props.b_borderthickness, "7");
    MemoryBuffer second(QStringLiteral("ab"));
    second.setCaret(1);
    active = &second;
    click("Command3");
    EXPECT_EQ(first.text(), old);
    EXPECT_TRUE(second.text().startsWith("a\r\n<TABLE BORDER=7>\r\n"));

    // Without any document "OK" says so and keeps the designer open.
    MemoryBuffer none;
    open(&none);
    active = nullptr;
    click("Command3");
    // The message goes through the scripted prompts, and closed() returning false shows the
    // designer is still there.
    EXPECT_EQ(env.prompts->messages().last(), "There is no document to put the table in.");
    EXPECT_FALSE(closed());
}

// Command1 cancels. Closing the designer also deletes the modeless caption dialog that Command9
// opened, and the document text stays as it was.
TEST_F(DesignerTest, CancelAndEscapeCloseWithoutWriting)
{
    MemoryBuffer doc(QStringLiteral("text"));
    open(&doc);
    click("Command9"); // a modeless property dialog is open too
    QPointer<QWidget> caption = ctl("tablecaption");
    click("Command1");
    EXPECT_TRUE(closed());
    EXPECT_TRUE(caption.isNull());
    EXPECT_EQ(doc.text(), "text");

    open(&doc);
    // Escape goes through the dialog's reject path and must end the same way as Cancel.
    QTest::keyClick(designer, Qt::Key_Escape);
    EXPECT_TRUE(closed());
    EXPECT_EQ(doc.text(), "text");
}

// Current cell 2,2 with row 3 marked. Add Row inserts after the current row, so row 3's colour and
// text move to row 4, a fresh empty row 3 appears, and the current row stays 2.
TEST_F(DesignerTest, AddingAndDeletingRowsAndColumnsFollowsTheCurrentCell)
{
    MemoryBuffer doc;
    open(&doc);
    designer->model().cell(3, 1).bgcolour = QStringLiteral("#FF0000");
    designer->model().cell(3, 1).contents = QStringLiteral("third");
    designer->selectCell(2, 2);
    click("Command4"); // Add Row
    EXPECT_EQ(shown("total_rows"), "4");
    EXPECT_EQ(designer->model().cell(4, 1).bgcolour, "#FF0000");
    EXPECT_EQ(gridText(4, 1), "third");
    EXPECT_EQ(gridText(3, 1), "");
    EXPECT_EQ(designer->currentRow(), 2);
    // Add Column grows the model as well as the box and leaves the current column at 2.
    click("Command5"); // Add Column
    EXPECT_EQ(shown("total_cols"), "4");
    EXPECT_EQ(designer->model().columnCount(), 4);
    EXPECT_EQ(designer->currentColumn(), 2);

    // Deleting row 2 of 4 shifts the later rows up, so "third" is back in row 3. Deleting column 1
    // then removes the column that held it, leaving cell 3,1 empty.
    click("Command6"); // Delete Row 2
    EXPECT_EQ(shown("total_rows"), "3");
    EXPECT_EQ(designer->model().cell(3, 1).contents, "third");
    designer->selectCell(1, 1);
    click("Command7"); // Delete Column 1
    EXPECT_EQ(shown("total_cols"), "3");
    EXPECT_EQ(designer->model().cell(3, 1).contents, "");
    // Neither deletion was refused, so no message was shown.
    EXPECT_TRUE(env.prompts->messages().isEmpty());
}

TEST_F(DesignerTest, RefusedDeletionsSayWhyAndChangeNothing)
{
    MemoryBuffer doc;
    open(&doc);
    // Two rounds of deleting a row and a column take the 3 by 3 table down to 1 by 1.
    for (int i = 0; i < 2; ++i) {
        click("Command6");
        click("Command7");
    }
    EXPECT_EQ(designer->model().rowCount(), 1);
    EXPECT_EQ(designer->model().columnCount(), 1);
    // A third deletion of each is refused for size. With no current index, both are refused for
    // lack of a selection, even at 1 by 1, so the selection check comes before the size check.
    click("Command6");
    click("Command7");
    designer->grid()->setCurrentIndex(QModelIndex());
    click("Command6");
    click("Command7");
    EXPECT_EQ(env.prompts->messages(),
              QStringList({"You must have at least one row in your table.",
                           "You must have at least one column in your table.", "No row has been selected.",
                           "No columns have been selected."}));
    // The message box title is the application name set in test_main.
    EXPECT_EQ(env.prompts->last(ScriptedPrompts::Shown::Message)->title, "Pexora");
    EXPECT_EQ(designer->model().rowCount(), 1);
    EXPECT_EQ(designer->model().columnCount(), 1);
}

// Each control writes straight into the model's current cell as it changes; no confirm step is
// involved.
TEST_F(DesignerTest, EditingTheCurrentCell)
{
    MemoryBuffer doc;
    open(&doc);
    designer->selectCell(2, 3);
    EXPECT_EQ(shown("row"), "2");
    EXPECT_EQ(shown("column"), "3");

    contents()->setPlainText(QStringLiteral("two\nlines"));
    EXPECT_EQ(designer->model().cell(2, 3).contents, "two\nlines");
    EXPECT_EQ(designer->grid()->model()->index(1, 2).data(Qt::EditRole).toString(), "two\nlines");

    ctl<QLineEdit>("cc_background")->setText(QStringLiteral("bg.gif"));
    EXPECT_EQ(designer->model().cell(2, 3).background, "bg.gif");
    ctl<QLineEdit>("cc_background")->clear();
    EXPECT_EQ(designer->model().cell(2, 3).background, "bg.gif") << "emptying the box keeps the background";

    // The checkbox is stored as the int 1 in the cell.
    click("no_wordwrap");
    EXPECT_EQ(designer->model().cell(2, 3).nowrap, 1);

    // Editing in the grid itself shows in the contents box.
    designer->grid()->model()->setData(designer->grid()->model()->index(1, 2), QStringLiteral("typed"));
    // The grid model and the contents box stay in step in both directions.
    EXPECT_EQ(contents()->toPlainText(), "typed");
    EXPECT_EQ(designer->model().cell(2, 3).contents, "typed");

    // Another cell shows its own values; the first keeps its own.
    designer->selectCell(1, 1);
    EXPECT_EQ(contents()->toPlainText(), "");
    EXPECT_EQ(shown("cc_background"), "");
    EXPECT_FALSE(ctl<QCheckBox>("no_wordwrap")->isChecked());
    EXPECT_EQ(designer->model().cell(2, 3).contents, "typed");
    // Coming back to 2,3 reloads its checkbox and background, so the values live in the model and
    // not only in the controls.
    designer->selectCell(2, 3);
    EXPECT_TRUE(ctl<QCheckBox>("no_wordwrap")->isChecked());
    EXPECT_EQ(shown("cc_background"), "bg.gif");
}

TEST_F(DesignerTest, TheGridItselfNavigatesAndEdits)
{
    MemoryBuffer doc;
    open(&doc);
    designer->model().cell(2, 1).contents = QStringLiteral("below");
    designer->activateWindow();
    // Real mouse and key events reach the grid only once the window is active, hence the wait
    // before clicking.
    ASSERT_TRUE(QTest::qWaitForWindowActive(designer));
    QTableView *grid = designer->grid();
    // A click makes the cell current and hands the typing to the contents box.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, 2)).center());
    EXPECT_EQ(designer->currentRow(), 1);
    EXPECT_EQ(designer->currentColumn(), 3);
    EXPECT_EQ(shown("column"), "3");
    EXPECT_TRUE(contents()->hasFocus());
    // Arrow keys move the current cell and keep the focus in the grid.
    grid->setFocus();
    // From column 3, two Lefts reach column 1 and Down reaches row 2, whose prefilled "below" then
    // shows in the contents box.
    QTest::keyClick(grid, Qt::Key_Left);
    QTest::keyClick(grid, Qt::Key_Left);
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(designer->currentRow(), 2);
    EXPECT_EQ(designer->currentColumn(), 1);
    EXPECT_EQ(contents()->toPlainText(), "below");
    EXPECT_TRUE(grid->hasFocus());
    // Typing on the current cell edits it in place.
    QTest::keyClick(grid, 'n');
    // The typed letter opens an in-place QLineEdit holding it; "ew" completes "new", and Return
    // commits it.
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("ew"));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents(); // the editor commits through a queued call
    EXPECT_EQ(designer->model().cell(2, 1).contents, "new");
    EXPECT_EQ(contents()->toPlainText(), "new");
}

TEST_F(DesignerTest, ClearTableEmptiesCellsAndBoxesButKeepsSizeAndProperties)
{
    MemoryBuffer doc;
    open(&doc);
    // Add Row makes the table 4 by 3 before a table header and one cell's fields are filled. Cell
    // 4,3's colspan is set directly on the model.
    click("Command4");
    ctl<QLineEdit>("table_header")->setText(QStringLiteral("H"));
    contents()->setPlainText(QStringLiteral("x"));
    ctl<QLineEdit>("cc_background")->setText(QStringLiteral("y"));
    click("no_wordwrap");
    designer->model().cell(4, 3).colspan = 2;
    // Command8 clears the table. Every cell must then equal a default TableCell, including the
    // colspan, while the row count and the header property survive.
    click("Command8");
    for (int r = 1; r <= 4; ++r)
        for (int c = 1; c <= 3; ++c)
            EXPECT_EQ(designer->model().cell(r, c), TableCell{});
    EXPECT_EQ(gridText(1, 1), "");
    EXPECT_EQ(contents()->toPlainText(), "");
    EXPECT_EQ(shown("cc_background"), "");
    EXPECT_FALSE(ctl<QCheckBox>("no_wordwrap")->isChecked());
    EXPECT_EQ(designer->model().rowCount(), 4);
    EXPECT_EQ(designer->model().props.table_header, "H");
}

TEST_F(DesignerTest, PaddingAndSpacingBoxesAndTableTexts)
{
    MemoryBuffer doc;
    open(&doc);
    QLineEdit *padding = ctl<QLineEdit>("cell_padding");
    // One synthetic focus-out event is reused for both boxes. Each box corrects its number when it
    // loses focus: padding as opened reads 0 afterwards, and the spacing -2 becomes 0, as
    // CELLSPACING=0 and CELLPADDING=0 in the output show.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(padding, &out);
    EXPECT_EQ(padding->text(), "0");
    QLineEdit *spacing = ctl<QLineEdit>("cell_spacing");
    spacing->setText(QStringLiteral("-2"));
    QApplication::sendEvent(spacing, &out);
    ctl<QLineEdit>("table_background")->setText(QStringLiteral("t.gif"));
    ctl<QLineEdit>("table_footer")->setText(QStringLiteral("F"));
    // Attribute order is BORDER, CELLSPACING, CELLPADDING, BACKGROUND, then a TFOOT block before
    // the first row.
    EXPECT_TRUE(designer->tableText().startsWith(
        "\r\n<TABLE BORDER=1 CELLSPACING=0 CELLPADDING=0 BACKGROUND=\"t.gif\">\r\n<TFOOT>\r\nF\r\n</TFOOT><TR>"));
}

TEST_F(DesignerTest, ModelessDialogsSpeakForThemselvesUntilConfirmedOrCancelled)
{
    MemoryBuffer doc;
    open(&doc);
    // The caption dialog is modeless, and its unconfirmed text already shows in tableText() while
    // the stored caption property stays empty.
    click("Command9");
    auto *cap = ctl<TableCaptionDialog>("tablecaption");
    EXPECT_TRUE(cap->isVisible());
    EXPECT_FALSE(cap->isModal());
    ctl<QLineEdit>("caption_text", cap)->setText(QStringLiteral("Unconfirmed"));
    EXPECT_TRUE(designer->tableText().contains("<CAPTION>Unconfirmed</CAPTION>"));
    EXPECT_EQ(designer->model().props.cs_caption, "");

    // Cancel leaves the stored caption as it was and discards the dialog.
    QPointer<QDialog> gone = cap;
    cap->cancelButton()->click();
    // The dialog's deletion is deferred, so posted DeferredDelete events are delivered before the
    // pointer is checked.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gone.isNull());
    EXPECT_FALSE(designer->tableText().contains("CAPTION"));

    // OK stores and hides; reopening shows the confirmed values.
    click("Command9");
    cap = ctl<TableCaptionDialog>("tablecaption");
    // The new dialog after Cancel starts from the stored caption, which is still empty.
    EXPECT_EQ(ctl<QLineEdit>("caption_text", cap)->text(), "");
    ctl<QLineEdit>("caption_text", cap)->setText(QStringLiteral("Kept"));
    ctl<QRadioButton>("tablecaption_align_right", cap)->click();
    cap->okButton()->click();
    EXPECT_FALSE(cap->isVisible());
    EXPECT_EQ(designer->model().props.cs_caption, "Kept");
    click("Command9");
    // The same pointer shows that the confirmed dialog was kept hidden and reopened, not rebuilt.
    EXPECT_EQ(ctl<TableCaptionDialog>("tablecaption"), cap);
    EXPECT_EQ(ctl<QLineEdit>("caption_text", cap)->text(), "Kept");

    // Alignment and colours the same way.
    click("Command20");
    auto *al = ctl<TableAlignmentDialog>("tablealignment");
    ctl<QRadioButton>("align_left", al)->click();
    click("Command16");
    auto *col = ctl<ColoursDialog>("tablecolours");
    // Queues the colour the scripted colour picker returns on the next swatch click; 0,0,255 shows
    // up as BGCOLOR=#0000FF.
    env.prompts->colours.push_back(QColor(0, 0, 255));
    QTest::mouseClick(ctl<ColourSwatch>("bgcolour_rep", col), Qt::LeftButton);
    // The alignment and colour dialogs were never confirmed, yet their values appear in
    // tableText() and in what OK writes into the newly active buffer.
    EXPECT_TRUE(designer->tableText().startsWith(
        "\r\n<TABLE BORDER=1 ALIGN=left BGCOLOR=#0000FF>\r\n<CAPTION ALIGN=right>Kept"));
    MemoryBuffer out;
    active = &out;
    click("Command3");
    EXPECT_TRUE(out.text().startsWith("\r\n<TABLE BORDER=1 ALIGN=left BGCOLOR=#0000FF>\r\n"));
    EXPECT_TRUE(closed());
}

TEST_F(DesignerTest, ModalTableDialogsStoreOnOkOnly)
{
    MemoryBuffer doc;
    open(&doc);
    // The dialogs here are modal, so whenModal's timer must already be running when the click
    // opens them. Frames: ticking Top clears Default, No borders (Command2) clears Top, and OK
    // gives FRAME=void.
    whenModal([](QDialog *d) {
        EXPECT_EQ(d->objectName(), "tableframes");
        d->findChild<QCheckBox *>("check_top")->click();
        d->findChild<QPushButton *>("Command2")->click();
        d->findChild<QPushButton *>("cmdOK")->click();
    });
    click("Command18");
    EXPECT_TRUE(designer->tableText().startsWith("\r\n<TABLE BORDER=1 FRAME=void>"));

    whenModal([](QDialog *d) {
        d->findChild<QRadioButton *>("rules_everything")->click();
        d->findChild<QPushButton *>("cmdCancel")->click();
    });
    // Rules: choosing everything and then cancelling leaves the rules at Default.
    click("Command14");
    EXPECT_EQ(designer->model().props.rules, TableProperties::Rules::Default);

    whenModal([](QDialog *d) {
        EXPECT_TRUE(d->findChild<QRadioButton *>("tablepixels")->isChecked());
        d->findChild<QLineEdit *>("table_width")->setText(QStringLiteral("100"));
        d->findChild<QPushButton *>("cmdOK")->click();
    });
    // Dimensions: pixels is checked on opening, and the width 100 is stored on OK.
    click("Command12");
    EXPECT_EQ(designer->model().props.ds_width, "100");
}

TEST_F(DesignerTest, CellDialogsChangeTheCurrentCellOnlyWhenConfirmed)
{
    MemoryBuffer doc;
    open(&doc);
    designer->selectCell(3, 2);
    // The border colour is set on the model directly, so the cell colours dialog can be seen to
    // load it. Clear Colours (that dialog's Command3) followed by Cancel leaves it in place.
    designer->model().cell(3, 2).bordercolour = QStringLiteral("#FF0000");

    whenModal([](QDialog *d) {
        EXPECT_EQ(d->objectName(), "cell_colours");
        EXPECT_EQ(d->findChild<QLineEdit *>("b_colour")->text(), "#FF0000");
        d->findChild<QPushButton *>("Command3")->click();
        d->findChild<QPushButton *>("cmdCancel")->click();
    });
    click("Command10");
    EXPECT_EQ(designer->model().cell(3, 2).bordercolour, "#FF0000");

    whenModal([](QDialog *d) {
        d->findChild<QRadioButton *>("Option2")->click();
        d->findChild<QLineEdit *>("colspanamount")->setText(QStringLiteral("2"));
        d->findChild<QPushButton *>("cmdOK")->click();
    });
    // Spanning: Option2 enables the column span amount, and 2 is stored on OK.
    click("Command11");
    EXPECT_EQ(designer->model().cell(3, 2).colspan, 2);

    whenModal([](QDialog *d) {
        d->findChild<QRadioButton *>("align_center")->click();
        d->findChild<QRadioButton *>("valign_bottom")->click();
        d->findChild<QPushButton *>("cmdOK")->click();
    });
    click("Command19");
    EXPECT_EQ(designer->model().cell(3, 2).align, "center");
    EXPECT_EQ(designer->model().cell(3, 2).valign, "bottom");
    // The finished row shows the cell attribute order ALIGN, VALIGN, BORDERCOLOR, COLSPAN.
    EXPECT_TRUE(designer->tableText().contains("<TR><TD></TD><TD ALIGN=center VALIGN=bottom BORDERCOLOR=\"#FF0000\""
                                               " COLSPAN=2></TD><TD></TD></TR>\r\n</TABLE>"));
}

TEST_F(DesignerTest, FilePickersWriteReferencesAndRememberTheFolder)
{
    MemoryBuffer doc;
    open(&doc);
    env.ctx->config.ImageDir = env.work.path();
    const QString image = env.writeFile(QStringLiteral("back.gif"), "GIF89a");

    env.prompts->files.push_back(image);
    click("imgOpenone");
    const auto *req = env.prompts->last(ScriptedPrompts::Shown::OpenFile);
    EXPECT_EQ(req->text, "Select image to use as background...");
    EXPECT_EQ(req->request.directory, env.work.path());
    EXPECT_EQ(req->request.fileName, "");
    EXPECT_EQ(shown("table_background"), "file://" + image);
    EXPECT_EQ(designer->model().props.table_background, "file://" + image);
    EXPECT_EQ(env.ctx->config.ImageDir, QFileInfo(image).absolutePath());
    EXPECT_EQ(env.ctx->currentDir, env.ctx->appDir());
    EXPECT_TRUE(QFileInfo::exists(env.ctx->appPath("pxa.cfg")));

    // With FullPathReferences off, the cell background gets the bare file name.
    env.ctx->config.FullPathReferences = false;
    designer->selectCell(2, 1);
    env.prompts->files.push_back(image);
    click("imgOpenthree");
    EXPECT_EQ(designer->model().cell(2, 1).background, "back.gif");

    // A cancelled dialog changes nothing.
    env.prompts->files.push_back(std::nullopt);
    click("imgOpenone");
    EXPECT_EQ(shown("table_background"), "file://" + image);

    // A text file fills the cell; one that cannot be read says so.
    const QString text = env.writeFile(QStringLiteral("cell.txt"), "caf\xc3\xa9 <B>x</B>");
    env.prompts->files.push_back(text);
    click("imgOpentwo");
    EXPECT_EQ(env.prompts->last(ScriptedPrompts::Shown::OpenFile)->text, "Select text file to use in cell...");
    // The file is read as UTF-8 and kept as it is, markup included.
    EXPECT_EQ(designer->model().cell(2, 1).contents, QString::fromUtf8("caf\xc3\xa9 <B>x</B>"));
    const QString missing = env.workPath(QStringLiteral("missing.txt"));
    // ImageDir is cleared first, so finding it still empty proves that a failed read stores no
    // folder.
    env.ctx->config.ImageDir.clear();
    env.prompts->files.push_back(missing);
    click("imgOpentwo");
    EXPECT_EQ(env.prompts->messages().last(), "Can't open file: " + missing);
    EXPECT_EQ(designer->model().cell(2, 1).contents, QString::fromUtf8("caf\xc3\xa9 <B>x</B>"));
    EXPECT_EQ(env.ctx->config.ImageDir, "") << "a failed read remembers no folder";
}

TEST_F(DesignerTest, LinkPickersTakeOnlyANonEmptyLink)
{
    MemoryBuffer doc;
    open(&doc);
    // Until the link dialog is installed the picker gives nothing.
    click("imgURLone");
    EXPECT_EQ(shown("table_background"), "");

    QString next = QStringLiteral("http://example.org/a.gif");
    // The lambda captures next by reference, so clearing next later makes the same dialog return
    // an empty link, which leaves each target as it was.
    env.ctx->showLinkDialog = [&](QWidget *) { env.ctx->linkResult = next; };
    click("imgURLone");
    EXPECT_EQ(shown("table_background"), next);
    designer->selectCell(1, 2);
    click("imgURLtwo");
    EXPECT_EQ(designer->model().cell(1, 2).contents, next);
    click("imgURLthree");
    EXPECT_EQ(designer->model().cell(1, 2).background, next);
    next.clear();
    click("imgURLone");
    click("imgURLtwo");
    EXPECT_EQ(shown("table_background"), "http://example.org/a.gif");
    EXPECT_EQ(designer->model().cell(1, 2).contents, "http://example.org/a.gif");
}

TEST_F(DesignerTest, HelpOpensItsContext)
{
    MemoryBuffer doc;
    open(&doc);
    int context = -1;
    env.ctx->showHelp = [&](int c) { context = c; };
    // Command2 passes the designer's help context number to ctx->showHelp.
    click("Command2");
    EXPECT_EQ(context, 61);
}

TEST_F(DesignerTest, OversizedSelectionIsKeptAndTheTableGoesAfterIt)
{
    QString rows;
    // 100000 rows make the selection far larger than the designer will read. Opening shows one
    // message mentioning "only the first part", and OK appends the default table after the whole
    // selection, which stays intact.
    for (int i = 0; i < 100000; ++i)
        rows += QStringLiteral("<TR><TD></TD><TD></TD><TD></TD></TR>");
    const QString big = "<TABLE>" + rows + "</TABLE>";
    MemoryBuffer doc(big);
    doc.setSelection(0, doc.length());
    open(&doc);
    ASSERT_EQ(env.prompts->messages().size(), 1);
    EXPECT_TRUE(env.prompts->messages().first().contains("only the first part"));
    click("Command3");
    EXPECT_TRUE(doc.text().startsWith(big + "\r\n<TABLE BORDER=1>\r\n"));
}

// The program's own wiring: the toolbar button opens one designer over the
// active document.
TEST(TableDesignerInstall, ToolbarButtonOpensOneDesignerOverTheActiveDocument)
{
    // Builds a real main window and installs the designer on it. The open designer is tracked in
    // ctx's TableDesignerState, whose QPointer turns null once the designer is deleted.
    TestEnv env;
    auto win = std::make_unique<MainWindow>(*env.ctx);
    win->firstLoad();
    installTableDesigner(*win);
    QAction *table = win->action(QStringLiteral("table"));
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(table->isEnabled());

    EditorBuffer &buffer = win->activeDocument()->buffer();
    buffer.setText(QStringLiteral("x<TABLE BORDER=3><TR><TD>a</TD></TR></TABLE>y"));
    // Selects everything between "x" and "y", which is exactly the table.
    buffer.setSelection(1, buffer.length() - 1);
    table->trigger();
    QPointer<TableDesigner> d = env.ctx->state<TableDesignerState>().designer;
    ASSERT_FALSE(d.isNull());
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->model().props.b_borderthickness, "3");
    // The border is changed on the model directly, so the second trigger can show that no second
    // read-back overwrote it.
    d->model().props.b_borderthickness = QStringLiteral("5");

    // Opening again only brings it to the front: no second read-back.
    table->trigger();
    EXPECT_EQ(env.ctx->state<TableDesignerState>().designer, d);
    EXPECT_EQ(d->model().props.b_borderthickness, "5");
    EXPECT_EQ(win->findChildren<TableDesigner *>().size(), 1);

    // OK writes BORDER=5 in place of the selection, with "x" and "y" kept around it.
    d->findChild<QPushButton *>(QStringLiteral("Command3"))->click();
    EXPECT_TRUE(buffer.text().startsWith("x\r\n<TABLE BORDER=5>\r\n<TR><TD>a</TD>"));
    EXPECT_TRUE(buffer.text().endsWith("</TABLE>\r\ny"));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(d.isNull());
    EXPECT_TRUE(env.ctx->state<TableDesignerState>().designer.isNull());

    // The Tags menu's entry stands for the button.
    QAction *menu = win->action(QStringLiteral("mnutags_tables"));
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isEnabled());
    menu->trigger();
    ASSERT_FALSE(env.ctx->state<TableDesignerState>().designer.isNull());
    // The menu-opened designer is rejected, so it writes nothing. Each document's slot is then
    // marked clean before the window goes out of scope.
    env.ctx->state<TableDesignerState>().designer->reject();
    for (EditorDocument *doc : win->documents())
        env.ctx->slotTable[doc->slot()].dirty = false;
}

// Saves pictures of the designer and its dialogs for a look by eye:
//   test_table --gtest_also_run_disabled_tests --gtest_filter='*Pictures*'
TEST_F(DesignerTest, DISABLED_Pictures)
{
    // TABLE_PICTURES chooses the output folder; otherwise a default folder is used.
    const QString out = qEnvironmentVariable("TABLE_PICTURES", QStringLiteral("/tmp"));
    // A generated 6 by 5 table is selected whole, so the designer has something to read back for
    // the picture.
    const QString sample = TableGenerator::generate(TableModel(6, 5));
    MemoryBuffer doc(sample);
    doc.setSelection(0, doc.length());
    open(&doc);
    designer->model().cell(2, 2).contents = QStringLiteral("Monday");
    designer->selectCell(2, 2);
    contents()->setPlainText(QStringLiteral("Monday<BR>9 to 5"));
    QApplication::processEvents();
    designer->grab().save(out + "/table_supertable.png");
    // Two ColoursDialog instances cover the table and cell variants. They are told apart by object
    // name, which also names each saved picture.
    const QList<QDialog *> dialogs = {new TableCaptionDialog(designer), new BordersDialog(designer),
                                      new RulesDialog(designer),
                                      new ColoursDialog(*env.ctx, "tablecolours", "Table Colours", designer),
                                      new TableAlignmentDialog(designer), new DimensionsDialog(designer),
                                      new CellAlignmentDialog(designer),
                                      new ColoursDialog(*env.ctx, "cell_colours", "Cell Colours", designer),
                                      new SpanningDialog(designer)};
    for (QDialog *d : dialogs) {
        d->show();
        QApplication::processEvents();
        d->grab().save(out + "/table_" + d->objectName() + ".png");
        d->hide();
    }
}

TEST(TableHelp, EveryTablePageIsListedAndLinkedFromTheContents)
{
    // Reads contexts.txt as "number name" lines, then checks that the designer's page maps to
    // HelpContext and that every table_*.html page is both listed and linked from index.html.
    const QString help = QStringLiteral(PEXORA_SOURCE_DIR "/help/");
    QFile contexts(help + "contexts.txt");
    ASSERT_TRUE(contexts.open(QIODevice::ReadOnly));
    QMap<QString, int> listed;
    for (const QByteArray &line : contexts.readAll().split('\n')) {
        const QList<QByteArray> parts = line.trimmed().split(' ');
        // The size check skips blank lines and lines with more than one space. The # test is on
        // the untrimmed line, so only a # in the first column marks a comment.
        if (parts.size() == 2 && !line.startsWith('#'))
            listed.insert(QString::fromUtf8(parts[1]), parts[0].toInt());
    }
    EXPECT_EQ(listed.value("table_designer.html"), TableDesigner::HelpContext);
    QFile index(help + "index.html");
    ASSERT_TRUE(index.open(QIODevice::ReadOnly));
    const QByteArray contents = index.readAll();
    const QStringList pages = QDir(help).entryList({"table_*.html"}, QDir::Files);
    // A floor of ten pages keeps the check from passing when the glob matches nothing.
    EXPECT_GE(pages.size(), 10);
    for (const QString &page : pages) {
        EXPECT_TRUE(listed.contains(page)) << page.toStdString();
        EXPECT_TRUE(contents.contains(("href=\"" + page + "\"").toUtf8())) << page.toStdString();
    }
}
