/*
 * Edit operations on an Image, an undo and redo history, and a parser for text steps written as
 * NAME=VALUE,VALUE,... The parser fills an EditStep and applyStep passes it to the matching
 * operation. Operations that can fail work on a copy and assign it back only on success, so a
 * failed step leaves the picture as it was and writes its message through the optional error
 * pointer. EditHistory keeps whole pictures before and after each change, bounded by a level count
 * and a byte budget. The lists of names serve both the dialogs and the parser, so their order
 * matters.
 */
#include "imaging/ImageEdits.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QPalette>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace ImageEdits {

// Values that are not finite, or beyond ±2e9, saturate to INT_MIN or INT_MAX so the int conversion
// cannot overflow; NaN gives INT_MAX. Otherwise 2.5 rounds to 2 and 3.5 to 4.
int roundHalfEven(double v)
{
    if (!std::isfinite(v) || std::abs(v) > 2e9)
        return v < 0 ? INT_MIN : INT_MAX;
    return int(std::nearbyint(v)); // the default rounding mode: halves to even
}

// Rounds the way resizeImage and resizeCanvas do, so the check matches the size that is really
// made; an empty string means the size is acceptable. For example 0.4 rounds to 0 and gets the
// range message.
QString sizeProblem(double w, double h)
{
    const int iw = roundHalfEven(w), ih = roundHalfEven(h);
    if (iw < 1 || ih < 1 || iw > MaxSide || ih > MaxSide)
        return QStringLiteral("The width and height must be between 1 and %1 pixels.").arg(MaxSide);
    if (!Image::sizeAllowed(iw, ih))
        return QStringLiteral("A picture of %1 x %2 pixels is too large.").arg(iw).arg(ih);
    return {};
}

// Width rounds half to even, but height and widthFollowingHeight truncate by integer division in
// 64 bits so side * percent cannot overflow; at 50% a 3 x 3 picture becomes 2 x 1.
int widthForPercent(int w, int percent) { return roundHalfEven(double(w) * percent / 100.0); }
int heightForPercent(int h, int percent) { return int(qint64(h) * percent / 100); }
int widthFollowingHeight(int w, int percent) { return int(qint64(w) * percent / 100); }

// Never returns less than 1, even when the factor rounds the side down to zero.
int scaledSide(int side, double factor) { return std::max(1, roundHalfEven(side * factor)); }

// Keeps the ratio from the typed side: typing 50 for a side of 200 gives 50 * 100 / 200 = 25 for
// an other side of 100. A typed side of zero or less returns the other side unchanged instead of
// dividing by it.
int sideKeepingAspect(double typed, int typedSide, int otherSide)
{
    if (typedSide <= 0)
        return otherSide;
    return std::max(1, roundHalfEven(typed * otherSide / typedSide));
}

// Row by row across a 3 x 3 grid, so index box gives column box % 3 and row box / 3 in
// canvasOrigin; placeIndex also accepts 0 to 8.
const QStringList &canvasPlaceNames()
{
    static const QStringList names{QStringLiteral("Top left"),    QStringLiteral("Top"),    QStringLiteral("Top right"),
                                   QStringLiteral("Left"),        QStringLiteral("Centre"), QStringLiteral("Right"),
                                   QStringLiteral("Bottom left"), QStringLiteral("Bottom"), QStringLiteral("Bottom right")};
    return names;
}

// Clockwise from top left. shadowPositions takes these indices 0 to 3, and bevel and the button
// step take them as 1 to 4.
const QStringList &cornerNames()
{
    static const QStringList names{QStringLiteral("Top left"), QStringLiteral("Top right"),
                                   QStringLiteral("Bottom right"), QStringLiteral("Bottom left")};
    return names;
}

// In the same order as the lowercase names in parseStep, whose index is cast straight to
// Image::Dither.
const QStringList &ditherMethodNames()
{
    static const QStringList names{QStringLiteral("No dithering"), QStringLiteral("Floyd-Steinberg"),
                                   QStringLiteral("Stucki"),       QStringLiteral("Burkes"),
                                   QStringLiteral("Sierra"),       QStringLiteral("Stevenson-Arce"),
                                   QStringLiteral("Jarvis"),       QStringLiteral("Ordered")};
    return names;
}

