// The Animator's ".fam" file.
#include "TestEnv.h"
#include "applets/AnimationFile.h"
#include "applets/AppletBlocks.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Builds a file whose values hold the hard cases for the line format: commas, double quotes,
// non-ASCII letters, and a mix of real sounds and the no-sound marker. backSound is left at its
// default so the round trip also checks an empty fourth line.
AnimationFile sample()
{
    AnimationFile f;
    f.width = "320";
    f.height = "240";
    f.delay = "150";
    f.backImage = "/pics/sky, blue.gif";
    f.frames = {"\"quoted\" start.gif", "/pics/a,b.gif", "/pics/ünï.gif"};
    f.sounds = {Applets::noSound(), "/snd/beep, loud.au", Applets::noSound()};
    return f;
}

// Compares every field, backSound included, so a reader that drifts by one line shows up as
// mismatches in more than one field.
void expectSame(const AnimationFile &a, const AnimationFile &b)
{
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.height, b.height);
    EXPECT_EQ(a.delay, b.delay);
    EXPECT_EQ(a.backSound, b.backSound);
    EXPECT_EQ(a.backImage, b.backImage);
    EXPECT_EQ(a.frames, b.frames);
    EXPECT_EQ(a.sounds, b.sounds);
}

} // namespace

// The expected bytes give the layout. It starts with width, height, delay, back sound and back
// image, then the frame count with one space on each side, then a path line and a sound line for
// each frame, each line ended by CRLF. Here the empty back sound and back image leave lines four
// and five blank.
TEST(AnimationFile, WritesTheLinesInOrder)
{
    AnimationFile f;
    f.width = "200";
    f.height = "200";
    f.delay = "200";
    f.frames = {"/a.gif", "/b.gif"};
    f.sounds = {Applets::noSound(), "/s.au"};
    QByteArray out;
    ASSERT_TRUE(f.write(&out, nullptr));
    // The first frame's sound comes out as the text No Sound, so Applets::noSound() is written as
    // that literal; the truncation cases compare sounds against the same text.
    EXPECT_EQ(out, "200\r\n200\r\n200\r\n\r\n\r\n 2 \r\n/a.gif\r\nNo Sound\r\n/b.gif\r\n/s.au\r\n");
}

TEST(AnimationFile, RoundTripKeepsCommasQuotesAndUtf8)
{
    const AnimationFile f = sample();
    QByteArray out;
    ASSERT_TRUE(f.write(&out, nullptr));
    AnimationFile back;
    // read reports through ReadResult rather than a bool, so a caller can tell a partial load from
    // a full one and still keep what was read.
    const AnimationFile::ReadResult r = AnimationFile::read(out, &back);
    EXPECT_TRUE(r.complete);
    EXPECT_TRUE(r.problem.isEmpty());
    expectSame(f, back);
    EXPECT_TRUE(back.backSound.isEmpty()); // the empty fourth line

    // Through a file, LF line ends and blanks around the numbers.
    TestEnv env;
    // Only LF ends these lines, and the numbers carry blanks; the reader is expected to accept
    // either line end and trim the numeric lines (" 30" becomes "30").
    const QString path = env.writeFile("x.fam", " 10 \n20\n 30\nsnd.au\n\n 1 \nf.gif\nNo Sound\n");
    AnimationFile g;
    AnimationFile::ReadResult gr;
    QString error;
    ASSERT_TRUE(AnimationFile::load(path, &g, &gr, &error));
    EXPECT_TRUE(gr.complete);
    EXPECT_EQ(g.width, "10");
    EXPECT_EQ(g.delay, "30");
    EXPECT_EQ(g.backSound, "snd.au");
    EXPECT_EQ(g.frames, QStringList{"f.gif"});

    // A Windows-1252 file (not valid UTF-8) is read by that code page.
    AnimationFile h;
    // The byte after caf is not valid UTF-8, so the whole input is decoded as Windows-1252; the
    // expectation spells the same letter as its UTF-8 bytes.
    AnimationFile::read("1\r\n1\r\n1\r\n\r\n\r\n 1 \r\nc:\\caf\xe9.gif\r\nNo Sound\r\n", &h);
    EXPECT_EQ(h.frames, QStringList{QString::fromUtf8("c:\\caf\xc3\xa9.gif")});

    // A value that itself begins with U+FEFF keeps it through save and load
    // (the file's own byte order mark is another matter).
    AnimationFile bom = sample();
    // Two leading U+FEFF marks on a value: if writing or reading dropped one as a byte order mark,
    // the comparison below would differ by one character.
    bom.frames[0] = QString(QChar(0xFEFF)) + QChar(0xFEFF) + "a.gif";
    QByteArray bomOut;
    ASSERT_TRUE(bom.write(&bomOut, nullptr));
    AnimationFile bomBack;
    AnimationFile::read(bomOut, &bomBack);
    EXPECT_EQ(bomBack.frames[0], bom.frames[0]);
}

