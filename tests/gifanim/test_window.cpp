// The gif_animator and gif_palette windows through their object names and
// scripted prompts, and the --gif-animate command line.
#include "GifTestUtil.h"
#include "TestEnv.h"
#include "app/MainWindow.h"
#include "gifanim/GifAnimateCommand.h"
#include "gifanim/GifAnimatorInstall.h"
#include "gifanim/GifAnimatorWindow.h"
#include "gifanim/GifPaletteDialog.h"
#include "gifanim/GifReader.h"
#include "imaging/Image.h"
#include "imaging/ImageView.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMap>
#include <QPointer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTextStream>
#include <QTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

using Kind = ScriptedPrompts::Shown::Kind;
// The exact text of the question asked before unsaved frames are dropped; several tests compare
// the whole list of questions against it.
const QString ChangedQuestion = QStringLiteral("The GIF animation has changed.\nDo you want to save the changes?");

// A test environment that owns one animator window. The helpers reach controls by object name and
// queue file choices and answers in prompts before each click, because the dialogs consume them in
// order.
struct Animator : TestEnv {
    std::unique_ptr<GifAnimatorWindow> w;
    Animator()
    {
        // Open dialogs start here; the first window test checks the request's directory against
        // this path.
        ctx->currentDir = work.path();
        w = std::make_unique<GifAnimatorWindow>(*ctx);
        // With delete-on-close, a close would delete the window while the unique_ptr still owns
        // it. Turning it off keeps ownership with the pointer.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    template <typename T = QWidget>
    T *get(const char *name) const
    {
        // A missing name is recorded as a failure together with the name, and then the null
        // pointer is returned.
        T *c = w->findChild<T *>(QLatin1String(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    void click(const char *name) { get<QPushButton>(name)->click(); }
    bool enabled(const char *name) { return get<QPushButton>(name)->isEnabled(); }
    // Load image... with a fixture (or any path).
    void loadImage(const QString &path)
    {
        // The path must be queued before the click, because the click opens the dialog that takes
        // it.
        prompts->files.push_back(path);
        click("load_frame");
    }
    void loadAnim(const QString &path)
    {
        prompts->files.push_back(path);
        // Command2 replaces the animation with a file's frames, asking about unsaved changes
        // first.
        click("Command2");
    }
    // Scroll positions are 1-based and clamped by the bar, so going to 4 with three frames stops
    // at 3.
    void goTo(int frame) { get<QScrollBar>("image_scroller")->setValue(frame); }
    // Types into a box as the user does: focus in, text, focus out.
    void type(const char *name, const QString &text)
    {
        QLineEdit *b = get<QLineEdit>(name);
        // The window applies an edit on focus out, so the box gets a focus-in, then the text, then
        // a focus-out. A rejected value is put back by the window, and text() then shows it.
        QFocusEvent in(QEvent::FocusIn);
        QApplication::sendEvent(b, &in);
        b->setText(text);
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(b, &out);
    }
    QString text(const char *name) { return get<QLineEdit>(name)->text(); }
    // Collects the enabled frame buttons in a fixed order, so a test can compare the whole set
    // with one list.
    QStringList buttonStates()
    {
        QStringList on;
        for (const char *n : {"delete_frame", "cut_frame", "copy_frame", "paste_frame", "save_gifanim"})
            if (enabled(n))
                on << QLatin1String(n);
        return on;
    }
    // An 8x6 GIF: the left half transparent (index 0), the right half red.
    QString halfTransparent(const QString &name)
    {
        // Index 0 is fully transparent, and it fills the left four columns; index 1 is opaque red
        // and fills the right four.
        QImage img(8, 6, QImage::Format_Indexed8);
        img.setColorTable({qRgba(0, 0, 0, 0), qRgb(255, 0, 0)});
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x)
                img.setPixel(x, y, x < 4 ? 0 : 1);
        Image gif(img);
        const QString p = workPath(name);
        EXPECT_TRUE(gif.save(p, Image::Format::Gif, 1));
        return p;
    }
    // A pixel of the picture a slot shows (0 outside it).
    QRgb shown(int slot, int x, int y)
    {
        // Slot n's view is named preview_gif(n); its picture is read back as a QImage.
        const QImage &img = get<ImageView>(QStringLiteral("preview_gif(%1)").arg(slot).toLatin1().constData())
                                ->image()
                                .qimage();
        // valid() guards the coordinate, so a point outside the picture gives 0 instead of being
        // read.
        return img.valid(x, y) ? img.pixel(x, y) : 0;
    }
    static bool checker(QRgb c)
    {
        // Either checker colour passes, because which one a pixel shows depends on the square it
        // falls in.
        return c == GifAnimatorWindow::CheckLight || c == GifAnimatorWindow::CheckDark;
    }
    QString picture(const QString &name, QColor c)
    {
        Image img;
        // A 24-bit picture of 10 by 8 pixels, all of the one colour given.
        img.create(10, 8, 24, c);
        const QString p = workPath(name);
        EXPECT_TRUE(img.save(p, Image::Format::Bmp, 24));
        return p;
    }
};

// pexora --gif-animate ARGS..., its messages into *out.
int run(const QStringList &args, QString *out)
{
    // The stream writes into the caller's string, so a test can compare every message as one text.
    QTextStream err(out);
    // The program name and the option come first, as on a real command line.
    return runGifAnimateCommand(QStringList{"pexora", "--gif-animate"} + args, err);
}

// A small red BMP picture in the work folder.
QString redBmp(TestEnv &env)
{
    Image red;
    // A 6 by 4 picture of solid red; the command test later finds 0xFF0000 as the first pixel of
    // the last decoded frame.
    red.create(6, 4, 24, Qt::red);
    const QString bmp = env.workPath("red.bmp");
    EXPECT_TRUE(red.save(bmp, Image::Format::Bmp, 24));
    return bmp;
}

} // namespace

TEST(GifAnimatorWindow, LoadImageAtThreeOfFiveInsertsThereAndKeepsOrder)
{
    Animator a;
    EXPECT_EQ(a.w->windowTitle(), QStringLiteral("GIF Animator"));
    a.loadImage(fixturePath("im_local.gif"));
    const ScriptedPrompts::Shown *open = a.prompts->last(Kind::OpenFile);
    ASSERT_NE(open, nullptr);
    // The filter is a chain of label|pattern pairs joined by |; the first pair lists every
    // accepted suffix together.
    EXPECT_EQ(open->request.filter,
              QStringLiteral("All pictures (*.gif;*.png;*.jpg;*.jpeg;*.bmp)|*.gif;*.png;*.jpg;*.jpeg;*.bmp|"
                             "GIF files (*.gif)|*.gif|PNG files (*.png)|*.png|"
                             "JPEG files (*.jpg;*.jpeg)|*.jpg;*.jpeg|BMP files (*.bmp)|*.bmp"));
    EXPECT_EQ(open->request.directory, a.work.path());
    a.goTo(4); // past the end: the scroll bar stops at 3
    a.loadImage(fixturePath("gs_loop59.gif"));
    ASSERT_EQ(a.w->animation().frames.size(), 5);
    const GifAnimation five = a.w->animation();

    a.goTo(3);
    EXPECT_EQ(a.get<QLabel>("image_count")->text(), QStringLiteral("3 of 5"));
    a.loadImage(fixturePath("pil_anim.gif"));
    const GifAnimation &seven = a.w->animation();
    ASSERT_EQ(seven.frames.size(), 7);
    EXPECT_EQ(seven.frames[4].data, five.frames[2].data); // the old frame 3 is frame 5
    GifAnimation pil;
    GifReader::read(fixture("pil_anim.gif"), pil, GifReader::Mode::Replace);
    EXPECT_EQ(seven.frames[2].data, pil.frames[0].data);
    EXPECT_EQ(seven.frames[3].data, pil.frames[1].data);
    // currentFrame is 0-based: scroll position 3 is index 2, the first frame inserted. Slot 1
    // shows that frame with caption 3, and slots 0 and 2 show its neighbours, captioned 2 and 4.
    EXPECT_EQ(a.w->currentFrame(), 2);
    EXPECT_EQ(a.get<QLabel>("preview_caption(0)")->text(), QStringLiteral("2"));
    EXPECT_EQ(a.get<QLabel>("preview_caption(1)")->text(), QStringLiteral("3"));
    EXPECT_EQ(a.get<QLabel>("preview_caption(2)")->text(), QStringLiteral("4"));
    EXPECT_FALSE(a.get<ImageView>("preview_gif(1)")->image().isNull());
    // 7 is the delay of PIL's first frame, which is now the current one.
    EXPECT_EQ(a.text("display_delay"), QStringLiteral("7"));
    EXPECT_TRUE(a.prompts->messages().isEmpty());
    // Inserting frames marks the animation modified.
    EXPECT_TRUE(a.w->isModified());
}

TEST(GifAnimatorWindow, CutCopyPasteEnabling)
{
    Animator a;
    EXPECT_EQ(a.buttonStates(), QStringList());
    a.loadImage(fixturePath("im_87a.gif"));
    // Paste stays off until a frame has been cut or copied, even once frames exist.
    EXPECT_EQ(a.buttonStates(), (QStringList{"delete_frame", "cut_frame", "copy_frame", "save_gifanim"}));
    // 24 is this fixture's width. Size and interlace are shown for the frame but cannot be edited.
    EXPECT_EQ(a.text("display_width"), QStringLiteral("24"));
    EXPECT_TRUE(a.get<QLineEdit>("display_width")->isReadOnly());
    EXPECT_TRUE(a.get<QLineEdit>("display_height")->isReadOnly());
    EXPECT_FALSE(a.get<QCheckBox>("display_interlaced")->isEnabled());

    // Cutting the only frame leaves only Paste.
    a.click("cut_frame");
    // With no frames left, only Paste stays on; the fields, the caption and the middle slot are
    // cleared.
    EXPECT_EQ(a.buttonStates(), QStringList{"paste_frame"});
    EXPECT_EQ(a.text("display_width"), QString());
    EXPECT_EQ(a.get<QLabel>("preview_caption(1)")->text(), QString());
    EXPECT_TRUE(a.get<ImageView>("preview_gif(1)")->image().isNull());
    a.click("paste_frame");
    EXPECT_EQ(a.w->animation().frames.size(), 1);
    EXPECT_EQ(a.buttonStates(),
              (QStringList{"delete_frame", "cut_frame", "copy_frame", "paste_frame", "save_gifanim"}));
    a.click("copy_frame");
    // Paste inserts one more copy of the clipboard frame, giving 2. The two deletes that follow
    // empty the animation, but the clipboard still feeds Paste.
    a.click("paste_frame");
    EXPECT_EQ(a.w->animation().frames.size(), 2);
    a.click("delete_frame");
    a.click("delete_frame");
    EXPECT_EQ(a.buttonStates(), QStringList{"paste_frame"});
}

TEST(GifAnimatorWindow, FramesKeepTheirColoursAcrossFilesAndPaste)
{
    Animator a;
    // Two BMPs of other colours: the second keeps its own.
    a.loadImage(a.picture("red.bmp", Qt::red));
    a.goTo(2);
    a.loadImage(a.picture("blue.bmp", Qt::blue)); // before frame 1
    ASSERT_EQ(a.w->animation().frames.size(), 2);
    // A frame of another animation pasted after Load GIF Anim.
    a.click("copy_frame"); // the blue one
    a.prompts->answers.push_back(Prompts::Answer::No); // do not save the BMP frames
    a.loadAnim(fixturePath("gs_loop59.gif"));
    // The BMP frames are unsaved, so loading asks once; the queued No drops them without a save
    // dialog.
    EXPECT_EQ(a.prompts->questions(), QStringList{ChangedQuestion});
    ASSERT_EQ(a.w->animation().frames.size(), 2);
    // A freshly loaded file counts as unmodified.
    EXPECT_FALSE(a.w->isModified());
    // The clipboard survives the load, so the blue frame from the earlier animation is pasted in.
    a.click("paste_frame");
    ASSERT_EQ(a.w->animation().frames.size(), 3);

    const QString out = a.workPath("out.gif");
    a.prompts->files.push_back(out);
    a.click("save_gifanim");
    const Decoded d = giflibDecode(TestEnv::readFile(out));
    ASSERT_TRUE(d.ok);
    ASSERT_EQ(d.frames.size(), 3);
    // 0x0000FF is blue in the 0xRRGGBB form giflibDecode gives. The pasted frame kept its own
    // colours although the file it joined has another table.
    EXPECT_EQ(d.frames[0].rgb[0], 0x0000FFu);
    const Decoded gs = giflibDecode(fixture("gs_loop59.gif"));
    EXPECT_TRUE(d.frames[1] == gs.frames[0]);
    EXPECT_TRUE(d.frames[2] == gs.frames[1]);
    // A successful save clears the modified flag.
    EXPECT_FALSE(a.w->isModified());
}

TEST(GifAnimatorWindow, RejectedValuesComeBackAndGoodOnesAreStored)
{
    Animator a;
    a.loadImage(fixturePath("im_local.gif"));
    struct {
        const char *box;
        const char *typed;
        const char *shown;
    } cases[] = {
        {"display_delay", "abc", "20"},     {"display_delay", "32001", "20"}, {"display_delay", "-1", "20"},
        {"display_delay", "32000", "32000"}, {"display_top", "7", "7"},       {"display_left", "x", "0"},
        {"Text2", "", "24"},                 {"Text3", "40", "40"},
    };
    // Each case types into a box and reads back what it shows. A non-number, 32001 or -1 as the
    // delay falls back to the stored 20, and 32000 is the largest delay accepted. A non-number
    // left offset shows 0, and an empty screen width (Text2) falls back to 24.
    for (const auto &c : cases) {
        a.type(c.box, QLatin1String(c.typed));
        EXPECT_EQ(a.text(c.box), QLatin1String(c.shown)) << c.box << " " << c.typed;
    }
    // This reference stays bound to the window's animation, so the reads below see every edit made
    // through the boxes.
    const GifAnimation &anim = a.w->animation();
    EXPECT_EQ(anim.frames[0].delay, 32000);
    EXPECT_EQ(anim.frames[0].top, 7);
    EXPECT_EQ(anim.frames[0].left, 0);
    // Only the current frame took the delay; the second frame keeps its 20.
    EXPECT_EQ(anim.frames[1].delay, 20);
    EXPECT_EQ(anim.screenWidth, 24);
    EXPECT_EQ(anim.screenHeight, 40);

    // The signal is emitted by hand, as a user's choice would emit it; this runs the window's
    // handler.
    a.get<QComboBox>("display_disposal")->activated(2);
    EXPECT_EQ(anim.frames[0].disposal, 2);
}

TEST(GifAnimatorWindow, PaletteOkSetsTheIndexOfFramesOnTheGlobalPalette)
{
    Animator a;
    // Command5 opens the palette dialog; with no frames it shows this message instead.
    a.click("Command5");
    EXPECT_EQ(a.prompts->messages(), QStringList{"No images.  Please load image or GIF animation."});
    // Save is disabled while there are no frames, so clicking it adds no message.
    a.click("save_gifanim"); // disabled: nothing happens
    EXPECT_EQ(a.prompts->messages().size(), 1);

    a.loadAnim(fixturePath("pil_anim.gif"));
    const QByteArray global = a.w->animation().globalPalette;
    // Opens the dialog and checks two boxes: box 1 must show global colour 1 (bytes 3 to 5 of the
    // RGB triples), and box 200 lies past the table, so it shows the dialog's own background. It
    // then clicks a box and accepts or rejects the choice.
    auto chooseAndAnswer = [&](int box, bool ok) {
        a.click("Command5");
        auto *d = a.w->findChild<GifPaletteDialog *>("gif_palette");
        EXPECT_NE(d, nullptr);
        if (!d)
            return;
        EXPECT_EQ(d->windowTitle(), QStringLiteral("GIF Global Palette"));
        EXPECT_EQ(d->box(1)->palette().color(QPalette::Window),
                  QColor(quint8(global[3]), quint8(global[4]), quint8(global[5])));
        EXPECT_EQ(d->box(200)->palette().color(QPalette::Window), d->palette().color(QPalette::Window));
        QTest::mouseClick(d->box(box), Qt::LeftButton);
        EXPECT_EQ(d->chosenIndex(), box);
        ok ? d->accept() : d->reject();
        // The closed dialog is only deleted later; flushing deferred deletes here makes the next
        // findChild see only the new dialog.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    chooseAndAnswer(3, false); // Cancel changes nothing
    EXPECT_EQ(a.w->animation().frames[0].transparentIndex, 0);
    chooseAndAnswer(2, true);
    EXPECT_EQ(a.w->animation().frames[0].transparentIndex, 2);
    // Frame 1 draws with its own table, so a choice on the global palette leaves its index as it
    // was.
    EXPECT_EQ(a.w->animation().frames[1].transparentIndex, 0); // its own table
    // Index 2 is bytes 6 to 8 of the global table.
    EXPECT_EQ(a.get<QLabel>("transparent_colour")->palette().color(QPalette::Window),
              QColor(quint8(global[6]), quint8(global[7]), quint8(global[8])));
    EXPECT_TRUE(a.w->isModified());
}

TEST(GifAnimatorWindow, TransparentShowsTheFrameAndSwitchesAll)
{
    Animator a;
    a.loadAnim(fixturePath("gs_loop44.gif"));
    auto *t = a.get<QCheckBox>("transparent_flag");
    EXPECT_FALSE(t->isChecked());
    // Frame 2 of this file is transparent and frame 1 is not, so the box follows the current
    // frame.
    a.goTo(2);
    EXPECT_TRUE(t->isChecked());
    // One click sets transparency on every frame at once: off here, on again with the second
    // click.
    t->click();
    for (const GifFrame &f : a.w->animation().frames)
        EXPECT_FALSE(f.transparent);
    t->click();
    for (const GifFrame &f : a.w->animation().frames)
        EXPECT_TRUE(f.transparent);
}

TEST(GifAnimatorWindow, QuestionsAndFailuresLoseNothing)
{
    Animator a;
    a.loadAnim(fixturePath("im_local.gif"));
    const GifAnimation loaded = a.w->animation();
    // Not a GIF: the animation stays.
    a.loadAnim(a.writeFile("note.gif", "hello"));
    EXPECT_EQ(a.prompts->messages(), QStringList{"This is not a GIF file"});
    EXPECT_TRUE(a.w->animation() == loaded);
    // A file that is no picture at all for Load image.
    a.loadImage(a.writeFile("note.bmp", "hello"));
    EXPECT_EQ(a.prompts->messages().last(), QStringLiteral("Error trying to load GIF"));
    EXPECT_TRUE(a.w->animation() == loaded);
    // Truncated: the complete frames come in.
    a.loadImage(a.writeFile("cut.gif", fixture("gs_loop59.gif").chopped(5)));
    EXPECT_EQ(a.prompts->messages().last(),
              QStringLiteral("Something is wrong with this GIF file.  Loaded as much as possible."));
    EXPECT_EQ(a.w->animation().frames.size(), 4);

    // Load GIF Anim with changes: Cancel keeps everything, no dialog.
    a.prompts->answers.push_back(Prompts::Answer::Cancel);
    a.click("Command2");
    EXPECT_EQ(a.prompts->questions(), QStringList{ChangedQuestion});
    // Yes is the preselected answer when unsaved changes may be lost.
    EXPECT_EQ(a.prompts->last(Kind::Question)->defaultAnswer, Prompts::Answer::Yes);
    // The last open dialog is still the earlier Load image one, so Cancel stopped the load before
    // any file dialog opened.
    EXPECT_EQ(a.prompts->last(Kind::OpenFile)->request.title, QStringLiteral("Load image"));

    // Save over an existing file asks; No keeps it.
    const QString out = a.writeFile("old.gif", "old bytes");
    a.prompts->files.push_back(out);
    a.prompts->answers.push_back(Prompts::Answer::No);
    a.click("save_gifanim");
    EXPECT_EQ(a.prompts->questions().last(), QStringLiteral("old.gif already exists.\nDo you want to replace it?"));
    // Overwriting an existing file has No preselected, and No leaves the old bytes in place.
    EXPECT_EQ(a.prompts->last(Kind::Question)->defaultAnswer, Prompts::Answer::No);
    EXPECT_EQ(TestEnv::readFile(out), QByteArray("old bytes"));
    // A save that fails says so.
    a.prompts->files.push_back(a.workPath("no/such/folder/x.gif"));
    a.click("save_gifanim");
    EXPECT_EQ(a.prompts->messages().last(), QStringLiteral("Error trying to save GIF!"));
    // A failed save leaves the animation marked modified, so its frames are not lost to a later
    // close.
    EXPECT_TRUE(a.w->isModified());

    // The program's close query: Yes saves, then nothing more is asked.
    const QString saved = a.workPath("saved.gif");
    a.prompts->answers.push_back(Prompts::Answer::Yes);
    a.prompts->files.push_back(saved);
    // The close query asks the animator. Yes opens the save dialog with the queued path, and true
    // lets closing go on.
    EXPECT_TRUE(a.ctx->runCloseQueries());
    GifAnimation back;
    EXPECT_EQ(GifReader::readFile(saved, back, GifReader::Mode::Replace).status, GifReader::Status::Ok);
    EXPECT_EQ(back.frames, a.w->animation().frames);
    const int asked = int(a.prompts->questions().size());
    // After the save nothing is modified, so neither this query nor the close asks anything more.
    EXPECT_TRUE(a.ctx->runCloseQueries());
    a.w->close();
    EXPECT_EQ(a.prompts->questions().size(), asked);
}

TEST(GifAnimatorWindow, CloseAsksAndCancelKeepsTheWindow)
{
    Animator a;
    a.w->show();
    a.loadImage(fixturePath("im_87a.gif"));
    a.prompts->answers.push_back(Prompts::Answer::Cancel);
    // Command4 closes the window. Cancel to the changes question keeps it open; No closes without
    // saving.
    a.click("Command4");
    EXPECT_TRUE(a.w->isVisible());
    a.prompts->answers.push_back(Prompts::Answer::No);
    a.click("Command4");
    EXPECT_FALSE(a.w->isVisible());
    EXPECT_EQ(a.prompts->questions(), (QStringList{ChangedQuestion, ChangedQuestion}));
}

TEST(GifAnimatorWindow, PreviewPlaysAtTheDelaysAndEscStops)
{
    Animator a;
    a.w->show();
    a.loadAnim(fixturePath("pil_anim.gif")); // delays 7 and 12
    a.type("display_delay", "0");
    a.click("start_preview");
    EXPECT_FALSE(a.get<QPushButton>("start_preview")->isVisible());
    EXPECT_TRUE(a.get<QPushButton>("preview_stop")->isVisible());
    QTimer *t = a.w->previewTimer();
    EXPECT_TRUE(t->isActive());
    EXPECT_EQ(t->interval(), 20);
    // Ticks are called directly rather than waited for, so every step and its interval can be
    // checked exactly.
    a.w->previewTick();
    EXPECT_EQ(a.w->currentFrame(), 1);
    // Delays are in hundredths of a second, so frame 1's delay of 12 gives a 120 ms interval.
    EXPECT_EQ(t->interval(), 120);
    a.w->previewTick();
    EXPECT_EQ(a.w->currentFrame(), 0);
    EXPECT_EQ(t->interval(), 100); // delay 0
    // Esc stops the preview and brings back the start button without closing the window.
    QTest::keyClick(a.w.get(), Qt::Key_Escape);
    EXPECT_FALSE(t->isActive());
    EXPECT_TRUE(a.get<QPushButton>("start_preview")->isVisible());
    EXPECT_TRUE(a.w->isVisible());
}

TEST(GifAnimateCommand, BuildsTheFileFromImagesAndReportsProblems)
{
    TestEnv env;
    const QString bmp = redBmp(env);
    const QString out = env.workPath("out.gif");
    QString text;
    // The inputs are the PIL file's two frames and one BMP frame. --delay sets every frame to 15,
    // and the loop count 3 comes from the GIF input.
    EXPECT_EQ(run({fixturePath("pil_anim.gif"), bmp, "--delay", "15", "--save", out}, &text), 0);
    EXPECT_EQ(text, QString());
    GifAnimation a;
    ASSERT_EQ(GifReader::readFile(out, a, GifReader::Mode::Replace).status, GifReader::Status::Ok);
    ASSERT_EQ(a.frames.size(), 3);
    for (const GifFrame &f : a.frames)
        EXPECT_EQ(f.delay, 15);
    EXPECT_EQ(a.loopCount, 3);
    const Decoded d = giflibDecode(TestEnv::readFile(out));
    ASSERT_EQ(d.frames.size(), 3);
    // The third frame is the BMP, so its first pixel is red in 0xRRGGBB.
    EXPECT_EQ(d.frames[2].rgb[0], 0xFF0000u);

    // A bad file: a message, exit 1, the rest still written.
    text.clear();
    // A bare header is a damaged file. The message names the file, the exit status is 1, and the
    // output is still written with the one good frame.
    const QString junk = env.writeFile("junk.gif", "GIF89a");
    EXPECT_EQ(run({junk, fixturePath("im_87a.gif"), "--save=" + out}, &text), 1);
    EXPECT_EQ(text, junk + ": Something is wrong with this GIF file.  Loaded as much as possible.\n");
    a = {};
    GifReader::readFile(out, a, GifReader::Mode::Replace);
    EXPECT_EQ(a.frames.size(), 1);
    text.clear();
    // When no frame is read at all, no output file is written.
    EXPECT_EQ(run({env.workPath("missing.gif"), "--save", env.workPath("none.gif")}, &text), 1);
    EXPECT_FALSE(QFile::exists(env.workPath("none.gif")));

    // Usage errors exit with 2 and print the usage line. They are: no input, a delay over 32000, a
    // non-number delay, an unknown option, and --save with no path.
    for (const QStringList &bad : {QStringList{"--save", out}, QStringList{"a.gif", "--delay", "32001", "--save", out},
                                   QStringList{"a.gif", "--delay", "x", "--save", out}, QStringList{"a.gif", "--frob"},
                                   QStringList{"a.gif", "--save"}}) {
        text.clear();
        EXPECT_EQ(run(bad, &text), 2) << bad.join(' ').toStdString();
        EXPECT_TRUE(text.contains("Usage: pexora --gif-animate")) << text.toStdString();
    }
}

TEST(GifAnimatorHelp, PagesAreListedLinkedAndOpenedByHelp)
{
    const QString help = QStringLiteral(PEXORA_SOURCE_DIR "/help/");
    QFile contexts(help + "contexts.txt");
    ASSERT_TRUE(contexts.open(QIODevice::ReadOnly));
    QMap<int, QString> listed;
    // Each line that does not start with # holds a context number and a page name split by one
    // space. A number listed twice fails the test.
    for (const QByteArray &line : contexts.readAll().split('\n')) {
        const QList<QByteArray> parts = line.trimmed().split(' ');
        if (parts.size() == 2 && !line.startsWith('#')) {
            EXPECT_FALSE(listed.contains(parts[0].toInt())) << "context " << parts[0].constData() << " twice";
            listed.insert(parts[0].toInt(), QString::fromUtf8(parts[1]));
        }
    }
    EXPECT_EQ(listed.value(GifAnimatorHelp), QStringLiteral("gif_animator.html"));
    EXPECT_EQ(listed.value(GifPaletteHelp), QStringLiteral("gif_palette.html"));
    QFile index(help + "index.html");
    ASSERT_TRUE(index.open(QIODevice::ReadOnly));
    const QByteArray contents = index.readAll();
    EXPECT_TRUE(contents.contains("href=\"gif_animator.html\""));
    EXPECT_TRUE(contents.contains("href=\"gif_palette.html\""));

    Animator a;
    QList<int> opened;
    // showHelp is replaced so that help requests are recorded instead of opened.
    a.ctx->showHelp = [&opened](int n) { opened.append(n); };
    // Command3 is the animator's help button; the palette dialog's Help adds the second context.
    a.click("Command3");
    a.loadImage(fixturePath("im_87a.gif"));
    a.click("Command5");
    auto *d = a.w->findChild<GifPaletteDialog *>("gif_palette");
    ASSERT_NE(d, nullptr);
    auto *helpButton = d->findChild<QPushButton *>("Help");
    ASSERT_NE(helpButton, nullptr);
    helpButton->click();
    EXPECT_EQ(opened, (QList<int>{GifAnimatorHelp, GifPaletteHelp}));
}

TEST(GifAnimatorWindow, AScreenPastTheLimitShowsEmptySlots)
{
    Animator a;
    a.loadAnim(fixturePath("pil_anim.gif"));
    EXPECT_FALSE(a.get<ImageView>("preview_gif(1)")->image().isNull());
    // A 32000 by 32000 screen is past the preview limit, so the middle slot is empty while its
    // caption still shows frame 1. Making the screen small again brings the picture back.
    a.type("Text2", "32000");
    a.type("Text3", "32000");
    EXPECT_TRUE(a.get<ImageView>("preview_gif(1)")->image().isNull());
    EXPECT_EQ(a.get<QLabel>("preview_caption(1)")->text(), QStringLiteral("1"));
    a.type("Text3", "16");
    a.type("Text2", "24");
    EXPECT_FALSE(a.get<ImageView>("preview_gif(1)")->image().isNull());
}

TEST(GifAnimatorInMainWindow, MenuAndToolbarOpenOneAnimatorThatIsAskedAtExit)
{
    TestEnv env;
    MainWindow win(*env.ctx);
    win.firstLoad();
    installGifAnimator(win);
    // The toolbar action and the menu item both trigger, yet they share one animator window.
    for (const char *name : {"gifanim", "mnuTGifAnimator"}) {
        QAction *act = win.action(QString::fromLatin1(name));
        ASSERT_TRUE(act) << name;
        EXPECT_TRUE(act->isEnabled()) << name;
        act->trigger();
    }
    const QList<GifAnimatorWindow *> windows = win.findChildren<GifAnimatorWindow *>();
    ASSERT_EQ(windows.size(), 1);
    windows[0]->insertFile(fixturePath("im_87a.gif"));
    env.prompts->answers.push_back(Prompts::Answer::Cancel);
    // Cancel to the changes question makes the close queries return false, which stops the exit.
    EXPECT_FALSE(env.ctx->runCloseQueries());
    EXPECT_EQ(env.prompts->questions(), QStringList{ChangedQuestion});
}

TEST(GifAnimatorWindow, CommentsStayAsReadAndNewAnimationsGetTheCredit)
{
    Animator a;
    a.loadAnim(fixturePath("pil_anim.gif"));
    auto *comment = a.get<QPlainTextEdit>("comment");
    EXPECT_EQ(comment->toPlainText(), QStringLiteral("made by PIL"));
    const QString out = a.workPath("again.gif");
    a.prompts->files.push_back(out);
    a.click("save_gifanim");
    GifAnimation back;
    GifReader::readFile(out, back, GifReader::Mode::Replace);
    EXPECT_EQ(back.comment, QByteArray("made by PIL"));

    Animator fresh;
    fresh.loadImage(fresh.picture("red.bmp", Qt::red));
    // Pictures loaded into a new, empty animation get the credit text as their comment.
    EXPECT_EQ(fresh.get<QPlainTextEdit>("comment")->toPlainText(), QStringLiteral("Created by Pexora 1996 - "));
}

TEST(GifAnimatorWindow, PlaysShowTheLoopCountReadAndGoIntoTheFile)
{
    struct {
        const char *file;
        int mode; // Forever, Once, Number of times
        int times;
    } loaded[] = {
        {"im_local.gif", 0, 0},   // loop count 0
        {"im_87a.gif", 1, 0},     // no loop block
        {"gs_loop44.gif", 2, 45}, // loop count 44: shown once, repeated 44 times
        {"gs_loop59.gif", 2, 60},
    };
    Animator a;
    auto *mode = a.get<QComboBox>("loop_mode");
    auto *times = a.get<QSpinBox>("loop_times");
    EXPECT_EQ(mode->currentText(), QStringLiteral("Forever"));
    for (const auto &c : loaded) {
        a.prompts->answers.push_back(Prompts::Answer::No);
        a.loadAnim(fixturePath(QLatin1String(c.file)));
        EXPECT_EQ(mode->currentIndex(), c.mode) << c.file;
        EXPECT_EQ(times->isEnabled(), c.mode == 2) << c.file;
        if (c.mode == 2) {
            EXPECT_EQ(times->value(), c.times) << c.file;
        }
        // Loading a file never marks the animation modified, whatever its loop setting.
        EXPECT_FALSE(a.w->isModified());
    }
    EXPECT_EQ(mode->itemText(2), QStringLiteral("Number of times:"));

    // The choice goes into the saved file.
    struct {
        int mode, times;
        QByteArray block; // empty: no NETSCAPE2.0 block
    } chosen[] = {
        {1, 0, {}},
        {2, 3, QByteArray("NETSCAPE2.0\x03\x01\x02\x00\x00", 16)},
        {0, 0, QByteArray("NETSCAPE2.0\x03\x01\x00\x00\x00", 16)},
    };
    int n = 0;
    // Plays are stored minus one. Number of times 3 writes loop bytes 02 00, Once writes no
    // NETSCAPE2.0 block, and Forever writes 00 00.
    for (const auto &c : chosen) {
        SCOPED_TRACE(n);
        mode->setCurrentIndex(c.mode);
        // setCurrentIndex alone does not emit activated, so the signal is sent by hand to reach
        // the window's handler.
        mode->activated(c.mode);
        if (c.mode == 2)
            times->setValue(c.times);
        EXPECT_TRUE(a.w->isModified());
        const QString out = a.workPath(QStringLiteral("plays%1.gif").arg(n++));
        a.prompts->files.push_back(out);
        a.click("save_gifanim");
        const QByteArray bytes = TestEnv::readFile(out);
        if (c.block.isEmpty())
            EXPECT_EQ(bytes.indexOf("NETSCAPE2.0"), -1);
        else
            EXPECT_NE(bytes.indexOf(c.block), -1);
    }

    // A new animation of pictures without a loop block loops forever.
    Animator fresh;
    fresh.loadImage(fixturePath("im_87a.gif"));
    EXPECT_EQ(fresh.get<QComboBox>("loop_mode")->currentIndex(), 0);
    EXPECT_EQ(fresh.w->animation().plays(), 0);
}

TEST(GifAnimatorInMainWindow, ExitWithUnsavedFramesAsksOnce)
{
    for (auto answer : {Prompts::Answer::No, Prompts::Answer::Yes}) {
        TestEnv env;
        MainWindow win(*env.ctx);
        win.firstLoad();
        installGifAnimator(win);
        win.show();
        win.action(QStringLiteral("gifanim"))->trigger();
        const QList<GifAnimatorWindow *> windows = win.findChildren<GifAnimatorWindow *>();
        ASSERT_EQ(windows.size(), 1);
        // The QPointer goes null if the window is deleted while the main window closes, and then
        // the second close is skipped.
        const QPointer<GifAnimatorWindow> animator = windows[0];
        animator->insertFile(fixturePath("im_87a.gif"));
        env.prompts->answers.push_back(answer);
        // The queued name has no suffix; save adds .gif, which is why kept.gif is checked below.
        if (answer == Prompts::Answer::Yes)
            env.prompts->files.push_back(env.workPath("kept"));
        // The main window asks its tools, then quitting closes every window.
        EXPECT_TRUE(win.close());
        if (animator)
            animator->close();
        // One question in all, though both the main window and the animator close.
        EXPECT_EQ(env.prompts->questions(), QStringList{ChangedQuestion});
        if (answer == Prompts::Answer::Yes) {
            EXPECT_TRUE(QFileInfo::exists(env.workPath("kept.gif")));
        }
    }
}

TEST(GifAnimatorWindow, PaletteShowsAndChangesTheCurrentFramesTable)
{
    Animator a;
    a.loadAnim(fixturePath("im_local.gif")); // frame 1 on the global table, 2 and 3 with their own
    const GifAnimation before = a.w->animation();
    ASSERT_TRUE(before.frames[1].hasLocalPalette());
    auto colourOf = [](const QByteArray &pal, int i) {
        return QColor(quint8(pal[3 * i]), quint8(pal[3 * i + 1]), quint8(pal[3 * i + 2]));
    };
    struct {
        int frame; // 1-based, as the scroll bar
        int box;
        const char *title;
    } cases[] = {{2, 1, "GIF Local Palette"}, {1, 1, "GIF Global Palette"}, {3, 2, "GIF Local Palette"}};
    GifAnimation expected = before;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.frame);
        a.goTo(c.frame);
        a.click("Command5");
        auto *d = a.w->findChild<GifPaletteDialog *>("gif_palette");
        ASSERT_NE(d, nullptr);
        // paletteOf takes a 0-based frame and returns the table it draws with; the dialog title
        // says whether that is local or global.
        const QByteArray pal = before.paletteOf(c.frame - 1);
        EXPECT_EQ(d->windowTitle(), QLatin1String(c.title));
        for (int i = 0; i < pal.size() / 3; ++i)
            EXPECT_EQ(d->box(i)->palette().color(QPalette::Window), colourOf(pal, i)) << i;
        QTest::mouseClick(d->box(c.box), Qt::LeftButton);
        d->accept();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Only the frames drawn with that table take the index.
        for (int i = 0; i < expected.frames.size(); ++i)
            if (i == c.frame - 1 || (!expected.frames[c.frame - 1].hasLocalPalette() && !expected.frames[i].hasLocalPalette()))
                expected.frames[i].transparentIndex = quint8(c.box);
        // A choice made on a global-table frame goes to every global-table frame; one made on a
        // local table goes only to that frame. For example, case 2 (frame 1, global) changes index
        // 0, while frames 2 and 3 keep theirs because they have their own tables.
        for (int i = 0; i < expected.frames.size(); ++i)
            EXPECT_EQ(a.w->animation().frames[i].transparentIndex, expected.frames[i].transparentIndex) << i;
        EXPECT_EQ(a.get<QLabel>("transparent_colour")->palette().color(QPalette::Window), colourOf(pal, c.box));
    }
}

TEST(GifAnimatorWindow, PaletteMarkShowsOnDarkAndLightColours)
{
    TestEnv env;
    const QByteArray pal("\x00\x00\x00\xFF\xFF\xFF\x80\x80\x80\xFF\xFF\x00", 12);
    GifPaletteDialog d(*env.ctx, pal, 0);
    d.show();
    for (int i = 0; i < 4; ++i) {
        // Each box, once chosen, must show both a very dark pixel (lightness under 40) and a very
        // light one (over 215), so the mark shows on any colour.
        d.choose(i);
        const QImage img = d.box(i)->grab().toImage();
        bool dark = false, light = false;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const int l = QColor(img.pixel(x, y)).lightness();
                dark = dark || l < 40;
                light = light || l > 215;
            }
        EXPECT_TRUE(dark && light) << "box " << i;
    }
}

