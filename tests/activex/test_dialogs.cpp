// The ActiveX dialogs driven through their controls, and their wiring into
// the main window.
#include "TestEnv.h"
#include "activex/ActiveXDialog.h"
#include "activex/ActiveXInstall.h"
#include "app/MainWindow.h"
#include "core/DownloadBase.h"
#include "editor/EditorDocument.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Fixture for driving one AxDialog at a time: open() records the buffer the dialog writes into and
// shows the dialog, and the QPointer turns null once the dialog is deleted, which closed() checks.
class AxDialogTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Deleting a null pointer does nothing, so this is fine when the dialog already closed and
        // deleted itself.
        delete dialog.data();
        QApplication::processEvents();
    }
    AxDialog *open(const char *form, EditorBuffer *buffer)
    {
        // The dialog gets its buffer through the lambda, which reads active at each call, so the
        // target is whatever the fixture holds when OK is pressed.
        active = buffer;
        // Reassigning dialog does not close a dialog opened earlier; the two-dialog test keeps its
        // own pointer to the first one.
        dialog = new AxDialog(*env.ctx, *activeXControl(QString::fromLatin1(form)), [this] { return active; });
        dialog->show();
        return dialog;
    }
    template <typename T = QWidget>
    T *ctl(const char *name, QWidget *in = nullptr)
    {
        // Searches the given widget, such as the modal attributes dialog, or else the current
        // dialog; a missing control records a failure naming it and returns null.
        QWidget *w = in ? in : dialog.data();
        T *c = w ? w->findChild<T *>(QString::fromLatin1(name)) : nullptr;
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    void click(const char *name) { ctl<QAbstractButton>(name)->click(); }
    void type(const char *name, const QString &text) { ctl<QLineEdit>(name)->setText(text); }
    void leave(QWidget *w)
    {
        // A synthetic focus-out sent straight to the widget runs its on-leaving rule without real
        // focus having to move.
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(w, &out);
    }
    bool closed()
    {
        QApplication::processEvents();
        // processEvents does not run deleteLater deletions here, so deferred deletes are sent
        // explicitly before checking whether the dialog is gone.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return dialog.isNull();
    }
    // Runs `inside` on the modal object_atts once "Object atts..." has opened it.
    void withAttributes(std::function<void(QDialog *)> inside)
    {
        bool ran = false;
        // The zero-delay timer is queued before the click. It can only fire inside the event loop
        // the click runs while the modal dialog is open, so it finds that dialog as the active
        // modal widget.
        QTimer::singleShot(0, [&] {
            auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            EXPECT_NE(d, nullptr);
            if (d) {
                EXPECT_EQ(d->objectName(), "object_atts");
                inside(d);
                ran = true;
                // If inside left the attributes dialog open, rejecting it ends its modal loop so
                // the click can return.
                if (d->isVisible())
                    d->reject();
            }
        });
        click("Command4");
        // ran is set only inside the timer, so this fails when Command4 opened no modal dialog
        // during the click.
        EXPECT_TRUE(ran);
    }

    TestEnv env;
    EditorBuffer *active = nullptr;
    QPointer<AxDialog> dialog;
};

// The end of the timer's block with its check box left unchecked; tests match it to find where the
// block stops.
const QString kTimerTail = QStringLiteral("<PARAM NAME=\"enabled\" value=\"false\">\r\n</OBJECT>");

} // namespace

