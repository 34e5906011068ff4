// The form designer's windows, driven by object names with scripted prompts.
#include "TestEnv.h"
#include "app/MainWindow.h"
#include "editor/EditorBuffer.h"
#include "editor/EditorDocument.h"
#include "forms/FormDesigner.h"
#include "forms/FormsInstall.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>
#include <map>

using Kind = FormElementDialog::Kind;

namespace {

// Records a test failure instead of crashing when the control is missing, and returns null. A null
// parent is allowed.
template <typename T>
T *child(QWidget *w, const char *name)
{
    T *c = w ? w->findChild<T *>(QString::fromLatin1(name)) : nullptr;
    if (!c)
        ADD_FAILURE() << "no control " << name;
    return c;
}

// Windows that close with deleteLater are destroyed only when their deferred delete is delivered,
// so QPointers go null only after this runs.
void flush() { QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Opens the designer through the context, much as the main window would. haveDoc set to false
// makes the source return no document.
struct Designer {
    TestEnv env;
    MemoryBuffer doc;
    bool haveDoc = true;
    QWidget *open()
    {
        return openFormDesigner(*env.ctx, [this]() -> EditorBuffer * { return haveDoc ? &doc : nullptr; }, nullptr);
    }
    // The context holds one designer window at a time, and it changes from the chooser to the
    // start dialog to the work window as the user moves on.
    QWidget *current() { return env.ctx->state<FormDesignerState>().window; }
    FormWorkWindow *work() { return qobject_cast<FormWorkWindow *>(current()); }
    ~Designer()
    {
        // Inserting first closes the work window without the discard question, so teardown needs
        // no scripted answer.
        if (FormWorkWindow *w = work())
            w->insertIntoDocument(); // closes without a question
        delete current();
        flush();
    }
};

// A work window over a draft, outside the chooser.
struct Work {
    TestEnv env;
    MemoryBuffer doc;
    std::unique_ptr<FormWorkWindow> w;
    explicit Work(const FormText::FormDraft &d = {})
    {
        w = std::make_unique<FormWorkWindow>(*env.ctx, d, [this]() -> EditorBuffer * { return &doc; });
        w->show();
    }
    QString area() { return w->workArea().text(); }
    // The action opens the dialog, and openElement for the same kind returns it. kinds.at throws
    // on an unknown key.
    FormElementDialog *element(const char *key)
    {
        child<QAction>(w.get(), key)->trigger();
        return opened(key); // the one the action opened, raised again
    }
    FormElementDialog *opened(const char *key)
    {
        static const std::map<std::string, Kind> kinds = {
            {"dropdownlist", Kind::DropDown}, {"textbox", Kind::TextBox}, {"radiobutton", Kind::Radio},
            {"textarea", Kind::TextArea},     {"checkbox", Kind::CheckBox}, {"password", Kind::Password},
            {"hiddenbox", Kind::Hidden},      {"imagebox", Kind::Image},  {"submit", Kind::Submit},
            {"reset", Kind::Reset}};
        return w->openElement(kinds.at(key));
    }
};

} // namespace

TEST(FormDesigner, NewFormWithDefaultsInsertsTheEmptyForm)
{
    Designer t;
    t.doc.setText("ab");
    t.doc.setSelection(0, 1);
    t.open();
    EXPECT_EQ(t.current()->objectName(), "prepreform");
    QPointer<QWidget> chooser = t.current();
    // Opening again raises the existing chooser rather than building a second one.
    t.open(); // only raised
    EXPECT_EQ(t.current(), chooser.data());
    child<QPushButton>(chooser, "pre_new")->click();
    flush();
    // The chooser goes away through deleteLater, hence the flush before this check.
    EXPECT_TRUE(chooser.isNull());
    ASSERT_EQ(t.current()->objectName(), "pre_form_designer");
    child<QPushButton>(t.current(), "Command3")->click();
    flush();
    FormWorkWindow *w = t.work();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->workArea().text(), "<FORM METHOD=GET>\r\n\r\n</FORM>");
    // "<FORM METHOD=GET>" is 17 characters and the CR LF adds 2, so caret 19 is the start of the
    // blank line.
    EXPECT_EQ(w->workArea().caret(), 19);
    child<QPushButton>(w, "Command6")->click();
    // The form lands after the selected "a", which is kept, and no prompt is shown.
    EXPECT_EQ(t.doc.text(), "a<FORM METHOD=GET>\r\n\r\n</FORM>b");
    EXPECT_TRUE(t.env.prompts->shown.isEmpty());
}

