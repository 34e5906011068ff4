#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class AppContext;
class EditorDocument;
class DocumentHost;
class PreviewBrowserWindow;
class PreviewOptionsDialog;
class QTimer;
class QWebEngineProfile;
struct PreviewState;

// The preview commands: the four buttons of preview_options, the real-time
// preview driven by the main window's timer_previewer, and the preview
// entries of the Window menu. Lives as a child of the main window
// (objectName "previewController").
class PreviewController : public QObject {
    Q_OBJECT
public:
    explicit PreviewController(DocumentHost &main);
    ~PreviewController() override;

    // Opens preview_options (the main toolbar's "preview" button).
    void showOptions();
    PreviewOptionsDialog *optionsDialog() const;

    // The buttons of preview_options.
    void explorerNew();
    void explorerCurrent();
    void netscapeNew();
    void netscapeCurrent();

    // timer_previewer fired: write the page again and have the browser show it.
    void realtimePreview();

    // The Window menu.
    void splitVertical();
    void splitHorizontal();
    void keepOnTop();
    void maximiseArea();
    void addToolbars();

    PreviewBrowserWindow *explorer() const;
    QTimer *timer() const { return m_timer; }

    static const QString ExplorerNewFailed;
    static const QString ExplorerCurrentFailed;
    static const QString NetscapeNewFailed;
    static const QString NetscapeCurrentFailed;

private:
    PreviewState &state() const;
    // WritePreviewFile: makes the page's folder the working folder
    // (remembering the old one) and writes the active document into the
    // page. Returns the page's path, or an empty text when it failed.
    QString writePreviewFile(QString *charset = nullptr);
    void restoreDir();
    void closeOptions();
    void focusEditor();
    bool startBrowser(const QString &file);
    void fail(const QString &message);
    // Places a top-level window's outer frame, out of the maximised state.
    void placeWindow(QWidget *w, const QRect &frame);

    DocumentHost &m_main;
    AppContext &m_ctx;
    QTimer *m_timer = nullptr;
    QPointer<PreviewOptionsDialog> m_options;
    QWebEngineProfile *m_profile = nullptr;
    // Every built-in window made, also those whose reference a later "New
    // window" dropped, so that none outlives the main window.
    QList<QPointer<PreviewBrowserWindow>> m_windows;
};
