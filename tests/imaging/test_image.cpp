/*
 * Tests the imaging layer through its public calls. Image loads fixture files in BMP, GIF, JPEG,
 * PNG, TGA and PCX, saves them back at a chosen format and depth, and edits them in place, while
 * imageFileInfo reads headers alone and ColourReduction supplies system colours and dithering
 * kernels. Most tests load a fixture, act on a copy and compare toRgb() pixels with the earlier
 * picture or with known colours, so the checks hold whether the Image keeps an indexed or a direct
 * layout. Damaged inputs are made by cutting fixtures short or overwriting header bytes. When
 * ImageMagick is present, its identify command confirms what was written.
 */
#include "ImagingTestUtil.h"
#include "imaging/ColourReduction.h"
#include "imaging/Image.h"

#include <QFile>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// Compares two pictures pixel by pixel as QRgb values; a size mismatch answers false at once, and
// two empty pictures count as the same.
bool samePixels(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return false;
    return true;
}


// One row of the loading table: the fixture, its expected width, height and bit depth, and a
// sample pixel at (x, y) that must come back within tolerance, which is 3 only for the lossy JPEG
// rows and 1 for pal8.bmp.
struct LoadCase {
    const char *file;
    int w, h, bits;
    int x, y;
    QRgb pixel;
    int tolerance;
};

TEST(ImageLoad, FormatsKeepSizeDepthAndPixels)
{
    const LoadCase cases[] = {
        {"rgb24.bmp", 16, 8, 24, 1, 1, qRgb(255, 0, 0), 0},
        {"rgb24.bmp", 16, 8, 24, 12, 6, qRgb(0, 0, 255), 0},
        {"grey4.bmp", 16, 8, 4, 3, 0, qRgb(51, 51, 51), 0},
        {"pal8.bmp", 16, 16, 8, 3, 1, qRgb(19, 19, 19), 1},
        {"mono1.bmp", 16, 8, 1, 0, 0, qRgb(255, 255, 255), 0},
        {"gif16.gif", 16, 8, 4, 3, 0, qRgb(51, 51, 51), 0},
        {"interlaced.gif", 16, 8, 4, 5, 3, qRgb(85, 85, 85), 0},
        {"photo.jpg", 16, 8, 24, 2, 1, qRgb(254, 0, 0), 3},
        {"grey.jpg", 16, 8, 8, 2, 1, qRgb(54, 54, 54), 3},
        {"progressive.jpg", 16, 8, 24, 12, 6, qRgb(0, 0, 254), 3},
        {"quads.png", 16, 8, 24, 9, 1, qRgb(0, 255, 0), 0},
    };
    // SCOPED_TRACE names the file in any failure, because every row runs under the same test.
    for (const LoadCase &c : cases) {
        SCOPED_TRACE(c.file);
        Image img;
        ASSERT_TRUE(img.load(fixture(c.file))) << img.errorText().toStdString();
        EXPECT_EQ(img.width(), c.w);
        EXPECT_EQ(img.height(), c.h);
        EXPECT_EQ(img.bits(), c.bits);
        // Depths of 8 bits or fewer must arrive as an indexed QImage, so grey.jpg is held with a
        // palette as well.
        if (c.bits <= 8)
            EXPECT_EQ(img.qimage().format(), QImage::Format_Indexed8);
        // Going through toRgb lets one check serve indexed and direct pictures alike; on failure
        // the actual value is printed in hex.
        EXPECT_TRUE(near(img.toRgb().pixel(c.x, c.y), c.pixel, c.tolerance))
            << std::hex << img.toRgb().pixel(c.x, c.y);
    }
}

TEST(ImageLoad, GifTransparencyAndPaletteKept)
{
    Image img;
    // transparent.gif must come back with alpha 0 at (0, 0), so the GIF's transparent index
    // survives into toRgb, while opaque pixels keep their exact colour.
    ASSERT_TRUE(img.load(fixture("transparent.gif")));
    EXPECT_EQ(qAlpha(img.toRgb().pixel(0, 0)), 0);
    EXPECT_EQ(img.toRgb().pixel(3, 3), qRgb(255, 0, 0));
    Image g;
    ASSERT_TRUE(g.load(fixture("gif16.gif")));
    // gif16.gif's colour table has 16 entries, and palette() must report all of them.
    EXPECT_EQ(g.palette().size(), 16);
}

