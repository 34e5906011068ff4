/*
 * Implements Image, a QImage paired with a nominal depth m_bits and a last-error text. Depths 1 to
 * 8 are held as Indexed8, and 16, 24 and 32 as RGB32 or ARGB32, so a 16-bit picture differs only
 * in m_bits. Loading sends GIF, WMF, TGA and PCX to the program's own decoders and the rest to
 * QImageReader, and setFromQImage normalises what Qt returns. Saving writes JPEG through Qt, GIF
 * through GifCodec and BMP through writeBmp, reducing colours with ColourReduction when needed.
 * Edits that cannot keep a palette call toTrueColour first, and failing calls record their reason
 * through fail.
 */
#include "imaging/Image.h"

#include "imaging/ColourReduction.h"
#include "imaging/GifCodec.h"
#include "imaging/RasterCodecs.h"
#include "imaging/WmfPlayer.h"

#include "core/AtomicFile.h"

#include <QBuffer>
#include <QColorSpace>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QTransform>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Smallest offered palette depth for a colour count: up to 2 colours gives 1, 3 to 16 gives 4,
// more gives 8.
int bitsForColourCount(int n)
{
    if (n <= 2)
        return 1;
    if (n <= 16)
        return 4;
    return 8;
}

void putLe16(QByteArray &b, quint16 v)
{
    b.append(char(v & 0xff));
    b.append(char(v >> 8));
}
void putLe32(QByteArray &b, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xff));
}

// Pictures without alpha are only converted to RGB32; translucent ones are painted over white, so
// a half-transparent black pixel comes out near mid grey.
QImage flattenOnWhite(const QImage &img)
{
    if (!img.hasAlphaChannel())
        return img.format() == QImage::Format_RGB32 ? img : img.convertToFormat(QImage::Format_RGB32);
    const QImage rgb = img.convertToFormat(QImage::Format_ARGB32);
    QImage out(rgb.size(), QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter p(&out);
    p.drawImage(0, 0, rgb);
    p.end();
    return out;
}

// Uncompressed BMP with a BITMAPINFOHEADER, bottom-up rows, written to dev
// in blocks of whole rows (one write a block, no per-pixel calls).
bool writeBmp(QIODevice &dev, const QImage &img, int bits)
{
    const int w = img.width(), h = img.height();
    // Rows are padded to a multiple of 4 bytes: 5 pixels at 4 bits need 20 bits, which round to 4
    // bytes, and at 24 bits their 15 bytes round to 16.
    const qsizetype rowBytes = ((qsizetype(w) * bits + 31) / 32) * 4;
    // Depths up to 8 carry a full 2^bits-entry palette, 16 and 24 none. The pixel offset is 14
    // file-header bytes plus 40 info-header bytes plus 4 per entry.
    const int colours = bits <= 8 ? (1 << bits) : 0;
    const quint32 offset = 14 + 40 + quint32(colours) * 4;
    const quint64 imageSize = quint64(rowBytes) * quint64(h);
    QByteArray b;
    b.reserve(offset);
    b.append("BM", 2);
    putLe32(b, quint32(offset + imageSize));
    putLe32(b, 0);
    putLe32(b, offset);
    putLe32(b, 40);
    putLe32(b, quint32(w));
    putLe32(b, quint32(h));
    putLe16(b, 1);
    putLe16(b, quint16(bits));
    putLe32(b, 0); // BI_RGB
    putLe32(b, quint32(imageSize));
    putLe32(b, 3780); // 96 dpi
    putLe32(b, 3780);
    putLe32(b, quint32(colours));
    putLe32(b, 0);
    if (colours) {
        const QList<QRgb> table = img.colorTable();
        for (int i = 0; i < colours; ++i) {
            // Entries past the image's own table are written black; each entry is stored as blue,
            // green, red and a zero byte.
            const QRgb c = i < table.size() ? table[i] : qRgb(0, 0, 0);
            b.append(char(qBlue(c)));
            b.append(char(qGreen(c)));
            b.append(char(qRed(c)));
            b.append(char(0));
        }
    }
    if (dev.write(b) != b.size())
        return false;
    // About 1 MB of rows a block.
    const int rowsPerBlock = int(std::clamp<qsizetype>((1 << 20) / std::max<qsizetype>(rowBytes, 1), 1, h));
    QByteArray block(rowBytes * rowsPerBlock, '\0');
    // Rows are written bottom-up because the header gives a positive height. y is decremented in
    // the inner loop, once per row copied.
    for (int y = h - 1; y >= 0;) {
        const int rows = std::min(rowsPerBlock, y + 1);
        uchar *d = reinterpret_cast<uchar *>(block.data());
        for (int r = 0; r < rows; ++r, --y, d += rowBytes) {
            // The low three bytes of each QRgb are blue, green and red, written in that order;
            // alpha is dropped.
            if (bits == 24) {
                const QRgb *s = reinterpret_cast<const QRgb *>(img.constScanLine(y));
                uchar *o = d;
                for (int x = 0; x < w; ++x, o += 3) {
                    const QRgb c = s[x];
                    o[0] = uchar(c);
                    o[1] = uchar(c >> 8);
                    o[2] = uchar(c >> 16);
                }
                std::fill(o, d + rowBytes, uchar(0));
            } else if (bits == 16) {
                const QRgb *s = reinterpret_cast<const QRgb *>(img.constScanLine(y));
                for (int x = 0; x < w; ++x) {
                    const QRgb c = s[x];
                    // 5-5-5 packing keeps each channel's top five bits, red in bits 10-14: pure
                    // red 255 becomes 31 << 10 = 0x7C00.
                    const quint16 v = quint16(((qRed(c) >> 3) << 10) | ((qGreen(c) >> 3) << 5) | (qBlue(c) >> 3));
                    d[x * 2] = uchar(v & 0xff);
                    d[x * 2 + 1] = uchar(v >> 8);
                }
                std::fill(d + 2 * qsizetype(w), d + rowBytes, uchar(0));
            } else if (bits == 8) {
                std::memcpy(d, img.constScanLine(y), size_t(w));
                std::fill(d + w, d + rowBytes, uchar(0));
            } else {
                // 1 and 4 bits pack pixels from the high end of each byte: at 4 bits pixel 0 takes
                // the top nibble (shift 4) and pixel 1 the bottom (shift 0); at 1 bit pixel x
                // shifts by 7 - x % 8.
                std::fill(d, d + rowBytes, uchar(0));
                const uchar *s = img.constScanLine(y);
                const int mask = (1 << bits) - 1;
                for (int x = 0; x < w; ++x) {
                    const int bitPos = x * bits;
                    d[bitPos / 8] |= uchar((s[x] & mask) << (8 - bits - bitPos % 8));
                }
            }
        }
        const qsizetype len = rowBytes * rows;
        if (dev.write(block.constData(), len) != len)
            return false;
    }
    return true;
}

// In-memory form used by encode; any write failure yields an empty array.
QByteArray writeBmp(const QImage &img, int bits)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    if (!writeBmp(buf, img, bits))
        return {};
    return bytes;
}

