/*
 * Decodes GIF bytes with giflib into each frame's place and its pixels as 0xRRGGBB values, and
 * finds and loads the test fixtures. Reader serves giflib from a QByteArray through a cursor that
 * readBytes moves forward. giflibDecode opens with that reader, slurps every image, then maps each
 * raster index through the frame's own colour table, else the global one.
 */
#include "GifTestUtil.h"

#include <QFile>
#include <cstring>
#include <gif_lib.h>

namespace {
struct Reader {
    const QByteArray *bytes;
    qsizetype pos = 0;
};
int readBytes(GifFileType *gif, GifByteType *buf, int len)
{
    auto *r = static_cast<Reader *>(gif->UserData);
    // The copy is clamped to the bytes that are left; once the cursor reaches the end, n is zero
    // and the callback returns 0.
    const qsizetype n = std::min<qsizetype>(len, r->bytes->size() - r->pos);
    if (n <= 0)
        return 0;
    std::memcpy(buf, r->bytes->constData() + r->pos, size_t(n));
    r->pos += n;
    return int(n);
}
} // namespace

Decoded giflibDecode(const QByteArray &bytes)
{
    Decoded out;
    Reader r{&bytes};
    int err = 0;
    GifFileType *gif = DGifOpen(&r, readBytes, &err);
    if (!gif)
        return out;
    // If the slurp fails, ok stays false and frames stays empty, but the handle is still closed
    // below.
    if (DGifSlurp(gif) == GIF_OK) {
        out.ok = true;
        out.width = gif->SWidth;
        out.height = gif->SHeight;
        for (int i = 0; i < gif->ImageCount; ++i) {
            const SavedImage &s = gif->SavedImages[i];
            // A local table takes precedence over the screen's global one; either may be null.
            const ColorMapObject *map = s.ImageDesc.ColorMap ? s.ImageDesc.ColorMap : gif->SColorMap;
            DecodedFrame f;
            f.left = s.ImageDesc.Left;
            f.top = s.ImageDesc.Top;
            f.width = s.ImageDesc.Width;
            f.height = s.ImageDesc.Height;
            f.interlaced = s.ImageDesc.Interlace;
            // This opaque black starting value is overwritten, because the loops below write every
            // pixel.
            f.rgb.assign(size_t(f.width) * size_t(f.height), 0xFF000000u);
            // DGifSlurp puts interlaced rows in their places.
            for (size_t k = 0; k < size_t(f.height); ++k) {
                for (int x = 0; x < f.width; ++x) {
                    const int idx = s.RasterBits[k * size_t(f.width) + size_t(x)];
                    // Given to any index when there is no table or the index is at or past
                    // ColorCount. A table colour always has a zero top byte, so it can never equal
                    // this value.
                    quint32 c = 0xDEADBEEF;
                    if (map && idx < map->ColorCount)
                        c = (quint32(map->Colors[idx].Red) << 16) | (quint32(map->Colors[idx].Green) << 8)
                            | map->Colors[idx].Blue;
                    f.rgb[k * size_t(f.width) + size_t(x)] = c;
                }
            }
            out.frames.append(f);
        }
    }
    DGifCloseFile(gif, &err);
    return out;
}

QString fixturePath(const QString &name)
{
    // The source-dir macro is a string literal, so the adjacent literals join at compile time into
    // one absolute path.
    return QStringLiteral(PEXORA_SOURCE_DIR "/tests/gifanim/fixtures/") + name;
}

QByteArray fixture(const QString &name)
{
    QFile f(fixturePath(name));
    // A missing or unreadable fixture yields an empty array, which callers catch with isEmpty.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