TEST(ImageLoad, MalformedFilesFailWithoutCrashing)
{
    // Each case first gives the Image a valid 2 by 2 green picture, so the failing load is made to
    // deal with an already filled object; only the false result and a non-empty error text are
    // checked.
    TestEnv env;
    QByteArray gif = readFixture("gif16.gif");
    QByteArray bmp = readFixture("rgb24.bmp");
    QByteArray hugeBmp = bmp;
    // width and height 60000 x 60000 in the header.
    hugeBmp[18] = char(0x60); hugeBmp[19] = char(0xea); hugeBmp[22] = char(0x60); hugeBmp[23] = char(0xea);
    QByteArray hugeGif = gif;
    // In a GIF the four bytes after the six-byte signature hold the logical screen width and
    // height, little-endian; all 0xff asks for 65535 by 65535.
    hugeGif[6] = char(0xff); hugeGif[7] = char(0xff); hugeGif[8] = char(0xff); hugeGif[9] = char(0xff);
    const std::pair<const char *, QByteArray> cases[] = {
        {"empty.gif", QByteArray()},
        {"garbage.jpg", QByteArray("this is no picture at all")},
        {"cut.gif", gif.left(40)},
        {"huge.bmp", hugeBmp},
        {"huge.gif", hugeGif},
        {"cut.jpg", readFixture("photo.jpg").left(120)},
    };
    for (const auto &[name, bytes] : cases) {
        SCOPED_TRACE(name);
        Image img;
        // create must succeed here, or the following load would be tested on an empty Image
        // instead.
        ASSERT_TRUE(img.create(2, 2, 24, Qt::green));
        EXPECT_FALSE(img.load(env.writeFile(name, bytes)));
        EXPECT_FALSE(img.errorText().isEmpty());
    }
    Image img;
    // A path that does not exist fails the same way, with nothing created first.
    EXPECT_FALSE(img.load(env.workPath("missing.bmp")));
}

TEST(ImageFileInfo, ReadsHeadersOnly)
{
    // imageFileInfo gives width, height, depth and format from the file header; PNG maps to
    // Format::Other, and for that format the depth field is not compared.
    struct Case { const char *file; int w, h, bits; Image::Format f; } cases[] = {
        {"rgb24.bmp", 16, 8, 24, Image::Format::Bmp},
        {"grey4.bmp", 16, 8, 4, Image::Format::Bmp},
        {"gif16.gif", 16, 8, 4, Image::Format::Gif},
        {"photo.jpg", 16, 8, 24, Image::Format::Jpeg},
        {"grey.jpg", 16, 8, 8, Image::Format::Jpeg},
        {"progressive.jpg", 16, 8, 24, Image::Format::Jpeg},
        {"quads.png", 16, 8, 32, Image::Format::Other},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        const ImageFileInfo i = imageFileInfo(fixture(c.file));
        EXPECT_TRUE(i.ok);
        EXPECT_EQ(i.width, c.w);
        EXPECT_EQ(i.height, c.h);
        if (c.f != Image::Format::Other)
            EXPECT_EQ(i.bits, c.bits);
        EXPECT_EQ(i.format, c.f);
    }
    // A missing file reports ok as false rather than failing the test run.
    EXPECT_FALSE(imageFileInfo(QStringLiteral("/nonexistent/x.gif")).ok);
}

