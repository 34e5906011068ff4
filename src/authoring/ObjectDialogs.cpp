/*
 * Builds the modal details dialogs for objects of the designer's current page. The base lays out a
 * form, adds text and number rows, and finish() appends OK, Cancel and Remove, routed to ok(),
 * cancel() and removeObject(). Each subclass constructor fills its rows from the object at m_index
 * and ends with finish(), and its store() writes the fields back. Number rows carry their fallback
 * and field name as dynamic properties, which eventFilter, fixNumber and applyNumbers read.
 * m_checking mutes the focus checks while a message box holds the focus, and m_outcome stays
 * Cancelled until OK stores or Remove deletes.
 */
#include "authoring/ObjectDialogs.h"

#include "core/AppContext.h"
#include "widgets/WindowPlacement.h"
#include "wizard/SelecterButton.h"

#include <QApplication>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

namespace {

// Dynamic property names set by addNumber; a valid kFallback property is what marks a QLineEdit as
// a number field for applyNumbers and eventFilter.
const char *kFallback = "orvantaFallback";
const char *kField = "orvantaField";

// Not auto-default, so Enter in a field fires only the button finish() makes the default (OK), not
// whichever button last had the focus.
QPushButton *button(const QString &text, const QString &name, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

} // namespace

ObjectDialog::ObjectDialog(AppContext &ctx, WizardDesigner &designer, ObjectKind kind, int index, bool isNew,
                           QWidget *parent)
    : QDialog(parent)
    , m_ctx(ctx)
    , m_designer(designer)
    , m_kind(kind)
    , m_index(index)
    , m_isNew(isNew)
{
    setModal(true);
    if (parent)
        setWindowIcon(parent->windowIcon());
    // m_outer holds the form and, once finish() runs, the button row beneath it.
    m_outer = new QVBoxLayout(this);
    m_form = new QFormLayout;
    m_form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_outer->addLayout(m_form);
}

// Picks the subclass for kind; a value outside the switch gives nullptr.
ObjectDialog *ObjectDialog::create(AppContext &ctx, WizardDesigner &d, ObjectKind kind, int index, bool isNew,
                                   QWidget *parent)
{
    switch (kind) {
    case ObjectKind::Label: return new LabelDialog(ctx, d, index, isNew, parent);
    case ObjectKind::TextBox: return new TextEntryDialog(ctx, d, index, isNew, parent);
    case ObjectKind::CheckBox: return new CheckBoxDialog(ctx, d, index, isNew, parent);
    case ObjectKind::List: return new ListDialog(ctx, d, index, isNew, parent);
    case ObjectKind::Image: return new ImageDialog(ctx, d, index, isNew, parent);
    case ObjectKind::FileSelecter: return new FileSelecterDialog(ctx, d, index, isNew, parent);
    case ObjectKind::ColourSelecter: return new ColourSelecterDialog(ctx, d, index, isNew, parent);
    }
    return nullptr;
}

QLineEdit *ObjectDialog::addText(const QString &label, const QString &name, const QString &value)
{
    auto *box = new QLineEdit(value, this);
    box->setObjectName(name);
    addRow(label, box);
    return box;
}

// The fallback replaces any text that is not a valid number, and the label without & and : names
// the field in the out-of-range message ("&Top:" gives "Top"). Input is capped at six characters,
// and the filter installed here drives the focus-out checks in eventFilter.
QLineEdit *ObjectDialog::addNumber(const QString &label, const QString &name, int value, int fallback)
{
    QLineEdit *box = addText(label, name, QString::number(value));
    box->setProperty(kFallback, fallback);
    box->setProperty(kField, QString(label).remove(QLatin1Char('&')).remove(QLatin1Char(':')));
    box->setMaxLength(6);
    box->installEventFilter(this);
    return box;
}

// The label is the field's buddy, so an & mnemonic in it moves the focus to the field; the
// stripped label also becomes the field's accessible name.
void ObjectDialog::addRow(const QString &label, QWidget *field)
{
    auto *l = new QLabel(label, this);
    l->setBuddy(field);
    field->setAccessibleName(QString(label).remove(QLatin1Char('&')).remove(QLatin1Char(':')));
    m_form->addRow(l, field);
}

// A field spanning both form columns, with no label.
void ObjectDialog::addRow(QWidget *field) { m_form->addRow(field); }

// Must be the last step of each subclass constructor: it creates the buttons eventFilter compares
// against and installs the filter on m_nameBox, which the constructor must already have set.
// SetFixedSize locks the dialog to its layout's size before it is centred.
void ObjectDialog::finish(const QString &okName, const QString &cancelName, const QString &removeName, int helpContext)
{
    m_helpContext = helpContext;
    auto *row = new QHBoxLayout;
    m_okButton = button(QStringLiteral("OK"), okName, this);
    m_cancelButton = button(QStringLiteral("Cancel"), cancelName, this);
    m_removeButton = button(QStringLiteral("Remove"), removeName, this);
    m_okButton->setDefault(true);
    row->addStretch();
    row->addWidget(m_okButton);
    row->addWidget(m_cancelButton);
    row->addWidget(m_removeButton);
    m_outer->addLayout(row);
    connect(m_okButton, &QPushButton::clicked, this, [this] { ok(); });
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { cancel(); });
    connect(m_removeButton, &QPushButton::clicked, this, [this] { removeObject(); });
    if (m_nameBox)
        m_nameBox->installEventFilter(this);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    centreOnScreen(this);
}