// Returns false so callers can return its result directly; the message is written only when an
// error pointer is given.
static bool failWith(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

bool resizeImage(Image &image, double w, double h, QString *error)
{
    if (image.isNull())
        return failWith(error, QStringLiteral("There is no picture."));
    const QString problem = sizeProblem(w, h);
    if (!problem.isEmpty())
        return failWith(error, problem);
    // Works on a copy so that a failed resize leaves the caller's picture untouched.
    Image out = image;
    if (!out.resize(roundHalfEven(w), roundHalfEven(h), true))
        return failWith(error, QStringLiteral("Not enough memory to resize the picture."));
    image = out;
    return true;
}

// Halves rounding toward minus infinity, where plain division truncates toward zero: -3 gives -2
// and 3 gives 1.
static int floorHalf(int v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); }

// The picture's top-left corner on the canvas. It is negative on a side where the canvas is
// smaller. For example, a canvas 100 wide and a picture 41 wide, centred, gives floorHalf(59) =
// 29. Width 40 gives floorHalf(-1) = -1.
QPoint canvasOrigin(int canvasW, int canvasH, int w, int h, int box)
{
    box = std::clamp(box, 0, 8);
    const int col = box % 3, row = box / 3;
    const int x = col == 0 ? 0 : col == 1 ? floorHalf(canvasW - w) : canvasW - w;
    const int y = row == 0 ? 0 : row == 1 ? floorHalf(canvasH - h) : canvasH - h;
    return {x, y};
}

bool resizeCanvas(Image &image, double canvasW, double canvasH, int box, const QColor &back, QString *error)
{
    if (image.isNull())
        return failWith(error, QStringLiteral("There is no picture."));
    const QString problem = sizeProblem(canvasW, canvasH);
    if (!problem.isEmpty())
        return failWith(error, problem);
    const int W = roundHalfEven(canvasW), H = roundHalfEven(canvasH);
    // Depths are narrowed to ones a canvas can take: above 24 becomes 24, other odd values below 8
    // become 8 and the rest 24, so 32 gives 24 and 2 gives 8.
    int bits = image.bits();
    if (bits > 24)
        bits = 24;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24)
        bits = bits < 8 ? 8 : 24;
    Image out;
    // An indexed canvas keeps the picture's palette when the colour is in it;
    // otherwise the canvas is made 24-bit so nothing is lost.
    if (bits <= 8 && image.palette().contains(back.rgb())) {
        // An 8-bit canvas is made even for 1- and 4-bit pictures, then given the picture's colour
        // table and filled with the index of the background colour in it.
        if (!out.create(W, H, 8))
            return failWith(error, QStringLiteral("Not enough memory for a canvas of that size."));
        QImage q = out.qimage();
        q.setColorTable(image.palette());
        q.fill(uint(image.palette().indexOf(back.rgb())));
        out = Image(q);
    } else if (!out.create(W, H, std::max(bits, 24), back)) {
        return failWith(error, QStringLiteral("Not enough memory for a canvas of that size."));
    }
    // The picture is copied in at the origin from canvasOrigin, which is negative on a side where
    // the canvas is narrower than the picture.
    const QPoint at = canvasOrigin(W, H, image.width(), image.height(), box);
    out.combine(at.x(), at.y(), image.width(), image.height(), image, 0, 0);
    image = out;
    return true;
}

bool rotateDegrees(Image &image, int degrees, QString *error)
{
    if (image.isNull())
        return failWith(error, QStringLiteral("There is no picture."));
    Image out = image;
    // The angle is passed multiplied by 100, with black as the colour argument; on failure the
    // message comes from the Image itself.
    if (!out.rotate(degrees * 100, true, Qt::black))
        return failWith(error, out.errorText());
    image = out;
    return true;
}

// Returns where the grey shadow and the picture go in a canvas of (w + d + s) x (h + d + s), with
// direction indexing cornerNames. For direction 0 (top left), d = 5 and s = 3, the shadow starts
// at (3, 3) and the picture at (8, 8). Any direction other than 0, 1 or 3 is treated as bottom
// right: the shadow at (d, d) and the picture at (0, 0).
ShadowPositions shadowPositions(int d, int s, int direction)
{
    switch (direction) {
    case 0: return {{s, s}, {d + s, d + s}};
    case 1: return {{d, s}, {0, d + s}};
    case 3: return {{s, d}, {d + s, 0}};
    default: return {{d, d}, {0, 0}};
    }
}

