/*
 * Plays Windows metafile records onto a QImage with QPainter. readHeader parses the optional
 * placeable header and the standard header. render sizes the picture from the placeable frame or
 * from the first window extent, then walks the records and hands each one's parameters to a
 * Player. The Player keeps a device-context state (pen, brush, font, colours, mapping, clip) that
 * setting records change and drawing records read. It also keeps a stack for saved states and an
 * object table that create records fill and select and delete records consult. Embedded bitmaps go
 * through decodeDib, which checks sizes before Qt's BMP reader sees them.
 */
#include "imaging/WmfPlayer.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRegion>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <vector>

namespace WmfPlayer {

namespace {

// A file starting with this 32-bit value has a placeable header before the standard one.
constexpr quint32 PlaceableKey = 0x9AC6CDD7u;
constexpr int MaxSide = 4096;        // non-placeable pictures are scaled down to this
constexpr int MaxSavedStates = 4096; // SaveDC nesting
constexpr int MaxObjects = 65535;
// Mapped coordinates are kept within this bound and finite, so the painter is never handed extreme
// values.
constexpr double CoordLimit = 1 << 20; // pixel coordinates are clamped to this

quint16 u16at(const uchar *p) { return qFromLittleEndian<quint16>(p); }
qint16 s16at(const uchar *p) { return qFromLittleEndian<qint16>(p); }
quint32 u32at(const uchar *p) { return qFromLittleEndian<quint32>(p); }

// A record's parameters; reading past them marks the record as bad.
struct Params {
    // Points at the record's parameters, just after its 6-byte size and function header.
    const uchar *p;
    qsizetype n; // bytes
    // Mutable so the const readers can record an out-of-range read. Callers read every word they
    // need, then check ok once and return 0 for missing words.
    mutable bool ok = true;

