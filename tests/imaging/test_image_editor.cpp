/*
 * Drives the image editor window and its dialogs as a user would, through named menu actions,
 * child widgets found by object name, and prompts scripted in TestEnv, and drives the command-line
 * runImageEditCommand directly. Modal dialogs block inside the action that opens them, so
 * whenModal first arms a timer that finds the active modal dialog and acts on it, and only then is
 * the action triggered. Editor bundles a test environment with one window and writes the pictures
 * to load. The prompts object hands out queued answers, file names, fonts and colours in order and
 * records each question, message and request shown, which the tests then check along with labels,
 * undo history, saved files and pixels.
 */
#include "ImagingTestUtil.h"
#include "imaging/BatchConverterWindow.h"
#include "imaging/ImageEditCommand.h"
#include "imaging/ImageEditorWindow.h"
#include "imaging/ImageView.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QScrollArea>
#include <QScrollBar>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <QTextStream>
#include <QTimer>
#include <gtest/gtest.h>

using namespace ImageEdits;

namespace {

// Runs act on the next modal dialog once it shows.
void whenModal(std::function<void(QDialog *)> act)
{
    // The timer is parented to the application so it lives past this call; every 5 ms it looks for
    // a modal dialog and gives up after 400 ticks, about two seconds.
    auto *timer = new QTimer(qApp);
    int tries = 0;
    // The timer is stopped and scheduled for deletion before act runs, so act runs at most once,
    // even when act itself opens another dialog.
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act, tries]() mutable {
        auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (d || ++tries > 400) {
            timer->stop();
            timer->deleteLater();
        }
        if (d)
            act(d);
    });
    timer->start(5);
}

