// GifReader on arbitrary bytes in both modes, then GifWriter and a second
// read: what we write must read back to the same frames, byte for byte.
#include "gifanim/GifReader.h"
#include "gifanim/GifWriter.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    GifAnimation a;
    const GifReader::Result r = GifReader::read(bytes, a, GifReader::Mode::Replace);
    if (r.framesRead != a.frames.size() && r.framesRead != 0)
        abort();
    // The same file inserted into what was read, in the middle.
    GifAnimation b = a;
    const int at = int(b.frames.size() / 2);
    const GifReader::Result ri = GifReader::read(bytes, b, GifReader::Mode::Insert, at);
    if (b.frames.size() != a.frames.size() + ri.framesRead || ri.nextPosition != at + ri.framesRead)
        abort();
    if (a.frames.isEmpty())
        return 0;

    const QByteArray out = GifWriter::animationBytes(a);
    GifAnimation back;
    if (GifReader::read(out, back, GifReader::Mode::Replace).status != GifReader::Status::Ok)
        abort();
    if (back.frames != a.frames || back.globalPalette != a.globalPalette || back.loopCount != a.loopCount
        || back.screenWidth != a.screenWidth || back.comment != a.comment)
        abort();
    for (int i = 0; i < a.frames.size() && i < 8; ++i) {
        GifAnimation one;
        if (GifReader::read(GifWriter::frameBytes(a, i), one, GifReader::Mode::Replace).framesRead != 1)
            abort();
        if (one.frames[0].data != a.frames[i].data)
            abort();
    }
    (void)a.commentText();
    return 0;
}