TEST_F(AxDialogTest, OkInsertsAfterTheSelectionWhichStays)
{
    MemoryBuffer doc(QStringLiteral("before [sel] after"));
    // Positions 7 to 12 select "[sel]"; OK must insert after it, leave it in place and move the
    // caret past the block.
    doc.setSelection(7, 12);
    open("activex_timer", &doc);
    EXPECT_EQ(dialog->windowTitle(), "ActiveX Timer - Microsoft Internet Explorer 3+ Only");
    EXPECT_FALSE(dialog->isModal());
    click("Command3");
    const AxControl &timer = *activeXControl("activex_timer");
    // Built from the timer's initial values and the default download base, this equals what the
    // dialog writes when nothing was changed.
    const QString block = objectBlock(timer, {}, AxValues::initial(timer), DownloadBase::defaultBase());
    EXPECT_EQ(doc.text(), "before [sel]" + block + " after");
    EXPECT_TRUE(doc.text().contains(kTimerTail + " after"));
    // 12 + block.size() is just after the inserted block; the empty selection shows the old one
    // collapsed there.
    EXPECT_EQ(doc.caret(), 12 + block.size());
    EXPECT_EQ(doc.selectionLength(), 0);
    EXPECT_GE(doc.focusCount, 1);
    EXPECT_TRUE(closed());
}

TEST_F(AxDialogTest, CancelAndEscapeWriteNothing)
{
    MemoryBuffer doc(QStringLiteral("text"));
    open("activex_label", &doc);
    // Command1 is Cancel; Escape must close the dialog the same way, and neither touches the
    // document.
    click("Command1");
    EXPECT_TRUE(closed());
    open("activex_label", &doc);
    QTest::keyClick(dialog.data(), Qt::Key_Escape);
    EXPECT_TRUE(closed());
    EXPECT_EQ(doc.text(), "text");
}