// Used by store() after applyNumbers has run, so the fallback is only a guard here.
int ObjectDialog::number(QLineEdit *box) const
{
    return DesignNumbers::orDefault(box->text(), box->property(kFallback).toInt());
}

// Text that parses is kept. Otherwise the fallback is written in; invalid but not out-of-range
// text counts as fixed without a word, e.g. Top "abc" becomes "0" and true is returned.
bool ObjectDialog::fixNumber(QLineEdit *box)
{
    if (DesignNumbers::parse(box->text()))
        return true;
    const int fallback = box->property(kFallback).toInt();
    // Taken before setText below overwrites the text it is judged on.
    const bool outOfRange = DesignNumbers::isOutOfRange(box->text());
    box->setText(QString::number(fallback));
    if (!outOfRange)
        return true;
    // m_checking keeps eventFilter from reacting to the focus leaving for the message box;
    // afterwards the field, now holding the fallback, is refocused and selected.
    m_checking = true;
    showMessage(OrvantaTexts::numberOutOfRange(box->property(kField).toString(), fallback));
    m_checking = false;
    box->setFocus();
    box->selectAll();
    return false;
}

// Visits every QLineEdit child carrying kFallback and stops at the first out-of-range one, so OK
// shows at most one range message.
bool ObjectDialog::applyNumbers()
{
    for (QLineEdit *box : findChildren<QLineEdit *>()) {
        if (box->property(kFallback).isValid() && !fixNumber(box))
            return false;
    }
    return true;
}

void ObjectDialog::showMessage(const QString &text)
{
    m_ctx.prompts().message(text, OrvantaTexts::Title, Prompts::Icon::Exclamation);
}

// The designer judges the name for this kind while leaving out the object at m_index itself; a
// refusal is shown under m_checking for the same reason as in fixNumber.
bool ObjectDialog::checkName(QLineEdit *box)
{
    if (m_designer.isNameAvailable(box->text(), m_kind, m_index))
        return true;
    m_checking = true;
    showMessage(OrvantaTexts::InvalidName);
    m_checking = false;
    box->setFocus();
    box->selectAll();
    return false;
}

// Checks fields in the order given and stops at the first that holds a comma, so only one field is
// named and focused.
bool ObjectDialog::refuseCommas(const QList<QPair<QString, QLineEdit *>> &fields)
{
    for (const auto &[label, box] : fields) {
        if (holdsComma(box->text())) {
            showMessage(OrvantaTexts::commaRefused(label));
            box->setFocus();
            return false;
        }
    }
    return true;
}

