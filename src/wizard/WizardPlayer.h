#pragma once

#include "wizard/WizardSession.h"

#include <QDialog>
#include <functional>
#include <optional>

class AppContext;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabBar;
class SelecterButton;
class WizardPageView;

// The Wizard Player (wizard_player): the installed wizards by category, the
// pages of the chosen one as live controls inside the framed PageArea, and
// OK, which inserts the finished HTML into the active document. Not modal;
// closing it discards everything.
class WizardPlayer : public QDialog {
    Q_OBJECT
public:
    using TargetProvider = std::function<std::optional<WizardTarget>()>;

    explicit WizardPlayer(AppContext &ctx, QWidget *parent = nullptr);
    ~WizardPlayer() override;

    // Where OK inserts: asked at the moment OK is pressed.
    void setTargetProvider(TargetProvider provider) { m_target = std::move(provider); }

    WizardSession &session() { return m_session; }
    const QList<WizardCatalogue::Entry> &entries() const { return m_entries; }

    // The commands behind the controls.
    void showCategory(int tab);
    void loadEntry(int row);
    void nextPage();
    void previousPage();
    void ok();

    // The live controls of the current page, in the order they were made.
    const QList<QWidget *> &pageControls() const;

protected:
    void paintEvent(QPaintEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void showCurrentPage();
    void leavePage();
    void updateButtons();

    AppContext &m_ctx;
    TargetProvider m_target;
    WizardSession m_session;
    QList<WizardCatalogue::Entry> m_entries;

    QTabBar *m_tabs;
    QListWidget *m_list;
    QPushButton *m_ok;
    QPushButton *m_cancel;
    QPushButton *m_previous;
    QPushButton *m_next;

    WizardPageView *m_view = nullptr; // the live controls of the current page
};

// Opens the player for the main window's active document (one player at a
// time: a second request brings the open one to the front).
class DocumentHost;
WizardPlayer *openWizardPlayer(DocumentHost &main);
