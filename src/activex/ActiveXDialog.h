#pragma once

#include "activex/ActiveXControls.h"
#include "activex/ObjectBlock.h"

#include <QDialog>
#include <QFont>
#include <QHash>
#include <functional>
#include <optional>

class AppContext;
class EditorBuffer;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

// The dialog of any of the nine controls, built from its row of the control
// table: the row's fields, "Object atts..." (Command4) and OK (Command3),
// Help (Command2), Cancel (Command1, also Esc). Modeless; OK and Cancel
// close and delete it, so it opens with its initial values every time.
class AxDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpContext = 86;

    // activeBuffer gives the active document's text, or nullptr when none.
    AxDialog(AppContext &ctx, const AxControl &control, std::function<EditorBuffer *()> activeBuffer,
             QWidget *parent = nullptr);

    const AxControl &control() const { return m_control; }
    // The values as the dialog's inputs hold them now.
    AxValues values() const;
    // The label's font choice (nothing before "Font...").
    const std::optional<QFont> &chosenFont() const { return m_font; }
    // The object's ID as object_atts last confirmed it for this dialog; it
    // starts empty in every dialog, as an ID names one object only.
    const QString &objectId() const { return m_id; }
    // The attributes OK writes: those in force for the run, with this
    // object's ID.
    ObjectAttributes attributes() const;

    // Builds the block and puts it after the selection of the active
    // document, then closes; with no document it says so and stays open.
    void ok();

private:
    void addField(const AxField &f, class QGridLayout *grid, int row);
    void pickFile(const AxField &f, QLineEdit *box);
    void pickColour(const AxField &f);
    void pickFont();
    void addItem();
    void deleteItem();
    void updateDelete();

    AppContext &m_ctx;
    const AxControl &m_control;
    std::function<EditorBuffer *()> m_activeBuffer;
    std::optional<QFont> m_font;
    QHash<QString, QColor> m_colours; // by colour box name
    QLabel *m_fontShown = nullptr;
    QListWidget *m_items = nullptr;
    QLineEdit *m_itemBox = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_delete = nullptr;
    QString m_id;
};

// The shared "Object Attributes" dialog (object_atts), shown modally from
// every ActiveX dialog. It opens with the attributes in force
// (ObjectAttributesState) and the ID of the object being made; OK (Command2)
// keeps its size, margins and alignment for every later object of the run
// (the ID only for the object it was opened for: shown().id), Cancel
// (Command1) puts the initial values back.
class ObjectAttributesDialog : public QDialog {
    Q_OBJECT
public:
    explicit ObjectAttributesDialog(AppContext &ctx, const QString &id = {}, QWidget *parent = nullptr);
    ObjectAttributes shown() const;

    void accept() override;
    void reject() override;

private:
    AppContext &m_ctx;
    QLineEdit *m_id;
    QLineEdit *m_width;
    QLineEdit *m_height;
    QLineEdit *m_hspace;
    QLineEdit *m_vspace;
    QList<QRadioButton *> m_align;
};
