#pragma once

#include "editor/DocumentHost.h"

#include <QPointer>
#include <QStringList>

class AppContext;
class EditorDocument;
class HelpWindow;
class QAction;
class QFileSystemWatcher;
class RecoveryController;
struct DiskState;
struct TextFormat;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTabBar;
class QTimer;
class QToolBar;

// The main window (frmMDI): the document windows in an MDI area, the tool
// area with both toolbars and the document tab strip, the menus, and the
// document commands (new, open, save, close ...).
class MainWindow : public DocumentHost {
    Q_OBJECT
public:
    explicit MainWindow(AppContext &ctx, QWidget *parent = nullptr);
    ~MainWindow() override;

    // First load: opens the untitled document of slot 1 and fills the
    // recent-file menus. Called once before the window is first shown.
    void firstLoad();

    AppContext &context() override { return m_ctx; }
    EditorDocument *activeDocument() const override;
    EditorDocument *documentOfSlot(int slot) const;
    QList<EditorDocument *> documents() const override;
    QMdiArea *mdiArea() const { return m_mdi; }
    QTabBar *tabStrip() const { return m_tabs; }
    QWidget *toolArea() const { return m_toolArea; }

    // Document commands.
    EditorDocument *newDocument();
    EditorDocument *openDocument(const QString &path) override;
    void openDialog();
    void insertFile();
    bool save(EditorDocument *doc);
    bool saveAs(EditorDocument *doc);
    bool saveDocument(EditorDocument *doc, const QString &path) override;
    void print();
    // Reads the document's file again ("Reload" on the changed-on-disk bar);
    // asks first when the document has unsaved changes. A file above
    // EditorDocument::BackgroundLoadBytes is read in the background
    // (loadFinished follows); the text stays as it was if it cannot be read.
    bool reloadDocument(EditorDocument *doc);
    // Checks every titled document's file for changes by other programs
    // (on activation; the file watcher covers the rest).
    void checkDocumentsOnDisk();
    // A document recovered after a crash: path empty for an untitled one.
    // It opens modified, knowing its file as `disk` says. A text above
    // EditorDocument::BackgroundLoadBytes goes in in the background.
    EditorDocument *restoreDocument(const QString &path, const QByteArray &utf8, const TextFormat &format,
                                    const DiskState &disk);
    RecoveryController *recovery() const { return m_recovery; }
    void editingFont();
    void cut();
    void copy();
    void paste();
    void deleteSelection();
    void selectAll();
    void insertTimeDate();
    void runOrvanta();
    void showAbout();
    void showHelp(int context);
    // Adds a path to the recent-file list and refreshes the menus.
    void addRecentFile(const QString &path) override;
    void refreshRecentMenus();
    QStringList recentCaptions() const;
    // The menu entry or toolbar button with this objectName (nullptr if none).
    // Subsystems enable the entries of their windows and connect them.
    QAction *action(const QString &name) const override;
    // The editor's pop-up menu ("Edit").
    QMenu *popupMenu() const { return m_popup; }
    // Runs an editing-toolbar key on the active document (tag keys, url).
    void runEditingKey(const QString &key);
    void showKeypad(int kind);
    void showLinkChooser();
    // Triggers the action with this objectName (used by --show).
    bool triggerNamed(const QString &name);

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void buildToolArea();
    void buildMenus();
    void buildTagMenus();
    QAction *addAction(QMenu *menu, const QString &name, const QString &text, const QKeySequence &key = {});
    QAction *addPending(QMenu *menu, const QString &name, const QString &text, const QKeySequence &key = {});
    void addRecentEntries(QMenu *menu, const QString &prefix, QList<QAction *> &store);
    EditorDocument *createDocument(int slot, const QString &caption);
    void showDocumentTab(EditorDocument *doc, const QString &tabCaption);
    int tabOfSlot(int slot) const;
    void setTabImage(int tab, bool modified);
    bool closeQuery(EditorDocument *doc);
    void documentClosed(EditorDocument *doc);
    void documentModified(EditorDocument *doc);
    void tabClicked(int index);
    void subWindowActivated(QMdiSubWindow *w);
    void updateMenus();
    void fillWindowList();
    QString saveDialog(const QString &suggested);
    QString fileFilter() const;
    void watchFile(const QString &path);
    void fileChangedOnDisk(const QString &path);

    AppContext &m_ctx;
    QMdiArea *m_mdi = nullptr;
    QWidget *m_toolArea = nullptr;
    QToolBar *m_mainToolbar = nullptr;
    QToolBar *m_editingToolbar = nullptr;
    QTabBar *m_tabs = nullptr;
    QTimer *m_colourTimer = nullptr;
    QTimer *m_previewTimer = nullptr;
    QList<QMenu *> m_documentMenus;
    QMenu *m_mainFileMenu = nullptr;
    QMenu *m_fileMenu = nullptr;
    QList<QAction *> m_mainRecent;     // separator + 4 entries
    QList<QAction *> m_documentRecent; // separator + 4 entries
    QAction *m_windowListSeparator = nullptr;
    QList<QAction *> m_windowListActions;
    QPointer<HelpWindow> m_help;
    QMenu *m_popup = nullptr;
    bool m_firstDocumentCreated = false;
    bool m_closing = false;
    RecoveryController *m_recovery = nullptr;
    QFileSystemWatcher *m_watcher = nullptr;
};
