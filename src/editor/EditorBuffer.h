#pragma once

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QString>
#include <QtGlobal>

// The text of a document as the generators see it.
//
// Position unit: a position is a byte offset into the UTF-8 form of the
// text (Scintilla's own unit). For ASCII text it equals the character
// offset. Line ends are held as the file has them, so CR LF counts as two.
// Positions handed in are snapped back to the start of the character they
// fall in, so no operation ever splits a multi-byte character.
//
// "Caret" means the start of the selection.
class EditorBuffer {
public:
    using Pos = qint64;
    virtual ~EditorBuffer() = default;

    virtual Pos length() const = 0;
    virtual QByteArray utf8(Pos from, Pos to) const = 0;
    virtual Pos selectionStart() const = 0;
    virtual Pos selectionEnd() const = 0;
    // Selects [start, end); the caret (moving end) is put at end.
    virtual void setSelection(Pos start, Pos end) = 0;
    virtual void insertUtf8(Pos at, const QByteArray &text) = 0;
    virtual void replaceUtf8(Pos from, Pos to, const QByteArray &text) = 0;
    // Groups the changes between the two calls into one undo step.
    virtual void beginUndoAction() {}
    virtual void endUndoAction() {}
    // Gives the editor the keyboard focus (no-op without a widget).
    virtual void focusEditor() {}
    // Shows the bytes [from, from + len) in a text colour (display only: the
    // text and the undo history are unchanged). No-op by default.
    virtual void colourRange(Pos from, Pos len, const QColor &colour) { Q_UNUSED(from) Q_UNUSED(len) Q_UNUSED(colour) }
    // Moves pos back to the first byte of the character it falls in.
    virtual Pos charStart(Pos pos) const;

    // Convenience on top of the primitives.
    QString text() const { return QString::fromUtf8(utf8(0, length())); }
    QString text(Pos from, Pos to) const { return QString::fromUtf8(utf8(from, to)); }
    Pos selectionLength() const { return selectionEnd() - selectionStart(); }
    QString selectedText() const { return text(selectionStart(), selectionEnd()); }
    Pos caret() const { return selectionStart(); }
    void setCaret(Pos p) { setSelection(p, p); }
    void setText(const QString &t) { replaceUtf8(0, length(), t.toUtf8()); }
    static Pos utf8Length(const QString &s) { return s.toUtf8().size(); }

    // The three insertion operations. Each is one undo step and ends with
    // the focus in the editor.
    // Inserts text directly after the selection, which stays in the document
    // unselected; the caret ends after the inserted text.
    void selectionInsert(const QString &text);
    // The same, with the inserted text shown in a colour; text typed after
    // it takes the editor's default colour.
    void selectionInsert(const QString &text, const QColor &colour);
    // Puts before in front of and after behind the selection; the caret ends
    // directly after before, nothing selected.
    void selectionWrap(const QString &before, const QString &after);
    // Replaces the selection (or inserts at the caret); caret after the text.
    void selectionReplace(const QString &text);
};

// A plain in-memory buffer for tests and for scratch work.
class MemoryBuffer : public EditorBuffer {
public:
    MemoryBuffer() = default;
    explicit MemoryBuffer(const QString &text) : m_text(text.toUtf8()) {}

    Pos length() const override { return m_text.size(); }
    QByteArray utf8(Pos from, Pos to) const override;
    Pos selectionStart() const override { return m_selStart; }
    Pos selectionEnd() const override { return m_selEnd; }
    void setSelection(Pos start, Pos end) override;
    void insertUtf8(Pos at, const QByteArray &text) override;
    void replaceUtf8(Pos from, Pos to, const QByteArray &text) override;
    void focusEditor() override { ++focusCount; }
    void colourRange(Pos from, Pos len, const QColor &colour) override { colouredRanges.append({from, len, colour}); }

    struct ColouredRange {
        Pos from;
        Pos length;
        QColor colour;
    };
    int focusCount = 0;
    // Every colourRange() call, in order.
    QList<ColouredRange> colouredRanges;

private:
    Pos clamp(Pos p) const { return charStart(qBound<Pos>(0, p, length())); }
    QByteArray m_text;
    Pos m_selStart = 0;
    Pos m_selEnd = 0;
};