TEST_F(AxDialogTest, WithoutADocumentOkSaysSoAndStaysOpen)
{
    // A null buffer makes the lambda return null, as when no document is open.
    open("activex_preloader", nullptr);
    click("Command3");
    EXPECT_EQ(env.prompts->messages(), QStringList{"There is no document to put the object in."});
    // The dialog must still exist after deferred deletions are flushed, so OK did not close it.
    EXPECT_FALSE(closed());
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(AxDialogTest, HelpOpensItsContext)
{
    int shown = -1;
    // The help hook records the context the Help button (Command2) asks for instead of showing
    // anything.
    env.ctx->showHelp = [&](int c) { shown = c; };
    MemoryBuffer doc;
    open("activex_chart", &doc);
    click("Command2");
    // The same context is listed for activex.html in the help contexts file, which the ActiveXHelp
    // test checks.
    EXPECT_EQ(shown, 86);
    EXPECT_FALSE(closed());
}

TEST_F(AxDialogTest, NumberBoxesFollowTheRuleOnLeavingAndAtOk)
{
    MemoryBuffer doc;
    open("activex_timer", &doc);
    auto *interval = ctl<QLineEdit>("timer_interval");
    EXPECT_EQ(interval->text(), "5000");
    // After each focus-out "250" and "1.5" stay and empty stays empty. "-1" and "later" give
    // "5000" even right after "250" was accepted, so a refused entry returns to the box's initial
    // value, not to the last accepted one.
    for (const auto &[typed, kept] : {std::pair{"250", "250"}, std::pair{"-1", "5000"}, std::pair{"later", "5000"},
                                      std::pair{"", ""}, std::pair{"1.5", "1.5"}}) {
        interval->setText(QString::fromLatin1(typed));
        leave(interval);
        EXPECT_EQ(interval->text(), QString::fromLatin1(kept)) << typed;
    }
    // Enter reaches OK without leaving the box.
    interval->setText(QStringLiteral("12 o'clock"));
    // The box still holds "12 o'clock" without having lost focus; OK applies the same rule,
    // writing 5000, and the checked box writes enabled as true.
    ctl<QCheckBox>("start_enabled")->setChecked(true);
    click("Command3");
    EXPECT_TRUE(doc.text().endsWith(">\r\n<PARAM NAME=\"interval\" value=\"5000\">\r\n"
                                    "<PARAM NAME=\"enabled\" value=\"true\">\r\n</OBJECT>"));
}

TEST_F(AxDialogTest, FileButtonWritesAFullReferenceAndRemembersTheFolder)
{
    env.ctx->loadConfig();
    QDir(env.work.path()).mkdir(QStringLiteral("my clips"));
    const QString path = env.work.path() + QStringLiteral("/my clips/spin.avi");
    // Scripted answers for the two open dialogs: the first picks the file, the second is
    // cancelled. The folder name holds a space, which must pass into the box unchanged.
    env.prompts->files.push_back(path);
    env.prompts->files.push_back(std::nullopt);
    MemoryBuffer doc;
    open("activex_animbutton", &doc);
    click("imgOpen");
    const auto *req = env.prompts->last(ScriptedPrompts::Shown::OpenFile);
    ASSERT_NE(req, nullptr);
    EXPECT_EQ(req->request.title, "Select AVI to use as background...");
    EXPECT_EQ(ctl<QLineEdit>("avifile")->text(), "file://" + path);
    EXPECT_TRUE(ctl<QLineEdit>("avifile")->text().startsWith("file:///"));
    EXPECT_FALSE(ctl<QLineEdit>("avifile")->text().startsWith("file:////"));
    // The chosen file's folder is remembered as ImageDir, while the program's current directory
    // stays at the application folder.
    EXPECT_EQ(QDir::fromNativeSeparators(env.ctx->config.ImageDir), env.work.path() + "/my clips");
    EXPECT_EQ(env.ctx->currentDir, env.ctx->appDir());

    // The next dialog starts in that folder; a cancelled one changes nothing.
    click("imgOpen");
    // The second open dialog starts in the remembered folder; its cancel leaves the box as it was.
    EXPECT_EQ(QDir::fromNativeSeparators(env.prompts->last(ScriptedPrompts::Shown::OpenFile)->request.directory),
              env.work.path() + "/my clips");
    EXPECT_EQ(ctl<QLineEdit>("avifile")->text(), "file://" + path);

    click("Command3");
    EXPECT_TRUE(doc.text().contains("<PARAM NAME=\"URL\" value=\"file://" + path + "\">\r\n"));
}

TEST_F(AxDialogTest, LinkButtonTakesOnlyANonEmptyLink)
{
    QString next = QStringLiteral("http://example.com/quotes.txt");
    // The hook writes next into linkResult; clearing next makes the second click return an empty
    // link, which must not overwrite the box.
    env.ctx->showLinkDialog = [&](QWidget *) { env.ctx->linkResult = next; };
    MemoryBuffer doc;
    open("activex_stockticker", &doc);
    click("imgURL");
    EXPECT_EQ(ctl<QLineEdit>("data")->text(), next);
    next.clear();
    click("imgURL");
    EXPECT_EQ(ctl<QLineEdit>("data")->text(), "http://example.com/quotes.txt");
    // start_active starts checked; nothing in this test touches it.
    EXPECT_TRUE(ctl<QCheckBox>("start_active")->isChecked());
}

TEST_F(AxDialogTest, ColourButtonsFillTheBoxBesideAndACancelChangesNothing)
{
    MemoryBuffer doc;
    open("activex_gradient", &doc);
    // One colour answer, then a cancel for the second bg_colour click. The start colour box gets
    // "#123456" and is disabled, so only the button sets it.
    env.prompts->colours.push_back(QColor(0x12, 0x34, 0x56));
    env.prompts->colours.push_back(std::nullopt);
    click("bg_colour");
    EXPECT_EQ(ctl<QLineEdit>("startcolour")->text(), "#123456");
    EXPECT_FALSE(ctl<QLineEdit>("startcolour")->isEnabled());
    click("bg_colour");
    EXPECT_EQ(ctl<QLineEdit>("startcolour")->text(), "#123456");
    // A third, cancelled answer for l_colour leaves the end colour box empty.
    env.prompts->colours.push_back(std::nullopt);
    click("l_colour");
    EXPECT_EQ(ctl<QLineEdit>("endcolour")->text(), "");
    click("Command3");
    EXPECT_TRUE(doc.text().contains("<PARAM NAME=\"StartColor\" value=\"#123456\">\r\n</OBJECT>"));
}

TEST_F(AxDialogTest, LabelFontChoiceIsShownAndWritten)
{
    MemoryBuffer doc;
    open("activex_label", &doc);
    QFont f(QStringLiteral("DejaVu Serif"));
    f.setPointSizeF(10.5);
    f.setBold(true);
    f.setUnderline(true);
    // A font answer, then a cancel that must leave the first choice in force.
    env.prompts->fonts.push_back(f);
    env.prompts->fonts.push_back(std::nullopt);
    click("Command5");
    // The label shows family, point size, then the bold and underline styles, separated by commas.
    EXPECT_EQ(ctl<QLabel>("font_choice")->text(), "DejaVu Serif 10.5, bold, underline");
    click("Command5"); // cancelled: the choice stays
    EXPECT_EQ(dialog->chosenFont()->family(), "DejaVu Serif");
    // trans checked writes backstyle 0, followed by the font PARAMs of the choice made above.
    ctl<QCheckBox>("trans")->setChecked(true);
    click("Command3");
    EXPECT_TRUE(doc.text().contains("<PARAM NAME=\"backstyle\" VALUE=0>\r\n"
                                    "<PARAM NAME=\"fontname\" VALUE=\"DejaVu Serif\">\r\n"
                                    "<PARAM NAME=\"fontsize\" VALUE=\"10.5\">\r\n"
                                    "<PARAM NAME=\"fontbold\" VALUE=\"1\">\r\n"
                                    "<PARAM NAME=\"fontunderline\" VALUE=\"1\">\r\n</OBJECT>"));
}

TEST_F(AxDialogTest, PopupMenuItems)
{
    MemoryBuffer doc;
    open("activex_popup", &doc);
    auto *list = ctl<QListWidget>("itemlist");
    auto *box = ctl<QLineEdit>("menu_item");
    auto *del = ctl<QPushButton>("delitem");
    EXPECT_FALSE(del->isEnabled());
    // The empty entry is added as "Blank". After every add the new last row is current and
    // selected, the box is cleared and Delete is enabled.
    for (const char *t : {"Home", "", "News", "Gone"}) {
        box->setText(QString::fromLatin1(t));
        click("add_item");
        EXPECT_EQ(list->currentRow(), list->count() - 1);
        EXPECT_TRUE(list->currentItem()->isSelected());
        EXPECT_EQ(box->text(), "");
        EXPECT_TRUE(del->isEnabled());
    }
    EXPECT_EQ(list->item(1)->text(), "Blank");
    // Delete removes the selected "Gone", leaving three items and no selection, so Delete is
    // disabled again without a beep.
    click("delitem");
    EXPECT_EQ(list->count(), 3);
    EXPECT_FALSE(del->isEnabled());
    EXPECT_EQ(env.prompts->beeps, 0);
    // Delete follows the selection: a row selected by hand enables it, and clearing the selection
    // disables it.
    list->item(1)->setSelected(true);
    EXPECT_TRUE(del->isEnabled());
    list->clearSelection();
    EXPECT_FALSE(del->isEnabled());
    click("Command3");
    EXPECT_TRUE(doc.text().endsWith(">\r\n<PARAM NAME=\"menuitem[0]\" value=\"Home\">\r\n"
                                    "<PARAM NAME=\"menuitem[1]\" value=\"Blank\">\r\n"
                                    "<PARAM NAME=\"menuitem[2]\" value=\"News\">\r\n</OBJECT>"));
}

// Enter in the item box adds the typed item; the dialog stays open and
// writes nothing until OK is clicked. The other dialogs keep Enter for OK.
TEST_F(AxDialogTest, EnterInThePopupItemBoxAddsTheItem)
{
    MemoryBuffer doc;
    open("activex_popup", &doc);
    auto *box = ctl<QLineEdit>("menu_item");
    auto *list = ctl<QListWidget>("itemlist");
    // Return adds "Home" and the keypad Enter adds "News"; both keys add the typed text.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        QTest::keyClicks(box, key == Qt::Key_Return ? "Home" : "News");
        QTest::keyClick(box, key);
    }
    ASSERT_FALSE(closed());
    EXPECT_EQ(doc.text(), "");
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), "Home");
    EXPECT_EQ(list->item(1)->text(), "News");
    EXPECT_EQ(box->text(), "");
    // OK is not the default button here, which is why Enter in the box does not reach it.
    EXPECT_FALSE(ctl<QPushButton>("Command3")->isDefault());
    click("Command3");
    EXPECT_TRUE(doc.text().endsWith("<PARAM NAME=\"menuitem[0]\" value=\"Home\">\r\n"
                                    "<PARAM NAME=\"menuitem[1]\" value=\"News\">\r\n</OBJECT>"));
    EXPECT_TRUE(closed());

    MemoryBuffer other;
    open("activex_newitem", &other);
    // In another dialog, Return in a line edit still triggers OK, which writes the object and
    // closes the dialog.
    QTest::keyClick(ctl<QLineEdit>("newitemdate"), Qt::Key_Return);
    EXPECT_TRUE(other.text().startsWith("<OBJECT CODEBASE="));
    EXPECT_TRUE(closed());
}