TEST(FormDesigner, StartDialogAndItsPickers)
{
    TestEnv env;
    FormStartDialog d(*env.ctx);
    QString next;
    // The stub link dialog returns whatever next holds; an empty result counts as a cancel.
    env.ctx->showLinkDialog = [&](QWidget *) { env.ctx->linkResult = next; };
    next = "send.cgi";
    child<QAbstractButton>(&d, "imgURLone")->click();
    next = "";
    child<QAbstractButton>(&d, "imgURLone")->click(); // cancelled: the box stays
    EXPECT_EQ(child<QLineEdit>(&d, "fd_action")->text(), "send.cgi");
    child<QRadioButton>(&d, "fd_method_post")->click();
    child<QRadioButton>(&d, "fd_mime_other")->click();
    child<QLineEdit>(&d, "fd_mime_othertext")->setText("text/plain");
    child<QLineEdit>(&d, "fd_execute")->setText("check\"it");
    // A double quote in the script box is written as &quot;.
    EXPECT_EQ(d.draft().start_tag,
              "<FORM METHOD=POST ACTION=\"send.cgi\" ENCTYPE=\"text/plain\" SCRIPT=\"check&quot;it\">");
    EXPECT_EQ(d.draft().end_tag, "</FORM>");
}

TEST(FormDesigner, AddToFormAndElementsAtTheCaret)
{
    Work t;
    EXPECT_EQ(t.area(), "\r\n\r\n");
    // With no draft the area is two CR LFs, and the caret starts between them.
    EXPECT_EQ(t.w->workArea().caret(), 2);
    FormElementDialog *d = t.element("textbox");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->objectName(), "textbox");
    EXPECT_EQ(d->windowTitle(), "Text box");
    child<QLineEdit>(d, "fd_textbox_name")->setText("age");
    // The max-length box keeps only digits, so the space, quote and bracket are dropped.
    QTest::keyClicks(child<QLineEdit>(d, "fd_textbox_maxlength"), "2 0\">");
    EXPECT_EQ(child<QLineEdit>(d, "fd_textbox_maxlength")->text(), "20");
    child<QRadioButton>(d, "align_top")->click();
    child<QPushButton>(d, "Command3")->click();
    // The element goes in at caret 2, followed by its own CR LF.
    EXPECT_EQ(t.area(), "\r\n<INPUT NAME=\"age\" TYPE=\"text\" VALUE=\"\" MAXLENGTH=20 ALIGN=top>\r\n\r\n");

    // The next element goes at the end of the work area's selection.
    t.w->workArea().setSelection(0, 2);
    d = t.element("reset");
    // A fresh reset dialog opens with no alignment chosen, though the text box before it used top.
    for (const char *a : {"align_left", "align_middle", "align_right", "align_baseline", "align_top",
                          "align_absmiddle", "align_texttop", "align_absbottom", "align_bottom"})
        EXPECT_FALSE(child<QRadioButton>(d, a)->isChecked()) << a;
    child<QPushButton>(d, "Command3")->click();
    EXPECT_TRUE(t.area().startsWith("\r\n<INPUT NAME=\"reset\" type=\"reset\" value=\"Reset\">\r\n<INPUT NAME=\"age\""));

    d = t.element("submit");
    EXPECT_EQ(child<QLineEdit>(d, "fd_submit_name")->text(), "Submit");
    // Cancel writes nothing.
    const QString before = t.area();
    // Command2 cancels.
    child<QPushButton>(d, "Command2")->click();
    EXPECT_EQ(t.area(), before);
}

