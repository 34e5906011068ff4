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
#include <QLabel>
#include <QMap>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextStream>
#include <QTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

using Kind = ScriptedPrompts::Shown::Kind;
const QString ChangedQuestion = QStringLiteral("The GIF animation has changed.\nDo you want to save the changes?");

struct Animator : TestEnv {
    std::unique_ptr<GifAnimatorWindow> w;
    Animator()
    {
        ctx->currentDir = work.path();
        w = std::make_unique<GifAnimatorWindow>(*ctx);
        w->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    template <typename T = QWidget>
    T *get(const char *name) const
    {
        T *c = w->findChild<T *>(QLatin1String(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    void click(const char *name) { get<QPushButton>(name)->click(); }
    bool enabled(const char *name) { return get<QPushButton>(name)->isEnabled(); }
    // Load image... with a fixture (or any path).
    void loadImage(const QString &path)
    {
        prompts->files.push_back(path);
        click("load_frame");
    }
    void loadAnim(const QString &path)
    {
        prompts->files.push_back(path);
        click("Command2");
    }
    void goTo(int frame) { get<QScrollBar>("image_scroller")->setValue(frame); }
    // Types into a box as the user does: focus in, text, focus out.
    void type(const char *name, const QString &text)
    {
        QLineEdit *b = get<QLineEdit>(name);
        QFocusEvent in(QEvent::FocusIn);
        QApplication::sendEvent(b, &in);
        b->setText(text);
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(b, &out);
    }
    QString text(const char *name) { return get<QLineEdit>(name)->text(); }
    QStringList buttonStates()
    {
        QStringList on;
        for (const char *n : {"delete_frame", "cut_frame", "copy_frame", "paste_frame", "save_gifanim"})
            if (enabled(n))
                on << QLatin1String(n);
        return on;
    }
    QString picture(const QString &name, QColor c)
    {
        Image img;
        img.create(10, 8, 24, c);
        const QString p = workPath(name);
        EXPECT_TRUE(img.save(p, Image::Format::Bmp, 24));
        return p;
    }
};

} // namespace

TEST(GifAnimatorWindow, LoadImageAtThreeOfFiveInsertsThereAndKeepsOrder)
{
    Animator a;
    EXPECT_EQ(a.w->windowTitle(), QStringLiteral("GIF Animator"));
    a.loadImage(fixturePath("im_local.gif"));
    const ScriptedPrompts::Shown *open = a.prompts->last(Kind::OpenFile);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->request.filter,
              QStringLiteral("GIF files (*.gif)|*.gif|JPEG files (*.jpg)|*.jpg|BMP files (*.bmp)|*.bmp"));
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
    EXPECT_EQ(a.w->currentFrame(), 2);
    EXPECT_EQ(a.get<QLabel>("preview_caption(0)")->text(), QStringLiteral("2"));
    EXPECT_EQ(a.get<QLabel>("preview_caption(1)")->text(), QStringLiteral("3"));
    EXPECT_EQ(a.get<QLabel>("preview_caption(2)")->text(), QStringLiteral("4"));
    EXPECT_FALSE(a.get<ImageView>("preview_gif(1)")->image().isNull());
    EXPECT_EQ(a.text("display_delay"), QStringLiteral("7"));
    EXPECT_TRUE(a.prompts->messages().isEmpty());
    EXPECT_TRUE(a.w->isModified());
}

TEST(GifAnimatorWindow, CutCopyPasteEnabling)
{
    Animator a;
    EXPECT_EQ(a.buttonStates(), QStringList());
    a.loadImage(fixturePath("im_87a.gif"));
    EXPECT_EQ(a.buttonStates(), (QStringList{"delete_frame", "cut_frame", "copy_frame", "save_gifanim"}));
    EXPECT_EQ(a.text("display_width"), QStringLiteral("24"));
    EXPECT_TRUE(a.get<QLineEdit>("display_width")->isReadOnly());
    EXPECT_TRUE(a.get<QLineEdit>("display_height")->isReadOnly());
    EXPECT_FALSE(a.get<QCheckBox>("display_interlaced")->isEnabled());

    // Cutting the only frame leaves only Paste.
    a.click("cut_frame");
    EXPECT_EQ(a.buttonStates(), QStringList{"paste_frame"});
    EXPECT_EQ(a.text("display_width"), QString());
    EXPECT_EQ(a.get<QLabel>("preview_caption(1)")->text(), QString());
    EXPECT_TRUE(a.get<ImageView>("preview_gif(1)")->image().isNull());
    a.click("paste_frame");
    EXPECT_EQ(a.w->animation().frames.size(), 1);
    EXPECT_EQ(a.buttonStates(),
              (QStringList{"delete_frame", "cut_frame", "copy_frame", "paste_frame", "save_gifanim"}));
    a.click("copy_frame");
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
    EXPECT_EQ(a.prompts->questions(), QStringList{ChangedQuestion});
    ASSERT_EQ(a.w->animation().frames.size(), 2);
    EXPECT_FALSE(a.w->isModified());
    a.click("paste_frame");
    ASSERT_EQ(a.w->animation().frames.size(), 3);

    const QString out = a.workPath("out.gif");
    a.prompts->files.push_back(out);
    a.click("save_gifanim");
    const Decoded d = giflibDecode(TestEnv::readFile(out));
    ASSERT_TRUE(d.ok);
    ASSERT_EQ(d.frames.size(), 3);
    EXPECT_EQ(d.frames[0].rgb[0], 0x0000FFu);
    const Decoded gs = giflibDecode(fixture("gs_loop59.gif"));
    EXPECT_TRUE(d.frames[1] == gs.frames[0]);
    EXPECT_TRUE(d.frames[2] == gs.frames[1]);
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
    for (const auto &c : cases) {
        a.type(c.box, QLatin1String(c.typed));
        EXPECT_EQ(a.text(c.box), QLatin1String(c.shown)) << c.box << " " << c.typed;
    }
    const GifAnimation &anim = a.w->animation();
    EXPECT_EQ(anim.frames[0].delay, 32000);
    EXPECT_EQ(anim.frames[0].top, 7);
    EXPECT_EQ(anim.frames[0].left, 0);
    EXPECT_EQ(anim.frames[1].delay, 20);
    EXPECT_EQ(anim.screenWidth, 24);
    EXPECT_EQ(anim.screenHeight, 40);

    a.get<QComboBox>("display_disposal")->activated(2);
    EXPECT_EQ(anim.frames[0].disposal, 2);
}

TEST(GifAnimatorWindow, PaletteOkSetsTheIndexOfFramesOnTheGlobalPalette)
{
    Animator a;
    a.click("Command5");
    EXPECT_EQ(a.prompts->messages(), QStringList{"No images.  Please load image or GIF animation."});
    a.click("save_gifanim"); // disabled: nothing happens
    EXPECT_EQ(a.prompts->messages().size(), 1);

    a.loadAnim(fixturePath("pil_anim.gif"));
    const QByteArray global = a.w->animation().globalPalette;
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
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    chooseAndAnswer(3, false); // Cancel changes nothing
    EXPECT_EQ(a.w->animation().frames[0].transparentIndex, 0);
    chooseAndAnswer(2, true);
    EXPECT_EQ(a.w->animation().frames[0].transparentIndex, 2);
    EXPECT_EQ(a.w->animation().frames[1].transparentIndex, 0); // its own table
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
    a.goTo(2);
    EXPECT_TRUE(t->isChecked());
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
    EXPECT_EQ(a.prompts->last(Kind::Question)->defaultAnswer, Prompts::Answer::Yes);
    EXPECT_EQ(a.prompts->last(Kind::OpenFile)->request.title, QStringLiteral("Load image"));

    // Save over an existing file asks; No keeps it.
    const QString out = a.writeFile("old.gif", "old bytes");
    a.prompts->files.push_back(out);
    a.prompts->answers.push_back(Prompts::Answer::No);
    a.click("save_gifanim");
    EXPECT_EQ(a.prompts->questions().last(), QStringLiteral("old.gif already exists.\nDo you want to replace it?"));
    EXPECT_EQ(a.prompts->last(Kind::Question)->defaultAnswer, Prompts::Answer::No);
    EXPECT_EQ(TestEnv::readFile(out), QByteArray("old bytes"));
    // A save that fails says so.
    a.prompts->files.push_back(a.workPath("no/such/folder/x.gif"));
    a.click("save_gifanim");
    EXPECT_EQ(a.prompts->messages().last(), QStringLiteral("Error trying to save GIF!"));
    EXPECT_TRUE(a.w->isModified());

    // The program's close query: Yes saves, then nothing more is asked.
    const QString saved = a.workPath("saved.gif");
    a.prompts->answers.push_back(Prompts::Answer::Yes);
    a.prompts->files.push_back(saved);
    EXPECT_TRUE(a.ctx->runCloseQueries());
    GifAnimation back;
    EXPECT_EQ(GifReader::readFile(saved, back, GifReader::Mode::Replace).status, GifReader::Status::Ok);
    EXPECT_EQ(back.frames, a.w->animation().frames);
    const int asked = int(a.prompts->questions().size());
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
    a.w->previewTick();
    EXPECT_EQ(a.w->currentFrame(), 1);
    EXPECT_EQ(t->interval(), 120);
    a.w->previewTick();
    EXPECT_EQ(a.w->currentFrame(), 0);
    EXPECT_EQ(t->interval(), 100); // delay 0
    QTest::keyClick(a.w.get(), Qt::Key_Escape);
    EXPECT_FALSE(t->isActive());
    EXPECT_TRUE(a.get<QPushButton>("start_preview")->isVisible());
    EXPECT_TRUE(a.w->isVisible());
}

TEST(GifAnimateCommand, BuildsTheFileFromImagesAndReportsProblems)
{
    TestEnv env;
    auto run = [](const QStringList &args, QString *out) {
        QTextStream err(out);
        return runGifAnimateCommand(QStringList{"pexora", "--gif-animate"} + args, err);
    };
    Image red;
    red.create(6, 4, 24, Qt::red);
    const QString bmp = env.workPath("red.bmp");
    ASSERT_TRUE(red.save(bmp, Image::Format::Bmp, 24));
    const QString out = env.workPath("out.gif");
    QString text;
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
    EXPECT_EQ(d.frames[2].rgb[0], 0xFF0000u);

    // A bad file: a message, exit 1, the rest still written.
    text.clear();
    const QString junk = env.writeFile("junk.gif", "GIF89a");
    EXPECT_EQ(run({junk, fixturePath("im_87a.gif"), "--save=" + out}, &text), 1);
    EXPECT_EQ(text, junk + ": Something is wrong with this GIF file.  Loaded as much as possible.\n");
    a = {};
    GifReader::readFile(out, a, GifReader::Mode::Replace);
    EXPECT_EQ(a.frames.size(), 1);
    text.clear();
    EXPECT_EQ(run({env.workPath("missing.gif"), "--save", env.workPath("none.gif")}, &text), 1);
    EXPECT_FALSE(QFile::exists(env.workPath("none.gif")));

    for (const QStringList &bad : {QStringList{"--save", out}, QStringList{"a.gif", "--delay", "32001", "--save", out},
                                   QStringList{"a.gif", "--delay", "x", "--save", out}, QStringList{"a.gif", "--frob"},
                                   QStringList{"a.gif", "--save"}}) {
        text.clear();
        EXPECT_EQ(run(bad, &text), 2) << bad.join(' ').toStdString();
        EXPECT_TRUE(text.contains("usage: pexora --gif-animate")) << text.toStdString();
    }
}

TEST(GifAnimatorHelp, PagesAreListedLinkedAndOpenedByHelp)
{
    const QString help = QStringLiteral(PEXORA_SOURCE_DIR "/help/");
    QFile contexts(help + "contexts.txt");
    ASSERT_TRUE(contexts.open(QIODevice::ReadOnly));
    QMap<int, QString> listed;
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
    a.ctx->showHelp = [&opened](int n) { opened.append(n); };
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
    EXPECT_FALSE(env.ctx->runCloseQueries());
    EXPECT_EQ(env.prompts->questions(), QStringList{ChangedQuestion});
}