TEST_F(AxDialogTest, DeleteWithNothingSelectedBeeps)
{
    MemoryBuffer doc;
    open("activex_popup", &doc);
    // The button is disabled then; pressed anyway, it refuses with a beep.
    ctl<QPushButton>("delitem")->setEnabled(true);
    // The click reaches the handler with no row selected; it counts one beep and disables the
    // button again.
    click("delitem");
    EXPECT_EQ(env.prompts->beeps, 1);
    EXPECT_FALSE(ctl<QPushButton>("delitem")->isEnabled());
}

TEST_F(AxDialogTest, ObjectAttributesOkKeepsCancelRestores)
{
    MemoryBuffer doc;
    open("activex_newitem", &doc);
    // The attributes start at 200 by 100, with no margins and no alignment. The width is emptied
    // and "wide" typed as the horizontal space; confirming with Command2 turns "wide" into 0.
    withAttributes([&](QDialog *d) {
        EXPECT_TRUE(d->isModal());
        EXPECT_EQ(d->windowTitle(), "Object Attributes");
        EXPECT_EQ(ctl<QLineEdit>("ob_width", d)->text(), "200");
        EXPECT_EQ(ctl<QLineEdit>("ob_height", d)->text(), "100");
        EXPECT_EQ(ctl<QLineEdit>("ob_hspace", d)->text(), "0");
        EXPECT_EQ(ctl<QLineEdit>("ob_vspace", d)->text(), "0");
        EXPECT_TRUE(ctl<QRadioButton>("no_alignment", d)->isChecked());
        ctl<QLineEdit>("object_id", d)->setText(QStringLiteral("news"));
        ctl<QLineEdit>("ob_width", d)->setText(QString());
        ctl<QLineEdit>("ob_hspace", d)->setText(QStringLiteral("wide")); // OK applies the rule
        ctl<QRadioButton>("align_textmiddle", d)->setChecked(true);
        ctl<QPushButton>("Command2", d)->click();
    });
    click("Command3");
    // An empty width writes no WIDTH line. The ID follows CODEBASE, and HEIGHT, HSPACE, VSPACE and
    // ALIGN follow classid in that order.
    EXPECT_EQ(doc.text(),
              "<OBJECT CODEBASE=\"http://www.microsoft.com/ie/download/activex/ienewitm.ocx#Version=4,70,0,1086\"\r\n"
              " id=\"news\"\r\n"
              " classid=\"clsid:642B65C0-7374-11CF-A3A9-00A0C9034920\"\r\n"
              "HEIGHT=100\r\nHSPACE=0\r\nVSPACE=0\r\nALIGN=textmiddle\r\n>\r\n</OBJECT>");

    // Later objects keep them (not the ID); the dialog opens with them.
    MemoryBuffer second;
    open("activex_preloader", &second);
    // The next object opens without the ID but with the confirmed empty width and textmiddle
    // alignment.
    withAttributes([&](QDialog *d) {
        EXPECT_EQ(ctl<QLineEdit>("object_id", d)->text(), "");
        EXPECT_EQ(ctl<QLineEdit>("ob_width", d)->text(), "");
        EXPECT_TRUE(ctl<QRadioButton>("align_textmiddle", d)->isChecked());
        ctl<QLineEdit>("ob_height", d)->setText(QStringLiteral("7"));
        ctl<QPushButton>("Command1", d)->click(); // Cancel: the initial values again
    });
    // Cancel does more than drop the height edit: the shared attributes go back to the default
    // ObjectAttributes, so this block writes WIDTH=200 and HEIGHT=100 again instead of the
    // confirmed empty width.
    EXPECT_EQ(env.ctx->state<ObjectAttributesState>().values, ObjectAttributes());
    click("Command3");
    EXPECT_TRUE(second.text().startsWith(
        "<OBJECT CODEBASE=\"http://www.microsoft.com/ie/download/activex/ieprld.ocx#Version=4,70,0,1086\"\r\n"
        " classid=\"clsid:16E349E0-702C-11CF-A3A9-00A0C9034920\"\r\nWIDTH=200\r\nHEIGHT=100\r\n"));
}

