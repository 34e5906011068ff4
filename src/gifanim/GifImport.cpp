/*
 * Puts a file's images into an animation at a position, passing GIF data straight to GifReader and
 * turning other loadable pictures into an in-memory 8-bit GIF first.
 */
#include "gifanim/GifImport.h"

#include "imaging/Image.h"

#include <QFile>

GifReader::Result GifImport::insertFile(const QString &path, GifAnimation &anim, int position)
{
    GifReader::Result failed;
    failed.status = GifReader::Status::ReadError;
    // On failure the next position stays the given one.
    failed.nextPosition = position;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return failed;
    if (f.peek(3) == "GIF")
        return GifReader::read(f, anim, GifReader::Mode::Insert, position);
    f.close();
    Image img;
    if (!img.load(path))
        return failed;
    const QByteArray gif = img.encode(Image::Format::Gif, 8);
    if (gif.isEmpty())
        return failed;
    return GifReader::read(gif, anim, GifReader::Mode::Insert, position);
}
