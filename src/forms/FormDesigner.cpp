/*
 * Builds the Form Designer's windows. FormChooser asks whether to start a new form or add to one.
 * FormStartDialog collects the FORM tag's method, MIME type, action and script and turns them into
 * a FormDraft, which FormWorkWindow shows in a Scintilla work area. From the work window's tool
 * bar one FormElementDialog per element kind is opened and kept, and each dialog's OK inserts that
 * element's HTML at the work area's selection through a callback. The work window's OK inserts the
 * whole work text into the document that the activeBuffer callback returns.
 */
#include "forms/FormDesigner.h"
#include "core/DialogStart.h"

#include "core/AppContext.h"
#include "core/PathHelpers.h"
#include "markup/FileReference.h"
#include "editor/ScintillaBuffer.h"
#include "widgets/Controls.h"
#include "widgets/DialogButtons.h"
#include "widgets/Icons.h"
#include "widgets/PictureButton.h"
#include "widgets/WindowPlacement.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QToolBar>
#include <QVBoxLayout>
#include <Qsci/qsciscintilla.h>

using namespace FormText;

namespace {

using Controls::label;

QPushButton *button(const char *name, const QString &text, QWidget *parent)
{
    // Every button made through this helper passes the same width argument to Controls::button.
    return Controls::button(name, text, parent, 88);
}

const QString kTitle = QStringLiteral("Pexora");

QLineEdit *box(const char *name, QWidget *parent)
{
    // Every line edit gets the same minimum width, so the fields of a dialog line up.
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setMinimumWidth(200);
    return e;
}

// Room for the whole caption in the title bar (bold there, with the window
// buttons beside it) in a dialog that takes its layout's size.
void roomForTitle(QWidget *w, QBoxLayout *lay)
{
    // Example: a caption 100 pixels wide reserves 100 * 115 / 100 + 110 = 225 pixels. The
    // fixed-width spacer holds the layout, and with it the fixed-size dialog, at least that wide.
    const int width = QFontMetrics(w->font()).horizontalAdvance(w->windowTitle()) * 115 / 100 + 110;
    lay->addItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Minimum));
}

void centreOnce(QWidget *w, bool &done)
{
    // done belongs to the caller, so a window is centred on its first show only and keeps wherever
    // it is moved on later shows.
    if (!done) {
        done = true;
        centreOnScreen(w);
    }
}

struct KindInfo {
    const char *object;
    const char *caption;
    int help;
};

const KindInfo &info(FormElementDialog::Kind k)
{
    // The table is indexed by the Kind's integer value, so its rows must stay in the order of
    // Kind's enumerators; e.g. the Kind with value 1 gets textbox, Text box.
    static const KindInfo infos[] = {
        {"dropdownlist", "Drop down list", 52}, {"textbox", "Text box", 53},     {"radiobutton", "Radio Button", 55},
        {"textarea", "Text Area", 54},          {"checkbox", "Check box", 56},   {"passwordbox", "Password box", 57},
        {"hiddenbox", "Hidden Box", 58},        {"imagebox", "Image", 79},       {"submitbutton", "Submit Button", 59},
        {"resetbutton", "Reset button", 60},
    };
    return infos[int(k)];
}

} // namespace

// ---------------------------------------------------------------------------
// prepreform