// Brightness 1 gives 128, 501 gives 128 + 64 = 192, and 1001 gives 256, clamped to 255.
int shadowTone(int brightness)
{
    // Flattening gives mid grey (128); the lightening adds b - 1 tenths of a percent.
    const int change = std::clamp(brightness - 1, -1000, 1000);
    return std::clamp(128 + 128 * change / 1000, 0, 255);
}

// Returns a null Image for a null source or when the enlarged canvas cannot be allocated;
// applyStep turns that into its memory message.
Image dropShadow(const Image &source, int d, int brightness, int s, int direction, const QColor &back)
{
    if (source.isNull())
        return {};
    const int w = source.width(), h = source.height();
    QImage out(w + d + s, h + d + s, QImage::Format_RGB32);
    if (out.isNull())
        return {};
    out.fill(back.rgb());
    const ShadowPositions pos = shadowPositions(d, s, direction);
    const int tone = shadowTone(brightness);
    {
        QPainter p(&out);
        p.fillRect(QRect(pos.shadow, QSize(w, h)), QColor(tone, tone, tone));
    }
    Image result(out);
    // Softening happens before the source is copied in, so only the shadow is blurred and the
    // picture itself stays sharp.
    result.soften(s);
    result.combine(pos.image.x(), pos.image.y(), w, h, source, 0, 0);
    return result;
}

// Half the shorter side, at least 1: a 10 x 7 picture allows edges up to 3 pixels wide.
int bevelMaxWidth(int w, int h) { return std::max(1, std::min(w, h) / 2); }

Image bevel(const Image &source, int corner, int edgeWidth, bool ramp)
{
    if (source.isNull())
        return {};
    // The edge width is clamped into 1 to bevelMaxWidth. Drawing is done on a 32-bit RGB copy,
    // whatever the source depth.
    const int W = std::clamp(edgeWidth, 1, bevelMaxWidth(source.width(), source.height()));
    QImage work = source.toRgb().convertToFormat(QImage::Format_RGB32);
    const int w = work.width(), h = work.height();
    // Bounds-checked because the right and bottom lines at i = 0 fall on x = w and y = h, one past
    // the last pixel.
    auto put = [&](int x, int y, QRgb c) {
        if (x >= 0 && y >= 0 && x < w && y < h)
            reinterpret_cast<QRgb *>(work.scanLine(y))[x] = c;
    };
    // Lines from point to point, the end point left out.
    auto side = [&](int which, int i, QRgb c) {
        switch (which) {
        case 0: for (int x = i; x < w - i; ++x) put(x, i, c); break;          // top
        case 1: for (int y = i; y < h - i; ++y) put(i, y, c); break;          // left
        case 2: for (int y = i; y < h - i; ++y) put(w - i, y, c); break;      // right
        case 3: for (int x = i; x < w - i; ++x) put(x, h - i, c); break;      // bottom
        }
    };
    enum { Top, Left, Right, Bottom };
    // Indexed by corner - 1 in cornerNames order: corner 1 (top left) lights the top and left and
    // darkens the right and bottom.
    static const int light[4][2] = {{Top, Left}, {Top, Right}, {Right, Bottom}, {Bottom, Left}};
    static const int dark[4][2] = {{Right, Bottom}, {Left, Bottom}, {Left, Top}, {Right, Top}};
    const int c = std::clamp(corner, 1, 4) - 1;
    // With ramp, the grey rises by 255 / W per line, so W = 5 steps through 0, 51, ... 255 from
    // the outside inward. Without it, every light line is white.
    const int k = 255 / W;
    for (int i = 0; i <= W; ++i) {
        const int g = std::min(255, k * i);
        const QRgb pen = ramp ? qRgb(g, g, g) : qRgb(255, 255, 255);
        side(light[c][0], i, pen);
        side(light[c][1], i, pen);
    }
    for (int i = 0; i <= W; ++i) {
        side(dark[c][0], i, qRgb(55, 55, 55));
        side(dark[c][1], i, qRgb(55, 55, 55));
    }
    Image result(work);
    result.combine(0, 0, w, h, source, 0, 0, true);
    // The inner rectangle, W pixels in from each side, is copied back unchanged from the source.
    // It is skipped when no inside remains, as with an 8 x 8 picture and W = 4.
    if (w - 2 * W > 0 && h - 2 * W > 0)
        result.combine(W, W, w - 2 * W, h - 2 * W, source, W, W);
    return result;
}

