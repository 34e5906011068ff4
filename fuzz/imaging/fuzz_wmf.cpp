// The Windows metafile player on arbitrary bytes. The picture and its
// bitmaps are held to 16 MB so that each input plays quickly; the checks
// are the same as at the program's 1 GiB.
#include "imaging/WmfPlayer.h"

#include <QByteArray>
#include <QGuiApplication>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // Text needs the font database, which needs an application.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    QImage image;
    QString error;
    if (WmfPlayer::render(bytes, image, error, 16 << 20)) {
        if (image.isNull() || qint64(image.width()) * image.height() * 4 > (16 << 20))
            abort();
    } else if (error.isEmpty()) {
        abort();
    }
    (void)WmfPlayer::placeableSize(bytes);
    return 0;
}