// Finds a child by object name and records a test failure naming it when it is missing, while
// still returning whatever findChild gave, null included.
template <typename T>
T *child(QObject *o, const char *name)
{
    T *c = o->findChild<T *>(QLatin1String(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

// Presses the dialog's button named ok_button, which is how each editor dialog is accepted in
// these tests.
void ok(QDialog *d) { child<QPushButton>(d, "ok_button")->click(); }

// One editor window over a fresh test environment; env is declared first, so it is built before
// the window that uses its context and destroyed after it.
struct Editor {
    TestEnv env;
    QPointer<ImageEditorWindow> w; // a window that closes deletes itself
    Editor() { w = new ImageEditorWindow(*env.ctx); }
    // QPointer turns null when the window has deleted itself, and deleting a null pointer does
    // nothing, so the destructor covers both cases.
    ~Editor() { delete w.data(); }
    // Writes a fixture's bytes into the work folder, under another name when as is given, and
    // returns the new path.
    QString copy(const char *fixtureName, const QString &as = {})
    {
        return env.writeFile(as.isEmpty() ? QLatin1String(fixtureName) : as, readFixture(fixtureName));
    }
    // Saves a solid 30, 120, 200 picture of the given size at the given format and depth, and
    // returns its path.
    QString picture(int w, int h, const QString &name, Image::Format f = Image::Format::Bmp, int bits = 24)
    {
        Image i;
        i.create(w, h, 24, QColor(30, 120, 200));
        const QString path = env.workPath(name);
        EXPECT_TRUE(i.save(path, f, bits));
        return path;
    }
    // Fires a menu action by its object name, as a menu click would.
    void trigger(const char *name) { w->action(QLatin1String(name))->trigger(); }
    QString text(const char *label) { return child<QLabel>(w, label)->text(); }
};

} // namespace

TEST(ImageEditor, OperationsWaitForALoadAndLoadFillsTheDetails)
{
    Editor e;
    // Before any picture is loaded every listed operation is disabled and only Load is offered.
    for (const char *name : {"mnuFlipHorizontal", "mnuFlipVertical", "mnuRotate", "mnuResizeImage", "mnuResizeCanvas",
                             "mnuColourConversion", "mnuEmboss", "mnuButtonCreator", "mnuDropShadow", "mnuSave",
                             "mnuSaveAs", "mnuUndo", "mnuRedo"})
        EXPECT_FALSE(e.w->action(QLatin1String(name))->isEnabled()) << name;
    EXPECT_TRUE(e.w->action(QStringLiteral("mnuLoad"))->isEnabled());
    EXPECT_EQ(e.text("ie_filename"), QStringLiteral("No file..."));

    // The thumbnail picker chooses by default.
    const QString gif = e.copy("gif16.gif");
    // With thumbnails on, Load calls showImageLoader; this one answers by putting the GIF's path
    // into imageResult.
    e.env.ctx->showImageLoader = [&](QWidget *) { e.env.ctx->imageResult = gif; };
    e.trigger("mnuLoad");
    ASSERT_TRUE(e.w->isLoaded());
    EXPECT_EQ(e.text("ie_filename"), QStringLiteral("gif16.gif"));
    // ie_size shows the file's size in bytes, taken from the file on disk.
    EXPECT_EQ(e.text("ie_size"), QString::number(QFileInfo(gif).size()));
    EXPECT_EQ(e.text("ie_width"), QStringLiteral("16"));
    EXPECT_EQ(e.text("ie_height"), QStringLiteral("8"));
    EXPECT_EQ(e.text("ie_colours"), QStringLiteral("16"));
    EXPECT_EQ(e.text("ie_format"), QStringLiteral("GIF"));
    EXPECT_TRUE(e.w->action(QStringLiteral("mnuEmboss"))->isEnabled());
    // A fresh load has nothing to undo.
    EXPECT_FALSE(e.w->action(QStringLiteral("mnuUndo"))->isEnabled());

    // Without thumbnails the open dialog chooses, starting in ImageDir, which follows the choice.
    e.env.ctx->config.UseThumbnails = false;
    e.env.ctx->config.ImageDir = e.env.home.path();
    const QString jpg = e.copy("photo.jpg");
    e.env.prompts->files.push_back(jpg);
    e.trigger("mnuLoad");
    // The open dialog starts in ImageDir, and after the choice ImageDir moves to the chosen file's
    // folder, the work folder.
    EXPECT_EQ(e.env.prompts->last(ScriptedPrompts::Shown::OpenFile)->request.directory, e.env.home.path());
    EXPECT_EQ(e.text("ie_format"), QStringLiteral("JPEG"));
    // A 24-bit picture reports 2^24 = 16777216 colours.
    EXPECT_EQ(e.text("ie_colours"), QStringLiteral("16777216"));
    EXPECT_EQ(e.env.ctx->config.ImageDir, e.env.work.path());
}

TEST(ImageEditor, FailedLoadChangesNothing)
{
    Editor e;
    const QString good = e.picture(20, 10, QStringLiteral("good.bmp"));
    ASSERT_TRUE(e.w->loadFile(good));
    // The flip gives one undo level and the unsaved mark, so the failed load below can be seen to
    // keep both.
    e.trigger("mnuFlipHorizontal");
    const QString bad = e.env.writeFile(QStringLiteral("bad.jpg"), "not a picture");
    EXPECT_FALSE(e.w->loadFile(bad));
    // The failed load shows one message with the path and leaves the file name, history and label
    // as they were.
    EXPECT_EQ(e.env.prompts->messages(), QStringList{QStringLiteral("Having trouble loading ") + bad});
    EXPECT_EQ(e.w->currentFile(), good);
    EXPECT_TRUE(e.w->isModified());
    EXPECT_EQ(e.w->history().undoLevels(), 1);
    EXPECT_EQ(e.text("ie_filename"), QStringLiteral("good.bmp"));
}

TEST(ImageEditor, UndoRedoChainsAndLoadResets)
{
    Editor e;
    ASSERT_TRUE(e.w->loadFile(e.picture(40, 20, QStringLiteral("p.bmp"))));
    EditStep resize;
    // parseStep turns a command string into an EditStep; apply then records it, giving two undo
    // levels here.
    ASSERT_TRUE(parseStep(QStringLiteral("resize=20,10"), resize, nullptr));
    EditStep canvas;
    ASSERT_TRUE(parseStep(QStringLiteral("canvas=30,30,4"), canvas, nullptr));
    e.w->apply(resize);
    e.w->apply(canvas);
    EXPECT_EQ(e.w->image().width(), 30);
    // Each Undo takes back one step: 30 back to 20, then 20 back to 40, after which Undo is
    // disabled.
    e.trigger("mnuUndo");
    EXPECT_EQ(e.w->image().width(), 20);
    e.trigger("mnuUndo");
    EXPECT_EQ(e.w->image().width(), 40);
    EXPECT_FALSE(e.w->action(QStringLiteral("mnuUndo"))->isEnabled());
    // Two Redos replay both steps, and Redo is then disabled.
    e.trigger("mnuRedo");
    e.trigger("mnuRedo");
    EXPECT_EQ(e.w->image().width(), 30);
    EXPECT_FALSE(e.w->action(QStringLiteral("mnuRedo"))->isEnabled());
    EXPECT_EQ(e.w->action(QStringLiteral("mnuUndo"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    EXPECT_EQ(e.w->action(QStringLiteral("mnuRedo"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Y));

    // Cancel records nothing.
    whenModal([](QDialog *d) { d->reject(); });
    e.trigger("mnuRotate");
    EXPECT_EQ(e.w->history().undoLevels(), 2);
    EXPECT_FALSE(e.w->action(QStringLiteral("mnuRedo"))->isEnabled());

    // A bad size is refused by the dialog with a message and no change.
    whenModal([&](QDialog *d) {
        child<QLineEdit>(d, "new_width")->setText(QStringLiteral("0"));
        ok(d);
        EXPECT_TRUE(d->isVisible());
        d->reject();
    });
    e.trigger("mnuResizeImage");
    EXPECT_EQ(e.env.prompts->messages(),
              QStringList{QStringLiteral("The width and height must be between 1 and 32767 pixels.")});
    EXPECT_EQ(e.w->image().width(), 30);

    // Loading another picture clears the undo history and the unsaved mark.
    ASSERT_TRUE(e.w->loadFile(e.picture(5, 5, QStringLiteral("q.bmp"))));
    EXPECT_FALSE(e.w->history().canUndo());
    EXPECT_FALSE(e.w->isModified());
}

TEST(ImageEditor, CloseQuestionAnswers)
{
    // Each row gives the answer to the save question, whether the save is made to fail, and
    // whether the window closes and the file changes.
    struct Case {
        Prompts::Answer answer;
        bool breakSave;
        bool closes;
        bool saved;
    } cases[] = {
        {Prompts::Answer::Cancel, false, false, false},
        {Prompts::Answer::No, false, true, false},
        {Prompts::Answer::Yes, false, true, true},
        {Prompts::Answer::Yes, true, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.answer));
        Editor e;
        const QString path = e.copy("rgb24.bmp", QStringLiteral("pic.bmp"));
        const QByteArray before = TestEnv::readFile(path);
        ASSERT_TRUE(e.w->loadFile(path));
        // An unchanged picture closes without a question.
        EXPECT_TRUE(e.w->queryClose()); // unchanged: nothing asked
        e.trigger("mnuFlipVertical");
        if (c.breakSave) {
            // A folder where the file was: the save cannot replace it.
            QFile::remove(path);
            QDir().mkdir(path);
        }
        e.env.prompts->answers.push_back(c.answer);
        // The program's exit asks through the context's close queries.
        const bool closes = e.env.ctx->runCloseQueries();
        EXPECT_EQ(closes, c.closes);
        // Exactly one question must be asked, with Yes, No and Cancel buttons.
        ASSERT_EQ(e.env.prompts->questions().size(), 1);
        EXPECT_EQ(e.env.prompts->questions().first(),
                  QStringLiteral("The image in pic.bmp has changed.\nDo you want to save the changes?"));
        EXPECT_EQ(e.env.prompts->last(ScriptedPrompts::Shown::Question)->buttons, Prompts::Buttons::YesNoCancel);
        if (!c.breakSave)
            EXPECT_EQ(TestEnv::readFile(path) != before, c.saved);
        else
            EXPECT_EQ(e.env.prompts->messages(), QStringList{QStringLiteral("Error while saving ") + path});
    }
}

TEST(ImageEditor, CloseButtonAndLoadAsk)
{
    Editor e;
    ASSERT_TRUE(e.w->loadFile(e.picture(20, 10, QStringLiteral("pic.bmp"))));
    e.w->show();
    e.trigger("mnuFlipHorizontal");
    // Cancel to the Close question keeps the window shown.
    e.env.prompts->answers.push_back(Prompts::Answer::Cancel);
    e.trigger("mnuClose");
    EXPECT_TRUE(e.w->isVisible());
    e.env.prompts->answers.push_back(Prompts::Answer::Cancel);
    // Load on a changed picture asks first; Cancel ends it before any picker, so two questions
    // were shown and the mark stays.
    e.trigger("mnuLoad"); // cancelled before the picker
    EXPECT_EQ(e.env.prompts->questions().size(), 2);
    EXPECT_TRUE(e.w->isModified());
}

TEST(ImageEditor, LoadThatEndsWithoutAPictureKeepsTheUnsavedMark)
{
    // "No" to the question only lets the load go on: while no other picture
    // arrives, the changed one stays as it was and Close still asks.
    enum Way { OpenDialogCancelled, PickerCancelled, UnreadableFile };
    for (Way way : {OpenDialogCancelled, PickerCancelled, UnreadableFile}) {
        SCOPED_TRACE(int(way));
        Editor e;
        ASSERT_TRUE(e.w->loadFile(e.picture(20, 10, QStringLiteral("pic.bmp"))));
        e.w->show();
        e.trigger("mnuFlipVertical");
        const QImage changed = e.w->image().toRgb();
        e.env.prompts->answers.push_back(Prompts::Answer::No);
        if (way == PickerCancelled) {
            // The picker returning with imageResult empty is how a cancelled picker looks to the
            // editor.
            e.env.ctx->showImageLoader = [&](QWidget *) { e.env.ctx->imageResult.clear(); };
        } else {
            e.env.ctx->config.UseThumbnails = false;
            if (way == OpenDialogCancelled)
                e.env.prompts->files.push_back(std::nullopt);
            else
                e.env.prompts->files.push_back(e.env.writeFile(QStringLiteral("bad.gif"), "not a picture"));
        }
        e.trigger("mnuLoad");
        EXPECT_TRUE(e.w->isModified());
        EXPECT_EQ(e.w->windowTitle(), QStringLiteral("Image Editor - pic.bmp *"));
        // The flipped pixels, the starred title and the undo history must all survive the load
        // that brought no new picture.
        EXPECT_EQ(e.w->image().toRgb(), changed);
        EXPECT_TRUE(e.w->history().canUndo());
        e.env.prompts->answers.push_back(Prompts::Answer::Cancel);
        e.trigger("mnuClose");
        // Close asks again, so two questions in all, and Cancel keeps the window.
        EXPECT_EQ(e.env.prompts->questions().size(), 2);
        EXPECT_TRUE(e.w->isVisible());
    }
}

TEST(ImageEditor, ExitAnsweredNoClosesTheEditorWithoutAskingAgain)
{
    Editor e;
    ASSERT_TRUE(e.w->loadFile(e.picture(20, 10, QStringLiteral("pic.bmp"))));
    e.w->show();
    e.trigger("mnuFlipVertical");
    e.env.prompts->answers.push_back(Prompts::Answer::No);
    // No to the exit question lets closing go ahead.
    EXPECT_TRUE(e.env.ctx->runCloseQueries());
    // The picture is given up with its window: nothing is left that a later
    // Close could throw away unasked, and the window's own close asks nothing.
    ASSERT_FALSE(e.w && e.w->isVisible());
    EXPECT_EQ(e.env.prompts->questions().size(), 1);
}

TEST(ImageEditor, SaveAsFormatsAndDepthsReadBack)
{
    // Each row picks format and depth buttons in the save-type dialog and the depth and identify
    // class expected in the file.
    struct Case {
        const char *format;
        const char *depth;
        Image::Format f;
        int bits;
        const char *identifyClass; // identify's %r
    } cases[] = {
        {"format_jpeg", "depth_24", Image::Format::Jpeg, 24, "DirectClass sRGB"},
        {"format_jpeg", "depth_8", Image::Format::Jpeg, 8, "PseudoClass Gray"},
        {"format_gif", "depth_24", Image::Format::Gif, 8, "PseudoClass sRGB"},
        {"format_bmp", "depth_24", Image::Format::Bmp, 24, "DirectClass sRGB"},
        {"format_bmp", "depth_8", Image::Format::Bmp, 8, "PseudoClass sRGB"},
        {"format_bmp", "depth_4", Image::Format::Bmp, 4, "PseudoClass sRGB"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.format) + c.depth);
        Editor e;
        const QString src = e.copy("quads.png");
        ASSERT_TRUE(e.w->loadFile(src));
        e.trigger("mnuFlipHorizontal");
        // The name is chosen without extension, so the editor must add one for the chosen type.
        const QString chosen = e.env.workPath(QStringLiteral("out"));
        e.env.prompts->files.push_back(chosen);
        whenModal([&](QDialog *d) {
            EXPECT_EQ(d->objectName(), QStringLiteral("image_editor_savetype"));
            child<QRadioButton>(d, c.format)->click();
            auto *depth = child<QRadioButton>(d, c.depth);
            if (depth->isEnabled())
                depth->click();
            ok(d);
        });
        ASSERT_TRUE(e.w->saveAs());
        const QString ext = c.f == Image::Format::Jpeg ? ".jpg" : c.f == Image::Format::Gif ? ".gif" : ".bmp";
        // The save dialog lists the chosen type only.
        const QString filter = c.f == Image::Format::Jpeg ? "JPEG files (*.jpg)|*.jpg"
            : c.f == Image::Format::Gif                    ? "GIF files (*.gif)|*.gif"
                                                           : "BMP files (*.bmp)|*.bmp";
        // The save dialog's filter lists only the chosen type, with label and pattern split by a
        // bar.
        EXPECT_EQ(e.env.prompts->last(ScriptedPrompts::Shown::SaveFile)->request.filter, filter);
        const QString path = chosen + ext;
        ASSERT_TRUE(QFileInfo::exists(path));
        EXPECT_FALSE(e.w->isModified());
        EXPECT_EQ(e.w->currentFile(), src); // Save still writes the loaded file
        // imageFileInfo reads the new file's header to confirm format and depth; the loaded
        // picture then gives the same depth and width.
        const ImageFileInfo info = imageFileInfo(path);
        EXPECT_EQ(info.format, c.f);
        EXPECT_EQ(info.bits, c.bits);
        Image back;
        ASSERT_TRUE(back.load(path));
        EXPECT_EQ(back.bits(), c.bits);
        EXPECT_EQ(back.width(), e.w->image().width());
        if (haveMagick())
            EXPECT_EQ(magick({QStringLiteral("identify"), QStringLiteral("-format"), QStringLiteral("%r"), path}),
                      QLatin1String(c.identifyClass));
    }
}

TEST(ImageEditor, SaveAsDialogRulesAndExtensions)
{
    Editor e;
    ASSERT_TRUE(e.w->loadFile(e.copy("quads.png")));
    {
        SaveTypeDialog d(*e.env.ctx);
        auto *q = child<QSlider>(&d, "jpeg_scroller");
        // The JPEG quality slider opens at 75 with a floor of 5, and 4-bit depth is disabled while
        // JPEG is chosen.
        EXPECT_EQ(q->value(), 75);
        EXPECT_EQ(q->minimum(), 5);
        EXPECT_FALSE(child<QRadioButton>(&d, "depth_4")->isEnabled());
        child<QRadioButton>(&d, "format_bmp")->click();
        child<QRadioButton>(&d, "depth_4")->click();
        // With BMP at 4 bits the quality slider is disabled, since quality applies to JPEG only.
        EXPECT_FALSE(q->isEnabled());
        child<QRadioButton>(&d, "format_gif")->click();
        // GIF forces 8 bits and disables 24; going back to JPEG restores 24 and the quality
        // slider.
        EXPECT_EQ(d.bits(), 8);
        EXPECT_FALSE(child<QRadioButton>(&d, "depth_24")->isEnabled());
        child<QRadioButton>(&d, "format_jpeg")->click();
        EXPECT_EQ(d.bits(), 24);
        EXPECT_TRUE(q->isEnabled());
    }
    // "pic.Gif" keeps its name; "pic" becomes pic.gif, asking first when that exists.
    const QString typed = e.env.workPath(QStringLiteral("pic.Gif"));
    // pic.Gif already ends in .gif, matched without regard to case, so it is written as typed with
    // no second extension.
    ASSERT_TRUE(e.w->saveAsTo(typed, Image::Format::Gif, 8, 75));
    EXPECT_TRUE(QFileInfo::exists(typed));
    EXPECT_FALSE(QFileInfo::exists(typed + QStringLiteral(".gif")));
    const QString plainName = e.env.workPath(QStringLiteral("pic"));
    const QString gif = e.env.writeFile(QStringLiteral("pic.gif"), "old");
    e.env.prompts->answers.push_back(Prompts::Answer::No);
    // For plain pic the editor adds .gif; that file exists, so it asks with No as the default, and
    // No leaves the old file and fails the save.
    EXPECT_FALSE(e.w->saveAsTo(plainName, Image::Format::Gif, 8, 75));
    EXPECT_EQ(TestEnv::readFile(gif), QByteArray("old"));
    EXPECT_EQ(e.env.prompts->questions(),
              QStringList{gif + QStringLiteral(" already exists.\nDo you want to replace it?")});
    EXPECT_EQ(e.env.prompts->last(ScriptedPrompts::Shown::Question)->defaultAnswer, Prompts::Answer::No);
    e.env.prompts->answers.push_back(Prompts::Answer::Yes);
    EXPECT_TRUE(e.w->saveAsTo(plainName, Image::Format::Gif, 8, 75));
    // After Yes the old text file is replaced by a real GIF.
    EXPECT_EQ(imageFileInfo(gif).format, Image::Format::Gif);

    // A failed save reports the path and keeps the old file.
    const QString missing = e.env.workPath(QStringLiteral("no/such/dir/x.bmp"));
    // A save into a missing folder fails with a message that names the full path.
    EXPECT_FALSE(e.w->saveAsTo(missing, Image::Format::Bmp, 24, 75));
    EXPECT_EQ(e.env.prompts->messages().last(), QStringLiteral("Error while saving ") + missing);
}

TEST(ImageEditor, SaveWritesTheLoadedFormatAtTheTableDepth)
{
    struct Case {
        const char *fixtureName;
        Image::Format f;
        int bits;
    } cases[] = {
        {"gif16.gif", Image::Format::Gif, 8},   {"mono1.bmp", Image::Format::Bmp, 4},
        {"grey4.bmp", Image::Format::Bmp, 4},   {"pal8.bmp", Image::Format::Bmp, 8},
        {"rgb24.bmp", Image::Format::Bmp, 24},  {"photo.jpg", Image::Format::Jpeg, 24},
        {"grey.jpg", Image::Format::Jpeg, 8},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fixtureName);
        Editor e;
        const QString path = e.copy(c.fixtureName);
        ASSERT_TRUE(e.w->loadFile(path));
        e.trigger("mnuFlipVertical");
        ASSERT_TRUE(e.w->save());
        EXPECT_FALSE(e.w->isModified());
        const ImageFileInfo info = imageFileInfo(path);
        EXPECT_EQ(info.format, c.f);
        EXPECT_EQ(info.bits, c.bits);
        // A JPEG written by Save uses quality 75, the save-type dialog's default.
        if (haveMagick() && c.f == Image::Format::Jpeg)
            EXPECT_EQ(magick({QStringLiteral("identify"), QStringLiteral("-format"), QStringLiteral("%Q"), path}),
                      QStringLiteral("75"));
    }
    // Other formats go to Save As.
    Editor e;
    ASSERT_TRUE(e.w->loadFile(e.copy("quads.png")));
    bool asked = false;
    // quads.png is PNG, which Save cannot write in place, so it opens the save-type dialog;
    // rejecting it makes save return false.
    whenModal([&](QDialog *d) {
        asked = d->objectName() == QStringLiteral("image_editor_savetype");
        d->reject();
    });
    EXPECT_FALSE(e.w->save());
    EXPECT_TRUE(asked);
}

TEST(ImageEditor, ResizeDialogSliders)
{
    TestEnv env;
    // The dialog starts at 101 by 51 with Keep Aspect on, so moving one slider moves the other
    // size.
    ResizeImageDialog d(*env.ctx, 101, 51);
    auto *w = child<QLineEdit>(&d, "new_width");
    auto *h = child<QLineEdit>(&d, "new_height");
    // 50% gives 50 and 25 from 50.5 and 25.5, and the height slider and its label follow to 50.
    child<QSlider>(&d, "width_scroller")->setValue(50);
    EXPECT_EQ(w->text(), QStringLiteral("50"));
    EXPECT_EQ(h->text(), QStringLiteral("25"));
    EXPECT_EQ(child<QSlider>(&d, "height_scroller")->value(), 50);
    EXPECT_EQ(child<QLabel>(&d, "height_percent")->text(), QStringLiteral("50%"));
    // 150% of 51 is 76.5 and of 101 is 151.5; the dialog shows 76 and 151.
    child<QSlider>(&d, "height_scroller")->setValue(150);
    EXPECT_EQ(h->text(), QStringLiteral("76"));
    EXPECT_EQ(w->text(), QStringLiteral("151"));
    child<QCheckBox>(&d, "keep_aspect")->setChecked(false);
    // With Keep Aspect off, 10% of 101 gives 10 and the height stays 76.
    child<QSlider>(&d, "width_scroller")->setValue(10);
    EXPECT_EQ(w->text(), QStringLiteral("10"));
    EXPECT_EQ(h->text(), QStringLiteral("76"));
    // Times half works from the original width: 101 / 2 = 50.5 becomes 50, which step() also
    // reports.
    child<QPushButton>(&d, "times_half")->click();
    EXPECT_EQ(w->text(), QStringLiteral("50"));
    EXPECT_EQ(d.step().w, 50);
}

TEST(ImageEditor, ResizeDialogGivesWholePixelsAndKeepsTheAspectOfTypedSizes)
{
    TestEnv env;
    {
        // Halves and quarters round to whole pixels (halves to the even
        // neighbour, as the width slider does); nothing falls below 1.
        struct Case {
            const char *button;
            int w, h;
            const char *width, *height;
        } cases[] = {
            {"times_half", 597, 301, "298", "150"}, {"times_half", 599, 303, "300", "152"},
            {"times_quarter", 597, 301, "149", "75"}, {"times_quarter", 2, 1, "1", "1"},
            {"times_2", 597, 301, "1194", "602"},   {"times_4", 10, 3, "40", "12"},
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(c.button);
            ResizeImageDialog d(*env.ctx, c.w, c.h);
            child<QPushButton>(&d, c.button)->click();
            EXPECT_EQ(child<QLineEdit>(&d, "new_width")->text(), QLatin1String(c.width));
            EXPECT_EQ(child<QLineEdit>(&d, "new_height")->text(), QLatin1String(c.height));
        }
    }
    // A typed width brings the height along with Keep Aspect, and the other way round.
    struct Typed {
        const char *box;
        const char *text;
        bool keep;
        const char *width, *height;
    } typed[] = {
        {"new_width", "50", true, "50", "25"},   {"new_height", "102", true, "202", "102"},
        {"new_width", "1", true, "1", "1"},      {"new_width", "50", false, "50", "51"},
        {"new_width", "abc", true, "abc", "51"}, {"new_height", "", true, "101", ""},
    };
    for (const Typed &t : typed) {
        SCOPED_TRACE(std::string(t.box) + "=" + t.text);
        ResizeImageDialog d(*env.ctx, 101, 51);
        child<QCheckBox>(&d, "keep_aspect")->setChecked(t.keep);
        auto *box = child<QLineEdit>(&d, t.box);
        // Selecting all and deleting before typing makes every key go through the box's editing,
        // as a user's would.
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, QLatin1String(t.text));
        EXPECT_EQ(child<QLineEdit>(&d, "new_width")->text(), QLatin1String(t.width));
        EXPECT_EQ(child<QLineEdit>(&d, "new_height")->text(), QLatin1String(t.height));
    }
}

TEST(ImageEditor, DetailsFollowThePicture)
{
    Editor e;
    const QString path = e.picture(40, 20, QStringLiteral("d.bmp"));
    ASSERT_TRUE(e.w->loadFile(path));
    const QString size = e.text("ie_size");
    // Width, height and colours follow the picture, while name, size and format describe the file
    // and keep their values until a save.
    auto expect = [&](const char *w, const char *h, const char *colours) {
        EXPECT_EQ(e.text("ie_width"), QLatin1String(w));
        EXPECT_EQ(e.text("ie_height"), QLatin1String(h));
        EXPECT_EQ(e.text("ie_colours"), QLatin1String(colours));
        // The file's own facts stay until it is saved.
        EXPECT_EQ(e.text("ie_filename"), QStringLiteral("d.bmp"));
        EXPECT_EQ(e.text("ie_size"), size);
        EXPECT_EQ(e.text("ie_format"), QStringLiteral("BMP"));
    };
    expect("40", "20", "16777216");
    whenModal([](QDialog *d) {
        // The angle slider at 270 gives a 90 degree turn, which swaps 40 by 20 to 20 by 40.
        child<QSlider>(d, "angle_scroller")->setValue(270);
        ok(d);
    });
    e.trigger("mnuRotate");
    expect("20", "40", "16777216");
    whenModal([](QDialog *d) {
        child<QLineEdit>(d, "new_width")->setText(QStringLiteral("7"));
        child<QLineEdit>(d, "new_height")->setText(QStringLiteral("9"));
        ok(d);
    });
    e.trigger("mnuResizeImage");
    expect("7", "9", "16777216");
    whenModal([](QDialog *d) {
        // Reducing to 4 bits leaves a 16-colour table.
        child<QRadioButton>(d, "bits_4")->click();
        ok(d);
    });
    e.trigger("mnuColourConversion");
    expect("7", "9", "16");
    e.trigger("mnuUndo");
    expect("7", "9", "16777216");
    // Three Undos in all take back the colour change, the resize and the turn; the Redo after them
    // replays the turn alone.
    e.trigger("mnuUndo");
    e.trigger("mnuUndo");
    expect("40", "20", "16777216");
    e.trigger("mnuRedo");
    expect("20", "40", "16777216");

    // A picture with transparency counts the colours of its 24 colour bits.
    QImage clear(30, 10, QImage::Format_ARGB32);
    clear.fill(qRgba(200, 10, 10, 100));
    const QString png = e.env.workPath(QStringLiteral("clear.png"));
    ASSERT_TRUE(clear.save(png));
    ASSERT_TRUE(e.w->loadFile(png));
    EXPECT_EQ(e.text("ie_width"), QStringLiteral("30"));
    EXPECT_EQ(e.text("ie_colours"), QStringLiteral("16777216"));
}

TEST(ImageEditor, DitheringMethodsAreSpeltAlikeInEveryWindow)
{
    TestEnv env;
    auto items = [](QWidget *w) {
        QStringList out;
        auto *box = child<QComboBox>(w, "dither_method");
        // box is checked on each pass, so a missing combo yields an empty list after child has
        // recorded the failure.
        for (int i = 0; box && i < box->count(); ++i)
            out << box->itemText(i);
        return out;
    };
    ColourConvertDialog colour(*env.ctx);
    BatchConverterWindow batch(*env.ctx);
    const QStringList methods{QStringLiteral("No dithering"), QStringLiteral("Floyd-Steinberg"), QStringLiteral("Stucki"),
                              QStringLiteral("Burkes"),       QStringLiteral("Sierra"),          QStringLiteral("Stevenson-Arce"),
                              QStringLiteral("Jarvis"),       QStringLiteral("Ordered")};
    EXPECT_EQ(items(&colour), methods);
    EXPECT_EQ(items(&batch), methods);
    // The list's place is the method's code.
    child<QRadioButton>(&colour, "bits_8")->click();
    child<QComboBox>(&colour, "dither_method")->setCurrentIndex(1);
    EXPECT_EQ(colour.step().dither, Image::Dither::FloydSteinberg);
    // The help page for colour conversion must spell the method the same way.
    const QString help = QString::fromUtf8(TestEnv::readFile(QStringLiteral(PEXORA_SOURCE_DIR "/help/image_colour_conversion.html")));
    EXPECT_TRUE(help.contains(QLatin1String("Floyd-Steinberg")));
    EXPECT_FALSE(help.contains(QLatin1String("Stienberg")));
}

TEST(ImageEditor, RotatePreviewShowsTheWholeTurnedPicture)
{
    TestEnv env;
    Image wide;
    ASSERT_TRUE(wide.create(200, 100, 24, Qt::red));
    RotateDialog rotate(*env.ctx, wide);
    auto *view = child<ImageView>(&rotate, "preview_picture");
    struct Case {
        int slider;
        // At slider 225 the turn is 135 degrees, and the box of a 200 by 100 picture is (200 +
        // 100) / sqrt 2, about 212, close to 213.
        QSize turned; // the picture's bounding box after the turn
    } cases[] = {{270, {100, 200}}, {225, {213, 213}}, {0, {200, 100}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.slider);
        child<QSlider>(&rotate, "angle_scroller")->setValue(c.slider);
        const Image &p = rotate.previewImage();
        EXPECT_NEAR(p.width(), c.turned.width(), 2);
        EXPECT_NEAR(p.height(), c.turned.height(), 2);
        // All of the red area is there ...
        const QImage q = p.toRgb();
        qint64 red = 0;
        for (int y = 0; y < q.height(); ++y)
            for (int x = 0; x < q.width(); ++x)
                red += qRed(q.pixel(x, y)) > 128 && qGreen(q.pixel(x, y)) < 100;
        EXPECT_NEAR(double(red), 200.0 * 100.0, 200.0 * 100.0 * 0.03);
        // ... and it is shown scaled into the preview.
        const QRectF shown = view->imageRect();
        // The picture's rectangle in the view must lie inside the view's own size, with half a
        // pixel of slack for rounding.
        EXPECT_GE(shown.left(), -0.5);
        EXPECT_GE(shown.top(), -0.5);
        EXPECT_LE(shown.right(), view->width() + 0.5);
        EXPECT_LE(shown.bottom(), view->height() + 0.5);
    }
}

TEST(ImageEditor, TextPreviewGoesWithTheNextOperation)
{
    struct Case {
        const char *operation;
        // dialog marks the operations that open a dialog, which the callback accepts, turning the
        // angle to 190 where a rotate dialog is shown.
        bool dialog;
    } cases[] = {{"mnuFlipHorizontal", false}, {"mnuFlipVertical", false}, {"mnuRotate", true}, {"mnuEmboss", true},
                 {"mnuUndo", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.operation);
        Editor e;
        // Yellow text on a picture without any yellow.
        ASSERT_TRUE(e.w->loadFile(e.picture(200, 100, QStringLiteral("t.bmp"))));
        e.w->show();
        // This first flip leaves something for Undo to take back in the Undo row.
        e.trigger("mnuFlipHorizontal"); // something for Undo to take back
        // The queued font and colour answer the text dialog's font and colour buttons in turn.
        e.env.prompts->fonts.push_back(QFont(QStringLiteral("DejaVu Sans"), 24));
        e.env.prompts->colours.push_back(QColor(Qt::yellow));
        whenModal([](QDialog *d) {
            child<QPlainTextEdit>(d, "text_to_place")->setPlainText(QStringLiteral("Hello"));
            child<QPushButton>(d, "font_button")->click();
            child<QPushButton>(d, "colour_button")->click();
            ok(d);
        });
        // Command1 opens the text dialog; the scripted dialog fills in the text, font and colour
        // and is accepted.
        child<QPushButton>(e.w, "Command1")->click();
        ImageView *view = e.w->view();
        // Grabs the view as shown on screen and looks for strongly yellow pixels; the loaded
        // picture is 30, 120, 200 blue, so any yellow found is the text.
        auto yellowShown = [&] {
            const QImage shot = view->grab().toImage();
            for (int y = 0; y < shot.height(); ++y)
                for (int x = 0; x < shot.width(); ++x) {
                    const QRgb px = shot.pixel(x, y);
                    if (qRed(px) > 200 && qGreen(px) > 200 && qBlue(px) < 80)
                        return true;
                }
            return false;
        };
        QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(20, 20));
        // A left click shows the text over the picture.
        ASSERT_TRUE(yellowShown());
        if (c.dialog)
            whenModal([](QDialog *d) {
                if (auto *angle = d->findChild<QSlider *>(QStringLiteral("angle_scroller")))
                    angle->setValue(190);
                ok(d);
            });
        e.trigger(c.operation);
        // The operation clears the text that was only shown.
        EXPECT_FALSE(yellowShown());
        // A right click still draws the text at the last point shown.
        QTest::mouseClick(view, Qt::RightButton, {}, QPoint(5, 5));
        EXPECT_TRUE(yellowShown());
    }
}

TEST(ImageEditor, CanvasStartsAtTheCentreBox)
{
    Editor e;
    ASSERT_TRUE(e.w->loadFile(e.picture(60, 40, QStringLiteral("c.bmp"))));
    whenModal([](QDialog *d) {
        // A 60 by 40 picture placed centrally on a 100 by 100 canvas starts at (20, 30), so (19,
        // 29) is outside it.
        child<QLineEdit>(d, "new_width")->setText(QStringLiteral("100"));
        child<QLineEdit>(d, "new_height")->setText(QStringLiteral("100"));
        ok(d);
    });
    const Image before = e.w->image();
    e.trigger("mnuResizeCanvas");
    ASSERT_EQ(e.w->image().width(), 100);
    EXPECT_EQ(e.w->image().toRgb().pixel(20, 30), before.toRgb().pixel(0, 0));
    EXPECT_NE(e.w->image().toRgb().pixel(19, 29), before.toRgb().pixel(0, 0));
}

TEST(ImageEditor, EmbossDirectionPersistsAndCancelOnlyEndsThatRun)
{
    Editor e;
    ASSERT_TRUE(e.w->loadFile(e.copy("quads.png")));
    const Image original = e.w->image();
    // Builds the expected result by embossing a copy of the original with the given direction and
    // depth; direction_E matches direction 2.
    auto embossed = [&](int dir, int depth) {
        Image i = original;
        i.emboss(dir, depth);
        return i.toRgb();
    };
    whenModal([](QDialog *d) {
        child<QPushButton>(d, "direction_E")->click();
        child<QSlider>(d, "depth_scroller")->setValue(300);
        ok(d);
    });
    e.trigger("mnuEmboss");
    EXPECT_EQ(e.w->image().toRgb(), embossed(2, 300));
    e.trigger("mnuUndo");
    // Choosing South and then cancelling applies nothing and leaves no undo level.
    whenModal([](QDialog *d) {
        child<QPushButton>(d, "direction_S")->click();
        d->reject();
    });
    e.trigger("mnuEmboss");
    EXPECT_EQ(e.w->image().toRgb(), original.toRgb());
    EXPECT_EQ(e.w->history().undoLevels(), 0);
    // The next dialog opens with East and 300, the settings of the last accepted run, not the
    // cancelled choice.
    whenModal([](QDialog *d) {
        EXPECT_TRUE(child<QPushButton>(d, "direction_E")->isChecked());
        EXPECT_EQ(child<QSlider>(d, "depth_scroller")->value(), 300);
        ok(d);
    });
    e.trigger("mnuEmboss");
    EXPECT_EQ(e.w->image().toRgb(), embossed(2, 300));
}

TEST(ImageEditor, DialogsPreviewOnScaledCopies)
{
    TestEnv env;
    Image big;
    ASSERT_TRUE(big.create(2000, 1000, 24, Qt::red));
    DropShadowDialog shadow(*env.ctx, big);
    // A 2000 by 1000 picture is previewed on a copy at most 260 wide.
    EXPECT_LE(shadow.previewImage().width(), 260);
    EXPECT_EQ(shadow.step().n, (QList<int>{5, 1, 10, 2}));
    child<QSlider>(&shadow, "depth_scroller")->setValue(12);
    child<QPushButton>(&shadow, "shadow_direction(0)")->click();
    // default_button puts back 5, 1, 10, 2 after the depth and direction were changed.
    child<QPushButton>(&shadow, "default_button")->click();
    EXPECT_EQ(shadow.step().n, (QList<int>{5, 1, 10, 2}));
    RotateDialog rotate(*env.ctx, big);
    child<QSlider>(&rotate, "angle_scroller")->setValue(270);
    // The slider at 270 means an angle of 90, shown in the current_angle label.
    EXPECT_EQ(rotate.angle(), 90);
    EXPECT_EQ(child<QLabel>(&rotate, "current_angle")->text(), QStringLiteral("90"));
    EXPECT_LE(rotate.previewImage().width(), 200);
}

TEST(ImageEditor, TextModeShowsThenDrawsAtTheClickedPixel)
{
    Editor e;
    ASSERT_TRUE(e.w->loadFile(e.picture(600, 400, QStringLiteral("t.bmp"))));
    e.w->resize(400, 300);
    e.w->show();
    e.env.prompts->fonts.push_back(QFont(QStringLiteral("DejaVu Sans"), 20));
    e.env.prompts->colours.push_back(QColor(Qt::yellow));
    whenModal([](QDialog *d) {
        child<QPlainTextEdit>(d, "text_to_place")->setPlainText(QStringLiteral("Go"));
        child<QPushButton>(d, "font_button")->click();
        child<QPushButton>(d, "colour_button")->click();
        ok(d);
    });
    child<QPushButton>(e.w, "Command1")->click();
    // Accepting the text dialog switches the window into text mode.
    ASSERT_TRUE(e.w->textMode());
    ImageView *view = e.w->view();
    // A right click before any left click does nothing.
    QTest::mouseClick(view, Qt::RightButton, {}, QPoint(10, 10));
    EXPECT_FALSE(e.w->isModified());
    // Scrolled: the view's own coordinates are image pixels.
    auto *scroll = e.w->findChild<QAbstractScrollArea *>(QStringLiteral("image_scroller"));
    ASSERT_NE(scroll, nullptr);
    // Both scroll bars are moved, so a click at (300, 200) on the view must land on image pixel
    // (300, 200) with no scroll offset added.
    scroll->horizontalScrollBar()->setValue(150);
    scroll->verticalScrollBar()->setValue(120);
    ASSERT_GT(scroll->horizontalScrollBar()->value(), 0);
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(300, 200));
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(300, 200));
    // A left click only shows the text; nothing is drawn into the picture yet.
    EXPECT_FALSE(e.w->isModified()); // shown only
    QTest::mouseClick(view, Qt::RightButton, {}, QPoint(5, 5));
    ASSERT_TRUE(e.w->isModified());
    const QImage img = e.w->image().toRgb();
    QRect ink;
    // Gathers the bounding box of yellowish pixels in the picture to find where the text was
    // drawn.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qRed(img.pixel(x, y)) > 150 && qGreen(img.pixel(x, y)) > 150)
                ink |= QRect(x, y, 1, 1);
    ASSERT_FALSE(ink.isEmpty());
    // The ink must start a few pixels right of and below the clicked point, inside a box from
    // (300, 200) to (305, 211).
    EXPECT_GE(ink.left(), 300);
    EXPECT_LT(ink.left(), 306);
    EXPECT_GE(ink.top(), 200);
    EXPECT_LT(ink.top(), 212);
    EXPECT_GT(ink.height(), 14); // 20 pt at 96 dpi
}