// Converts points to pixels at 96 pixels per inch and 72 points per inch: 12 points gives 16
// pixels, and the result is never below 1.
int textPixelSize(double points) { return std::max(1, int(std::lround(points * 96.0 / 72.0))); }

QFont textFont(const QString &family, double points, bool bold, bool italic, bool underline, bool strikeOut)
{
    QFont f(family);
    // The size is set in pixels, so the text's size in the picture follows from the points alone.
    f.setPixelSize(textPixelSize(points));
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    f.setStrikeOut(strikeOut);
    return f;
}

void paintText(QPainter &p, const QRect &area, TextAlign align, const QFont &font, const QColor &colour,
               const QString &text)
{
    const int h = align == TextAlign::Center ? Qt::AlignHCenter : align == TextAlign::Right ? Qt::AlignRight : Qt::AlignLeft;
    p.save();
    p.setFont(font);
    p.setPen(colour);
    QString t = text;
    // Windows line ends are turned into single line feeds, so each line break counts once.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // Aligned horizontally within the area and to its top. TextDontClip lets text run beyond the
    // area; the caller limits it with a clip rectangle.
    p.drawText(area, h | Qt::AlignTop | Qt::TextDontClip, t);
    p.restore();
}

bool drawText(Image &image, const QPoint &at, TextAlign align, const QFont &font, const QColor &colour,
              const QString &text, QString *error)
{
    if (image.isNull())
        return failWith(error, QStringLiteral("There is no picture."));
    // The area runs from the chosen point to the picture's last pixel, so centre and right
    // alignment work within that span. At x = 100 in a picture 400 wide, text is centred between
    // 100 and 399.
    const QRect area(at, QPoint(image.width() - 1, image.height() - 1));
    image.paint([&](QPainter &p) {
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setClipRect(QRect(0, 0, image.width(), image.height()));
        paintText(p, area, align, font, colour, text);
    });
    return true;
}

bool isGreyscale(const Image &image)
{
    // Only indexed pictures of 8 bits or fewer can count, and then only when every palette entry
    // has equal red, green and blue.
    if (image.isNull() || image.bits() > 8)
        return false;
    const QList<QRgb> table = image.palette();
    return std::all_of(table.begin(), table.end(), [](QRgb c) { return qRed(c) == qGreen(c) && qGreen(c) == qBlue(c); });
}

// The depth a save uses. GIF is always 8 bits. BMP keeps 1- and 4-bit pictures at 4, keeps 8 at 8
// and writes anything deeper as 24. JPEG is 8 only for an 8-bit greyscale picture.
int saveDepth(Image::Format format, const Image &image)
{
    const int bits = image.bits();
    switch (format) {
    case Image::Format::Gif: return 8;
    case Image::Format::Bmp: return bits <= 4 ? 4 : bits == 8 ? 8 : 24;
    case Image::Format::Jpeg: return bits == 8 && isGreyscale(image) ? 8 : 24;
    default: return 24;
    }
}

// The check ignores case, so "A.JPG" is kept, but "a.jpeg" becomes "a.jpeg.jpg". Every format
// other than JPEG and GIF gets ".bmp".
QString withExtension(const QString &path, Image::Format format)
{
    const char *ext = format == Image::Format::Jpeg ? ".jpg" : format == Image::Format::Gif ? ".gif" : ".bmp";
    if (path.endsWith(QLatin1String(ext), Qt::CaseInsensitive))
        return path;
    return path + QLatin1String(ext);
}

// Needs a path and a known loaded format. A GIF whose reader reports more than one frame goes to
// Save As instead, so its other frames are not overwritten.
bool savableInPlace(const QString &path, Image::Format loadedFormat)
{
    if (path.isEmpty() || loadedFormat == Image::Format::Other)
        return false;
    if (loadedFormat == Image::Format::Gif) {
        QImageReader r(path, "gif");
        if (r.imageCount() > 1)
            return false;
    }
    return true;
}

EditHistory::EditHistory(qint64 budgetBytes, int maxLevels)
    : m_budget(budgetBytes)
    , m_maxLevels(std::max(1, maxLevels))
{
}