TEST(AnimationFile, TruncatedFilesKeepTheirCompleteFrames)
{
    // frames is how many frames should survive; sounds is the sound list kept with them. The rows
    // cover several cases. A last path with no sound line is dropped (3 declared, 2 kept), a frame
    // whose sound line is present survives, the input can end before the count, a huge count can
    // have no frames after it, and a count can fail to be a number.
    struct Case {
        const char *bytes;
        int frames;
        QStringList sounds;
    } cases[] = {
        {"1\r\n2\r\n3\r\n\r\n\r\n 3 \r\na.gif\r\nNo Sound\r\nb.gif\r\n", 2, {"No Sound", "No Sound"}},
        {"1\r\n2\r\n3\r\n\r\n\r\n 3 \r\na.gif\r\ns.au\r\n", 1, {"s.au"}},
        {"1\r\n2\r\n3\r\n\r\n", 0, {}},
        {"1\r\n2\r\n3\r\n\r\n\r\n 2000000000 \r\n", 0, {}},
        {"1\r\n2\r\n3\r\n\r\n\r\nmany\r\na.gif\r\n", 0, {}},
    };
    // In each case the header fields already read stay set (width "1"), complete is false and a
    // problem is given.
    for (const Case &c : cases) {
        AnimationFile f;
        const AnimationFile::ReadResult r = AnimationFile::read(c.bytes, &f);
        EXPECT_FALSE(r.complete) << c.bytes;
        EXPECT_FALSE(r.problem.isEmpty());
        EXPECT_EQ(f.frames.size(), c.frames) << c.bytes;
        EXPECT_EQ(f.sounds, c.sounds) << c.bytes;
        EXPECT_EQ(f.width, "1");
    }
    AnimationFile f;
    // The problem text counts the frames loaded against the declared count, 2 of 3 here.
    EXPECT_EQ(AnimationFile::read("1\r\n2\r\n3\r\n\r\n\r\n 3 \r\na.gif\r\nNo Sound\r\nb.gif\r\n", &f).problem,
              "The animation file is incomplete: 2 of its 3 frames were loaded.");
}

// A newline inside a frame path is refused before anything is written, so no file is left behind
// and the message names the line break.
TEST(AnimationFile, SaveRefusesLineBreaksAndReportsFailures)
{
    TestEnv env;
    AnimationFile f = sample();
    f.frames[1] = "two\nlines.gif";
    QString error;
    EXPECT_FALSE(f.save(env.workPath("a.fam"), &error));
    EXPECT_TRUE(error.contains("line break"));
    EXPECT_FALSE(QFile::exists(env.workPath("a.fam")));
    f = sample();
    // A missing folder makes the open fail, and the message includes the file name so the user
    // sees which save failed.
    EXPECT_FALSE(f.save(env.workPath("missing/dir/a.fam"), &error));
    EXPECT_TRUE(error.contains("a.fam")) << error.toStdString();
    EXPECT_TRUE(f.save(env.workPath("a.fam"), &error));
    // A save replaces the file whole.
    AnimationFile small;
    // A default AnimationFile has empty header fields and no frames, giving five blank lines and "
    // 0 ". Matching the whole content shows nothing from the longer earlier save is left at the
    // end.
    EXPECT_TRUE(small.save(env.workPath("a.fam"), &error));
    EXPECT_EQ(TestEnv::readFile(env.workPath("a.fam")), "\r\n\r\n\r\n\r\n\r\n 0 \r\n");
}