// An ID names one object: every new object starts without one, while the
// size, margins and alignment confirmed last stay in force for the run.
// Dialogs open side by side each have their own ID.
TEST_F(AxDialogTest, ObjectIdBelongsToOneObject)
{
    // Sets ID and width, picks center alignment and confirms with OK in the attributes dialog of
    // the fixture's current dialog.
    const auto confirm = [this](const QString &id, const QString &width) {
        withAttributes([&](QDialog *d) {
            ctl<QLineEdit>("object_id", d)->setText(id);
            ctl<QLineEdit>("ob_width", d)->setText(width);
            ctl<QRadioButton>("align_center", d)->setChecked(true);
            ctl<QPushButton>("Command2", d)->click();
        });
    };
    MemoryBuffer first;
    open("activex_timer", &first);
    confirm(QStringLiteral("clock"), QStringLiteral("300"));
    // The ID is kept by the dialog it was entered in.
    EXPECT_EQ(dialog->objectId(), "clock");
    // Opened again before OK, the attributes show this object's ID.
    withAttributes([&](QDialog *d) {
        EXPECT_EQ(ctl<QLineEdit>("object_id", d)->text(), "clock");
        ctl<QPushButton>("Command2", d)->click();
    });
    click("Command3");
    EXPECT_TRUE(first.text().contains(" id=\"clock\"\r\n"));
    EXPECT_TRUE(first.text().contains("WIDTH=300\r\n"));

    // Each later dialog, of the same control or another, starts with an empty ID but with the
    // confirmed width 300 and center alignment, and writes no id attribute.
    for (const char *form : {"activex_timer", "activex_label"}) {
        SCOPED_TRACE(form);
        MemoryBuffer next;
        open(form, &next);
        EXPECT_EQ(dialog->objectId(), "");
        withAttributes([&](QDialog *d) {
            EXPECT_EQ(ctl<QLineEdit>("object_id", d)->text(), "");
            EXPECT_EQ(ctl<QLineEdit>("ob_width", d)->text(), "300");
            EXPECT_TRUE(ctl<QRadioButton>("align_center", d)->isChecked());
            ctl<QPushButton>("Command2", d)->click();
        });
        click("Command3");
        EXPECT_FALSE(next.text().contains(" id="));
        EXPECT_TRUE(next.text().contains("WIDTH=300\r\n"));
        EXPECT_TRUE(next.text().contains("ALIGN=center\r\n"));
    }

    // Two dialogs open at once.
    MemoryBuffer a, b;
    open("activex_gradient", &a);
    QPointer<AxDialog> gradient = dialog;
    // A second dialog made directly, writing into b; it is not the fixture's dialog, so confirm
    // below acts on the gradient dialog.
    auto label = std::make_unique<AxDialog>(*env.ctx, *activeXControl(QStringLiteral("activex_label")),
                                            [&b] { return &b; });
    confirm(QStringLiteral("fade"), QStringLiteral("50"));
    // Confirming on the gradient dialog gives the already open label dialog the width 50, but not
    // the ID "fade".
    EXPECT_EQ(label->attributes().id, "");
    EXPECT_EQ(label->attributes().width, "50");
    EXPECT_EQ(gradient->attributes().id, "fade");
    // A dialog closed without OK takes its ID with it.
    ctl<QPushButton>("Command1")->click();
    EXPECT_TRUE(closed());
    // A new gradient dialog and the shared state both have an empty ID after the cancelled one
    // closed.
    open("activex_gradient", &a);
    EXPECT_EQ(dialog->attributes().id, "");
    EXPECT_EQ(env.ctx->state<ObjectAttributesState>().values.id, "");
}

