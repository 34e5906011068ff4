#pragma once

#include "authoring/ObjectDialogs.h"
#include "authoring/WizardDesigner.h"

#include <QDialog>
#include <QMainWindow>
#include <QPointer>
#include <array>
#include <functional>

class AppContext;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class WizardPageView;

// "HTML to insert..." (html_insertion): the template and the names of the
// objects that have a value. Not modal; kept current while open.
class HtmlInsertion : public QDialog {
    Q_OBJECT
public:
    HtmlInsertion(AppContext &ctx, WizardDesigner &designer, QWidget *parent = nullptr);
    // Reads the names and the template from the designer again.
    void refresh();
    // Double-click on a name: its marker at the caret.
    void insertMarker(int row);
    void loadHtml();

signals:
    // The user changed the template.
    void templateEdited();

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    AppContext &m_ctx;
    WizardDesigner &m_designer;
    QListWidget *m_names;
    QPlainTextEdit *m_text;
    bool m_refreshing = false;
};

// "Files to copy..." (files_to_copy): edits a copy of the list; OK stores
// it in the wizard, Cancel drops this opening's changes.
class FilesToCopy : public QDialog {
    Q_OBJECT
public:
    FilesToCopy(AppContext &ctx, WizardDesigner &designer, QWidget *parent = nullptr);
    void addFile();
    void removeFile();
    void ok();

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    AppContext &m_ctx;
    WizardDesigner &m_designer;
    QListWidget *m_list;
    QPushButton *m_remove;
};

// The main window (wizard_creator): the palette of placers, the PageArea
// with the design items (or the live controls of a test run), the page and
// file commands.
class WizardCreator : public QMainWindow {
    Q_OBJECT
public:
    explicit WizardCreator(AppContext &ctx, QWidget *parent = nullptr);
    ~WizardCreator() override;

    WizardDesigner &designer() { return m_designer; }
    // The area under the menu bar, 640 x 441, that holds every control.
    QWidget *surface() const { return m_surface; }
    QWidget *placer(ObjectKind kind) const { return m_placers[int(kind)]; }
    QWidget *item(ObjectKind kind, int index) const;
    static QPoint home(ObjectKind kind);

    // The commands.
    void newWizard();
    void open();
    void openFile(const QString &path);
    void test();
    void testFile(const QString &path);
    void save();
    void saveAs();
    void addPage();
    void deletePage();
    void nextPage();
    void previousPage();
    void viewResult();
    void showHtmlInsertion();
    void showFilesToCopy();
    void showAbout();
    // Opens the details dialog of an object of the current page.
    void editObject(ObjectKind kind, int index, bool isNew = false);
    // What a placer dropped with its top-left corner at pos does.
    void dropPlacer(ObjectKind kind, QPoint pos);
    // Triggers a menu entry, button or design item by object name.
    bool triggerNamed(const QString &name);

    // Runs while a details dialog is open (tests answer it here).
    std::function<void(ObjectDialog &)> onDialog;
    HtmlInsertion *htmlInsertion() const { return m_html; }

signals:
    // The window has closed (after the save question): the program ends.
    void closed();

protected:
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void buildMenus();
    void buildPalette();
    void showPage();
    void leavePage();
    void editLater(ObjectKind kind, int index);
    void makeItems(ObjectKind kind);
    QWidget *makeItem(ObjectKind kind, int index);
    void updateItem(ObjectKind kind, int index);
    void updateControls();
    void refreshHtml();
    // "name.ls[*] - Pexora Orvanta", with the modified mark while the
    // wizard differs from its file.
    void updateTitle();

    AppContext &m_ctx;
    WizardDesigner m_designer;
    QWidget *m_surface;
    std::array<QWidget *, ObjectKindCount> m_placers{};
    std::array<QList<QWidget *>, ObjectKindCount> m_items;
    WizardPageView *m_live;
    QList<QWidget *> m_designButtons;
    QPushButton *m_viewResult;
    QPushButton *m_previous;
    QPushButton *m_next;
    QPointer<HtmlInsertion> m_html;

    // A placer or design item that follows the mouse.
    struct Drag {
        QWidget *widget = nullptr;
        bool placer = false;
        ObjectKind kind = ObjectKind::Label;
        int index = -1;
        QPoint grab;  // the press position inside the widget
        QPoint start; // where the widget was
        bool moved = false;
    } m_drag;
};

// The about window (about_window).
class OrvantaAbout : public QDialog {
    Q_OBJECT
public:
    explicit OrvantaAbout(QWidget *parent = nullptr);
};
