#pragma once

#include "editor/ScintillaBuffer.h"
#include "editor/TextCodec.h"

#include <QWidget>
#include <functional>

class AppContext;
class QsciScintilla;

// One document window (frmNotePad): a QScintilla editor (Text1) filling the
// window, holding the document's text as UTF-8 with the file's own line ends.
class EditorDocument : public QWidget {
    Q_OBJECT
public:
    EditorDocument(AppContext &ctx, int slot, QWidget *parent = nullptr);
    ~EditorDocument() override;

    int slot() const { return m_slot; }
    QsciScintilla *editor() const { return m_editor; }
    ScintillaBuffer &buffer() { return m_buffer; }

    // The caption is the full path, or an untitled name.
    QString caption() const { return windowTitle(); }
    void setCaption(const QString &c) { setWindowTitle(c); }
    bool isUntitled() const { return caption().left(8) == QLatin1String("Untitled"); }

    const TextFormat &format() const { return m_format; }
    void setFormat(const TextFormat &f);

    // Fills a new document from the template (TemplatePath) or with the
    // default page. Reports a template that cannot be read.
    void loadInitialText();
    // Replaces the whole text (no undo history, not marking the document
    // dirty) with UTF-8 bytes in the given format.
    void loadText(const QByteArray &utf8, const TextFormat &format);

    // Font and wrapping from the settings record.
    void applyEditorFont();
    void applyWrapMode();

    // Consulted before the window closes; returns whether it may close.
    std::function<bool(EditorDocument *)> closeQuery;

    static QString defaultPage();
    static constexpr int DefaultPageCaret = 65;
    // Documents above this size are shown without word wrap: wrapping
    // lays out every line of the document.
    static constexpr qint64 LargeDocumentBytes = 16 << 20;

signals:
    // The user changed the text (not the program, see ProgrammaticChange).
    void userModified(EditorDocument *doc);
    void keyPressed(EditorDocument *doc);
    void closed(EditorDocument *doc);

protected:
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    AppContext &m_ctx;
    int m_slot;
    QsciScintilla *m_editor;
    ScintillaBuffer m_buffer;
    TextFormat m_format;
};