// Unaligned readers for imageInfoFromBytes: big-endian for JPEG markers, little-endian for GIF and
// BMP headers.
quint16 be16(const uchar *p) { return quint16((p[0] << 8) | p[1]); }
quint16 le16(const uchar *p) { return quint16(p[0] | (p[1] << 8)); }
qint32 le32(const uchar *p) { return qint32(quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24)); }

// The picture's colour profile when it describes colours of the given ICC
// colour space ("RGB " or "GRAY"), else none. A CMYK photo's profile (often
// hundreds of kilobytes) says nothing about the RGB pixels it was read into.
QColorSpace profileOfSpace(const QColorSpace &cs, const char *space)
{
    // Bytes 16-19 of an ICC profile hold its data colour space. A profile shorter than 20 bytes,
    // or none at all, gives an empty colour space.
    const QByteArray icc = cs.iccProfile();
    if (icc.size() >= 20 && icc.mid(16, 4) == QByteArray(space, 4))
        return cs;
    return {};
}

} // namespace

Image::Image(const QImage &image) { setFromQImage(image, 0); }

// Each side must be 1..65535 and the pixel bytes within AllocationLimitBytes. The qint64 product
// cannot overflow, since even 65535 x 65535 x 4 is only about 17 GB.
bool Image::sizeAllowed(qint64 w, qint64 h, int bytesPerPixel)
{
    return w >= 1 && h >= 1 && w <= 65535 && h <= 65535 && w * h * bytesPerPixel <= AllocationLimitBytes;
}

// A const member so that const methods such as encode and save can record their error as well.
bool Image::fail(const QString &text) const
{
    m_error = text;
    return false;
}

void Image::setFromQImage(QImage img, int fileBits)
{
    m_error.clear();
    if (img.isNull()) {
        m_image = QImage();
        m_bits = 0;
        return;
    }
    switch (img.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
    case QImage::Format_Indexed8: {
        if (img.format() != QImage::Format_Indexed8)
            img = img.convertToFormat(QImage::Format_Indexed8);
        const int byCount = bitsForColourCount(img.colorCount());
        // The file's stated depth is kept only when it is 1..8 and large enough for the palette,
        // otherwise the count decides: 16 colours stored at 8 bits stay 8, one claiming 1 bit
        // becomes 4. Depths 2 and 3 are always raised to 4.
        m_bits = fileBits >= 1 && fileBits <= 8 && fileBits >= byCount ? fileBits : byCount;
        if (fileBits == 2 || fileBits == 3)
            m_bits = 4;
        m_image = img;
        return;
    }
    // Greyscale is turned into Indexed8 with a grey ramp, so every picture of 8 bits or less is
    // held as Indexed8.
    case QImage::Format_Grayscale8: {
        QList<QRgb> grey;
        for (int i = 0; i < 256; ++i)
            grey.append(qRgb(i, i, i));
        QImage out(img.size(), QImage::Format_Indexed8);
        out.setColorTable(grey);
        for (int y = 0; y < img.height(); ++y)
            std::memcpy(out.scanLine(y), img.constScanLine(y), size_t(img.width()));
        m_image = out;
        m_bits = 8;
        return;
    }
    default:
        break;
    }
    // A 16-bit file is remembered only through m_bits; its pixels are RGB32 like 24-bit ones.
    if (img.hasAlphaChannel()) {
        m_image = img.convertToFormat(QImage::Format_ARGB32);
        m_bits = 32;
    } else {
        m_image = img.convertToFormat(QImage::Format_RGB32);
        m_bits = fileBits == 16 ? 16 : 24;
    }
}

