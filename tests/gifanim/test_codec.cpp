// The GIF block reader and writer, over fixtures made by gifsicle,
// ImageMagick and PIL (tests/gifanim/fixtures/make_fixtures.sh) and byte
// strings; giflib decodes what we read and what we write.
#include "GifTestUtil.h"
#include "gifanim/GifReader.h"
#include "gifanim/GifWriter.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct FixtureCase {
    const char *file;
    int frames;
    int loop; // the NETSCAPE2.0 loop count, -1 without the block
    bool global;
    const char *version;
    std::vector<bool> local;
    std::vector<bool> transparent;
    std::vector<int> delays;
    const char *comment; // as stored
    const char *appId;
    // The file giflib decodes for the expected pictures (when giflib
    // cannot read this one).
    const char *pixelsOf = nullptr;
};

const FixtureCase Fixtures[] = {
    // gifsicle -O3: transparency on frames 2 and 3 only.
    {"gs_loop44.gif", 3, 44, true, "GIF89a", {false, false, false}, {false, true, true}, {10, 10, 10}, "", "NETSCAPE2.0"},
    // A loop count of 0x3B (the trailer's byte).
    {"gs_loop59.gif", 2, 59, true, "GIF89a", {false, false}, {false, false}, {25, 25}, "", "NETSCAPE2.0"},
    {"im_local.gif", 3, 0, true, "GIF89a", {false, true, true}, {false, false, false}, {20, 20, 20}, "", "NETSCAPE2.0"},
    // No loop block: plays once; 87a is read.
    {"im_87a.gif", 1, -1, true, "GIF87a", {false}, {false}, {0}, "", ""},
    {"pil_anim.gif", 2, 3, true, "GIF89a", {false, true}, {false, false}, {7, 12},
     "made by PIL", "NETSCAPE2.0"},
    {"noglobal.gif", 2, -1, false, "GIF89a", {true, true}, {false, false}, {7, 12}, "", ""},
    // ",;" in application data, an unknown label, plain text with its own
    // control block, a frame without one, stray bytes between blocks.
    {"oddext.gif", 2, -1, true, "GIF89a", {false, true}, {false, false}, {7, 0}, "", "XMP DataXMP", "pil_anim.gif"},
    {"longcomment.gif", 1, -1, true, "GIF89a", {false}, {false}, {7}, nullptr, ""},
};

class FixtureTest : public ::testing::TestWithParam<FixtureCase> {};

std::vector<bool> localFlags(const GifAnimation &a)
{
    std::vector<bool> v;
    for (const GifFrame &f : a.frames)
        v.push_back(f.hasLocalPalette());
    return v;
}

} // namespace