TEST(GifAnimatorWindow, TransparentPixelsAndTheScreenAroundShowTheCheckerboardOnEveryFrame)
{
    Animator a;
    a.loadImage(a.halfTransparent("half.gif"));
    a.loadImage(fixturePath("pil_anim.gif")); // before it: frame 2 has a table of its own
    ASSERT_EQ(a.w->animation().frames.size(), 3);
    // The half-transparent picture is now the third frame and keeps its transparency.
    EXPECT_TRUE(a.w->animation().frames[2].transparent);
    // A 40 by 30 screen is larger than every frame, so there is screen area around each one.
    a.type("Text2", "40");
    a.type("Text3", "30");
    a.goTo(3);
    // Transparent pixels: the checkerboard, not black; the rest as stored.
    EXPECT_TRUE(Animator::checker(a.shown(1, 0, 0))) << std::hex << a.shown(1, 0, 0);
    EXPECT_EQ(a.shown(1, 5, 0), qRgb(255, 0, 0));
    // Around the frame: the same for every frame.
    for (const QPoint at : {QPoint(39, 29), QPoint(30, 20), QPoint(33, 2)}) {
        // These points lie outside every frame and must show the same checker pixel on all three.
        QList<QRgb> around;
        for (int frame = 1; frame <= 3; ++frame) {
            a.goTo(frame);
            around << a.shown(1, at.x(), at.y());
        }
        EXPECT_TRUE(Animator::checker(around[0])) << std::hex << around[0];
        EXPECT_EQ(around, QList<QRgb>(3, around[0])) << at.x() << "," << at.y();
    }
}

