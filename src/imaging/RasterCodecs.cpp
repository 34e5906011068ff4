/*
 * Decodes TGA and PCX bytes into a QImage, and every read goes through a bounds-checked cursor. A
 * Reader hands out a byte span only when it fits the remaining data. Each decoder validates its
 * header and shows that the data could hold the whole picture before allocating anything. It then
 * expands runs into a buffer or a line, writes the pixels into the image and reports the stored
 * depth through bits. On failure it sets error and returns false, and image is assigned only on
 * success.
 */
#include "imaging/RasterCodecs.h"

#include "imaging/Image.h"

#include <algorithm>
#include <vector>

namespace RasterCodecs {

namespace {

// Cursor over a byte buffer. take() hands out a pointer to the next n bytes and moves pos on only
// when the span fits, so a failed read leaves the position where it was.
struct Reader {
    const uchar *p;
    qsizetype size;
    qsizetype pos = 0;
    bool take(qsizetype n, const uchar *&out)
    {
        // A negative n, such as one built from a damaged count, is refused in the same way as a
        // span that runs past the end.
        if (n < 0 || pos + n > size)
            return false;
        out = p + pos;
        pos += n;
        return true;
    }
};

// Little-endian 16-bit value from two bytes, low byte first.
quint16 le16(const uchar *p) { return quint16(p[0] | (p[1] << 8)); }

// Turns one TGA pixel or colour-map entry, stored as blue, green, red and optionally alpha, into a
// QRgb. Callers pass 15, 16, 24 or 32. Any other depth gives a grey made from the first byte.
QRgb tgaColour(const uchar *px, int depth)
{
    switch (depth) {
    case 15:
    case 16: {
        const quint16 v = le16(px);
        // Widens a 5-bit channel to 8 bits by copying its top bits into the low ones: 31 gives
        // 248|7 = 255 and 16 gives 128|4 = 132.
        auto x5 = [](int c) { return (c << 3) | (c >> 2); };
        return qRgb(x5((v >> 10) & 31), x5((v >> 5) & 31), x5(v & 31));
    }
    case 24: return qRgb(px[2], px[1], px[0]);
    case 32: return qRgba(px[2], px[1], px[0], px[3]);
    default: return qRgb(px[0], px[0], px[0]);
    }
}

} // namespace

bool decodeTga(const QByteArray &bytes, QImage &image, int &bits, QString &error)
{
    Reader r{reinterpret_cast<const uchar *>(bytes.constData()), bytes.size()};
    const uchar *h = nullptr;
    if (!r.take(18, h)) {
        error = QStringLiteral("The TGA header is cut off");
        return false;
    }
    // The 18-byte header holds, in order: ID length, colour-map type, image type, first map index,
    // map length and map entry depth. Then come width, height, pixel depth and the descriptor
    // byte, with 16-bit fields little-endian.
    const int idLength = h[0], cmapType = h[1], type = h[2];
    const int cmapFirst = le16(h + 3), cmapLength = le16(h + 5), cmapDepth = h[7];
    const int w = le16(h + 12), hgt = le16(h + 14), depth = h[16], desc = h[17];
    // Types 9 to 11 are the run-length forms of 1 to 3, and base is the uncompressed type (1
    // colour-mapped, 2 true colour, 3 grey). For example, type 10 gives base 2. Types 0, 4 to 8
    // and 12 and up fail the range check.
    const bool rle = type >= 9;
    const int base = rle ? type - 8 : type;
    if (base < 1 || base > 3 || (rle && type > 11)) {
        error = QStringLiteral("Not a TGA picture type this program reads");
        return false;
    }
    if (!Image::sizeAllowed(w, hgt)) {
        error = QStringLiteral("The TGA's size is out of range");
        return false;
    }
    // Colour-mapped pictures need 8-bit indices and a map, grey pictures 8 bits, and true colour
    // 15, 16, 24 or 32 bits.
    const bool depthOk = base == 1   ? (depth == 8 && cmapType == 1)
                         : base == 3 ? depth == 8
                                     : (depth == 15 || depth == 16 || depth == 24 || depth == 32);
    if (!depthOk) {
        error = QStringLiteral("The TGA's pixel depth is not supported");
        return false;
    }
    const uchar *skip = nullptr;
    // The image ID that follows the header is skipped unread.
    if (!r.take(idLength, skip)) {
        error = QStringLiteral("The TGA is cut off");
        return false;
    }
    QList<QRgb> palette;
    if (cmapType == 1) {
        if (cmapDepth != 15 && cmapDepth != 16 && cmapDepth != 24 && cmapDepth != 32) {
            error = QStringLiteral("The TGA's colour map is damaged");
            return false;
        }
        // Bytes per map entry, rounded up: 15 and 16 bits take 2 bytes, 24 take 3 and 32 take 4.
        const int entry = (cmapDepth + 7) / 8;
        const uchar *map = nullptr;
        if (!r.take(qsizetype(cmapLength) * entry, map)) {
            error = QStringLiteral("The TGA's colour map is cut off");
            return false;
        }
        for (int i = 0; i < cmapLength; ++i)
            palette.append(tgaColour(map + i * entry, cmapDepth) | 0xff000000u);
    }
    if (base == 1 && (palette.isEmpty() || cmapFirst + cmapLength > 256 + cmapFirst)) {
        error = QStringLiteral("The TGA's colour map is damaged");
        return false;
    }
    // Bytes per stored pixel: depth 8 gives 1, 15 and 16 give 2, 24 gives 3 and 32 gives 4.
    const int bpp = (depth + 7) / 8;
    const qint64 count = qint64(w) * hgt;
    // The data must be able to hold that many pixels (a run packet of
    // 1 + bpp bytes makes at most 128) before anything is allocated.
    const qint64 left = r.size - r.pos;
    // Example for run-length data: with 4000 bytes left and bpp 3, at most (1000 + 1) * 128 =
    // 128128 pixels can be produced. Anything larger fails before raw is allocated.
    if ((!rle && count * bpp > left) || (rle && count > (left / (1 + bpp) + 1) * 128)) {
        error = QStringLiteral("The TGA's picture data is cut off");
        return false;
    }
    // Pixels as stored, bpp bytes each, in file order; rows and columns are reordered only when
    // copied into the image.
    std::vector<uchar> raw(size_t(count) * size_t(bpp));
    if (!rle) {
        const uchar *px = nullptr;
        if (!r.take(qsizetype(raw.size()), px)) {
            error = QStringLiteral("The TGA's picture data is cut off");
            return false;
        }
        std::copy(px, px + raw.size(), raw.begin());
    } else {
        qint64 done = 0;
        while (done < count) {
            const uchar *hdr = nullptr;
            if (!r.take(1, hdr)) {
                error = QStringLiteral("The TGA's picture data is cut off");
                return false;
            }
            // The low seven bits hold the pixel count minus one, so a packet covers 1 to 128
            // pixels. The count is cut to what the picture still needs, so a last packet that
            // overruns cannot write past raw.
            const qint64 n = std::min<qint64>((*hdr & 0x7f) + 1, count - done);
            const uchar *px = nullptr;
            // A set high bit marks a run packet: one pixel value follows and is repeated n times.
            // Otherwise n literal pixels follow.
            if (*hdr & 0x80) {
                if (!r.take(bpp, px)) {
                    error = QStringLiteral("The TGA's picture data is cut off");
                    return false;
                }
                for (qint64 k = 0; k < n; ++k)
                    std::copy(px, px + bpp, raw.begin() + (done + k) * bpp);
            } else {
                if (!r.take(qsizetype(n * bpp), px)) {
                    error = QStringLiteral("The TGA's picture data is cut off");
                    return false;
                }
                std::copy(px, px + n * bpp, raw.begin() + done * bpp);
            }
            done += n;
        }
    }
    // Descriptor bit 5 puts the first stored row at the top; without it the file is bottom-up. Bit
    // 4 stores each row right to left, and the low four bits give the alpha bit count.
    const bool topDown = desc & 0x20, rightToLeft = desc & 0x10;
    // Alpha is kept only for 32-bit pictures that declare alpha bits. Otherwise the fourth byte is
    // dropped by forcing the pixel opaque.
    const bool alpha = depth == 32 && (desc & 0x0f);
    QImage out(w, hgt, base == 2 ? (alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32) : QImage::Format_Indexed8);
    // A null image here means the allocation failed.
    if (out.isNull()) {
        error = QStringLiteral("Not enough memory");
        return false;
    }
    if (base == 1) {
        // Indices below cmapFirst stay black. Map entries fill from cmapFirst upwards, and entries
        // that would land past index 255 are dropped.
        QList<QRgb> table(256, qRgb(0, 0, 0));
        for (int i = 0; i < palette.size() && cmapFirst + i < 256; ++i)
            table[cmapFirst + i] = palette[i];
        // The table is cut to the highest filled index plus one, and has at least one entry. For
        // example, cmapFirst 0 with 16 entries gives a 16-colour table and bits 4.
        const int used = std::min(256, cmapFirst + int(palette.size()));
        out.setColorTable(table.mid(0, std::max(used, 1)));
        bits = used <= 2 ? 1 : used <= 16 ? 4 : 8;
    } else if (base == 3) {
        QList<QRgb> grey;
        for (int i = 0; i < 256; ++i)
            grey.append(qRgb(i, i, i));
        out.setColorTable(grey);
        bits = 8;
    } else {
        // A 32-bit file without alpha reports 24 bits, and 15-bit files report 16.
        bits = depth == 32 ? (alpha ? 32 : 24) : depth <= 16 ? 16 : 24;
    }
    // Any index past the colour table is clamped to its last entry, so the Indexed8 image never
    // points at a missing colour.
    const int maxIndex = out.colorCount() - 1;
    for (int y = 0; y < hgt; ++y) {
        // Stored row y lands on scanline ty. In a bottom-up file of height 100, stored row 0 goes
        // to scanline 99.
        const int ty = topDown ? y : hgt - 1 - y;
        uchar *line = out.scanLine(ty);
        for (int x = 0; x < w; ++x) {
            const int tx = rightToLeft ? w - 1 - x : x;
            const uchar *px = raw.data() + (qint64(y) * w + x) * bpp;
            if (base == 2)
                reinterpret_cast<QRgb *>(line)[tx] = tgaColour(px, depth) | (alpha ? 0 : 0xff000000u);
            else
                line[tx] = uchar(std::min<int>(px[0], maxIndex));
        }
    }
    image = out;
    return true;
}

bool decodePcx(const QByteArray &bytes, QImage &image, int &bits, QString &error)
{
    Reader r{reinterpret_cast<const uchar *>(bytes.constData()), bytes.size()};
    const uchar *h = nullptr;
    // The 128-byte header must begin with the byte 0x0a.
    if (!r.take(128, h) || h[0] != 0x0a) {
        error = QStringLiteral("Not a PCX file");
        return false;
    }
    // h[3] is bits per pixel in each plane and h[65] is the number of planes. The window corners
    // at bytes 4 to 11 are inclusive, so Xmin 0 and Xmax 99 give width 100.
    const int bpp = h[3], planes = h[65];
    const int w = le16(h + 8) - le16(h + 4) + 1, hgt = le16(h + 10) - le16(h + 6) + 1;
    const int bytesPerLine = le16(h + 66);
    // Accepted layouts: one plane of 1, 2, 4 or 8 bits; 1 to 4 planes of 1 bit (four planes give
    // 16 colours); or 8 bits in 3 planes (RGB) or 4 planes (RGBA).
    const bool known = (planes == 1 && (bpp == 1 || bpp == 2 || bpp == 4 || bpp == 8))
                       || (bpp == 1 && planes >= 1 && planes <= 4) || (bpp == 8 && (planes == 3 || planes == 4));
    if (!known) {
        error = QStringLiteral("The PCX's depth is not supported");
        return false;
    }
    // Each plane's line must hold w * bpp bits; for example, width 100 at 1 bit needs at least 13
    // bytes. The upper bound keeps the line buffer small.
    if (!Image::sizeAllowed(w, hgt) || bytesPerLine < (w * bpp + 7) / 8 || bytesPerLine > 4 * 65536) {
        error = QStringLiteral("The PCX's size is out of range");
        return false;
    }
    // One decoded line holds each plane's bytesPerLine bytes in turn.
    const int lineBytes = bytesPerLine * planes;
    // The data must be able to hold every line (a run of two bytes makes at
    // most 63) before the picture is allocated.
    const qint64 needed = qint64(lineBytes) * hgt, left = r.size - r.pos;
    // h[2] == 1 means run-length encoded. Example: 300 bytes per line and 100 lines need 30000
    // bytes. With 1000 encoded bytes left, at most 501 * 63 = 31563 can come out, so the check
    // passes.
    if (needed > (h[2] == 1 ? (left / 2 + 1) * 63 : left)) {
        error = QStringLiteral("The PCX's picture data is cut off");
        return false;
    }
    std::vector<uchar> line(static_cast<size_t>(lineBytes));
    // A total of up to 8 bits per pixel gives an indexed picture. The 24- and 32-bit layouts
    // become RGB32 and ARGB32.
    const bool indexed = planes * bpp <= 8;
    QImage out(w, hgt, indexed ? QImage::Format_Indexed8 : planes == 4 ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (out.isNull()) {
        error = QStringLiteral("Not enough memory");
        return false;
    }
    const bool rle = h[2] == 1;
    for (int y = 0; y < hgt; ++y) {
        int filled = 0;
        while (filled < lineBytes) {
            const uchar *c = nullptr;
            if (!r.take(1, c)) {
                error = QStringLiteral("The PCX's picture data is cut off");
                return false;
            }
            // A byte whose top two bits are set starts a run: its low six bits are the count (0 to
            // 63), and the next byte is the value. In encoded data such a byte is never taken as a
            // literal.
            if (rle && (*c & 0xc0) == 0xc0) {
                const uchar *v = nullptr;
                if (!r.take(1, v)) {
                    error = QStringLiteral("The PCX's picture data is cut off");
                    return false;
                }
                // A run is cut at the end of the line, and the rest of it is dropped rather than
                // carried into the next line.
                const int n = std::min(int(*c & 0x3f), lineBytes - filled);
                std::fill(line.begin() + filled, line.begin() + filled + n, *v);
                filled += n;
            } else {
                line[size_t(filled++)] = *c;
            }
        }
        uchar *dst = out.scanLine(y);
        // For an indexed pixel, x's bits are read from each plane, most significant first, and
        // plane p supplies bits p * bpp and up. For example, four 1-bit planes reading 1, 0, 1, 1
        // give 1 | 0 | 4 | 8 = 13.
        for (int x = 0; x < w; ++x) {
            if (indexed) {
                int v = 0;
                for (int p = 0; p < planes; ++p) {
                    const uchar *pl = line.data() + p * bytesPerLine;
                    const int bit = x * bpp;
                    // Shift example: at 2 bits and x 3, bit is 6, so byte 0 is shifted by 8 - 2 -
                    // 6 = 0 and the mask 3 keeps its lowest two bits.
                    const int s = (pl[bit / 8] >> (8 - bpp - bit % 8)) & ((1 << bpp) - 1);
                    v |= s << (p * bpp);
                }
                dst[x] = uchar(v);
            } else {
                const uchar *l = line.data();
                // The planes are red, green, blue and, with four planes, alpha; three planes give
                // opaque pixels.
                const int a = planes == 4 ? l[3 * bytesPerLine + x] : 255;
                reinterpret_cast<QRgb *>(dst)[x] = qRgba(l[x], l[bytesPerLine + x], l[2 * bytesPerLine + x], a);
            }
        }
    }
    if (indexed) {
        const int colours = 1 << (planes * bpp);
        QList<QRgb> table;
        // A 256-colour palette sits in the last 769 bytes of the file: a marker byte followed by
        // 256 RGB triples.
        const uchar *pal = reinterpret_cast<const uchar *>(bytes.constData()) + bytes.size() - 769;
        // The trailing palette is used only when the file is long enough for header and trailer
        // and the marker matches. Otherwise 256-colour pictures fall back to a grey ramp.
        if (colours == 256 && bytes.size() >= 128 + 769 && pal[0] == 0x0c) {
            for (int i = 0; i < 256; ++i)
                table.append(qRgb(pal[1 + 3 * i], pal[2 + 3 * i], pal[3 + 3 * i]));
        } else if (colours == 256) {
            for (int i = 0; i < 256; ++i)
                table.append(qRgb(i, i, i));
        } else if (colours == 2) {
            // Two-colour pictures are always black and white, whatever the header palette holds.
            table = {qRgb(0, 0, 0), qRgb(255, 255, 255)};
        } else {
            // 4, 8 and 16 colours come from the 16-entry header palette at byte 16, three bytes
            // per entry.
            for (int i = 0; i < colours; ++i)
                table.append(qRgb(h[16 + 3 * i], h[17 + 3 * i], h[18 + 3 * i]));
        }
        out.setColorTable(table);
        // Reported depth: 2 colours give 1, up to 16 give 4 (so 8 colours report 4), and 256 give
        // 8.
        bits = colours <= 2 ? 1 : colours <= 16 ? 4 : 8;
    } else {
        bits = planes == 4 ? 32 : 24;
    }
    image = out;
    return true;
}

} // namespace RasterCodecs
