/*
 * Reduces images to fewer colours. reduce first brings the image to a 32-bit format. For the
 * 16-bit case it quantises each channel to 5 bits. Otherwise it builds a palette (the caller's
 * current one, fixed system or VGA colours, or a median cut of the image) and writes an 8-bit
 * index per pixel. Both paths go through ditherLoop, which applies no dithering, ordered dithering
 * from an 8x8 threshold matrix, or error diffusion with one of the kernels. Matcher finds nearest
 * palette entries by a weighted squared distance and caches results per 6-bit-per-channel bucket.
 * Pixels with alpha below 128 count as transparent throughout and get their own palette slot.
 */
#include "imaging/ColourReduction.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <array>
#include <cmath>

namespace ColourReduction {

// Returns a function-local static that lives for the whole program, or nullptr for dithers without
// a kernel, which ditherLoop treats as no error diffusion.
const Kernel *kernel(Image::Dither d)
{
    // Each tap is a column offset, a row offset (rows only go forward) and a weight; the error is
    // multiplied by the weight when spread and divided by the divisor when read. No tap reaches
    // more than 3 columns sideways or 3 rows down, which sizes ditherLoop's buffer.
    static const Kernel fs{"Floyd-Steinberg", 16, {{1, 0, 7}, {-1, 1, 3}, {0, 1, 5}, {1, 1, 1}}};
    static const Kernel stucki{"Stucki", 42,
                               {{1, 0, 8}, {2, 0, 4},
                                {-2, 1, 2}, {-1, 1, 4}, {0, 1, 8}, {1, 1, 4}, {2, 1, 2},
                                {-2, 2, 1}, {-1, 2, 2}, {0, 2, 4}, {1, 2, 2}, {2, 2, 1}}};
    static const Kernel burkes{"Burkes", 32,
                               {{1, 0, 8}, {2, 0, 4}, {-2, 1, 2}, {-1, 1, 4}, {0, 1, 8}, {1, 1, 4}, {2, 1, 2}}};
    static const Kernel sierra{"Sierra", 32,
                               {{1, 0, 5}, {2, 0, 3},
                                {-2, 1, 2}, {-1, 1, 4}, {0, 1, 5}, {1, 1, 4}, {2, 1, 2},
                                {-1, 2, 2}, {0, 2, 3}, {1, 2, 2}}};
    static const Kernel stevenson{"Stevenson-Arce", 200,
                                  {{2, 0, 32},
                                   {-3, 1, 12}, {-1, 1, 26}, {1, 1, 30}, {3, 1, 16},
                                   {-2, 2, 12}, {0, 2, 26}, {2, 2, 12},
                                   {-3, 3, 5}, {-1, 3, 12}, {1, 3, 12}, {3, 3, 5}}};
    static const Kernel jarvis{"Jarvis", 48,
                               {{1, 0, 7}, {2, 0, 5},
                                {-2, 1, 3}, {-1, 1, 5}, {0, 1, 7}, {1, 1, 5}, {2, 1, 3},
                                {-2, 2, 1}, {-1, 2, 3}, {0, 2, 5}, {1, 2, 3}, {2, 2, 1}}};
    switch (d) {
    case Image::Dither::FloydSteinberg: return &fs;
    case Image::Dither::Stucki: return &stucki;
    case Image::Dither::Burkes: return &burkes;
    case Image::Dither::Sierra: return &sierra;
    case Image::Dither::StevensonArce: return &stevenson;
    case Image::Dither::Jarvis: return &jarvis;
    default: return nullptr;
    }
}

// The fixed 20-entry list placed first in an 8-bit System palette.
const QList<QRgb> &systemColours()
{
    static const QList<QRgb> c{
        qRgb(0, 0, 0),       qRgb(128, 0, 0),     qRgb(0, 128, 0),     qRgb(128, 128, 0),   qRgb(0, 0, 128),
        qRgb(128, 0, 128),   qRgb(0, 128, 128),   qRgb(192, 192, 192), qRgb(192, 220, 192), qRgb(166, 202, 240),
        qRgb(255, 251, 240), qRgb(160, 160, 164), qRgb(128, 128, 128), qRgb(255, 0, 0),     qRgb(0, 255, 0),
        qRgb(255, 255, 0),   qRgb(0, 0, 255),     qRgb(255, 0, 255),   qRgb(0, 255, 255),   qRgb(255, 255, 255)};
    return c;
}

// The 16 fixed colours used by System palettes of 4 to 7 bits.
const QList<QRgb> &vgaColours()
{
    static const QList<QRgb> c{
        qRgb(0, 0, 0),     qRgb(128, 0, 0),   qRgb(0, 128, 0),     qRgb(128, 128, 0),
        qRgb(0, 0, 128),   qRgb(128, 0, 128), qRgb(0, 128, 128),   qRgb(192, 192, 192),
        qRgb(128, 128, 128), qRgb(255, 0, 0), qRgb(0, 255, 0),     qRgb(255, 255, 0),
        qRgb(0, 0, 255),   qRgb(255, 0, 255), qRgb(0, 255, 255),   qRgb(255, 255, 255)};
    return c;
}

namespace {

// Alpha below 128 is transparent, at 128 or more opaque, in every function here.
bool transparentPixel(QRgb p) { return qAlpha(p) < 128; }

// One histogram bucket: a pixel count and channel sums for the bucket's mean, plus the bucket's
// 5-bit red, green and blue coordinates, filled in only when the cell is copied out of the
// histogram.
struct Cell {
    quint32 count = 0;
    quint64 r = 0, g = 0, b = 0;
    quint8 c[3] = {0, 0, 0}; // 5-bit coordinates
};

// A contiguous run of cells with its pixel count and its bounding box in 5-bit coordinates;
// measure must be called after begin or end changes.
struct Box {
    int begin;
    int end; // cells [begin, end)
    quint64 count = 0;
    int lo[3] = {31, 31, 31};
    int hi[3] = {0, 0, 0};
    void measure(const std::vector<Cell> &cells)
    {
        count = 0;
        for (int k = 0; k < 3; ++k) {
            lo[k] = 31;
            hi[k] = 0;
        }
        for (int i = begin; i < end; ++i) {
            count += cells[i].count;
            for (int k = 0; k < 3; ++k) {
                lo[k] = std::min<int>(lo[k], cells[i].c[k]);
                hi[k] = std::max<int>(hi[k], cells[i].c[k]);
            }
        }
    }
    // Ties go to the earlier channel, red before green before blue.
    int longest() const
    {
        int best = 0;
        for (int k = 1; k < 3; ++k)
            if (hi[k] - lo[k] > hi[best] - lo[best])
                best = k;
        return best;
    }
    int range() const { return hi[longest()] - lo[longest()]; }
};

int channelDistance(QRgb a, QRgb b)
{
    const int dr = qRed(a) - qRed(b), dg = qGreen(a) - qGreen(b), db = qBlue(a) - qBlue(b);
    // Green weighs most: black against (10,0,0) scores 300, against (0,10,0) 400 and against
    // (0,0,10) 200.
    return dr * dr * 3 + dg * dg * 4 + db * db * 2;
}

// Nearest palette entry, with an exact-colour table and a 6-6-6 cache.
class Matcher {
public:
    // 1 << 18 slots cover 64 levels per channel, with -1 meaning not yet searched. m_palette is a
    // reference, so the list passed in must outlive the Matcher.
    explicit Matcher(const QList<QRgb> &palette) : m_palette(palette), m_cache(1 << 18, -1)
    {
        for (int i = 0; i < palette.size(); ++i)
            m_exact.insert(palette[i] & 0xffffff, i);
    }
    int nearest(int r, int g, int b)
    {
        const QRgb c = qRgb(r, g, b);
        auto it = m_exact.constFind(c & 0xffffff);
        if (it != m_exact.constEnd())
            return *it;
        // E.g. (201, 0, 255) falls into buckets 50, 0, 63 and is answered by searching the bucket
        // centre (202, 2, 254), so every colour in a bucket shares one answer.
        const int key = ((r >> 2) << 12) | ((g >> 2) << 6) | (b >> 2);
        qint16 &slot = m_cache[key];
        if (slot < 0)
            slot = qint16(search(qRgb((r & ~3) | 2, (g & ~3) | 2, (b & ~3) | 2)));
        return slot;
    }

private:
    // A linear scan; on equal distances the lowest index wins.
    int search(QRgb c) const
    {
        int best = 0;
        int bestD = INT_MAX;
        for (int i = 0; i < m_palette.size(); ++i) {
            const int d = channelDistance(c, m_palette[i]);
            if (d < bestD) {
                bestD = d;
                best = i;
            }
        }
        return best;
    }
    const QList<QRgb> &m_palette;
    QHash<QRgb, int> m_exact;
    std::vector<qint16> m_cache;
};

// Keeps the top 5 bits and refills the low 3 with the top 3 bits, so 0 stays 0, 255 stays 255 and
// 200 becomes 206.
int quant5(int v) { return ((v >> 3) << 3) | (v >> 5); }

// Typical spacing of the palette, the spread of ordered dithering.
int paletteSpread(const QList<QRgb> &palette)
{
    // For each entry, the smallest non-zero per-channel gap to any other entry, averaged: black
    // and white give 255, grey levels 0, 128 and 255 give (128 + 127 + 127) / 3 = 127.
    if (palette.size() < 2)
        return 0;
    qint64 sum = 0;
    for (int i = 0; i < palette.size(); ++i) {
        int best = 255;
        for (int j = 0; j < palette.size(); ++j) {
            if (i == j)
                continue;
            const int d = std::max({std::abs(qRed(palette[i]) - qRed(palette[j])),
                                    std::abs(qGreen(palette[i]) - qGreen(palette[j])),
                                    std::abs(qBlue(palette[i]) - qBlue(palette[j]))});
            // Zero gaps from duplicate entries are ignored; an entry with no distinct neighbour
            // keeps 255.
            if (d > 0)
                best = std::min(best, d);
        }
        sum += best;
    }
    return int(sum / palette.size());
}

constexpr std::array<std::array<int, 8>, 8> Bayer{{{0, 32, 8, 40, 2, 34, 10, 42},
                                                   {48, 16, 56, 24, 50, 18, 58, 26},
                                                   {12, 44, 4, 36, 14, 46, 6, 38},
                                                   {60, 28, 52, 20, 62, 30, 54, 22},
                                                   {3, 35, 11, 43, 1, 33, 9, 41},
                                                   {51, 19, 59, 27, 49, 17, 57, 25},
                                                   {15, 47, 7, 39, 13, 45, 5, 37},
                                                   {63, 31, 55, 23, 61, 29, 53, 21}}};

// Runs the chosen dithering over image; pick(r, g, b) returns the colour
// chosen for a pixel and put(x, y, choice) stores it.
template <typename Pick, typename Put>
void ditherLoop(const QImage &image, Image::Dither dither, int spread, Pick pick, Put put)
{
    const int w = image.width(), h = image.height();
    // image must already be 32 bits per pixel, since each line is read as QRgb.
    const Kernel *k = kernel(dither);
    if (!k) {
        for (int y = 0; y < h; ++y) {
            const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            for (int x = 0; x < w; ++x) {
                if (transparentPixel(line[x])) {
                    // A transparent pixel is reported with -1 and no colour, and takes part in no
                    // dithering.
                    put(x, y, -1, 0);
                    continue;
                }
                int r = qRed(line[x]), g = qGreen(line[x]), b = qBlue(line[x]);
                if (dither == Image::Dither::Ordered && spread > 0) {
                    // The threshold is centred on zero and scaled by spread: with spread 32,
                    // matrix value 0 gives (1 - 64) * 32 / 128 = -15 and value 63 gives 15.
                    const int t = ((Bayer[y & 7][x & 7] * 2 + 1) - 64) * spread / 128;
                    r = std::clamp(r + t, 0, 255);
                    g = std::clamp(g + t, 0, 255);
                    b = std::clamp(b + t, 0, 255);
                }
                put(x, y, 0, pick(r, g, b));
            }
        }
        return;
    }
    // Error rows: ring of 4 rows, 3 channels, padded by 3 on each side.
    const int stride = w + 6;
    std::vector<int> err(size_t(4) * stride * 3, 0);
    auto row = [&](int y) { return err.data() + size_t(y & 3) * stride * 3; };
    for (int y = 0; y < h; ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        int *cur = row(y);
        for (int x = 0; x < w; ++x) {
            if (transparentPixel(line[x])) {
                put(x, y, -1, 0);
                continue;
            }
            int *e = cur + (x + 3) * 3;
            // Errors are stored undivided and divided only here; integer division truncates toward
            // zero.
            const int r = std::clamp(qRed(line[x]) + e[0] / k->divisor, 0, 255);
            const int g = std::clamp(qGreen(line[x]) + e[1] / k->divisor, 0, 255);
            const int b = std::clamp(qBlue(line[x]) + e[2] / k->divisor, 0, 255);
            const QRgb chosen = pick(r, g, b);
            put(x, y, 0, chosen);
            // The error is taken from the adjusted, clamped colour, so what a pixel passes on
            // includes what it received.
            const int er = r - qRed(chosen), eg = g - qGreen(chosen), eb = b - qBlue(chosen);
            for (const KernelTap &t : k->taps) {
                const int nx = x + t.dx;
                // Taps beyond the padding or below the last row are dropped; taps landing in the
                // padding are stored but never read.
                if (nx < -3 || nx >= w + 3 || y + t.dy >= h)
                    continue;
                int *d = row(y + t.dy) + (nx + 3) * 3;
                d[0] += er * t.weight;
                d[1] += eg * t.weight;
                d[2] += eb * t.weight;
            }
        }
        // The finished row is cleared because row y + 4 reuses the same storage.
        std::fill(cur, cur + stride * 3, 0);
    }
}

} // namespace

// Returns at most count opaque colours, possibly fewer, and an empty list when the image has no
// opaque pixel.
QList<QRgb> medianCut(const QImage &image, int count)
{
    // A count below 1 is treated as 1.
    count = std::max(1, count);
    // Exact colours when there are few enough.
    {
        QSet<QRgb> seen;
        bool few = true;
        for (int y = 0; y < image.height() && few; ++y) {
            const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                if (transparentPixel(line[x]))
                    continue;
                // Alpha is forced opaque, so colours that differ only in alpha count once.
                seen.insert(line[x] | 0xff000000u);
                // Counting stops at the first colour beyond count, so large images do not collect
                // every colour.
                if (seen.size() > count) {
                    few = false;
                    break;
                }
            }
        }
        if (few) {
            QList<QRgb> p(seen.begin(), seen.end());
            // Sorted so the result does not depend on hash order.
            std::sort(p.begin(), p.end());
            return p;
        }
    }
    // 32768 buckets, 5 bits per channel; the index is red, then green, then blue.
    std::vector<Cell> hist(32768);
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = line[x];
            if (transparentPixel(p))
                continue;
            Cell &c = hist[((qRed(p) >> 3) << 10) | ((qGreen(p) >> 3) << 5) | (qBlue(p) >> 3)];
            ++c.count;
            c.r += qRed(p);
            c.g += qGreen(p);
            c.b += qBlue(p);
        }
    }
    std::vector<Cell> cells;
    for (int i = 0; i < 32768; ++i) {
        if (!hist[i].count)
            continue;
        Cell c = hist[i];
        c.c[0] = quint8(i >> 10);
        c.c[1] = quint8((i >> 5) & 31);
        c.c[2] = quint8(i & 31);
        cells.push_back(c);
    }
    std::vector<Box> boxes;
    Box first{0, int(cells.size())};
    first.measure(cells);
    boxes.push_back(first);
    while (int(boxes.size()) < count) {
        int pick = -1;
        double best = 0;
        for (int i = 0; i < int(boxes.size()); ++i) {
            if (boxes[i].end - boxes[i].begin < 2)
                continue;
            // Favours boxes with many pixels and a wide spread; a box with one cell cannot be
            // split.
            const double score = double(boxes[i].count) * (boxes[i].range() + 1);
            if (score > best) {
                best = score;
                pick = i;
            }
        }
        // No box has two cells left, so the palette ends with fewer than count colours.
        if (pick < 0)
            break;
        Box &b = boxes[pick];
        const int axis = b.longest();
        // Only this box's range is sorted, so every other box keeps its own contiguous run.
        std::sort(cells.begin() + b.begin, cells.begin() + b.end,
                  [axis](const Cell &x, const Cell &y) { return x.c[axis] < y.c[axis]; });
        quint64 acc = 0;
        // Splits at the pixel median while keeping both halves non-empty: counts 1, 1, 10 give acc
        // 1 and then 2, both under half of 12, and the loop ends with split at begin + 2.
        int split = b.begin + 1;
        for (int i = b.begin; i < b.end - 1; ++i) {
            acc += cells[i].count;
            split = i + 1;
            if (acc * 2 >= b.count)
                break;
        }
        Box lo{b.begin, split}, hi{split, b.end};
        lo.measure(cells);
        hi.measure(cells);
        boxes[pick] = lo;
        boxes.push_back(hi);
    }
    QList<QRgb> palette;
    for (const Box &b : boxes) {
        quint64 n = 0, r = 0, g = 0, bl = 0;
        for (int i = b.begin; i < b.end; ++i) {
            n += cells[i].count;
            r += cells[i].r;
            g += cells[i].g;
            bl += cells[i].b;
        }
        // Each box contributes the pixel-weighted mean of its cells.
        if (n)
            palette.append(qRgb(int(r / n), int(g / n), int(bl / n)));
    }
    return palette;
}

