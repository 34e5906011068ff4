#pragma once

#include "editor/EditorBuffer.h"
#include "editor/TextCodec.h"

class QsciScintilla;

// EditorBuffer over a QScintilla editor in UTF-8 mode. Talks to Scintilla
// through its messages with explicit lengths, so texts holding NUL bytes and
// texts of any size pass whole.
class ScintillaBuffer : public EditorBuffer {
public:
    explicit ScintillaBuffer(QsciScintilla *editor);

    Pos length() const override;
    QByteArray utf8(Pos from, Pos to) const override;
    Pos selectionStart() const override;
    Pos selectionEnd() const override;
    void setSelection(Pos start, Pos end) override;
    void insertUtf8(Pos at, const QByteArray &text) override;
    void replaceUtf8(Pos from, Pos to, const QByteArray &text) override;
    void beginUndoAction() override;
    void endUndoAction() override;
    void focusEditor() override;
    void colourRange(Pos from, Pos len, const QColor &colour) override;
    Pos charStart(Pos pos) const override;

    // Replaces the whole text without recording undo history: the buffer is
    // allocated once and the bytes go in as they are.
    void load(const char *utf8, qsizetype len);
    // Shows a Scintilla document made by a loader (SCI_CREATELOADER, see
    // DocumentLoader) in place of the current one, with the current
    // document's settings, no undo history and at its save point.
    void adoptDocument(void *document);
    // The whole text as one contiguous block, without copying. Valid until
    // the next change.
    const char *rawText(qsizetype *len) const;
    void setLineEnd(TextFormat::LineEnd eol);
    // Marks the current text as saved; the next change reports the editor
    // as modified again (QsciScintilla::modificationChanged).
    void markSaved();

    QsciScintilla *editor() const { return m_ed; }

private:
    QsciScintilla *m_ed;
};
