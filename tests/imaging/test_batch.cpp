/*
 * Tests batch conversion three ways: the command line through runConvertCommand, the converter
 * window, and BatchConversion run directly. convert captures everything the command writes to its
 * one stream as lines, so progress, errors and the summary can be checked in order. picture writes
 * solid-colour images, and Folders gives each test fresh src and dst folders from TestEnv. Window
 * tests find widgets by object name, script dialog answers through env.prompts, and call
 * waitForRun after starting a run before they check results.
 */
#include "ImagingTestUtil.h"
#include "imaging/BatchConversion.h"
#include "imaging/BatchConverterWindow.h"
#include "imaging/ConvertCommand.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTest>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTextStream>
#include <gtest/gtest.h>

namespace {

// Holds the exit status and the non-empty lines written to the error stream.
struct CommandRun {
    int status;
    QStringList lines;
};

// Prepends the program name and --convert, as a real command line would have them, so args holds
// only what follows.
CommandRun convert(const QStringList &args)
{
    QString out;
    QTextStream err(&out);
    CommandRun r;
    r.status = runConvertCommand(QStringList{"pexora", "--convert"} + args, err);
    r.lines = out.split('\n', Qt::SkipEmptyParts);
    return r;
}

// A failed save ends only this helper, because ASSERT_TRUE returns from the function it is in and
// not from the calling test. GIF is saved at 8 bits and every other format at 24.
void picture(const QString &path, QColor c, Image::Format f, int w = 12, int h = 9)
{
    Image img;
    img.create(w, h, 24, c);
    ASSERT_TRUE(img.save(path, f, f == Image::Format::Gif ? 8 : 24, 90));
}

// The member initializers run before the constructor body, so src and dst are set before the
// folders are made.
struct Folders : TestEnv {
    QString src = workPath("src");
    QString dst = workPath("dst");
    Folders()
    {
        QDir().mkpath(src);
        QDir().mkpath(dst);
    }
};

// Files are taken in case-insensitive name order (a.BMP, broken.gif, Photo.jpg). logo.jpeg is not
// among them, so the total is 3 though four files exist. A failed file gives exit status 1, and
// the run carries on with the next file.
TEST(ConvertCommand, FolderToGifWithPrefixSkipsOtherNamesAndReportsFailures)
{
    Folders env;
    picture(env.src + "/Photo.jpg", Qt::red, Image::Format::Jpeg);
    picture(env.src + "/logo.jpeg", Qt::green, Image::Format::Jpeg);
    picture(env.src + "/a.BMP", Qt::blue, Image::Format::Bmp);
    // The file has a GIF header and nothing more, so it is picked up but cannot be decoded.
    env.writeFile("src/broken.gif", "GIF89a and nothing else");
    const CommandRun r = convert({env.src, "--to", "gif", "--dest", env.dst, "--dither", "floyd-steinberg"});
    EXPECT_EQ(r.status, 1);
    ASSERT_EQ(r.lines.size(), 4);
    // With no --prefix given, output names get the prefix PXA and the extension of the target
    // format.
    EXPECT_EQ(r.lines[0], "[1/3] " + env.src + "/a.BMP -> " + env.dst + "/PXAa.gif");
    EXPECT_TRUE(r.lines[1].startsWith("[2/3] " + env.src + "/broken.gif: ")) << r.lines[1].toStdString();
    EXPECT_EQ(r.lines[2], "[3/3] " + env.src + "/Photo.jpg -> " + env.dst + "/PXAPhoto.gif");
    EXPECT_EQ(r.lines[3], "2 converted, 1 failed");
    EXPECT_EQ(QDir(env.dst).entryList(QDir::Files), QStringList({"PXAa.gif", "PXAPhoto.gif"}));
    Image back;
    ASSERT_TRUE(back.load(env.dst + "/PXAPhoto.gif"));
    EXPECT_EQ(back.bits(), 8);
    // A tolerance is used because the red has gone through JPEG and then an 8-bit palette.
    EXPECT_TRUE(near(back.toRgb().pixel(3, 3), qRgb(255, 0, 0), 4));
    EXPECT_TRUE(TestEnv::readFile(env.dst + "/PXAPhoto.gif").startsWith("GIF89a"));
}

// Total is 3: the folder gives photo.gif and photo.jpg, and quads.png counts once, as the named
// file. Both photos map to xphoto.bmp, so the second one fails with a message naming both sources.
TEST(ConvertCommand, CollisionsFailNamingBothAndNamedFilesTakeAnyFormat)
{
    Folders env;
    picture(env.src + "/photo.gif", Qt::red, Image::Format::Gif);
    picture(env.src + "/photo.jpg", Qt::blue, Image::Format::Jpeg);
    QFile::copy(fixture("quads.png"), env.src + "/quads.png");
    // The prefix " x " gives the name xphoto.bmp, so the spaces around it are dropped.
    const CommandRun r = convert({env.src, env.src + "/quads.png", "--to", "bmp", "--dest", env.dst, "--prefix", " x ",
                           "--bits", "4"});
    EXPECT_EQ(r.status, 1);
    ASSERT_EQ(r.lines.size(), 4);
    EXPECT_EQ(r.lines[1], "[2/3] " + env.src + "/photo.jpg: " + env.dst + "/xphoto.bmp was already written from " + env.src
                              + "/photo.gif");
    EXPECT_EQ(r.lines[2], "[3/3] " + env.src + "/quads.png -> " + env.dst + "/xquads.bmp");
    Image back;
    ASSERT_TRUE(back.load(env.dst + "/xphoto.bmp"));
    EXPECT_EQ(back.bits(), 4);
    // The output kept is red, so the collision was caught before the second file was written.
    EXPECT_EQ(back.toRgb().pixel(0, 0), qRgb(255, 0, 0)); // the first file's picture is kept
}

// The destination is the source folder, the prefix is empty and --overwrite is given, so each JPEG
// is rewritten in place at quality 50.
TEST(ConvertCommand, InPlaceRewriteAtNewQuality)
{
    Folders env;
    picture(env.src + "/one.jpg", Qt::red, Image::Format::Jpeg, 64, 64);
    picture(env.src + "/two.JPG", Qt::blue, Image::Format::Jpeg, 64, 64);
    const CommandRun r = convert({env.src, "--to", "jpeg", "--dest", env.src, "--prefix", "", "--quality", "50",
                                  "--overwrite"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.lines.last(), "2 converted, 0 failed");
    QStringList names = QDir(env.src).entryList(QDir::Files);
    names.sort();
    // two.JPG stays, and two.jpg is written beside it because the output extension is lower case
    // and the name match is case-sensitive here.
    EXPECT_EQ(names, QStringList({"one.jpg", "two.JPG", "two.jpg"}));
    // The quality is checked only where ImageMagick's identify is installed, and %Q prints the
    // JPEG quality.
    if (haveMagick())
        EXPECT_EQ(magick({"identify", "-format", "%Q", env.src + "/one.jpg"}), "50");
}

// Ways of naming the source folder as the destination with no prefix: each
// run would write over a source, so it is refused, naming the first one,
// and every file stays as it was.
TEST(ConvertCommand, RefusesToReplaceSourcesWithoutOverwrite)
{
    Folders env;
    picture(env.src + "/b.jpg", Qt::red, Image::Format::Jpeg, 64, 64);
    picture(env.src + "/c.jpg", Qt::blue, Image::Format::Jpeg, 64, 64);
    // A symbolic link to src, so a destination reached through it is the same folder.
    ASSERT_TRUE(QFile::link(env.src, env.workPath("link")));
    QDir(env.src).mkpath("sub");
    picture(env.src + "/sub/x.gif", Qt::green, Image::Format::Gif);
    picture(env.src + "/sub/x.jpg", Qt::green, Image::Format::Jpeg);
    const QByteArray before = TestEnv::readFile(env.src + "/b.jpg");
    // what labels the trace, args is the command, and named is the source the refusal must report
    // first.
    struct Case {
        const char *what;
        QStringList args;
        QString named;
    } cases[] = {
        {"same folder", {env.src, "--to", "jpeg", "--dest", env.src, "--prefix", ""}, env.src + "/b.jpg"},
        {"trailing slash", {env.src, "--to", "jpeg", "--dest", env.src + "/", "--prefix", "  "}, env.src + "/b.jpg"},
        {"through a link", {env.src, "--to", "jpeg", "--dest", env.workPath("link"), "--prefix", ""}, env.src + "/b.jpg"},
        {"dotted path", {env.src, "--to", "jpeg", "--dest", env.src + "/sub/..", "--prefix", ""}, env.src + "/b.jpg"},
        // x.gif becomes x.jpg: not its own source, but another one of the run.
        {"another source",
         {env.src + "/sub/x.gif", env.src + "/sub/x.jpg", "--to", "jpeg", "--dest", env.src + "/sub", "--prefix", ""},
         env.src + "/sub/x.jpg"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const CommandRun r = convert(c.args);
        // Status 2 means the run was refused before any file was written, the same status usage
        // errors get.
        EXPECT_EQ(r.status, 2);
        ASSERT_EQ(r.lines.size(), 1) << r.lines.join('|').toStdString();
        // The message starts with the path of the source that would be replaced, followed by a
        // space, and it points to --overwrite.
        EXPECT_TRUE(r.lines[0].startsWith("pexora --convert: " + c.named + " ")) << r.lines[0].toStdString();
        EXPECT_TRUE(r.lines[0].contains("--overwrite"));
    }
    QStringList names = QDir(env.src).entryList(QDir::Files);
    names.sort();
    // Only the sub folder was made, so none of the refused runs left an output file.
    EXPECT_EQ(names, QStringList({"b.jpg", "c.jpg"}));
    EXPECT_EQ(QDir(env.src + "/sub").entryList(QDir::Files), QStringList({"x.gif", "x.jpg"}));
    EXPECT_EQ(TestEnv::readFile(env.src + "/b.jpg"), before);
    // A prefix, another format or another folder replaces nothing.
    EXPECT_EQ(convert({env.src, "--to", "jpeg", "--dest", env.dst, "--prefix", ""}).status, 0);
    // These write newb.jpg and newc.jpg beside the sources, and the next command writes b.bmp, so
    // b.jpg itself is never touched.
    EXPECT_EQ(convert({env.src, "--to", "jpeg", "--dest", env.src, "--prefix", "new"}).status, 0);
    EXPECT_EQ(convert({env.src + "/b.jpg", "--to", "bmp", "--dest", env.src, "--prefix", ""}).status, 0);
    EXPECT_EQ(TestEnv::readFile(env.src + "/b.jpg"), before);
}

// The CMYK picture's colour profile stays behind: the RGB copy is small.
TEST(ConvertCommand, CmykColourProfileIsNotCopiedIntoRgbOutput)
{
    Folders env;
    // No --prefix is given, so the output is PXAcmyk_icc.jpg.
    const CommandRun r = convert({fixture("cmyk_icc.jpg"), "--to", "jpeg", "--dest", env.dst, "--quality", "75"});
    ASSERT_EQ(r.status, 0) << r.lines.join('|').toStdString();
    const QByteArray out = TestEnv::readFile(env.dst + "/PXAcmyk_icc.jpg");
    EXPECT_FALSE(out.contains("ICC_PROFILE"));
    // The copy has no ICC_PROFILE marker and stays under 1500 bytes, and it is read back as 24-bit
    // RGB at the fixture's width of 40.
    EXPECT_LT(out.size(), 1500);
    Image back;
    ASSERT_TRUE(back.load(env.dst + "/PXAcmyk_icc.jpg"));
    EXPECT_EQ(back.bits(), 24);
    EXPECT_EQ(back.width(), 40);
}

// Each case has a missing source, destination or target, or a refused value. All of them give
// status 2 and a first line prefixed with the command name.
TEST(ConvertCommand, UsageErrorsExitTwoAndWriteNothing)
{
    Folders env;
    picture(env.src + "/p.jpg", Qt::red, Image::Format::Jpeg);
    const QString file = env.writeFile("plain.txt", "x");
    // Among the cases: png as a target, 24 bits for GIF, 16 bits for BMP, quality 1, a destination
    // that is a plain file, and a prefix holding a separator or that is "..".
    const QStringList cases[] = {
        {env.src, "--dest", env.dst},
        {env.src, "--to", "gif"},
        {env.src, "--to", "png", "--dest", env.dst},
        {env.src, "--to", "gif", "--dest", env.dst, "--colour", "x"},
        {env.src, "--to", "gif", "--dest", env.dst, "--bits", "24"},
        {env.src, "--to", "bmp", "--dest", env.dst, "--bits", "16"},
        {env.src, "--to", "jpeg", "--dest", env.dst, "--quality", "1"},
        {env.src, "--to", "gif", "--dest", env.dst, "--dither", "random"},
        {env.src, "--to", "gif", "--dest", file},
        {env.src, "--to", "gif", "--dest", env.dst, "--prefix", "../up"},
        {env.src, "--to", "gif", "--dest", env.dst, "--prefix", ".."},
        {"--to", "gif", "--dest", env.dst},
        {env.src, "--to", "gif", "--dest"},
    };
    for (const QStringList &c : cases) {
        SCOPED_TRACE(c.join(' ').toStdString());
        const CommandRun r = convert(c);
        EXPECT_EQ(r.status, 2);
        ASSERT_FALSE(r.lines.isEmpty());
        EXPECT_TRUE(r.lines[0].startsWith("pexora --convert: "));
    }
    // dst stays empty after every case, so no refused run wrote any part of its output.
    EXPECT_TRUE(QDir(env.dst).entryList(QDir::Files).isEmpty());
    // The --option=value form is accepted as well as separate arguments.
    EXPECT_EQ(convert({env.src, "--to=gif", "--dest=" + env.dst}).status, 0);
}

TEST(BatchConverterWindow, StartValuesAndARunWithASummary)
{
    Folders env;
    picture(env.src + "/Photo.jpg", Qt::red, Image::Format::Jpeg);
    picture(env.src + "/b.bmp", Qt::green, Image::Format::Bmp);
    env.writeFile("src/broken.jpg", "not a picture");
    env.writeFile("src/readme.txt", "text");
    auto *w = new BatchConverterWindow(*env.ctx);
    // Auto-delete is turned off so that the delete at the end of the test is the only one.
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_EQ(w->windowTitle(), "Pexora Batch Converter");
    EXPECT_TRUE(w->findChild<QRadioButton *>("format_jpeg")->isChecked());
    EXPECT_EQ(w->findChild<QSlider *>("jpeg_scroller")->value(), 30);
    EXPECT_EQ(w->findChild<QLabel *>("compression_indicator")->text(), "30");
    EXPECT_EQ(w->findChild<QComboBox *>("dither_method")->currentText(), "No dithering");
    EXPECT_EQ(w->findChild<QComboBox *>("dither_method")->count(), 8);
    EXPECT_EQ(w->findChild<QLineEdit *>("append_info")->text(), "PXA");
    w->setSourceFolder(env.src);
    w->setDestFolder(env.dst);
    auto *files = w->findChild<QListWidget *>("source_filelist");
    // The list shows all four files, readme.txt and broken.jpg included.
    ASSERT_EQ(files->count(), 4);
    files->setCurrentRow(1); // b.bmp previews
    w->findChild<QRadioButton *>("format_gif")->setChecked(true);
    // Command1 starts the run, and waitForRun waits for it to end before anything is checked.
    w->findChild<QPushButton *>("Command1")->click();
    w->waitForRun();
    EXPECT_FALSE(w->running());
    EXPECT_TRUE(w->findChild<QLabel *>("current_file")->text().isEmpty());
    // The summary is a single message: a count line, then one "name: reason" line for each
    // failure.
    ASSERT_EQ(env.prompts->messages().size(), 1);
    const QStringList summary = env.prompts->messages()[0].split('\n');
    ASSERT_EQ(summary.size(), 2);
    EXPECT_EQ(summary[0], "2 converted, 1 failed");
    EXPECT_TRUE(summary[1].startsWith("broken.jpg: "));
    // readme.txt makes no output and is not counted as a failure.
    EXPECT_EQ(QDir(env.dst).entryList(QDir::Files), QStringList({"PXAb.gif", "PXAPhoto.gif"}));
    // A refused prefix writes nothing.
    w->findChild<QLineEdit *>("append_info")->setText("sub/x");
    w->findChild<QRadioButton *>("format_bmp")->setChecked(true);
    // start returns false when the prefix is refused and shows a message instead, so the folder
    // still holds only the first run's two files.
    EXPECT_FALSE(w->start());
    EXPECT_EQ(env.prompts->messages().last(), "The prefix \"sub/x\" holds a folder separator.");
    EXPECT_EQ(QDir(env.dst).entryList(QDir::Files).size(), 2);
    delete w;
}

// Source and destination are one folder and the prefix is empty: the window
// asks once before anything would replace an original; No converts nothing.
TEST(BatchConverterWindow, AsksBeforeReplacingOriginals)
{
    Folders env;
    picture(env.src + "/one.jpg", Qt::red, Image::Format::Jpeg, 64, 64);
    picture(env.src + "/two.jpg", Qt::blue, Image::Format::Jpeg, 64, 64);
    picture(env.src + "/three.bmp", Qt::green, Image::Format::Bmp); // becomes three.jpg: no original
    const QByteArray one = TestEnv::readFile(env.src + "/one.jpg");
    auto *w = new BatchConverterWindow(*env.ctx);
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->setSourceFolder(env.src);
    // The trailing slash still names the source folder, so with the prefix cleared the originals
    // would be replaced.
    w->setDestFolder(env.src + "/");
    w->findChild<QLineEdit *>("append_info")->clear();
    w->findChild<QSlider *>("jpeg_scroller")->setValue(10);

    // Scripted answers are used in order, one for each question shown.
    env.prompts->answers.push_back(Prompts::Answer::No);
    w->findChild<QPushButton *>("Command1")->click();
    w->waitForRun();
    // Two of the three files would replace an original, because three.bmp becomes three.jpg, which
    // does not yet exist.
    ASSERT_EQ(env.prompts->questions(), QStringList({"2 pictures would replace their originals."}));
    const ScriptedPrompts::Shown *q = env.prompts->last(ScriptedPrompts::Shown::Question);
    EXPECT_EQ(q->title, "Pexora Batch Converter");
    EXPECT_EQ(q->buttons, Prompts::Buttons::YesNo);
    // No is the default answer.
    EXPECT_EQ(q->defaultAnswer, std::optional(Prompts::Answer::No));
    EXPECT_FALSE(w->running());
    EXPECT_TRUE(env.prompts->messages().isEmpty()); // no run, no summary
    EXPECT_EQ(TestEnv::readFile(env.src + "/one.jpg"), one);
    EXPECT_FALSE(QFile::exists(env.src + "/three.jpg"));

    env.prompts->answers.push_back(Prompts::Answer::Yes);
    w->findChild<QPushButton *>("Command1")->click();
    w->waitForRun();
    EXPECT_EQ(env.prompts->questions().size(), 2);
    ASSERT_EQ(env.prompts->messages().size(), 1);
    EXPECT_EQ(env.prompts->messages()[0], "3 converted, 0 failed");
    // one.jpg has been rewritten at the slider's quality of 10.
    EXPECT_NE(TestEnv::readFile(env.src + "/one.jpg"), one);
    EXPECT_TRUE(QFile::exists(env.src + "/three.jpg"));

    // One original: the question speaks of one picture.
    w->setSourceFolder(env.src);
    // Reloading the folder also lists three.jpg. With BMP as the target only three.bmp has an
    // original, so the question uses the singular form.
    w->findChild<QRadioButton *>("format_bmp")->setChecked(true); // three.bmp is replaced, the rest new
    env.prompts->answers.push_back(Prompts::Answer::No);
    w->findChild<QPushButton *>("Command1")->click();
    // The question is asked when Command1 is clicked, and the answer No starts no run, so
    // waitForRun is not called.
    EXPECT_EQ(env.prompts->questions().last(), "1 picture would replace its original.");
    delete w;
}

TEST(BatchConverterWindow, ExitAndEscapeCloseTheWindow)
{
    Folders env;
    // Runs once with the Exit button (Command2) and once with the Escape key.
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "Exit");
        QPointer<BatchConverterWindow> w = new BatchConverterWindow(*env.ctx);
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        if (escape)
            QTest::keyClick(w, Qt::Key_Escape);
        else
            w->findChild<QPushButton *>("Command2")->click();
        // Delivers the pending deferred deletes, so a closed window is destroyed and the QPointer
        // becomes null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(w.isNull() || !w->isVisible());
        EXPECT_TRUE(w.isNull()); // closed windows are deleted
        // Deleting a null pointer does nothing, so this only frees a window that is still alive.
        delete w.data();
    }
}

TEST(BatchConverterWindow, FileListShowsTheFilesARunMade)
{
    Folders env;
    picture(env.src + "/a.bmp", Qt::red, Image::Format::Bmp);
    picture(env.src + "/b.bmp", Qt::blue, Image::Format::Bmp);
    auto *w = new BatchConverterWindow(*env.ctx);
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->setSourceFolder(env.src);
    // The destination is the source folder with the default PXA prefix, so the outputs are new
    // files next to the sources.
    w->setDestFolder(env.src);
    auto *files = w->findChild<QListWidget *>("source_filelist");
    ASSERT_EQ(files->count(), 2);
    w->findChild<QRadioButton *>("format_gif")->setChecked(true);
    ASSERT_TRUE(w->start());
    w->waitForRun();
    QStringList shown;
    for (int i = 0; i < files->count(); ++i)
        shown.append(files->item(i)->text());
    // After the run the list holds the new files, after the sources, in the order they were
    // written.
    EXPECT_EQ(shown, QStringList({"a.bmp", "b.bmp", "PXAa.gif", "PXAb.gif"}));
    delete w;
}

TEST(BatchConversion, StopEndsAfterTheCurrentFile)
{
    Folders env;
    for (int i = 0; i < 4; ++i)
        picture(env.src + QStringLiteral("/p%1.bmp").arg(i), Qt::red, Image::Format::Bmp);
    BatchConversion::Options o;
    o.destDir = env.dst;
    o.format = Image::Format::Jpeg;
    BatchConversion b(o);
    std::atomic<bool> stop{false};
    // With an empty second argument, the callback is called after each file with a running count,
    // and stop is the flag that run checks.
    const BatchConversion::Summary s = b.run(BatchConversion::folderSources(env.src), {},
                                             [&](int n, int, const BatchConversion::Outcome &) {
                                                 // Setting stop when the count reaches 2 leaves
                                                 // exactly two outputs, so the flag is checked
                                                 // between files and the file already in progress is
                                                 // finished.
                                                 if (n == 2)
                                                     stop = true;
                                             },
                                             &stop);
    EXPECT_TRUE(s.stopped);
    EXPECT_EQ(s.converted, 2);
    EXPECT_EQ(QDir(env.dst).entryList(QDir::Files).size(), 2);
}

} // namespace