TEST(ImageEditor, ButtonCreatorPreviewsAndHandsBack)
{
    Editor e;
    Image grey;
    ASSERT_TRUE(grey.create(60, 40, 24, QColor(128, 128, 128)));
    const QString path = e.env.workPath(QStringLiteral("b.bmp"));
    ASSERT_TRUE(grey.save(path, Image::Format::Bmp, 24));
    ASSERT_TRUE(e.w->loadFile(path));
    {
        // A 60 by 40 grey 128 picture; the dialog opens with edge width 1 lit from the top left,
        // so the top row brightens to 191.
        ButtonCreatorDialog d(*e.env.ctx, e.w->image());
        EXPECT_EQ(d.size(), QSize(630, 296));
        EXPECT_EQ(qRed(d.result().toRgb().pixel(30, 0)), 191); // opens lit from the top left, W 1
        auto *width = child<QSlider>(&d, "edge_width_scroller");
        EXPECT_EQ(width->maximum(), 20);
        width->setValue(2);
        EXPECT_EQ(child<QLabel>(&d, "edge_width_label")->text(), QStringLiteral("2"));
        // Row 1 keeps grey 128 after the width change, because nothing is drawn until Command3,
        // the preview button, is pressed.
        EXPECT_EQ(qRed(d.result().toRgb().pixel(30, 1)), 128); // not drawn until Preview
        child<QPushButton>(&d, "Command3")->click();
        EXPECT_EQ(qRed(d.result().toRgb().pixel(30, 1)), 191);
        // A narrower edge starts again from the picture: no stale wider edge.
        width->setValue(1);
        child<QPushButton>(&d, "Command3")->click();
        EXPECT_EQ(qRed(d.result().toRgb().pixel(30, 1)), 128);
        child<QCheckBox>(&d, "realtime_preview")->click();
        // With realtime preview on, imglight(2) redraws at once, lighting corner 3 so the right
        // edge at (59, 20) becomes 191.
        child<QPushButton>(&d, "imglight(2)")->click();
        EXPECT_EQ(d.corner(), 3);
        EXPECT_EQ(qRed(d.result().toRgb().pixel(59, 20)), 191);
    }
    whenModal([](QDialog *d) {
        child<QSlider>(d, "edge_width_scroller")->setValue(3);
        child<QPushButton>(d, "Command3")->click();
        // Command1 is Cancel, so even a previewed edge leaves the picture unchanged.
        child<QPushButton>(d, "Command1")->click(); // Cancel
    });
    e.trigger("mnuButtonCreator");
    EXPECT_FALSE(e.w->isModified());
    // Command2 accepts, putting the lit edge into the picture and marking it changed.
    whenModal([](QDialog *d) { child<QPushButton>(d, "Command2")->click(); });
    e.trigger("mnuButtonCreator");
    EXPECT_TRUE(e.w->isModified());
    EXPECT_EQ(qRed(e.w->image().toRgb().pixel(30, 0)), 191);
}

