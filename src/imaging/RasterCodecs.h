#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// Our own decoders for formats Qt does not read: Truevision TGA (types 1,
// 2, 3 and their run-length forms 9, 10, 11, either origin) and ZSoft PCX
// (1 to 8 bits per plane, 1 to 4 planes, header or trailing palette). Every
// size, offset and run is checked against the data and the allocation
// limit: damaged files fail, they never read out of bounds.
namespace RasterCodecs {

// image: Indexed8 (with palette) for colour-mapped and grey pictures,
// RGB32 / ARGB32 otherwise; bits: the stored depth.
bool decodeTga(const QByteArray &bytes, QImage &image, int &bits, QString &error);
bool decodePcx(const QByteArray &bytes, QImage &image, int &bits, QString &error);

} // namespace RasterCodecs