TEST(ImageSave, EveryFormatAndDepthReadsBack)
{
    TestEnv env;
    Image src;
    // quads.png is 16 by 8 with red, green and blue areas sampled at (1, 1), (9, 2) and (4, 7);
    // every case saves this one 24-bit source.
    ASSERT_TRUE(src.load(fixture("quads.png")));
    struct Case { const char *name; Image::Format f; int bits; const char *magick; } cases[] = {
        {"a.jpg", Image::Format::Jpeg, 24, "JPEG 16 8 sRGB"},
        {"g.jpg", Image::Format::Jpeg, 8, "JPEG 16 8 Gray"},
        {"a24.bmp", Image::Format::Bmp, 24, "BMP3 16 8 sRGB"},
        {"a16.bmp", Image::Format::Bmp, 16, "BMP3 16 8 sRGB"},
        {"a8.bmp", Image::Format::Bmp, 8, "BMP3 16 8 sRGB"},
        {"a4.bmp", Image::Format::Bmp, 4, "BMP3 16 8 sRGB"},
        {"a1.bmp", Image::Format::Bmp, 1, "BMP3 16 8"},
        {"a8.gif", Image::Format::Gif, 8, "GIF 16 8 sRGB"},
        {"a4.gif", Image::Format::Gif, 4, "GIF 16 8 sRGB"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = env.workPath(c.name);
        ASSERT_TRUE(src.save(path, c.f, c.bits, 90)) << src.errorText().toStdString();
        EXPECT_EQ(src.bits(), 24); // the picture itself is unchanged
        // identify prints format, width, height and colour space; only the prefix is compared, so
        // the 1-bit BMP row omits the colour space.
        if (haveMagick()) {
            const QString id = magick({"identify", "-format", "%m %w %h %[colorspace]", path});
            EXPECT_TRUE(id.startsWith(QLatin1String(c.magick))) << id.toStdString();
        }
        Image back;
        ASSERT_TRUE(back.load(path));
        EXPECT_EQ(back.bits(), c.bits == 16 ? 16 : c.bits);
        // JPEG is lossy and depths under 4 cannot keep all three sample colours, so exact colours
        // are checked only for the other rows.
        if (c.bits >= 4 && c.f != Image::Format::Jpeg) {
            // 16-bit BMP keeps five bits per channel, so a channel read back may differ by up to
            // 7, the three dropped low bits.
            const int tol = c.bits == 16 ? 7 : 0;
            EXPECT_TRUE(near(back.toRgb().pixel(1, 1), qRgb(255, 0, 0), tol));
            EXPECT_TRUE(near(back.toRgb().pixel(9, 2), qRgb(0, 255, 0), tol));
            EXPECT_TRUE(near(back.toRgb().pixel(4, 7), qRgb(0, 0, 255), tol));
        }
    }
    // The GIF is what the animator's reader expects.
    const QByteArray gif = TestEnv::readFile(env.workPath("a8.gif"));
    // The GIF89a signature must open the 8-bit GIF written above.
    EXPECT_TRUE(gif.startsWith("GIF89a"));
    EXPECT_EQ(uchar(gif[10]) & 0x87, 0x87); // global table of 256
    // The first image descriptor follows the 13-byte header and a global table of 256 three-byte
    // entries, at offset 13 + 768 = 781, and starts with a comma.
    const int desc = 13 + 256 * 3;
    EXPECT_EQ(gif[desc], ',');
    EXPECT_EQ(uchar(gif[desc + 9]) & 0xc0, 0); // no local table, not interlaced
}

TEST(ImageSave, JpegQualityAndAlphaOnWhite)
{
    TestEnv env;
    Image a;
    ASSERT_TRUE(a.load(fixture("alpha.png")));
    // identify's %Q reports the JPEG quality, which must be the 37 passed to save.
    ASSERT_TRUE(a.save(env.workPath("q.jpg"), Image::Format::Jpeg, 24, 37));
    if (haveMagick())
        EXPECT_EQ(magick({"identify", "-format", "%Q", env.workPath("q.jpg")}), QStringLiteral("37"));
    ASSERT_TRUE(a.save(env.workPath("w.bmp"), Image::Format::Bmp, 24));
    Image back;
    ASSERT_TRUE(back.load(env.workPath("w.bmp")));
    // alpha.png saved as 24-bit BMP puts transparent areas on white: (7, 7) becomes white, while
    // the opaque blue at (1, 1) stays blue.
    EXPECT_EQ(back.toRgb().pixel(7, 7), qRgb(255, 255, 255));
    EXPECT_EQ(back.toRgb().pixel(1, 1), qRgb(0, 0, 255));
    // GIF keeps one transparent index.
    ASSERT_TRUE(a.save(env.workPath("t.gif"), Image::Format::Gif, 8));
    ASSERT_TRUE(back.load(env.workPath("t.gif")));
    EXPECT_EQ(qAlpha(back.toRgb().pixel(7, 7)), 0);
    EXPECT_EQ(back.toRgb().pixel(1, 1), qRgb(0, 0, 255));
}

// The bytes of the colour profile (ICC) in a JPEG's APP2 markers, joined.
QByteArray jpegIccProfile(const QByteArray &jpeg)
{
    // Collects the ICC data a JPEG carries in its APP2 segments, joined in file order; an empty
    // result means no profile.
    QByteArray profile;
    // Starts at offset 2, past the two-byte start-of-image marker, and stops at the end of data or
    // at any byte that does not begin a marker.
    qsizetype i = 2;
    while (i + 4 <= jpeg.size() && uchar(jpeg[i]) == 0xFF) {
        const uchar marker = uchar(jpeg[i + 1]);
        if (marker == 0xDA) // the scan: no more markers of interest
            break;
        // The big-endian segment length counts its own two bytes, so the body is len - 2 bytes
        // starting at i + 4, and the next marker lies 2 + len bytes on.
        const int len = (uchar(jpeg[i + 2]) << 8) | uchar(jpeg[i + 3]);
        const QByteArray body = jpeg.mid(i + 4, len - 2);
        // Each ICC segment begins with the 12-byte "ICC_PROFILE" identifier and its terminating
        // zero, then a sequence number and a chunk count, so profile data starts at offset 14.
        if (marker == 0xE2 && body.startsWith(QByteArray("ICC_PROFILE\0", 12)))
            profile += body.mid(14);
        i += 2 + len;
    }
    return profile;
}

// A profile travels into the output only when it describes the output's
// colours: a CMYK or grey profile never goes into an RGB JPEG, an RGB
// profile never into a grey one.
TEST(ImageSave, JpegKeepsOnlyAColourProfileOfItsOwnColourSpace)
{
    TestEnv env;
    // Bytes 16 to 19 of an ICC profile hold its colour space signature; these asserts confirm the
    // three fixtures carry what their names say.
    ASSERT_EQ(jpegIccProfile(readFixture("cmyk_icc.jpg")).mid(16, 4), "CMYK");
    ASSERT_EQ(jpegIccProfile(readFixture("srgb_icc.jpg")).mid(16, 4), "RGB ");
    ASSERT_EQ(jpegIccProfile(readFixture("grey_icc.jpg")).mid(16, 4), "GRAY");
    const struct {
        const char *file;
        int bits;
        const char *kept; // the profile's colour space, or "" for none
    } cases[] = {
        {"cmyk_icc.jpg", 24, ""}, {"cmyk_icc.jpg", 8, ""}, {"grey_icc.jpg", 24, ""},
        {"srgb_icc.jpg", 24, "RGB "}, {"srgb_icc.jpg", 8, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.file) + " at " + std::to_string(c.bits));
        Image img;
        ASSERT_TRUE(img.load(fixture(c.file)));
        const QString out = env.workPath(QStringLiteral("out%1_%2").arg(c.bits).arg(QLatin1String(c.file)));
        ASSERT_TRUE(img.save(out, Image::Format::Jpeg, c.bits, 75));
        const QByteArray bytes = TestEnv::readFile(out);
        const QByteArray profile = jpegIccProfile(bytes);
        EXPECT_EQ(profile.mid(16, 4), QByteArray(c.kept));
        // A kept profile must equal the source's byte for byte; when dropped, the 40 by 20 output
        // has to stay under 1500 bytes.
        if (*c.kept)
            EXPECT_EQ(profile, jpegIccProfile(readFixture(c.file)));
        else
            EXPECT_LT(bytes.size(), 1500); // 40 x 20 pixels and no profile
        if (haveMagick())
            EXPECT_EQ(magick({"identify", "-format", "%[colorspace] %wx%h", out}),
                      c.bits == 8 ? QStringLiteral("Gray 40x20") : QStringLiteral("sRGB 40x20"));
    }
}

