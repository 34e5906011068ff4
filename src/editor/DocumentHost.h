#pragma once

#include <QList>
#include <QMainWindow>

class AppContext;
class EditorDocument;
class QAction;
class QMenu;
class QPoint;

// The window that holds the open documents, as the windows and commands of
// the subsystems see it: the active document, opening and saving, the menu
// entries by object name, and the key-press and closing signals. The main
// window implements it; only the subsystems' install functions know the
// main window itself.
class DocumentHost : public QMainWindow {
    Q_OBJECT
public:
    using QMainWindow::QMainWindow;

    virtual AppContext &context() = 0;
    virtual EditorDocument *activeDocument() const = 0;
    virtual QList<EditorDocument *> documents() const = 0;
    // Opens a file in a new document window (nullptr when it cannot be read).
    virtual EditorDocument *openDocument(const QString &path) = 0;
    // Writes a document to a path and makes it the document's file.
    virtual bool saveDocument(EditorDocument *doc, const QString &path) = 0;
    // Adds a path to the recent-file list and refreshes the menus.
    virtual void addRecentFile(const QString &path) = 0;
    // The menu entry or toolbar button with this objectName (nullptr if none).
    virtual QAction *action(const QString &name) const = 0;

signals:
    // A document window was made (before its text is loaded and before it
    // shows).
    void documentCreated(EditorDocument *doc);
    // Emitted after each key press in any document's editor.
    void editorKeyPressed(EditorDocument *doc);
    // The window has passed every close query and closed.
    void closed();
    // The editor's context menu is about to show at `pos` (editor
    // coordinates): entries added to `menu` come first, above the usual ones.
    void editorContextMenu(EditorDocument *doc, const QPoint &pos, QMenu *menu);
    // Program Options were confirmed: settings in the per-user store may
    // have changed.
    void optionsChanged();
};