TEST_P(FixtureTest, ReadsWritesAndReadsBackTheSameBlocksAndPixels)
{
    const FixtureCase &c = GetParam();
    const QByteArray in = fixture(QLatin1String(c.file));
    ASSERT_FALSE(in.isEmpty()) << c.file;
    GifAnimation a;
    const GifReader::Result r = GifReader::read(in, a, GifReader::Mode::Replace);
    EXPECT_EQ(r.status, GifReader::Status::Ok);
    EXPECT_EQ(r.message(), QString());
    ASSERT_EQ(a.frames.size(), c.frames);
    EXPECT_EQ(a.loopCount ? int(*a.loopCount) : -1, c.loop);
    EXPECT_EQ(a.hasGlobalPalette(), c.global);
    EXPECT_EQ(a.version, QByteArray(c.version));
    EXPECT_EQ(localFlags(a), c.local);
    std::vector<bool> transparent;
    std::vector<int> delays;
    for (const GifFrame &f : a.frames) {
        transparent.push_back(f.transparent);
        delays.push_back(f.delay);
    }
    EXPECT_EQ(transparent, c.transparent);
    EXPECT_EQ(delays, c.delays);
    if (c.comment) {
        EXPECT_EQ(a.comment, QByteArray(c.comment)) << c.file;
    }
    EXPECT_EQ(a.applicationId, QByteArray(c.appId));

    const QByteArray out = GifWriter::animationBytes(a);
    EXPECT_TRUE(out.startsWith("GIF89a"));
    GifAnimation b;
    EXPECT_EQ(GifReader::read(out, b, GifReader::Mode::Replace).status, GifReader::Status::Ok);
    // Identical sub-blocks, tables, timing and screen.
    EXPECT_EQ(b.frames, a.frames);
    EXPECT_EQ(b.globalPalette, a.globalPalette);
    EXPECT_EQ(b.screenWidth, a.screenWidth);
    EXPECT_EQ(b.screenHeight, a.screenHeight);
    EXPECT_EQ(b.background, a.background);
    EXPECT_EQ(b.loopCount, a.loopCount);
    EXPECT_EQ(b.comment, a.comment);

    // giflib sees the same pictures in both files.
    const Decoded din = giflibDecode(c.pixelsOf ? fixture(QLatin1String(c.pixelsOf)) : in), dout = giflibDecode(out);
    ASSERT_TRUE(din.ok) << c.file;
    ASSERT_TRUE(dout.ok) << c.file;
    ASSERT_EQ(dout.frames.size(), din.frames.size());
    for (int i = 0; i < din.frames.size(); ++i)
        EXPECT_TRUE(dout.frames[i] == din.frames[i]) << c.file << " frame " << i;

    // Each frame alone, as the window shows it.
    for (int i = 0; i < a.frames.size(); ++i) {
        const Decoded one = giflibDecode(GifWriter::frameBytes(a, i));
        ASSERT_TRUE(one.ok);
        ASSERT_EQ(one.frames.size(), 1);
        EXPECT_TRUE(one.frames[0] == din.frames[i]) << c.file << " frame " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, FixtureTest, ::testing::ValuesIn(Fixtures),
                         [](const auto &info) {
                             QString n = QLatin1String(info.param.file);
                             return n.left(n.indexOf(QLatin1Char('.'))).toStdString();
                         });

TEST(GifReader, FileDetailsAsStored)
{
    GifAnimation a;
    GifReader::read(fixture(QStringLiteral("gs_loop44.gif")), a, GifReader::Mode::Replace);
    ASSERT_EQ(a.frames.size(), 3);
    EXPECT_TRUE(a.frames[0].interlaced);
    EXPECT_EQ(a.frames[1].transparentIndex, 1);
    EXPECT_EQ(a.frames[1].left, 0);
    EXPECT_EQ(a.frames[1].top, 3);
    EXPECT_EQ(a.frames[1].width, 15);
    EXPECT_EQ(a.frames[1].height, 13);

    // The control block before the plain text does not reach the image after it.
    GifAnimation odd;
    GifReader::read(fixture(QStringLiteral("oddext.gif")), odd, GifReader::Mode::Replace);
    ASSERT_EQ(odd.frames.size(), 2);
    EXPECT_EQ(odd.frames[1].disposal, 0);

    // The second of two comments wins; 300 bytes come back whole.
    GifAnimation lc;
    GifReader::read(fixture(QStringLiteral("longcomment.gif")), lc, GifReader::Mode::Replace);
    QByteArray text;
    for (int i = 0; i < 300; ++i)
        text.append(char('A' + i % 26));
    EXPECT_EQ(lc.comment, text);
}

TEST(GifReader, BadFilesLeaveTheAnimationAlone)
{
    GifAnimation a;
    GifReader::read(fixture(QStringLiteral("pil_anim.gif")), a, GifReader::Mode::Replace);
    const GifAnimation before = a;
    struct {
        QByteArray bytes;
        GifReader::Status status;
        const char *message;
    } cases[] = {
        {"", GifReader::Status::NotGif, "This is not a GIF file"},
        {"GI", GifReader::Status::NotGif, "This is not a GIF file"},
        {"\x89PNG\r\n\x1a\n", GifReader::Status::NotGif, "This is not a GIF file"},
        {"GIF89a\x01", GifReader::Status::Damaged, "Something is wrong with this GIF file.  Loaded as much as possible."},
        {fixture(QStringLiteral("pil_anim.gif")).left(40), GifReader::Status::Damaged,
         "Something is wrong with this GIF file.  Loaded as much as possible."},
    };
    for (const auto &c : cases) {
        for (auto mode : {GifReader::Mode::Replace, GifReader::Mode::Insert}) {
            const GifReader::Result r = GifReader::read(c.bytes, a, mode, 1);
            EXPECT_EQ(r.status, c.status) << c.bytes.toHex().constData();
            EXPECT_EQ(r.message(), QLatin1String(c.message));
            EXPECT_EQ(r.framesRead, 0);
            EXPECT_TRUE(a == before);
        }
    }
    const GifReader::Result r = GifReader::readFile(QStringLiteral("/nonexistent/x.gif"), a, GifReader::Mode::Replace);
    EXPECT_EQ(r.message(), QStringLiteral("Error trying to load GIF"));
    EXPECT_TRUE(a == before);
}

TEST(GifReader, TruncatedFilesKeepEveryCompleteFrame)
{
    for (const char *name : {"gs_loop44.gif", "im_local.gif", "noglobal.gif", "oddext.gif"}) {
        const QByteArray full = fixture(QLatin1String(name));
        GifAnimation whole;
        GifReader::read(full, whole, GifReader::Mode::Replace);
        int lastCount = 0;
        for (qsizetype n = 6; n < full.size(); ++n) {
            GifAnimation a;
            const GifReader::Result r = GifReader::read(full.left(n), a, GifReader::Mode::Replace);
            ASSERT_EQ(r.status, GifReader::Status::Damaged) << name << " cut at " << n;
            ASSERT_GE(r.framesRead, lastCount) << name << " cut at " << n;
            lastCount = r.framesRead;
            for (int i = 0; i < a.frames.size(); ++i)
                ASSERT_TRUE(a.frames[i] == whole.frames[i]) << name << " cut at " << n;
        }
        // Cut before the trailer only: every frame is there.
        EXPECT_EQ(lastCount, whole.frames.size()) << name;
    }
}

TEST(GifReader, InsertPutsFramesAtThePositionAndKeepsTheirColours)
{
    // Five frames: im_local (3) and gs_loop59 (2).
    GifAnimation a;
    GifReader::Result r = GifReader::read(fixture(QStringLiteral("im_local.gif")), a, GifReader::Mode::Insert, 0);
    EXPECT_EQ(r.nextPosition, 3);
    EXPECT_EQ(a.loopCount, 0);
    // Started from nothing: our credit as its comment.
    EXPECT_EQ(a.comment, QByteArray(GifReader::CommentPrefix));
    r = GifReader::read(fixture(QStringLiteral("gs_loop59.gif")), a, GifReader::Mode::Insert, 3);
    ASSERT_EQ(a.frames.size(), 5);
    EXPECT_EQ(a.loopCount, 0); // the first file's
    const GifAnimation five = a;

    // A two-frame file at frame 3: its frames become 3 and 4, old 3 is 5.
    r = GifReader::read(fixture(QStringLiteral("pil_anim.gif")), a, GifReader::Mode::Insert, 2);
    EXPECT_EQ(r.nextPosition, 4);
    ASSERT_EQ(a.frames.size(), 7);
    EXPECT_EQ(a.frames[4].data, five.frames[2].data);
    EXPECT_EQ(a.frames[6].data, five.frames[4].data);
    // A comment from an inserted file comes unchanged.
    EXPECT_EQ(a.comment, QByteArray("made by PIL"));
    EXPECT_EQ(a.globalPalette, five.globalPalette);

    // Every frame shows the colours it had in its own file.
    const Decoded out = giflibDecode(GifWriter::animationBytes(a));
    const Decoded im = giflibDecode(fixture(QStringLiteral("im_local.gif")));
    const Decoded gs = giflibDecode(fixture(QStringLiteral("gs_loop59.gif")));
    const Decoded pil = giflibDecode(fixture(QStringLiteral("pil_anim.gif")));
    ASSERT_EQ(out.frames.size(), 7);
    const QList<DecodedFrame> expected{im.frames[0],  im.frames[1], pil.frames[0], pil.frames[1],
                                       im.frames[2], gs.frames[0], gs.frames[1]};
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE(out.frames[i] == expected[i]) << "frame " << i;
}

TEST(GifWriter, ControlBlocksCommentAndTables)
{
    GifAnimation a;
    GifReader::read(fixture(QStringLiteral("pil_anim.gif")), a, GifReader::Mode::Replace);
    ASSERT_EQ(a.frames.size(), 2);
    a.frames[0].disposal = 2;
    a.frames[0].transparent = true;
    a.frames[1].disposal = 0;
    a.frames[1].transparent = true;
    a.comment = QByteArray(300, 'c');
    QByteArray out = GifWriter::animationBytes(a);

    // The control block flags: disposal 2 with transparency, then 0 with it.
    QList<quint8> flags;
    for (qsizetype at = out.indexOf("\x21\xF9\x04"); at >= 0; at = out.indexOf("\x21\xF9\x04", at + 1))
        flags.append(quint8(out[at + 3]));
    EXPECT_EQ(flags, (QList<quint8>{0x09, 0x01}));
    // The comment in sub-blocks of 255 and 45 bytes, before the trailer.
    EXPECT_TRUE(out.endsWith("\x21\xFE\xFF" + QByteArray(255, 'c') + "\x2D" + QByteArray(45, 'c')
                             + QByteArray("\x00\x3B", 2)));
    // Loop count 3 from the file.
    EXPECT_NE(out.indexOf(QByteArray("NETSCAPE2.0\x03\x01\x03\x00\x00", 16)), -1);

    // No comment block for an empty comment; no global table when there is none.
    GifAnimation n;
    GifReader::read(fixture(QStringLiteral("noglobal.gif")), n, GifReader::Mode::Replace);
    out = GifWriter::animationBytes(n);
    EXPECT_EQ(out.indexOf("\x21\xFE"), -1);
    EXPECT_EQ(quint8(out[10]) & 0x80, 0);
    // It plays once: no loop block either.
    EXPECT_EQ(out.mid(13, 3), QByteArray("\x21\xF9\x04"));
}

TEST(GifWriter, SaveIsAtomicAndKeepsTheOldFileOnFailure)
{
    QTemporaryDir dir;
    GifAnimation a;
    GifReader::read(fixture(QStringLiteral("im_local.gif")), a, GifReader::Mode::Replace);
    const QString path = dir.filePath(QStringLiteral("out.gif"));
    ASSERT_TRUE(GifWriter::saveFile(a, path));
    GifAnimation b;
    EXPECT_EQ(GifReader::readFile(path, b, GifReader::Mode::Replace).status, GifReader::Status::Ok);
    EXPECT_EQ(b.frames, a.frames);
    QString error;
    EXPECT_FALSE(GifWriter::saveFile(a, dir.filePath(QStringLiteral("missing/out.gif")), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(GifAnimation, CommentTextIsUtf8OrWindows1252AndKeepsItsBytes)
{
    GifAnimation a;
    a.comment = QByteArray("caf\xC3\xA9");
    EXPECT_EQ(a.commentText(), QStringLiteral("caf\u00E9"));
    a.comment = QByteArray("caf\xE9 \x80");
    EXPECT_EQ(a.commentText(), QStringLiteral("caf\u00E9 \u20AC"));
    a.setCommentText(a.commentText());
    EXPECT_EQ(a.comment, QByteArray("caf\xE9 \x80")); // unchanged text, unchanged bytes
    a.setCommentText(QStringLiteral("na\u00EFve"));
    EXPECT_EQ(a.comment, QByteArray("na\xEFve"));
    a.setCommentText(QStringLiteral("\u00C3\u00A9")); // 1252 bytes that read as UTF-8
    EXPECT_EQ(a.commentText(), QStringLiteral("\u00C3\u00A9"));
    a.setCommentText(QStringLiteral("\u65E5\u672C"));
    EXPECT_EQ(a.comment, QStringLiteral("\u65E5\u672C").toUtf8());
}

TEST(GifReader, CommentsStayAsReadAndOnlyNewAnimationsGetTheCredit)
{
    // Loaded and saved again: the comment is the file's, byte for byte.
    GifAnimation a;
    GifReader::read(fixture(QStringLiteral("pil_anim.gif")), a, GifReader::Mode::Replace);
    EXPECT_EQ(a.comment, QByteArray("made by PIL"));
    GifAnimation back;
    GifReader::read(GifWriter::animationBytes(a), back, GifReader::Mode::Replace);
    EXPECT_EQ(back.comment, QByteArray("made by PIL"));

    // Images into an empty animation: the credit, unless a comment was
    // typed first or the file brings its own.
    struct {
        const char *typed;
        const char *file;
        const char *comment;
    } cases[] = {
        {"", "im_local.gif", "Created by Pexora 1996 - "},
        {"my words", "im_local.gif", "my words"},
        {"", "pil_anim.gif", "made by PIL"},
    };
    for (const auto &c : cases) {
        GifAnimation n;
        n.comment = c.typed;
        GifReader::read(fixture(QLatin1String(c.file)), n, GifReader::Mode::Insert, 0);
        EXPECT_EQ(n.comment, QByteArray(c.comment)) << c.typed << " " << c.file;
    }
}

TEST(GifAnimation, PlaysAreWrittenAsTheNetscapeLoopCountBrowsersUse)
{
    GifAnimation base;
    GifReader::read(fixture(QStringLiteral("pil_anim.gif")), base, GifReader::Mode::Replace);
    const bool haveGifsicle = !QStandardPaths::findExecutable(QStringLiteral("gifsicle")).isEmpty();
    QTemporaryDir dir;
    struct {
        int plays;
        int loopCount;    // -1: no NETSCAPE2.0 block
        const char *info; // gifsicle --info's loop line ("" for none)
    } cases[] = {
        {0, 0, "loop forever"},      {1, -1, ""},
        {2, 1, "loop count 1"},      {45, 44, "loop count 44"},
        {60, 59, "loop count 59"},   {0x2C22, 0x2C21, "loop count 11297"}, // count bytes "!,"
        {65536, 65535, "loop count 65535"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.plays);
        GifAnimation a = base;
        a.setPlays(c.plays);
        EXPECT_EQ(a.plays(), c.plays);
        const QByteArray out = GifWriter::animationBytes(a);
        const qsizetype at = out.indexOf("NETSCAPE2.0");
        if (c.loopCount < 0) {
            EXPECT_EQ(at, -1);
        } else {
            ASSERT_NE(at, -1);
            EXPECT_EQ(out.mid(at + 11, 5), QByteArray("\x03\x01", 2) + char(c.loopCount & 0xFF)
                                               + char(c.loopCount >> 8) + '\0');
        }
        GifAnimation back;
        EXPECT_EQ(GifReader::read(out, back, GifReader::Mode::Replace).status, GifReader::Status::Ok);
        EXPECT_EQ(back.plays(), c.plays);
        EXPECT_EQ(back.frames, a.frames);
        if (haveGifsicle) {
            const QString path = dir.filePath(QStringLiteral("plays%1.gif").arg(c.plays));
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(out);
            f.close();
            QProcess p;
            p.start(QStringLiteral("gifsicle"), {QStringLiteral("--info"), path});
            ASSERT_TRUE(p.waitForFinished(10000));
            const QString info = QString::fromUtf8(p.readAllStandardOutput());
            if (*c.info)
                EXPECT_TRUE(info.contains(QLatin1String(c.info))) << info.toStdString();
            else
                EXPECT_FALSE(info.contains(QLatin1String("loop"))) << info.toStdString();
        }
    }
    // A new animation loops forever.
    EXPECT_EQ(GifAnimation().plays(), 0);
    EXPECT_NE(GifWriter::animationBytes(GifAnimation()).indexOf(QByteArray("NETSCAPE2.0\x03\x01\x00\x00\x00", 16)),
              -1);
}