QImage reduce(const QImage &source, int bits, Image::Palette paletteKind, Image::Dither dither,
              const QList<QRgb> &current)
{
    // Any other format is converted to ARGB32 or RGB32, as ditherLoop requires.
    const QImage image = source.format() == QImage::Format_ARGB32 || source.format() == QImage::Format_RGB32
                             ? source
                             : source.convertToFormat(source.hasAlphaChannel() ? QImage::Format_ARGB32
                                                                               : QImage::Format_RGB32);
    // The 16-bit path keeps a 32-bit image with 5-bit channels, using ordered spread 8 when
    // ordered dithering is chosen.
    if (bits == 16) {
        QImage out(image.size(), image.format());
        ditherLoop(image, dither, 8, [](int r, int g, int b) { return qRgb(quant5(r), quant5(g), quant5(b)); },
                   [&](int x, int y, int t, QRgb c) {
                       // Transparent pixels become fully transparent black.
                       reinterpret_cast<QRgb *>(out.scanLine(y))[x] = t < 0 ? qRgba(0, 0, 0, 0) : c;
                   });
        return out;
    }
    // bits 8 gives 256 entries; bits 0 is clamped to 1, giving 2, and bits 12 to 8, giving 256.
    const int count = 1 << std::clamp(bits, 1, 8);
    bool hasTransparent = false;
    if (image.hasAlphaChannel()) {
        for (int y = 0; y < image.height() && !hasTransparent; ++y) {
            const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x)
                if (transparentPixel(line[x])) {
                    hasTransparent = true;
                    break;
                }
        }
    }
    // One entry is kept back for transparency, e.g. 256 - 1 = 255 colours at 8 bits, and room
    // never drops below 1.
    const int room = std::max(1, count - (hasTransparent ? 1 : 0));
    QList<QRgb> palette;
    switch (paletteKind) {
    case Image::Palette::Current:
        // The caller's palette is used only when it fits in room, with alpha forced opaque;
        // otherwise a median cut replaces it.
        if (!current.isEmpty() && current.size() <= room) {
            for (QRgb c : current)
                palette.append(c | 0xff000000u);
            break;
        }
        palette = medianCut(image, room);
        break;
    case Image::Palette::System:
        if (bits >= 8) {
            palette = systemColours();
            // The fixed colours come first and the image fills the rest, e.g. 256 - 20 = 236
            // median-cut colours at 8 bits without transparency.
            palette += medianCut(image, room - int(palette.size()));
        } else if (bits >= 4) {
            palette = vgaColours();
            // Cut to room, so 4 bits with transparency keeps the first 15 of the 16.
            palette = palette.mid(0, room);
        } else {
            palette = {qRgb(0, 0, 0), qRgb(255, 255, 255)};
            palette = palette.mid(0, room);
        }
        break;
    default:
        palette = medianCut(image, room);
        break;
    }
    // A palette is never left empty, so nearest always has an entry to return.
    if (palette.isEmpty())
        palette.append(qRgb(0, 0, 0));
    QImage out(image.size(), QImage::Format_Indexed8);
    // The transparent slot comes right after the colours, e.g. index 255 after 255 colours.
    const int transparentIndex = hasTransparent ? int(palette.size()) : -1;
    QList<QRgb> table = palette;
    if (hasTransparent)
        table.append(qRgba(0, 0, 0, 0));
    out.setColorTable(table);
    // The Matcher refers to palette, which lives until the function returns.
    Matcher m(palette);
    ditherLoop(image, dither, paletteSpread(palette),
               [&](int r, int g, int b) { return palette[m.nearest(r, g, b)]; },
               [&](int x, int y, int t, QRgb c) {
                   // The chosen colour is itself a palette entry, so this lookup hits the exact
                   // table.
                   out.scanLine(y)[x] = quint8(t < 0 ? transparentIndex : m.nearest(qRed(c), qGreen(c), qBlue(c)));
               });
    return out;
}

} // namespace ColourReduction