TEST(FormDesigner, EveryElementDialogWritesItsText)
{
    struct Case {
        const char *key;
        const char *object;
        const char *caption;
        std::vector<std::pair<const char *, const char *>> fields;
        const char *text;
    } cases[] = {
        {"password", "passwordbox", "Password box", {{"fd_password_name", "pw"}, {"fd_password_size", "8"}},
         "<input name=\"pw\" type=\"password\" value=\"\" size=\"8\">\r\n"},
        {"textarea", "textarea", "Text Area", {{"fd_ta_name", "m"}, {"fd_ta_rows", "4"}, {"fd_ta_return", "hi"}},
         "<TEXTAREA NAME=\"m\" ROWS=4>hi</TEXTAREA>\r\n"},
        {"hiddenbox", "hiddenbox", "Hidden Box", {{"fd_hiddenboxname", "id"}, {"fd_hiddenboxreturn", "7"}},
         "<input name=\"id\" type=\"hidden\" VALUE=\"7\">\r\n"},
        {"checkbox", "checkbox", "Check box", {{"fd_checkbox_name", "ok"}, {"fd_checkbox_return", "y"}},
         "<INPUT NAME=\"ok\" type=\"checkbox\" value=\"y\">\r\n"},
        {"imagebox", "imagebox", "Image", {{"fd_image_name", "go"}, {"fd_image_url", "go.gif"}},
         "<INPUT NAME=\"go\" TYPE=\"image\" VALUE=\"\" SRC=\"go.gif\">\r\n"},
        {"submit", "submitbutton", "Submit Button", {{"fd_submit_name", "send"}},
         "<INPUT NAME=\"send\" type=\"submit\" VALUE=\"Submit\">\r\n"},
    };
    // Each case uses a fresh work area, so the text sits between the area's two CR LFs.
    for (const Case &c : cases) {
        Work t;
        FormElementDialog *d = t.element(c.key);
        ASSERT_NE(d, nullptr) << c.key;
        EXPECT_EQ(d->objectName(), c.object);
        EXPECT_EQ(d->windowTitle(), c.caption);
        for (auto [name, value] : c.fields)
            child<QLineEdit>(d, name)->setText(QString::fromLatin1(value));
        child<QPushButton>(d, "Command3")->click();
        EXPECT_EQ(t.area().toStdString(), std::string("\r\n") + c.text + "\r\n") << c.key;
    }
}

