#pragma once

#include "imaging/Image.h"

#include <QImage>
#include <QList>
#include <vector>

// Colour reduction: median-cut palettes, one error-diffusion engine driven
// by a kernel table, and 8x8 ordered dithering.
namespace ColourReduction {

struct KernelTap {
    int dx;
    int dy;
    int weight;
};
struct Kernel {
    const char *name;
    int divisor;
    std::vector<KernelTap> taps;
};
// The diffusion kernel of a dithering method (nullptr for None and Ordered).
const Kernel *kernel(Image::Dither d);

// The 20 fixed colours of the Windows system palette, and the VGA 16.
const QList<QRgb> &systemColours();
const QList<QRgb> &vgaColours();

// A palette of at most count colours for the opaque pixels of image
// (exactly its colours when it has no more than count).
QList<QRgb> medianCut(const QImage &image, int count);

// Reduces a 32-bit picture. bits 1, 4 or 8 give an Indexed8 picture with at
// most 2^bits colours (one of them transparent when the picture has
// transparent pixels); 16 gives RGB32 with 5-5-5 values. current is the
// palette in use (for Palette::Current).
QImage reduce(const QImage &image, int bits, Image::Palette palette, Image::Dither dither,
              const QList<QRgb> &current = {});

} // namespace ColourReduction
