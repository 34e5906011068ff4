/*
 * Exercises the image-editing functions directly: drop shadows, resizing, canvas placement,
 * bevels, rotation, text drawing, save-depth and extension rules, the undo/redo history, and
 * parsing and applying text edit steps. The helpers in the anonymous namespace build plain or
 * patterned pictures and compare pixels on their low 24 bits, so alpha never counts. Each test
 * checks output sizes and a few sampled pixels whose values follow from the arguments passed.
 */
#include "ImagingTestUtil.h"
#include "imaging/ImageEdits.h"

#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ImageEdits;

namespace {

// Builds a 24-bit picture filled with one colour; the result of create is not checked here.
Image plain(int w, int h, QColor c)
{
    Image i;
    i.create(w, h, 24, c);
    return i;
}

// A picture whose every pixel differs, so a copy can be found exactly.
Image pattern(int w, int h)
{
    // Each channel comes from the coordinates, e.g. pixel (10, 5) is qRgb(20, 20, 15).
    QImage q(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            q.setPixel(x, y, qRgb(x * 2 % 256, y * 4 % 256, (x + y) % 256));
    return Image(q);
}

// True when small appears in big with its top-left at `at`; there is no bounds check, so `at` plus
// small's size must fit inside big.
bool containsAt(const Image &big, const Image &small, QPoint at)
{
    const QImage b = big.toRgb(), s = small.toRgb();
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x)
            if ((b.pixel(at.x() + x, at.y() + y) & 0xffffff) != (s.pixel(x, y) & 0xffffff))
                return false;
    return true;
}

// Reads only the red channel, which gives the level wherever the pixel is grey.
int grey(const Image &i, int x, int y) { return qRed(i.toRgb().pixel(x, y)); }

// The box of pixels that differ from the background colour.
QRect inkBox(const Image &i, QRgb background)
{
    const QImage q = i.toRgb();
    // Starts as a null rectangle and grows by uniting 1×1 rectangles, so it stays empty when every
    // pixel matches the background.
    QRect box;
    for (int y = 0; y < q.height(); ++y)
        for (int x = 0; x < q.width(); ++x)
            if ((q.pixel(x, y) & 0xffffff) != (background & 0xffffff))
                box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace

// The output grows by the sum of the second and fourth arguments (5 + 10 = 15), so 100×50 becomes
// 115×65. Direction 0 (shadow top-left) pushes the picture to (15, 15), direction 2 (bottom-right)
// leaves it at (0, 0).
TEST(ImageEdits, DropShadowSizeAndPicturePlace)
{
    const Image src = pattern(100, 50);
    const QPoint where[] = {{15, 15}, {0, 15}, {0, 0}, {15, 0}};
    for (int dir = 0; dir < 4; ++dir) {
        SCOPED_TRACE(dir);
        const Image out = dropShadow(src, 5, 1, 10, dir, Qt::white);
        EXPECT_EQ(out.width(), 115);
        EXPECT_EQ(out.height(), 65);
        EXPECT_EQ(out.bits(), 24);
        EXPECT_TRUE(containsAt(out, src, where[dir]));
    }
}

TEST(ImageEdits, DropShadowToneAndSoftEdge)
{
    // The brightness argument maps 1 to 128 and 1000 to 255, rising in between.
    EXPECT_EQ(shadowTone(1), 128);
    EXPECT_GT(shadowTone(501), shadowTone(1));
    EXPECT_EQ(shadowTone(1000), 255);
    // Bottom right with little softness: the shadow shows right of and
    // below the picture in its plain tone; beyond it the back colour stays.
    const Image hard = dropShadow(plain(100, 50, Qt::red), 10, 1, 1, 2, Qt::white);
    // 100 + 10 + 1 = 111. Column 105 lies right of the picture (0 to 99) but inside the shadow
    // offset by 10; row 55 is below it; (3, 58) is left of where the shadow starts, so it keeps
    // the white back colour.
    EXPECT_EQ(hard.width(), 111);
    EXPECT_EQ(grey(hard, 105, 30), 128);
    EXPECT_EQ(grey(hard, 50, 55), 128);
    EXPECT_EQ(hard.toRgb().pixel(3, 58) & 0xffffff, 0xffffffu);
    EXPECT_EQ(hard.toRgb().pixel(50, 20) & 0xffffff, QColor(Qt::red).rgb() & 0xffffff);
    // Softness blurs the shadow's edge between tone and back colour.
    const Image soft = dropShadow(plain(100, 50, Qt::red), 5, 1, 10, 2, Qt::white);
    // Column 104 is near the right edge of a shadow offset by 5, so blurring leaves it between the
    // plain tone and white.
    const int edge = grey(soft, 104, 30);
    EXPECT_GT(edge, 128);
    EXPECT_LT(edge, 255);
    // Brighter shadows.
    const Image light = dropShadow(plain(100, 50, Qt::red), 10, 501, 1, 2, Qt::white);
    // Brightness 501 gives the same level as shadowTone(501), so the tone is taken straight from
    // that function.
    EXPECT_EQ(grey(light, 105, 30), shadowTone(501));
}

TEST(ImageEdits, ResizeSliderRulesAndSizes)
{
    // Widths round halves to even (50.5 → 50, 51.5 → 52) while heights cut (25.5 → 25);
    // widthFollowingHeight turns the same 51.5 into 51.
    EXPECT_EQ(widthForPercent(101, 50), 50);  // 50.5 to the even neighbour
    EXPECT_EQ(widthForPercent(103, 50), 52);  // 51.5
    EXPECT_EQ(heightForPercent(51, 50), 25);  // 25.5 cut
    EXPECT_EQ(widthFollowingHeight(103, 50), 51);
    Image img = pattern(101, 51);
    QString err;
    ASSERT_TRUE(resizeImage(img, widthForPercent(101, 50), heightForPercent(51, 50), &err));
    EXPECT_EQ(img.width(), 50);
    EXPECT_EQ(img.height(), 25);
    // Fractional sides are accepted and land on 50 and 12.
    ASSERT_TRUE(resizeImage(img, 50.5, 12.5, &err)); // the x2 / 1/2 buttons leave fractions
    EXPECT_EQ(img.width(), 50);
    EXPECT_EQ(img.height(), 12);
    // Zero, negative, over 32767 and 0.4 each fail with the same message and leave the 8×8 picture
    // unchanged.
    struct Bad { double w, h; } bad[] = {{0, 10}, {10, -1}, {32768, 10}, {10, 40000}, {0.4, 5}};
    for (const Bad &b : bad) {
        SCOPED_TRACE(b.w);
        Image keep = pattern(8, 8);
        EXPECT_FALSE(resizeImage(keep, b.w, b.h, &err));
        EXPECT_EQ(err, QStringLiteral("The width and height must be between 1 and 32767 pixels."));
        EXPECT_EQ(keep.width(), 8);
    }
    // Within the sides but past the memory limit.
    Image keep = pattern(8, 8);
    // Each side is within range, but the size is refused, and the picture stays 8×8.
    EXPECT_FALSE(resizeImage(keep, 32767, 32767, &err));
    EXPECT_EQ(keep.width(), 8);
}

TEST(ImageEdits, CanvasPlacement)
{
    // Box numbers read a 3×3 grid row by row (0 top-left, 4 centre, 8 bottom-right). In a 100×100
    // canvas a 60×40 picture centred sits at (20, 30); odd or negative spare space rounds down,
    // 39/2 → 19 and -21/2 → -11.
    struct Case { int w, h, box; QPoint at; } cases[] = {
        {60, 40, 4, {20, 30}}, {60, 40, 8, {40, 60}}, {60, 40, 0, {0, 0}}, {60, 40, 2, {40, 0}},
        {60, 40, 6, {0, 60}},  {61, 41, 4, {19, 29}}, {120, 50, 4, {-10, 25}}, {121, 50, 4, {-11, 25}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.box);
        EXPECT_EQ(canvasOrigin(100, 100, c.w, c.h, c.box), c.at);
    }
    Image img = pattern(60, 40);
    const Image old = img;
    QString err;
    // Box 8 puts the picture at (40, 60), and the uncovered area takes the fill colour, here blue
    // at (0, 0).
    ASSERT_TRUE(resizeCanvas(img, 100, 100, 8, Qt::blue, &err));
    EXPECT_EQ(img.width(), 100);
    EXPECT_TRUE(containsAt(img, old, {40, 60}));
    EXPECT_EQ(img.toRgb().pixel(0, 0) & 0xffffff, QColor(Qt::blue).rgb() & 0xffffff);
    // A smaller canvas cuts the picture.
    Image cut = pattern(60, 40);
    // With box 0 the smaller canvas keeps the top-left of the picture; a zero width is refused.
    ASSERT_TRUE(resizeCanvas(cut, 20, 10, 0, Qt::white, &err));
    EXPECT_EQ(cut.toRgb().pixel(5, 5), old.toRgb().pixel(5, 5));
    EXPECT_FALSE(resizeCanvas(cut, 0, 10, 0, Qt::white, &err));
}

TEST(ImageEdits, BevelStraightAndRamp)
{
    Image src;
    ASSERT_TRUE(src.create(60, 40, 24, QColor(128, 128, 128)));
    // Light from corner 1 (top-left) with width 1: the top row and left column become 191,
    // including the two shared corners. The right column and bottom row become 91, the
    // bottom-right pixel and the inside stay 128.
    const Image straight = bevel(src, 1, 1, false);
    for (int x = 0; x < 60; ++x)
        EXPECT_EQ(grey(straight, x, 0), 191) << x;
    for (int y = 0; y < 40; ++y)
        EXPECT_EQ(grey(straight, 0, y), 191) << y;
    for (int y = 1; y <= 38; ++y)
        EXPECT_EQ(grey(straight, 59, y), 91) << y;
    for (int x = 1; x <= 58; ++x)
        EXPECT_EQ(grey(straight, x, 39), 91) << x;
    EXPECT_EQ(grey(straight, 59, 39), 128);
    EXPECT_EQ(grey(straight, 30, 20), 128);
    EXPECT_EQ(grey(straight, 1, 1), 128);

    // A ramp of width 2 shades row 0 to 64 and row 1 to 127, then row 2 is untouched; on the dark
    // right side both columns are 91.
    const Image ramp = bevel(src, 1, 2, true);
    EXPECT_EQ(grey(ramp, 30, 0), 64);
    EXPECT_EQ(grey(ramp, 30, 1), 127);
    EXPECT_EQ(grey(ramp, 30, 2), 128);
    EXPECT_EQ(grey(ramp, 59, 20), 91);
    EXPECT_EQ(grey(ramp, 58, 20), 91);
    EXPECT_EQ(grey(ramp, 57, 20), 128);

    // Soft ramp with W 1: steps of grey 0 and 255 (mixed with 128).
    const Image one = bevel(src, 1, 1, true);
    EXPECT_EQ(grey(one, 30, 0), 64);

    // Lit from the bottom right the light sides swap.
    const Image br = bevel(src, 3, 1, false);
    EXPECT_EQ(grey(br, 59, 20), 191);
    EXPECT_EQ(grey(br, 30, 0), 91);
}

TEST(ImageEdits, BevelNarrowPictures)
{
    // The three cases fit half the shorter side rounded down, with 1 as the floor: 40/2 = 20, 3/2
    // → 1, and 1×1 still gives 1.
    EXPECT_EQ(bevelMaxWidth(60, 40), 20);
    EXPECT_EQ(bevelMaxWidth(5, 3), 1);
    EXPECT_EQ(bevelMaxWidth(1, 1), 1);
    Image small;
    ASSERT_TRUE(small.create(5, 3, 24, QColor(128, 128, 128)));
    // On 5×3 only the border is bevelled, so the middle pixel (2, 1) stays 128.
    const Image b = bevel(small, 1, 9, false); // clamped to 1
    EXPECT_EQ(grey(b, 2, 1), 128);
    EXPECT_EQ(grey(b, 2, 0), 191);
    Image dot;
    ASSERT_TRUE(dot.create(1, 1, 24, QColor(128, 128, 128)));
    // A one-pixel picture bevels without changing size.
    const Image d = bevel(dot, 2, 1, true);
    EXPECT_EQ(d.width(), 1);
}

TEST(ImageEdits, RotateGrowsWithBlackCorners)
{
    Image img = plain(100, 50, Qt::white);
    QString err;
    // A quarter turn swaps the sides to 50×100.
    ASSERT_TRUE(rotateDegrees(img, 90, &err));
    EXPECT_EQ(img.width(), 50);
    EXPECT_EQ(img.height(), 100);
    Image tilted = plain(100, 100, Qt::white);
    // At 45° a 100×100 square grows to about its diagonal, 141.4; the new corners are black and
    // the centre stays white.
    ASSERT_TRUE(rotateDegrees(tilted, 45, &err));
    EXPECT_NEAR(tilted.width(), 142, 1);
    EXPECT_EQ(tilted.toRgb().pixel(1, 1) & 0xffffff, 0u);
    EXPECT_EQ(tilted.toRgb().pixel(71, 71) & 0xffffff, 0xffffffu);
}

TEST(ImageEdits, TextLandsAtThePointPerAlignment)
{
    // Size 12 gives a pixel size of 16 and 10 gives 13, both a third larger and rounded down.
    const QFont font = textFont(QStringLiteral("DejaVu Sans"), 12, true);
    EXPECT_EQ(font.pixelSize(), 16);
    EXPECT_EQ(textPixelSize(10), 13);
    EXPECT_TRUE(font.bold());
    struct Case { TextAlign align; const char *text; } cases[] = {
        {TextAlign::Left, "Hi"}, {TextAlign::Center, "Hi"}, {TextAlign::Right, "Hi"}, {TextAlign::Left, "Hi\nthere"}};
    QRect one;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        Image img = plain(200, 100, Qt::white);
        QString err;
        // The point is the top of the text: ink starts within 8 rows below y 30. Left text starts
        // within 4 columns of x 40, right text ends near the picture's right edge, and centred
        // text centres between x 40 and column 199.
        ASSERT_TRUE(drawText(img, QPoint(40, 30), c.align, font, Qt::black, QString::fromUtf8(c.text), &err));
        const QRect ink = inkBox(img, qRgb(255, 255, 255));
        ASSERT_FALSE(ink.isEmpty());
        EXPECT_GE(ink.top(), 30);
        EXPECT_LT(ink.top(), 30 + 8);
        if (c.align == TextAlign::Left) {
            EXPECT_GE(ink.left(), 40);
            EXPECT_LT(ink.left(), 44);
        } else if (c.align == TextAlign::Right) {
            EXPECT_GT(ink.right(), 195);
        } else {
            EXPECT_NEAR((ink.left() + ink.right()) / 2.0, (40 + 199) / 2.0, 3);
        }
        // The left "Hi" case comes first, so `one` is set before the two-line case at the end uses
        // it.
        if (QByteArray(c.text) == "Hi" && c.align == TextAlign::Left)
            one = ink;
        if (QByteArray(c.text).contains('\n')) {
            // The second line adds at least 14 rows, and "there" is wider than "Hi".
            EXPECT_GE(ink.height(), one.height() + 14); // a second line below
            EXPECT_GT(ink.width(), one.width());
        }
    }
}

TEST(ImageEdits, SaveRules)
{
    Image grey4, colour8, rgb, mono, deep16;
    ASSERT_TRUE(grey4.load(fixture("grey4.bmp")));
    ASSERT_TRUE(colour8.create(4, 4, 8, Qt::red));
    ASSERT_TRUE(rgb.create(4, 4, 24, Qt::red));
    ASSERT_TRUE(mono.create(4, 4, 1, Qt::black));
    ASSERT_TRUE(deep16.create(4, 4, 16, Qt::red));
    Image grey8;
    ASSERT_TRUE(grey8.create(4, 4, 8, QColor(90, 90, 90)));
    // GIF is always 8 bits. BMP turns 1 bit into 4 and 16 into 24, keeping 4, 8 and 24. JPEG keeps
    // 8 only for grey and gives 24 for colour 8-bit and 16-bit pictures.
    struct Case { const Image *img; Image::Format f; int bits; } cases[] = {
        {&grey4, Image::Format::Gif, 8},  {&rgb, Image::Format::Gif, 8},   {&mono, Image::Format::Bmp, 4},
        {&grey4, Image::Format::Bmp, 4},  {&colour8, Image::Format::Bmp, 8}, {&deep16, Image::Format::Bmp, 24},
        {&rgb, Image::Format::Bmp, 24},   {&rgb, Image::Format::Jpeg, 24}, {&colour8, Image::Format::Jpeg, 24},
        {&grey8, Image::Format::Jpeg, 8}, {&deep16, Image::Format::Jpeg, 24},
    };
    for (const Case &c : cases)
        EXPECT_EQ(saveDepth(c.f, *c.img), c.bits) << c.img->bits() << " " << int(c.f);

    // An extension is added unless the path already ends in the format's own extension in any
    // case; ".jpeg" is not taken for JPEG, and another format's extension stays with the new one
    // appended.
    EXPECT_EQ(withExtension(QStringLiteral("/x/pic"), Image::Format::Gif), QStringLiteral("/x/pic.gif"));
    EXPECT_EQ(withExtension(QStringLiteral("/x/pic.Gif"), Image::Format::Gif), QStringLiteral("/x/pic.Gif"));
    EXPECT_EQ(withExtension(QStringLiteral("/x/pic.JPG"), Image::Format::Jpeg), QStringLiteral("/x/pic.JPG"));
    EXPECT_EQ(withExtension(QStringLiteral("/x/pic.jpeg"), Image::Format::Jpeg), QStringLiteral("/x/pic.jpeg.jpg"));
    EXPECT_EQ(withExtension(QStringLiteral("/x/pic.gif"), Image::Format::Bmp), QStringLiteral("/x/pic.gif.bmp"));

    // A one-frame GIF file can be written back as GIF.
    EXPECT_TRUE(savableInPlace(fixture("gif16.gif"), Image::Format::Gif));
    // Two frames: the image block of a one-frame GIF repeated before the trailer.
    Image two;
    ASSERT_TRUE(two.create(4, 4, 1, Qt::black));
    const QByteArray one = two.encode(Image::Format::Gif, 1);
    // 19 bytes: the 6-byte header, the 7-byte logical screen descriptor and two 3-byte colour
    // entries; 0x2C is the image separator.
    const int block = 13 + 3 * 2; // header, screen descriptor, 2-colour table
    ASSERT_EQ(quint8(one.at(block)), 0x2C);
    QTemporaryDir dir;
    const QString animated = dir.filePath(QStringLiteral("anim.gif"));
    QFile f(animated);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Drops the trailing ';', repeats the frame from the separator up to that trailer, then closes
    // with ';' again.
    f.write(one.left(one.size() - 1) + one.mid(block, one.size() - 1 - block) + QByteArray(";"));
    f.close();
    EXPECT_FALSE(savableInPlace(animated, Image::Format::Gif));
    // An Other format, or an empty path, cannot be saved in place.
    EXPECT_FALSE(savableInPlace(fixture("gif16.gif"), Image::Format::Other));
    EXPECT_FALSE(savableInPlace(QString(), Image::Format::Jpeg));
}

TEST(ImageEdits, HistoryUndoRedoChains)
{
    EditHistory h;
    Image cur = plain(4, 4, Qt::red);
    // record keeps the picture before a change; undo swaps the current picture for the newest kept
    // one and saves the current one for redo. Here 4 and 5 are kept, and 6 is current.
    h.record(cur);
    cur = plain(5, 5, Qt::red);
    h.record(cur);
    cur = plain(6, 6, Qt::red);
    ASSERT_TRUE(h.undo(cur));
    EXPECT_EQ(cur.width(), 5);
    ASSERT_TRUE(h.undo(cur));
    EXPECT_EQ(cur.width(), 4);
    EXPECT_FALSE(h.undo(cur));
    ASSERT_TRUE(h.redo(cur));
    ASSERT_TRUE(h.redo(cur));
    EXPECT_EQ(cur.width(), 6);
    EXPECT_FALSE(h.redo(cur));
    // A new change after an undo drops the redo chain.
    h.undo(cur);
    h.record(cur);
    cur = plain(9, 9, Qt::red);
    EXPECT_FALSE(h.canRedo());
    EXPECT_EQ(h.undoLevels(), 2);
}

TEST(ImageEdits, HistoryKeepsLevelsWithinBudget)
{
    EditHistory many;
    // Thirty records of widths 4 to 33 keep only twenty levels, dropping the oldest, so undo
    // returns 33.
    for (int i = 0; i < 30; ++i)
        many.record(plain(4 + i, 4, Qt::red));
    EXPECT_EQ(many.undoLevels(), 20);
    Image cur = plain(1, 1, Qt::red);
    many.undo(cur);
    EXPECT_EQ(cur.width(), 33); // the newest levels stay

    const qint64 one = EditHistory::imageBytes(plain(100, 100, Qt::red));
    // A budget of three 100×100 pictures keeps three levels out of ten records.
    EditHistory tight(one * 3);
    for (int i = 0; i < 10; ++i)
        tight.record(plain(100, 100, Qt::red));
    EXPECT_EQ(tight.undoLevels(), 3);
    EXPECT_LE(tight.bytes(), one * 3);
    // A budget below one picture still keeps the newest level.
    EditHistory tiny(10);
    tiny.record(plain(100, 100, Qt::red));
    tiny.record(plain(100, 100, Qt::red));
    EXPECT_EQ(tiny.undoLevels(), 1); // never fewer than one
}

TEST(ImageEdits, StepsParseAndApply)
{
    // Steps are "name=arguments"; the sizes expected for the 100×50 pattern follow from each step,
    // e.g. the shadow gives 115×65 as in the drop-shadow test.
    struct Good { const char *text; int w, h; } good[] = {
        {"flip-horizontal", 100, 50},       {"rotate=90", 50, 100},          {"resize=40,20", 40, 20},
        {"resize-percent=50", 50, 25},      {"canvas=120,60,4,#FF0000", 120, 60}, {"colour=8,optimized,floyd-steinberg", 100, 50},
        {"emboss=NE,500", 100, 50},         {"shadow=5,1,10,2", 115, 65},    {"text=1,2,center,DejaVu Sans,12,#000000,a,b", 100, 50},
        {"button=1,3,ramp", 100, 50},       {"colour=16", 100, 50},
    };
    for (const Good &g : good) {
        SCOPED_TRACE(g.text);
        EditStep s;
        QString err;
        ASSERT_TRUE(parseStep(QString::fromUtf8(g.text), s, &err)) << err.toStdString();
        Image img = pattern(100, 50);
        ASSERT_TRUE(applyStep(img, s, &err)) << err.toStdString();
        EXPECT_EQ(img.width(), g.w);
        EXPECT_EQ(img.height(), g.h);
    }
    EditStep text;
    // The text is everything after the colour, commas included, and a written \n becomes a line
    // break.
    ASSERT_TRUE(parseStep(QStringLiteral("text=1,2,left,DejaVu Sans,12,#000000,a, b\\nc"), text, nullptr));
    EXPECT_EQ(text.text, QStringLiteral("a, b\nc"));

    // Each line has an unknown name, a missing or extra argument, or a value out of range or
    // unnamed; each must fail with a message.
    const char *bad[] = {"rotate=200", "resize=1", "canvas=10,10,9", "colour=24,current", "colour=7",
                         "emboss=X,5", "shadow=0,1,10,2", "text=1,2,middle,F,12,#000000,t", "button=5,1,straight",
                         "button=1,1,round", "flip-horizontal=1", "sharpen"};
    for (const char *b : bad) {
        EditStep s;
        QString err;
        EXPECT_FALSE(parseStep(QString::fromUtf8(b), s, &err)) << b;
        EXPECT_FALSE(err.isEmpty());
    }
    EditStep wide;
    // A width of 30 parses, but applying it to the 100×50 pattern is refused, and the refused flag
    // tells this apart from other failures.
    ASSERT_TRUE(parseStep(QStringLiteral("button=1,30,straight"), wide, nullptr));
    Image img = pattern(100, 50);
    bool refused = false;
    QString err;
    EXPECT_FALSE(applyStep(img, wide, &err, &refused));
    EXPECT_TRUE(refused);
}

TEST(ImageEdits, StepsTakeTheNamesTheDialogsShow)
{
    // The canvas boxes, shadow directions and light corners by the names of
    // their dialogs (any case, spaces or hyphens), or by their numbers.
    struct Case {
        const char *text;
        // The numbers the step holds; a canvas colour such as #FF0000 is not among them.
        QList<int> n;
    } cases[] = {
        {"canvas=10,10,Top left", {0}},         {"canvas=10,10,top-left", {0}},
        {"canvas=10,10,TOP", {1}},              {"canvas=10,10,top right", {2}},
        {"canvas=10,10,left", {3}},             {"canvas=10,10,Centre", {4}},
        {"canvas=10,10,center", {4}},           {"canvas=10,10,right", {5}},
        {"canvas=10,10,bottom_left", {6}},      {"canvas=10,10,Bottom", {7}},
        {"canvas=10,10, Bottom  Right ,#FF0000", {8}}, {"canvas=10,10,8", {8}},
        {"shadow=5,1,10,Top left", {5, 1, 10, 0}},   {"shadow=5,1,10,top-right", {5, 1, 10, 1}},
        {"shadow=5,1,10,BOTTOM RIGHT", {5, 1, 10, 2}}, {"shadow=5,1,10,bottom-left", {5, 1, 10, 3}},
        {"shadow=5,1,10,3", {5, 1, 10, 3}},
        {"button=top-left,2,straight", {1, 2}},      {"button=Top right,2,ramp", {2, 2}},
        {"button=bottom right,2,ramp", {3, 2}},      {"button=Light from the bottom left,2,ramp", {4, 2}},
        {"button=4,2,ramp", {4, 2}},
    };
    // Names match in any case, with spaces, hyphens or underscores, and "centre" or "center";
    // canvas boxes number 0 to 8, shadow corners 0 to 3 and button light corners 1 to 4.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EditStep s;
        QString err;
        ASSERT_TRUE(parseStep(QString::fromUtf8(c.text), s, &err)) << err.toStdString();
        EXPECT_EQ(s.n, c.n);
    }
    // A wrong name says which names there are.
    struct Bad {
        const char *text;
        const char *names;
    } bad[] = {
        {"canvas=10,10,middle", "top-left, top, top-right, left, centre, right, bottom-left, bottom, bottom-right"},
        {"canvas=10,10,9", "top-left, top, top-right, left, centre, right, bottom-left, bottom, bottom-right"},
        {"shadow=5,1,10,top", "top-left, top-right, bottom-right, bottom-left"},
        {"shadow=5,1,10,4", "top-left, top-right, bottom-right, bottom-left"},
        {"button=centre,2,straight", "top-left, top-right, bottom-right, bottom-left"},
        {"button=0,2,straight", "top-left, top-right, bottom-right, bottom-left"},
    };
    // Unknown names and numbers out of range both give a message listing the valid names in number
    // order.
    for (const Bad &b : bad) {
        SCOPED_TRACE(b.text);
        EditStep s;
        QString err;
        EXPECT_FALSE(parseStep(QString::fromUtf8(b.text), s, &err));
        EXPECT_TRUE(err.contains(QLatin1String(b.names))) << err.toStdString();
    }
}
