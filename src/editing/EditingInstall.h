#pragma once

#include <QObject>
#include <QPointer>

class AppContext;
class ClipboardSummary;
class EditorDocument;
class FindDialog;
class DocumentHost;
class MainWindow;
class MultiReplaceDialog;
class ProgramOptionsDialog;
class QTimer;

// The editor-side commands of the main window: find and replace, the
// multiple-file replace, the clipboard slots and their summary, tag removal,
// the tag colouriser and the program options dialog.
class EditingController : public QObject {
    Q_OBJECT
public:
    explicit EditingController(DocumentHost &main);
    ~EditingController() override;

    // Search menu.
    void find();
    void findNext();
    void replaceNext();
    void multiReplace();
    // Tools menu.
    void clipboardSummary();
    void removeTags();
    // Options menu, and AppContext::showProgramOptions.
    void programOptions(int tab = 0);

    // The colour timer (the main window's Timer1) and its pass.
    QTimer *colourTimer() const { return m_colourTimer; }
    void restartColourTimer();
    void colourPass();

    FindDialog *findDialog() const;
    ProgramOptionsDialog *optionsDialog() const;
    ClipboardSummary *summaryWindow() const;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    EditorDocument *documentOf(QObject *o) const;

    DocumentHost &m_main;
    AppContext &m_ctx;
    QTimer *m_colourTimer = nullptr;
    QTimer *m_previewTimer = nullptr;
    QPointer<FindDialog> m_find;
    QPointer<ProgramOptionsDialog> m_options;
    QPointer<ClipboardSummary> m_summary;
};

// Enables and connects the Search menu, Program Setup, Clipboard Summary and
// Remove HTML Tags, and the colouriser's timer.
void installEditing(MainWindow &main);