// Reacts only to FocusOut, and not while a message from this dialog is up; to is the widget that
// now holds the focus.
bool ObjectDialog::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::FocusOut && !m_checking) {
        auto *box = qobject_cast<QLineEdit *>(o);
        QWidget *to = QApplication::focusWidget();
        if (box && box->property(kFallback).isValid() && !DesignNumbers::parse(box->text())) {
            // Invalid but in-range text gets its fallback at once, wherever the focus went.
            if (!DesignNumbers::isOutOfRange(box->text())) {
                box->setText(QString::number(box->property(kFallback).toInt()));
            } else if (to && to != m_okButton && to != m_cancelButton && to != m_removeButton
                       && to->window() == this) {
                // A number out of range is named once the focus has settled
                // on another field. Pressing OK names it there and keeps the
                // dialog open; Cancel and Remove drop it anyway.
                QTimer::singleShot(0, this, [this, box] {
                    // Deferred to the next pass of the event loop so the focus has settled;
                    // skipped when the dialog has closed, been stored or removed, or another
                    // message is already showing.
                    if (isVisible() && m_outcome == Outcome::Cancelled && !m_checking)
                        fixNumber(box);
                });
            }
        }
        // The name is checked when the focus moves on within the dialog,
        // not when it goes to Cancel or Remove (or to a message box).
        if (box && box == m_nameBox && to && to != m_cancelButton && to != m_removeButton && to->window() == this
            && isVisible()) {
            // The same deferral as for numbers; here OK is not excluded, so focus moving to OK
            // also triggers the check.
            QTimer::singleShot(0, this, [this, box] {
                if (isVisible() && m_outcome == Outcome::Cancelled && !m_checking)
                    checkName(box);
            });
        }
    }
    // The event is never consumed here and still reaches its target.
    return QDialog::eventFilter(o, e);
}

// The standard help key opens the help context finish() stored, when the context supplies
// showHelp; the key is consumed either way.
void ObjectDialog::keyPressEvent(QKeyEvent *e)
{
    if (e->matches(QKeySequence::HelpContents)) {
        if (m_ctx.showHelp)
            m_ctx.showHelp(m_helpContext);
        return;
    }
    QDialog::keyPressEvent(e);
}

// Order matters: numbers are fixed first so store() reads valid values, then the name, then the
// subclass's own checks. Clearing m_isNew before done() keeps a later cancel() from removing the
// object just stored.
void ObjectDialog::ok()
{
    if (!applyNumbers())
        return;
    if (m_nameBox && !checkName(m_nameBox))
        return;
    if (!store())
        return;
    m_outcome = Outcome::Stored;
    m_isNew = false;
    done(QDialog::Accepted);
}

// A new object is removed by the index count - 1, so it must be the last of its kind; an existing
// one only gets cancelled(), which undoes edits a subclass wrote to the page while the dialog was
// open.
void ObjectDialog::cancel()
{
    if (m_isNew)
        m_designer.remove(m_kind, m_designer.count(m_kind) - 1);
    else
        cancelled();
    m_isNew = false;
    m_outcome = Outcome::Cancelled;
    done(QDialog::Rejected);
}

// Deletes the object at m_index, new or not; the dialog ends Rejected, and m_outcome tells callers
// it was Removed rather than Cancelled.
void ObjectDialog::removeObject()
{
    m_designer.remove(m_kind, m_index);
    m_isNew = false;
    m_outcome = Outcome::Removed;
    done(QDialog::Rejected);
}

// ---------------------------------------------------------------- label

