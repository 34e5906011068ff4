#pragma once

#include "preview/PageStatus.h"

#include <QMainWindow>
#include <QUrl>
#include <QVariant>

class AppContext;
class QAction;
class QLabel;
class QLineEdit;
class QToolBar;
class QWebEngineProfile;
class QWebEngineView;

// The built-in preview browser: a top-level window holding a web view, with
// its own small menu bar, tool bar (back, forward, reload, address) and
// status bar. The preview commands drive it: show a file, reload it, move
// it, show or hide its bars, keep it on top.
class PreviewBrowserWindow : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int HelpContext = 1501;

    // profile: the web profile the page uses (must outlive the window).
    PreviewBrowserWindow(AppContext &ctx, QWebEngineProfile *profile, QWidget *parent = nullptr);
    ~PreviewBrowserWindow() override;

    QWebEngineView *view() const { return m_view; }
    QToolBar *toolBar() const { return m_toolBar; }

    enum class Update {
        Reload,  // read the page anew
        InPlace, // bring the shown page up to date in place where that is certain to look the same
    };

    // Shows the file at path, read in the given character set ("utf-8",
    // "windows-1252") unless the page names its own. When the window already
    // shows that file it updates it as asked (one reload or one update in
    // place, keeping the scroll position); otherwise it navigates to it.
    void showFile(const QString &path, const QString &charset, Update update = Update::Reload);
    // Reloads whatever the window shows.
    void refresh();
    // Shows the window without taking the focus from the editor.
    void showQuietly();

    // The menu bar, tool bar and status bar together.
    void setBarsVisible(bool visible);
    // Makes the window topmost at its present place and size, shown and not
    // activated.
    void keepOnTop();

    // The page's status text (window.status, else window.defaultStatus) as
    // the status bar shows it when no passing message covers it.
    QString pageStatus() const;

signals:
    // A load of the main frame finished (ok: it succeeded).
    void loadFinished(bool ok);
    // The shown page took its file's new content in place.
    void updatedInPlace();
    // The page's status text changed.
    void pageStatusChanged(const QString &text);

private:
    void buildMenus();
    void buildToolBar();
    void updateAddress(const QUrl &url);
    void updateTitle(const QString &pageTitle);
    void goToAddress();
    void updateInPlace();
    void finishUpdate(const QVariant &result, int generation);
    void statusWritten(const PageStatus::Write &w);

    AppContext &m_ctx;
    QWebEngineView *m_view = nullptr;
    QToolBar *m_toolBar = nullptr;
    QLineEdit *m_address = nullptr;
    QLabel *m_pageStatus = nullptr;
    PageStatus m_status;
    bool m_linkHovered = false;

    // Page state for updates in place.
    bool m_loading = false;
    bool m_lastLoadOk = false;
    int m_generation = 0;      // counts loads; a late script result of an earlier page is dropped
    bool m_updating = false;   // an update in place runs
    bool m_pending = false;    // another update was asked for meanwhile
    QString m_charset;         // of the page shown
};
