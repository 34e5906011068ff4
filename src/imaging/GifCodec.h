#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// GIF through giflib, keeping what Qt's reader loses: the palette and the
// stored depth.
namespace GifCodec {

// Decodes the first image of a GIF into an Indexed8 picture of the logical
// screen's size (the frame drawn at its offset over the background index;
// the transparent index, if any, gets alpha 0). bits: the colour table's
// depth (1..8).
bool decode(const QByteArray &bytes, QImage &image, int &bits, QString &error);

// Writes "GIF89a" with one global colour table of 2^bits entries and one
// image without a local table, not interlaced. image must be Indexed8 with
// no more than 2^bits colours; an entry with alpha below 128 becomes the
// transparent index.
QByteArray encode(const QImage &image, int bits, QString &error);

} // namespace GifCodec
