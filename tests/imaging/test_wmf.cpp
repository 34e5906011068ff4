// The Windows metafile player: small metafiles written here record by
// record, played and checked pixel by pixel; damaged ones fail or skip
// the damage.
#include "ImagingTestUtil.h"

#include "imaging/Image.h"
#include "imaging/RasterCodecs.h"
#include "imaging/WmfPlayer.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

// Writes a metafile: an optional placeable header, the standard header
// and the records given.
class WmfWriter {
public:
    // Placeable frame in logical units with its units per inch.
    void placeable(qint16 l, qint16 t, qint16 r, qint16 b, quint16 inch)
    {
        m_placeable = true;
        m_frame = {l, t, r, b};
        m_inch = inch;
    }
    void objects(quint16 n) { m_objects = n; }

    // One record: the function and its parameters as 16-bit words.
    WmfWriter &rec(quint16 func, std::initializer_list<int> words, const QByteArray &tail = {})
    {
        QByteArray body;
        for (int w : words)
            put16(body, quint16(w));
        body += tail;
        if (body.size() % 2)
            body += '\0';
        put32(m_records, quint32(3 + body.size() / 2));
        put16(m_records, func);
        m_records += body;
        return *this;
    }
    // A raw record size (for damaged files).
    WmfWriter &raw(quint32 sizeWords, quint16 func, const QByteArray &body = {})
    {
        put32(m_records, sizeWords);
        put16(m_records, func);
        m_records += body;
        return *this;
    }

    WmfWriter &windowOrg(int x, int y) { return rec(0x020B, {y, x}); }
    WmfWriter &windowExt(int x, int y) { return rec(0x020C, {y, x}); }
    WmfWriter &pen(int style, int width, QRgb c) { return rec(0x02FA, {style, width, 0, lo(c), hi(c)}); }
    WmfWriter &brush(int style, QRgb c, int hatch = 0) { return rec(0x02FC, {style, lo(c), hi(c), hatch}); }
    WmfWriter &select(int i) { return rec(0x012D, {i}); }
    WmfWriter &remove(int i) { return rec(0x01F0, {i}); }
    WmfWriter &rectangle(int l, int t, int r, int b) { return rec(0x041B, {b, r, t, l}); }
    WmfWriter &ellipse(int l, int t, int r, int b) { return rec(0x0418, {b, r, t, l}); }
    WmfWriter &moveTo(int x, int y) { return rec(0x0214, {y, x}); }
    WmfWriter &lineTo(int x, int y) { return rec(0x0213, {y, x}); }
    WmfWriter &textColour(QRgb c) { return rec(0x0209, {lo(c), hi(c)}); }
    WmfWriter &textOut(int x, int y, const QByteArray &text)
    {
        QByteArray tail = text;
        if (tail.size() % 2)
            tail += '\0';
        put16(tail, quint16(y));
        put16(tail, quint16(x));
        return rec(0x0521, {int(text.size())}, tail);
    }
    WmfWriter &font(int height, const QByteArray &face)
    {
        QByteArray tail = face.leftJustified(32, '\0', true);
        return rec(0x02FB, {height, 0, 0, 0, 400, 0, 0, 0, 0}, tail);
    }

    QByteArray bytes(bool withEof = true) const
    {
        QByteArray records = m_records;
        if (withEof) {
            put32(records, 3);
            put16(records, 0);
        }
        QByteArray out;
        if (m_placeable) {
            put32(out, 0x9AC6CDD7u);
            put16(out, 0);
            for (qint16 v : m_frame)
                put16(out, quint16(v));
            put16(out, m_inch);
            put32(out, 0);
            quint16 sum = 0;
            for (int i = 0; i < 20; i += 2)
                sum ^= qFromLittleEndian<quint16>(out.constData() + i);
            put16(out, sum);
        }
        put16(out, 1);
        put16(out, 9);
        put16(out, 0x0300);
        put32(out, quint32((18 + records.size()) / 2));
        put16(out, m_objects);
        put32(out, 0);
        put16(out, 0);
        return out + records;
    }

