// The applet dialogs driven through their controls with scripted prompts.
#include "TestEnv.h"
#include "applets/AnimatorDialog.h"
#include "applets/AppletDialogs.h"
#include "editor/EditorBuffer.h"
#include "imaging/Image.h"
#include "imaging/ImageView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QImage>
#include <QPixmap>
#include <QRadioButton>
#include <QTest>
#include <cstring>
#include <gtest/gtest.h>

using namespace Applets;

namespace {

// Each test gets a fresh TestEnv and a buffer holding "abc". target() also reads the flags below
// at the moment a dialog asks where to insert.
struct DialogFixture : ::testing::Test {
    TestEnv env;
    MemoryBuffer buffer{"abc"};
    // When false, target() returns an empty Target, as if no document were open; an empty
    // documentPath stands for a document never saved.
    bool haveDocument = true;
    QString documentPath;
    // Help context numbers passed to showHelp, in call order.
    QList<int> helpShown;

    void SetUp() override
    {
        env.ctx->showHelp = [this](int c) { helpShown << c; };
        // All of "abc" is selected, yet the tests expect blocks after it, so an insert does not
        // replace the selection.
        buffer.setSelection(0, 3);
    }
    // Dialogs are opened with a null parent and tracked in AppletDialogsState, so nothing else
    // deletes them. processEvents then runs what is still queued before env is destroyed.
    void TearDown() override
    {
        for (QDialog *d : env.ctx->state<AppletDialogsState>().open)
            delete d;
        delete env.ctx->state<AppletDialogsState>().chooser.data();
        delete env.ctx->state<AppletDialogsState>().error.data();
        QApplication::processEvents();
    }
    // Returns a callable so each dialog reads haveDocument and documentPath when it inserts,
    // letting a test change them after opening.
    TargetProvider target()
    {
        return [this] {
            AppletInsert::Target t;
            if (haveDocument) {
                t.buffer = &buffer;
                t.path = documentPath;
            }
            return t;
        };
    }
    QDialog *open(const char *form) { return openAppletDialog(*env.ctx, form, target(), nullptr); }
    // Finds a named child of type T; a missing one is recorded as a failure naming the control.
    template <typename T = QWidget>
    static T *ctl(QWidget *in, const char *name)
    {
        T *c = in->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    static void click(QWidget *in, const char *name) { ctl<QAbstractButton>(in, name)->click(); }
    // Sends a focus-out straight to the widget, which is when the line edits check and normalise
    // their text, without needing real focus.
    static void leave(QWidget *w)
    {
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(w, &out);
    }
    // Empty when the error window was never made or is hidden, so a test can expect "" after
    // closing it.
    QString errorText()
    {
        JavaErrorWindow *w = env.ctx->state<AppletDialogsState>().error;
        return w && w->isVisible() ? w->text() : QString();
    }
    // Saves a 3 by 3 GIF in one colour, so frames can be told apart by reading a pixel.
    QString gif(const QString &name, QColor c)
    {
        Image img;
        img.create(3, 3, 8, c);
        const QString p = env.workPath(name);
        EXPECT_TRUE(img.save(p, Image::Format::Gif, 8));
        return p;
    }
};

} // namespace

TEST_F(DialogFixture, ChooserOpensEachDialogAndCloses)
{
    // Each chooser button paired with the form name its dialog is filed under in
    // AppletDialogsState::open.
    const std::pair<const char *, const char *> buttons[] = {
        {"Command4", "animate"},         {"Command5", "Java_scroller"}, {"Command10", "java_textripple"},
        {"Command11", "java_spriteswarm"}, {"Command1", "java_blinkbars"}, {"Command6", "java_blinkbull"}};
    haveDocument = false; // the Animator only warns for a document never saved
    for (const auto &[button, form] : buttons) {
        // A fresh chooser each round because choosing a dialog closes it; QPointer copes with it
        // being deleted.
        QPointer<QDialog> chooser = openInsertJava(*env.ctx, target(), nullptr);
        EXPECT_EQ(chooser->objectName(), "insertjava");
        EXPECT_EQ(chooser->windowTitle(), "Insert Java");
        click(chooser, button);
        QApplication::processEvents();
        EXPECT_TRUE(chooser.isNull() || !chooser->isVisible());
        // value() gives null if no dialog of that form is open, which the ASSERT catches.
        QDialog *d = env.ctx->state<AppletDialogsState>().open.value(form);
        ASSERT_NE(d, nullptr) << form;
        EXPECT_TRUE(d->isVisible());
    }
    QPointer<QDialog> chooser = openInsertJava(*env.ctx, target(), nullptr);
    // Help opens the chooser's page and leaves it open.
    EXPECT_EQ(ctl<QAbstractButton>(chooser, "Command2")->text(), "Help");
    click(chooser, "Command2");
    // Help shows the chooser's own context and leaves it open; only Command3 closes it.
    EXPECT_EQ(helpShown, QList<int>{InsertJavaDialog::HelpContext});
    EXPECT_TRUE(chooser->isVisible());
    click(chooser, "Command3");
    QApplication::processEvents();
    EXPECT_TRUE(chooser.isNull() || !chooser->isVisible());
    // No prompt appeared in any of the rounds, the Animator included.
    EXPECT_TRUE(env.prompts->shown.isEmpty());
}

TEST_F(DialogFixture, ScrollerInsertsHidesAndKeepsItsValues)
{
    QDialog *d = open("Java_scroller");
    EXPECT_EQ(d->windowTitle(), "Java Scroller 1 Class");
    ctl<QLineEdit>(d, "scroll_text")->setText("Hello");
    ctl<QCheckBox>(d, "font_italic")->setChecked(true);
    // Command1 inserts after "abc" and hides the dialog. Italic alone gives style 4, and the
    // buffer records one coloured range for the block.
    click(d, "Command1");
    EXPECT_FALSE(d->isVisible());
    EXPECT_TRUE(buffer.text().startsWith("abc<APPLET CODE=\"Scroll_1.class\" WIDTH=400 HEIGHT=40>\r\n"
                                         "<PARAM NAME=text value=\"Hello\">\r\n"));
    EXPECT_TRUE(buffer.text().contains("<PARAM NAME=fontstyle value=4>\r\n"));
    EXPECT_EQ(buffer.colouredRanges.size(), 1);
    // A hidden dialog is reused with its entered values; open returns the same pointer.
    QDialog *again = open("Java_scroller");
    EXPECT_EQ(again, d);
    EXPECT_EQ(ctl<QLineEdit>(again, "scroll_text")->text(), "Hello");
    // Command3 is Help with context 49; Command2 hides the scroller without deleting it, so a
    // later open still returns d.
    click(again, "Command3");
    EXPECT_EQ(helpShown, QList<int>{49});
    click(again, "Command2");
    EXPECT_FALSE(again->isVisible());
    EXPECT_EQ(open("Java_scroller"), d);
}

TEST_F(DialogFixture, NoDocumentKeepsTheDialogOpen)
{
    // Without a document the insert is refused with a prompt and the dialog stays open for another
    // try.
    haveDocument = false;
    QDialog *d = open("java_blinkbars");
    click(d, "Command1");
    EXPECT_EQ(env.prompts->messages(), QStringList{"There is no document to put the applet in."});
    EXPECT_TRUE(d->isVisible());
}

TEST_F(DialogFixture, BlinkDialogsDefaultsAndFailures)
{
    QDialog *bars = open("java_blinkbars");
    auto *width = ctl<QLineEdit>(bars, "blink_width");
    // Text that is not a number is replaced by 200 on focus loss. An emptied field is refilled
    // with 200 before the block is built.
    width->setText("wide");
    leave(width);
    EXPECT_EQ(width->text(), "200");
    width->clear();
    click(bars, "Command1");
    EXPECT_EQ(width->text(), "200");
    EXPECT_TRUE(buffer.text().contains("<APPLET CODE=\"BlinkBars.class\" WIDTH=200 HEIGHT=20>"));

    buffer.setText("abc");
    QDialog *bull = open("java_blinkbull");
    EXPECT_EQ(bull->windowTitle(), "Java BlinkBullets");
    // blink_vert yields the positive velocity, matching antiClockwise false in the block tests.
    ctl<QRadioButton>(bull, "blink_vert")->setChecked(true);
    click(bull, "Command1");
    EXPECT_TRUE(buffer.text().contains("<APPLET CODE=\"BlinkBull.class\" WIDTH=15 HEIGHT=15>"));
    EXPECT_TRUE(buffer.text().contains("<PARAM NAME=velocity VALUE=10>"));

    buffer.setText("abc");
    bull = open("java_blinkbull");
    // A bad velocity leaves blinkBullBlock empty. The dialog shows the same message as a failed
    // class copy, changes nothing and stays open.
    ctl<QLineEdit>(bull, "blink_velocity")->setText("quick");
    click(bull, "Command1");
    EXPECT_EQ(env.prompts->messages().last(), "Problem copying applet file.");
    EXPECT_EQ(buffer.text(), "abc");
    EXPECT_TRUE(bull->isVisible());
}

TEST_F(DialogFixture, SavedDocumentWithoutTheClassShowsTheCopyFailure)
{
    // With a saved path the class file is copied beside the page first. The test home has none, so
    // the copy fails, nothing is inserted, and the error window names the class.
    documentPath = env.workPath("page.html");
    QDialog *d = open("Java_scroller");
    click(d, "Command1");
    EXPECT_EQ(env.prompts->messages(), QStringList{"Problem copying applet file."});
    EXPECT_EQ(buffer.text(), "abc");
    EXPECT_TRUE(d->isVisible());
    EXPECT_TRUE(errorText().contains("Scroll_1.class"));
}

TEST_F(DialogFixture, TextRipplePresetsTextAndLifecycle)
{
    QPointer<QDialog> d = open("java_textripple");
    auto *presets = ctl<QComboBox>(d, "presets");
    // Preset 4 fills the size boxes with 100 by 400 and sets a scroll bar whose label reads 19.
    presets->setCurrentIndex(4);
    EXPECT_EQ(ctl<QLineEdit>(d, "sinewidth")->text(), "100");
    EXPECT_EQ(ctl<QLineEdit>(d, "sineheight")->text(), "400");
    EXPECT_EQ(ctl<QLabel>(d, "HScroll2_value")->text(), "19");
    presets->setCurrentIndex(1);
    EXPECT_TRUE(ctl<QCheckBox>(d, "treatasone")->isChecked());
    presets->setCurrentIndex(0);
    // Cleared text falls back to the default text in the block.
    ctl<QLineEdit>(d, "sinetext")->clear();
    auto *size = ctl<QLineEdit>(d, "sinefontsize");
    // 120 is over the limit; focus loss clamps it to 50.
    size->setText("120");
    leave(size);
    EXPECT_EQ(size->text(), "50");
    click(d, "Command1");
    EXPECT_FALSE(d->isVisible());
    EXPECT_TRUE(buffer.text().contains("<PARAM NAME=text value=\"Pexora\">\r\n"));
    EXPECT_TRUE(buffer.text().contains("<PARAM NAME=fontsize value=50>\r\n"));
    click(d, "Command3");
    EXPECT_EQ(helpShown, QList<int>{84});
    // Reopen the hidden dialog so Cancel acts on a visible one.
    open("java_textripple");
    click(d, "Command2"); // Cancel unloads
    EXPECT_FALSE(d->isVisible());
    // The dialog is deleted later, so the QPointer only clears after deferred deletes are run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(d.isNull());
}

TEST_F(DialogFixture, PreviewMovesInStepOrAsAWave)
{
    // The static_cast assumes the spriteswarm form is built as a MotionDialog.
    auto *d = static_cast<MotionDialog *>(open("java_spriteswarm"));
    EXPECT_EQ(d->windowTitle(), "SpriteSwarm");
    click(d, "preview_button");
    EXPECT_TRUE(d->previewRunning());
    EXPECT_EQ(ctl<QAbstractButton>(d, "preview_button")->text(), "Stop");
    ctl<QCheckBox>(d, "treatasone")->setChecked(true);
    // previewTick steps one frame by hand. Treated as one, the 16 sprites share a y and sit 17
    // apart in x.
    d->previewTick();
    ASSERT_EQ(d->previewPositions().size(), 16);
    for (const QPointF &p : d->previewPositions())
        EXPECT_EQ(p.y(), d->previewPositions()[0].y());
    EXPECT_EQ(d->previewPositions()[1].x() - d->previewPositions()[0].x(), 17);
    ctl<QCheckBox>(d, "treatasone")->setChecked(false);
    d->previewTick();
    // Unticked, the items move apart so the first and last no longer share a y.
    EXPECT_NE(d->previewPositions()[0].y(), d->previewPositions()[15].y());
    click(d, "preview_button");
    EXPECT_FALSE(d->previewRunning());
    EXPECT_EQ(MotionDialog::PreviewInterval, 16);
}

// TextRipple's preview moves the text in the box, one item per character,
// and follows the box as it changes.
TEST_F(DialogFixture, TextRipplePreviewShowsTheTypedText)
{
    // Each case expects one position per shown character; empty text shows the default text, as
    // the inserted block does.
    auto *d = static_cast<MotionDialog *>(open("java_textripple"));
    auto *text = ctl<QLineEdit>(d, "sinetext");
    const struct {
        const char *typed;
        const char *shown;
    } cases[] = {{"Hi!", "Hi!"}, {"Pexora - The best!", "Pexora - The best!"}, {"", "Pexora"}, {"Wave on", "Wave on"}};
    click(d, "preview_button");
    for (const auto &c : cases) {
        text->setText(QString::fromLatin1(c.typed));
        d->previewTick();
        EXPECT_EQ(d->previewText(), c.shown);
        EXPECT_EQ(d->previewPositions().size(), qsizetype(strlen(c.shown))) << c.typed;
    }
    // Stopped, the last frame takes a new text in place.
    click(d, "preview_button");
    // The key press makes the text "Wave on!", and the positions follow at once though the preview
    // is stopped.
    QTest::keyClicks(text, "!");
    EXPECT_EQ(d->previewPositions().size(), qsizetype(strlen("Wave on!")));
    auto *box = ctl<QLabel>(d, "preview_box");
    // Two texts, two different pictures.
    const QImage wave = box->pixmap().toImage();
    text->setText(QStringLiteral("Wave on?"));
    EXPECT_NE(box->pixmap().toImage(), wave);
}

TEST_F(DialogFixture, BuildReportsInTheMessageWindow)
{
    QDialog *d = open("java_textripple");
    auto *dir = ctl<QLineEdit>(d, "work_dir");
    EXPECT_TRUE(dir->text().isEmpty());
    EXPECT_GT(dir->parentWidget()->y(), d->height() - 1); // below the visible part
    // Build checks in order: a directory is given, it exists, and the class files are found. Each
    // failure goes to the error window titled Message.
    click(d, "Build");
    EXPECT_EQ(errorText(), "You need to specify a Publishing Directory");
    EXPECT_EQ(env.ctx->state<AppletDialogsState>().error->windowTitle(), "Message");
    // Focus loss trims the blanks and adds a trailing slash.
    dir->setText("  " + env.workPath("nowhere") + "  ");
    leave(dir);
    EXPECT_EQ(dir->text(), env.workPath("nowhere") + "/");
    click(d, "Build");
    EXPECT_EQ(errorText(), "Invalid path for Publishing: " + env.workPath("nowhere") + "/");
    dir->setText(env.work.path());
    click(d, "Build");
    EXPECT_EQ(errorText(), "Cant find java classes.");
    // Command1 closes the error window, so errorText is empty again.
    click(env.ctx->state<AppletDialogsState>().error, "Command1");
    EXPECT_EQ(errorText(), "");
    // TextRipple's class is looked for under home/java/textripple; once there, Build copies it
    // byte for byte into the publishing folder.
    QDir().mkpath(env.home.path() + "/java/textripple");
    QFile f(env.home.path() + "/java/textripple/TextRipple.class");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("cafe");
    f.close();
    click(d, "Build");
    EXPECT_EQ(errorText(), "");
    EXPECT_EQ(TestEnv::readFile(env.workPath("TextRipple.class")), "cafe");

    QDialog *bull = open("java_blinkbull");
    ctl<QLineEdit>(bull, "work_dir")->setText(env.work.path() + "/");
    click(bull, "Build");
    // BlinkBull's messages name its class, and its bad-path text has no colon.
    EXPECT_EQ(errorText(), "Cant find java class BlinkBull.");
    ctl<QLineEdit>(bull, "work_dir")->setText("/no/such/dir/");
    click(bull, "Build");
    EXPECT_EQ(errorText(), "Invalid path for Publishing /no/such/dir/");
}

TEST_F(DialogFixture, AnimatorFrameCommands)
{
    haveDocument = false;
    auto *d = static_cast<AnimatorDialog *>(open("animate"));
    EXPECT_EQ(d->windowTitle(), "Java Animator Class");
    // With no document the work folder defaults to the application folder plus /java/.
    EXPECT_EQ(ctl<QLineEdit>(d, "anim_dir")->text(), env.ctx->appDir() + "/java/");
    const QString a = gif("a.gif", Qt::red), b = gif("b.gif", Qt::green), c = gif("c.gif", Qt::blue);
    // Each Add image uses the next scripted file, and each new frame lands before the earlier
    // ones, so a, b, c gives c, b, a.
    for (const QString &p : {a, b, c}) {
        env.prompts->files.push_back(p);
        click(d, "anim_addimage");
    }
    EXPECT_EQ(d->frames(), (QStringList{c, b, a}));
    EXPECT_EQ(ctl<QLabel>(d, "anim_total")->text(), "3");
    EXPECT_EQ(env.prompts->last(ScriptedPrompts::Shown::OpenFile)->text, "Load Graphic File");
    // The chosen picture's folder is remembered in config.AnimationDir.
    EXPECT_EQ(env.ctx->config.AnimationDir, env.work.path());
    // Three steps forward from frame 1 reach 4, an empty slot past the last frame whose sound
    // reads None.
    for (int i = 0; i < 3; ++i)
        click(d, "anim_fwd");
    EXPECT_EQ(d->currentFrame(), 4);
    EXPECT_EQ(ctl<QLineEdit>(d, "anim_sndname")->text(), "None");
    env.prompts->files.push_back(a);
    // Adding at that slot appends a fourth frame.
    click(d, "anim_addimage");
    EXPECT_EQ(d->frames(), (QStringList{c, b, a, a}));
    env.prompts->files.push_back(env.writeFile("beep.au", "snd"));
    // Add sound sets the sound of the current frame, index 3.
    click(d, "anim_addsound");
    EXPECT_EQ(d->sounds()[3], env.workPath("beep.au"));
    auto *snd = ctl<QLineEdit>(d, "anim_sndname");
    EXPECT_EQ(snd->text(), env.workPath("beep.au"));
    // Delete removes the current frame but keeps the position at 4, now empty again, so the sound
    // box and picture clear.
    click(d, "anim_delete");
    EXPECT_EQ(d->frames().size(), 3);
    EXPECT_EQ(d->currentFrame(), 4);
    EXPECT_EQ(snd->text(), "");
    EXPECT_TRUE(ctl<ImageView>(d, "anim_image")->image().isNull());
    // Two steps back reach frame 2, b, shown green.
    click(d, "anim_bck");
    click(d, "anim_bck");
    EXPECT_EQ(d->currentFrame(), 2);
    EXPECT_EQ(ctl<ImageView>(d, "anim_image")->image().qimage().pixelColor(0, 0), QColor(Qt::green));
    // Six ticks over three frames go round twice and end on frame 2.
    for (int i = 0; i < 6; ++i)
        d->playTick();
    EXPECT_EQ(d->currentFrame(), 2);
    EXPECT_EQ(d->decodeCount(), 4); // each frame (a twice) decoded once
    // Cancelled picker: nothing changes.
    env.prompts->files.push_back(std::nullopt);
    click(d, "anim_addimage");
    EXPECT_EQ(d->frames().size(), 3);
    // Command1 here is Help with context 48.
    click(d, "Command1");
    EXPECT_EQ(helpShown, QList<int>{48});
}

TEST_F(DialogFixture, AnimatorFileSaveLoadAndTruncated)
{
    haveDocument = false;
    auto *d = static_cast<AnimatorDialog *>(open("animate"));
    // The comma in the name goes through the .fam format unchanged.
    const QString a = gif("a,1.gif", Qt::red);
    env.prompts->files.push_back(a);
    click(d, "anim_addimage");
    ctl<QLineEdit>(d, "width_box")->setText("321");
    const QString fam = env.workPath("set.fam");
    env.prompts->files.push_back(fam);
    click(d, "anim_save");
    EXPECT_TRUE(env.prompts->last(ScriptedPrompts::Shown::SaveFile)->request.overwritePrompt);
    // The file holds the changed width 321, the 200 defaults, and the single frame with its No
    // Sound line.
    EXPECT_EQ(TestEnv::readFile(fam), "321\r\n200\r\n200\r\n\r\n\r\n 1 \r\n" + a.toUtf8() + "\r\nNo Sound\r\n");
    delete d;
    // A new dialog, so the values checked below come from the loaded file.
    d = static_cast<AnimatorDialog *>(open("animate"));
    env.prompts->files.push_back(fam);
    click(d, "anim_load");
    EXPECT_EQ(d->frames(), QStringList{a});
    EXPECT_EQ(ctl<QLineEdit>(d, "width_box")->text(), "321");
    EXPECT_EQ(ctl<QLineEdit>(d, "back_snd")->text(), "");
    EXPECT_TRUE(env.prompts->messages().isEmpty());
    // Two frames declared but only one complete: that frame and its sound load, and the read
    // problem is shown as a prompt.
    const QString cut = env.writeFile("cut.fam", "1\r\n2\r\n3\r\n\r\n\r\n 2 \r\n" + a.toUtf8() + "\r\n");
    env.prompts->files.push_back(cut);
    click(d, "anim_load");
    EXPECT_EQ(d->frames(), QStringList{a});
    EXPECT_EQ(d->sounds(), QStringList{"No Sound"});
    EXPECT_EQ(env.prompts->messages(), QStringList{"The animation file is incomplete: 1 of its 2 frames were loaded."});
}

TEST_F(DialogFixture, AnimatorMakeDirectoryAndOk)
{
    documentPath = env.workPath("page.html");
    // The three Animator class files are created empty in home/java so OK can copy them.
    for (const char *f : {"Animator.class", "ImageNotFoundException.class", "ParseException.class"}) {
        QDir().mkpath(env.home.path() + "/java");
        QFile out(env.home.path() + "/java/" + f);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    }
    QPointer<AnimatorDialog> d = static_cast<AnimatorDialog *>(open("animate"));
    EXPECT_TRUE(env.prompts->messages().isEmpty());
    // With a saved document the work folder defaults to the document's folder.
    EXPECT_EQ(ctl<QLineEdit>(d, "anim_dir")->text(), env.work.path());
    // Creates gifs/ in the work folder; a second click reports it already exists, and an invalid
    // folder gives the error titled Directory error.
    click(d, "crea_image");
    EXPECT_EQ(env.prompts->messages().last(), "Image directory created: " + env.work.path() + "/gifs/");
    EXPECT_EQ(env.prompts->shown.last().title, "Directory created");
    click(d, "crea_image");
    EXPECT_EQ(env.prompts->messages().last(), "Image directory already created: " + env.work.path() + "/gifs/");
    ctl<QLineEdit>(d, "anim_dir")->setText(env.workPath("none"));
    click(d, "crea_snd");
    EXPECT_EQ(env.prompts->messages().last(), "The work directory you specified is invalid.  Please reselect.");
    EXPECT_EQ(env.prompts->shown.last().title, "Directory error");
    ctl<QLineEdit>(d, "anim_dir")->setText(env.work.path());

    // OK with no frames: the build problem is shown, the block goes in.
    click(d, "Command4");
    EXPECT_EQ(errorText(), "Nothing to Build!");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(d.isNull());
    EXPECT_TRUE(buffer.text().startsWith("abc<APPLET CODE=\"Animator.class\" WIDTH=200 HEIGHT=200>\r\n"));
    EXPECT_TRUE(QFile::exists(env.workPath("ParseException.class")));

    buffer.setText("");
    d = static_cast<AnimatorDialog *>(open("animate"));
    // With one frame, OK copies it into gifs as T1.gif and the block counts one frame.
    env.prompts->files.push_back(gif("x.gif", Qt::red));
    click(d, "anim_addimage");
    click(d, "Command4");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(d.isNull());
    EXPECT_TRUE(QFile::exists(env.workPath("gifs/T1.gif")));
    EXPECT_TRUE(buffer.text().contains("<PARAM NAME=endimage value=1>"));
}

TEST_F(DialogFixture, AnimatorWarnsForAnUnsavedDocument)
{
    // A document without a path triggers this warning on open.
    QPointer<QDialog> d = open("animate");
    EXPECT_EQ(env.prompts->messages(),
              QStringList{"Since your HTML file has no working directory, it may not preview correctly under a "
                          "browser.  Try saving you file before adding an animation."});
    // Frames but no image folder: the block cannot be formed.
    env.prompts->files.push_back(gif("x.gif", Qt::red));
    click(d, "anim_addimage");
    // With frames and no image folder animatorBlock is empty, so OK reports the copy message,
    // inserts nothing and keeps the dialog open.
    ctl<QLineEdit>(d, "anim_imagedir")->clear();
    click(d, "Command4");
    EXPECT_EQ(env.prompts->messages().last(), "Problem copying Java Animation classes.");
    EXPECT_EQ(buffer.text(), "abc");
    EXPECT_FALSE(d.isNull());
    // Command5 closes the dialog and deletes it.
    click(d, "Command5");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(d.isNull());
}

TEST(AppletHelp, EveryDialogHasItsPage)
{
    // Lines of the context file hold a number and a page name; lines starting with # and lines
    // without exactly two fields are skipped. Every applet's help context must be listed and its
    // page must exist.
    QFile contexts(QStringLiteral(PEXORA_SOURCE_DIR "/help/contexts.txt"));
    ASSERT_TRUE(contexts.open(QIODevice::ReadOnly));
    QHash<int, QString> pages;
    for (const QByteArray &line : contexts.readAll().split('\n')) {
        const QList<QByteArray> f = line.trimmed().split(' ');
        if (f.size() == 2 && !line.startsWith('#'))
            pages.insert(f[0].toInt(), QString::fromUtf8(f[1]));
    }
    for (const AppletInfo &i : all()) {
        ASSERT_TRUE(pages.contains(i.helpContext)) << i.helpContext;
        EXPECT_TRUE(QFile::exists(QStringLiteral(PEXORA_SOURCE_DIR "/help/") + pages[i.helpContext]));
    }
    // The chooser's page tells what the applets share.
    EXPECT_EQ(pages.value(InsertJavaDialog::HelpContext), "java_applets.html");
}