TEST(FormDesigner, OptionLists)
{
    Work t;
    FormElementDialog *d = t.element("radiobutton");
    auto *name = child<QLineEdit>(d, "fd_radio_optname");
    auto *value = child<QLineEdit>(d, "fd_radio_return");
    auto *list = child<QListWidget>(d, "fd_radio_options");
    auto *del = child<QPushButton>(d, "fd_radio_delete");
    // Deleting with no option selected only beeps.
    del->click(); // nothing selected
    EXPECT_EQ(t.env.prompts->beeps, 1);
    child<QLineEdit>(d, "fd_radio_name")->setText("size");
    QTest::keyClicks(name, "Small");
    value->setText("s");
    child<QPushButton>(d, "fd_radio_add")->click();
    // Add clears the name and value boxes for the next option.
    EXPECT_EQ(name->text(), "");
    EXPECT_EQ(value->text(), "");
    QTest::keyClicks(name, "Large");
    value->setText("l");
    child<QPushButton>(d, "fd_radio_add")->click();
    // Adding with the name box empty creates an option named "Blank" with an empty value.
    child<QPushButton>(d, "fd_radio_add")->click(); // a third, "Blank", with no value
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(2)->text(), "Blank");
    EXPECT_EQ(d->options().entries()[2].value, "");
    // Selecting shows the value; editing it writes it back.
    list->setCurrentRow(0);
    EXPECT_EQ(value->text(), "s");
    EXPECT_TRUE(del->isEnabled());
    // Editing the value box writes into the option selected in the list, so option 0 now holds
    // "S".
    value->setText("S");
    list->setCurrentRow(2);
    del->click();
    // Once the current option is deleted, Delete stays disabled until another is selected.
    EXPECT_FALSE(del->isEnabled());
    EXPECT_EQ(d->options().size(), 2);
    child<QPushButton>(d, "Command3")->click();
    EXPECT_EQ(t.area(), "\r\n<INPUT NAME=\"size\" TYPE=\"radio\" VALUE=\"S\">\r\n"
                        "<INPUT NAME=\"size\" TYPE=\"radio\" VALUE=\"l\">\r\n\r\n\r\n");

    d = t.element("dropdownlist");
    auto *add = child<QPushButton>(d, "fd_dropdown_add");
    // Add stays disabled until the group has a name.
    EXPECT_FALSE(add->isEnabled());
    child<QLineEdit>(d, "fd_dropdown_name")->setText("c");
    EXPECT_TRUE(add->isEnabled());
    QTest::keyClicks(child<QLineEdit>(d, "fd_dropdown_optname"), "No value");
    add->click();
    // The visible-rows box keeps only digits, so "x3" becomes SIZE=3. select_name turns on
    // MULTIPLE.
    QTest::keyClicks(child<QLineEdit>(d, "fd_dropdown_visible"), "x3");
    child<QCheckBox>(d, "select_name")->click();
    // With the caret at 0 the list goes in at the start of the area.
    t.w->workArea().setCaret(0);
    child<QPushButton>(d, "Command3")->click();
    EXPECT_TRUE(t.area().startsWith("<SELECT MULTIPLE NAME=\"c\" SIZE=3>\r\n<OPTION>No value\r\n</SELECT>\r\n"));
}