    static int lo(QRgb c) { return qRed(c) | (qGreen(c) << 8); }
    static int hi(QRgb c) { return qBlue(c); }
    static void put16(QByteArray &b, quint16 v)
    {
        b += char(v & 0xff);
        b += char(v >> 8);
    }
    static void put32(QByteArray &b, quint32 v)
    {
        put16(b, quint16(v & 0xffff));
        put16(b, quint16(v >> 16));
    }

private:
    bool m_placeable = false;
    std::array<qint16, 4> m_frame{};
    quint16 m_inch = 0;
    quint16 m_objects = 8;
    QByteArray m_records;
};

constexpr QRgb Red = qRgb(255, 0, 0), White = qRgb(255, 255, 255), Black = qRgb(0, 0, 0);

// 1440 units per inch, 15 units a pixel: a frame of 1500 × 900 units is 100 × 60 pixels.
WmfWriter twips()
{
    WmfWriter w;
    w.placeable(0, 0, 1500, 900, 1440);
    w.windowOrg(0, 0).windowExt(1500, 900);
    return w;
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QImage play(const QByteArray &bytes, QString *error = nullptr)
{
    QImage img;
    QString err;
    const bool ok = WmfPlayer::render(bytes, img, err);
    if (error)
        *error = err;
    return ok ? img : QImage();
}

int countNot(const QImage &img, QRect r, QRgb colour)
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += img.pixel(x, y) != colour;
    return n;
}

// A 24-bit bottom-up DIB of 2 × 2 pixels: bottom row blue, green; top row red, white.
QByteArray dib2x2()
{
    QByteArray d;
    WmfWriter::put32(d, 40);
    WmfWriter::put32(d, 2);
    WmfWriter::put32(d, 2);
    WmfWriter::put16(d, 1);
    WmfWriter::put16(d, 24);
    for (int i = 0; i < 6; ++i)
        WmfWriter::put32(d, 0);
    const uchar rows[] = {255, 0, 0, 0, 255, 0, 0, 0,        // bottom: blue, green (BGR), padding
                          0, 0, 255, 255, 255, 255, 0, 0}; // top: red, white
    d.append(reinterpret_cast<const char *>(rows), sizeof rows);
    return d;
}

} // namespace

TEST(Wmf, PlaceableFrameSetsTheSizeAndARectangleLandsInPlace)
{
    WmfWriter w = twips();
    w.pen(5, 0, Black).select(0).brush(0, Red).select(1).rectangle(150, 150, 750, 450);
    const QImage img = play(w.bytes());
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.size(), QSize(100, 60));
    // Pixels 10..49 × 10..29 are red, everything else white.
    EXPECT_EQ(countNot(img, QRect(10, 10, 40, 20), Red), 0);
    EXPECT_EQ(img.pixel(9, 10), White);
    EXPECT_EQ(img.pixel(50, 29), White);
    EXPECT_EQ(img.pixel(10, 30), White);
    EXPECT_EQ(img.pixel(10, 9), White);
    EXPECT_EQ(countNot(img, QRect(60, 0, 40, 60), White), 0);
    EXPECT_EQ(WmfPlayer::placeableSize(w.bytes()), QSize(100, 60));
}

TEST(Wmf, WindowExtentSizesAPlainMetafileAndMayFlipIt)
{
    // No placeable header: 200 × 100 from the window; y counts upwards.
    WmfWriter w;
    w.windowOrg(0, 100).windowExt(200, -100);
    w.pen(5, 0, Black).select(0).brush(0, Red).select(1).rectangle(0, 0, 20, 10);
    const QImage img = play(w.bytes());
    ASSERT_EQ(img.size(), QSize(200, 100));
    EXPECT_EQ(img.pixel(5, 95), Red); // the bottom-left corner
    EXPECT_EQ(img.pixel(5, 5), White);
    EXPECT_EQ(countNot(img, QRect(0, 90, 20, 10), Red), 0);
}

