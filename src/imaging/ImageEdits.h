#pragma once

#include "imaging/Image.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <deque>

class QPainter;

// The image editor's operations as plain functions over Image, shared by
// the editor's dialogs, the button creator and `pexora --image-edit`.
// Operations that draw (text, shadow, bevel) return 24-bit pictures.
namespace ImageEdits {

constexpr int MaxSide = 32767;

// Rounds to the nearest whole number, halves to the even neighbour.
int roundHalfEven(double v);
// "" when w x h (after rounding) is a size the editor accepts, else the message.
QString sizeProblem(double w, double h);

// Resize image dialog: the width box for the width slider at p percent
// (rounded, halves to even), the height box for the height slider
// (fraction cut off), and the width box when Keep Aspect follows the
// height slider (fraction cut off).
int widthForPercent(int w, int percent);
int heightForPercent(int h, int percent);
int widthFollowingHeight(int w, int percent);

// Resize image dialog, x4 / x2 / 1/2 / 1/4 buttons and Keep Aspect: a side
// times a factor as whole pixels (halves to even, at least 1), and the side
// that keeps the aspect of w x h when the other one is typed.
int scaledSide(int side, double factor);
int sideKeepingAspect(double typed, int typedSide, int otherSide);

// Resamples to the rounded size; false with *error for a refused size.
bool resizeImage(Image &image, double w, double h, QString *error);

// Resize canvas: where an old w x h picture lands on a W x H canvas for
// grid box 0..8 (row by row from the top left); halves round down.
QPoint canvasOrigin(int canvasW, int canvasH, int w, int h, int box);
bool resizeCanvas(Image &image, double canvasW, double canvasH, int box, const QColor &back, QString *error);

// The names the dialogs show: the canvas grid boxes 0..8 ("Top left" ..
// "Bottom right") and the corners 0..3 of the shadow direction (and, one
// higher, of the button creator's light).
const QStringList &canvasPlaceNames();
const QStringList &cornerNames();
// The dithering methods in the order of their codes, as the lists show them.
const QStringList &ditherMethodNames();

// Rotates by whole degrees (counter-clockwise), growing to fit, black corners.
bool rotateDegrees(Image &image, int degrees, QString *error);

// Drop shadow: apparent depth d (1..20), brightness b (1..1000), softness
// s (1..30), direction 0 top left, 1 top right, 2 bottom right, 3 bottom left.
// The result is W + d + s by H + d + s, 24 bits.
struct ShadowPositions {
    QPoint shadow;
    QPoint image;
};
ShadowPositions shadowPositions(int d, int s, int direction);
// The plain tone of the shadow: mid grey lightened by b - 1 tenths of a percent.
int shadowTone(int brightness);
Image dropShadow(const Image &source, int d, int brightness, int s, int direction, const QColor &back);

// Button creator: light corner 1 top-left, 2 top-right, 3 bottom-right,
// 4 bottom-left; edge width 1..bevelMaxWidth; plain lines or a grey ramp.
int bevelMaxWidth(int w, int h);
Image bevel(const Image &source, int corner, int edgeWidth, bool ramp);

// Text: the pixel size of a point size (96 dots per inch, whatever the
// screen), the font, and the drawing into the rectangle from `at` to the
// picture's right and bottom edges.
enum class TextAlign { Left, Center, Right };
int textPixelSize(double points);
QFont textFont(const QString &family, double points, bool bold = false, bool italic = false,
               bool underline = false, bool strikeOut = false);
void paintText(QPainter &p, const QRect &area, TextAlign align, const QFont &font, const QColor &colour,
               const QString &text);
bool drawText(Image &image, const QPoint &at, TextAlign align, const QFont &font, const QColor &colour,
              const QString &text, QString *error);

// Save rules: the depth Save writes for a picture of `bits` (the present
// depth if the format holds it, else the next larger; JPEG 8 only for
// greyscale pictures), the extension the Save As dialog appends, and
// whether Save may write a file in place.
bool isGreyscale(const Image &image);
int saveDepth(Image::Format format, const Image &image);
QString withExtension(const QString &path, Image::Format format);
bool savableInPlace(const QString &path, Image::Format loadedFormat);

// Undo and redo: up to maxLevels pictures within a byte budget, never
// fewer than one level.
class EditHistory {
public:
    static constexpr int MaxLevels = 20;
    static constexpr qint64 BudgetBytes = qint64(512) << 20;
    explicit EditHistory(qint64 budgetBytes = BudgetBytes, int maxLevels = MaxLevels);

    // Before a change: keeps `before` as an undo level and drops redo.
    void record(const Image &before);
    bool canUndo() const { return !m_undo.empty(); }
    bool canRedo() const { return !m_redo.empty(); }
    // Swaps `current` with the last level; false when there is none.
    bool undo(Image &current);
    bool redo(Image &current);
    void clear();
    int undoLevels() const { return int(m_undo.size()); }
    int redoLevels() const { return int(m_redo.size()); }
    qint64 bytes() const;
    static qint64 imageBytes(const Image &image);

private:
    void trim();
    qint64 m_budget;
    int m_maxLevels;
    std::deque<Image> m_undo;
    std::deque<Image> m_redo;
};

// One dialog's OK with its values, as `pexora --image-edit --apply` takes it:
// flip-horizontal, flip-vertical, rotate=A, resize=W,H, resize-percent=P,
// canvas=W,H,PLACE[,#RRGGBB], colour=BITS[,current|optimized|windows[,DITHER]],
// emboss=DIR,DEPTH, shadow=D,B,S,CORNER[,#RRGGBB],
// text=X,Y,left|center|right,FAMILY,POINTS,#RRGGBB,TEXT,
// button=CORNER,W,straight|ramp, undo, redo. PLACE is a grid box 0..8 or
// its name, CORNER a number (shadow 0..3, button 1..4) or a corner's name;
// names in any case, with spaces, hyphens or underscores.
struct EditStep {
    enum Kind { FlipHorizontal, FlipVertical, Rotate, Resize, ResizePercent, Canvas, Colour, Emboss, Shadow, Text,
                Button, Undo, Redo };
    Kind kind = FlipHorizontal;
    QList<int> n;         // the numbers in order
    double w = 0, h = 0;  // resize sizes
    QColor colour;        // canvas, shadow back colour; text colour
    Image::Palette palette = Image::Palette::Optimised;
    Image::Dither dither = Image::Dither::None;
    TextAlign align = TextAlign::Left;
    QString family;
    double points = 0;
    QString text;
    bool ramp = false;
};
// nullopt-like: ok false with *error when the text is not a step.
bool parseStep(const QString &text, EditStep &step, QString *error);
// Applies a picture step (not undo/redo). Returns false with *error; a step
// that the dialog could not have made (button width too large) sets *refused.
bool applyStep(Image &image, const EditStep &step, QString *error, bool *refused = nullptr);
QColor defaultBackColour();

} // namespace ImageEdits