TEST(ImageSave, FailedSaveKeepsTheOldFile)
{
    TestEnv env;
    // The file holds plain text first, so any write by the failed saves below would change its
    // contents.
    const QString path = env.writeFile("keep.gif", "old contents");
    Image empty;
    // An Image never created has nothing to save, so the save fails before the file is touched.
    EXPECT_FALSE(empty.save(path, Image::Format::Gif, 8));
    Image img;
    ASSERT_TRUE(img.create(4, 4, 24));
    // JPEG at 4 bits is refused; the third save fails on a missing folder.
    EXPECT_FALSE(img.save(path, Image::Format::Jpeg, 4));
    EXPECT_FALSE(img.save(env.workPath("nofolder/x.bmp"), Image::Format::Bmp, 24));
    EXPECT_EQ(TestEnv::readFile(path), QByteArray("old contents"));
}

TEST(ImageOps, CopiesAreIndependent)
{
    Image a;
    ASSERT_TRUE(a.create(3, 3, 24, Qt::red));
    // Copying then filling b must leave a red, so a copy shares no pixels with its source.
    Image b = a;
    b.fill(Qt::blue);
    EXPECT_EQ(a.toRgb().pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(b.toRgb().pixel(0, 0), qRgb(0, 0, 255));
    // clear returns the Image to the null state, with depth reported as 0.
    b.clear();
    EXPECT_TRUE(b.isNull());
    EXPECT_EQ(b.bits(), 0);
}

TEST(ImageOps, RightAnglesMirrorAndFlipAreExactAndKeepDepth)
{
    Image img;
    // grey4.bmp is 16 by 8 at 4 bits; right-angle turns, mirroring, flipping and plain resizing
    // must keep both the depth and exact pixels.
    ASSERT_TRUE(img.load(fixture("grey4.bmp"))); // column i is grey 17 i
    const QImage before = img.toRgb();
    Image r = img;
    // rotate(9000, false, ...) gives a quarter turn here, 16 by 8 becoming 8 by 16, and the depth
    // stays 4 bits.
    ASSERT_TRUE(r.rotate(9000, false, Qt::black)); // counter-clockwise
    EXPECT_EQ(r.width(), 8);
    EXPECT_EQ(r.height(), 16);
    EXPECT_EQ(r.bits(), 4);
    // Turned counter-clockwise, the old top-left (0, 0) lands at the bottom-left (0, 15) and the
    // old top-right (15, 0) at (0, 0).
    EXPECT_EQ(r.toRgb().pixel(0, 15), before.pixel(0, 0));
    EXPECT_EQ(r.toRgb().pixel(0, 0), before.pixel(15, 0));
    Image full = img;
    // Four quarter turns the other way, with grow on, must give back the picture pixel for pixel.
    for (int i = 0; i < 4; ++i)
        full.rotate(-9000, true, Qt::black);
    EXPECT_TRUE(samePixels(full.toRgb(), before));
    Image m = img;
    m.mirror();
    EXPECT_EQ(m.toRgb().pixel(0, 0), before.pixel(15, 0));
    EXPECT_EQ(m.bits(), 4);
    Image f = img;
    f.flip();
    f.flip();
    EXPECT_TRUE(samePixels(f.toRgb(), before));
    Image plain = img;
    // Resizing to 32 by 16 without resampling doubles each pixel, so (7, 3) comes from (3, 1) and
    // no new colour arises.
    ASSERT_TRUE(plain.resize(32, 16, false));
    EXPECT_EQ(plain.bits(), 4);
    EXPECT_EQ(plain.toRgb().pixel(7, 3), before.pixel(3, 1));
}

TEST(ImageOps, NewColoursMakeTwentyFourBits)
{
    Image img;
    ASSERT_TRUE(img.load(fixture("grey4.bmp")));
    // Each operation can make colours that are not in the 16-entry table, so the result must be
    // 24-bit and no longer indexed.
    const std::pair<const char *, std::function<bool(Image &)>> ops[] = {
        {"resample", [](Image &i) { return i.resize(8, 4, true); }},
        {"rotate", [](Image &i) { return i.rotate(3333, true, Qt::white); }},
        {"emboss", [](Image &i) { return i.emboss(2, 100); }},
        {"intensity", [](Image &i) { return i.intensity(200); }},
        {"soften", [](Image &i) { return i.soften(2); }},
        {"mix", [](Image &i) { Image o; o.create(4, 4, 24, Qt::red); return i.combine(0, 0, 4, 4, o, 0, 0, true); }},
        {"paint", [](Image &i) { return i.paint([](QPainter &p) { p.fillRect(0, 0, 2, 2, Qt::red); }); }},
    };
    for (const auto &[name, op] : ops) {
        SCOPED_TRACE(name);
        Image c = img;
        ASSERT_TRUE(op(c));
        EXPECT_EQ(c.bits(), 24);
        EXPECT_NE(c.qimage().format(), QImage::Format_Indexed8);
    }
}

TEST(ImageOps, RotateGrowFillsCorners)
{
    Image img;
    ASSERT_TRUE(img.create(20, 10, 24, Qt::red));
    // 20 by 10 turned 45 degrees with grow has a bounding box of (20 + 10) / sqrt 2, about 21.2,
    // hence 22 within 1; the corners outside the turned picture take the blue fill and the centre
    // stays red.
    ASSERT_TRUE(img.rotate(4500, true, Qt::blue));
    EXPECT_NEAR(img.width(), 22, 1);
    EXPECT_NEAR(img.height(), 22, 1);
    EXPECT_EQ(img.toRgb().pixel(0, 0), qRgb(0, 0, 255));
    EXPECT_EQ(img.toRgb().pixel(img.width() / 2, img.height() / 2), qRgb(255, 0, 0));
    Image same;
    ASSERT_TRUE(same.create(20, 10, 24, Qt::red));
    // Without grow the picture keeps its 20 by 10 size whatever the angle.
    ASSERT_TRUE(same.rotate(3333, false, Qt::blue));
    EXPECT_EQ(same.width(), 20);
    EXPECT_EQ(same.height(), 10);
}

TEST(ImageOps, EmbossIntensityAndClamps)
{
    Image img;
    ASSERT_TRUE(img.load(fixture("quads.png")));
    Image flat = img;
    // Depth 0 gives no relief, so every pixel becomes flat grey 128.
    ASSERT_TRUE(flat.emboss(3, 0));
    for (int y = 0; y < flat.height(); ++y)
        for (int x = 0; x < flat.width(); ++x)
            ASSERT_EQ(flat.toRgb().pixel(x, y), qRgb(128, 128, 128));
    Image grey;
    ASSERT_TRUE(grey.create(2, 2, 24, QColor(200, 100, 10)));
    Image up = grey;
    up.intensity(999);
    // 999 scales each channel by about 1.99 with the fraction dropped: 10 becomes 19 and 100
    // becomes 199, while 200 caps at 255.
    EXPECT_EQ(up.toRgb().pixel(0, 0), qRgb(255, 199, 19));
    Image down = grey;
    down.intensity(-300);
    // -300 scales each channel by 0.7: 200, 100 and 10 become 140, 70 and 7.
    EXPECT_EQ(down.toRgb().pixel(0, 0), qRgb(140, 70, 7));
    // Sizes below 1 or past the limit leave the picture alone.
    Image keep = grey;
    EXPECT_FALSE(keep.resize(0, 5, true));
    EXPECT_FALSE(keep.resize(100000, 100000, false));
    // A negative width and a depth of 7 bits are refused by create too, without touching the
    // existing picture.
    EXPECT_FALSE(keep.create(-1, 3, 24));
    EXPECT_FALSE(keep.create(4, 4, 7));
    EXPECT_EQ(keep.width(), 2);
    EXPECT_EQ(keep.toRgb().pixel(1, 1), qRgb(200, 100, 10));
}

TEST(ImageOps, CombineClipsAndMixes)
{
    Image dst, src;
    ASSERT_TRUE(dst.create(4, 4, 24, Qt::black));
    ASSERT_TRUE(src.create(3, 3, 24, Qt::white));
    // The 3 by 3 white area placed at (-1, 2) on a 4 by 4 black picture is clipped to columns 0
    // and 1 of rows 2 and 3; column 2 and row 1 stay black.
    ASSERT_TRUE(dst.combine(-1, 2, 3, 3, src, 0, 0));
    const QImage r = dst.toRgb();
    EXPECT_EQ(r.pixel(0, 2), qRgb(255, 255, 255));
    EXPECT_EQ(r.pixel(1, 3), qRgb(255, 255, 255));
    EXPECT_EQ(r.pixel(2, 2), qRgb(0, 0, 0));
    EXPECT_EQ(r.pixel(0, 1), qRgb(0, 0, 0));
    ASSERT_TRUE(dst.combine(0, 0, 1, 1, src, 0, 0, true));
    // Mixing with mix set averages white and black per channel: (0 + 255) / 2 gives 127.
    EXPECT_EQ(dst.toRgb().pixel(0, 0), qRgb(127, 127, 127));
    // A placement wholly outside the picture still reports success and changes nothing.
    EXPECT_TRUE(dst.combine(10, 10, 3, 3, src, 0, 0)); // wholly outside: nothing
}

// A 64 by 16 grey ramp whose grey at column x is 4x, from 0 to 252, with a mean of 126.
QImage greyRamp()
{
    QImage ramp(64, 16, QImage::Format_RGB32);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 64; ++x)
            ramp.setPixel(x, y, qRgb(x * 4, x * 4, x * 4));
    return ramp;
}