TEST(ImageEditCommand, SavesAndExitCodes)
{
    TestEnv env;
    Image src;
    ASSERT_TRUE(src.create(100, 50, 24, QColor(10, 200, 30)));
    const QString in = env.workPath(QStringLiteral("in.bmp"));
    ASSERT_TRUE(src.save(in, Image::Format::Bmp, 24));
    // Runs the command with the program name prepended as argv[0] and collects the error stream,
    // handing it back when asked.
    auto run = [](QStringList args, QString *errText = nullptr) {
        QString text;
        QTextStream err(&text);
        args.prepend(QStringLiteral("pexora"));
        const int rc = runImageEditCommand(args, err);
        if (errText)
            *errText = text;
        return rc;
    };
    const QString out = env.workPath(QStringLiteral("out"));
    // The shadow widens the 100-pixel picture to 115, and GIF output holds 8 bits.
    EXPECT_EQ(run({"--image-edit", in, "--apply", "shadow=5,1,10,2", "--apply", "flip-horizontal", "--save-as", out,
                   "--format", "GIF"}),
              0);
    Image back;
    ASSERT_TRUE(back.load(out + QStringLiteral(".gif")));
    EXPECT_EQ(back.width(), 115);
    EXPECT_EQ(back.bits(), 8);
    // Resize, undo and redo leave 10 by 10, and the 90-degree turn keeps width 10; Save writes the
    // BMP back in place at 24 bits.
    EXPECT_EQ(run({"--image-edit", in, "--apply", "resize=10,10", "--apply", "undo", "--apply", "redo", "--apply",
                   "rotate=90", "--save"}),
              0);
    ASSERT_TRUE(back.load(in));
    EXPECT_EQ(back.width(), 10);
    EXPECT_EQ(imageFileInfo(in).bits, 24);

    // Exit code 2 marks bad usage: clashing options, a depth or quality the format does not take,
    // a missing format or unknown step; 1 marks a failure while running, such as a missing file,
    // undo with nothing to undo or a missing folder.
    struct Bad { QStringList args; int rc; } bad[] = {
        {{"--image-edit", in, "--save", "--save-as", out, "--format", "BMP"}, 2},
        {{"--image-edit", in, "--save-as", out, "--format", "GIF", "--depth", "24"}, 2},
        {{"--image-edit", in, "--save-as", out, "--format", "BMP", "--quality", "50"}, 2},
        {{"--image-edit", in, "--save-as", out, "--format", "JPEG", "--quality", "4"}, 2},
        {{"--image-edit", in, "--save-as", out}, 2},
        {{"--image-edit", in, "--format", "BMP", "--save"}, 2},
        {{"--image-edit", in, "--apply", "wobble", "--save"}, 2},
        {{"--image-edit", in, "--apply", "button=1,99,straight", "--save"}, 2},
        {{"--image-edit", env.workPath(QStringLiteral("none.bmp")), "--save"}, 1},
        {{"--image-edit", in, "--apply", "undo", "--save"}, 1},
        {{"--image-edit", in, "--save-as", env.workPath(QStringLiteral("no/dir/x")), "--format", "BMP"}, 1},
    };
    for (const Bad &b : bad) {
        QString text;
        EXPECT_EQ(run(b.args, &text), b.rc) << b.args.join(QLatin1Char(' ')).toStdString();
        // Every failure must explain itself on the error stream.
        EXPECT_FALSE(text.isEmpty());
    }
    // --save refuses formats it cannot write in place.
    const QString png = env.writeFile(QStringLiteral("q.png"), readFixture("quads.png"));
    const QByteArray before = TestEnv::readFile(png);
    // PNG cannot be saved in place, so --save fails with code 1 and leaves the file's bytes as
    // they were.
    EXPECT_EQ(run({"--image-edit", png, "--apply", "flip-vertical", "--save"}), 1);
    EXPECT_EQ(TestEnv::readFile(png), before);
}