TEST_F(AxDialogTest, ObjectAttributesNumberBoxesOnLeaving)
{
    ObjectAttributesDialog d(*env.ctx);
    auto *w = ctl<QLineEdit>("ob_width", &d);
    // Here a refused or negative entry becomes "0", not the initial value as in the timer's
    // interval box; empty stays empty.
    for (const auto &[typed, kept] :
         {std::pair{"-4", "0"}, std::pair{"x", "0"}, std::pair{"", ""}, std::pair{"33", "33"}}) {
        w->setText(QString::fromLatin1(typed));
        leave(w);
        EXPECT_EQ(w->text(), QString::fromLatin1(kept)) << typed;
    }
    leave(ctl<QLineEdit>("object_id", &d));
}

TEST_F(AxDialogTest, DownloadBaseFromTheSettings)
{
    // The download base in the settings replaces the default start of CODEBASE; the rest of the
    // path stays.
    DownloadBase::set(env.ctx->settings(), QStringLiteral("https://mirror.example.org/"));
    MemoryBuffer doc;
    open("activex_gradient", &doc);
    click("Command3");
    EXPECT_TRUE(doc.text().startsWith(
        "<OBJECT CODEBASE=\"https://mirror.example.org/ie/download/activex/iegrad.ocx#Version=4,70,0,1086\"\r\n"));
}