// Average qGray over every pixel, used to compare how bright a reduced picture stays.
double meanGrey(const QImage &img)
{
    double s = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            s += qGray(img.pixel(x, y));
    return s / (img.width() * img.height());
}

TEST(ColourRes, EveryDitheringKeepsTheMeanWithPaletteColoursOnly)
{
    const QImage ramp = greyRamp();
    const double mean = meanGrey(ramp);
    const Image::Dither all[] = {Image::Dither::None, Image::Dither::FloydSteinberg, Image::Dither::Stucki,
                                 Image::Dither::Burkes, Image::Dither::Sierra, Image::Dither::StevensonArce,
                                 Image::Dither::Jarvis, Image::Dither::Ordered};
    // At 1 and 4 bits each method must give at most 2^bits palette entries and use no colour
    // outside them.
    for (int bits : {1, 4}) {
        for (Image::Dither d : all) {
            SCOPED_TRACE(testing::Message() << "bits " << bits << " dither " << int(d));
            Image img(ramp);
            ASSERT_TRUE(img.colourRes(bits, Image::Palette::System, d));
            EXPECT_EQ(img.bits(), bits);
            const QList<QRgb> pal = img.palette();
            EXPECT_LE(pal.size(), 1 << bits);
            const QImage out = img.toRgb();
            for (int y = 0; y < out.height(); ++y)
                for (int x = 0; x < out.width(); ++x)
                    ASSERT_TRUE(pal.contains(out.pixel(x, y)));
            // One bit with no dithering is a threshold; every other case keeps the mean.
            if (!(bits == 1 && d == Image::Dither::None))
                EXPECT_NEAR(meanGrey(out), mean, bits == 1 ? 8.0 : 4.0);
        }
    }
}