// A null picture counts as zero bytes.
qint64 EditHistory::imageBytes(const Image &image) { return image.isNull() ? 0 : image.qimage().sizeInBytes(); }

// Recomputed from both lists on each call, so the trimming loops re-add every stored picture on
// each pass.
qint64 EditHistory::bytes() const
{
    qint64 n = 0;
    for (const Image &i : m_undo)
        n += imageBytes(i);
    for (const Image &i : m_redo)
        n += imageBytes(i);
    return n;
}

// The level cap is applied first, then the oldest redo entries (at the front) are dropped while
// over budget, then the oldest undo entries. At least one entry is kept across the two lists, and
// one undo entry is kept in any case, so the change just recorded can still be undone even when it
// alone exceeds the budget.
void EditHistory::trim()
{
    while (int(m_undo.size()) > m_maxLevels)
        m_undo.pop_front();
    while (bytes() > m_budget && !m_redo.empty() && m_redo.size() + m_undo.size() > 1)
        m_redo.pop_front();
    while (bytes() > m_budget && m_undo.size() > 1)
        m_undo.pop_front();
}

void EditHistory::record(const Image &before)
{
    // A new change ends the redo branch, so the redo list is emptied before the earlier picture is
    // stored.
    m_redo.clear();
    m_undo.push_back(before);
    trim();
}

bool EditHistory::undo(Image &current)
{
    if (m_undo.empty())
        return false;
    m_redo.push_back(current);
    current = m_undo.back();
    m_undo.pop_back();
    // Only redo entries are trimmed here, and the newest is kept, so the picture just undone can
    // be redone even over budget.
    while (bytes() > m_budget && m_redo.size() > 1)
        m_redo.pop_front();
    return true;
}

bool EditHistory::redo(Image &current)
{
    if (m_redo.empty())
        return false;
    m_undo.push_back(current);
    current = m_redo.back();
    m_redo.pop_back();
    // Redoing adds to the undo list, so its level cap and byte budget are applied again, keeping
    // one entry.
    while (int(m_undo.size()) > m_maxLevels)
        m_undo.pop_front();
    while (bytes() > m_budget && m_undo.size() > 1)
        m_undo.pop_front();
    return true;
}

void EditHistory::clear()
{
    m_undo.clear();
    m_redo.clear();
}

// The GUI palette's window colour when a QGuiApplication exists; otherwise, as with only a
// QCoreApplication, a fixed light grey.
QColor defaultBackColour()
{
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return QGuiApplication::palette().color(QPalette::Window);
    return QColor(0xf0, 0xf0, 0xf0);
}

