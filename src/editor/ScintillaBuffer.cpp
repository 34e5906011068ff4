/*
 * Implements EditorBuffer by sending Scintilla messages to one QsciScintilla editor, with every
 * position a byte offset into its UTF-8 text. Each position that starts a selection or an edit is
 * first moved back to the start of its character by charStart, so no call splits a multi-byte
 * sequence. load and adoptDocument both replace the whole text and end the same way: undo
 * collection on, an empty undo history, a save point, and the caret at 0. markSaved sets the save
 * point again after a save.
 */
#include "editor/ScintillaBuffer.h"

#include "editor/ColourStyles.h"

#include <Qsci/qsciscintilla.h>

using SB = QsciScintillaBase;

ScintillaBuffer::ScintillaBuffer(QsciScintilla *editor)
    : m_ed(editor)
{
    // No document modification is reported as SCN_MODIFIED: QScintilla hands
    // every reported insertion to its accessibility bridge, which turns the
    // inserted text into a QString and counts the characters in front of it
    // (seconds for one change in a 100 MB document). Changes are tracked
    // through the save point instead (QsciScintilla::modificationChanged),
    // and textChanged() is not emitted.
    m_ed->SendScintilla(QsciScintillaBase::SCI_SETMODEVENTMASK, 0UL);
}

void ScintillaBuffer::markSaved() { m_ed->SendScintilla(SB::SCI_SETSAVEPOINT); }

EditorBuffer::Pos ScintillaBuffer::length() const { return m_ed->SendScintilla(SB::SCI_GETLENGTH); }

QByteArray ScintillaBuffer::utf8(Pos from, Pos to) const
{
    // Both ends are clamped, from into 0..len and to into from..len, so a reversed or out-of-range
    // request gives an empty or shortened slice instead of a bad range; e.g. from 5, to 2 on a
    // 10-byte text becomes 5..5 and returns empty.
    const Pos len = length();
    from = qBound<Pos>(0, from, len);
    to = qBound<Pos>(from, to, len);
    if (to == from)
        return {};
    // SCI_GETRANGEPOINTER points into Scintilla's own storage; the QByteArray constructor copies
    // the bytes at once, before a later change can move them.
    const auto *p = reinterpret_cast<const char *>(
        m_ed->SendScintilla(SB::SCI_GETRANGEPOINTER, static_cast<unsigned long>(from), static_cast<long>(to - from)));
    return QByteArray(p, to - from);
}

EditorBuffer::Pos ScintillaBuffer::selectionStart() const { return m_ed->SendScintilla(SB::SCI_GETSELECTIONSTART); }

EditorBuffer::Pos ScintillaBuffer::selectionEnd() const { return m_ed->SendScintilla(SB::SCI_GETSELECTIONEND); }

EditorBuffer::Pos ScintillaBuffer::charStart(Pos pos) const
{
    // 0 and the end are always character starts, so POSITIONBEFORE is only asked about positions
    // strictly inside the text.
    pos = qBound<Pos>(0, pos, length());
    if (pos == 0 || pos == length())
        return pos;
    // POSITIONBEFORE(pos + 1) is the start of the character holding pos.
    return m_ed->SendScintilla(SB::SCI_POSITIONBEFORE, static_cast<unsigned long>(pos + 1));
}

void ScintillaBuffer::setSelection(Pos start, Pos end)
{
    // Both ends snap back to a character start, so a byte offset in the middle of a UTF-8 sequence
    // selects from that character's first byte; start is passed as the anchor and end as the
    // caret.
    start = charStart(start);
    end = charStart(end);
    m_ed->SendScintilla(SB::SCI_SETSEL, static_cast<unsigned long>(start), static_cast<long>(end));
}

void ScintillaBuffer::insertUtf8(Pos at, const QByteArray &text) { replaceUtf8(at, at, text); }

void ScintillaBuffer::replaceUtf8(Pos from, Pos to, const QByteArray &text)
{
    from = charStart(from);
    // to is raised to at least from, so a reversed range replaces nothing and the text is inserted
    // at from.
    to = qMax(from, charStart(to));
    m_ed->SendScintilla(SB::SCI_SETTARGETRANGE, static_cast<unsigned long>(from), static_cast<long>(to));
    // The length is passed explicitly, so NUL bytes in text are inserted along with the rest.
    m_ed->SendScintilla(SB::SCI_REPLACETARGET, static_cast<uintptr_t>(text.size()), text.constData());
}

void ScintillaBuffer::beginUndoAction() { m_ed->SendScintilla(SB::SCI_BEGINUNDOACTION); }

void ScintillaBuffer::endUndoAction() { m_ed->SendScintilla(SB::SCI_ENDUNDOACTION); }

void ScintillaBuffer::colourRange(Pos from, Pos len, const QColor &colour)
{
    // Zero or negative lengths style nothing.
    if (len <= 0)
        return;
    // ColourStyles gives a style number for this colour in this editor; STARTSTYLING puts the
    // styling position at from, and SETSTYLING gives len bytes from there that style.
    const int style = ColourStyles::styleFor(m_ed, colour);
    m_ed->SendScintilla(SB::SCI_STARTSTYLING, static_cast<unsigned long>(from), 0xFFL);
    m_ed->SendScintilla(SB::SCI_SETSTYLING, static_cast<unsigned long>(len), static_cast<long>(style));
}

