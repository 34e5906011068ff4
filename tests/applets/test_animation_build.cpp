// AnimationBuild: the messages, the layout of frames and sounds, name
// clashes, frames already in the image folder, and GIF conversion.
#include "TestEnv.h"
#include "applets/AnimationBuild.h"
#include "imaging/Image.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace Applets;

namespace {

// Each test gets a site folder with gifs and sounds subfolders; w ends with a slash, so paths are
// joined by plain concatenation.
struct BuildFixture : ::testing::Test {
    TestEnv env;
    QString w;
    void SetUp() override
    {
        w = env.workPath("site/");
        QDir().mkpath(w + "gifs");
        QDir().mkpath(w + "sounds");
    }
    // Writes a 4 by 3, 8-bit GIF of one colour into the work area and returns its path.
    QString gif(const QString &name, QColor colour)
    {
        Image img;
        img.create(4, 3, 8, colour);
        const QString p = env.workPath(name);
        EXPECT_TRUE(img.save(p, Image::Format::Gif, 8));
        return p;
    }
    // One noSound entry per frame, so sounds and frames have equal length.
    AnimatorSettings settings(const QStringList &frames)
    {
        AnimatorSettings s;
        s.frames = frames;
        for (qsizetype i = 0; i < frames.size(); ++i)
            s.sounds << noSound();
        return s;
    }
};

} // namespace

// Each step removes the previous problem, showing the order of the checks: no frames, no
// publishing folder, no image folder, an image folder that does not exist, then a missing sound
// folder, which matters only once a frame has a sound.
TEST_F(BuildFixture, RefusesWithTheMessagesInOrder)
{
    AnimatorSettings s;
    EXPECT_EQ(AnimationBuild::run(s, w), "Nothing to Build!");
    s = settings({gif("a.gif", Qt::red)});
    EXPECT_EQ(AnimationBuild::run(s, ""), "You need to specify a Publishing Directory");
    s.imageDir.clear();
    EXPECT_EQ(AnimationBuild::run(s, w), "You need to specify an Image Directory");
    s.imageDir = "pics/";
    EXPECT_EQ(AnimationBuild::run(s, w), "Invalid path for images " + w + "pics/");
    s.imageDir = "gifs/";
    s.soundDir = "audio/";
    // The publishing folder without its trailing slash also works, and the image folder is still
    // found under it.
    EXPECT_TRUE(AnimationBuild::run(s, w.chopped(1)).isEmpty()); // no sounds: the sound folder is not needed
    s.sounds[0] = env.writeFile("beep.au", "snd");
    EXPECT_EQ(AnimationBuild::run(s, w), "Invalid path for audio " + w + "audio/");
}

// Frames are named T1, T2, T3 by position, so a is written twice under two names. The background
// and the sounds keep their own names, and one sound used twice is copied once, giving 4 files in
// gifs and 2 in sounds.
TEST_F(BuildFixture, LaysOutFramesBackgroundAndSounds)
{
    const QString a = gif("a.gif", Qt::red);
    const QString b = gif("b.gif", Qt::blue);
    AnimatorSettings s = settings({a, b, a});
    s.backImage = gif("sky.gif", Qt::green);
    s.backSound = env.writeFile("tune.au", "tune");
    s.sounds[1] = env.writeFile("beep.au", "beep");
    s.sounds[2] = s.sounds[1]; // the same file twice goes in once
    ASSERT_EQ(AnimationBuild::run(s, w), "");
    EXPECT_EQ(TestEnv::readFile(w + "gifs/T1.gif"), TestEnv::readFile(a)); // GIF frames byte for byte
    EXPECT_EQ(TestEnv::readFile(w + "gifs/T2.gif"), TestEnv::readFile(b));
    EXPECT_EQ(TestEnv::readFile(w + "gifs/T3.gif"), TestEnv::readFile(a));
    EXPECT_TRUE(QFile::exists(w + "gifs/sky.gif"));
    EXPECT_EQ(TestEnv::readFile(w + "sounds/tune.au"), "tune");
    EXPECT_EQ(TestEnv::readFile(w + "sounds/beep.au"), "beep");
    // Nothing but the files themselves (no temporary files left behind).
    EXPECT_EQ(QDir(w + "gifs").entryList(QDir::Files).size(), 4);
    EXPECT_EQ(QDir(w + "sounds").entryList(QDir::Files).size(), 2);
}

