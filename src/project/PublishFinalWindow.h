#pragma once

#include "project/SiteLists.h"
#include "project/SitePublisher.h"

#include <QWidget>

class AppContext;
class DocumentHost;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class ProcessingWaitWindow;

// The publishing window (publish_final): the three lists that collecting
// filled, the Place and Name of the site, and OK to publish.
class PublishFinalWindow : public QWidget {
    Q_OBJECT
public:
    explicit PublishFinalWindow(DocumentHost &main);

    SiteLists &lists() { return m_lists; }
    // Shows the model's lists in the list boxes.
    void refreshLists();

    // How documents are read: the all_references check box, remembered in
    // the per-user settings.
    ScanMode scanMode() const;
    // The names tried for a folder's index page, as the field holds them.
    QStringList indexPages() const;
    void setScanMode(ScanMode mode);
    // Collects a document and everything it reaches into the lists
    // (appending), with the wait window. False when the window was closed
    // meanwhile (it is gone then).
    bool collect(const QString &documentPath);
    // Collects every document collected so far again (after the scan mode
    // changed); files added with "Add" stay, files removed stay removed
    // only where the new collection no longer finds them.
    void recollect();

    static QString settingsKey() { return QStringLiteral("Publish/AllReferences"); }

    QString place() const;
    QString name() const;
    // Leaving the Place field: a folder gets its closing separator.
    void leavePlace();
    // The open-folder button: DirectoryPicker into Place.
    void pickPlace();
    void addFile(SiteLists::Kind kind);
    void removeSelected(SiteLists::Kind kind);
    // The pages of the Documents list (what Check Pages and OK check).
    QStringList pages() const;
    // OK: when the pages have errors, asks first ("N pages have M errors:
    // publish anyway?"; No publishes nothing). Returns the publisher's result.
    SitePublisher::Result publish();

    static constexpr int HelpContext = 81;

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    QListWidget *listBox(SiteLists::Kind k) const { return m_boxes[k]; }

    DocumentHost &m_main;
    AppContext &m_ctx;
    SiteLists m_lists;
    QListWidget *m_boxes[SiteLists::KindCount] = {};
    QPushButton *m_remove[SiteLists::KindCount] = {};
    QLineEdit *m_place;
    QLineEdit *m_name;
    QCheckBox *m_every;
    QLineEdit *m_indexPages;
    QStringList m_roots; // the documents collected from, in order
    QList<QPair<SiteLists::Kind, SiteEntry>> m_added; // files added with "Add"
    bool m_busy = false;
    bool m_centred = false;
};

// The wait window of the program, created on first use.
ProcessingWaitWindow *processingWait(DocumentHost &main);

// "Create Final Web Site...": collects the active document and everything
// it reaches into the publishing window's lists (appending when the window
// is still open) and shows the window.
PublishFinalWindow *createFinalWebSite(DocumentHost &main);