TEST(ColourRes, FewColoursKeepEveryPixelAndSixteenBitsIs555)
{
    Image img;
    ASSERT_TRUE(img.load(fixture("quads.png")));
    const QImage before = img.toRgb();
    Image g = img;
    // quads.png has few enough colours for a 16-entry optimised table, so even error diffusion
    // leaves every pixel unchanged.
    ASSERT_TRUE(g.colourRes(4, Image::Palette::Optimised, Image::Dither::FloydSteinberg));
    EXPECT_TRUE(samePixels(g.toRgb(), before));
    Image o = img;
    ASSERT_TRUE(o.colourRes(8, Image::Palette::Optimised, Image::Dither::Ordered));
    EXPECT_TRUE(samePixels(o.toRgb(), before));
    Image ramp(greyRamp());
    // 16 bits stores five bits per channel; widening them to eight repeats the top three bits at
    // the bottom, so 10101 becomes 10101101, 173, whose low bits 101 equal its top bits.
    ASSERT_TRUE(ramp.colourRes(16, Image::Palette::None, Image::Dither::None));
    EXPECT_EQ(ramp.bits(), 16);
    for (int x = 0; x < 64; ++x)
        EXPECT_EQ(qRed(ramp.toRgb().pixel(x, 0)) & 7, qRed(ramp.toRgb().pixel(x, 0)) >> 5);
    // Median cut on many colours fills the table.
    QImage many(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            many.setPixel(x, y, qRgb(x * 4, y * 4, (x + y) * 2));
    Image m(many);
    ASSERT_TRUE(m.colourRes(8, Image::Palette::Optimised, Image::Dither::FloydSteinberg));
    EXPECT_EQ(m.palette().size(), 256);
    Image s(many);
    // With the system palette every colour from systemColours must be present in the table,
    // whether used or not.
    ASSERT_TRUE(s.colourRes(8, Image::Palette::System, Image::Dither::None));
    for (QRgb c : ColourReduction::systemColours())
        EXPECT_TRUE(s.palette().contains(c));
}

TEST(ColourRes, KernelTableWeightsSumToTheirDivisor)
{
    // Ordered dithering is left out here: only the error-diffusion methods are asked for a kernel.
    for (Image::Dither d : {Image::Dither::FloydSteinberg, Image::Dither::Stucki, Image::Dither::Burkes,
                            Image::Dither::Sierra, Image::Dither::StevensonArce, Image::Dither::Jarvis}) {
        const ColourReduction::Kernel *k = ColourReduction::kernel(d);
        ASSERT_NE(k, nullptr);
        int sum = 0;
        for (const auto &t : k->taps) {
            sum += t.weight;
            // A tap must point right on the current row or to a later row, so error goes only to
            // pixels not yet processed.
            EXPECT_TRUE(t.dy > 0 || t.dx > 0) << k->name; // only pixels not yet visited
        }
        // Weights summing to the divisor pass on all of each pixel's error.
        EXPECT_EQ(sum, k->divisor) << k->name;
    }
}

} // namespace