void ScintillaBuffer::focusEditor() { m_ed->setFocus(Qt::OtherFocusReason); }

void ScintillaBuffer::load(const char *utf8, qsizetype len)
{
    // Undo collection is off while the old text is cleared and the new one appended, so neither
    // step enters the history.
    m_ed->SendScintilla(SB::SCI_SETUNDOCOLLECTION, 0UL);
    m_ed->SendScintilla(SB::SCI_CLEARALL);
    // Leave room behind the text so the first edits do not reallocate (and
    // zero-fill) the whole buffer.
    const qsizetype slack = qMin<qsizetype>(len / 8, 64 << 20) + (64 << 10);
    m_ed->SendScintilla(SB::SCI_ALLOCATE, static_cast<unsigned long>(len + slack));
    // An empty input skips the append and leaves the cleared document.
    if (len > 0)
        m_ed->SendScintilla(SB::SCI_APPENDTEXT, static_cast<uintptr_t>(len), utf8);
    // Collection is switched back on and the history emptied, so the loaded text cannot be undone
    // away; the save point marks it as unmodified.
    m_ed->SendScintilla(SB::SCI_SETUNDOCOLLECTION, 1UL);
    m_ed->SendScintilla(SB::SCI_EMPTYUNDOBUFFER);
    m_ed->SendScintilla(SB::SCI_SETSAVEPOINT);
    m_ed->SendScintilla(SB::SCI_GOTOPOS, 0UL);
}

void ScintillaBuffer::adoptDocument(void *document)
{
    // Settings that belong to the document, not to the editor.
    const long codePage = m_ed->SendScintilla(SB::SCI_GETCODEPAGE);
    const long eolMode = m_ed->SendScintilla(SB::SCI_GETEOLMODE);
    const long tabWidth = m_ed->SendScintilla(SB::SCI_GETTABWIDTH);
    const long indent = m_ed->SendScintilla(SB::SCI_GETINDENT);
    const long useTabs = m_ed->SendScintilla(SB::SCI_GETUSETABS);
    const long charIndex = m_ed->SendScintilla(SB::SCI_GETLINECHARACTERINDEX);
    // SETDOCPOINTER gives the editor its own reference to the document. The release that follows
    // drops the reference the loader created it with.
    m_ed->SendScintilla(SB::SCI_SETDOCPOINTER, 0UL, document);
    m_ed->SendScintilla(SB::SCI_RELEASEDOCUMENT, 0UL, document); // the editor holds it now
    // The settings read from the old document are written into the new one, so the adopted text
    // keeps the code page, line ends and indentation the editor had.
    m_ed->SendScintilla(SB::SCI_SETCODEPAGE, static_cast<unsigned long>(codePage));
    m_ed->SendScintilla(SB::SCI_SETEOLMODE, static_cast<unsigned long>(eolMode));
    m_ed->SendScintilla(SB::SCI_SETTABWIDTH, static_cast<unsigned long>(tabWidth));
    m_ed->SendScintilla(SB::SCI_SETINDENT, static_cast<unsigned long>(indent));
    m_ed->SendScintilla(SB::SCI_SETUSETABS, static_cast<unsigned long>(useTabs));
    // A line character index is rebuilt only if the old document had one;
    // SC_LINECHARACTERINDEX_NONE means it had none.
    if (charIndex != SB::SC_LINECHARACTERINDEX_NONE)
        m_ed->SendScintilla(SB::SCI_ALLOCATELINECHARACTERINDEX, static_cast<unsigned long>(charIndex));
    // Same end state as load: undo on and empty, save point set, caret at the start.
    m_ed->SendScintilla(SB::SCI_SETUNDOCOLLECTION, 1UL);
    m_ed->SendScintilla(SB::SCI_EMPTYUNDOBUFFER);
    m_ed->SendScintilla(SB::SCI_SETSAVEPOINT);
    m_ed->SendScintilla(SB::SCI_GOTOPOS, 0UL);
}

const char *ScintillaBuffer::rawText(qsizetype *len) const
{
    *len = length();
    // SCI_GETCHARACTERPOINTER makes the text contiguous in Scintilla's buffer and returns it
    // without a copy; the length is read first, and both hold only until the next change.
    return reinterpret_cast<const char *>(m_ed->SendScintillaPtrResult(SB::SCI_GETCHARACTERPOINTER));
}

void ScintillaBuffer::setLineEnd(TextFormat::LineEnd eol)
{
    // CR LF is the fallback, so any LineEnd other than Lf or Cr gives SC_EOL_CRLF. Only the mode
    // for new line ends is set; the line ends already in the text stay as they are.
    unsigned long mode = SB::SC_EOL_CRLF;
    if (eol == TextFormat::LineEnd::Lf)
        mode = SB::SC_EOL_LF;
    else if (eol == TextFormat::LineEnd::Cr)
        mode = SB::SC_EOL_CR;
    m_ed->SendScintilla(SB::SCI_SETEOLMODE, mode);
}
