/*
 * Each insertion operation converts its text to UTF-8, makes its edits inside one undo group, sets
 * the caret and then focuses the editor. It reaches the document only through the virtual
 * primitives, so a MemoryBuffer and any other subclass go through the same steps. MemoryBuffer
 * holds the bytes itself and snaps every position to a character start before editing.
 */
#include "editor/EditorBuffer.h"

EditorBuffer::Pos EditorBuffer::charStart(Pos pos) const
{
    pos = qBound<Pos>(0, pos, length());
    // Look back at most three bytes for the lead byte of a sequence.
    for (int i = 0; i < 4 && pos > 0 && pos < length(); ++i) {
        const QByteArray b = utf8(pos, pos + 1);
        if (b.isEmpty() || (static_cast<unsigned char>(b[0]) & 0xC0) != 0x80)
            break;
        --pos;
    }
    return pos;
}

void EditorBuffer::selectionInsert(const QString &text)
{
    const QByteArray t = text.toUtf8();
    const Pos at = selectionEnd();
    beginUndoAction();
    insertUtf8(at, t);
    setCaret(at + t.size());
    endUndoAction();
    focusEditor();
}

void EditorBuffer::selectionInsert(const QString &text, const QColor &colour)
{
    const QByteArray t = text.toUtf8();
    const Pos at = selectionEnd();
    beginUndoAction();
    insertUtf8(at, t);
    setCaret(at + t.size());
    endUndoAction();
    // The colour is applied after the undo group closes, since it touches only the display.
    colourRange(at, t.size(), colour);
    focusEditor();
}

void EditorBuffer::selectionWrap(const QString &before, const QString &after)
{
    const QByteArray b = before.toUtf8();
    const QByteArray a = after.toUtf8();
    const Pos s = selectionStart();
    const Pos e = selectionEnd();
    beginUndoAction();
    // The text after is inserted first, so s still points at the same byte; the other order would
    // shift e by b.size().
    insertUtf8(e, a);
    insertUtf8(s, b);
    setCaret(s + b.size());
    endUndoAction();
    focusEditor();
}

void EditorBuffer::selectionReplace(const QString &text)
{
    const QByteArray t = text.toUtf8();
    const Pos s = selectionStart();
    beginUndoAction();
    replaceUtf8(s, selectionEnd(), t);
    setCaret(s + t.size());
    endUndoAction();
    focusEditor();
}

QByteArray MemoryBuffer::utf8(Pos from, Pos to) const
{
    from = qBound<Pos>(0, from, length());
    to = qBound<Pos>(from, to, length());
    return m_text.mid(from, to - from);
}

void MemoryBuffer::setSelection(Pos start, Pos end)
{
    start = clamp(start);
    end = clamp(end);
    m_selStart = qMin(start, end);
    m_selEnd = qMax(start, end);
}

void MemoryBuffer::insertUtf8(Pos at, const QByteArray &text) { replaceUtf8(at, at, text); }

void MemoryBuffer::replaceUtf8(Pos from, Pos to, const QByteArray &text)
{
    from = clamp(from);
    to = qMax(from, clamp(to));
    m_text.replace(from, to - from, text);
    // Keep the selection on the same characters where it can.
    const Pos delta = text.size() - (to - from);
    // Positions at or after the old range shift by delta, and those inside it collapse to from.
    // For example, replacing bytes 2..5 with one byte gives delta -2, so 7 becomes 5.
    auto adjust = [&](Pos p) { return p >= to ? p + delta : (p > from ? from : p); };
    m_selStart = adjust(m_selStart);
    m_selEnd = adjust(m_selEnd);
}