// Files over AllocationLimitBytes are refused before reading. The opening bytes and the name
// choose the reader: the GIF signature, then WMF by name or content, then TGA or PCX by name, else
// Qt.
bool Image::load(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("Cannot open the file: ") + f.errorString());
    if (f.size() > AllocationLimitBytes)
        return fail(QStringLiteral("The file is too large"));
    const QByteArray head = f.peek(32);
    if (head.startsWith("GIF8"))
        return loadData(f.readAll());
    // Qt reads no TGA without the TrueVision 2.0 footer (and may take one
    // for an icon) and no PCX: ours, chosen by the name.
    // Windows metafiles are played by our own player (Qt has none).
    if (path.endsWith(QLatin1String(".wmf"), Qt::CaseInsensitive) || WmfPlayer::looksLikeWmf(head))
        return loadData(f.readAll());
    const bool tga = path.endsWith(QLatin1String(".tga"), Qt::CaseInsensitive);
    const bool pcx = path.endsWith(QLatin1String(".pcx"), Qt::CaseInsensitive);
    if (tga || pcx) {
        const QByteArray bytes = f.readAll();
        QImage img;
        int bits = 24;
        QString err;
        if (!(tga ? RasterCodecs::decodeTga(bytes, img, bits, err) : RasterCodecs::decodePcx(bytes, img, bits, err)))
            return fail(err);
        m_image = img;
        m_bits = bits;
        m_error.clear();
        return true;
    }
    // Other formats go to Qt's readers on the file (they read only what they need).
    const ImageFileInfo info = imageInfoFromBytes(f.peek(64 * 1024));
    f.close();
    // The limit is given in megabytes, the unit QImageReader::setAllocationLimit takes.
    QImageReader::setAllocationLimit(int(AllocationLimitBytes >> 20));
    QImageReader reader(path);
    // Orientation metadata is not applied, so pixels stay as stored in the file.
    reader.setAutoTransform(false);
    QImage img = reader.read();
    if (img.isNull())
        return fail(reader.errorString());
    setFromQImage(img, info.ok ? info.bits : 0);
    return true;
}

// Same routing for bytes already in memory, except that TGA and PCX, which are chosen by file
// name, are not recognised here.
bool Image::loadData(const QByteArray &bytes)
{
    if (bytes.startsWith("GIF8")) {
        QImage img;
        int bits = 8;
        QString err;
        if (!GifCodec::decode(bytes, img, bits, err))
            return fail(err);
        m_image = img;
        m_bits = bits;
        m_error.clear();
        return true;
    }
    if (WmfPlayer::looksLikeWmf(bytes.left(32))) {
        QImage img;
        QString err;
        // The metafile is rendered within the same allocation limit, and the result counts as 24
        // bits.
        if (!WmfPlayer::render(bytes, img, err, AllocationLimitBytes))
            return fail(err);
        m_image = img;
        m_bits = 24;
        m_error.clear();
        return true;
    }
    const ImageFileInfo info = imageInfoFromBytes(bytes.left(64 * 1024));
    QImageReader::setAllocationLimit(int(AllocationLimitBytes >> 20));
    QBuffer buf;
    buf.setData(bytes);
    buf.open(QIODevice::ReadOnly);
    QImageReader reader(&buf);
    reader.setAutoTransform(false);
    QImage img = reader.read();
    if (img.isNull())
        return fail(reader.errorString());
    setFromQImage(img, info.ok ? info.bits : 0);
    return true;
}