namespace {

TEST(ImageLoad, OwnTgaAndPcxDecodersMatchTheReference)
{
    Image quads, grey;
    // quads.png and gif16.gif serve as references: the TGA and PCX fixtures must decode to the
    // same pixels.
    ASSERT_TRUE(quads.load(fixture("quads.png")));
    ASSERT_TRUE(grey.load(fixture("gif16.gif")));
    // ImageMagick 6 writes the rows top first and marks the file bottom-left
    // (its own -auto-orient turns it over): the header decides.
    Image upsideDown = quads;
    upsideDown.flip();
    struct Case { const char *file; int bits; const Image *ref; } cases[] = {
        {"t1.tga", 4, &grey},   {"t9.tga", 4, &grey},    {"t3.tga", 8, &grey},  {"t11.tga", 8, &grey},
        {"t2.tga", 24, &upsideDown}, {"t10.tga", 24, &upsideDown}, {"t2top.tga", 24, &quads},
        {"p8.pcx", 8, &grey},   {"p24.pcx", 24, &quads}, {"p1.pcx", 24, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        Image img;
        ASSERT_TRUE(img.load(fixture(c.file))) << img.errorText().toStdString();
        EXPECT_EQ(img.bits(), c.bits);
        if (c.ref)
            EXPECT_TRUE(samePixels(img.toRgb(), c.ref->toRgb()));
    }
    Image mono, p1;
    ASSERT_TRUE(mono.load(fixture("mono1.bmp")));
    ASSERT_TRUE(p1.load(fixture("p1.pcx")));
    // p1.pcx loads as 24 bits but must show the same pixels as mono1.bmp.
    EXPECT_TRUE(samePixels(p1.toRgb(), mono.toRgb()));
}

TEST(ImageLoad, DamagedTgaAndPcxFail)
{
    TestEnv env;
    const QByteArray tga = readFixture("t10.tga"), pcx = readFixture("p24.pcx"), cmap = readFixture("t1.tga");
    QByteArray hugeTga = tga;
    // In a TGA header bytes 12 to 15 hold the little-endian width and height, here set to 65535
    // each.
    hugeTga[12] = hugeTga[13] = hugeTga[14] = hugeTga[15] = char(0xff);
    QByteArray badDepth = tga;
    // Byte 16 of a TGA header is the pixel depth; 12 is not a depth the reader takes.
    badDepth[16] = 12;
    QByteArray hugePcx = pcx;
    // In a PCX header bytes 8 to 11 hold the maximum x and y, here 65535 each.
    hugePcx[8] = hugePcx[9] = hugePcx[10] = hugePcx[11] = char(0xff);
    QByteArray shortLine = pcx;
    // Bytes 66 and 67 of a PCX header give the bytes per scan line; 1 is too short for the
    // picture's width.
    shortLine[66] = 1;
    shortLine[67] = 0;
    const std::pair<const char *, QByteArray> cases[] = {
        {"cut.tga", tga.left(30)},        {"head.tga", tga.left(10)},   {"huge.tga", hugeTga},
        {"depth.tga", badDepth},          {"map.tga", cmap.left(40)},   {"cut.pcx", pcx.left(140)},
        {"head.pcx", pcx.left(100)},      {"huge.pcx", hugePcx},        {"line.pcx", shortLine},
    };
    // Every damaged file must fail with an error text; no picture is created first.
    for (const auto &[name, bytes] : cases) {
        SCOPED_TRACE(name);
        Image img;
        EXPECT_FALSE(img.load(env.writeFile(name, bytes)));
        EXPECT_FALSE(img.errorText().isEmpty());
    }
}

} // namespace
