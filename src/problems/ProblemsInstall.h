#pragma once

#include "markup/HtmlChecker.h"

#include <QObject>
#include <QPointer>

class AppContext;
class DocumentHost;
class EditorDocument;
class MainWindow;
#include "problems/ProblemsPanel.h"
class QAction;
class QMenu;

// Problems as you type: gives every document a checker and its marks, and
// wires the Problems panel, Next/Previous Problem (F8, Shift+F8), the quick
// fixes of the editor's context menu and the counts in the status bar.
class ProblemsController : public QObject {
    Q_OBJECT
public:
    explicit ProblemsController(DocumentHost &main);

    ProblemsPanel *panel() const { return m_panel; }
    // The problems with a quick fix at a position of a document's checked
    // text (what the context menu offers).
    static QList<markup::Problem> fixesAt(EditorDocument *doc, qint64 pos);
    // Reads the settings again: checking on or off, rules left on; every
    // document is checked again.
    void applySettings();

private:
    void attach(EditorDocument *doc);
    void activeChanged();
    void addPopupFixes();

    DocumentHost &m_main;
    AppContext &m_ctx;
    QPointer<ProblemsPanel> m_panel; // gone before the controller while the main window is destroyed
    QMenu *m_popup = nullptr;
    QList<QAction *> m_popupFixes;
};

void installProblems(MainWindow &main);