QByteArray Image::encode(Format format, int bits, int quality) const
{
    if (isNull()) {
        fail(QStringLiteral("There is no picture to save"));
        return {};
    }
    switch (format) {
    case Format::Jpeg: {
        if (bits != 24 && bits != 8) {
            fail(QStringLiteral("JPEG files hold 24 or 8 bits per pixel"));
            return {};
        }
        // JPEG has no alpha, so translucent pixels are flattened on white; 8 bits means greyscale.
        QImage out = flattenOnWhite(toRgb());
        if (bits == 8)
            out = out.convertToFormat(QImage::Format_Grayscale8);
        // The writer embeds the picture's profile: only one of the file's own colours.
        out.setColorSpace(profileOfSpace(m_image.colorSpace(), bits == 8 ? "GRAY" : "RGB "));
        QByteArray bytes;
        QBuffer buf(&bytes);
        buf.open(QIODevice::WriteOnly);
        QImageWriter w(&buf, "jpeg");
        // Quality outside 2..100 is clamped, so 0 becomes 2.
        w.setQuality(std::clamp(quality, 2, 100));
        if (!w.write(out)) {
            fail(w.errorString());
            return {};
        }
        return bytes;
    }
    case Format::Bmp: {
        if (bits != 24 && bits != 16 && bits != 8 && bits != 4 && bits != 1) {
            fail(QStringLiteral("BMP files hold 24, 16, 8, 4 or 1 bits per pixel"));
            return {};
        }
        return writeBmp(bmpPixels(bits), bits);
    }
    case Format::Gif: {
        if (bits < 1 || bits > 8) {
            fail(QStringLiteral("GIF files hold 1 to 8 bits per pixel"));
            return {};
        }
        // An Indexed8 picture that already fits 2^bits colours keeps its palette; anything else is
        // reduced to an optimised palette without dithering.
        QImage idx = m_image;
        if (idx.format() != QImage::Format_Indexed8 || idx.colorCount() > (1 << bits))
            idx = ColourReduction::reduce(toRgb(), bits, Palette::Optimised, Dither::None);
        QString err;
        QByteArray bytes = GifCodec::encode(idx, bits, err);
        if (bytes.isEmpty())
            fail(err);
        return bytes;
    }
    default:
        fail(QStringLiteral("Pictures are saved as JPEG, GIF or BMP"));
        return {};
    }
}

QImage Image::bmpPixels(int bits) const
{
    // 16 and 24 bits get flattened RGB32 pixels. Lower depths keep an Indexed8 picture only if its
    // palette fits 2^bits and has no alpha, else the flattened picture is reduced.
    if (bits >= 16)
        return flattenOnWhite(toRgb());
    QImage idx = m_image;
    if (idx.format() != QImage::Format_Indexed8 || idx.colorCount() > (1 << bits) || idx.hasAlphaChannel())
        idx = ColourReduction::reduce(flattenOnWhite(toRgb()), bits, Palette::Optimised, Dither::None);
    return idx;
}

bool Image::save(const QString &path, Format format, int bits, int quality) const
{
    // A BMP goes straight into the file: a large picture is not built in memory first.
    const bool streamBmp = format == Format::Bmp && !isNull() && (bits == 24 || bits == 16 || bits == 8 || bits == 4 || bits == 1);
    // Every other format is encoded whole before the file is opened, so an encoding failure leaves
    // the target untouched.
    QByteArray bytes;
    if (!streamBmp) {
        bytes = encode(format, bits, quality);
        if (bytes.isEmpty())
            return false;
    }
    AtomicFile f(path);
    if (!f.open())
        return fail(QStringLiteral("Cannot write the file: ") + f.errorString());
    // A failed write cancels the AtomicFile before reporting; only a successful commit ends the
    // save.
    const bool written = streamBmp ? writeBmp(f.device(), bmpPixels(bits), bits) : f.device().write(bytes) == bytes.size();
    if (!written) {
        const QString error = f.device().errorString();
        f.cancel();
        return fail(QStringLiteral("Cannot write the file: ") + error);
    }
    if (!f.commit())
        return fail(QStringLiteral("Cannot write the file: ") + f.errorString());
    m_error.clear();
    return true;
}

// The depths offered to the user, fewer than encode accepts: GIF only 8, BMP 24, 8 or 4, JPEG 24
// or 8.
bool Image::offeredDepth(Format format, int bits)
{
    switch (format) {
    case Format::Jpeg:
        return bits == 24 || bits == 8;
    case Format::Gif:
        return bits == 8;
    case Format::Bmp:
        return bits == 24 || bits == 8 || bits == 4;
    case Format::Other:
        break;
    }
    return false;
}