LabelDialog::LabelDialog(AppContext &ctx, WizardDesigner &d, int index, bool isNew, QWidget *parent)
    : ObjectDialog(ctx, d, ObjectKind::Label, index, isNew, parent)
{
    setObjectName(QStringLiteral("wizard_label"));
    setWindowTitle(QStringLiteral("Label Details"));
    const LabelObject &o = d.page().labels.at(index);
    m_contents = addText(QStringLiteral("Contents:"), QStringLiteral("label_contents"), o.text);
    m_top = addNumber(QStringLiteral("Top:"), QStringLiteral("label_top"), o.top, 0);
    m_left = addNumber(QStringLiteral("Left:"), QStringLiteral("label_left"), o.left, 0);
    // Width falls back to 150 when left invalid; Top and Left fall back to 0.
    m_width = addNumber(QStringLiteral("Width:"), QStringLiteral("label_width"), o.width, 150);
    m_contents->setMinimumWidth(260);
    // Comes after every row so the button row sits last and the filters are in place.
    finish(QStringLiteral("Command1"), QStringLiteral("static_cancel"), QStringLiteral("Command2"), OrvantaHelp::Label);
}

bool LabelDialog::store()
{
    LabelObject &o = m_designer.page().labels[m_index];
    o.text = m_contents->text();
    o.top = qint16(number(m_top));
    o.left = qint16(number(m_left));
    o.width = qint16(number(m_width));
    return true;
}

// ----------------------------------------------------------- text entry

TextEntryDialog::TextEntryDialog(AppContext &ctx, WizardDesigner &d, int index, bool isNew, QWidget *parent)
    : ObjectDialog(ctx, d, ObjectKind::TextBox, index, isNew, parent)
{
    setObjectName(QStringLiteral("wizard_textentry"));
    setWindowTitle(QStringLiteral("Text Entry Details"));
    const TextBoxObject &o = d.page().textBoxes.at(index);
    // Setting m_nameBox before finish() gives the name field the focus filter and OK's name check.
    m_name = m_nameBox = addText(QStringLiteral("Name:"), QStringLiteral("text_entry_name"), o.name);
    m_contents = addText(QStringLiteral("Contents:"), QStringLiteral("text_entry_contents"), o.contents);
    m_top = addNumber(QStringLiteral("Top:"), QStringLiteral("text_entry_top"), o.top, 0);
    m_left = addNumber(QStringLiteral("Left:"), QStringLiteral("text_entry_left"), o.left, 0);
    m_width = addNumber(QStringLiteral("Width:"), QStringLiteral("text_entry_width"), o.width, 0);
    m_height = addNumber(QStringLiteral("Height:"), QStringLiteral("text_entry_height"), o.height, 0);
    m_contents->setMinimumWidth(260);
    finish(QStringLiteral("Command1"), QStringLiteral("static_cancel"), QStringLiteral("text_remove"),
           OrvantaHelp::TextEntry);
}

bool TextEntryDialog::store()
{
    // Commas are refused before anything is written, so a refusal leaves the object untouched and
    // the dialog open.
    if (!refuseCommas({{QStringLiteral("Name"), m_name}, {QStringLiteral("Contents"), m_contents}}))
        return false;
    TextBoxObject &o = m_designer.page().textBoxes[m_index];
    o.name = m_name->text();
    // currentText is reset to the new contents along with contents.
    o.contents = o.currentText = m_contents->text();
    o.top = qint16(number(m_top));
    o.left = qint16(number(m_left));
    o.width = qint16(number(m_width));
    o.height = qint16(number(m_height));
    return true;
}

// ------------------------------------------------------------ check box

