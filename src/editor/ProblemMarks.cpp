/*
 * Draws a checker's problems in the document's Scintilla editor and answers questions about them.
 * The constructor sets up one indicator style and one margin marker per severity, hooks the
 * editor's mouse-dwell notices to a tool tip, and redraws on every problemsChanged from the
 * checker. A redraw clears all marks, then draws them a few milliseconds at a time through queued
 * calls; a generation counter lets a newer redraw stop older pending slices. Tool tips and
 * Next/Previous read the checker's current problem list directly, not the drawn marks.
 */
#include "editor/ProblemMarks.h"

#include "editor/EditorDocument.h"
#include "editor/ProblemChecker.h"

#include <QColor>
#include <QElapsedTimer>
#include <QTimer>
#include <QToolTip>
#include <Qsci/qsciscintilla.h>

namespace {
using SB = QsciScintillaBase;
// Symbol margin 1, whose mask below is set to show only the three problem markers.
constexpr int kMargin = 1;
constexpr int kMarginWidth = 14;

// Scintilla takes colours as 0xBBGGRR, so for example (0xd0, 0x10, 0x10) becomes 0x1010d0.
long bgr(const QColor &c) { return c.red() | (c.green() << 8) | (c.blue() << 16); }

QColor colourOf(markup::Severity s)
{
    switch (s) {
    case markup::Severity::Error: return QColor(0xd0, 0x10, 0x10);
    case markup::Severity::Warning: return QColor(0xf0, 0x8c, 0x00);
    case markup::Severity::Info: break;
    }
    return QColor(0x30, 0x70, 0xe0);
}
} // namespace

ProblemMarks::ProblemMarks(EditorDocument *doc, ProblemChecker *checker)
    : QObject(doc)
    , m_doc(doc)
    , m_checker(checker)
{
    setObjectName(QStringLiteral("problemMarks"));
    QsciScintilla *ed = doc->editor();
    unsigned long mask = 0;
    for (auto s : {markup::Severity::Error, markup::Severity::Warning, markup::Severity::Info}) {
        const unsigned long ind = indicator(s);
        // Information gets a dotted line and the other severities a squiggle; SCI_INDICSETUNDER
        // draws the indicator beneath the text rather than over it.
        ed->SendScintilla(SB::SCI_INDICSETSTYLE, ind, long(s == markup::Severity::Info ? SB::INDIC_DOTS : SB::INDIC_SQUIGGLE));
        ed->SendScintilla(SB::SCI_INDICSETFORE, ind, bgr(colourOf(s)));
        ed->SendScintilla(SB::SCI_INDICSETUNDER, ind, 1L);
        const unsigned long mk = marker(s);
        ed->SendScintilla(SB::SCI_MARKERDEFINE, mk, long(SB::SC_MARK_CIRCLE));
        ed->SendScintilla(SB::SCI_MARKERSETFORE, mk, bgr(colourOf(s).darker(130)));
        ed->SendScintilla(SB::SCI_MARKERSETBACK, mk, bgr(colourOf(s)));
        // The mask gets the bit numbered by each severity's marker, so margin 1 shows these
        // markers and no others.
        mask |= 1UL << mk;
    }
    ed->SendScintilla(SB::SCI_SETMARGINTYPEN, kMargin, long(SB::SC_MARGIN_SYMBOL));
    ed->SendScintilla(SB::SCI_SETMARGINMASKN, kMargin, long(mask));
    // The mouse must rest 500 ms before SCN_DWELLSTART fires and the tool tip is built.
    ed->SendScintilla(SB::SCI_SETMOUSEDWELLTIME, 500UL);
    connect(ed, &QsciScintillaBase::SCN_DWELLSTART, this, [this](int pos, int x, int y) {
        // A negative position means the mouse rests away from any character.
        if (pos < 0)
            return;
        const QString tip = toolTipAt(pos);
        if (!tip.isEmpty())
            QToolTip::showText(m_doc->editor()->viewport()->mapToGlobal(QPoint(x, y)), tip, m_doc->editor());
    });
    connect(ed, &QsciScintillaBase::SCN_DWELLEND, this, [] { QToolTip::hideText(); });
    connect(checker, &ProblemChecker::problemsChanged, this, &ProblemMarks::refresh);
    // Drawing at once sizes the margin to the checker's enabled state and shows any result that is
    // already current.
    refresh();
}

ProblemMarks::~ProblemMarks() = default;

ProblemMarks *ProblemMarks::of(const EditorDocument *doc)
{
    return doc ? doc->findChild<ProblemMarks *>(QStringLiteral("problemMarks"), Qt::FindDirectChildrenOnly) : nullptr;
}

// For example, a range 12..12 yields an end of 13, so hit tests and drawing cover one character.
qint64 ProblemMarks::markEnd(const markup::Problem &p) const
{
    // An empty range (an end tag implied at a point) marks the character
    // there, or the one before it at the end of the text.
    return qMax(p.range.end, p.range.start + 1);
}

// Clears each severity's indicator over the whole text and deletes all of its markers, so a redraw
// starts from an empty editor.
void ProblemMarks::clear()
{
    QsciScintilla *ed = m_doc->editor();
    const long len = long(m_doc->buffer().length());
    for (auto s : {markup::Severity::Error, markup::Severity::Warning, markup::Severity::Info}) {
        ed->SendScintilla(SB::SCI_SETINDICATORCURRENT, static_cast<unsigned long>(indicator(s)));
        ed->SendScintilla(SB::SCI_INDICATORCLEARRANGE, 0UL, len);
        ed->SendScintilla(SB::SCI_MARKERDELETEALL, static_cast<unsigned long>(marker(s)));
    }
}

