/*
 * Bridges giflib and QImage in memory. decode feeds a QByteArray to giflib through readBytes and a
 * Reader cursor, and encode collects giflib's output in a QByteArray through writeBytes. Both keep
 * the GifFileType handle in a GifCloser, so every early return closes it with the matching giflib
 * call. encode clears the closer before its own final close, so the handle is closed once and a
 * failure of that close can be reported. decode stops at the first image record.
 */
#include "imaging/GifCodec.h"

#include "imaging/Image.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace GifCodec {

namespace {

// Read cursor over the caller's bytes, handed to giflib as UserData; the bytes must outlive the
// decoder.
struct Reader {
    const QByteArray *bytes;
    qint64 pos = 0;
};

// Copies up to len bytes from the cursor, fewer near the end and 0 once the data is used up.
int readBytes(GifFileType *gif, GifByteType *buf, int len)
{
    auto *r = static_cast<Reader *>(gif->UserData);
    const qint64 n = std::min<qint64>(len, r->bytes->size() - r->pos);
    if (n <= 0)
        return 0;
    std::memcpy(buf, r->bytes->constData() + r->pos, size_t(n));
    r->pos += n;
    return int(n);
}

// UserData here is the output QByteArray, not a Reader; all len bytes are reported written.
int writeBytes(GifFileType *gif, const GifByteType *buf, int len)
{
    static_cast<QByteArray *>(gif->UserData)->append(reinterpret_cast<const char *>(buf), len);
    return len;
}

// decoder picks DGifCloseFile or EGifCloseFile; a null gif means the handle has already been
// closed elsewhere.
struct GifCloser {
    GifFileType *gif;
    bool decoder;
    ~GifCloser()
    {
        int err = 0;
        if (gif)
            decoder ? DGifCloseFile(gif, &err) : EGifCloseFile(gif, &err);
    }
};

} // namespace

bool decode(const QByteArray &bytes, QImage &image, int &bits, QString &error)
{
    Reader r{&bytes};
    int err = 0;
    // DGifOpen reads the header and screen descriptor at once, so input that is not a GIF fails
    // here.
    GifFileType *gif = DGifOpen(&r, readBytes, &err);
    if (!gif) {
        error = QStringLiteral("Not a GIF file");
        return false;
    }
    GifCloser closer{gif, true};
    const int sw = gif->SWidth, sh = gif->SHeight;
    // Set by a graphics control extension seen before the image; -1 means no transparent index.
    int transparent = -1;
    for (;;) {
        GifRecordType type;
        // A read error ends the loop and falls through to the "holds no picture" error.
        if (DGifGetRecordType(gif, &type) == GIF_ERROR)
            break;
        if (type == TERMINATE_RECORD_TYPE)
            break;
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType *ext = nullptr;
            if (DGifGetExtension(gif, &code, &ext) == GIF_ERROR)
                break;
            // ext[0] is the block length, bit 0 of ext[1] the transparency flag and ext[4] the
            // index: the block {4, 0x01, 0, 0, 7} makes index 7 transparent.
            if (code == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] >= 4 && (ext[1] & 1))
                transparent = ext[4];
            // Every sub-block must be consumed before the next record type can be read; ext
            // becomes null after the last one.
            while (ext) {
                if (DGifGetExtensionNext(gif, &ext) == GIF_ERROR) {
                    error = QStringLiteral("Damaged GIF extension");
                    return false;
                }
            }
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE)
            continue;
        if (DGifGetImageDesc(gif) == GIF_ERROR)
            break;
        const GifImageDesc &d = gif->Image;
        // A local colour table wins over the global one; with neither, a 256-level grey ramp is
        // used.
        const ColorMapObject *map = d.ColorMap ? d.ColorMap : gif->SColorMap;
        // The canvas takes the logical screen's size with 1 as the floor, and the frame is clipped
        // to it below. sizeAllowed is asked at 1 byte a pixel, matching Indexed8.
        const int w = std::max(sw, 1), h = std::max(sh, 1);
        if (d.Width < 1 || d.Height < 1 || !Image::sizeAllowed(w, h, 1) || !Image::sizeAllowed(d.Width, d.Height, 1)) {
            error = QStringLiteral("The GIF's size is out of range");
            return false;
        }
        QList<QRgb> table;
        if (map && map->Colors) {
            for (int i = 0; i < map->ColorCount; ++i)
                table.append(qRgb(map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue));
            // bits comes from the table's stored depth rather than its entry count, clamped to
            // 1..8.
            bits = std::clamp(map->BitsPerPixel, 1, 8);
        } else {
            for (int i = 0; i < 256; ++i)
                table.append(qRgb(i, i, i));
            bits = 8;
        }
        // Pads with black up to 2^bits entries (at most 256) so any index of that depth has a
        // colour: a 3-entry map stored at 2 bits grows to 4.
        while (table.size() < 256 && table.size() < (1 << bits))
            table.append(qRgb(0, 0, 0));
        if (transparent >= 0 && transparent < table.size())
            table[transparent] = qRgba(0, 0, 0, 0);
        QImage out(w, h, QImage::Format_Indexed8);
        if (out.isNull()) {
            error = QStringLiteral("Not enough memory");
            return false;
        }
        out.setColorTable(table);
        // Pixels the frame does not cover take the transparent index, else the screen's background
        // index, else 0 when that lies outside the table.
        int bg = transparent >= 0 ? transparent : gif->SBackGroundColor;
        if (bg < 0 || bg >= table.size())
            bg = 0;
        out.fill(uint(bg));
        std::vector<GifPixelType> line(size_t(d.Width));
        std::vector<int> rows;
        if (d.Interlace) {
            // Interlaced row order: every 8th row from 0, every 8th from 4, every 4th from 2, then
            // every 2nd from 1. rows maps each stored line to its frame row.
            static const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
            for (int pass = 0; pass < 4; ++pass)
                for (int y = start[pass]; y < d.Height; y += step[pass])
                    rows.push_back(y);
        } else {
            for (int y = 0; y < d.Height; ++y)
                rows.push_back(y);
        }
        const int maxIndex = int(table.size()) - 1;
        for (int y : rows) {
            // Every line is read, even one falling outside the canvas, so the decoder stays in
            // step with the data.
            if (DGifGetLine(gif, line.data(), d.Width) == GIF_ERROR) {
                error = QStringLiteral("The GIF's picture data is damaged");
                return false;
            }
            const int ty = d.Top + y;
            if (ty < 0 || ty >= h)
                continue;
            uchar *dst = out.scanLine(ty);
            for (int x = 0; x < d.Width; ++x) {
                const int tx = d.Left + x;
                if (tx >= w)
                    break;
                // Indices past the table are clamped to its last entry, so no pixel refers beyond
                // the colour table.
                dst[tx] = uchar(std::min<int>(line[size_t(x)], maxIndex));
            }
        }
        // Returns after the first image; later frames are never read.
        image = out;
        return true;
    }
    error = QStringLiteral("The GIF holds no picture");
    return false;
}