// Add leaves the boxes empty for the next option, so nothing of one option
// (its value, its mark) slips into the next; a mark can be set as an option
// is added, from the list, or on the option selected there.
TEST(FormDesigner, EachOptionGetsOnlyWhatWasTypedForIt)
{
    struct Case {
        const char *key, *prefix, *mark;
        const char *group;
        const char *plain;  // A with value "a", then B with none, nothing marked
        const char *marked; // the same with B marked as it was added
    } cases[] = {
        {"radiobutton", "fd_radio", "fd_radio_checked", "fd_radio_name",
         "<INPUT NAME=\"g\" TYPE=\"radio\" VALUE=\"a\">\r\n<INPUT NAME=\"g\" TYPE=\"radio\" VALUE=\"\">\r\n\r\n",
         "<INPUT NAME=\"g\" TYPE=\"radio\" VALUE=\"a\">\r\n"
         "<INPUT NAME=\"g\" TYPE=\"radio\" VALUE=\"\" CHECKED>\r\n\r\n"},
        {"dropdownlist", "fd_dropdown", "fd_dropdown_selected", "fd_dropdown_name",
         "<SELECT NAME=\"g\">\r\n<OPTION VALUE=\"a\">A\r\n<OPTION>B\r\n</SELECT>\r\n",
         "<SELECT NAME=\"g\">\r\n<OPTION VALUE=\"a\">A\r\n<OPTION SELECTED>B\r\n</SELECT>\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        for (bool markB : {false, true}) {
            Work t;
            FormElementDialog *d = t.element(c.key);
            const std::string p = c.prefix;
            auto *name = child<QLineEdit>(d, (p + "_optname").c_str());
            auto *value = child<QLineEdit>(d, (p + "_return").c_str());
            auto *mark = child<QCheckBox>(d, c.mark);
            auto *add = child<QPushButton>(d, (p + "_add").c_str());
            child<QLineEdit>(d, c.group)->setText("g");
            QTest::keyClicks(name, "A");
            QTest::keyClicks(value, "a");
            add->click();
            EXPECT_EQ(value->text(), "");
            EXPECT_FALSE(mark->isChecked());
            QTest::keyClicks(name, "B");
            if (markB)
                mark->click();
            // Return in the name box adds the option and leaves the dialog open.
            QTest::keyClick(name, Qt::Key_Return); // adds, as Add does
            ASSERT_TRUE(d->isVisible());
            EXPECT_EQ(d->options().size(), 2);
            // The mark is cleared after each add, so B's mark does not carry over to a next
            // option.
            EXPECT_FALSE(mark->isChecked());
            child<QPushButton>(d, "Command3")->click();
            EXPECT_EQ(t.area().toStdString(), std::string("\r\n") + (markB ? c.marked : c.plain) + "\r\n");
        }
    }

    // Marks: one per radio group; several in a list that allows several.
    Work t;
    FormElementDialog *d = t.element("radiobutton");
    auto *list = child<QListWidget>(d, "fd_radio_options");
    auto *mark = child<QCheckBox>(d, "fd_radio_checked");
    for (const char *n : {"x", "y", "z"}) {
        QTest::keyClicks(child<QLineEdit>(d, "fd_radio_optname"), n);
        child<QPushButton>(d, "fd_radio_add")->click();
    }
    list->setCurrentRow(0);
    mark->click();
    // Checking item 2 in the list clears the mark on item 0, since a radio group allows only one.
    list->item(2)->setCheckState(Qt::Checked); // the list's own check box
    EXPECT_EQ(list->item(0)->checkState(), Qt::Unchecked);
    // The mark box shows the current row's mark, and row 0 lost its mark.
    EXPECT_FALSE(mark->isChecked());
    list->setCurrentRow(2);
    EXPECT_TRUE(mark->isChecked());
    const QList<FormText::OptionEntry> &radio = d->options().entries();
    EXPECT_EQ(QList<bool>({radio[0].selected, radio[1].selected, radio[2].selected}), QList<bool>({false, false, true}));

    d = t.element("dropdownlist");
    child<QLineEdit>(d, "fd_dropdown_name")->setText("c");
    auto *multiple = child<QCheckBox>(d, "select_name");
    // MULTIPLE is on, so y and z can both be marked.
    multiple->click();
    for (const char *n : {"x", "y", "z"}) {
        QTest::keyClicks(child<QLineEdit>(d, "fd_dropdown_optname"), n);
        if (*n != 'x')
            child<QCheckBox>(d, "fd_dropdown_selected")->click();
        child<QPushButton>(d, "fd_dropdown_add")->click();
    }
    const QList<FormText::OptionEntry> &drop = d->options().entries();
    EXPECT_EQ(QList<bool>({drop[0].selected, drop[1].selected, drop[2].selected}), QList<bool>({false, true, true}));
    multiple->click(); // one at most again: the first mark stays
    EXPECT_EQ(QList<bool>({drop[0].selected, drop[1].selected, drop[2].selected}), QList<bool>({false, true, false}));
    // Turning MULTIPLE off clears z's mark in the list's check box as well.
    EXPECT_EQ(child<QListWidget>(d, "fd_dropdown_options")->item(2)->checkState(), Qt::Unchecked);
}

TEST(FormDesigner, ImageFileAndLink)
{
    Work t;
    t.env.ctx->config.FullPathReferences = false;
    t.env.ctx->currentDir = QDir::tempPath();
    FormElementDialog *d = t.element("imagebox");
    auto *url = child<QLineEdit>(d, "fd_image_url");
    url->setText("keep.gif");
    // A cancelled file dialog leaves the URL box as it was.
    t.env.prompts->files.push_back(std::nullopt);
    child<QAbstractButton>(d, "imgOpen")->click();
    EXPECT_EQ(url->text(), "keep.gif");
    const QString pic = t.env.writeFile("pics/dot.gif", "GIF89a");
    t.env.prompts->files.push_back(pic);
    child<QAbstractButton>(d, "imgOpen")->click();
    // FullPathReferences is off, so only the file name goes into the box.
    EXPECT_EQ(url->text(), "dot.gif");
    // Picking a file saves its folder as ImageDir, in native separators, and resets currentDir to
    // the application folder.
    EXPECT_EQ(t.env.ctx->config.ImageDir, QDir::toNativeSeparators(t.env.workPath("pics")));
    EXPECT_EQ(t.env.ctx->currentDir, t.env.ctx->appDir());
    EXPECT_TRUE(t.env.prompts->last(ScriptedPrompts::Shown::OpenFile)->request.fileName.isEmpty());
    // The next dialog starts in ImageDir.
    t.env.prompts->files.push_back(std::nullopt);
    child<QAbstractButton>(d, "imgOpen")->click();
    EXPECT_EQ(t.env.prompts->last(ScriptedPrompts::Shown::OpenFile)->request.directory, t.env.ctx->config.ImageDir);
    // A cleared link result leaves the box unchanged.
    t.env.ctx->showLinkDialog = [&](QWidget *) { t.env.ctx->linkResult.clear(); };
    child<QAbstractButton>(d, "imgURL")->click();
    EXPECT_EQ(url->text(), "dot.gif");
}

