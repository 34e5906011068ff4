#pragma once

#include "authoring/WizardDesigner.h"

#include <QDialog>
#include <QList>
#include <QStringList>

class AppContext;
class QFormLayout;
class QLineEdit;
class QListWidget;
class QPushButton;
class QVBoxLayout;

// The help context numbers of Orvanta's windows.
namespace OrvantaHelp {
inline constexpr int Contents = 3000;
inline constexpr int Creator = 3001;
inline constexpr int Label = 3002;
inline constexpr int TextEntry = 3003;
inline constexpr int CheckBox = 3004;
inline constexpr int List = 3005;
inline constexpr int Image = 3006;
inline constexpr int FileSelecter = 3007;
inline constexpr int ColourSelecter = 3008;
inline constexpr int HtmlInsertion = 3009;
inline constexpr int FilesToCopy = 3010;
inline constexpr int TestRun = 3011;
} // namespace OrvantaHelp

// The details dialog of one object of the designer's current page: fields
// filled from the object, OK storing them (after the number, name and comma
// checks), Cancel leaving the object as it was (and removing an object placed
// just now), Remove deleting it. Each kind's dialog is a subclass.
class ObjectDialog : public QDialog {
    Q_OBJECT
public:
    enum class Outcome { Stored, Cancelled, Removed };

    ObjectDialog(AppContext &ctx, WizardDesigner &designer, ObjectKind kind, int index, bool isNew,
                 QWidget *parent = nullptr);

    ObjectKind kind() const { return m_kind; }
    int index() const { return m_index; }
    Outcome outcome() const { return m_outcome; }

    // The buttons' commands.
    void ok();
    void cancel();
    void removeObject();

    void reject() override { cancel(); }

    // Makes the dialog for an object.
    static ObjectDialog *create(AppContext &ctx, WizardDesigner &designer, ObjectKind kind, int index, bool isNew,
                                QWidget *parent = nullptr);

protected:
    // Validates and stores the fields; false keeps the dialog open.
    virtual bool store() = 0;
    virtual void cancelled() {}

    QLineEdit *addText(const QString &label, const QString &name, const QString &value);
    QLineEdit *addNumber(const QString &label, const QString &name, int value, int fallback);
    void addRow(const QString &label, QWidget *field);
    void addRow(QWidget *field);
    void finish(const QString &okName, const QString &cancelName, const QString &removeName, int helpContext);

    // The number of a field (its default when it is not one).
    int number(QLineEdit *box) const;
    // Puts the default into a number field that holds no valid number; a
    // number out of range also gets a message naming the range (and the
    // field the focus). False when that message was shown.
    bool fixNumber(QLineEdit *box);
    // fixNumber for every number field; false at the first one out of range.
    bool applyNumbers();
    // The name check, with its message; the field gets the focus again.
    bool checkName(QLineEdit *box);
    // Refuses a comma in the fields given (label, box), naming the field.
    bool refuseCommas(const QList<QPair<QString, QLineEdit *>> &fields);
    void showMessage(const QString &text);

    bool eventFilter(QObject *o, QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

    AppContext &m_ctx;
    WizardDesigner &m_designer;
    ObjectKind m_kind;
    int m_index;
    bool m_isNew;
    Outcome m_outcome = Outcome::Cancelled;
    QFormLayout *m_form;
    QVBoxLayout *m_outer;
    QLineEdit *m_nameBox = nullptr;
    QPushButton *m_okButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QPushButton *m_removeButton = nullptr;
    int m_helpContext = 0;
    bool m_checking = false;
};

class LabelDialog : public ObjectDialog {
public:
    LabelDialog(AppContext &ctx, WizardDesigner &d, int index, bool isNew, QWidget *parent = nullptr);
protected:
    bool store() override;
private:
    QLineEdit *m_contents, *m_top, *m_left, *m_width;
};

class TextEntryDialog : public ObjectDialog {
public:
    TextEntryDialog(AppContext &ctx, WizardDesigner &d, int index, bool isNew, QWidget *parent = nullptr);
protected:
    bool store() override;
private:
    QLineEdit *m_name, *m_contents, *m_top, *m_left, *m_width, *m_height;
};

class CheckBoxDialog : public ObjectDialog {
public:
    CheckBoxDialog(AppContext &ctx, WizardDesigner &d, int index, bool isNew, QWidget *parent = nullptr);
protected:
    bool store() override;
private:
    QLineEdit *m_name, *m_caption, *m_on, *m_off, *m_top, *m_left, *m_width;
};

class ListDialog : public ObjectDialog {
public:
    ListDialog(AppContext &ctx, WizardDesigner &d, int index, bool isNew, QWidget *parent = nullptr);
    void addItem();
    void removeItem();
protected:
    bool store() override;
    void cancelled() override;
private:
    QLineEdit *m_name, *m_item, *m_top, *m_left, *m_width, *m_height;
    QListWidget *m_items;
    QPushButton *m_remove;
    QStringList m_itemsAtOpen;
};

class ImageDialog : public ObjectDialog {
public:
    ImageDialog(AppContext &ctx, WizardDesigner &d, int index, bool isNew, QWidget *parent = nullptr);
    void chooseFile();
protected:
    bool store() override;
private:
    QLineEdit *m_file, *m_top, *m_left, *m_width, *m_height;
};

class FileSelecterDialog : public ObjectDialog {
public:
    FileSelecterDialog(AppContext &ctx, WizardDesigner &d, int index, bool isNew, QWidget *parent = nullptr);
    void addFilter();
    void deleteFilter();
protected:
    bool store() override;
private:
    QListWidget *m_links, *m_filters;
    QLineEdit *m_left, *m_top, *m_description, *m_extension;
    QPushButton *m_delete;
};

class ColourSelecterDialog : public ObjectDialog {
public:
    ColourSelecterDialog(AppContext &ctx, WizardDesigner &d, int index, bool isNew, QWidget *parent = nullptr);
protected:
    bool store() override;
private:
    QListWidget *m_links;
    QLineEdit *m_left, *m_top;
};