CheckBoxDialog::CheckBoxDialog(AppContext &ctx, WizardDesigner &d, int index, bool isNew, QWidget *parent)
    : ObjectDialog(ctx, d, ObjectKind::CheckBox, index, isNew, parent)
{
    setObjectName(QStringLiteral("wizard_checkbox"));
    setWindowTitle(QStringLiteral("Checkbox Details"));
    const CheckBoxObject &o = d.page().checkBoxes.at(index);
    m_name = m_nameBox = addText(QStringLiteral("Name:"), QStringLiteral("checkbox_name"), o.name);
    m_caption = addText(QStringLiteral("Caption:"), QStringLiteral("checkbox_caption"), o.caption);
    m_on = addText(QStringLiteral("On value:"), QStringLiteral("checkbox_on"), o.onValue);
    m_off = addText(QStringLiteral("Off value:"), QStringLiteral("checkbox_off"), o.offValue);
    m_top = addNumber(QStringLiteral("Top:"), QStringLiteral("checkbox_top"), o.top, 0);
    m_left = addNumber(QStringLiteral("Left:"), QStringLiteral("checkbox_left"), o.left, 0);
    m_width = addNumber(QStringLiteral("Width:"), QStringLiteral("checkbox_width"), o.width, 150);
    m_caption->setMinimumWidth(260);
    finish(QStringLiteral("Command1"), QStringLiteral("static_cancel"), QStringLiteral("checkbox_remove"),
           OrvantaHelp::CheckBox);
}

bool CheckBoxDialog::store()
{
    // Only Name, Caption and On value are checked for commas; Off value is stored as typed.
    if (!refuseCommas({{QStringLiteral("Name"), m_name},
                       {QStringLiteral("Caption"), m_caption},
                       {QStringLiteral("On value"), m_on}}))
        return false;
    CheckBoxObject &o = m_designer.page().checkBoxes[m_index];
    o.name = m_name->text();
    o.caption = m_caption->text();
    o.onValue = m_on->text();
    o.offValue = m_off->text();
    o.top = qint16(number(m_top));
    o.left = qint16(number(m_left));
    o.width = qint16(number(m_width));
    return true;
}

// ----------------------------------------------------------------- list

ListDialog::ListDialog(AppContext &ctx, WizardDesigner &d, int index, bool isNew, QWidget *parent)
    : ObjectDialog(ctx, d, ObjectKind::List, index, isNew, parent)
{
    setObjectName(QStringLiteral("wizard_listbox"));
    setWindowTitle(QStringLiteral("Listbox Details"));
    const ListBoxObject &o = d.page().lists.at(index);
    // Add Item and Remove Item edit the page's list directly, so this copy is what cancelled()
    // restores.
    m_itemsAtOpen = o.items;
    m_name = m_nameBox = addText(QStringLiteral("Name:"), QStringLiteral("listbox_name"), o.name);
    m_items = new QListWidget(this);
    m_items->setObjectName(QStringLiteral("items_in_listbox"));
    m_items->addItems(o.items);
    m_items->setFixedHeight(100);
    addRow(QStringLiteral("Items:"), m_items);
    m_item = addText(QStringLiteral("Item to add:"), QStringLiteral("listbox_item"), QString());
    auto *buttons = new QWidget(this);
    auto *row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    QPushButton *add = button(QStringLiteral("Add Item"), QStringLiteral("add_item"), buttons);
    m_remove = button(QStringLiteral("Remove Item"), QStringLiteral("delete_button"), buttons);
    m_remove->setEnabled(false);
    row->addWidget(add);
    row->addWidget(m_remove);
    row->addStretch();
    addRow(QString(), buttons);
    m_top = addNumber(QStringLiteral("Top:"), QStringLiteral("listbox_top"), o.top, 0);
    m_left = addNumber(QStringLiteral("Left:"), QStringLiteral("listbox_left"), o.left, 0);
    m_width = addNumber(QStringLiteral("Width:"), QStringLiteral("listbox_width"), o.width, 0);
    m_height = addNumber(QStringLiteral("Height:"), QStringLiteral("listbox_height"), o.height, 0);
    connect(add, &QPushButton::clicked, this, [this] { addItem(); });
    connect(m_remove, &QPushButton::clicked, this, [this] { removeItem(); });
    // Remove Item is enabled only while a row is current.
    connect(m_items, &QListWidget::currentRowChanged, this, [this](int row) { m_remove->setEnabled(row >= 0); });
    // Clicking an item copies its text into the add field.
    connect(m_items, &QListWidget::itemClicked, this, [this](QListWidgetItem *it) { m_item->setText(it->text()); });
    finish(QStringLiteral("Command1"), QStringLiteral("Command2"), QStringLiteral("listbox_remove"), OrvantaHelp::List);
}