TEST(ImageEditCommand, PlacesAndCornersByTheirNames)
{
    TestEnv env;
    Image src;
    ASSERT_TRUE(src.create(60, 40, 24, QColor(10, 200, 30)));
    const QString in = env.workPath(QStringLiteral("in.bmp"));
    ASSERT_TRUE(src.save(in, Image::Format::Bmp, 24));
    auto run = [](QStringList args, QString *errText) {
        QTextStream err(errText);
        args.prepend(QStringLiteral("pexora"));
        return runImageEditCommand(args, err);
    };
    // Named as the dialogs show them, the same as by number.
    const QString byName = env.workPath(QStringLiteral("by-name")), byNumber = env.workPath(QStringLiteral("by-number"));
    QString text;
    // Names ignore case and take either a space or a hyphen: Bottom right stands for place 8,
    // top-left for shadow corner 0 and BOTTOM-LEFT for button corner 4.
    EXPECT_EQ(run({"--image-edit", in, "--apply", "canvas=100,100,Bottom right,#FFFFFF", "--apply",
                   "shadow=5,1,10,top-left", "--apply", "button=BOTTOM-LEFT,2,ramp", "--save-as", byName, "--format",
                   "BMP"},
                  &text),
              0)
        << text.toStdString();
    EXPECT_EQ(run({"--image-edit", in, "--apply", "canvas=100,100,8,#FFFFFF", "--apply", "shadow=5,1,10,0", "--apply",
                   "button=4,2,ramp", "--save-as", byNumber, "--format", "BMP"},
                  &text),
              0);
    // The files made with names and with numbers must be identical byte for byte.
    EXPECT_EQ(TestEnv::readFile(byName + QStringLiteral(".bmp")), TestEnv::readFile(byNumber + QStringLiteral(".bmp")));
    // A name that is none of them is a usage error that lists the names.
    struct Bad {
        const char *step;
        const char *names;
    } bad[] = {
        {"canvas=100,100,middle", "top-left, top, top-right, left, centre, right, bottom-left, bottom, bottom-right"},
        {"shadow=5,1,10,up", "top-left, top-right, bottom-right, bottom-left"},
        {"button=left,2,ramp", "top-left, top-right, bottom-right, bottom-left"},
    };
    for (const Bad &b : bad) {
        SCOPED_TRACE(b.step);
        QString err;
        // An unknown name is a usage error whose text lists every accepted name for that step.
        EXPECT_EQ(run({"--image-edit", in, "--apply", QLatin1String(b.step), "--save"}, &err), 2);
        EXPECT_TRUE(err.contains(QLatin1String(b.names))) << err.toStdString();
    }
    // The usage text explains the numbers.
    QString usage;
    // Giving only the input prints usage and returns 2; the usage must map the numbers to places
    // and corners.
    EXPECT_EQ(run({"--image-edit", in}, &usage), 2);
    for (const char *line : {"PLACE (where canvas puts the picture): 0 top-left, 1 top, 2 top-right, 3 left, 4 centre",
                             "shadow 0, button 1 top-left", "shadow 3, button 4 bottom-left"})
        EXPECT_TRUE(usage.contains(QLatin1String(line))) << line;
}