TEST(FormDesigner, WorkAreaKeepsCrLf)
{
    Work t;
    QApplication::clipboard()->setText("a\nb\rc");
    child<QAction>(t.w.get(), "paste")->trigger();
    // Both a bare LF and a bare CR are stored as CR LF. The paste lands at caret 2, between the
    // area's two line ends.
    EXPECT_EQ(t.w->workArea().utf8(0, t.w->workArea().length()), QByteArray("\r\na\r\nb\r\nc\r\n"));
    t.w->workArea().setSelection(2, 3);
    // Offsets 2 to 3 hold the pasted "a".
    child<QAction>(t.w.get(), "cut")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "a");
    EXPECT_EQ(t.area(), "\r\n\r\nb\r\nc\r\n");
    const char *labels[][2] = {{"dropdownlist", "Dropdown List"}, {"textbox", "Textbox"}, {"radiobutton", "Radio button"},
                               {"textarea", "Text area"},         {"checkbox", "Checkbox"}, {"password", "Password"},
                               {"hiddenbox", "Hidden box"},       {"imagebox", "Image box"}, {"submit", "Submit"},
                               {"reset", "Reset"}, {"cut", "Cut"}, {"copy", "Copy"}, {"paste", "Paste"}};
    for (auto &l : labels)
        EXPECT_EQ(child<QAction>(t.w.get(), l[0])->text(), l[1]);
    // The document is empty, so it receives the area's text exactly.
    child<QPushButton>(t.w.get(), "Command6")->click();
    EXPECT_EQ(t.doc.text(), "\r\n\r\nb\r\nc\r\n");
}

TEST(FormDesigner, DiscardQuestionAndNoDocument)
{
    Work t;
    // Unchanged: closes without a question.
    {
        Work u;
        // An unchanged window closes without asking.
        u.w->close();
        EXPECT_FALSE(u.w->isVisible());
        EXPECT_TRUE(u.env.prompts->shown.isEmpty());
    }
    // Escape does not close it.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(t.w.get(), &esc);
    EXPECT_TRUE(t.w->isVisible());

    QPointer<FormElementDialog> d = t.element("checkbox");
    child<QPushButton>(t.element("hiddenbox"), "Command3")->click();
    // After the hidden box was added the area is changed, so closing asks. The answer No keeps the
    // window open.
    t.env.prompts->answers.push_back(Prompts::Answer::No);
    child<QPushButton>(t.w.get(), "Command1")->click();
    EXPECT_TRUE(t.w->isVisible());
    ASSERT_EQ(t.env.prompts->questions(), QStringList({"Discard the form you have designed?"}));
    EXPECT_EQ(t.env.prompts->shown.last().defaultAnswer, Prompts::Answer::No);
    EXPECT_EQ(t.env.prompts->shown.last().buttons, Prompts::Buttons::YesNo);

    // No document: a message, the window stays.
    Work n;
    // A source returning null means there is no document to insert into, so Insert shows a message
    // and the window stays open.
    n.w = std::make_unique<FormWorkWindow>(*n.env.ctx, FormText::FormDraft{}, [] { return nullptr; });
    n.w->show();
    child<QPushButton>(n.w.get(), "Command6")->click();
    EXPECT_EQ(n.env.prompts->messages(), QStringList({"There is no document to put the form in."}));
    EXPECT_TRUE(n.w->isVisible());

    // The answer Yes closes the window and takes the open element dialog with it.
    t.env.prompts->answers.push_back(Prompts::Answer::Yes);
    t.w->close();
    flush();
    EXPECT_FALSE(t.w->isVisible());
    EXPECT_TRUE(d.isNull() || !d->isVisible());
}