TEST(GifAnimatorWindow, TopAndLeftMoveTheShownFrameAtOnce)
{
    Animator a;
    a.loadImage(a.halfTransparent("half.gif"));
    a.type("Text2", "40");
    a.type("Text3", "30");
    // Before the move, pixel (5,2) lies in the red right half of the frame.
    EXPECT_EQ(a.shown(1, 5, 2), qRgb(255, 0, 0));
    a.type("display_left", "20");
    a.type("display_top", "10");
    // After moving by 20 and 10, the same pixel sits at (25,12), and the old spot now shows the
    // checkerboard.
    EXPECT_EQ(a.shown(1, 25, 12), qRgb(255, 0, 0));
    EXPECT_TRUE(Animator::checker(a.shown(1, 5, 2)));
    EXPECT_EQ(a.w->animation().frames[0].left, 20);
    EXPECT_EQ(a.w->animation().frames[0].top, 10);
}

TEST(GifAnimatorWindow, SaveAddsGifToANameTypedWithoutOne)
{
    Animator a;
    a.loadImage(fixturePath("im_87a.gif"));
    // The name is typed without a suffix; only anim.gif may appear.
    a.prompts->files.push_back(a.workPath("anim"));
    a.click("save_gifanim");
    EXPECT_TRUE(QFileInfo::exists(a.workPath("anim.gif")));
    EXPECT_FALSE(QFileInfo::exists(a.workPath("anim")));
    EXPECT_FALSE(a.w->isModified());
    // The name with .gif is the one asked about.
    const QString old = a.writeFile("old.gif", "old bytes");
    a.type("display_delay", "9");
    a.prompts->files.push_back(a.workPath("old"));
    a.prompts->answers.push_back(Prompts::Answer::No);
    a.click("save_gifanim");
    EXPECT_EQ(a.prompts->questions(), QStringList{"old.gif already exists.\nDo you want to replace it?"});
    EXPECT_EQ(TestEnv::readFile(old), QByteArray("old bytes"));
    // A name with a suffix of its own stays.
    a.prompts->files.push_back(a.workPath("anim.img"));
    a.click("save_gifanim");
    EXPECT_TRUE(QFileInfo::exists(a.workPath("anim.img")));
}

