/*
 * Builds a non-modal dialog from one AxControl's fields, reads its inputs back as AxValues and, on
 * OK, inserts the objectBlock text at the selection of the active editor buffer. addField lays out
 * one grid row per field and names each input after its field. values() finds the inputs again
 * with findChild by those names, so the names tie layout and reading together. The pick and add
 * handlers keep colour, font and menu-item state in m_colours, m_font and m_items.
 * ObjectAttributesDialog edits the shared size, margin and alignment in ObjectAttributesState,
 * while the object's ID stays in the AxDialog's m_id.
 */
#include "activex/ActiveXDialog.h"
#include "core/DialogStart.h"

#include "core/AppContext.h"
#include "core/ColourCodec.h"
#include "core/DownloadBase.h"
#include "core/PathHelpers.h"
#include "markup/FileReference.h"
#include "editor/EditorBuffer.h"
#include "widgets/DialogButtons.h"
#include "widgets/NumberBox.h"
#include "widgets/PictureButton.h"
#include "widgets/WindowPlacement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QFontMetrics>
#include <QPushButton>
#include <QSpacerItem>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Sets the objectName and returns the same pointer, so a widget can be created and named in one
// expression. values() and pickColour look widgets up by these names.
template <typename W>
W *named(W *w, const QString &name)
{
    w->setObjectName(name);
    return w;
}

// The label's mnemonic moves focus to the buddy, and the buddy gets the label text as its
// accessible name.
QLabel *buddyLabel(const QString &text, QWidget *buddy, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setBuddy(buddy);
    buddy->setAccessibleName(text);
    return l;
}

// c.name() gives "#rrggbb". The grey border keeps a swatch visible when its colour matches the
// background.
void showSwatch(QPushButton *b, const QColor &c)
{
    b->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid #808080;").arg(c.name()));
}

// Family, point size, then only the styles that are on. Example: a 12-point bold italic font in
// family F gives "F 12, bold, italic".
QString describeFont(const QFont &f)
{
    QString s = f.family() + QLatin1Char(' ') + QString::number(f.pointSizeF());
    if (f.bold())
        s += QStringLiteral(", bold");
    if (f.italic())
        s += QStringLiteral(", italic");
    if (f.strikeOut())
        s += QStringLiteral(", strikeout");
    if (f.underline())
        s += QStringLiteral(", underline");
    return s;
}

} // namespace

