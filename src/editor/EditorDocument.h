#pragma once

#include "editor/DocumentGuard.h"
#include "editor/ScintillaBuffer.h"
#include "editor/TextCodec.h"

#include <QWidget>
#include <functional>

class AppContext;
class QFrame;
class QLabel;
class QPushButton;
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

    // What the editor last read from or wrote to the document's file.
    const DiskState &diskState() const { return m_disk; }
    // After a load, reload or save: the file as it is now is ours again (the
    // changed-on-disk bar goes away).
    void setDiskState(const DiskState &s);
    // Compares the file with diskState(); a change not reported before shows
    // the changed-on-disk bar. Untitled documents have no file to check.
    DocumentGuard::DiskChange checkDisk();
    // The changed-on-disk bar (picDiskBar) and its state.
    QFrame *diskBar() const { return m_bar; }
    DocumentGuard::DiskChange shownDiskChange() const { return m_shownChange; }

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
    // "Reload" on the changed-on-disk bar.
    void reloadRequested(EditorDocument *doc);
    // The text changed, or an editing key is about to change it (not a load).
    void contentChanged(EditorDocument *doc);

protected:
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    AppContext &m_ctx;
    int m_slot;
    QsciScintilla *m_editor;
    ScintillaBuffer m_buffer;
    TextFormat m_format;
    DiskState m_disk;
    DiskState m_seen; // the changed file the bar last reported
    bool m_seenValid = false;
    bool m_diskKnown = false; // set once the file was read or written
    DocumentGuard::DiskChange m_shownChange = DocumentGuard::DiskChange::None;
    QFrame *m_bar;
    QLabel *m_barText;
    QPushButton *m_reload;
    QPushButton *m_keepMine;
};