TEST(GifAnimatorWindow, PngPicturesComeInWithTheirTransparency)
{
    Animator a;
    QImage argb(10, 8, QImage::Format_ARGB32);
    // The left half stays fully transparent; columns 5 to 9 are made opaque blue.
    argb.fill(qRgba(0, 0, 0, 0));
    for (int y = 0; y < 8; ++y)
        for (int x = 5; x < 10; ++x)
            argb.setPixel(x, y, qRgba(0, 0, 255, 255));
    const QString png = a.workPath("alpha.png");
    ASSERT_TRUE(argb.save(png, "PNG"));
    a.loadImage(png);
    EXPECT_TRUE(a.prompts->messages().isEmpty());
    ASSERT_EQ(a.w->animation().frames.size(), 1);
    EXPECT_TRUE(a.w->animation().frames[0].transparent);
    EXPECT_TRUE(Animator::checker(a.shown(1, 1, 1))) << std::hex << a.shown(1, 1, 1);
    EXPECT_EQ(a.shown(1, 7, 1), qRgb(0, 0, 255));
    // An opaque one and a JPEG named .jpeg come in too.
    QImage rgb(6, 4, QImage::Format_RGB32);
    rgb.fill(qRgb(0, 200, 0));
    ASSERT_TRUE(rgb.save(a.workPath("green.png"), "PNG"));
    ASSERT_TRUE(rgb.save(a.workPath("green.jpeg"), "JPEG"));
    a.loadImage(a.workPath("green.png"));
    a.loadImage(a.workPath("green.jpeg"));
    EXPECT_TRUE(a.prompts->messages().isEmpty());
    ASSERT_EQ(a.w->animation().frames.size(), 3);
    EXPECT_FALSE(a.w->animation().frames[0].transparent);
}