void ProblemMarks::refresh()
{
    QsciScintilla *ed = m_doc->editor();
    clear();
    // A queued slice from an earlier redraw carries the old generation and returns without
    // drawing.
    ++m_generation;
    m_next = 0;
    // With checking off, the margin collapses to width 0.
    ed->SendScintilla(SB::SCI_SETMARGINWIDTHN, kMargin, m_checker->isEnabled() ? long(kMarginWidth) : 0L);
    drawSome();
}

void ProblemMarks::drawSome()
{
    // Thousands of marks take a while: they are drawn a few milliseconds at
    // a time, between other events, so that keys never wait for them. A new
    // text stops the drawing (the next check draws again).
    if (!m_checker->isCurrent())
        return;
    QsciScintilla *ed = m_doc->editor();
    const QList<markup::Problem> &list = m_checker->problems();
    const qint64 len = m_doc->buffer().length();
    // At most MaxMarks problems are drawn; the rest get no marks.
    const int n = int(qMin<qsizetype>(list.size(), MaxMarks));
    QElapsedTimer slice;
    slice.start();
    for (; m_next < n; ++m_next) {
        // The clock is read only every 64 problems; after SliceNs (4 ms) the loop queues the next
        // slice and returns, resuming at m_next.
        if ((m_next & 63) == 0 && slice.nsecsElapsed() > SliceNs) {
            QTimer::singleShot(0, this, [this, g = m_generation] {
                if (g == m_generation)
                    drawSome();
            });
            return;
        }
        const markup::Problem &p = list[m_next];
        qint64 from = qBound<qint64>(0, p.range.start, len);
        qint64 to = qBound<qint64>(from, markEnd(p), len);
        // A range at the very end clamps to nothing; for example, with a length of 100 and a start
        // of 100, from becomes 99, so the last character is marked.
        if (to == from && from > 0)
            --from;
        ed->SendScintilla(SB::SCI_SETINDICATORCURRENT, static_cast<unsigned long>(indicator(p.severity)));
        ed->SendScintilla(SB::SCI_INDICATORFILLRANGE, static_cast<unsigned long>(from), long(to - from));
        // One marker per line: the most severe problem's.
        const unsigned long line = static_cast<unsigned long>(ed->SendScintilla(SB::SCI_LINEFROMPOSITION, static_cast<unsigned long>(from)));
        // A marker already on the line whose severity value is not above the new problem's keeps
        // its place and blocks the new marker; a marker with a higher value is deleted.
        const long have = ed->SendScintilla(SB::SCI_MARKERGET, line);
        bool moreSevere = false;
        for (auto s : {markup::Severity::Error, markup::Severity::Warning, markup::Severity::Info}) {
            if (!(have & (1L << marker(s))))
                continue;
            if (int(s) <= int(p.severity))
                moreSevere = true;
            else
                ed->SendScintilla(SB::SCI_MARKERDELETE, line, long(marker(s)));
        }
        if (!moreSevere)
            ed->SendScintilla(SB::SCI_MARKERADD, line, long(marker(p.severity)));
    }
}

// Returns nothing when the result is stale, since its offsets would point into older text;
// otherwise scans every problem, using markEnd so that empty ranges still cover a character.
QList<const markup::Problem *> ProblemMarks::problemsAt(qint64 pos) const
{
    QList<const markup::Problem *> out;
    if (!m_checker->isCurrent())
        return out;
    for (const markup::Problem &p : m_checker->problems())
        if (pos >= p.range.start && pos < markEnd(p))
            out << &p;
    return out;
}

// Joins the messages one per line; an empty result makes the dwell handler show no tip.
QString ProblemMarks::toolTipAt(qint64 pos) const
{
    QStringList lines;
    for (const markup::Problem *p : problemsAt(pos))
        lines << p->message;
    return lines.join(QLatin1Char('\n'));
}

// Worked example: with starts 10, 40 and 25 and a position of 30 going forward, the answer is 40;
// from 50 it wraps to 10. The test is strict, so a problem starting exactly at the position is
// passed over and repeated Next moves on.
const markup::Problem *ProblemMarks::nextProblem(qint64 pos, bool forward) const
{
    const QList<markup::Problem> &list = m_checker->problems();
    if (list.isEmpty())
        return nullptr;
    // Problems come in page order, but not strictly by offset: take the
    // nearest start past the position, or wrap to the first (last).
    const markup::Problem *best = nullptr;
    const markup::Problem *wrap = nullptr;
    for (const markup::Problem &p : list) {
        const qint64 s = p.range.start;
        if (forward) {
            if (s > pos && (!best || s < best->range.start))
                best = &p;
            if (!wrap || s < wrap->range.start)
                wrap = &p;
        } else {
            if (s < pos && (!best || s > best->range.start))
                best = &p;
            if (!wrap || s > wrap->range.start)
                wrap = &p;
        }
    }
    return best ? best : wrap;
}

bool ProblemMarks::goToNext(bool forward)
{
    const qint64 caret = m_doc->buffer().selectionStart();
    const markup::Problem *p = nextProblem(caret, forward);
    if (!p)
        return false;
    goTo(*p);
    return true;
}

void ProblemMarks::goTo(const markup::Problem &p)
{
    ScintillaBuffer &b = m_doc->buffer();
    const qint64 len = b.length();
    // Both ends are clamped to the current length, so a range found in an older text cannot reach
    // past the buffer.
    const qint64 from = qBound<qint64>(0, p.range.start, len);
    const qint64 to = qBound<qint64>(from, p.range.end, len);
    // The caret ends at the problem's start, so Next goes on from there.
    b.setSelection(to, from);
    m_doc->editor()->SendScintilla(SB::SCI_SCROLLCARET);
    b.focusEditor();
}