// An empty entry is stored as "Blank"; a comma is refused before the text reaches the page. The
// page list and the widget grow together so their rows stay aligned, which removeItem relies on.
void ListDialog::addItem()
{
    QString text = m_item->text();
    if (text.isEmpty())
        text = QStringLiteral("Blank");
    if (holdsComma(text)) {
        showMessage(OrvantaTexts::commaRefused(QStringLiteral("Item to add")));
        m_item->setFocus();
        return;
    }
    m_designer.page().lists[m_index].items.append(text);
    m_items->addItem(text);
    m_items->setCurrentRow(m_items->count() - 1);
    m_item->clear();
    m_item->setFocus();
}

// With no current row it only beeps. The widget row goes, and the same index leaves the page list
// when it exists, keeping both in step; the button then follows the new current row.
void ListDialog::removeItem()
{
    const int row = m_items->currentRow();
    if (row < 0) {
        m_ctx.prompts().beep();
        return;
    }
    delete m_items->takeItem(row);
    ListBoxObject &o = m_designer.page().lists[m_index];
    if (row < o.items.size())
        o.items.removeAt(row);
    m_remove->setEnabled(m_items->currentRow() >= 0);
}

// Name commas are refused first, then a list with no items, whether emptied now or never filled.
// Items are already on the page, so only name and geometry are written, and selectedIndex resets
// to the first item.
bool ListDialog::store()
{
    if (!refuseCommas({{QStringLiteral("Name"), m_name}}))
        return false;
    ListBoxObject &o = m_designer.page().lists[m_index];
    if (o.items.isEmpty()) {
        showMessage(OrvantaTexts::NeedItem);
        return false;
    }
    o.name = m_name->text();
    o.top = qint16(number(m_top));
    o.left = qint16(number(m_left));
    o.width = qint16(number(m_width));
    o.height = qint16(number(m_height));
    o.selectedIndex = 0;
    return true;
}

// Puts back the items as they were when the dialog opened, undoing Add and Remove Item.
void ListDialog::cancelled() { m_designer.page().lists[m_index].items = m_itemsAtOpen; }

// ---------------------------------------------------------------- image

ImageDialog::ImageDialog(AppContext &ctx, WizardDesigner &d, int index, bool isNew, QWidget *parent)
    : ObjectDialog(ctx, d, ObjectKind::Image, index, isNew, parent)
{
    setObjectName(QStringLiteral("wizard_image"));
    setWindowTitle(QStringLiteral("Image Details"));
    const ImageObject &o = d.page().images.at(index);
    auto *fileRow = new QWidget(this);
    auto *row = new QHBoxLayout(fileRow);
    row->setContentsMargins(0, 0, 0, 0);
    m_file = new QLineEdit(o.file, fileRow);
    m_file->setObjectName(QStringLiteral("image_contents"));
    m_file->setMinimumWidth(220);
    auto *open = new SelecterButton(SelecterButton::Folder, fileRow);
    open->setObjectName(QStringLiteral("imgOpen"));
    open->setToolTip(QStringLiteral("Choose the picture"));
    open->setAccessibleName(QStringLiteral("Choose the picture"));
    row->addWidget(m_file);
    row->addWidget(open);
    addRow(QStringLiteral("Image:"), fileRow);
    // addRow named the row's container widget; the line edit inside gets its own accessible name.
    m_file->setAccessibleName(QStringLiteral("Image"));
    m_top = addNumber(QStringLiteral("Top:"), QStringLiteral("image_top"), o.top, 0);
    m_left = addNumber(QStringLiteral("Left:"), QStringLiteral("image_left"), o.left, 0);
    m_width = addNumber(QStringLiteral("Width:"), QStringLiteral("image_width"), o.width, 150);
    // Width and height fall back to 150 and 50 when left invalid.
    m_height = addNumber(QStringLiteral("Height:"), QStringLiteral("image_height"), o.height, 50);
    connect(open, &QAbstractButton::clicked, this, [this] { chooseFile(); });
    finish(QStringLiteral("Command1"), QStringLiteral("static_cancel"), QStringLiteral("image_remove"),
           OrvantaHelp::Image);
}