QImage Image::toRgb() const
{
    if (m_image.isNull())
        return {};
    return m_image.convertToFormat(m_image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

void Image::clear()
{
    m_image = QImage();
    m_bits = 0;
    m_error.clear();
}

bool Image::create(int w, int h, int bits, QColor colour)
{
    // sizeAllowed is called with its default bytes per pixel.
    if (!sizeAllowed(w, h))
        return fail(QStringLiteral("The size is out of range"));
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24)
        return fail(QStringLiteral("The depth must be 1, 4, 8, 16 or 24 bits"));
    // Depths up to 8 start as Indexed8 with a one-entry palette holding colour and every index 0.
    // 16 and 24 use RGB32 filled through fill, which needs m_bits set first to round 16-bit
    // colours.
    if (bits <= 8) {
        QImage img(w, h, QImage::Format_Indexed8);
        if (img.isNull())
            return fail(QStringLiteral("Not enough memory"));
        img.setColorTable({colour.rgb()});
        img.fill(0u);
        m_image = img;
    } else {
        QImage img(w, h, QImage::Format_RGB32);
        if (img.isNull())
            return fail(QStringLiteral("Not enough memory"));
        m_image = img;
        m_bits = bits;
        fill(colour);
    }
    m_bits = bits;
    m_error.clear();
    return true;
}

void Image::fill(QColor colour)
{
    if (isNull())
        return;
    if (m_image.format() == QImage::Format_Indexed8) {
        QList<QRgb> table = m_image.colorTable();
        int idx = int(table.indexOf(colour.rgb()));
        // A colour not yet in the table is appended while it has fewer than 2^m_bits entries,
        // otherwise it replaces entry 0, so a full 1-bit table loses its first colour.
        if (idx < 0) {
            if (table.size() < (1 << m_bits)) {
                table.append(colour.rgb());
                idx = int(table.size()) - 1;
            } else {
                idx = 0;
                table[0] = colour.rgb();
            }
            m_image.setColorTable(table);
        }
        m_image.fill(uint(idx));
        return;
    }
    QRgb c = colour.rgb();
    // Each channel is cut to 5 bits and its top bits repeated below: 200 gives 25 << 3 = 200, plus
    // 200 >> 5 = 6, so 206.
    if (m_bits == 16)
        c = qRgb((qRed(c) >> 3) << 3 | qRed(c) >> 5, (qGreen(c) >> 3) << 3 | qGreen(c) >> 5, (qBlue(c) >> 3) << 3 | qBlue(c) >> 5);
    m_image.fill(c);
}

void Image::toTrueColour()
{
    if (isNull())
        return;
    const bool alpha = m_image.hasAlphaChannel();
    m_image = m_image.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    // Indexed and 16-bit pictures become 24-bit, and any picture with alpha becomes 32.
    if (m_bits <= 16)
        m_bits = 24;
    if (alpha)
        m_bits = 32;
}

bool Image::resize(int w, int h, bool resample)
{
    if (isNull())
        return fail(QStringLiteral("There is no picture"));
    if (!sizeAllowed(w, h))
        return fail(QStringLiteral("The size is out of range"));
    // Smooth resampling needs true colour, so an indexed picture loses its palette here.
    if (resample) {
        toTrueColour();
        m_image = m_image.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        return true;
    }
    // Nearest pixel: moves pixels only, so depth and palette stay.
    QImage out(w, h, m_image.format());
    if (out.isNull())
        return fail(QStringLiteral("Not enough memory"));
    out.setColorTable(m_image.colorTable());
    const int sw = m_image.width(), sh = m_image.height();
    // Only 1-byte pixels (Indexed8) and 4-byte pixels, read as QRgb, are handled.
    const int bpp = m_image.depth() / 8;
    std::vector<int> xs(static_cast<size_t>(w));
    // The source column is x * sw / w rounded down: shrinking 10 columns to 4 picks columns 0, 2,
    // 5 and 7.
    for (int x = 0; x < w; ++x)
        xs[size_t(x)] = int(qint64(x) * sw / w);
    for (int y = 0; y < h; ++y) {
        const uchar *s = m_image.constScanLine(int(qint64(y) * sh / h));
        uchar *d = out.scanLine(y);
        if (bpp == 1) {
            for (int x = 0; x < w; ++x)
                d[x] = s[xs[size_t(x)]];
        } else {
            auto *dq = reinterpret_cast<QRgb *>(d);
            auto *sq = reinterpret_cast<const QRgb *>(s);
            for (int x = 0; x < w; ++x)
                dq[x] = sq[xs[size_t(x)]];
        }
    }
    m_image = out;
    return true;
}

bool Image::rotate(int hundredths, bool grow, QColor fillColour)
{
    if (isNull())
        return fail(QStringLiteral("There is no picture"));
    // Angles are in hundredths of a degree, normalised to 0..35999, so -9000 becomes 27000.
    int a = hundredths % 36000;
    if (a < 0)
        a += 36000;
    if (a == 0)
        return true;
    if (a % 9000 == 0) {
        // Right angles move pixels only. Counter-clockwise: Qt's rotate is clockwise.
        QTransform t;
        t.rotate(-a / 100.0);
        if (m_image.format() == QImage::Format_Indexed8) {
            const int w = m_image.width(), h = m_image.height();
            // 90 and 270 degrees swap width and height.
            const bool swap = a != 18000;
            QImage out(swap ? h : w, swap ? w : h, QImage::Format_Indexed8);
            if (out.isNull())
                return fail(QStringLiteral("Not enough memory"));
            out.setColorTable(m_image.colorTable());
            for (int y = 0; y < h; ++y) {
                const uchar *s = m_image.constScanLine(y);
                for (int x = 0; x < w; ++x) {
                    int nx, ny;
                    // At 9000, source (x, y) goes to (y, w-1-x), so the top-right pixel lands
                    // top-left, a counter-clockwise quarter turn.
                    if (a == 9000) { nx = y; ny = w - 1 - x; }
                    else if (a == 18000) { nx = w - 1 - x; ny = h - 1 - y; }
                    else { nx = h - 1 - y; ny = x; }
                    out.scanLine(ny)[nx] = s[x];
                }
            }
            m_image = out;
        } else {
            m_image = m_image.transformed(t);
        }
        return true;
    }
    // Other angles repaint a true-colour copy with smoothing, so any palette is lost.
    toTrueColour();
    const double deg = a / 100.0;
    QTransform t;
    t.rotate(-deg);
    const QRectF bounds = t.mapRect(QRectF(0, 0, m_image.width(), m_image.height()));
    // grow enlarges the canvas to the rotated bounds, and the 1e-6 keeps rounding noise from
    // adding a pixel: a width of 100.0000001 stays 100.
    const int w = grow ? int(std::ceil(bounds.width() - 1e-6)) : m_image.width();
    const int h = grow ? int(std::ceil(bounds.height() - 1e-6)) : m_image.height();
    if (!sizeAllowed(w, h))
        return fail(QStringLiteral("The size is out of range"));
    QImage out(w, h, m_image.format());
    if (out.isNull())
        return fail(QStringLiteral("Not enough memory"));
    // Corners the rotated picture does not cover keep fillColour.
    out.fill(fillColour.rgb());
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Rotates about the centres of both canvases, so the picture stays centred whether or not the
    // canvas grew.
    p.translate(w / 2.0, h / 2.0);
    p.rotate(-deg);
    p.translate(-m_image.width() / 2.0, -m_image.height() / 2.0);
    p.drawImage(0, 0, m_image);
    p.end();
    m_image = out;
    return true;
}

void Image::mirror()
{
    if (!isNull())
        m_image = m_image.mirrored(true, false);
}

void Image::flip()
{
    if (!isNull())
        m_image = m_image.mirrored(false, true);
}

bool Image::colourRes(int bits, Palette palette, Dither dither)
{
    if (isNull())
        return fail(QStringLiteral("There is no picture"));
    // 24 and 32 only widen to true colour; m_bits follows the alpha channel, not the request.
    if (bits == 24 || bits == 32) {
        toTrueColour();
        m_bits = m_image.hasAlphaChannel() ? 32 : 24;
        return true;
    }
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16)
        return fail(QStringLiteral("The depth must be 1, 4, 8, 16 or 24 bits"));
    // The present palette is passed for Palette::Current; a true-colour picture passes an empty
    // list.
    const QList<QRgb> current = m_image.format() == QImage::Format_Indexed8 ? m_image.colorTable() : QList<QRgb>{};
    QImage out = ColourReduction::reduce(toRgb(), bits, palette, dither, current);
    if (out.isNull())
        return fail(QStringLiteral("Not enough memory"));
    m_image = out;
    m_bits = bits;
    return true;
}