TEST(ImageEditor, HelpButtonsOpenTheirPages)
{
    Editor e;
    QList<int> opened;
    // Replaces showHelp to record each help context number requested, in order.
    e.env.ctx->showHelp = [&](int n) { opened << n; };
    Image img;
    ASSERT_TRUE(img.create(40, 30, 24, Qt::gray));
    // Command2 on the editor opens help 96, and Command11 on the button creator opens 90; each
    // help_button then asks for 91 to 95 in turn.
    child<QPushButton>(e.w, "Command2")->click();
    ButtonCreatorDialog button(*e.env.ctx, img);
    child<QPushButton>(&button, "Command11")->click();
    DropShadowDialog shadow(*e.env.ctx, img);
    FilterDirectionDialog direction(*e.env.ctx, img, EmbossSettings{});
    ColourConvertDialog colour(*e.env.ctx);
    ResizeCanvasDialog canvas(*e.env.ctx, 40, 30);
    ResizeImageDialog resize(*e.env.ctx, 40, 30);
    for (QDialog *d : std::initializer_list<QDialog *>{&shadow, &direction, &colour, &canvas, &resize})
        child<QPushButton>(d, "help_button")->click();
    EXPECT_EQ(opened, (QList<int>{96, 90, 91, 92, 93, 94, 95}));
    QFile contexts(QStringLiteral(PEXORA_SOURCE_DIR "/help/contexts.txt"));
    ASSERT_TRUE(contexts.open(QIODevice::ReadOnly));
    const QByteArray text = contexts.readAll();
    for (const char *line : {"\n90 image_button_creator.html", "\n91 image_dropshadow.html", "\n92 image_filter_direction.html",
                             "\n93 image_colour_conversion.html", "\n94 image_resize_canvas.html", "\n95 image_resize.html",
                             "\n96 image_editor.html"}) {
        EXPECT_TRUE(text.contains(line)) << line;
        // The page name is the text after the space, and that page must exist in the help folder.
        const QByteArray page = QByteArray(line).split(' ').last();
        EXPECT_TRUE(QFileInfo::exists(QStringLiteral(PEXORA_SOURCE_DIR "/help/") + QString::fromLatin1(page))) << line;
    }
}