// The work window is a window of its own to assistive technology, and it
// opens with every button of its tool strip in sight.
TEST(FormDesigner, WorkWindowIsAFrameShowingItsWholeToolStrip)
{
    Work t;
    QAccessibleInterface *acc = QAccessible::queryAccessibleInterface(t.w.get());
    ASSERT_NE(acc, nullptr);
    EXPECT_EQ(acc->role(), QAccessible::Window);
    EXPECT_EQ(acc->text(QAccessible::Name), "Form Designer");
    auto *bar = child<QToolBar>(t.w.get(), "form_toolbar");
    // Events are processed so the toolbar lays out its buttons before their geometry is read.
    QApplication::processEvents();
    int buttons = 0;
    for (QAction *a : bar->actions()) {
        if (a->isSeparator())
            continue;
        QWidget *b = bar->widgetForAction(a);
        ASSERT_NE(b, nullptr) << a->text().toStdString();
        EXPECT_TRUE(b->isVisible()) << a->text().toStdString();
        EXPECT_TRUE(bar->rect().contains(b->geometry())) << a->text().toStdString();
        ++buttons;
    }
    // Ten element buttons plus cut, copy and paste make 13.
    EXPECT_EQ(buttons, 13);
    // The toolbar's extension button would hold any buttons that did not fit, so it must be
    // hidden.
    if (auto *more = bar->findChild<QToolButton *>(QStringLiteral("qt_toolbarext_button")))
        EXPECT_FALSE(more->isVisible());
    // No menu to hide the strip, and the strip stays in place.
    EXPECT_EQ(t.w->createPopupMenu(), nullptr);
    EXPECT_FALSE(bar->isMovable());
}

TEST(FormDesignerInstall, ToolbarOpensTheChooser)
{
    TestEnv env;
    auto win = std::make_unique<MainWindow>(*env.ctx);
    win->firstLoad();
    installForms(*win);
    QAction *form = win->action(QStringLiteral("form"));
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isEnabled());
    form->trigger();
    QPointer<QWidget> chooser = env.ctx->state<FormDesignerState>().window;
    ASSERT_FALSE(chooser.isNull());
    EXPECT_EQ(chooser->objectName(), "prepreform");
    form->trigger();
    EXPECT_EQ(env.ctx->state<FormDesignerState>().window, chooser);
    // Command2 on the chooser goes straight to the work window.
    child<QPushButton>(chooser, "Command2")->click(); // Add to Form
    flush();
    auto *work = qobject_cast<FormWorkWindow *>(env.ctx->state<FormDesignerState>().window.data());
    ASSERT_NE(work, nullptr);
    EditorBuffer &buffer = win->activeDocument()->buffer();
    const qint64 before = buffer.length();
    child<QPushButton>(work, "Command6")->click();
    // With no draft the work area is two CR LFs, 4 characters.
    EXPECT_EQ(buffer.length(), before + 4);
    flush();
    EXPECT_TRUE(env.ctx->state<FormDesignerState>().window.isNull());
    EXPECT_TRUE(win->action(QStringLiteral("mnutags_forms"))->isEnabled());
    // Each slot is marked clean again before win is destroyed.
    for (EditorDocument *doc : win->documents())
        env.ctx->slotTable[doc->slot()].dirty = false;
}

