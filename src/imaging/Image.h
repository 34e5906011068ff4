#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <functional>

class QPainter;

// One picture as every window of the program holds it: a value class on
// QImage (copies are independent) that remembers the colour depth the
// picture was stored with. Pictures of 8 bits or fewer are held indexed
// with their palette; deeper ones as 32-bit RGB (ARGB when they carry
// transparency). Failures return false and leave an error text; nothing
// here shows a message.
//
// Depth rule: operations that only move pixels (mirror, flip, right-angle
// rotation, plain resizing, copying) keep depth and palette; operations
// that make new colours (resampling, free rotation, emboss, intensity,
// soften, mixing, drawing) turn 16 bits or fewer into 24. Only create() and
// colourRes() lower the depth.
class Image {
public:
    enum class Format { Jpeg, Gif, Bmp, Other };
    enum class Palette { Optimised, Current, System, None };
    enum class Dither { None, FloydSteinberg, Stucki, Burkes, Sierra, StevensonArce, Jarvis, Ordered };

    // One allocation limit for Qt's readers and our own decoders.
    static constexpr qint64 AllocationLimitBytes = qint64(1) << 30;

    Image() = default;
    explicit Image(const QImage &image); // bits from the format

    bool load(const QString &path);
    // The same from a file's bytes (the format found from its content).
    bool loadData(const QByteArray &bytes);
    // format Jpeg: bits 24 or 8 (greyscale), quality 2..100. Bmp: 24, 16, 8,
    // 4 or 1. Gif: 1..8. Written atomically; the picture itself is unchanged.
    bool save(const QString &path, Format format, int bits, int quality = 75) const;
    // The file's bytes for save() (empty with an error on failure).
    QByteArray encode(Format format, int bits, int quality = 75) const;
    // The depths offered for saving in each format, by the batch converter
    // and the command lines: JPEG 24 or 8 (greyscale), GIF 8, BMP 24, 8 or 4.
    static bool offeredDepth(Format format, int bits);

    bool isNull() const { return m_image.isNull(); }
    int width() const { return m_image.width(); }
    int height() const { return m_image.height(); }
    int bits() const { return m_image.isNull() ? 0 : m_bits; }
    QString errorText() const { return m_error; }
    // The stored pixels: Indexed8 at 8 bits or fewer, RGB32/ARGB32 above.
    const QImage &qimage() const { return m_image; }
    // A 32-bit copy for showing and drawing.
    QImage toRgb() const;
    QList<QRgb> palette() const { return m_image.colorTable(); }

    void clear();
    // A new picture of the given size and depth (1, 4, 8, 16, 24) filled
    // with colour. Sizes below 1 or past the limit fail and change nothing.
    bool create(int w, int h, int bits, QColor colour = Qt::white);
    void fill(QColor colour);
    bool resize(int w, int h, bool resample);
    // angle in hundredths of a degree, counter-clockwise.
    bool rotate(int hundredths, bool grow, QColor fill);
    void mirror();
    void flip();
    bool colourRes(int bits, Palette palette, Dither dither);
    // direction 0..7 = N, NE, E, SE, S, SW, W, NW; depth 0..1000.
    bool emboss(int direction, int depth);
    // change in tenths of a percent (-1000..1000).
    bool intensity(int change);
    bool soften(int amount);
    // Copies (or, with mix, averages) w x h pixels of source from (sx, sy)
    // to (x, y); the parts outside either picture are left out.
    bool combine(int x, int y, int w, int h, const Image &source, int sx, int sy, bool mix = false);
    // Draws with QPainter on the picture (which becomes 24 bits or more).
    bool paint(const std::function<void(QPainter &)> &draw);

    // The byte budget check shared by our decoders.
    static bool sizeAllowed(qint64 w, qint64 h, int bytesPerPixel = 4);

private:
    bool fail(const QString &text) const;
    QImage bmpPixels(int bits) const; // what a BMP of that depth stores
    void toTrueColour();
    void setFromQImage(QImage img, int fileBits);

    QImage m_image;
    int m_bits = 0;
    mutable QString m_error;
};

struct ImageFileInfo {
    bool ok = false;
    int width = 0;
    int height = 0;
    int bits = 0;
    Image::Format format = Image::Format::Other;
};

// Size, depth and format from the file's header, without decoding pixels.
ImageFileInfo imageFileInfo(const QString &path);
ImageFileInfo imageInfoFromBytes(const QByteArray &head);