// WA_DeleteOnClose with a non-modal dialog means the object deletes itself when closed, so ok()
// must finish its work before close(). activeBuffer is called only when OK is pressed, so the text
// goes to whichever buffer is active at that moment.
AxDialog::AxDialog(AppContext &ctx, const AxControl &control, std::function<EditorBuffer *()> activeBuffer,
                   QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_ctx(ctx)
    , m_control(control)
    , m_activeBuffer(std::move(activeBuffer))
{
    setObjectName(control.form);
    setWindowTitle(control.caption);
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    if (parent)
        setWindowIcon(parent->windowIcon());

    // Column 0 holds the labels. Column 1 stretches, so the inputs take any extra width.
    auto *grid = new QGridLayout;
    grid->setColumnStretch(1, 1);
    int row = 0;
    for (const AxField &f : control.fields)
        addField(f, grid, row++);

    auto *atts = named(new QPushButton(QStringLiteral("Object atts..."), this), QStringLiteral("Command4"));
    atts->setAutoDefault(false);
    connect(atts, &QPushButton::clicked, this, [this] {
        // The modal attributes dialog is seeded with the current ID. shown() still reads the ID
        // box after accept, because accept clears the ID only in the stored copy.
        ObjectAttributesDialog d(m_ctx, m_id, this);
        // Cancel puts the initial values back, an empty ID among them.
        m_id = d.exec() == QDialog::Accepted ? d.shown().id : QString();
    });
    auto *attsRow = new QHBoxLayout;
    attsRow->addWidget(atts);
    attsRow->addStretch(1);

    auto *lay = new QVBoxLayout(this);
    lay->addLayout(grid);
    lay->addLayout(attsRow);
    // The default OK-to-accept connection is replaced by ok(), which can refuse and keep the
    // dialog open when there is no document. A plain accept would close it in every case.
    const DialogButtons b = addDialogButtons(this, lay, ctx, HelpContext, QStringLiteral("Command3"),
                                             QStringLiteral("Command2"), QStringLiteral("Command1"));
    disconnect(b.ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(b.ok, &QPushButton::clicked, this, &AxDialog::ok);
    // m_add is set only by an Items field (the pop-up menu control) and is null for every other
    // control.
    if (m_add) {
        // Enter in the item box adds the item rather than pressing OK.
        b.ok->setDefault(false);
        b.ok->setAutoDefault(false);
        m_add->setDefault(true);
    }
    // Wide enough for the whole caption in the title bar (bold there, with
    // the window buttons beside it).
    const int titleWidth = QFontMetrics(font()).horizontalAdvance(control.caption) * 115 / 100 + 110;
    // The fixed-width spacer sets the minimum width. SetFixedSize then pins the dialog to its size
    // hint, so the user cannot resize it.
    lay->addItem(new QSpacerItem(titleWidth, 0, QSizePolicy::Fixed, QSizePolicy::Minimum));
    lay->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize();
    centreOnScreen(this);
}

// One case per Kind. Each case names its widgets by the field's names so values() and the handlers
// can find them again.
void AxDialog::addField(const AxField &f, QGridLayout *grid, int row)
{
    switch (f.kind) {
    case AxField::Text:
    case AxField::Number: {
        // Text and Number share a line edit. Number adds a width cap and the number check on focus
        // loss with the field's fallback.
        auto *box = named(new QLineEdit(f.initial, this), f.name);
        grid->addWidget(buddyLabel(f.label, box, this), row, 0);
        auto *line = new QHBoxLayout;
        line->addWidget(box, 1);
        if (f.kind == AxField::Number) {
            box->setMaximumWidth(90);
            checkNumberOnLeave(box, f.fallback, EmptyText::Stays);
        }
        if (!f.suffix.isEmpty())
            line->addWidget(new QLabel(f.suffix, this));
        if (f.kind == AxField::Number)
            line->addStretch(1);
        if (f.link) {
            auto *link = named(new PictureButton(PictureButton::Link, this), QStringLiteral("imgURL"));
            link->setToolTip(QStringLiteral("Choose a link"));
            link->setAccessibleName(QStringLiteral("Choose a link"));
            // Choosing nothing leaves the box text as it was.
            connect(link, &PictureButton::clicked, this, [this, box] {
                const QString chosen = m_ctx.pickLink(this);
                if (!chosen.isEmpty())
                    box->setText(chosen);
            });
            line->addWidget(link);
        }
        if (f.file) {
            auto *open = named(new PictureButton(PictureButton::Open, this), QStringLiteral("imgOpen"));
            open->setToolTip(QStringLiteral("Choose a file"));
            open->setAccessibleName(QStringLiteral("Choose a file"));
            // pickFile reads the field's file dialog title when the button is clicked.
            connect(open, &PictureButton::clicked, this, [this, &f, box] { pickFile(f, box); });
            line->addWidget(open);
        }
        grid->addLayout(line, row, 1);
        break;
    }
    case AxField::List: {
        // The first entry is selected, so an untouched list writes "0". A combo box with no items
        // would report -1.
        auto *list = named(new QComboBox(this), f.name);
        list->addItems(f.items);
        list->setCurrentIndex(0);
        grid->addWidget(buddyLabel(f.label, list, this), row, 0);
        grid->addWidget(list, row, 1);
        break;
    }
    case AxField::Check: {
        // The check box carries its own label, so column 0 stays empty on this row.
        auto *box = named(new QCheckBox(f.label, this), f.name);
        box->setChecked(f.initial == QLatin1String("1"));
        grid->addWidget(box, row, 1);
        break;
    }
    case AxField::Colour: {
        // The swatch starts in the palette's button colour. The box starts empty and disabled, so
        // only pickColour can fill it, and an unpicked colour yields an empty value.
        auto *button = named(new QPushButton(this), f.name);
        button->setFixedSize(40, 22);
        button->setAutoDefault(false);
        button->setToolTip(QStringLiteral("Choose the colour"));
        showSwatch(button, palette().color(QPalette::Button));
        auto *box = named(new QLineEdit(this), f.box);
        box->setAccessibleName(f.label + QStringLiteral(" value"));
        box->setEnabled(false);
        box->setMaximumWidth(90);
        grid->addWidget(buddyLabel(f.label, button, this), row, 0);
        auto *line = new QHBoxLayout;
        line->addWidget(button);
        line->addWidget(box);
        line->addStretch(1);
        grid->addLayout(line, row, 1);
        connect(button, &QPushButton::clicked, this, [this, &f] { pickColour(f); });
        break;
    }
    case AxField::Font: {
        // The button shows the field label. m_fontShown and m_font are single members, so the
        // dialog keeps one font choice.
        auto *button = named(new QPushButton(f.label, this), f.name);
        button->setAutoDefault(false);
        m_fontShown = named(new QLabel(QStringLiteral("No font chosen"), this), QStringLiteral("font_choice"));
        auto *line = new QHBoxLayout;
        line->addWidget(button);
        line->addWidget(m_fontShown, 1);
        grid->addLayout(line, row, 1);
        connect(button, &QPushButton::clicked, this, &AxDialog::pickFont);
        break;
    }
    case AxField::Items: {
        // The list, entry box and buttons are kept as members for the add, delete and selection
        // handlers. updateDelete at the end disables Delete because the list starts empty.
        m_items = named(new QListWidget(this), f.name);
        m_items->setMinimumHeight(110);
        m_itemBox = named(new QLineEdit(this), QStringLiteral("menu_item"));
        m_itemBox->setAccessibleName(QStringLiteral("Menu item"));
        auto *add = named(new QPushButton(QStringLiteral("Add Item"), this), QStringLiteral("add_item"));
        m_add = add;
        m_delete = named(new QPushButton(QStringLiteral("Delete"), this), QStringLiteral("delitem"));
        add->setAutoDefault(false);
        m_delete->setAutoDefault(false);
        auto *label = buddyLabel(f.label, m_items, this);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        grid->addWidget(label, row, 0);
        auto *col = new QVBoxLayout;
        col->addWidget(m_items);
        auto *line = new QHBoxLayout;
        line->addWidget(m_itemBox, 1);
        line->addWidget(add);
        line->addWidget(m_delete);
        col->addLayout(line);
        grid->addLayout(col, row, 1);
        connect(add, &QPushButton::clicked, this, &AxDialog::addItem);
        connect(m_delete, &QPushButton::clicked, this, &AxDialog::deleteItem);
        connect(m_items, &QListWidget::itemSelectionChanged, this, &AxDialog::updateDelete);
        updateDelete();
        break;
    }
    }
}

// Starts from AxValues::initial and overwrites one key per field: the field name, the box name for
// a colour, or the six font keys. Menu entries are appended in list order. Every widget looked up
// here was created and named by addField.
AxValues AxDialog::values() const
{
    AxValues v = AxValues::initial(m_control);
    for (const AxField &f : m_control.fields) {
        switch (f.kind) {
        case AxField::Text:
        case AxField::Number:
            v.text[f.name] = findChild<QLineEdit *>(f.name)->text();
            break;
        case AxField::List:
            v.text[f.name] = QString::number(findChild<QComboBox *>(f.name)->currentIndex());
            break;
        case AxField::Check:
            v.text[f.name] = findChild<QCheckBox *>(f.name)->isChecked() ? QStringLiteral("1") : QString();
            break;
        case AxField::Colour: v.text[f.box] = findChild<QLineEdit *>(f.box)->text(); break;
        case AxField::Font:
            // Until a font is picked, the font keys keep whatever initial() gave them.
            if (m_font) {
                const auto flag = [](bool on) { return on ? QStringLiteral("1") : QString(); };
                v.text[QStringLiteral("fontname")] = m_font->family();
                v.text[QStringLiteral("fontsize")] = QString::number(m_font->pointSizeF());
                v.text[QStringLiteral("fontbold")] = flag(m_font->bold());
                v.text[QStringLiteral("fontitalic")] = flag(m_font->italic());
                v.text[QStringLiteral("fontstrikeout")] = flag(m_font->strikeOut());
                v.text[QStringLiteral("fontunderline")] = flag(m_font->underline());
            }
            break;
        case AxField::Items:
            for (int i = 0; i < m_items->count(); ++i)
                v.entries << m_items->item(i)->text();
            break;
        }
    }
    return v;
}

// Number rules are applied first so a focused number box gets its fallback before values() reads
// it. Without a buffer a message is shown and the dialog stays open. Otherwise the text is
// inserted and close() deletes the dialog.
void AxDialog::ok()
{
    // Enter reaches OK without the number box losing the focus.
    applyNumberRules(this);
    EditorBuffer *buffer = m_activeBuffer ? m_activeBuffer() : nullptr;
    if (!buffer) {
        m_ctx.prompts().message(QStringLiteral("There is no document to put the object in."), windowTitle(),
                                Prompts::Icon::Exclamation);
        return;
    }
    // The download base comes from the settings at the moment OK is pressed.
    buffer->selectionInsert(objectBlock(m_control, attributes(), values(), DownloadBase::get(m_ctx.settings())));
    close();
}

// Combines the stored shared attributes with this dialog's own ID. The stored copy never keeps an
// ID, because ObjectAttributesDialog::accept clears it.
ObjectAttributes AxDialog::attributes() const
{
    ObjectAttributes a = m_ctx.state<ObjectAttributesState>().values;
    a.id = m_id;
    return a;
}

// Starts in ImageDir, or in currentDir when ImageDir is empty. Cancelling or an empty path leaves
// the box alone. A chosen file is written as a FileReference, its folder becomes ImageDir in
// native separators, currentDir is recomputed and the config is saved so the next file dialog
// starts there.
void AxDialog::pickFile(const AxField &f, QLineEdit *box)
{
    Prompts::FileRequest req;
    req.title = f.fileTitle;
    req.directory = m_ctx.config.ImageDir.isEmpty() ? m_ctx.currentDir : m_ctx.config.ImageDir;
    const std::optional<QString> path = m_ctx.prompts().openFile(req);
    if (!path || path->isEmpty())
        return;
    box->setText(FileReference::make(*path, true));
    m_ctx.config.ImageDir = QDir::toNativeSeparators(QFileInfo(*path).absolutePath());
    m_ctx.currentDir = dialogHomeDir(m_ctx);
    m_ctx.saveConfig();
}

// Starts from the last colour chosen for this box, or black the first time. Colours are kept per
// box name. A chosen colour updates the map, the swatch and the box text, in the form
// ColourCodec::htmlOf gives.
void AxDialog::pickColour(const AxField &f)
{
    const QColor start = m_colours.value(f.box, QColor(Qt::black));
    const std::optional<QColor> chosen = m_ctx.prompts().colour(start);
    if (!chosen)
        return; // a cancelled dialog changes nothing
    m_colours[f.box] = *chosen;
    showSwatch(findChild<QPushButton *>(f.name), *chosen);
    findChild<QLineEdit *>(f.box)->setText(ColourCodec::htmlOf(*chosen));
}

// Starts from the last chosen font, or else from the dialog's own font.
void AxDialog::pickFont()
{
    const std::optional<QFont> chosen = m_ctx.prompts().font(m_font.value_or(font()));
    if (!chosen)
        return;
    m_font = *chosen;
    m_fontShown->setText(describeFont(*chosen));
}

// An empty entry is added as "Blank", so no item is empty. Making the new row current selects it,
// and updateDelete then enables Delete. The entry box is cleared and focused for the next item.
void AxDialog::addItem()
{
    if (m_itemBox->text().isEmpty())
        m_itemBox->setText(QStringLiteral("Blank"));
    m_items->addItem(m_itemBox->text());
    m_items->setCurrentRow(m_items->count() - 1);
    m_itemBox->clear();
    m_itemBox->setFocus();
    updateDelete();
}

// With nothing selected it only beeps. Otherwise it removes the first selected item, and takeItem
// hands over ownership so delete frees it. Clearing the selection afterwards leaves Delete
// disabled until the user selects again.
void AxDialog::deleteItem()
{
    const QList<QListWidgetItem *> selected = m_items->selectedItems();
    if (selected.isEmpty()) {
        m_ctx.prompts().beep();
    } else {
        delete m_items->takeItem(m_items->row(selected.first()));
        m_items->clearSelection();
    }
    updateDelete();
}

// Delete is enabled only while an item is selected.
void AxDialog::updateDelete() { m_delete->setEnabled(!m_items->selectedItems().isEmpty()); }

// ---------------------------------------------------------------------------

ObjectAttributesDialog::ObjectAttributesDialog(AppContext &ctx, const QString &id, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_ctx(ctx)
{
    // Modal. The boxes start from the stored shared attributes, except the ID, which comes from
    // the caller.
    setObjectName(QStringLiteral("object_atts"));
    setWindowTitle(QStringLiteral("Object Attributes"));
    setModal(true);
    if (parent)
        setWindowIcon(parent->windowIcon());

    const ObjectAttributes &a = ctx.state<ObjectAttributesState>().values;
    auto *grid = new QGridLayout;
    int row = 0;
    // Numeric boxes fall back to "0". row advances only after the box is placed, so each box
    // shares a row with its label.
    auto addBox = [&](const char *name, const char *label, const QString &text, bool numeric) {
        auto *box = named(new QLineEdit(text, this), QString::fromLatin1(name));
        if (numeric) {
            box->setMaximumWidth(90);
            checkNumberOnLeave(box, QStringLiteral("0"), EmptyText::Stays);
        }
        grid->addWidget(buddyLabel(QString::fromLatin1(label), box, this), row, 0);
        grid->addWidget(box, row++, 1);
        return box;
    };
    m_id = addBox("object_id", "ID", id, false);
    m_width = addBox("ob_width", "Width", a.width, true);
    m_height = addBox("ob_height", "Height", a.height, true);
    m_hspace = addBox("ob_hspace", "Horizontal Margin", a.hspace, true);
    m_vspace = addBox("ob_vspace", "Vertical margin", a.vspace, true);

    auto *frame = named(new QGroupBox(QStringLiteral("Alignment"), this), QStringLiteral("alignment_frame"));
    auto *fg = new QGridLayout(frame);
    // The array index is the alignment value: shown() turns the checked index back into Align(i),
    // so this order must follow that enum. Buttons fill a 3x3 grid column by column at row i%3 and
    // column i/3, so index 4 (Baseline) sits at row 1, column 1.
    const std::pair<const char *, const char *> aligns[] = {
        {"no_alignment", "None"},       {"align_texttop", "Text top"},       {"align_middle", "Middle"},
        {"align_textmiddle", "Text Middle"}, {"align_baseline", "Baseline"}, {"align_textbottom", "Text bottom"},
        {"align_left", "Left"},         {"align_center", "Center"},          {"align_right", "Right"}};
    int i = 0;
    for (const auto &[name, label] : aligns) {
        auto *r = named(new QRadioButton(QString::fromLatin1(label), frame), QString::fromLatin1(name));
        r->setChecked(i == a.align);
        fg->addWidget(r, i % 3, i / 3);
        m_align << r;
        ++i;
    }

    auto *lay = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addLayout(grid);
    top->addWidget(frame);
    lay->addLayout(top);
    addDialogButtons(this, lay, ctx, AxDialog::HelpContext, QStringLiteral("Command2"), QStringLiteral("Command3"),
                     QStringLiteral("Command1"));
    lay->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize();
    centreOnScreen(this);
}

// Reads every box as typed. If no radio is checked, align keeps ObjectAttributes' default.
ObjectAttributes ObjectAttributesDialog::shown() const
{
    ObjectAttributes a;
    a.id = m_id->text();
    a.width = m_width->text();
    a.height = m_height->text();
    a.hspace = m_hspace->text();
    a.vspace = m_vspace->text();
    for (int i = 0; i < m_align.size(); ++i)
        if (m_align[i]->isChecked())
            a.align = ObjectAttributes::Align(i);
    return a;
}

// Number rules run before the values are read. Every later AxDialog then starts from these sizes
// and this alignment, with its own ID.
void ObjectAttributesDialog::accept()
{
    applyNumberRules(this);
    ObjectAttributes kept = shown();
    kept.id.clear(); // the object's own, not the run's
    m_ctx.state<ObjectAttributesState>().values = kept;
    QDialog::accept();
}

// Resets the stored attributes to defaults rather than to what they were before the dialog opened.
// AxDialog's handler also clears its ID on cancel.
void ObjectAttributesDialog::reject()
{
    m_ctx.state<ObjectAttributesState>().values = ObjectAttributes();
    QDialog::reject();
}