FormChooser::FormChooser(AppContext &ctx, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("prepreform"));
    setWindowTitle(QStringLiteral("Form Designer"));
    setWindowIcon(QIcon(Icons::globe(32)));
    auto *lay = new QVBoxLayout(this);
    QPushButton *newForm = button("pre_new", QStringLiteral("New Form"), this);
    QPushButton *add = button("Command2", QStringLiteral("Add to Form"), this);
    QPushButton *cancel = button("Command1", QStringLiteral("Cancel"), this);
    QPushButton *help = button("Command3", QStringLiteral("Help"), this);
    newForm->setDefault(true);
    // All four buttons stack in one column with a wider minimum width than the one given at
    // creation.
    for (QPushButton *b : {newForm, add, cancel, help}) {
        b->setMinimumWidth(160);
        lay->addWidget(b);
    }
    // The fixed size constraint makes the dialog exactly as large as its layout, title spacer
    // included.
    roomForTitle(this, lay);
    lay->setSizeConstraint(QLayout::SetFixedSize);
    // ctx is captured by reference, so the AppContext must outlive the dialog; with showHelp
    // unset, Help does nothing.
    connect(help, &QPushButton::clicked, this, [&ctx] {
        if (ctx.showHelp)
            ctx.showHelp(HelpContext);
    });
    connect(newForm, &QPushButton::clicked, this, [this] {
        // The choice is stored before accept, so it can be read once the dialog has been accepted;
        // Cancel and the close button reject and leave it unchanged.
        m_choice = Choice::NewForm;
        accept();
    });
    connect(add, &QPushButton::clicked, this, [this] {
        m_choice = Choice::AddToForm;
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// ---------------------------------------------------------------------------
// pre_form_designer

FormStartDialog::FormStartDialog(AppContext &ctx, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_ctx(ctx)
{
    setObjectName(QStringLiteral("pre_form_designer"));
    setWindowTitle(QStringLiteral("Form Designer"));
    setWindowIcon(QIcon(Icons::globe(32)));

    auto *method = new QGroupBox(QStringLiteral("Method"), this);
    auto *ml = new QHBoxLayout(method);
    m_get = new QRadioButton(QStringLiteral("GET"), method);
    m_get->setObjectName(QStringLiteral("fd_method_get"));
    m_post = new QRadioButton(QStringLiteral("POST"), method);
    m_post->setObjectName(QStringLiteral("fd_method_post"));
    // GET and None are preselected, so values() always finds one button of each group checked.
    m_get->setChecked(true);
    ml->addWidget(m_get);
    ml->addWidget(m_post);
    ml->addStretch(1);

    auto *mime = new QGroupBox(QStringLiteral("MIME Post Method"), this);
    auto *mg = new QGridLayout(mime);
    m_mimeNone = new QRadioButton(QStringLiteral("None"), mime);
    m_mimeNone->setObjectName(QStringLiteral("fd_mime_none"));
    m_mimeStandard = new QRadioButton(QStringLiteral("application/x-www-form-urlencoded"), mime);
    m_mimeStandard->setObjectName(QStringLiteral("fd_mime_standard"));
    m_mimeOther = new QRadioButton(QStringLiteral("Other"), mime);
    m_mimeOther->setObjectName(QStringLiteral("fd_mime_other"));
    // The Other MIME box stays editable whatever is chosen, and values() copies its text in every
    // case.
    m_mimeText = box("fd_mime_othertext", mime);
    m_mimeText->setAccessibleName(QStringLiteral("Other MIME type"));
    m_mimeNone->setChecked(true);
    mg->addWidget(m_mimeNone, 0, 0);
    mg->addWidget(m_mimeStandard, 1, 0, 1, 2);
    mg->addWidget(m_mimeOther, 2, 0);
    mg->addWidget(m_mimeText, 2, 1);

    auto *addr = new QGridLayout;
    m_action = box("fd_action", this);
    m_script = box("fd_execute", this);
    PictureButton *one = Controls::pictureButton(PictureButton::Link, "imgURLone", QStringLiteral("Choose the address"), this);
    PictureButton *two = Controls::pictureButton(PictureButton::Link, "imgURLtwo", QStringLiteral("Choose the script"), this);
    addr->addWidget(label(QStringLiteral("Send form contents to "), m_action, this), 0, 0);
    addr->addWidget(m_action, 0, 1);
    addr->addWidget(one, 0, 2);
    addr->addWidget(label(QStringLiteral("Script to execute"), m_script, this), 1, 0);
    addr->addWidget(m_script, 1, 1);
    addr->addWidget(two, 1, 2);

    auto *lay = new QVBoxLayout(this);
    lay->addWidget(method);
    lay->addWidget(mime);
    lay->addLayout(addr);
    addDialogButtons(this, lay, ctx, HelpContext, QStringLiteral("Command3"), QStringLiteral("Command2"),
                     QStringLiteral("Command1"));
    lay->setSizeConstraint(QLayout::SetFixedSize);

    // A cancelled picker leaves the box as it was.
    connect(one, &PictureButton::clicked, this, [this] {
        const QString link = m_ctx.pickLink(this);
        if (!link.isEmpty())
            m_action->setText(link);
    });
    connect(two, &PictureButton::clicked, this, [this] {
        const QString link = m_ctx.pickLink(this);
        if (!link.isEmpty())
            m_script->setText(link);
    });
}

FormStart FormStartDialog::values() const
{
    FormStart f;
    // Only the radio states are read: POST if checked, otherwise GET. Standard is tested before
    // Other, with None as the fallback.
    f.method = m_post->isChecked() ? Method::Post : Method::Get;
    f.mime = m_mimeStandard->isChecked() ? Mime::Standard : m_mimeOther->isChecked() ? Mime::Other : Mime::None;
    f.otherMime = m_mimeText->text();
    f.action = m_action->text();
    f.script = m_script->text();
    return f;
}

// The draft pairs the start tag that startTag builds from values() with a closing </FORM>.
FormDraft FormStartDialog::draft() const { return {startTag(values()), QStringLiteral("</FORM>")}; }

// ---------------------------------------------------------------------------
// Element dialogs

int FormElementDialog::helpContext(Kind k) { return info(k).help; }

FormElementDialog::FormElementDialog(AppContext &ctx, Kind kind, std::function<void(const QString &)> insert,
                                     QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_ctx(ctx)
    , m_kind(kind)
    , m_insert(std::move(insert))
{
    // The object name and caption come from the kind's row in the info table.
    setObjectName(QString::fromLatin1(info(kind).object));
    setWindowTitle(QString::fromLatin1(info(kind).caption));
    setWindowIcon(QIcon(Icons::globe(32)));
    auto *lay = new QVBoxLayout(this);
    m_fields = new QGridLayout;
    lay->addLayout(m_fields);

    // Each kind adds its fields in order, one grid row each. The object names given here are the
    // ones text() later reads with value(), so the two must match.
    switch (kind) {
    case Kind::TextBox:
        field("fd_textbox_name", QStringLiteral("Name"));
        field("fd_textbox_return", QStringLiteral("Default value to return"));
        // true makes the box digits only, as field explains.
        field("fd_textbox_maxlength", QStringLiteral("Max length"), true);
        field("fd_textbox_size", QStringLiteral("Size/Columns"));
        break;
    case Kind::Password:
        field("fd_password_name", QStringLiteral("Name"));
        field("fd_password_return", QStringLiteral("Default value to return"));
        field("fd_password_maxlength", QStringLiteral("Max length"), true);
        field("fd_password_size", QStringLiteral("Size/Columns"));
        break;
    case Kind::TextArea:
        field("fd_ta_name", QStringLiteral("Name"));
        field("fd_ta_return", QStringLiteral("Default value to return"));
        field("fd_ta_maxlength", QStringLiteral("Max length"), true);
        field("fd_ta_rows", QStringLiteral("Rows"), true);
        field("fd_ta_size", QStringLiteral("Size/Columns"));
        break;
    case Kind::Hidden:
        field("fd_hiddenboxname", QStringLiteral("Name"));
        field("fd_hiddenboxreturn", QStringLiteral("Default value to return"));
        break;
    case Kind::CheckBox:
        field("fd_checkbox_name", QStringLiteral("Name"));
        field("fd_checkbox_return", QStringLiteral("Value to return"));
        break;
    case Kind::Radio:
        field("fd_radio_name", QStringLiteral("Group name"));
        buildOptionList("fd_radio", QStringLiteral("Radio Button Group:"));
        break;
    case Kind::DropDown: {
        QLineEdit *name = field("fd_dropdown_name", QStringLiteral("Name"));
        field("fd_dropdown_visible", QStringLiteral("Size"), true);
        m_multiple = new QCheckBox(QStringLiteral("Select multiple"), this);
        m_multiple->setObjectName(QStringLiteral("select_name"));
        // Select multiple goes in the next free row, in the field column.
        m_fields->addWidget(m_multiple, m_fields->rowCount(), 1);
        buildOptionList("fd_dropdown", QStringLiteral("Options"));
        // A list that no longer allows several keeps its first mark.
        connect(m_multiple, &QCheckBox::toggled, this, [this](bool on) {
            if (!on) {
                // Turning multiple off keeps the first marked option and unmarks the rest in
                // m_options; showMarks then redraws the list's check boxes.
                m_options.keepFirstSelected();
                showMarks();
            }
        });
        // Add starts disabled and is enabled only while the list has a name, so no option is added
        // to a nameless list; while it is disabled, Enter in the option boxes beeps.
        m_add->setEnabled(false);
        connect(name, &QLineEdit::textChanged, this, [this](const QString &t) { m_add->setEnabled(!t.isEmpty()); });
        break;
    }
    case Kind::Image: {
        field("fd_image_name", QStringLiteral("Name"));
        field("fd_image_return", QStringLiteral("Default value to return"));
        QLineEdit *url = field("fd_image_url", QStringLiteral("Image"));
        // rowCount() - 1 is the row just added for the image address, so the picture buttons sit
        // beside it in column 2.
        const int row = m_fields->rowCount() - 1;
        auto *pics = new QHBoxLayout;
        PictureButton *open = Controls::pictureButton(PictureButton::Open, "imgOpen", QStringLiteral("Choose an image file"), this);
        PictureButton *link = Controls::pictureButton(PictureButton::Link, "imgURL", QStringLiteral("Choose a link"), this);
        pics->addWidget(open);
        pics->addWidget(link);
        m_fields->addLayout(pics, row, 2);
        connect(open, &PictureButton::clicked, this, &FormElementDialog::pickImageFile);
        connect(link, &PictureButton::clicked, this, [this, url] {
            const QString l = m_ctx.pickLink(this);
            if (!l.isEmpty())
                url->setText(l);
        });
        break;
    }
    case Kind::Submit:
        // The Submit button's one box starts with the text Submit.
        field("fd_submit_name", QStringLiteral("Default value to return"))->setText(QStringLiteral("Submit"));
        break;
    // Reset has no fields; only the alignment group and the buttons are shown.
    case Kind::Reset: break;
    }

    auto *alignBox = new QGroupBox(QStringLiteral("Alignment"), this);
    auto *ag = new QGridLayout(alignBox);
    m_align = new QButtonGroup(this);
    // Nine radio buttons in a 3 by 3 grid, button i at row i / 3 and column i % 3, with id i so
    // alignment() can turn checkedId back into an Align; e.g. i = 5 goes to row 1, column 2.
    for (int i = 0; i < 9; ++i) {
        const QString caption = alignmentCaption(Align(i));
        auto *r = new QRadioButton(caption, alignBox);
        r->setObjectName(QStringLiteral("align_") + caption.toLower());
        m_align->addButton(r, i);
        ag->addWidget(r, i / 3, i % 3);
    }
    lay->addWidget(alignBox);
    addDialogButtons(this, lay, ctx, info(kind).help, QStringLiteral("Command3"), QStringLiteral("Command1"),
                     QStringLiteral("Command2"));
    lay->setSizeConstraint(QLayout::SetFixedSize);
}

// Adds a labelled box in the next grid row and returns it; its object name is how value() reads it
// back.
QLineEdit *FormElementDialog::field(const char *name, const QString &text, bool digits)
{
    QLineEdit *e = box(name, this);
    if (digits) {
        // Written unquoted: digits only, so no blank, quote or ">" reaches the tag.
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
        e->setMaxLength(9);
    }
    // Read before adding, so the label and the box share the new row.
    const int row = m_fields->rowCount();
    m_fields->addWidget(label(text, e, this), row, 0);
    m_fields->addWidget(e, row, 1);
    return e;
}

void FormElementDialog::buildOptionList(const char *prefix, const QString &listLabel)
{
    // Builds the option group shared by radio groups and drop-down lists; the prefix makes each
    // child's object name, e.g. fd_radio gives fd_radio_options, fd_radio_add and fd_radio_return.
    // The list widget only mirrors m_options: rows are added and removed in step with it, so row i
    // is entry i.
    const QString p = QString::fromLatin1(prefix);
    const bool radio = m_kind == Kind::Radio;
    m_list = new QListWidget(this);
    m_list->setObjectName(p + QStringLiteral("_options"));
    m_list->setMinimumHeight(90);
    m_add = button((p + QStringLiteral("_add")).toLatin1().constData(), QStringLiteral("Add"), this);
    m_delete = button((p + QStringLiteral("_delete")).toLatin1().constData(), QStringLiteral("Delete"), this);
    m_optName = box((p + QStringLiteral("_optname")).toLatin1().constData(), this);
    m_optValue = box((p + QStringLiteral("_return")).toLatin1().constData(), this);
    // Radio groups call the mark Checked and lists Selected; only the wording, tooltip and object
    // name differ.
    m_optMark = new QCheckBox(radio ? QStringLiteral("Checked") : QStringLiteral("Selected"), this);
    m_optMark->setObjectName(p + (radio ? QStringLiteral("_checked") : QStringLiteral("_selected")));
    m_optMark->setToolTip(radio ? QStringLiteral("The option is checked when the page opens")
                                : QStringLiteral("The option is selected when the page opens"));

    auto *group = new QGroupBox(this);
    auto *g = new QGridLayout(group);
    g->addWidget(label(listLabel, m_list, group), 0, 0, 1, 2);
    // The list spans three rows beside Add and Delete; the name, value and mark boxes follow below
    // it, each across both columns.
    g->addWidget(m_list, 1, 0, 3, 1);
    g->addWidget(m_add, 1, 1);
    g->addWidget(m_delete, 2, 1);
    g->addWidget(label(QStringLiteral("Option name"), m_optName, group), 4, 0, 1, 2);
    g->addWidget(m_optName, 5, 0, 1, 2);
    g->addWidget(label(QStringLiteral("Value to return for current option"), m_optValue, group), 6, 0, 1, 2);
    g->addWidget(m_optValue, 7, 0, 1, 2);
    g->addWidget(m_optMark, 8, 0, 1, 2);
    // The whole group takes the next free row across all three columns of the field grid.
    m_fields->addWidget(group, m_fields->rowCount(), 0, 1, 3);

    connect(m_add, &QPushButton::clicked, this, &FormElementDialog::addOption);
    connect(m_delete, &QPushButton::clicked, this, &FormElementDialog::deleteOption);
    // The value and mark boxes show the option selected in the list and
    // edit it; with none selected they hold the next option's.
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        // Delete is enabled only while a row is current. The blockers stop the value and mark
        // boxes from writing back into m_options while they are filled from it.
        m_delete->setEnabled(row >= 0);
        if (row >= 0) {
            const QSignalBlocker blockValue(m_optValue);
            const QSignalBlocker blockMark(m_optMark);
            m_optValue->setText(m_options.entries()[row].value);
            m_optMark->setChecked(m_options.entries()[row].selected);
        }
    });
    connect(m_optValue, &QLineEdit::textChanged, this, [this](const QString &t) {
        // Typing in the value box writes straight into the current option; currentRow() is -1 when
        // no option is selected.
        m_options.setValue(m_list->currentRow(), t);
    });
    connect(m_optMark, &QCheckBox::toggled, this, [this](bool on) {
        // The mark box changes an option only when one is current; otherwise it just holds the
        // mark for the option Add creates next.
        if (m_list->currentRow() >= 0)
            markOption(on);
    });
    // The check box of an option in the list marks it too.
    connect(m_list, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        const int row = m_list->row(item);
        // itemChanged also fires for changes other than the check box; comparing with the stored
        // mark ignores those, and also an item that is not in the list.
        if (row < 0 || (item->checkState() == Qt::Checked) == m_options.entries()[row].selected)
            return;
        // exclusiveMarks() is true unless Select multiple is checked, so radio groups always pass
        // true.
        m_options.setSelected(row, item->checkState() == Qt::Checked, exclusiveMarks());
        showMarks();
    });
    // Enter in the option's boxes adds the option (as Add would), rather
    // than writing the element with the option left out.
    for (QLineEdit *e : {m_optName, m_optValue})
        e->installEventFilter(this);
    // A new option name starts a new option: the boxes no longer belong to
    // the option selected in the list.
    connect(m_optName, &QLineEdit::textEdited, this, [this] {
        if (m_list->currentRow() >= 0) {
            // textEdited fires only when the user types, not on clear() or setText(), so clearing
            // the boxes in addOption does not come back here.
            m_list->setCurrentRow(-1);
            m_list->clearSelection();
            m_optValue->clear();
            m_optMark->setChecked(false);
        }
    });
}

bool FormElementDialog::eventFilter(QObject *watched, QEvent *e)
{
    // Only Return and Enter in the option name and value boxes are taken, so they never reach the
    // dialog's default button; every other key and object goes on to QDialog.
    if (e->type() == QEvent::KeyPress && (watched == m_optName || watched == m_optValue)) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // With Add disabled (a drop-down list with no name) the key beeps instead.
            if (m_add->isEnabled())
                m_add->click();
            else
                m_ctx.prompts().beep();
            // The key is consumed even when it only beeps.
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

// m_multiple exists only for drop-down lists, so every other kind gets exclusive marks.
bool FormElementDialog::exclusiveMarks() const { return !(m_multiple && m_multiple->isChecked()); }

void FormElementDialog::markOption(bool on)
{
    // Expects a current row, which the mark box's handler checks before calling.
    m_options.setSelected(m_list->currentRow(), on, exclusiveMarks());
    showMarks();
}

void FormElementDialog::showMarks()
{
    // Signals are blocked so setting check states does not re-enter the itemChanged handler; the
    // loop stops at the shorter of the list and the entries.
    const QSignalBlocker blockList(m_list);
    for (int i = 0; i < m_list->count() && i < m_options.size(); ++i)
        m_list->item(i)->setCheckState(m_options.entries()[i].selected ? Qt::Checked : Qt::Unchecked);
    const int row = m_list->currentRow();
    if (row >= 0) {
        const QSignalBlocker blockMark(m_optMark);
        m_optMark->setChecked(m_options.entries()[row].selected);
    }
}

void FormElementDialog::addOption()
{
    // add returns the new entry's index; the list shows that entry's label as m_options holds it.
    const int i = m_options.add(m_optName->text(), m_optValue->text(), m_optMark->isChecked(), exclusiveMarks());
    auto *item = new QListWidgetItem(m_options.entries()[i].label);
    // The item is made user-checkable so its own check box can mark it; its state is set by
    // showMarks below, and the list's signals are blocked while it is added.
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    {
        const QSignalBlocker blockList(m_list);
        m_list->addItem(item);
    }
    // The boxes start empty for the next option: nothing of this one's
    // value or mark carries over. The list keeps no selection, so what is
    // typed next does not change the option just added.
    m_list->setCurrentRow(-1);
    m_list->clearSelection();
    m_list->scrollToItem(item);
    m_optName->clear();
    m_optValue->clear();
    m_optMark->setChecked(false);
    // Redraws every check box from m_options, which now holds the new option's mark.
    showMarks();
    m_optName->setFocus();
}

void FormElementDialog::deleteOption()
{
    const int row = m_list->currentRow();
    // Beeps when no row is current or when m_options refuses the removal; the list row is taken
    // only once the entry is gone, which keeps row i equal to entry i.
    if (row < 0 || !m_options.remove(row)) {
        m_ctx.prompts().beep();
        return;
    }
    {
        // Blocked so the row change during removal does not load another option into the boxes
        // through currentRowChanged.
        const QSignalBlocker block(m_list);
        delete m_list->takeItem(row);
        m_list->setCurrentRow(-1);
        m_list->clearSelection();
    }
    // The boxes showed the deleted option.
    m_optValue->clear();
    m_optMark->setChecked(false);
    // Set by hand, because the currentRowChanged handler that would disable Delete did not run
    // while the list was blocked.
    m_delete->setEnabled(false);
}

void FormElementDialog::pickImageFile()
{
    Prompts::FileRequest req;
    req.title = QStringLiteral("Select image");
    // Starts in the configured image folder, or in the current folder when none is set.
    req.directory = m_ctx.config.ImageDir.isEmpty() ? m_ctx.currentDir : m_ctx.config.ImageDir;
    req.fileName.clear();
    req.filter = QStringLiteral("Images (*.gif;*.jpg;*.jpeg;*.png;*.bmp)|*.gif;*.jpg;*.jpeg;*.png;*.bmp|"
                                "All Files (*.*)|*.*");
    const std::optional<QString> path = m_ctx.prompts().openFile(req);
    // A cancelled or empty choice changes nothing.
    if (!path || path->isEmpty())
        return;
    findChild<QLineEdit *>(QStringLiteral("fd_image_url"))
        ->setText(FileReference::make(*path, m_ctx.config.FullPathReferences));
    // The chosen file's folder becomes the next start folder; currentDir is then recomputed by
    // dialogHomeDir and the settings are saved at once.
    m_ctx.config.ImageDir = QDir::toNativeSeparators(QFileInfo(*path).absolutePath());
    m_ctx.currentDir = dialogHomeDir(m_ctx);
    m_ctx.saveConfig();
}

QString FormElementDialog::value(const char *name) const
{
    const QLineEdit *e = findChild<QLineEdit *>(QString::fromLatin1(name));
    // A missing box reads as empty, so text() may name any field; each kind finds only its own
    // boxes.
    return e ? e->text() : QString();
}

Align FormElementDialog::alignment() const { return Align(m_align->checkedId()); }

QString FormElementDialog::text() const
{
    // Every field is read by object name at the moment of OK and passed, with the alignment, to
    // the FormText builder for the kind; radio groups and lists also pass the entries of
    // m_options.
    const Align a = alignment();
    switch (m_kind) {
    case Kind::TextBox:
        return textBox(value("fd_textbox_name"), value("fd_textbox_return"), value("fd_textbox_maxlength"),
                       value("fd_textbox_size"), a);
    case Kind::Password:
        return passwordBox(value("fd_password_name"), value("fd_password_return"), value("fd_password_maxlength"),
                           value("fd_password_size"), a);
    case Kind::TextArea:
        return textArea(value("fd_ta_name"), value("fd_ta_return"), value("fd_ta_maxlength"), value("fd_ta_rows"),
                        value("fd_ta_size"), a);
    case Kind::Hidden: return hiddenBox(value("fd_hiddenboxname"), value("fd_hiddenboxreturn"), a);
    case Kind::CheckBox: return checkBox(value("fd_checkbox_name"), value("fd_checkbox_return"), a);
    case Kind::Radio: return radioGroup(value("fd_radio_name"), m_options.entries(), a);
    case Kind::DropDown:
        return dropDownList(value("fd_dropdown_name"), m_multiple->isChecked(), value("fd_dropdown_visible"),
                            m_options.entries(), a);
    case Kind::Image: return imageBox(value("fd_image_name"), value("fd_image_return"), value("fd_image_url"), a);
    case Kind::Submit: return submitButton(value("fd_submit_name"), a);
    case Kind::Reset: return resetButton(a);
    }
    // Reached only for a Kind value outside the enumerators.
    return {};
}

void FormElementDialog::accept()
{
    // The element is inserted before the dialog closes; with no callback, OK only closes it.
    if (m_insert)
        m_insert(text());
    QDialog::accept();
}

// ---------------------------------------------------------------------------
// formdesign

FormWorkWindow::FormWorkWindow(AppContext &ctx, const FormDraft &draft, std::function<EditorBuffer *()> activeBuffer,
                               QWidget *parent)
    : QMainWindow(parent, Qt::Window), m_ctx(ctx), m_activeBuffer(std::move(activeBuffer))
{
    setObjectName(QStringLiteral("formdesign"));
    setWindowTitle(QStringLiteral("Form Designer"));
    setWindowIcon(QIcon(Icons::globe(32)));

    auto *bar = new QToolBar(QStringLiteral("Form elements"), this);
    bar->setObjectName(QStringLiteral("form_toolbar"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->setMovable(false);
    bar->setFloatable(false);
    addToolBar(bar);
    using K = FormElementDialog::Kind;
    const struct {
        const char *key;
        const char *label;
        K kind;
    } elements[] = {
        {"dropdownlist", "Dropdown List", K::DropDown}, {"textbox", "Textbox", K::TextBox},
        {"radiobutton", "Radio button", K::Radio},      {"textarea", "Text area", K::TextArea},
        {"checkbox", "Checkbox", K::CheckBox},          {"password", "Password", K::Password},
        {"hiddenbox", "Hidden box", K::Hidden},         {"imagebox", "Image box", K::Image},
        {"submit", "Submit", K::Submit},                {"reset", "Reset", K::Reset},
    };
    for (const auto &e : elements) {
        QAction *a = bar->addAction(QString::fromLatin1(e.label));
        a->setObjectName(QString::fromLatin1(e.key));
        // The kind is copied out of the loop's table row so that each lambda keeps its own value.
        const K kind = e.kind;
        connect(a, &QAction::triggered, this, [this, kind] { openElement(kind); });
    }
    bar->addSeparator();

    m_editor = new QsciScintilla;
    m_editor->setObjectName(QStringLiteral("formresult"));
    m_editor->setAccessibleName(QStringLiteral("Form text"));
    m_editor->setUtf8(true);
    // With Windows line ends as the mode and paste conversion on, new and pasted line ends in the
    // work area become CR LF.
    m_editor->setEolMode(QsciScintilla::EolWindows);
    m_editor->setMarginWidth(1, 0);
    m_editor->setWrapMode(QsciScintilla::WrapWord);
    m_editor->SendScintilla(QsciScintillaBase::SCI_SETPASTECONVERTENDINGS, 1UL);
    // The buffer's constructor turns off modification events, so changed() compares text instead
    // of relying on them.
    m_buffer = std::make_unique<ScintillaBuffer>(m_editor);

    const struct {
        const char *key;
        const char *label;
        void (QsciScintilla::*slot)();
    } clip[] = {{"cut", "Cut", &QsciScintilla::cut}, {"copy", "Copy", &QsciScintilla::copy},
                {"paste", "Paste", &QsciScintilla::paste}};
    for (const auto &c : clip) {
        QAction *a = bar->addAction(QString::fromLatin1(c.label));
        a->setObjectName(QString::fromLatin1(c.key));
        auto slot = c.slot;
        // Each clipboard action calls the editor's slot through the member pointer copied into its
        // lambda.
        connect(a, &QAction::triggered, this, [this, slot] { (m_editor->*slot)(); });
    }

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton *ok = button("Command6", QStringLiteral("OK"), this);
    QPushButton *help = button("Command2", QStringLiteral("Help"), this);
    QPushButton *cancel = button("Command1", QStringLiteral("Cancel"), this);
    buttons->addWidget(ok);
    buttons->addWidget(help);
    buttons->addWidget(cancel);

    auto *central = new QWidget(this);
    auto *lay = new QVBoxLayout(central);
    lay->addWidget(m_editor, 1);
    lay->addLayout(buttons);
    setCentralWidget(central);
    // Wide enough for every button of the tool strip (none behind its
    // extension arrow), whatever the fonts make of their labels.
    bar->ensurePolished();
    // Example: a tool bar hint of 1000 pixels gives a 1000 by 420 window, and any narrower hint
    // gives 900 by 420.
    resize(qMax(900, bar->sizeHint().width()), 420);

    connect(ok, &QPushButton::clicked, this, &FormWorkWindow::insertIntoDocument);
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
    connect(help, &QPushButton::clicked, this, [this] {
        if (m_ctx.showHelp)
            m_ctx.showHelp(HelpContext);
    });

    const QString start = draft.workText();
    // The start text is kept as UTF-8 for changed() to compare against, then loaded with no undo
    // history, and the caret is placed where the draft puts it.
    m_startText = start.toUtf8();
    m_buffer->load(m_startText.constData(), m_startText.size());
    m_buffer->setCaret(draft.caret());
}

FormWorkWindow::~FormWorkWindow() = default;

EditorBuffer &FormWorkWindow::workArea() { return *m_buffer; }

// Compares the whole text with the start text, so editing back to it counts as unchanged; each
// call copies the whole work area.
bool FormWorkWindow::changed() const { return m_buffer->utf8(0, m_buffer->length()) != m_startText; }

FormElementDialog *FormWorkWindow::openElement(FormElementDialog::Kind kind)
{
    // One dialog per kind, held by a QPointer, so the slot turns null when WA_DeleteOnClose
    // deletes a closed dialog, and the next request builds a new one.
    QPointer<FormElementDialog> &slot = m_dialogs[int(kind)];
    if (!slot) {
        // Parented to the work window, so they close with it.
        slot = new FormElementDialog(m_ctx, kind, [this](const QString &t) { m_buffer->selectionInsert(t); }, this);
        slot->setAttribute(Qt::WA_DeleteOnClose);
        slot->show();
        // Centred only when it is created; a dialog asked for again is only brought forward.
        centreOnScreen(slot);
    }
    // show, raise and activateWindow bring an existing dialog to the front as well as a new one.
    slot->show();
    slot->raise();
    slot->activateWindow();
    return slot;
}

void FormWorkWindow::insertIntoDocument()
{
    // The target is asked for at OK time, so the form goes into whichever document is active then;
    // with no callback or no buffer, a message is shown and the window stays open.
    EditorBuffer *doc = m_activeBuffer ? m_activeBuffer() : nullptr;
    if (!doc) {
        m_ctx.prompts().message(QStringLiteral("There is no document to put the form in."), kTitle);
        return;
    }
    // The work area's bytes as they are: CR LF stays CR LF.
    doc->selectionInsert(QString::fromUtf8(m_buffer->utf8(0, m_buffer->length())));
    // m_done lets closeEvent skip the discard question once the form has been inserted.
    m_done = true;
    close();
}

void FormWorkWindow::closeEvent(QCloseEvent *e)
{
    // Asks only when the form was not inserted and differs from the start text; any answer but Yes
    // keeps the window open, and No is the default.
    if (!m_done && changed() &&
        m_ctx.prompts().question(QStringLiteral("Discard the form you have designed?"), QStringLiteral("Form Designer"),
                                 Prompts::Buttons::YesNo, Prompts::Icon::Question,
                                 Prompts::Answer::No) != Prompts::Answer::Yes) {
        e->ignore();
        return;
    }
    // Its element dialogs close with it.
    for (QPointer<FormElementDialog> &d : m_dialogs)
        if (d)
            d->close();
    // Closing the dialogs first means none of them is left open after the window they insert into.
    e->accept();
}

void FormWorkWindow::showEvent(QShowEvent *e)
{
    QMainWindow::showEvent(e);
    // Centred on the first show only, through m_centred.
    centreOnce(this, m_centred);
}