QByteArray encode(const QImage &image, int bits, QString &error)
{
    bits = std::clamp(bits, 1, 8);
    if (image.format() != QImage::Format_Indexed8 || image.colorCount() > (1 << bits) || image.isNull()) {
        error = QStringLiteral("The picture has too many colours for a GIF of this depth");
        return {};
    }
    const QList<QRgb> table = image.colorTable();
    const int size = 1 << bits;
    // Entries of the 2^bits table beyond the image's own colours stay black.
    std::vector<GifColorType> colours(size_t(size), GifColorType{0, 0, 0});
    int transparent = -1;
    for (int i = 0; i < table.size(); ++i) {
        colours[size_t(i)] = GifColorType{GifByteType(qRed(table[i])), GifByteType(qGreen(table[i])),
                                          GifByteType(qBlue(table[i]))};
        // Only the first entry with alpha below 128 becomes transparent; later translucent entries
        // are written as plain colours.
        if (transparent < 0 && qAlpha(table[i]) < 128)
            transparent = i;
    }
    QByteArray out;
    int err = 0;
    GifFileType *gif = EGifOpen(&out, writeBytes, &err);
    if (!gif) {
        error = QStringLiteral("Cannot start the GIF writer");
        return {};
    }
    GifCloser closer{gif, false};
    EGifSetGifVersion(gif, true);
    ColorMapObject *map = GifMakeMapObject(size, colours.data());
    // Screen size equals the picture, with colour resolution bits and background index 0. The map
    // is freed here whether or not the header was written.
    const bool ok = map && EGifPutScreenDesc(gif, image.width(), image.height(), bits, 0, map) != GIF_ERROR;
    GifFreeMapObject(map);
    if (!ok) {
        error = QStringLiteral("Cannot write the GIF header");
        return {};
    }
    if (transparent >= 0) {
        // The packed byte 1 sets only the transparency flag; the delay is 0 and the transparent
        // index comes last.
        const GifByteType gce[4] = {1, 0, 0, GifByteType(transparent)};
        if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, gce) == GIF_ERROR) {
            error = QStringLiteral("Cannot write the GIF");
            return {};
        }
    }
    // One full-size frame at 0,0, not interlaced, without a local map, so it uses the global
    // table.
    if (EGifPutImageDesc(gif, 0, 0, image.width(), image.height(), false, nullptr) == GIF_ERROR) {
        error = QStringLiteral("Cannot write the GIF");
        return {};
    }
    std::vector<GifPixelType> line(static_cast<size_t>(image.width()));
    for (int y = 0; y < image.height(); ++y) {
        const uchar *src = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x)
            line[size_t(x)] = GifPixelType(std::min<int>(src[x], size - 1));
        if (EGifPutLine(gif, line.data(), image.width()) == GIF_ERROR) {
            error = QStringLiteral("Cannot write the GIF");
            return {};
        }
    }
    // Clearing the closer first stops its destructor from closing the handle again after this
    // explicit close.
    closer.gif = nullptr;
    if (EGifCloseFile(gif, &err) == GIF_ERROR) {
        error = QStringLiteral("Cannot finish the GIF");
        return {};
    }
    return out;
}

} // namespace GifCodec