// Name clashes are found before anything is written, and the message names the target and both
// sources. Here two beep.au files from different folders share one target, and later a background
// is named T2.gif, the second frame's target.
TEST_F(BuildFixture, TwoFilesOnOneNameStopBeforeWriting)
{
    QDir().mkpath(env.workPath("other"));
    const QString one = env.writeFile("beep.au", "one");
    const QString two = env.writeFile("other/beep.au", "two");
    AnimatorSettings s = settings({gif("a.gif", Qt::red), gif("b.gif", Qt::red)});
    s.sounds = {one, two};
    const QString msg = AnimationBuild::run(s, w);
    EXPECT_TRUE(msg.startsWith("Two different files would be copied to " + w + "sounds/beep.au")) << msg.toStdString();
    EXPECT_TRUE(msg.contains(one) && msg.contains(two));
    EXPECT_TRUE(QDir(w + "gifs").entryList(QDir::Files).isEmpty());

    // A background named like a frame's target.
    AnimatorSettings t = settings({gif("a.gif", Qt::red), gif("b.gif", Qt::red)});
    QDir().mkpath(env.workPath("bg"));
    t.backImage = gif("bg/T2.gif", Qt::green);
    const QString msg2 = AnimationBuild::run(t, w);
    EXPECT_TRUE(msg2.contains(w + "gifs/T2.gif")) << msg2.toStdString();
    EXPECT_TRUE(msg2.contains(t.backImage));
}

// T2 and T1 are each the source of the other's target, so both must be read before either is
// overwritten, or both would end up as one picture.
TEST_F(BuildFixture, FramesAlreadyInTheImageFolderAreReadFirst)
{
    // Reversing T1 and T2 in place.
    const QString t1 = w + "gifs/T1.gif";
    const QString t2 = w + "gifs/T2.gif";
    Image red, blue;
    red.create(2, 2, 8, Qt::red);
    blue.create(5, 5, 8, Qt::blue);
    ASSERT_TRUE(red.save(t1, Image::Format::Gif, 8));
    ASSERT_TRUE(blue.save(t2, Image::Format::Gif, 8));
    const QByteArray redBytes = TestEnv::readFile(t1);
    const QByteArray blueBytes = TestEnv::readFile(t2);
    AnimatorSettings s = settings({t2, t1});
    ASSERT_EQ(AnimationBuild::run(s, w), "");
    EXPECT_EQ(TestEnv::readFile(t1), blueBytes);
    EXPECT_EQ(TestEnv::readFile(t2), redBytes);
    // A frame that is its own target stays as it is.
    ASSERT_EQ(AnimationBuild::run(settings({t1}), w), "");
    EXPECT_EQ(TestEnv::readFile(t1), blueBytes);
}

// A BMP frame becomes a GIF of the same size. The size check runs only where an identify program
// is found on the path.
TEST_F(BuildFixture, OtherPicturesBecomeGifsAndFailuresAreReported)
{
    QImage bmp(7, 5, QImage::Format_RGB32);
    bmp.fill(QColor(10, 200, 30));
    const QString bmpPath = env.workPath("frame.bmp");
    ASSERT_TRUE(bmp.save(bmpPath, "BMP"));
    AnimatorSettings s = settings({bmpPath});
    ASSERT_EQ(AnimationBuild::run(s, w), "");
    const QByteArray out = TestEnv::readFile(w + "gifs/T1.gif");
    EXPECT_TRUE(out.startsWith("GIF8"));
    const QString identify = QStandardPaths::findExecutable("identify");
    if (!identify.isEmpty()) {
        QProcess p;
        p.start(identify, {"-format", "%m %w %h", w + "gifs/T1.gif"});
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.readAllStandardOutput().trimmed(), "GIF 7 5");
    }
    // A frame deleted after it was added, and a picture that is not one.
    const QString gone = env.workPath("gone.gif");
    // A missing frame's message contains its file name, and a file that is not a picture gives a
    // message starting with Problem copying and its path.
    EXPECT_TRUE(AnimationBuild::run(settings({gone}), w).contains("gone.gif"));
    const QString junk = env.writeFile("junk.png", "not a picture");
    EXPECT_TRUE(AnimationBuild::run(settings({junk}), w).startsWith("Problem copying " + junk));
}

// Outputs are readable by others, both a GIF copied from a source that allows other-read and a
// frame converted from BMP.
TEST_F(BuildFixture, CopiesAreReadableLikeTheirSources)
{
    const QString a = gif("a.gif", Qt::red);
    QFile::setPermissions(a, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    QImage bmp(3, 3, QImage::Format_RGB32);
    bmp.fill(Qt::blue);
    ASSERT_TRUE(bmp.save(env.workPath("b.bmp"), "BMP"));
    ASSERT_EQ(AnimationBuild::run(settings({a, env.workPath("b.bmp")}), w), "");
    for (const char *f : {"gifs/T1.gif", "gifs/T2.gif"})
        EXPECT_TRUE(QFile::permissions(w + f) & QFile::ReadOther) << f;
}
