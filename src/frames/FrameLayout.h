#pragma once

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

class EditorBuffer;

// One slot of the frame designer's 4 x 4 layout.
struct FrameCell {
    bool used = false;
    QString name;
    QString src;
    QString scrolling = QStringLiteral("AUTO"); // "AUTO", "YES" or "NO"
    bool noresize = true;
    int marginwidth = 0;  // 0 = none
    int marginheight = 0; // 0 = none
    int width_pct = 1;
    int height_pct = 1;
    int left_pct = 0; // drawing only
    int top_pct = 0;  // drawing only
};

// The frame set being designed: an outer set of rows (RowsFirst) or columns
// (ColumnsFirst), each entry a single frame or an inner set of up to four
// frames across it. In RowsFirst, row r holds the frames of outer row r from
// left to right; in ColumnsFirst, column c holds those of outer column c.
class FrameLayout {
public:
    enum class Mode { RowsFirst, ColumnsFirst };
    enum class AddResult { Added, Maximum, TooSmall };
    enum class Axis { Width, Height };
    static constexpr int Slots = 4;
    static constexpr int MinSize = 10;

    // The starting layout: `count` (1 to 4) outer entries sharing 100 percent.
    FrameLayout(Mode mode, int count);

    Mode mode() const { return m_mode; }
    int outerCount() const { return m_count; }
    FrameCell &cell(int row, int col) { return m_cells[row][col]; }
    const FrameCell &cell(int row, int col) const { return m_cells[row][col]; }
    // The used frames of outer entry i (a row in RowsFirst, a column otherwise).
    int framesIn(int outer) const;

    // Adds a frame at the end of outer entry `outer`, splitting its last frame.
    AddResult addFrame(int outer);
    // The message for a refused add in this layout's mode (empty for Added).
    QString addMessage(AddResult r) const;

    // Moves the boundary after frame (row, col) along `axis` by one percent:
    // +1 grows the frame, -1 shrinks it. False (and nothing changed) when
    // the step is refused.
    bool step(Axis axis, int row, int col, int delta);
    // Applies single steps from the frame's size towards `target` up to the
    // first refused one; returns the size reached.
    int stepTo(Axis axis, int row, int col, int target);
    int size(Axis axis, int row, int col) const;

    // Drawing rectangles of the used slots for an area size, each within
    // the area.
    struct Placed {
        int row;
        int col;
        QRect rect;
    };
    QList<Placed> rects(QSize area) const;

    // The frame set as written into the document.
    QString alternative;
    QString frameSetText() const;

    // A margin box's text as stored: rounded (halves to even), 1 to 99, else 0.
    static int marginFromText(const QString &text);
    // Half a width or height, halves going to the even number.
    static int halfEven(int v);

private:
    QString frameLine(const FrameCell &c) const;
    // The cells on either side of a boundary.
    bool sides(Axis axis, int row, int col, QList<FrameCell *> *a, QList<FrameCell *> *b);

    Mode m_mode;
    int m_count;
    FrameCell m_cells[Slots][Slots];
};

// The frame designer's "OK" on a document: inserts the frame set after the
// selection and looks for a BODY start tag outside the inserted text. When
// one is found its whole start tag (up to and with its ">") is selected and
// its position returned (else -1).
namespace FrameInsert {
qint64 insertAndFindBody(EditorBuffer &buffer, const QString &frameSet);
// The first "<BODY" (any case, not followed by a letter, digit or
// underscore) in [from, to) of the buffer, or -1.
qint64 findBody(const EditorBuffer &buffer, qint64 from, qint64 to);
// The position after the ">" that ends the start tag opened by the "<" at
// `at` (a ">" inside a quoted attribute value does not count), or -1 when
// the document ends first.
qint64 startTagEnd(const EditorBuffer &buffer, qint64 at);
} // namespace FrameInsert