    // True when len bytes from offset lie within the parameters; negative values are refused.
    bool has(qsizetype offset, qsizetype len) const { return offset >= 0 && len >= 0 && offset + len <= n; }
    qint16 s(int word) const
    {
        if (!has(2 * qsizetype(word), 2)) {
            ok = false;
            return 0;
        }
        return s16at(p + 2 * word);
    }
    // Built on s(), so an out-of-range read also clears ok.
    quint16 u(int word) const { return quint16(s(word)); }
    // The low word comes first.
    quint32 u32(int word) const { return quint32(u(word)) | (quint32(u(word + 1)) << 16); }
    QRgb colour(int word) const
    {
        const quint32 v = u32(word);
        // A colour value stores red, green and blue in its low three bytes, and the top byte is
        // ignored. For example, 0x00FF8000 gives red 0, green 0x80 and blue 0xFF.
        return qRgb(v & 0xff, (v >> 8) & 0xff, (v >> 16) & 0xff);
    }
};

// pen() reads style as follows: the low four bits are the line style, bits 8 to 11 the end cap and
// bits 12 to 15 the join. A width of 0 means a one-pixel cosmetic pen.
struct PenData {
    int style = 0; // PS_SOLID
    int width = 0;
    QRgb colour = qRgb(0, 0, 0);
};

// brush() reads style 0 as solid, 1 as null, 2 as hatched, and 3 or 5 as pattern. A pattern brush
// uses pattern when a bitmap was decoded, and colour otherwise.
struct BrushData {
    int style = 0; // BS_SOLID
    QRgb colour = qRgb(255, 255, 255);
    int hatch = 0;
    QImage pattern;
};

// Height is in logical units, and its sign picks cell or em size in drawText. Escapement is in
// tenths of a degree, and a weight of 0 means 400.
struct FontData {
    int height = 0;
    int escapement = 0;
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    QString face;
};

struct GdiObject {
    // Empty marks a free slot for the next create record. Other fills the slots of objects that
    // cannot be selected (palettes, regions, unreadable records) so that later indices still line
    // up with the writer's.
    enum Kind { Empty, Pen, Brush, Font, Other } kind = Empty;
    PenData pen;
    BrushData brush;
    FontData font;
};

// Everything a SaveDC copies and a RestoreDC brings back. polyFill 1 is odd-even and 2 winding.
// current is the pen position in logical units. clip, in pixels, applies only while clipped is
// set.
struct DcState {
    PenData pen;
    BrushData brush;
    FontData font;
    QRgb textColour = qRgb(0, 0, 0);
    QRgb bkColour = qRgb(255, 255, 255);
    int bkMode = 2; // OPAQUE
    int rop2 = 13;  // R2_COPYPEN
    int polyFill = 1;
    int textAlign = 0;
    QPointF winOrg, winExt;
    QPointF vpOrg, vpExt;
    QPointF current;
    bool clipped = false;
    QRegion clip;
};

enum : quint16 {
    META_EOF = 0x0000,
    META_SAVEDC = 0x001E,
    META_REALIZEPALETTE = 0x0035,
    META_SETPALENTRIES = 0x0037,
    META_CREATEPALETTE = 0x00F7,
    META_SETBKMODE = 0x0102,
    META_SETMAPMODE = 0x0103,
    META_SETROP2 = 0x0104,
    META_SETPOLYFILLMODE = 0x0106,
    META_RESTOREDC = 0x0127,
    META_SELECTOBJECT = 0x012D,
    META_SETTEXTALIGN = 0x012E,
    META_DIBCREATEPATTERNBRUSH = 0x0142,
    META_DELETEOBJECT = 0x01F0,
    META_CREATEPATTERNBRUSH = 0x01F9,
    META_SETBKCOLOR = 0x0201,
    META_SETTEXTCOLOR = 0x0209,
    META_SETWINDOWORG = 0x020B,
    META_SETWINDOWEXT = 0x020C,
    META_SETVIEWPORTORG = 0x020D,
    META_SETVIEWPORTEXT = 0x020E,
    META_OFFSETWINDOWORG = 0x020F,
    META_OFFSETVIEWPORTORG = 0x0211,
    META_LINETO = 0x0213,
    META_MOVETO = 0x0214,
    META_CREATEPENINDIRECT = 0x02FA,
    META_CREATEFONTINDIRECT = 0x02FB,
    META_CREATEBRUSHINDIRECT = 0x02FC,
    META_POLYGON = 0x0324,
    META_POLYLINE = 0x0325,
    META_SCALEWINDOWEXT = 0x0410,
    META_SCALEVIEWPORTEXT = 0x0412,
    META_EXCLUDECLIPRECT = 0x0415,
    META_INTERSECTCLIPRECT = 0x0416,
    META_ELLIPSE = 0x0418,
    META_RECTANGLE = 0x041B,
    META_SETPIXEL = 0x041F,
    META_TEXTOUT = 0x0521,
    META_POLYPOLYGON = 0x0538,
    META_ROUNDRECT = 0x061C,
    META_PATBLT = 0x061D,
    META_CREATEREGION = 0x06FF,
    META_ARC = 0x0817,
    META_PIE = 0x081A,
    META_CHORD = 0x0830,
    META_BITBLT = 0x0922,
    META_DIBBITBLT = 0x0940,
    META_EXTTEXTOUT = 0x0A32,
    META_STRETCHBLT = 0x0B23,
    META_DIBSTRETCHBLT = 0x0B41,
    META_STRETCHDIB = 0x0F43,
};

// Raster operations of blits.
constexpr quint32 SRCCOPY = 0x00CC0020, SRCPAINT = 0x00EE0086, SRCAND = 0x008800C6, SRCINVERT = 0x00660046,
                  PATCOPY = 0x00F00021, PATINVERT = 0x005A0049, DSTINVERT = 0x00550009,
                  BLACKNESS = 0x00000042, WHITENESS = 0x00FF0062, NOTSRCCOPY = 0x00330008;

// A device-independent bitmap (header, colours, pixels) as a picture:
// the bytes get a file header and go to Qt's BMP reader, which handles
// every depth, bit fields and run-length encoding. Sizes are checked here
// first, so the reader never allocates past the limit.
QImage decodeDib(const uchar *p, qsizetype n, qint64 maxBytes)
{
    // Twelve bytes is the smallest header accepted, a core header.
    if (n < 12)
        return {};
    const quint32 headerSize = u32at(p);
    qint64 w = 0, h = 0;
    int bits = 0;
    quint32 compression = 0, colours = 0;
    int entrySize = 4;
    // A 12-byte core header has 16-bit dimensions and 3-byte palette entries. Info headers of 40
    // to 124 bytes have 32-bit dimensions, a compression code and a count of colours used.
    if (headerSize == 12) {
        w = u16at(p + 4);
        // A negative height marks a top-down bitmap, so the size checks use its absolute value.
        h = s16at(p + 6);
        bits = u16at(p + 10);
        entrySize = 3;
    } else if (headerSize >= 40 && headerSize <= 124 && n >= qsizetype(headerSize)) {
        w = qint32(u32at(p + 4));
        h = qint32(u32at(p + 8));
        bits = u16at(p + 14);
        compression = u32at(p + 16);
        colours = u32at(p + 32);
    } else {
        return {};
    }
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return {};
    const qint64 absH = h < 0 ? -h : h;
    // Sized as the 4-byte-per-pixel RGB32 result: 1000x1000 needs 4,000,000 bytes against
    // maxBytes.
    if (w < 1 || absH < 1 || w > 65535 || absH > 65535 || w * absH * 4 > maxBytes)
        return {};
    qint64 paletteEntries = 0;
    // Indexed depths have up to 2^bits entries, with a count of 0 meaning all of them; 4 bits with
    // count 0 gives 16, and 8 bits with count 300 gives 256. Deeper info-header bitmaps may carry
    // a table of up to 256.
    if (bits <= 8)
        paletteEntries = colours == 0 ? (1 << bits) : std::min<qint64>(colours, 1 << bits);
    else if (headerSize != 12)
        paletteEntries = std::min<qint64>(colours, 256);
    // A plain 40-byte header with compression 3 or 6 is followed by three or four 4-byte masks.
    // Larger headers hold the masks inside themselves.
    qint64 masks = (headerSize == 40 && (compression == 3 || compression == 6)) ? (compression == 3 ? 12 : 16) : 0;
    // Byte offset of the pixels within the bitmap, which also gives the data offset in the file
    // header built below.
    const qint64 pixelsAt = qint64(headerSize) + masks + paletteEntries * entrySize;
    if (pixelsAt > n)
        return {};
    if (compression == 0) {
        // Uncompressed rows are padded to 4 bytes: 10 pixels at 24 bits give ((240 + 31) / 32) * 4
        // = 32 bytes per row.
        const qint64 stride = ((w * bits + 31) / 32) * 4;
        if (stride * absH > n - pixelsAt)
            return {};
    } else if (compression != 1 && compression != 2 && compression != 3) {
        return {}; // JPEG, PNG and other compressions inside a DIB are not read
    }
    QByteArray file;
    file.reserve(14 + n);
    // A 14-byte file header is built: "BM", the total file size, a zero reserved field, and the
    // pixel offset counted from the start of the file.
    file.append("BM", 2);
    uchar head[12];
    qToLittleEndian<quint32>(quint32(14 + n), head);
    qToLittleEndian<quint32>(0, head + 4);
    qToLittleEndian<quint32>(quint32(14 + pixelsAt), head + 8);
    file.append(reinterpret_cast<const char *>(head), 12);
    file.append(reinterpret_cast<const char *>(p), n);
    QBuffer buf(&file);
    buf.open(QIODevice::ReadOnly);
    // Megabytes, at least 1, since a limit rounded down to 0 would switch the reader's limit off.
    QImageReader::setAllocationLimit(int(std::max<qint64>(1, maxBytes >> 20)));
    QImageReader reader(&buf, "bmp");
    QImage img = reader.read();
    if (img.isNull())
        return {};
    // Every bitmap becomes RGB32, whatever its depth.
    return img.convertToFormat(QImage::Format_RGB32);
}

class Player {
public:
    // The window origin and extent come from the caller, and the viewport extent starts equal to
    // the window extent. The painter stays open on target for the Player's lifetime.
    Player(QImage &target, QPointF org, QPointF ext, int objectCount, qint64 maxBytes)
        : m_image(target), m_painter(&target), m_maxBytes(maxBytes)
    {
        // The table is sized from the header's object count and clamped to 0..MaxObjects; freeSlot
        // grows it when needed.
        m_objects.resize(std::clamp(objectCount, 0, MaxObjects));
        m_dc.winOrg = org;
        m_dc.winExt = ext;
        m_dc.vpExt = ext;
        // Antialiasing stays off so lines and fills cover whole pixels, as raster operations
        // expect. Text and scaled bitmaps are smoothed.
        m_painter.setRenderHint(QPainter::Antialiasing, false);
        m_painter.setRenderHint(QPainter::TextAntialiasing, true);
        m_painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    }

    void play(quint16 func, const Params &p, quint32 sizeWords);

private:
    // Logical units to pixels through the window.
    double kx() const { return m_image.width() / m_dc.winExt.x(); }
    // kx and ky are pixels per logical unit, and they go negative with a negative window extent,
    // flipping that axis. An image 400 high with extent -200 gives ky -2.
    double ky() const { return m_image.height() / m_dc.winExt.y(); }
    // NaN and infinity become 0; other values are clamped to CoordLimit.
    static double clampc(double v) { return std::isfinite(v) ? std::clamp(v, -CoordLimit, CoordLimit) : 0.0; }
    // Example: with window origin (100,50), extent (200,100) and a 400x200 image, logical
    // (150,100) maps to pixel (100,100).
    QPointF map(double x, double y) const
    {
        return {clampc((x - m_dc.winOrg.x()) * kx()), clampc((y - m_dc.winOrg.y()) * ky())};
    }
    // Normalized so that a flipped axis still gives a positive width and height.
    QRectF mapRect(double l, double t, double r, double b) const { return QRectF(map(l, t), map(r, b)).normalized(); }
    // Lengths rather than positions: the origin is not subtracted and the result is a magnitude.
    double sizeX(double v) const { return clampc(std::abs(v * kx())); }
    double sizeY(double v) const { return clampc(std::abs(v * ky())); }