TEST(Wmf, LinesPensAndObjectTable)
{
    WmfWriter w = twips();
    w.objects(2);
    w.pen(0, 0, qRgb(0, 0, 255)).select(0); // a one-pixel blue pen
    w.moveTo(150, 300).lineTo(1350, 300);   // y = 20 pixels
    w.remove(0).select(0).select(99);       // deleted and unknown objects change nothing
    w.moveTo(150, 600).lineTo(1350, 600);   // still blue
    // A full table grows rather than losing the object.
    w.brush(0, Red).brush(0, qRgb(0, 255, 0)).brush(0, Black).select(2);
    w.rec(0x001E, {});                     // SaveDC
    w.select(1).rec(0x0127, {0xFFFF});     // RestoreDC(-1): back to the black brush
    w.pen(5, 0, Black).select(3).rectangle(1200, 750, 1350, 870);
    const QImage img = play(w.bytes());
    ASSERT_FALSE(img.isNull());
    for (int x = 12; x < 88; x += 7) {
        EXPECT_EQ(img.pixel(x, 20), qRgb(0, 0, 255)) << x;
        EXPECT_EQ(img.pixel(x, 40), qRgb(0, 0, 255)) << x;
        EXPECT_EQ(img.pixel(x, 30), White) << x;
    }
    EXPECT_EQ(img.pixel(85, 55), Black);
}

TEST(Wmf, TextDrawsInsideItsBox)
{
    WmfWriter w = twips();
    w.font(-300, "DejaVu Sans").select(0).textColour(Black);
    w.rec(0x0102, {1}); // transparent background
    w.textOut(150, 150, "HH");
    const QImage img = play(w.bytes());
    ASSERT_FALSE(img.isNull());
    // 20-pixel letters from (10, 10), top-aligned.
    EXPECT_GT(countNot(img, QRect(10, 10, 40, 22), White), 20);
    EXPECT_EQ(countNot(img, QRect(0, 0, 100, 8), White), 0);
    EXPECT_EQ(countNot(img, QRect(0, 40, 100, 20), White), 0);
    EXPECT_EQ(countNot(img, QRect(60, 0, 40, 60), White), 0);
}

TEST(Wmf, DibBlitsKeepRowOrderAndStretch)
{
    const QByteArray dib = dib2x2();
    for (int func : {0x0F43, 0x0B41}) {
        WmfWriter w = twips();
        if (func == 0x0F43) // StretchDIBits: rop, usage, src h w y x, dest h w y x
            w.rec(func, {0x0020, 0x00CC, 0, 2, 2, 0, 0, 300, 300, 150, 150}, dib);
        else // DIBStretchBlt: rop, src h w y x, dest h w y x
            w.rec(func, {0x0020, 0x00CC, 2, 2, 0, 0, 300, 300, 150, 150}, dib);
        const QImage img = play(w.bytes());
        ASSERT_FALSE(img.isNull()) << func;
        // 20 × 20 pixels from (10, 10): red top-left, white top-right, blue and green below.
        EXPECT_EQ(img.pixel(12, 12), Red) << func;
        EXPECT_EQ(img.pixel(27, 12), White) << func;
        EXPECT_EQ(img.pixel(12, 27), qRgb(0, 0, 255)) << func;
        EXPECT_EQ(img.pixel(27, 27), qRgb(0, 255, 0)) << func;
        EXPECT_EQ(img.pixel(31, 27), White) << func;
        EXPECT_EQ(img.pixel(9, 12), White) << func;
    }
    // DIBBitBlt, one unit a pixel: the bitmap as it is, then its bottom-right pixel alone.
    WmfWriter w;
    w.windowExt(100, 60);
    w.rec(0x0940, {0x0020, 0x00CC, 0, 0, 2, 2, 10, 10}, dib); // rop, src y x, h w y x
    w.rec(0x0940, {0x0020, 0x00CC, 0, 1, 1, 1, 20, 20}, dib); // source (1, 0) from the bottom: green
    const QImage img = play(w.bytes());
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.pixel(10, 10), Red);
    EXPECT_EQ(img.pixel(11, 10), White);
    EXPECT_EQ(img.pixel(10, 11), qRgb(0, 0, 255));
    EXPECT_EQ(img.pixel(11, 11), qRgb(0, 255, 0));
    EXPECT_EQ(img.pixel(20, 20), qRgb(0, 255, 0));
    EXPECT_EQ(img.pixel(21, 20), White);
    EXPECT_EQ(img.pixel(12, 10), White);
}