namespace {

// Surrounding spaces are ignored. The result is false for text that is not an integer or is out of
// range, though out is written either way.
bool number(const QString &t, int lo, int hi, int &out)
{
    bool ok = false;
    out = t.trimmed().toInt(&ok);
    return ok && out >= lo && out <= hi;
}

// Rejects results that are not finite.
bool decimal(const QString &t, double &out)
{
    bool ok = false;
    out = t.trimmed().toDouble(&ok);
    return ok && std::isfinite(out);
}

// Accepts only # followed by exactly six hex digits, so short forms and colour names are refused.
bool colourValue(const QString &t, QColor &out)
{
    static const QRegularExpression re(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
    if (!re.match(t.trimmed()).hasMatch())
        return false;
    out = QColor(t.trimmed());
    return out.isValid();
}

bool bad(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

// A name as the command line may spell it: any case, words joined by
// spaces, hyphens or underscores.
QString nameKey(const QString &t)
{
    QString k = t.trimmed().toLower();
    k.replace(QLatin1Char('-'), QLatin1Char(' ')).replace(QLatin1Char('_'), QLatin1Char(' '));
    return k.simplified();
}

// The index of a named place (or its number, first + 0..): -1 when neither.
int placeIndex(const QString &t, const QStringList &names, int first)
{
    QString key = nameKey(t);
    key.replace(QLatin1String("center"), QLatin1String("centre"));
    if (key.startsWith(QLatin1String("light from the ")))
        key = key.mid(15);
    for (int i = 0; i < names.size(); ++i)
        if (nameKey(names[i]) == key)
            return first + i;
    int v = 0;
    return number(t, first, first + int(names.size()) - 1, v) ? v : -1;
}

// "top-left, top, ..." for a usage message.
QString nameList(const QStringList &names)
{
    // Names are written as the parser accepts them: "Top left" becomes "top-left".
    QStringList out;
    for (const QString &n : names)
        out << nameKey(n).replace(QLatin1Char(' '), QLatin1Char('-'));
    return out.join(QStringLiteral(", "));
}

} // namespace

bool parseStep(const QString &text, EditStep &step, QString *error)
{
    // The step is reset first so no field from an earlier parse carries over; the name before '='
    // is matched in lowercase.
    step = EditStep{};
    const qsizetype eq = text.indexOf(QLatin1Char('='));
    const QString name = (eq < 0 ? text : text.left(eq)).trimmed().toLower();
    const QString value = eq < 0 ? QString() : text.mid(eq + 1);
    const QStringList a = value.split(QLatin1Char(','));
    // Without '=' the value is empty but still splits into one empty item, so needs() also
    // requires that '=' was present.
    auto needs = [&](qsizetype lo, qsizetype hi) { return eq >= 0 && a.size() >= lo && a.size() <= hi; };
    const QString what = QStringLiteral("bad step \"%1\": ").arg(text);
    auto noValue = [&](EditStep::Kind k) {
        // Even an empty value, as in "undo=", is refused for these steps.
        if (eq >= 0)
            return bad(error, what + QStringLiteral("takes no value"));
        step.kind = k;
        return true;
    };
    int v = 0;
    if (name == QLatin1String("flip-horizontal")) return noValue(EditStep::FlipHorizontal);
    if (name == QLatin1String("flip-vertical")) return noValue(EditStep::FlipVertical);
    if (name == QLatin1String("undo")) return noValue(EditStep::Undo);
    if (name == QLatin1String("redo")) return noValue(EditStep::Redo);
    if (name == QLatin1String("rotate")) {
        step.kind = EditStep::Rotate;
        if (!needs(1, 1) || !number(a[0], -180, 180, v))
            return bad(error, what + QStringLiteral("the angle must be -180 to 180"));
        step.n = {v};
        return true;
    }
    if (name == QLatin1String("resize")) {
        step.kind = EditStep::Resize;
        // Only finiteness is checked here; the size limits are applied by sizeProblem when the
        // step is applied.
        if (!needs(2, 2) || !decimal(a[0], step.w) || !decimal(a[1], step.h))
            return bad(error, what + QStringLiteral("give resize=WIDTH,HEIGHT"));
        return true;
    }
    if (name == QLatin1String("resize-percent")) {
        step.kind = EditStep::ResizePercent;
        if (!needs(1, 1) || !number(a[0], 1, 200, v))
            return bad(error, what + QStringLiteral("the percentage must be 1 to 200"));
        step.n = {v};
        return true;
    }
    if (name == QLatin1String("canvas")) {
        step.kind = EditStep::Canvas;
        // placeIndex is called only when the item count fits, so a[2] exists. Without a fourth
        // item the canvas gets defaultBackColour().
        const int box = needs(3, 4) ? placeIndex(a[2], canvasPlaceNames(), 0) : -1;
        if (!needs(3, 4) || !decimal(a[0], step.w) || !decimal(a[1], step.h) || box < 0)
            return bad(error, what + QStringLiteral("give canvas=WIDTH,HEIGHT,PLACE[,#RRGGBB]; PLACE is 0-8 or one of ")
                                  + nameList(canvasPlaceNames()));
        step.n = {box};
        step.colour = defaultBackColour();
        if (a.size() == 4 && !colourValue(a[3], step.colour))
            return bad(error, what + QStringLiteral("the colour must be #RRGGBB"));
        return true;
    }
    if (name == QLatin1String("colour") || name == QLatin1String("color")) {
        step.kind = EditStep::Colour;
        if (!needs(1, 3) || !number(a[0], 1, 24, v) || (v != 1 && v != 4 && v != 8 && v != 16 && v != 24))
            return bad(error, what + QStringLiteral("the depth must be 24, 16, 8, 4 or 1"));
        step.n = {v};
        // Without a palette item, 1, 4 and 8 bits use the optimised palette and 16 and 24 use
        // none. "windows" selects Image::Palette::System.
        step.palette = v >= 16 ? Image::Palette::None : Image::Palette::Optimised;
        if (a.size() >= 2) {
            if (v >= 16)
                return bad(error, what + QStringLiteral("16 and 24 bits take no palette"));
            const QString p = a[1].trimmed().toLower();
            if (p == QLatin1String("current")) step.palette = Image::Palette::Current;
            else if (p == QLatin1String("optimized") || p == QLatin1String("optimised")) step.palette = Image::Palette::Optimised;
            else if (p == QLatin1String("windows")) step.palette = Image::Palette::System;
            else return bad(error, what + QStringLiteral("the palette must be current, optimized or windows"));
        }
        if (a.size() == 3) {
            static const QStringList methods{QStringLiteral("none"),   QStringLiteral("floyd-steinberg"),
                                             QStringLiteral("stucki"), QStringLiteral("burkes"),
                                             QStringLiteral("sierra"), QStringLiteral("stevenson-arce"),
                                             QStringLiteral("jarvis"), QStringLiteral("ordered")};
            // A dithering name or its number 0 to 7; without a third item the dithering keeps the
            // value from EditStep{}.
            int m = int(methods.indexOf(a[2].trimmed().toLower()));
            if (m < 0 && !number(a[2], 0, 7, m))
                return bad(error, what + QStringLiteral("unknown dithering %1").arg(a[2]));
            step.dither = Image::Dither(m);
        }
        return true;
    }
    if (name == QLatin1String("emboss")) {
        step.kind = EditStep::Emboss;
        static const QStringList dirs{QStringLiteral("n"), QStringLiteral("ne"), QStringLiteral("e"), QStringLiteral("se"),
                                      QStringLiteral("s"), QStringLiteral("sw"), QStringLiteral("w"), QStringLiteral("nw")};
        // The compass names run clockwise from north, so the direction stored is 0 to 7 either
        // way.
        int dir = needs(2, 2) ? int(dirs.indexOf(a[0].trimmed().toLower())) : -1;
        int depth = 0;
        if (!needs(2, 2) || (dir < 0 && !number(a[0], 0, 7, dir)) || !number(a[1], 1, 1000, depth))
            return bad(error, what + QStringLiteral("give emboss=DIRECTION,DEPTH(1-1000); DIRECTION is 0-7 or one of "
                                                    "n, ne, e, se, s, sw, w, nw"));
        step.n = {dir, depth};
        return true;
    }
    if (name == QLatin1String("shadow")) {
        step.kind = EditStep::Shadow;
        int d = 0, b = 0, s = 0;
        // The direction is a cornerNames index from 0, as shadowPositions expects. Without a fifth
        // item the background is defaultBackColour().
        const int dir = needs(4, 5) ? placeIndex(a[3], cornerNames(), 0) : -1;
        if (!needs(4, 5) || !number(a[0], 1, 20, d) || !number(a[1], 1, 1000, b) || !number(a[2], 1, 30, s)
            || dir < 0)
            return bad(error, what + QStringLiteral("give shadow=DEPTH(1-20),BRIGHTNESS(1-1000),SOFTNESS(1-30),"
                                                    "DIRECTION[,#RRGGBB]; DIRECTION is 0-3 or one of ")
                                  + nameList(cornerNames()));
        step.n = {d, b, s, dir};
        step.colour = defaultBackColour();
        if (a.size() == 5 && !colourValue(a[4], step.colour))
            return bad(error, what + QStringLiteral("the colour must be #RRGGBB"));
        return true;
    }
    if (name == QLatin1String("text")) {
        step.kind = EditStep::Text;
        // The text is everything after the sixth comma and may hold commas.
        const QStringList f = value.split(QLatin1Char(','));
        int x = 0, y = 0;
        if (eq < 0 || f.size() < 7 || !number(f[0], 0, MaxSide, x) || !number(f[1], 0, MaxSide, y)
            || !decimal(f[4], step.points) || step.points <= 0 || step.points > 1000 || f[3].trimmed().isEmpty()
            || !colourValue(f[5], step.colour))
            return bad(error, what + QStringLiteral("give text=X,Y,left|center|right,FAMILY,POINTS,#RRGGBB,TEXT"));
        const QString al = f[2].trimmed().toLower();
        if (al == QLatin1String("left")) step.align = TextAlign::Left;
        else if (al == QLatin1String("center") || al == QLatin1String("centre")) step.align = TextAlign::Center;
        else if (al == QLatin1String("right")) step.align = TextAlign::Right;
        else return bad(error, what + QStringLiteral("the alignment must be left, center or right"));
        step.n = {x, y};
        step.family = f[3].trimmed();
        step.text = QStringList(f.mid(6)).join(QLatin1Char(','));
        // A literal backslash followed by n in the value becomes a line break.
        step.text.replace(QLatin1String("\\n"), QLatin1String("\n"));
        return true;
    }
    if (name == QLatin1String("button")) {
        step.kind = EditStep::Button;
        int w = 0;
        const QString type = needs(3, 3) ? a[2].trimmed().toLower() : QString();
        // Corners are numbered from 1 here, matching bevel's clamp to 1 to 4. The width is checked
        // against the picture only when the step is applied.
        const int corner = needs(3, 3) ? placeIndex(a[0], cornerNames(), 1) : -1;
        if (!needs(3, 3) || corner < 0 || !number(a[1], 1, MaxSide, w)
            || (type != QLatin1String("straight") && type != QLatin1String("ramp")))
            return bad(error, what + QStringLiteral("give button=CORNER,WIDTH,straight|ramp; CORNER is 1-4 or one of ")
                                  + nameList(cornerNames()));
        step.n = {corner, w};
        step.ramp = type == QLatin1String("ramp");
        return true;
    }
    return bad(error, QStringLiteral("unknown step \"%1\"").arg(text));
}

// refused is set only when a button edge is too wide for this picture, which tells that case apart
// from other failures. Undo and Redo always fail here, since the history lives with the caller.
bool applyStep(Image &image, const EditStep &step, QString *error, bool *refused)
{
    if (refused)
        *refused = false;
    if (image.isNull())
        return failWith(error, QStringLiteral("There is no picture."));
    switch (step.kind) {
    case EditStep::FlipHorizontal: image.mirror(); return true;
    case EditStep::FlipVertical: image.flip(); return true;
    case EditStep::Rotate: return rotateDegrees(image, step.n.value(0), error);
    case EditStep::Resize: return resizeImage(image, step.w, step.h, error);
    case EditStep::ResizePercent: {
        // A step without a percentage resizes at 100. A 3 x 3 picture at 50% is resized to 2 x 1
        // by the two rounding rules.
        const int p = step.n.value(0, 100);
        return resizeImage(image, widthForPercent(image.width(), p), heightForPercent(image.height(), p), error);
    }
    case EditStep::Canvas: return resizeCanvas(image, step.w, step.h, step.n.value(0), step.colour, error);
    case EditStep::Colour: {
        Image out = image;
        if (!out.colourRes(step.n.value(0, 24), step.palette, step.dither))
            return failWith(error, out.errorText());
        image = out;
        return true;
    }
    case EditStep::Emboss: {
        Image out = image;
        // A step without a depth embosses at 500.
        if (!out.emboss(step.n.value(0), step.n.value(1, 500)))
            return failWith(error, out.errorText());
        image = out;
        return true;
    }
    case EditStep::Shadow: {
        Image out = dropShadow(image, step.n.value(0), step.n.value(1), step.n.value(2), step.n.value(3), step.colour);
        if (out.isNull())
            return failWith(error, QStringLiteral("Not enough memory for the shadow."));
        image = out;
        return true;
    }
    case EditStep::Text:
        return drawText(image, QPoint(step.n.value(0), step.n.value(1)), step.align,
                        textFont(step.family, step.points), step.colour, step.text, error);
    case EditStep::Button: {
        const int max = bevelMaxWidth(image.width(), image.height());
        // bevel would clamp a wide edge silently; this refuses it instead, naming the largest
        // width this picture allows.
        if (step.n.value(1) > max) {
            if (refused)
                *refused = true;
            return failWith(error, QStringLiteral("The edge width must be 1 to %1 for this picture.").arg(max));
        }
        image = bevel(image, step.n.value(0), step.n.value(1), step.ramp);
        return true;
    }
    case EditStep::Undo:
    case EditStep::Redo:
        break;
    }
    return failWith(error, QStringLiteral("Undo and redo need the history."));
}

} // namespace ImageEdits