// Opens in the designer's remembered folder; a cancelled prompt changes nothing. The chosen folder
// becomes the new remembered one, and only the file name goes into the field.
void ImageDialog::chooseFile()
{
    Prompts::FileRequest req;
    req.title = QStringLiteral("Open");
    req.directory = m_designer.directory;
    req.filter = QStringLiteral("Pictures (*.gif;*.jpg;*.jpeg;*.png;*.bmp)|*.gif;*.jpg;*.jpeg;*.png;*.bmp|All Files "
                                "(*.*)|*.*");
    const std::optional<QString> path = m_ctx.prompts().openFile(req);
    if (!path)
        return;
    m_designer.directory = QFileInfo(*path).absolutePath();
    m_file->setText(QFileInfo(*path).fileName());
}

bool ImageDialog::store()
{
    ImageObject &o = m_designer.page().images[m_index];
    o.file = m_file->text();
    o.top = qint16(number(m_top));
    o.left = qint16(number(m_left));
    o.width = qint16(number(m_width));
    o.height = qint16(number(m_height));
    return true;
}

// -------------------------------------------------------- file selecter

namespace {

// The first entry equal to link becomes current; when none matches, no row is current.
QListWidget *linkList(QWidget *parent, const QStringList &names, const QString &link)
{
    auto *l = new QListWidget(parent);
    l->setObjectName(QStringLiteral("link_list"));
    l->addItems(names);
    l->setFixedHeight(90);
    for (int i = 0; i < names.size(); ++i) {
        if (names[i] == link) {
            l->setCurrentRow(i);
            break;
        }
    }
    return l;
}

// Needs an item that is both current and selected, so a list with nothing picked yields an empty
// link.
QString selectedLink(QListWidget *l)
{
    QListWidgetItem *it = l->currentItem();
    return it && it->isSelected() ? it->text() : QString();
}

} // namespace

