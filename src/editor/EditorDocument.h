#pragma once

#include "editor/DocumentGuard.h"
#include "editor/ScintillaBuffer.h"
#include "editor/TextCodec.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class AppContext;
class DocumentLoader;
class QFrame;
class ScintillaLoader;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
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
    // default page. Reports a template that cannot be read. A template
    // above BackgroundLoadBytes is read in the background (loadFinished
    // follows, as for loadFileInBackground).
    void loadInitialText();
    // Replaces the whole text (no undo history, not marking the document
    // dirty) with UTF-8 bytes in the given format.
    void loadText(const QByteArray &utf8, const TextFormat &format);

    // Reads the file on a worker thread into a fresh Scintilla document
    // (filled through Scintilla's loader interface and shown whole once
    // read), for files too large to read while the user waits. Meanwhile the
    // text is read-only and the loading bar (picLoading) shows the progress;
    // loadFinished follows. On success the format and disk state are the
    // file's and the document is unmodified.
    void loadFileInBackground(const QString &path);
    // The same for a text already in the editor's form (a recovery copy):
    // handed to the editor piece by piece off the user-interface thread;
    // the document takes `format`, and its disk state stays as it was.
    void loadTextInBackground(const QByteArray &utf8, const TextFormat &format);
    bool isLoading() const;
    // Stops loading (also when the window closes); loadFinished(false)
    // follows with an empty error.
    void cancelLoading();
    // The loading bar (picLoading with prgLoading and cmdCancelLoad).
    QFrame *loadingBar() const { return m_loadBar; }

    // Font and wrapping from the settings record.
    void applyEditorFont();
    void applyWrapMode();
    // Whether Scintilla wraps the whole document in idle time (small texts)
    // or only the lines it paints (see FullWrapBytes).
    bool wrapsWholeDocument() const;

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
    // Files above this size are read in the background (loadFileInBackground)
    // while the window shows a progress bar; smaller ones are shown at once.
    static constexpr qint64 BackgroundLoadBytes = 10 << 20;
    // Word wrap lays out every line it wraps (measuring each character).
    // Up to this size the whole document is wrapped in idle time, so the
    // scroll bar is exact; above it only the lines on screen are wrapped, as
    // they are painted, and lines not shown yet count as one screen line.
    static constexpr qint64 FullWrapBytes = 256 << 10;

signals:
    // The user changed the text (not the program, see ProgrammaticChange).
    void userModified(EditorDocument *doc);
    void keyPressed(EditorDocument *doc);
    void closed(EditorDocument *doc);
    // "Reload" on the changed-on-disk bar.
    void reloadRequested(EditorDocument *doc);
    // The text changed, or an editing key is about to change it (not a load).
    void contentChanged(EditorDocument *doc);
    // After loadFileInBackground: the text is in (ok), or why not (an empty
    // error when cancelled).
    void loadFinished(EditorDocument *doc, bool ok, const QString &error);

protected:
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    enum class LoadKind { File, Template, Text };
    void startLoading(LoadKind kind, const QString &shownName, qint64 size,
                      const std::function<DocumentLoader *(std::function<bool(const char *, qsizetype)>)> &make);
    void finishLoading(bool ok);
    void watchIdleTimer();
    void resumeIdleWrapping();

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
    QFrame *m_loadBar;
    QLabel *m_loadText;
    QProgressBar *m_loadProgress;
    QPushButton *m_cancelLoad;
    DocumentLoader *m_loader = nullptr;
    void *m_pendingDoc = nullptr; // the loader's Scintilla document
    LoadKind m_loadKind = LoadKind::File;
    TextFormat m_loadFormat; // for LoadKind::Text
    QString m_loadPath;      // the template, for its error message
    // Scintilla's idle timer (it wraps the lines not shown yet), held while
    // the document is too large to wrap whole.
    QPointer<QTimer> m_idleTimer;
    bool m_idleHeld = false;
};