bool Image::emboss(int direction, int depth)
{
    if (isNull())
        return fail(QStringLiteral("There is no picture"));
    toTrueColour();
    // Eight directions clockwise from up: 0 is (0,-1), 2 right, 4 down and 6 left.
    static const int dx[8] = {0, 1, 1, 1, 0, -1, -1, -1};
    static const int dy[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
    const int d = std::clamp(direction, 0, 7);
    depth = std::clamp(depth, 0, 1000);
    const QImage src = m_image;
    const int w = src.width(), h = src.height();
    for (int y = 0; y < h; ++y) {
        const QRgb *s = reinterpret_cast<const QRgb *>(src.constScanLine(y));
        // Each pixel becomes 128 plus the grey difference between the neighbour one step along the
        // direction and the one opposite, scaled by depth/100: a difference of 60 at depth 150
        // gives 218. src keeps the original pixels while m_image is written.
        const QRgb *n = reinterpret_cast<const QRgb *>(src.constScanLine(std::clamp(y + dy[d], 0, h - 1)));
        const QRgb *o = reinterpret_cast<const QRgb *>(src.constScanLine(std::clamp(y - dy[d], 0, h - 1)));
        QRgb *out = reinterpret_cast<QRgb *>(m_image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int xa = std::clamp(x + dx[d], 0, w - 1), xb = std::clamp(x - dx[d], 0, w - 1);
            const int diff = qGray(n[xa]) - qGray(o[xb]);
            const int v = std::clamp(128 + diff * depth / 100, 0, 255);
            out[x] = qRgba(v, v, v, qAlpha(s[x]));
        }
    }
    return true;
}

bool Image::intensity(int change)
{
    if (isNull())
        return fail(QStringLiteral("There is no picture"));
    toTrueColour();
    // change is in thousandths: each channel becomes i + i*change/1000, so 200 maps 100 to 120 and
    // 250 to 255 after clamping, and -1000 makes everything black.
    change = std::clamp(change, -1000, 1000);
    int lut[256];
    for (int i = 0; i < 256; ++i)
        lut[i] = std::clamp(i + i * change / 1000, 0, 255);
    for (int y = 0; y < m_image.height(); ++y) {
        QRgb *p = reinterpret_cast<QRgb *>(m_image.scanLine(y));
        for (int x = 0; x < m_image.width(); ++x)
            p[x] = qRgba(lut[qRed(p[x])], lut[qGreen(p[x])], lut[qBlue(p[x])], qAlpha(p[x]));
    }
    return true;
}

bool Image::soften(int amount)
{
    if (isNull())
        return fail(QStringLiteral("There is no picture"));
    toTrueColour();
    const int r = std::clamp(amount, 1, 32);
    const int w = m_image.width(), h = m_image.height();
    // Box blur, horizontal then vertical, edges clamped.
    auto pass = [&](bool horizontal) {
        // Each pass reads a copy taken after the previous pass, so the vertical pass blurs the
        // horizontal result.
        const QImage src = m_image;
        const int len = horizontal ? w : h, lines = horizontal ? h : w;
        std::vector<QRgb> buf(static_cast<size_t>(len));
        for (int l = 0; l < lines; ++l) {
            for (int i = 0; i < len; ++i)
                buf[size_t(i)] = horizontal ? reinterpret_cast<const QRgb *>(src.constScanLine(l))[i]
                                            : reinterpret_cast<const QRgb *>(src.constScanLine(i))[l];
            // Running sums over a window of 2r+1 pixels, with end pixels repeated past the edges.
            // Each step adds the entering pixel and removes the leaving one, so the cost does not
            // grow with r.
            int sr = 0, sg = 0, sb = 0, sa = 0;
            auto at = [&](int i) { return buf[size_t(std::clamp(i, 0, len - 1))]; };
            for (int i = -r; i <= r; ++i) {
                const QRgb c = at(i);
                sr += qRed(c); sg += qGreen(c); sb += qBlue(c); sa += qAlpha(c);
            }
            const int n = 2 * r + 1;
            for (int i = 0; i < len; ++i) {
                // Integer average over n = 2r+1, so r = 1 averages three pixels.
                const QRgb v = qRgba(sr / n, sg / n, sb / n, sa / n);
                if (horizontal)
                    reinterpret_cast<QRgb *>(m_image.scanLine(l))[i] = v;
                else
                    reinterpret_cast<QRgb *>(m_image.scanLine(i))[l] = v;
                const QRgb out = at(i - r), in = at(i + r + 1);
                sr += qRed(in) - qRed(out); sg += qGreen(in) - qGreen(out);
                sb += qBlue(in) - qBlue(out); sa += qAlpha(in) - qAlpha(out);
            }
        }
    };
    pass(true);
    pass(false);
    return true;
}

bool Image::combine(int x, int y, int w, int h, const Image &source, int sx, int sy, bool mix)
{
    if (isNull() || source.isNull())
        return fail(QStringLiteral("There is no picture"));
    // Clip to both pictures.
    if (sx < 0) { x -= sx; w += sx; sx = 0; }
    if (sy < 0) { y -= sy; h += sy; sy = 0; }
    // A negative offset on either side shifts both origins and shrinks the block by the same
    // amount: x = -3 moves sx 3 right and cuts w by 3.
    if (x < 0) { sx -= x; w += x; x = 0; }
    if (y < 0) { sy -= y; h += y; y = 0; }
    // The block is then cut to what fits in both pictures, and an empty block counts as success.
    w = std::min({w, width() - x, source.width() - sx});
    h = std::min({h, height() - y, source.height() - sy});
    if (w <= 0 || h <= 0)
        return true;
    // Identical palettes let an unmixed copy move index bytes directly, keeping the picture
    // indexed.
    const bool samePalette = m_image.format() == QImage::Format_Indexed8 && source.m_image.format() == QImage::Format_Indexed8
                             && m_image.colorTable() == source.m_image.colorTable();
    if (!mix && samePalette) {
        for (int r = 0; r < h; ++r)
            std::memcpy(m_image.scanLine(y + r) + x, source.m_image.constScanLine(sy + r) + sx, size_t(w));
        return true;
    }
    // Otherwise the destination becomes true colour. mix averages each channel of both pictures,
    // so 100 and 201 give 150.
    const bool wasTrue = m_image.format() != QImage::Format_Indexed8 && m_bits > 16;
    toTrueColour();
    if (!wasTrue && !mix && m_bits < 24)
        m_bits = 24;
    const QImage src = source.toRgb();
    for (int r = 0; r < h; ++r) {
        const QRgb *s = reinterpret_cast<const QRgb *>(src.constScanLine(sy + r)) + sx;
        QRgb *d = reinterpret_cast<QRgb *>(m_image.scanLine(y + r)) + x;
        for (int c = 0; c < w; ++c) {
            if (mix)
                d[c] = qRgba((qRed(d[c]) + qRed(s[c])) / 2, (qGreen(d[c]) + qGreen(s[c])) / 2,
                             (qBlue(d[c]) + qBlue(s[c])) / 2, (qAlpha(d[c]) + qAlpha(s[c])) / 2);
            else
                d[c] = s[c];
        }
    }
    return true;
}

// The picture is made true colour first, since QPainter cannot draw on Indexed8.
bool Image::paint(const std::function<void(QPainter &)> &draw)
{
    if (isNull())
        return fail(QStringLiteral("There is no picture"));
    toTrueColour();
    QPainter p(&m_image);
    draw(p);
    p.end();
    return true;
}

// Reads size and stored depth from a file's opening bytes without decoding pixels; ok stays false
// when the header is not understood.
ImageFileInfo imageInfoFromBytes(const QByteArray &head)
{
    ImageFileInfo info;
    const auto *p = reinterpret_cast<const uchar *>(head.constData());
    const qsizetype n = head.size();
    if (n >= 13 && head.startsWith("GIF8")) {
        info.format = Image::Format::Gif;
        info.width = le16(p + 6);
        info.height = le16(p + 8);
        // GIF width and height sit at bytes 6 and 8. With the global-table flag (0x80) set, the
        // depth is the low three bits plus 1, otherwise 8.
        info.bits = (p[10] & 0x80) ? (p[10] & 7) + 1 : 8;
        info.ok = info.width > 0 && info.height > 0;
        return info;
    }
    if (n >= 30 && head.startsWith("BM")) {
        info.format = Image::Format::Bmp;
        // A header size of 12 is the old core header with 16-bit fields. 40 or more has 32-bit
        // fields and a signed height whose sign gives the row order, so its absolute value is
        // taken, with INT_MIN counting as 0.
        const qint32 hdr = le32(p + 14);
        if (hdr == 12) {
            info.width = le16(p + 18);
            info.height = le16(p + 20);
            info.bits = le16(p + 24);
        } else if (hdr >= 40) {
            info.width = le32(p + 18);
            const qint32 h = le32(p + 22);
            info.height = h == INT_MIN ? 0 : std::abs(h);
            info.bits = le16(p + 28);
        }
        info.ok = info.width > 0 && info.height > 0 && info.bits > 0;
        return info;
    }
    if (n >= 4 && p[0] == 0xff && p[1] == 0xd8) {
        info.format = Image::Format::Jpeg;
        qsizetype i = 2;
        // Walks JPEG markers after SOI. 0xFF fill bytes and the standalone SOI, RST0-7 and TEM
        // markers carry no length; any other segment is skipped by its length.
        while (i + 4 <= n) {
            if (p[i] != 0xff) {
                ++i;
                continue;
            }
            const uchar m = p[i + 1];
            if (m == 0xff) {
                ++i;
                continue;
            }
            if (m == 0xd8 || (m >= 0xd0 && m <= 0xd7) || m == 0x01) {
                i += 2;
                continue;
            }
            const int len = be16(p + i + 2);
            // SOF markers C0..CF other than C4, C8 and CC hold precision, height, width and
            // component count; one component means greyscale, counted as 8 bits.
            if (((m >= 0xc0 && m <= 0xcf) && m != 0xc4 && m != 0xc8 && m != 0xcc) && i + 10 <= n) {
                info.height = be16(p + i + 5);
                info.width = be16(p + i + 7);
                info.bits = p[i + 9] == 1 ? 8 : 24;
                info.ok = info.width > 0 && info.height > 0;
                return info;
            }
            // A length below 2 is malformed and ends the walk, leaving ok false.
            if (len < 2)
                break;
            i += 2 + len;
        }
        return info;
    }
    if (WmfPlayer::looksLikeWmf(head)) {
        const QSize s = WmfPlayer::placeableSize(head);
        info.width = s.width();
        info.height = s.height();
        info.bits = 24;
        info.ok = s.isValid();
        return info;
    }
    QBuffer buf;
    buf.setData(head);
    buf.open(QIODevice::ReadOnly);
    QImageReader r(&buf);
    const QSize s = r.size();
    if (s.isValid()) {
        info.width = s.width();
        info.height = s.height();
        const QImage::Format f = r.imageFormat();
        // For other formats Qt reads the size from the header. The depth is that of the QImage
        // format Qt would use, at most 32, or 24 when unknown.
        info.bits = f == QImage::Format_Invalid ? 24 : int(std::min<uint>(QImage::toPixelFormat(f).bitsPerPixel(), 32u));
        info.ok = true;
    }
    return info;
}

ImageFileInfo imageFileInfo(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    ImageFileInfo info = imageInfoFromBytes(f.read(64 * 1024));
    // Only when the opening bytes match no known signature is QImageReader asked on the whole
    // file, with 24 bits assumed; a recognised but damaged header is not retried.
    if (!info.ok && info.format == Image::Format::Other) {
        f.close();
        QImageReader r(path);
        const QSize s = r.size();
        if (s.isValid()) {
            info.width = s.width();
            info.height = s.height();
            info.bits = 24;
            info.ok = true;
        }
    }
    return info;
}
