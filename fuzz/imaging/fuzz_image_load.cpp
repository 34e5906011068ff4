// The picture loader on arbitrary bytes (GIF through giflib, TGA and PCX
// through our decoders, the rest through Qt's readers), then the
// operations that walk the pixels.
#include "imaging/Image.h"
#include "imaging/RasterCodecs.h"
#include "imaging/WmfPlayer.h"

#include <QByteArray>
#include <QGuiApplication>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // Metafile text needs the font database, which needs an application.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    {
        // Our own decoders, which the loader picks by the file name.
        QImage out;
        int bits = 0;
        QString error;
        RasterCodecs::decodeTga(bytes, out, bits, error);
        RasterCodecs::decodePcx(bytes, out, bits, error);
    }
    // Metafiles have their own target (fuzz_wmf, at a smaller limit): here
    // a 1 GiB frame would only make the run slow.
    if (WmfPlayer::looksLikeWmf(bytes.left(32)))
        return 0;
    // A few hundred bytes may declare a picture of up to the 1 GiB limit
    // (Qt's JPEG reader then allocates all of it): valid, but under ASan
    // each such input takes seconds.
    const ImageFileInfo info = imageInfoFromBytes(bytes.left(64 * 1024));
    if (info.ok && qint64(info.width) * info.height > 4 * 1024 * 1024)
        return 0;
    Image img;
    if (!img.loadData(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size))))
        return 0;
    if (qint64(img.width()) * img.height() > 1024 * 1024) // large but valid: slow under ASan
        return 0;
    (void)img.encode(Image::Format::Gif, 8);
    (void)img.encode(Image::Format::Bmp, 4);
    Image c = img;
    c.mirror();
    c.rotate(9000, false, Qt::black);
    return 0;
}