TEST(Wmf, ShapesArcsAndPolygonsDraw)
{
    WmfWriter w = twips();
    w.pen(5, 0, Black).select(0).brush(0, Red).select(1);
    w.ellipse(0, 0, 600, 600);                                         // circle 0..40
    w.rec(0x081A, {0, 1050, 900, 1050, 900, 1500, 0, 600});           // pie: right half of 600..1500
    w.rec(0x0324, {3, 0, 900, 300, 900, 0, 600});                      // triangle at bottom-left
    w.rec(0x0538, {2, 4, 4, 750, 0, 900, 0, 900, 150, 750, 150,        // two squares
                   1050, 0, 1200, 0, 1200, 150, 1050, 150});
    const QImage img = play(w.bytes());
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.pixel(20, 20), Red);  // circle centre
    EXPECT_EQ(img.pixel(1, 1), White);  // outside the circle's corner
    EXPECT_EQ(img.pixel(90, 20), Red);  // pie: right of its centre (70, 30), above
    EXPECT_EQ(img.pixel(48, 30), White); // left of the pie's centre: not drawn
    EXPECT_EQ(img.pixel(3, 57), Red);   // triangle
    EXPECT_EQ(img.pixel(55, 5), Red);   // first square
    EXPECT_EQ(img.pixel(75, 5), Red);   // second square
    EXPECT_EQ(img.pixel(65, 5), White); // between them
}

TEST(Wmf, DamagedMetafilesFailOrSkipTheDamage)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        bool plays;
    };
    const QByteArray good = twips().bytes();
    WmfWriter zeroSize = twips();
    zeroSize.raw(0, 0x041B);
    WmfWriter pastEnd = twips();
    pastEnd.raw(1000, 0x041B, QByteArray(8, '\0'));
    WmfWriter noInch;
    noInch.placeable(0, 0, 100, 100, 0);
    WmfWriter huge;
    huge.placeable(-32768, -32768, 32767, 32767, 1);
    WmfWriter noSize; // neither placeable nor a window extent
    noSize.rectangle(0, 0, 10, 10);
    WmfWriter shortRecords = twips();
    shortRecords.rec(0x041B, {1, 2})                 // rectangle without all corners
        .rec(0x0324, {30000, 0, 0})                  // more points than the record holds
        .rec(0x0538, {2, 30000, 30000, 0, 0})        // poly-polygon counts past the end
        .rec(0x0521, {5000})                         // text longer than the record
        .rec(0x0A32, {0, 0, 10, 6, 0})               // ExtTextOut cut in its rectangle
        .rec(0x0F43, {0x20, 0xCC, 0, 2, 2, 0, 0, 10, 10, 0, 0}, QByteArray("\x28\0\0\0", 4)) // DIB cut
        .rec(0x0F43, {0x20, 0xCC, 0, 2, 2, 0, 0, 10, 10, 0, 0},                               // DIB too large
             QByteArray::fromHex("28000000ffff0000ffff000001001800000000000000000000000000000000000000000000000000"))
        .rec(0x0127, {50})                           // RestoreDC with nothing saved
        .rec(0x0410, {0, 1, 0, 1})                   // ScaleWindowExt by 1/0
        .rec(0x020C, {0, 0})                         // empty window extent
        .rec(0x7777, {1, 2, 3});                     // unknown record
    shortRecords.pen(5, 0, Black).select(0).brush(0, Red).select(1).rectangle(150, 150, 300, 300);
    const Case cases[] = {
        {"good", good, true},
        {"empty", {}, false},
        {"cut placeable", good.left(10), false},
        {"cut standard header", good.left(30), false},
        {"record of size zero", zeroSize.bytes(false), false},
        {"record past the end", pastEnd.bytes(false), false},
        {"no units per inch", noInch.bytes(), false},
        {"past the allocation limit", huge.bytes(), false},
        {"no picture size", noSize.bytes(), false},
        {"short records skipped", shortRecords.bytes(), true},
        {"no end record", twips().bytes(false), true},
    };
    for (const Case &c : cases) {
        QString error;
        const QImage img = play(c.bytes, &error);
        EXPECT_EQ(!img.isNull(), c.plays) << c.name;
        EXPECT_EQ(error.isEmpty(), c.plays) << c.name << " " << error.toStdString();
    }
    // What follows the damaged records still draws.
    EXPECT_EQ(play(shortRecords.bytes()).pixel(15, 15), Red);
}

