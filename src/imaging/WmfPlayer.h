#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

// Windows metafiles (.wmf) played onto a picture with QPainter.
//
// The picture's size: a placeable file's frame × 96 / its units per inch;
// otherwise the first window extent (scaled down to 4096 pixels on the
// longer side when it is larger). The window origin and extent then map
// logical units onto that frame; viewport records are kept with the
// device context but, as the metafile is played into a frame of its own,
// they do not move the drawing. The background is white.
//
// Played: pens, brushes (solid, hatched, DIB patterns), fonts, lines,
// polylines, polygons, poly-polygons, rectangles, rounded rectangles,
// ellipses, arcs, pies, chords, pixels, TextOut and ExtTextOut, PatBlt,
// DIB blits (StretchDIBits, DIBStretchBlt, DIBBitBlt), SaveDC/RestoreDC,
// the object table (create, select, delete), window/viewport origin and
// extent, text colour and alignment, background colour and mode, the
// basic raster operations and clip rectangles. Other records are skipped
// by their size. Every record, object index and bitmap is checked against
// the data and the allocation limit: a damaged file fails or skips the
// damaged part, it never reads out of bounds.
namespace WmfPlayer {

// The placeable key 0x9AC6CDD7, or a standard header (type 1 or 2, a
// header of 9 words, version 0x0100 or 0x0300).
bool looksLikeWmf(const QByteArray &head);

// The picture's size from a placeable header alone (invalid otherwise).
QSize placeableSize(const QByteArray &head);

// Plays the metafile onto a new white RGB32 picture. maxBytes limits the
// picture and every bitmap in the file (4 bytes a pixel).
bool render(const QByteArray &bytes, QImage &image, QString &error, qint64 maxBytes = qint64(1) << 30);

} // namespace WmfPlayer