TEST(GifAnimateCommand, LoopSetsHowOftenTheFilePlays)
{
    TestEnv env;
    const QString bmp = redBmp(env);
    const QString out = env.workPath("out.gif");
    struct {
        QStringList loop;
        int plays;
    } cases[] = {
        {{}, 0}, {{"--loop", "forever"}, 0}, {{"--loop", "once"}, 1}, {{"--loop=1"}, 1},
        {{"--loop", "3"}, 3}, {{"--loop", "65536"}, 65536},
    };
    // With no --loop the file plays forever (0); once gives 1, and numbers pass through. 65536 is
    // the largest because the file stores plays minus one in 16 bits.
    for (const auto &c : cases) {
        QString text;
        EXPECT_EQ(run(QStringList{bmp, "--save", out} + c.loop, &text), 0) << text.toStdString();
        GifAnimation a;
        ASSERT_EQ(GifReader::readFile(out, a, GifReader::Mode::Replace).status, GifReader::Status::Ok);
        EXPECT_EQ(a.plays(), c.plays) << c.loop.join(' ').toStdString();
    }
    // 0, 65537, a non-number, a negative and an empty value are each rejected with exit 2 and the
    // usage text.
    for (const char *bad : {"0", "65537", "x", "-2", ""}) {
        QString text;
        EXPECT_EQ(run({bmp, "--loop", bad, "--save", out}, &text), 2) << bad;
        EXPECT_TRUE(text.contains("--loop takes forever, once or a number of times from 1 to 65536")) << text.toStdString();
        EXPECT_TRUE(text.contains("[--loop N|forever|once]"));
    }
}