FileSelecterDialog::FileSelecterDialog(AppContext &ctx, WizardDesigner &d, int index, bool isNew, QWidget *parent)
    : ObjectDialog(ctx, d, ObjectKind::FileSelecter, index, isNew, parent)
{
    setObjectName(QStringLiteral("wizard_file"));
    setWindowTitle(QStringLiteral("File Selecter"));
    const FileSelecterObject &o = d.page().selecters.at(index);
    m_links = linkList(this, d.textBoxNames(), o.link);
    addRow(QStringLiteral("Link to which textbox?"), m_links);
    m_left = addNumber(QStringLiteral("Left:"), QStringLiteral("selecter_left"), o.left, 0);
    m_top = addNumber(QStringLiteral("Top:"), QStringLiteral("selecter_top"), o.top, 0);
    m_filters = new QListWidget(this);
    m_filters->setObjectName(QStringLiteral("filter_list"));
    m_filters->setFixedHeight(90);
    // The list shows descriptions only; clicking an item reads its extension from the page by row.
    for (const FilterPair &f : o.filters)
        m_filters->addItem(f.description);
    addRow(QStringLiteral("File filters:"), m_filters);
    m_description = addText(QStringLiteral("Description:"), QStringLiteral("description_item"), QString());
    m_extension = addText(QStringLiteral("Extension:"), QStringLiteral("extension_item"), QString());
    auto *buttons = new QWidget(this);
    auto *row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    QPushButton *add = button(QStringLiteral("Add"), QStringLiteral("Command3"), buttons);
    m_delete = button(QStringLiteral("Delete"), QStringLiteral("delete_item"), buttons);
    m_delete->setEnabled(false);
    row->addWidget(add);
    row->addWidget(m_delete);
    row->addStretch();
    addRow(QString(), buttons);
    connect(add, &QPushButton::clicked, this, [this] { addFilter(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { deleteFilter(); });
    connect(m_filters, &QListWidget::currentRowChanged, this, [this](int row) { m_delete->setEnabled(row >= 0); });
    // The bounds check keeps a row the page list lacks from being read.
    connect(m_filters, &QListWidget::itemClicked, this, [this](QListWidgetItem *it) {
        const int row = m_filters->row(it);
        const QList<FilterPair> &f = m_designer.page().selecters[m_index].filters;
        if (row >= 0 && row < f.size()) {
            m_description->setText(f[row].description);
            m_extension->setText(f[row].extension);
        }
    });
    finish(QStringLiteral("Command1"), QStringLiteral("static_cancel"), QStringLiteral("file_remove"),
           OrvantaHelp::FileSelecter);
}

// Description and extension must both be non-empty and free of commas. The pair goes to the page
// and the list together, keeping rows aligned, then the fields clear for the next filter.
void FileSelecterDialog::addFilter()
{
    if (m_description->text().isEmpty()) {
        showMessage(OrvantaTexts::NeedDescription);
        return;
    }
    if (m_extension->text().isEmpty()) {
        showMessage(OrvantaTexts::NeedExtension);
        return;
    }
    if (!refuseCommas({{QStringLiteral("Description"), m_description}, {QStringLiteral("Extension"), m_extension}}))
        return;
    m_designer.page().selecters[m_index].filters.append({m_description->text(), m_extension->text()});
    m_filters->addItem(m_description->text());
    m_filters->setCurrentRow(m_filters->count() - 1);
    m_description->clear();
    m_extension->clear();
    m_description->setFocus();
}

// Same steps as ListDialog::removeItem: a beep with no current row, otherwise the widget row and
// the matching page entry are removed together.
void FileSelecterDialog::deleteFilter()
{
    const int row = m_filters->currentRow();
    if (row < 0) {
        m_ctx.prompts().beep();
        return;
    }
    delete m_filters->takeItem(row);
    QList<FilterPair> &f = m_designer.page().selecters[m_index].filters;
    if (row < f.size())
        f.removeAt(row);
    m_delete->setEnabled(m_filters->currentRow() >= 0);
}

// Filters reach the page as they are added or deleted, so only the link and the position are
// written here.
bool FileSelecterDialog::store()
{
    FileSelecterObject &o = m_designer.page().selecters[m_index];
    o.link = selectedLink(m_links);
    o.left = qint16(number(m_left));
    o.top = qint16(number(m_top));
    return true;
}

// ------------------------------------------------------ colour selecter

ColourSelecterDialog::ColourSelecterDialog(AppContext &ctx, WizardDesigner &d, int index, bool isNew,
                                           QWidget *parent)
    : ObjectDialog(ctx, d, ObjectKind::ColourSelecter, index, isNew, parent)
{
    setObjectName(QStringLiteral("wizard_colwheel"));
    setWindowTitle(QStringLiteral("Colour Selecter"));
    const ColourSelecterObject &o = d.page().colours.at(index);
    m_links = linkList(this, d.textBoxNames(), o.link);
    addRow(QStringLiteral("Link to which textbox?"), m_links);
    m_left = addNumber(QStringLiteral("Left:"), QStringLiteral("colwheel_left"), o.left, 0);
    m_top = addNumber(QStringLiteral("Top:"), QStringLiteral("colwheel_top"), o.top, 0);
    finish(QStringLiteral("col_ok"), QStringLiteral("static_cancel"), QStringLiteral("colwheel_remove"),
           OrvantaHelp::ColourSelecter);
}

// As for the file selecter: the picked text box name, empty when none is selected, and the
// position.
bool ColourSelecterDialog::store()
{
    ColourSelecterObject &o = m_designer.page().colours[m_index];
    o.link = selectedLink(m_links);
    o.left = qint16(number(m_left));
    o.top = qint16(number(m_top));
    return true;
}