// The program's own wiring: every entry of the ActiveX menu opens its dialog
// over the active document, one per control.
TEST(ActiveXInstall, EveryEntryOpensItsDialog)
{
    TestEnv env;
    auto win = std::make_unique<MainWindow>(*env.ctx);
    win->firstLoad();
    // The ActiveX entries are installed after the window's first load.
    installActiveX(*win);
    for (const AxControl &c : activeXControls()) {
        SCOPED_TRACE(c.form.toStdString());
        QAction *a = win->action(c.menuAction());
        ASSERT_NE(a, nullptr);
        EXPECT_TRUE(a->isEnabled());
        EXPECT_EQ(a->text(), c.menu);
        // Triggering an entry opens its dialog and records it under its form name; a second
        // trigger must give the same dialog, so each form has one dialog at most.
        a->trigger();
        QPointer<AxDialog> d = env.ctx->state<ActiveXDialogsState>().open.value(c.form);
        ASSERT_FALSE(d.isNull());
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(d->objectName(), c.form);
        EXPECT_EQ(d->windowTitle(), c.caption);
        a->trigger();
        EXPECT_EQ(env.ctx->state<ActiveXDialogsState>().open.value(c.form), d);
        EXPECT_EQ(win->findChildren<AxDialog *>(c.form).size(), 1);
    }
    // Nine AxDialog children in all, one per control listed.
    EXPECT_EQ(win->findChildren<AxDialog *>().size(), 9);

    EditorBuffer &buffer = win->activeDocument()->buffer();
    buffer.setText(QStringLiteral("ab"));
    // With "a" selected, OK on the timer inserts its block between "a" and "b", and the dialog is
    // gone once deferred deletions run.
    buffer.setSelection(0, 1);
    QPointer<AxDialog> timer = env.ctx->state<ActiveXDialogsState>().open.value("activex_timer");
    timer->findChild<QPushButton *>(QStringLiteral("Command3"))->click();
    EXPECT_TRUE(buffer.text().startsWith("a<OBJECT CODEBASE=\"http://www.microsoft.com/ie/download/activex/ietimer"));
    EXPECT_TRUE(buffer.text().endsWith(kTimerTail + "b"));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(timer.isNull());
    // The remaining dialogs are rejected and then deleted before the window goes.
    for (const QPointer<AxDialog> &d : env.ctx->state<ActiveXDialogsState>().open)
        if (d)
            d->reject();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Every document's dirty flag is cleared before the window is destroyed at the end of the
    // test.
    for (EditorDocument *doc : win->documents())
        env.ctx->slotTable[doc->slot()].dirty = false;
}

