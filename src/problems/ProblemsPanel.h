#pragma once

#include "editor/EditorDocument.h"
#include "markup/HtmlChecker.h"

#include <QDockWidget>
#include <QPointer>

class AppContext;
class DocumentHost;
class EditorDocument;
class ProblemTableModel;
class ProblemTableView;
class QLabel;
class QMenu;

// The Problems panel (dockProblems): the active document's problems as a
// table (lstProblems); Enter or a double click goes to the problem, the
// context menu offers its quick fix. The counts also go to the status bar
// (lblProblemCounts).
class ProblemsPanel : public QDockWidget {
    Q_OBJECT
public:
    explicit ProblemsPanel(DocumentHost &main);

    ProblemTableView *view() const { return m_view; }
    ProblemTableModel *model() const { return m_model; }
    QLabel *countLabel() const { return m_counts; }
    QMenu *contextMenu() const { return m_menu; }
    EditorDocument *document() const { return m_doc; }

    // Shows a document's problems (nullptr: none).
    void showDocument(EditorDocument *doc);
    // The status text: "2 errors, 1 warning", "Checking..." ...
    QString statusText() const;
    // Goes to the problem of a row in the editor.
    void goToRow(int row);
    // Applies the quick fix of a row; returns whether there was one to apply.
    bool fixRow(int row);

private:
    void refresh();
    void fillMenu();

    DocumentHost &m_main;
    QPointer<EditorDocument> m_doc;
    ProblemTableModel *m_model;
    ProblemTableView *m_view;
    QLabel *m_counts;
    QMenu *m_menu;
    QMetaObject::Connection m_changed;
    bool m_stale = false;
};