TEST(Wmf, ImageLoadsMetafilesByNameAndContent)
{
    WmfWriter w = twips();
    w.pen(5, 0, Black).select(0).brush(0, Red).select(1).rectangle(150, 150, 750, 450);
    QTemporaryDir dir;
    const QString named = dir.filePath(QStringLiteral("drawing.WMF"));
    const QString unnamed = dir.filePath(QStringLiteral("drawing.dat"));
    ASSERT_TRUE(writeBytes(named, w.bytes()));
    ASSERT_TRUE(writeBytes(unnamed, w.bytes()));
    for (const QString &path : {named, unnamed}) {
        Image img;
        ASSERT_TRUE(img.load(path)) << img.errorText().toStdString();
        EXPECT_EQ(img.width(), 100);
        EXPECT_EQ(img.height(), 60);
        EXPECT_EQ(img.bits(), 24);
        EXPECT_EQ(img.qimage().pixel(20, 20), Red);
    }
    Image fromBytes;
    ASSERT_TRUE(fromBytes.loadData(w.bytes()));
    EXPECT_EQ(fromBytes.qimage().pixel(20, 20), Red);
    const ImageFileInfo info = imageFileInfo(named);
    EXPECT_TRUE(info.ok);
    EXPECT_EQ(info.width, 100);
    EXPECT_EQ(info.height, 60);
    // A broken metafile fails with a reason and leaves the picture as it was.
    ASSERT_TRUE(writeBytes(named, w.bytes().left(30)));
    EXPECT_FALSE(fromBytes.load(named));
    EXPECT_FALSE(fromBytes.errorText().isEmpty());
    EXPECT_EQ(fromBytes.width(), 100);
}

// Inputs the fuzzers once crashed or hung on (fuzz/imaging/regressions)
// decode without harm, through every decoder of the loader.
TEST(FuzzRegressions, DecodeSafely)
{
    const QDir dir(QStringLiteral(PEXORA_SOURCE_DIR "/fuzz/imaging/regressions"));
    const QStringList names = dir.entryList(QDir::Files);
    EXPECT_FALSE(names.isEmpty());
    for (const QString &name : names) {
        const QByteArray bytes = TestEnv::readFile(dir.filePath(name));
        QImage img;
        int bits = 0;
        QString error;
        (void)WmfPlayer::render(bytes, img, error, 16 << 20);
        (void)RasterCodecs::decodeTga(bytes, img, bits, error);
        (void)RasterCodecs::decodePcx(bytes, img, bits, error);
        Image loaded;
        (void)loaded.loadData(bytes);
        (void)loaded.load(dir.filePath(name));
        SUCCEED() << name.toStdString();
    }
}
