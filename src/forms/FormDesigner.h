#pragma once

#include "forms/FormText.h"

#include <QDialog>
#include <QMainWindow>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class AppContext;
class EditorBuffer;
class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QsciScintilla;
class QToolBar;
class ScintillaBuffer;

// The chooser (`prepreform`): a new FORM, or elements to add to one.
class FormChooser : public QDialog {
    Q_OBJECT
public:
    explicit FormChooser(AppContext &ctx, QWidget *parent = nullptr);
    enum class Choice { None, NewForm, AddToForm };
    Choice choice() const { return m_choice; }
    static constexpr int HelpContext = 2000;

private:
    Choice m_choice = Choice::None;
};

// The FORM start dialog (`pre_form_designer`).
class FormStartDialog : public QDialog {
    Q_OBJECT
public:
    explicit FormStartDialog(AppContext &ctx, QWidget *parent = nullptr);
    FormText::FormStart values() const;
    // The draft that OK hands on.
    FormText::FormDraft draft() const;
    static constexpr int HelpContext = 50;

private:
    AppContext &m_ctx;
    QRadioButton *m_get;
    QRadioButton *m_post;
    QRadioButton *m_mimeNone;
    QRadioButton *m_mimeStandard;
    QRadioButton *m_mimeOther;
    QLineEdit *m_mimeText;
    QLineEdit *m_action;
    QLineEdit *m_script;
};

// One element dialog of the work window. OK hands the element's text to
// the work window, which puts it at its caret; every dialog has the group
// of nine alignment options (none chosen at first).
class FormElementDialog : public QDialog {
    Q_OBJECT
public:
    enum class Kind { DropDown, TextBox, Radio, TextArea, CheckBox, Password, Hidden, Image, Submit, Reset };
    FormElementDialog(AppContext &ctx, Kind kind, std::function<void(const QString &)> insert,
                      QWidget *parent = nullptr);
    Kind kind() const { return m_kind; }
    FormText::Align alignment() const;
    // The element's text as OK writes it.
    QString text() const;
    const FormText::OptionList &options() const { return m_options; }
    static int helpContext(Kind k);

public slots:
    void accept() override;

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    QLineEdit *field(const char *name, const QString &label, bool digits = false);
    void buildOptionList(const char *prefix, const QString &listLabel);
    void addOption();
    void deleteOption();
    // Only one option may be pre-chosen: always in a radio group, in a
    // drop-down list unless it allows several.
    bool exclusiveMarks() const;
    void markOption(bool on);
    // Shows the options' marks in the list and in the mark box.
    void showMarks();
    void pickImageFile();
    QString value(const char *name) const;

    AppContext &m_ctx;
    Kind m_kind;
    std::function<void(const QString &)> m_insert;
    class QGridLayout *m_fields = nullptr;
    QButtonGroup *m_align = nullptr;
    QCheckBox *m_multiple = nullptr;
    FormText::OptionList m_options;
    QListWidget *m_list = nullptr;
    QLineEdit *m_optName = nullptr;
    QLineEdit *m_optValue = nullptr;
    QCheckBox *m_optMark = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_delete = nullptr;
};

// The work window (`formdesign`): the text being built in `formresult`, the
// element tool strip `form_toolbar`, and OK to put it all into the document.
// A main window of its own (a frame to assistive technology), opening wide
// enough for the whole tool strip.
class FormWorkWindow : public QMainWindow {
    Q_OBJECT
public:
    // activeBuffer gives the active document's text, or nullptr when none
    // is open; it is asked on OK.
    FormWorkWindow(AppContext &ctx, const FormText::FormDraft &draft, std::function<EditorBuffer *()> activeBuffer,
                   QWidget *parent = nullptr);
    ~FormWorkWindow() override;

    EditorBuffer &workArea();
    QsciScintilla *editor() const { return m_editor; }
    // Opens (or raises) the element dialog of a kind.
    FormElementDialog *openElement(FormElementDialog::Kind kind);
    // True when the work area no longer holds its start text.
    bool changed() const;
    static constexpr int HelpContext = 51;

    // OK: inserts the whole work area into the active document and closes.
    void insertIntoDocument();
    // The tool strip stays where it is: no menu to hide it.
    QMenu *createPopupMenu() override { return nullptr; }

protected:
    void closeEvent(QCloseEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    AppContext &m_ctx;
    std::function<EditorBuffer *()> m_activeBuffer;
    QsciScintilla *m_editor = nullptr;
    std::unique_ptr<ScintillaBuffer> m_buffer;
    QByteArray m_startText;
    bool m_done = false;
    bool m_centred = false;
    QPointer<FormElementDialog> m_dialogs[10];
};