// Every Help button opens its context, and each context has its page.
TEST(FormHelp, HelpButtonsOpenListedPages)
{
    QMap<int, QString> listed;
    QFile contexts(QStringLiteral(PEXORA_SOURCE_DIR "/help/contexts.txt"));
    ASSERT_TRUE(contexts.open(QIODevice::ReadOnly));
    // Each line holds a number and a page name separated by one space. Lines starting with # and
    // lines of any other shape are skipped.
    for (const QByteArray &line : contexts.readAll().split('\n')) {
        const QList<QByteArray> parts = line.trimmed().split(' ');
        if (parts.size() == 2 && !line.startsWith('#'))
            listed.insert(parts[0].toInt(), QString::fromUtf8(parts[1]));
    }
    Work t;
    QList<int> opened;
    t.env.ctx->showHelp = [&](int n) { opened << n; };
    FormChooser chooser(*t.env.ctx);
    child<QPushButton>(&chooser, "Command3")->click();
    EXPECT_EQ(child<QPushButton>(&chooser, "Command3")->text(), "Help");
    FormStartDialog start(*t.env.ctx);
    child<QPushButton>(&start, "Command2")->click();
    child<QPushButton>(t.w.get(), "Command2")->click();
    for (const char *key : {"dropdownlist", "textbox", "radiobutton", "textarea", "checkbox", "password", "hiddenbox",
                            "imagebox", "submit", "reset"})
        child<QPushButton>(t.element(key), "Command1")->click();
    // The order is chooser, start dialog, work window, then the ten element dialogs in the order
    // they are clicked above.
    EXPECT_EQ(opened, QList<int>({2000, 50, 51, 52, 53, 55, 54, 56, 57, 58, 79, 59, 60}));
    for (int n : opened) {
        ASSERT_TRUE(listed.contains(n)) << n;
        EXPECT_TRUE(QFileInfo::exists(QStringLiteral(PEXORA_SOURCE_DIR "/help/") + listed[n])) << n;
    }
}

// Saves pictures of the windows for a look by eye:
//   test_forms --gtest_also_run_disabled_tests --gtest_filter='*Pictures*'
TEST(FormDesigner, DISABLED_Pictures)
{
    // Pictures go to FORM_PICTURES if it is set, otherwise to /tmp.
    const QString out = qEnvironmentVariable("FORM_PICTURES", QStringLiteral("/tmp"));
    Work t(FormText::FormDraft{"<FORM METHOD=POST ACTION=\"send.cgi\">", "</FORM>"});
    t.w->workArea().selectionInsert(FormText::textBox("name", "", "40", "30", FormText::Align::None) +
                                    FormText::radioGroup("size", {{"S", "s"}, {"L", "l"}}, FormText::Align::None) +
                                    FormText::submitButton("send", FormText::Align::None));
    t.w->grab().save(out + "/formdesign.png");
    FormChooser chooser(*t.env.ctx);
    chooser.show();
    chooser.grab().save(out + "/prepreform.png");
    FormStartDialog start(*t.env.ctx);
    start.show();
    start.grab().save(out + "/pre_form_designer.png");
    for (const char *key : {"dropdownlist", "textbox", "radiobutton", "textarea", "checkbox", "password", "hiddenbox",
                            "imagebox", "submit", "reset"}) {
        FormElementDialog *d = t.element(key);
        // The option lists with a few options, the second one marked.
        const std::string k = key;
        if (k == "radiobutton" || k == "dropdownlist") {
            const std::string p = k == "radiobutton" ? "fd_radio" : "fd_dropdown";
            child<QLineEdit>(d, (p + "_name").c_str())->setText("size");
            for (const char *o : {"Small", "Medium", "Large"}) {
                child<QLineEdit>(d, (p + "_optname").c_str())->setText(QString::fromLatin1(o));
                child<QLineEdit>(d, (p + "_return").c_str())->setText(QString::fromLatin1(o).toLower());
                // The option starting with M is marked as it is added.
                if (*o == 'M')
                    child<QCheckBox>(d, k == "radiobutton" ? "fd_radio_checked" : "fd_dropdown_selected")->click();
                child<QPushButton>(d, (p + "_add").c_str())->click();
            }
        }
        d->grab().save(out + "/" + d->objectName() + ".png");
    }
}