// Saves pictures of the editor and its dialogs for a look by eye:
//   test_imaging --gtest_also_run_disabled_tests --gtest_filter='*EditorPictures*'
TEST(ImageEditor, DISABLED_EditorPictures)
{
    // Pictures go to the folder named by IMAGE_EDITOR_PICTURES, or /tmp when it is unset.
    const QString out = qEnvironmentVariable("IMAGE_EDITOR_PICTURES", QStringLiteral("/tmp"));
    Editor e;
    // The default picture is a diagonal gradient with an image drawn in the middle, saved as JPEG
    // and loaded like any file.
    QImage q(480, 320, QImage::Format_RGB32);
    {
        QPainter p(&q);
        QLinearGradient g(0, 0, 480, 320);
        g.setColorAt(0, QColor(40, 90, 170));
        g.setColorAt(1, QColor(240, 190, 60));
        p.fillRect(q.rect(), g);
        p.drawImage(QRect(140, 60, 200, 200), QImage(QStringLiteral("/usr/share/pixmaps/debian-logo.png")));
    }
    // IMAGE_EDITOR_SOURCE=FILE shows a picture of your own instead.
    QString photo = qEnvironmentVariable("IMAGE_EDITOR_SOURCE");
    if (photo.isEmpty()) {
        photo = e.env.workPath(QStringLiteral("photo.jpg"));
        ASSERT_TRUE(Image(q).save(photo, Image::Format::Jpeg, 24));
    }
    ASSERT_TRUE(e.w->loadFile(photo));
    e.w->resize(820, 480);
    e.w->show();
    e.w->grab().save(out + QStringLiteral("/image_editor.png"));
    const Image &img = e.w->image();
    // Shows a dialog, lets pending events run so it is laid out and painted, and saves its grab as
    // a PNG named after it.
    auto save = [&](QDialog &d, const char *name) {
        d.show();
        QApplication::processEvents();
        d.grab().save(out + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
    };
    SaveTypeDialog saveType(*e.env.ctx);
    save(saveType, "image_editor_savetype");
    FilterDirectionDialog direction(*e.env.ctx, img, EmbossSettings{});
    direction.preview();
    save(direction, "filter_direction");
    ColourConvertDialog colour(*e.env.ctx);
    colour.findChild<QRadioButton *>(QStringLiteral("bits_8"))->click();
    colour.findChild<QComboBox *>(QStringLiteral("dither_method"))->setCurrentIndex(1);
    save(colour, "image_editor_colourconvert");
    ResizeImageDialog resize(*e.env.ctx, img.width(), img.height());
    resize.findChild<QPushButton *>(QStringLiteral("times_half"))->click();
    save(resize, "image_editor_resizeimage");
    ResizeCanvasDialog canvas(*e.env.ctx, img.width(), img.height());
    save(canvas, "image_editor_resizecanvas");
    RotateDialog rotate(*e.env.ctx, img);
    rotate.findChild<QSlider *>(QStringLiteral("angle_scroller"))->setValue(210);
    save(rotate, "image_editor_rotate");
    DropShadowDialog shadow(*e.env.ctx, img);
    save(shadow, "image_editor_dropshadow");
    TextEntryDialog text(*e.env.ctx);
    text.findChild<QPlainTextEdit *>(QStringLiteral("text_to_place"))->setPlainText(QStringLiteral("Welcome"));
    save(text, "image_editor_textentry");
    ButtonCreatorDialog button(*e.env.ctx, img);
    button.findChild<QSlider *>(QStringLiteral("edge_width_scroller"))->setValue(6);
    button.draw();
    save(button, "button_creator");
    BatchConverterWindow batch(*e.env.ctx);
    batch.findChild<QComboBox *>(QStringLiteral("dither_method"))->setCurrentIndex(1);
    batch.show();
    QApplication::processEvents();
    batch.grab().save(out + QStringLiteral("/batch_converter.png"));
    // The editor after a turn: the details give the turned picture's size.
    EditStep turn;
    // One 30-degree turn is applied, so the final picture of the editor shows the details of the
    // turned picture.
    ASSERT_TRUE(parseStep(QStringLiteral("rotate=30"), turn, nullptr));
    e.w->apply(turn);
    QApplication::processEvents();
    e.w->grab().save(out + QStringLiteral("/image_editor_rotated.png"));
}
