#pragma once

#include <QDialog>
#include <functional>

class AppContext;
class EditorBuffer;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
struct SearchState;

// The Find dialog (frmFind): modeless, searching and replacing in whichever
// document is active when a button is pressed.
class FindDialog : public QDialog {
    Q_OBJECT
public:
    // activeBuffer returns the active document's buffer, or nullptr.
    FindDialog(AppContext &ctx, std::function<EditorBuffer *()> activeBuffer, QWidget *parent = nullptr);

    // The Search menu's Find and Replace: the search box takes the selected
    // text, or else the last search text; the next search starts exactly at
    // the caret.
    void openFor(EditorBuffer *buf);

    QLineEdit *findBox() const { return m_text1; }
    QLineEdit *replaceBox() const { return m_text2; }

protected:
    void closeEvent(QCloseEvent *e) override;
    void reject() override; // Escape: the Cancel button

private:
    void find();
    void replace();
    void replaceAll();
    void cancel();
    SearchState &state();

    AppContext &m_ctx;
    std::function<EditorBuffer *()> m_activeBuffer;
    QLineEdit *m_text1;
    QLineEdit *m_text2;
    QPushButton *m_find;
    QPushButton *m_replace;
    QPushButton *m_replaceAll;
    QPushButton *m_cancel;
    QCheckBox *m_case;
    QRadioButton *m_up;
    QRadioButton *m_down;
};