TEST(ActiveXHelp, ThePageIsListedAtItsContextAndLinkedFromTheContents)
{
    // The help folder is read from the source tree: the Help button's context must map to
    // activex.html, and the contents page must link to it.
    const QString help = QStringLiteral(PEXORA_SOURCE_DIR "/help/");
    QFile contexts(help + "contexts.txt");
    ASSERT_TRUE(contexts.open(QIODevice::ReadOnly));
    EXPECT_TRUE(contexts.readAll().contains("\n86 activex.html\n"));
    QFile index(help + "index.html");
    ASSERT_TRUE(index.open(QIODevice::ReadOnly));
    EXPECT_TRUE(index.readAll().contains("href=\"activex.html\""));
    EXPECT_TRUE(QFile::exists(help + "activex.html"));
}

// Saves pictures of the nine dialogs, object_atts and the label with a font
// chosen, for a look by eye:
//   test_activex --gtest_also_run_disabled_tests --gtest_filter='*Pictures*'
TEST_F(AxDialogTest, DISABLED_Pictures)
{
    // Pictures go to the folder in ACTIVEX_PICTURES, or /tmp when that is unset.
    const QString out = qEnvironmentVariable("ACTIVEX_PICTURES", QStringLiteral("/tmp"));
    MemoryBuffer doc;
    for (const AxControl &c : activeXControls()) {
        open(c.form.toLatin1().constData(), &doc);
        // The label dialog is pictured with a font chosen and the popup with three items, so their
        // extra controls show content.
        if (c.form == QLatin1String("activex_label")) {
            QFont f(QStringLiteral("DejaVu Serif"));
            f.setPointSizeF(10.5);
            f.setBold(true);
            f.setUnderline(true);
            env.prompts->fonts.push_back(f);
            click("Command5");
        }
        if (c.form == QLatin1String("activex_popup")) {
            for (const char *t : {"Home", "News", "Contact"}) {
                type("menu_item", QString::fromLatin1(t));
                click("add_item");
            }
        }
        QApplication::processEvents();
        // mid(8) drops the eight characters of "activex_", so activex_timer is saved as
        // activex_timer.png.
        dialog->grab().save(out + "/activex_" + c.form.mid(8) + ".png");
        // Each dialog is deleted before the next opens, as open() does not close the previous one.
        delete dialog.data();
    }
    // The attributes dialog is pictured on its own, made directly rather than opened through
    // Command4.
    ObjectAttributesDialog atts(*env.ctx);
    atts.show();
    QApplication::processEvents();
    atts.grab().save(out + "/activex_object_atts.png");
}