    int freeSlot();
    void addObject(const GdiObject &o);
    void selectObject(int index);
    void deleteObject(int index);

    bool applyRop(); // false: draw nothing (R2_NOP)
    QPen pen() const;
    QBrush brush() const;
    void setPainterState(bool withPen, bool withBrush);
    void applyClip();

    void drawRectLike(quint16 func, const Params &p);
    void drawArcLike(quint16 func, const Params &p);
    void drawPoly(quint16 func, const Params &p);
    void drawPolyPolygon(const Params &p);
    void drawText(double x, double y, const QByteArray &bytes, const std::vector<qint16> &dx, int options,
                  const QRectF &box);
    void textOut(const Params &p);
    void extTextOut(const Params &p);
    void patBlt(quint32 rop, const QRectF &dest);
    void blit(quint32 rop, const QImage &src, double sx, double sy, double sw, double sh, const QRectF &dest);
    void dibBlit(quint16 func, const Params &p, quint32 sizeWords);
    void saveDc();
    void restoreDc(int n);

    QImage &m_image;
    QPainter m_painter;
    qint64 m_maxBytes;
    DcState m_dc;
    std::vector<DcState> m_saved;
    std::vector<GdiObject> m_objects;
};

// Returns the lowest Empty index, which reuses a deleted slot. Failing that, it grows the table up
// to MaxObjects and returns -1 when full.
int Player::freeSlot()
{
    for (size_t i = 0; i < m_objects.size(); ++i)
        if (m_objects[i].kind == GdiObject::Empty)
            return int(i);
    // Writers that undercount their objects: the table grows.
    if (m_objects.size() < size_t(MaxObjects)) {
        m_objects.emplace_back();
        return int(m_objects.size() - 1);
    }
    return -1;
}

void Player::addObject(const GdiObject &o)
{
    // With no slot left, the object is dropped.
    const int slot = freeSlot();
    if (slot >= 0)
        m_objects[size_t(slot)] = o;
}

// Only pens, brushes and fonts change the state, and their data is copied in, so deleting the
// object later leaves the selection in effect. Selecting an Empty or Other slot changes nothing.
void Player::selectObject(int index)
{
    if (index < 0 || size_t(index) >= m_objects.size())
        return;
    const GdiObject &o = m_objects[size_t(index)];
    switch (o.kind) {
    case GdiObject::Pen: m_dc.pen = o.pen; break;
    case GdiObject::Brush: m_dc.brush = o.brush; break;
    case GdiObject::Font: m_dc.font = o.font; break;
    default: break;
    }
}

void Player::deleteObject(int index)
{
    // Only the slot is cleared; a copy already selected into m_dc stays.
    if (index >= 0 && size_t(index) < m_objects.size())
        m_objects[size_t(index)] = GdiObject();
}

// rop2 holds a code from 1 to 16. Codes not listed draw with normal compositing, and pen() and
// brush() recolour codes 1 and 16.
bool Player::applyRop()
{
    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
    switch (m_dc.rop2) {
    case 11: return false;                                              // R2_NOP
    case 7: mode = QPainter::RasterOp_SourceXorDestination; break;      // R2_XORPEN
    case 6: mode = QPainter::RasterOp_NotDestination; break;            // R2_NOT
    case 9: mode = QPainter::RasterOp_SourceAndDestination; break;      // R2_MASKPEN
    case 15: mode = QPainter::RasterOp_SourceOrDestination; break;      // R2_MERGEPEN
    case 4: mode = QPainter::RasterOp_NotSource; break;                 // R2_NOTCOPYPEN
    default: break;
    }
    // Set on every drawing call, so a mode from an earlier record does not carry over.
    m_painter.setCompositionMode(mode);
    return true;
}

QPen Player::pen() const
{
    const int style = m_dc.pen.style & 0x0F;
    if (style == 5) // PS_NULL
        return Qt::NoPen;
    QColor c = QColor(m_dc.pen.colour);
    // Codes 1 and 16 draw in plain black or white, whatever the pen or brush colour.
    if (m_dc.rop2 == 1)
        c = Qt::black;
    else if (m_dc.rop2 == 16)
        c = Qt::white;
    QPen pen(c);
    // Width 0 gives a cosmetic one-pixel pen. Other widths are scaled to pixels, at least 1 and at
    // most four times the image's width plus height; width 3 at kx 2.5 gives 7.5 pixels.
    const double w = m_dc.pen.width == 0 ? 0.0 : std::max(1.0, sizeX(m_dc.pen.width));
    pen.setWidthF(std::min(w, 4.0 * (m_image.width() + m_image.height())));
    pen.setCosmetic(m_dc.pen.width == 0);
    // Styles 1 to 4 become dashes and dots. Style 0 and styles above 5 draw solid.
    switch (style) {
    case 1: pen.setStyle(Qt::DashLine); break;
    case 2: pen.setStyle(Qt::DotLine); break;
    case 3: pen.setStyle(Qt::DashDotLine); break;
    case 4: pen.setStyle(Qt::DashDotDotLine); break;
    default: break;
    }
    // End cap from bits 8 to 11 (1 square, 2 flat, otherwise round), and join from bits 12 to 15
    // (1 bevel, 2 miter, otherwise round).
    switch (m_dc.pen.style & 0x0F00) {
    case 0x0100: pen.setCapStyle(Qt::SquareCap); break;
    case 0x0200: pen.setCapStyle(Qt::FlatCap); break;
    default: pen.setCapStyle(Qt::RoundCap); break;
    }
    switch (m_dc.pen.style & 0xF000) {
    case 0x1000: pen.setJoinStyle(Qt::BevelJoin); break;
    case 0x2000: pen.setJoinStyle(Qt::MiterJoin); break;
    default: pen.setJoinStyle(Qt::RoundJoin); break;
    }
    return pen;
}

QBrush Player::brush() const
{
    const BrushData &b = m_dc.brush;
    QColor c = QColor(b.colour);
    if (m_dc.rop2 == 1)
        c = Qt::black;
    else if (m_dc.rop2 == 16)
        c = Qt::white;
    // Style 0 and unknown styles are solid. Hatch indices 0 to 5 map in the order horizontal,
    // vertical, forward diagonal, backward diagonal, cross and diagonal cross, and any other index
    // fills solid.
    switch (b.style) {
    case 1: return Qt::NoBrush; // BS_NULL
    case 2: {                   // BS_HATCHED
        static const Qt::BrushStyle hatches[] = {Qt::HorPattern, Qt::VerPattern, Qt::FDiagPattern,
                                                 Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
        return QBrush(c, b.hatch >= 0 && b.hatch < 6 ? hatches[b.hatch] : Qt::SolidPattern);
    }
    // Pattern brushes use their decoded bitmap, or fall back to the grey colour they were created
    // with.
    case 3:
    case 5:
        if (!b.pattern.isNull())
            return QBrush(b.pattern);
        return QBrush(c);
    default: return QBrush(c);
    }
}

void Player::setPainterState(bool withPen, bool withBrush)
{
    m_painter.setPen(withPen ? pen() : QPen(Qt::NoPen));
    m_painter.setBrush(withBrush ? brush() : QBrush(Qt::NoBrush));
    // Opaque mode fills the gaps of hatched brushes and patterned lines with the background
    // colour.
    m_painter.setBackgroundMode(m_dc.bkMode == 2 ? Qt::OpaqueMode : Qt::TransparentMode);
    m_painter.setBackground(QColor(m_dc.bkColour));
}

void Player::applyClip()
{
    // The clip lives in the state, so restoring a state must go through here to reach the painter.
    if (m_dc.clipped)
        m_painter.setClipRegion(m_dc.clip);
    else
        m_painter.setClipping(false);
}

void Player::saveDc()
{
    // Past MaxSavedStates further saves are dropped, so a later restore lands on an older state.
    if (m_saved.size() < size_t(MaxSavedStates))
        m_saved.push_back(m_dc);
}

void Player::restoreDc(int n)
{
    // Negative: that many levels back; positive: the n-th saved state.
    size_t keep;
    // With three saved states, -1 restores the top one and leaves two, while 1 restores the first
    // and leaves none. Zero and out-of-range values are ignored.
    if (n < 0) {
        if (size_t(-n) > m_saved.size())
            return;
        keep = m_saved.size() - size_t(-n);
    } else if (n > 0) {
        if (size_t(n) > m_saved.size())
            return;
        keep = size_t(n) - 1;
    } else {
        return;
    }
    m_dc = m_saved[keep];
    m_saved.resize(keep);
    applyClip();
}

void Player::drawRectLike(quint16 func, const Params &p)
{
    // Bottom, right, top, left (after the corner sizes of a rounded one).
    const int base = func == META_ROUNDRECT ? 2 : 0;
    // Every word is read before ok is checked, so a short record draws nothing.
    const double b = p.s(base), r = p.s(base + 1), t = p.s(base + 2), l = p.s(base + 3);
    if (!p.ok || !applyRop())
        return;
    setPainterState(true, true);
    QRectF rect = mapRect(l, t, r, b);
    // The outline runs inside the right and bottom edges, as the fill does.
    if (m_painter.pen().style() != Qt::NoPen && rect.width() >= 1 && rect.height() >= 1)
        rect.adjust(0, 0, -1, -1);
    if (func == META_RECTANGLE)
        m_painter.drawRect(rect);
    else if (func == META_ELLIPSE)
        m_painter.drawEllipse(rect);
    else
        m_painter.drawRoundedRect(rect, sizeX(p.s(1)) / 2, sizeY(p.s(0)) / 2, Qt::AbsoluteSize);
}

void Player::drawArcLike(quint16 func, const Params &p)
{
    // Arc parameters in order: end point y and x, start point y and x, then the bounding box
    // bottom, right, top and left.
    const double ye = p.s(0), xe = p.s(1), ys = p.s(2), xs = p.s(3);
    const double b = p.s(4), r = p.s(5), t = p.s(6), l = p.s(7);
    if (!p.ok || !applyRop())
        return;
    const QRectF rect = mapRect(l, t, r, b);
    // A box under one pixel on either side draws nothing.
    if (rect.width() < 1 || rect.height() < 1)
        return;
    const QPointF c = rect.center(), s = map(xs, ys), e = map(xe, ye);
    constexpr double toDeg = 180.0 / 3.14159265358979323846;
    // Qt's angles run counter-clockwise on the picture, y pointing up.
    const double a0 = std::atan2(-(s.y() - c.y()), s.x() - c.x()) * toDeg;
    const double a1 = std::atan2(-(e.y() - c.y()), e.x() - c.x()) * toDeg;
    // The metafile's arcs run counter-clockwise in logical space: a window
    // that flips one axis makes them clockwise on the picture.
    const bool flipped = (kx() < 0) != (ky() < 0);
    // Unflipped, a start at 0 degrees and an end at 90 give a span of 90. A start at 90 and an end
    // at 0 give -90, lifted to 270. Equal start and end points give a full 360.
    double span = flipped ? a0 - a1 : a1 - a0;
    while (span <= 0)
        span += 360;
    while (span > 360)
        span -= 360;
    if (flipped)
        span = -span;
    // Qt takes sixteenths of a degree, so 90 degrees becomes 1440.
    const int start = int(std::lround(a0 * 16)), len = int(std::lround(span * 16));
    // Arcs are outlines only; pies and chords are filled with the brush.
    setPainterState(true, func != META_ARC);
    if (func == META_ARC)
        m_painter.drawArc(rect, start, len);
    else if (func == META_PIE)
        m_painter.drawPie(rect, start, len);
    else
        m_painter.drawChord(rect, start, len);
}

void Player::drawPoly(quint16 func, const Params &p)
{
    const int count = p.s(0);
    // The layout is a point count followed by x,y word pairs. The whole list is checked to fit
    // before any point is read.
    if (!p.ok || count < 1 || !p.has(2, qsizetype(count) * 4))
        return;
    QPolygonF poly;
    poly.reserve(count);
    for (int i = 0; i < count; ++i)
        poly << map(p.s(1 + 2 * i), p.s(2 + 2 * i));
    if (!applyRop())
        return;
    if (func == META_POLYLINE) {
        setPainterState(true, false);
        m_painter.drawPolyline(poly);
    } else {
        setPainterState(true, true);
        // Fill mode 2 is winding; anything else stored (only 1) fills odd-even.
        m_painter.drawPolygon(poly, m_dc.polyFill == 2 ? Qt::WindingFill : Qt::OddEvenFill);
    }
}

void Player::drawPolyPolygon(const Params &p)
{
    const int polygons = p.s(0);
    // The layout is a polygon count, one point count per polygon, then all points back to back.
    if (!p.ok || polygons < 1 || !p.has(2, qsizetype(polygons) * 2))
        return;
    qsizetype total = 0;
    for (int i = 0; i < polygons; ++i)
        total += p.u(1 + i);
    // Two polygons of 3 and 4 points need 28 bytes of points after 6 bytes of counts.
    if (!p.has(2 + qsizetype(polygons) * 2, total * 4))
        return;
    QPainterPath path;
    path.setFillRule(m_dc.polyFill == 2 ? Qt::WindingFill : Qt::OddEvenFill);
    int word = 1 + polygons;
    for (int i = 0; i < polygons; ++i) {
        const int n = p.u(1 + i);
        QPolygonF poly;
        poly.reserve(n);
        for (int k = 0; k < n; ++k, word += 2)
            poly << map(p.s(word), p.s(word + 1));
        if (!poly.isEmpty()) {
            // Each polygon is closed explicitly, so its outline includes the last edge back to the
            // start.
            poly << poly.first();
            path.addPolygon(poly);
        }
    }
    if (!applyRop())
        return;
    setPainterState(true, true);
    m_painter.drawPath(path);
}

void Player::drawText(double x, double y, const QByteArray &bytes, const std::vector<qint16> &dx, int options,
                      const QRectF &box)
{
    // With the update-current-position flag, x and y are ignored and text starts at the current
    // position, which moves on afterwards.
    const bool updateCp = m_dc.textAlign & 1;
    if (updateCp) {
        x = m_dc.current.x();
        y = m_dc.current.y();
    }
    // String bytes are read as Latin-1.
    const QString text = QString::fromLatin1(bytes);
    QFont font(m_dc.font.face.isEmpty() ? QStringLiteral("Sans Serif") : m_dc.font.face);
    // Font size is capped at 2048 pixels and at twice the longer side of the image.
    const double maxPx = std::min(2048, 2 * std::max(m_image.width(), m_image.height()));
    // Height 0 means a 16-pixel default.
    double px = m_dc.font.height == 0 ? 16.0 : sizeY(m_dc.font.height);
    px = std::clamp(px, 1.0, std::max(1.0, maxPx));
    font.setPixelSize(std::max(1, int(std::lround(px))));
    // Negative heights set the em size directly. Example: px 20 with a font whose cell measures 25
    // gives 20 * 20 / 25 = 16, so the cell comes to about 20.
    if (m_dc.font.height > 0) {
        // A positive height is the cell's (ascent and descent), not the em.
        const double cell = QFontMetricsF(font).height();
        if (cell > 0)
            font.setPixelSize(std::max(1, int(std::lround(px * px / cell))));
    }
    // Weight 0 means 400; other weights are clamped to Qt's 1 to 1000.
    font.setWeight(QFont::Weight(std::clamp(m_dc.font.weight == 0 ? 400 : m_dc.font.weight, 1, 1000)));
    font.setItalic(m_dc.font.italic);
    font.setUnderline(m_dc.font.underline);
    font.setStrikeOut(m_dc.font.strikeOut);
    const QFontMetricsF fm(font);

    // Advances: the file's own (logical units) when it gives one per character.
    std::vector<double> advances;
    // The file's spacing is used only when it gives an advance for every character. Otherwise the
    // width comes from font metrics and the string is drawn in one call.
    const bool ownAdvances = !dx.empty() && dx.size() >= size_t(text.size());
    double width = 0;
    if (ownAdvances) {
        for (qsizetype i = 0; i < text.size(); ++i) {
            // Advances are scaled by kx, so a flipped x axis gives negative advances and
            // characters run leftwards.
            advances.push_back(dx[size_t(i)] * kx());
            width += advances.back();
        }
    } else {
        width = fm.horizontalAdvance(text);
    }
    const QPointF origin = map(x, y);
    m_painter.save();
    // Text always draws with normal compositing, whatever rop2 holds.
    m_painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (options & 0x0002) // ETO_OPAQUE
        m_painter.fillRect(box, QColor(m_dc.bkColour));
    if (options & 0x0004) // ETO_CLIPPED
        m_painter.setClipRect(box, m_dc.clipped ? Qt::IntersectClip : Qt::ReplaceClip);
    m_painter.translate(origin);
    // Escapement runs counter-clockwise in tenths of a degree, but Qt rotates clockwise with y
    // pointing down, so 900 becomes -90.
    if (m_dc.font.escapement != 0)
        m_painter.rotate(-m_dc.font.escapement / 10.0);
    double x0 = 0;
    // TA_CENTER is 6 and TA_RIGHT is 2 within bits 1 and 2; anything else aligns left.
    const int horizontal = m_dc.textAlign & 6;
    if (horizontal == 6) // TA_CENTER
        x0 = -width / 2;
    else if (horizontal == 2) // TA_RIGHT
        x0 = -width;
    // By default the origin is the top of the cell, so the baseline sits one ascent below.
    // TA_BASELINE puts the baseline at the origin, and TA_BOTTOM lifts it by the descent.
    double baseline = fm.ascent(); // TA_TOP
    if ((m_dc.textAlign & 24) == 24)
        baseline = 0; // TA_BASELINE
    else if (m_dc.textAlign & 8)
        baseline = -fm.descent(); // TA_BOTTOM
    // Opaque mode fills the text cell, unless ETO_OPAQUE has already filled the box.
    if (m_dc.bkMode == 2 && !(options & 0x0002))
        m_painter.fillRect(QRectF(x0, baseline - fm.ascent(), width, fm.ascent() + fm.descent()),
                           QColor(m_dc.bkColour));
    m_painter.setFont(font);
    m_painter.setPen(QColor(m_dc.textColour));
    if (ownAdvances) {
        double pos = x0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            m_painter.drawText(QPointF(pos, baseline), QString(text.at(i)));
            pos += advances[size_t(i)];
        }
    } else {
        m_painter.drawText(QPointF(x0, baseline), text);
    }
    m_painter.restore();
    // The current position moves by the text width in logical units: forward for left alignment,
    // back for right, and not at all for centred text.
    if (updateCp && kx() != 0) {
        const double logical = width / kx();
        m_dc.current.setX(clampc(m_dc.current.x() + (horizontal == 2 ? -logical : horizontal == 6 ? 0 : logical)));
    }
}

void Player::textOut(const Params &p)
{
    const int len = p.s(0);
    if (!p.ok || len < 0 || !p.has(2, len))
        return;
    // The layout is length, the string padded to even, then y and x. Length 5 pads to 6, so y is
    // word 4 and x word 5.
    const qsizetype padded = (len + 1) & ~1;
    const int after = int((2 + padded) / 2);
    const double y = p.s(after), x = p.s(after + 1);
    if (!p.ok)
        return;
    drawText(x, y, QByteArray(reinterpret_cast<const char *>(p.p + 2), len), {}, 0, {});
}

void Player::extTextOut(const Params &p)
{
    // The layout is y, x, length and options, then the box (present only with ETO_OPAQUE or
    // ETO_CLIPPED), the string padded to even, and optional advances.
    const double y = p.s(0), x = p.s(1);
    const int len = p.s(2);
    const int options = p.u(3);
    if (!p.ok || len < 0)
        return;
    qsizetype at = 8;
    QRectF box;
    if (options & 0x0006) {
        const double l = p.s(4), t = p.s(5), r = p.s(6), b = p.s(7);
        if (!p.ok)
            return;
        box = mapRect(l, t, r, b);
        at += 8;
    }
    if (!p.has(at, len))
        return;
    const QByteArray bytes(reinterpret_cast<const char *>(p.p + at), len);
    at += (len + 1) & ~1;
    std::vector<qint16> dx;
    // Advances are read only when the whole array fits; otherwise drawText measures with font
    // metrics.
    if (len > 0 && p.has(at, qsizetype(len) * 2)) {
        dx.reserve(size_t(len));
        for (int i = 0; i < len; ++i)
            dx.push_back(s16at(p.p + at + 2 * i));
    }
    drawText(x, y, bytes, dx, options, box);
}

void Player::patBlt(quint32 rop, const QRectF &dest)
{
    if (dest.isEmpty())
        return;
    m_painter.save();
    // Raster codes not listed fill with the brush, as PATCOPY does.
    switch (rop) {
    case BLACKNESS: m_painter.fillRect(dest, Qt::black); break;
    case WHITENESS: m_painter.fillRect(dest, Qt::white); break;
    case DSTINVERT:
        // NotDestination inverts the pixels whatever colour is filled.
        m_painter.setCompositionMode(QPainter::RasterOp_NotDestination);
        m_painter.fillRect(dest, Qt::black);
        break;
    case PATINVERT:
        m_painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        m_painter.fillRect(dest, brush());
        break;
    case PATCOPY:
    default:
        m_painter.setBackgroundMode(m_dc.bkMode == 2 ? Qt::OpaqueMode : Qt::TransparentMode);
        m_painter.setBackground(QColor(m_dc.bkColour));
        m_painter.fillRect(dest, brush());
        break;
    }
    m_painter.restore();
}

void Player::blit(quint32 rop, const QImage &src, double sx, double sy, double sw, double sh, const QRectF &dest)
{
    // The source rectangle is cut to the bitmap, and an empty source or destination draws nothing.
    const QRectF source = QRectF(sx, sy, sw, sh).intersected(QRectF(0, 0, src.width(), src.height()));
    if (source.isEmpty() || dest.isEmpty())
        return;
    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
    // Raster codes not listed draw a plain copy.
    switch (rop) {
    case SRCCOPY: break;
    case SRCAND: mode = QPainter::RasterOp_SourceAndDestination; break;
    case SRCPAINT: mode = QPainter::RasterOp_SourceOrDestination; break;
    case SRCINVERT: mode = QPainter::RasterOp_SourceXorDestination; break;
    case NOTSRCCOPY: mode = QPainter::RasterOp_NotSource; break;
    default: break;
    }
    m_painter.save();
    m_painter.setCompositionMode(mode);
    m_painter.drawImage(dest, src, source);
    m_painter.restore();
}

void Player::dibBlit(quint16 func, const Params &p, quint32 sizeWords)
{
    const quint32 rop = p.u32(0);
    // The short forms carry no bitmap: they are pattern operations.
    const bool noBitmap = sizeWords == quint32((func >> 8) + 3);
    int w = 2;
    double sx = 0, sy = 0, sw = 0, sh = 0;
    if (func == META_STRETCHDIB) {
        // After the raster operation, this record has a colour-usage word before its source
        // fields.
        w = 3; // after the colour usage
        sh = p.s(w);
        sw = p.s(w + 1);
        sy = p.s(w + 2);
        sx = p.s(w + 3);
        w += 4;
    } else if (func == META_DIBSTRETCHBLT || func == META_STRETCHBLT) {
        sh = p.s(w);
        sw = p.s(w + 1);
        sy = p.s(w + 2);
        sx = p.s(w + 3);
        w += 4;
    } else {
        sy = p.s(w);
        sx = p.s(w + 1);
        w += 2;
    }
    // The bitmap-less forms carry a reserved word before the destination fields.
    if (noBitmap)
        ++w; // reserved
    const double dh = p.s(w), dw = p.s(w + 1), dy = p.s(w + 2), dx = p.s(w + 3);
    w += 4;
    if (!p.ok)
        return;
    // Plain blits take the source at destination size.
    if (func == META_DIBBITBLT || func == META_BITBLT) {
        sw = dw;
        sh = dh;
    }
    // The two corners are mapped separately, so a flipped mapping shows up as b lying left of or
    // above a.
    const QPointF a = map(dx, dy), b = map(dx + dw, dy + dh);
    QRectF dest = QRectF(a, b).normalized();
    if (noBitmap) {
        patBlt(rop, dest);
        return;
    }
    if (func == META_BITBLT || func == META_STRETCHBLT)
        return; // device-dependent bitmaps are not drawn
    // The bitmap starts after the w parameter words; when none are left, there is nothing to draw.
    const qsizetype at = qsizetype(w) * 2;
    if (at >= p.n)
        return;
    QImage dib = decodeDib(p.p + at, p.n - at, m_maxBytes);
    if (dib.isNull())
        return;
    // Rows count from the bottom of a bottom-up bitmap (a positive height).
    const qsizetype headerSize = u32at(p.p + at);
    const bool bottomUp = headerSize == 12 ? s16at(p.p + at + 6) > 0 : qint32(u32at(p.p + at + 8)) > 0;
    if (bottomUp)
        sy = dib.height() - sy - sh;
    // A destination drawn right to left or bottom to top mirrors the bitmap.
    const bool mirrorX = (b.x() < a.x()) != (sw < 0), mirrorY = (b.y() < a.y()) != (sh < 0);
    if (mirrorX || mirrorY) {
        dib = dib.mirrored(mirrorX, mirrorY);
        // Source coordinates are measured again from the opposite edge of the mirrored bitmap.
        if (mirrorX)
            sx = dib.width() - sx - std::abs(sw);
        if (mirrorY)
            sy = dib.height() - sy - std::abs(sh);
    }
    blit(rop, dib, sx, sy, std::abs(sw), std::abs(sh), dest);
}

void Player::play(quint16 func, const Params &p, quint32 sizeWords)
{
    // Each case reads its words and acts only when ok is still set, so a truncated record changes
    // no state. Create records are the exception: they still take a slot.
    switch (func) {
    case META_SAVEDC: saveDc(); break;
    case META_RESTOREDC: {
        const int n = p.s(0);
        if (p.ok)
            restoreDc(n);
        break;
    }
    case META_SETBKCOLOR: {
        const QRgb c = p.colour(0);
        if (p.ok)
            m_dc.bkColour = c;
        break;
    }
    case META_SETTEXTCOLOR: {
        const QRgb c = p.colour(0);
        if (p.ok)
            m_dc.textColour = c;
        break;
    }
    case META_SETBKMODE: {
        const int v = p.u(0);
        // Values out of range are ignored and the previous mode is kept.
        if (p.ok && (v == 1 || v == 2))
            m_dc.bkMode = v;
        break;
    }
    case META_SETROP2: {
        const int v = p.u(0);
        if (p.ok && v >= 1 && v <= 16)
            m_dc.rop2 = v;
        break;
    }
    case META_SETPOLYFILLMODE: {
        const int v = p.u(0);
        if (p.ok && (v == 1 || v == 2))
            m_dc.polyFill = v;
        break;
    }
    case META_SETTEXTALIGN: {
        const int v = p.u(0);
        if (p.ok)
            m_dc.textAlign = v;
        break;
    }
    case META_SETWINDOWORG:
    case META_SETVIEWPORTORG:
    case META_OFFSETWINDOWORG:
    case META_OFFSETVIEWPORTORG:
    case META_SETWINDOWEXT:
    case META_SETVIEWPORTEXT: {
        // These records store y before x.
        const double y = p.s(0), x = p.s(1);
        if (!p.ok)
            break;
        if (func == META_SETWINDOWORG)
            m_dc.winOrg = QPointF(x, y);
        else if (func == META_SETVIEWPORTORG)
            m_dc.vpOrg = QPointF(x, y);
        else if (func == META_OFFSETWINDOWORG)
            m_dc.winOrg += QPointF(x, y);
        else if (func == META_OFFSETVIEWPORTORG)
            m_dc.vpOrg += QPointF(x, y);
        else if (x != 0 && y != 0)
            (func == META_SETWINDOWEXT ? m_dc.winExt : m_dc.vpExt) = QPointF(x, y);
        break;
    }
    case META_SCALEWINDOWEXT:
    case META_SCALEVIEWPORTEXT: {
        const double yDen = p.s(0), yNum = p.s(1), xDen = p.s(2), xNum = p.s(3);
        if (!p.ok || yDen == 0 || xDen == 0)
            break;
        QPointF &ext = func == META_SCALEWINDOWEXT ? m_dc.winExt : m_dc.vpExt;
        // An extent of 1000 scaled by 1/2 becomes 500. Results that are zero or reach 1e7 are
        // refused.
        const QPointF scaled(ext.x() * xNum / xDen, ext.y() * yNum / yDen);
        if (scaled.x() != 0 && scaled.y() != 0 && std::abs(scaled.x()) < 1e7 && std::abs(scaled.y()) < 1e7)
            ext = scaled;
        break;
    }
    case META_MOVETO:
    case META_LINETO: {
        const double y = p.s(0), x = p.s(1);
        if (!p.ok)
            break;
        // The current position moves even when the raster operation skips drawing.
        if (func == META_LINETO && applyRop()) {
            setPainterState(true, false);
            m_painter.drawLine(map(m_dc.current.x(), m_dc.current.y()), map(x, y));
        }
        m_dc.current = QPointF(x, y);
        break;
    }
    case META_RECTANGLE:
    case META_ELLIPSE:
    case META_ROUNDRECT: drawRectLike(func, p); break;
    case META_ARC:
    case META_PIE:
    case META_CHORD: drawArcLike(func, p); break;
    case META_POLYGON:
    case META_POLYLINE: drawPoly(func, p); break;
    case META_POLYPOLYGON: drawPolyPolygon(p); break;
    case META_SETPIXEL: {
        const QRgb c = p.colour(0);
        const double y = p.s(2), x = p.s(3);
        if (!p.ok)
            break;
        const QPointF at = map(x, y);
        // One logical unit's cell is filled, at least one pixel on each side; at kx and ky of 3,
        // that is a 3x3 block.
        m_painter.fillRect(QRectF(std::floor(at.x()), std::floor(at.y()), std::max(1.0, std::abs(kx())),
                                  std::max(1.0, std::abs(ky()))),
                           QColor(c));
        break;
    }
    case META_TEXTOUT: textOut(p); break;
    case META_EXTTEXTOUT: extTextOut(p); break;
    case META_PATBLT: {
        const quint32 rop = p.u32(0);
        const double h = p.s(2), w = p.s(3), y = p.s(4), x = p.s(5);
        if (p.ok)
            patBlt(rop, QRectF(map(x, y), map(x + w, y + h)).normalized());
        break;
    }
    case META_BITBLT:
    case META_STRETCHBLT:
    case META_DIBBITBLT:
    case META_DIBSTRETCHBLT:
    case META_STRETCHDIB: dibBlit(func, p, sizeWords); break;
    case META_INTERSECTCLIPRECT:
    case META_EXCLUDECLIPRECT: {
        const double b = p.s(0), r = p.s(1), t = p.s(2), l = p.s(3);
        if (!p.ok)
            break;
        // The rectangle is widened to whole pixels. The first clip record starts from the full
        // image, and later ones narrow or cut the current region.
        const QRect rect = mapRect(l, t, r, b).toAlignedRect();
        const QRegion current = m_dc.clipped ? m_dc.clip : QRegion(m_image.rect());
        m_dc.clip = func == META_INTERSECTCLIPRECT ? current.intersected(rect) : current.subtracted(rect);
        m_dc.clipped = true;
        applyClip();
        break;
    }
    case META_CREATEPENINDIRECT: {
        GdiObject o;
        o.kind = GdiObject::Pen;
        // Pen parameters are style, width, an unread word, then the colour at words 3 and 4.
        o.pen.style = p.u(0);
        o.pen.width = p.s(1);
        o.pen.colour = p.colour(3);
        if (p.ok)
            addObject(o);
        else
            addObject(GdiObject{GdiObject::Other, {}, {}, {}});
        break;
    }
    case META_CREATEBRUSHINDIRECT: {
        GdiObject o;
        o.kind = GdiObject::Brush;
        o.brush.style = p.u(0);
        o.brush.colour = p.colour(1);
        // Brush parameters are style, the colour at words 1 and 2, then the hatch index.
        o.brush.hatch = p.u(3);
        if (p.ok)
            addObject(o);
        else
            addObject(GdiObject{GdiObject::Other, {}, {}, {}});
        break;
    }
    case META_DIBCREATEPATTERNBRUSH: {
        GdiObject o;
        o.kind = GdiObject::Brush;
        // Style 5 with a grey fallback colour; pattern stays null when the bitmap cannot be
        // decoded.
        o.brush.style = 5;
        o.brush.colour = qRgb(128, 128, 128);
        const int style = p.u(0);
        if (p.ok && style != 3 && p.n > 4) // BS_PATTERN carries a device bitmap
            o.brush.pattern = decodeDib(p.p + 4, p.n - 4, std::min<qint64>(m_maxBytes, 16 << 20));
        addObject(o);
        break;
    }
    case META_CREATEFONTINDIRECT: {
        GdiObject o;
        o.kind = GdiObject::Font;
        // Font parameters are height, an unread width, escapement, an unread orientation, weight,
        // then italic and underline bytes and a strike-out byte.
        o.font.height = p.s(0);
        o.font.escapement = p.s(2);
        o.font.weight = p.s(4);
        const quint16 italicUnderline = p.u(5), strike = p.u(6);
        if (!p.ok) {
            addObject(GdiObject{GdiObject::Other, {}, {}, {}});
            break;
        }
        // Italic sits in the low byte of word 5 and underline in its high byte.
        o.font.italic = italicUnderline & 0xff;
        o.font.underline = italicUnderline >> 8;
        o.font.strikeOut = strike & 0xff;
        // The face name starts at byte 18 and runs to a NUL or 32 bytes, whichever comes first.
        if (p.n > 18) {
            const qsizetype len = std::min<qsizetype>(32, p.n - 18);
            const char *face = reinterpret_cast<const char *>(p.p + 18);
            o.font.face = QString::fromLatin1(face, qsizetype(qstrnlen(face, size_t(len))));
        }
        addObject(o);
        break;
    }
    case META_CREATEPATTERNBRUSH: {
        GdiObject o;
        o.kind = GdiObject::Brush;
        o.brush.colour = qRgb(128, 128, 128);
        // No bitmap is decoded for these, so the brush fills solid grey.
        addObject(o);
        break;
    }
    case META_CREATEPALETTE:
    // Palettes and regions only take a slot, keeping indices aligned.
    case META_CREATEREGION: addObject(GdiObject{GdiObject::Other, {}, {}, {}}); break;
    case META_SELECTOBJECT: {
        const int i = p.u(0);
        if (p.ok)
            selectObject(i);
        break;
    }
    case META_DELETEOBJECT: {
        const int i = p.u(0);
        if (p.ok)
            deleteObject(i);
        break;
    }
    default: break; // skipped by its size
    }
}

struct Header {
    bool placeable = false;
    QRect frame; // logical units
    int unitsPerInch = 0;
    // Byte offset of the first record, after the header or headers.
    qsizetype records = 0; // offset of the first record
    // Object count from the standard header, used to size the object table.
    int objects = 0;
};

bool readHeader(const QByteArray &bytes, Header &h, QString &error)
{
    const auto *d = reinterpret_cast<const uchar *>(bytes.constData());
    const qsizetype n = bytes.size();
    qsizetype at = 0;
    if (n >= 4 && u32at(d) == PlaceableKey) {
        // The placeable header is 22 bytes: the key, a handle, the frame's left, top, right and
        // bottom, units per inch, a reserved word and a checksum.
        if (n < 22) {
            error = QStringLiteral("The metafile header is cut off");
            return false;
        }
        h.placeable = true;
        const int l = s16at(d + 6), t = s16at(d + 8), r = s16at(d + 10), b = s16at(d + 12);
        // QRect's right and bottom are inclusive, so subtracting one gives back r and b as right()
        // + 1 and bottom() + 1.
        h.frame = QRect(QPoint(l, t), QPoint(r - 1, b - 1)); // right and bottom as given
        h.unitsPerInch = u16at(d + 14);
        at = 22;
    }
    if (n < at + 18) {
        error = QStringLiteral("The metafile header is cut off");
        return false;
    }
    const int type = u16at(d + at), headerWords = u16at(d + at + 2);
    // Type 1 or 2 with a 9-word header is required.
    if ((type != 1 && type != 2) || headerWords != 9) {
        error = QStringLiteral("Not a Windows metafile");
        return false;
    }
    // The object count sits at byte 10 of the standard header.
    h.objects = u16at(d + at + 10);
    // The standard header is 18 bytes, so the records start right after it.
    h.records = at + 18;
    return true;
}

} // namespace

bool looksLikeWmf(const QByteArray &head)
{
    const auto *d = reinterpret_cast<const uchar *>(head.constData());
    // The placeable key alone is enough to accept the file. A standard header also needs version
    // 0x0100 or 0x0300.
    if (head.size() >= 4 && u32at(d) == PlaceableKey)
        return true;
    if (head.size() < 18)
        return false;
    const int type = u16at(d), words = u16at(d + 2), version = u16at(d + 4);
    return (type == 1 || type == 2) && words == 9 && (version == 0x0100 || version == 0x0300);
}

QSize placeableSize(const QByteArray &head)
{
    Header h;
    QString error;
    // Only the first 40 bytes are handed to readHeader, enough for both headers.
    if (!readHeader(head.left(40), h, error) || !h.placeable || h.unitsPerInch == 0)
        return {};
    const qint64 fw = qint64(h.frame.right() + 1) - h.frame.left(), fh = qint64(h.frame.bottom() + 1) - h.frame.top();
    // Frames are scaled to 96 pixels per inch: a frame 1440 units wide at 1440 units per inch is
    // 96 pixels.
    const qint64 w = std::llround(double(std::abs(fw)) * 96.0 / h.unitsPerInch);
    const qint64 hh = std::llround(double(std::abs(fh)) * 96.0 / h.unitsPerInch);
    if (w < 1 || hh < 1 || w > 65535 || hh > 65535)
        return {};
    return QSize(int(w), int(hh));
}

bool render(const QByteArray &bytes, QImage &image, QString &error, qint64 maxBytes)
{
    Header h;
    if (!readHeader(bytes, h, error))
        return false;
    const auto *d = reinterpret_cast<const uchar *>(bytes.constData());
    const qsizetype n = bytes.size();

    QPointF org, ext;
    qint64 w = 0, hgt = 0;
    if (h.placeable) {
        if (h.unitsPerInch == 0) {
            error = QStringLiteral("The metafile gives no units per inch");
            return false;
        }
        const QSize s = placeableSize(bytes);
        if (!s.isValid()) {
            error = QStringLiteral("The metafile's size is out of range");
            return false;
        }
        w = s.width();
        hgt = s.height();
        org = h.frame.topLeft();
        // The window spans the frame, so the frame fills the whole image until a record sets a new
        // window origin or extent.
        ext = QPointF(qint64(h.frame.right() + 1) - h.frame.left(), qint64(h.frame.bottom() + 1) - h.frame.top());
    } else {
        // The size comes from the first window extent.
        bool found = false;
        // The pre-scan steps over records by their sizes and stops at the end record or at a size
        // that does not fit.
        for (qsizetype pos = h.records; pos + 6 <= n;) {
            const quint32 words = u32at(d + pos);
            const quint16 func = u16at(d + pos + 4);
            if (func == META_EOF || words < 3 || qint64(words) * 2 > n - pos)
                break;
            if (func == META_SETWINDOWEXT && words >= 5) {
                // Window extent records store y before x.
                const int y = s16at(d + pos + 6), x = s16at(d + pos + 8);
                if (x != 0 && y != 0) {
                    ext = QPointF(x, y);
                    found = true;
                    break;
                }
            }
            pos += qsizetype(words) * 2;
        }
        if (!found) {
            error = QStringLiteral("The metafile gives no picture size");
            return false;
        }
        w = std::abs(qint64(ext.x()));
        hgt = std::abs(qint64(ext.y()));
        const qint64 longer = std::max(w, hgt);
        // An extent of 8000x2000 is scaled down to 4096x1024.
        if (longer > MaxSide) {
            w = std::max<qint64>(1, w * MaxSide / longer);
            hgt = std::max<qint64>(1, hgt * MaxSide / longer);
        }
    }
    // Four bytes per RGB32 pixel must fit within maxBytes.
    if (w < 1 || hgt < 1 || w * hgt * 4 > maxBytes) {
        error = QStringLiteral("The metafile's size is out of range");
        return false;
    }
    QImage out(int(w), int(hgt), QImage::Format_RGB32);
    if (out.isNull()) {
        error = QStringLiteral("Not enough memory for the picture");
        return false;
    }
    // White is the background for anything the records do not cover.
    out.fill(Qt::white);
    {
        // The Player lives in its own block, so its painter ends before out is handed to image.
        Player player(out, org, ext, h.objects, maxBytes);
        for (qsizetype pos = h.records; pos + 6 <= n;) {
            const quint32 words = u32at(d + pos);
            const quint16 func = u16at(d + pos + 4);
            if (func == META_EOF)
                break;
            // A record that runs past the data stops the whole render. Unknown functions are
            // simply skipped by their size in play().
            if (words < 3 || qint64(words) * 2 > n - pos) {
                error = QStringLiteral("The metafile is damaged: a record runs past its end");
                return false;
            }
            // The parameters exclude the 6-byte record header, and sizeWords is the full record
            // size.
            player.play(func, Params{d + pos + 6, qsizetype(words) * 2 - 6}, words);
            pos += qsizetype(words) * 2;
        }
    }
    image = out;
    error.clear();
    return true;
}

} // namespace WmfPlayer
