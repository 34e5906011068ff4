/*
 * Builds five element dialogs: horizontal rule, font, list designer, marquee and floating frame.
 * Each constructor assembles its Qt widgets with the GeneratorDialog helpers and the small helpers
 * below. Each settings() reads the widgets' current state into an ElementTags struct. Each
 * accept() hands that struct to the matching ElementTags builder and inserts the result at the
 * buffer's selection; the font dialog instead wraps the selection. The buffer is fetched through
 * the BufferSource callable only at accept time, so no buffer is held while the dialog is open.
 * Every dialog except the horizontal rule deletes itself on close.
 */
#include "generators/ElementDialogs.h"
#include "core/DialogStart.h"

#include "core/AppContext.h"
#include "core/PathHelpers.h"
#include "markup/FileReference.h"
#include "editor/EditorBuffer.h"
#include "widgets/ColourSwatch.h"
#include "widgets/DialogButtons.h"
#include "widgets/NumberBox.h"
#include "widgets/PictureButton.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// A titled frame of radio buttons, one exclusive group.
QGroupBox *optionFrame(const QString &title, std::initializer_list<QRadioButton *> buttons, QWidget *parent,
                       bool horizontal = false)
{
    // The button group is parented to the box, so it is destroyed with the frame. It makes the
    // given buttons mutually exclusive whatever their layout direction.
    auto *box = new QGroupBox(title, parent);
    // The cast gives both branches of the conditional the common type QBoxLayout, which the
    // ternary needs.
    QBoxLayout *lay = horizontal ? static_cast<QBoxLayout *>(new QHBoxLayout(box)) : new QVBoxLayout(box);
    auto *group = new QButtonGroup(box);
    for (QRadioButton *b : buttons) {
        // Moves each button into the box, so the frame's layout places it and the frame owns it,
        // whatever parent it was created with.
        b->setParent(box);
        lay->addWidget(b);
        group->addButton(b);
    }
    // The trailing stretch keeps the buttons packed at the start of the frame instead of spread
    // across it.
    lay->addStretch(1);
    return box;
}

QPushButton *button(QWidget *parent, const char *name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

ColourSwatch *swatch(QWidget *parent, const char *name, const QString &tip)
{
    // The tooltip text also serves as the accessible name, since the swatch shows only a colour
    // and no text.
    auto *s = new ColourSwatch(parent);
    s->setObjectName(QString::fromLatin1(name));
    s->setFixedSize(44, 22);
    s->setToolTip(tip);
    s->setAccessibleName(tip);
    return s;
}

PictureButton *pictureButton(QWidget *parent, PictureButton::Kind kind, const char *name, const QString &tip)
{
    auto *b = new PictureButton(kind, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(tip);
    b->setAccessibleName(tip);
    return b;
}

} // namespace

// ---------------------------------------------------------------------------

HorizontalRuleDialog::HorizontalRuleDialog(AppContext &ctx, BufferSource buffer, QWidget *parent)
    : GeneratorDialog(ctx, std::move(buffer), QStringLiteral("InsertHR"), QStringLiteral("Horizontal Rule"), parent)
{
    auto *lay = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    m_height = lineEdit("pixelheight", 80);
    m_width = lineEdit("rulewidth", 80);
    grid->addWidget(label(QStringLiteral("Height in pixels:"), m_height), 0, 0);
    grid->addWidget(m_height, 0, 1);
    grid->addWidget(label(QStringLiteral("Width:"), m_width), 1, 0);
    grid->addWidget(m_width, 1, 1);
    grid->setColumnStretch(2, 1);
    lay->addLayout(grid);
    m_pixels = radio("widthpixels", QStringLiteral("Pixels"));
    m_percent = radio("widthpercentage", QStringLiteral("% of page width"));
    m_left = radio("optalignleft", QStringLiteral("Left"));
    m_center = radio("optaligncenter", QStringLiteral("Center"));
    m_right = radio("optalignright", QStringLiteral("Right"));
    auto *frames = new QHBoxLayout;
    frames->addWidget(optionFrame(QStringLiteral("Width Measured in:"), {m_pixels, m_percent}, this));
    frames->addWidget(optionFrame(QStringLiteral("Alignment"), {m_left, m_center, m_right}, this));
    lay->addLayout(frames);
    // Sets the defaults: width in pixels, left alignment. Shading is on because the flat checkbox
    // starts unchecked.
    m_pixels->setChecked(true);
    m_left->setChecked(true);
    m_flat = new QCheckBox(QStringLiteral("No Shading (Flat Look)"), this);
    m_flat->setObjectName(QStringLiteral("chkshading"));
    lay->addWidget(m_flat);
    addDialogButtons(this, lay, m_ctx, HorizontalRuleHelp, QStringLiteral("OK"), QStringLiteral("Help"),
                     QStringLiteral("Command2"));
    // SetFixedSize pins the dialog to its layout's size hint, so the user cannot resize it.
    lay->setSizeConstraint(QLayout::SetFixedSize);
}

ElementTags::HorizontalRule HorizontalRuleDialog::settings() const
{
    using A = ElementTags::HorizontalRule::Align;
    // Alignment is chosen by precedence: Center if checked, else Right, else Left. Left is
    // therefore also the result when no alignment button is checked.
    return {m_height->text(), m_width->text(), m_percent->isChecked(),
            m_center->isChecked() ? A::Center : m_right->isChecked() ? A::Right : A::Left, m_flat->isChecked()};
}

void HorizontalRuleDialog::accept()
{
    // m_buffer is tested for emptiness before being called. If it yields no buffer, nothing is
    // inserted, but the dialog still closes.
    if (EditorBuffer *b = m_buffer ? m_buffer() : nullptr)
        b->selectionInsert(ElementTags::horizontalRule(settings()));
    QDialog::accept(); // hides; the values stay for the next time
}

// ---------------------------------------------------------------------------

FontTagDialog::FontTagDialog(AppContext &ctx, BufferSource buffer, QWidget *parent)
    : GeneratorDialog(ctx, std::move(buffer), QStringLiteral("font_tag"), QStringLiteral("Font"), parent)
{
    auto *lay = new QVBoxLayout(this);
    // The size radios are grouped by hand rather than with optionFrame, because each radio shares
    // a grid row with its combo box.
    auto *options = new QGroupBox(QStringLiteral("Font Tag Options"), this);
    auto *og = new QGridLayout(options);
    m_size = radio("Option1", QStringLiteral("Font size"));
    m_change = radio("Option2", QStringLiteral("Font size change"));
    m_size->setParent(options);
    m_change->setParent(options);
    auto *group = new QButtonGroup(options);
    group->addButton(m_size);
    group->addButton(m_change);
    m_sizes = new QComboBox(options);
    m_sizes->setObjectName(QStringLiteral("tagfontsize"));
    m_sizes->setAccessibleName(QStringLiteral("Font size"));
    for (int i = 1; i <= 7; ++i)
        m_sizes->addItem(QString::number(i));
    m_changes = new QComboBox(options);
    m_changes->setObjectName(QStringLiteral("tagfontsizediff"));
    m_changes->setAccessibleName(QStringLiteral("Font size change"));
    for (int i = 1; i <= 6; ++i)
        m_changes->addItem(QStringLiteral("+%1").arg(i));
    for (int i = 1; i <= 6; ++i)
        m_changes->addItem(QStringLiteral("-%1").arg(i));
    // Neither combo starts with a selection, so its currentText() stays empty until the user picks
    // an entry.
    m_sizes->setCurrentIndex(-1);
    m_changes->setCurrentIndex(-1);
    m_size->setChecked(true);
    // Needed because the toggled handler is connected only after m_size is checked, so that first
    // check never runs the handler.
    m_changes->setEnabled(false);
    og->addWidget(m_size, 0, 0);
    og->addWidget(m_sizes, 0, 1);
    og->addWidget(m_change, 1, 0);
    og->addWidget(m_changes, 1, 1);
    lay->addWidget(options);
    // Only m_size is connected. The two radios are exclusive, so m_size turning off always means
    // m_change turned on, and one handler keeps exactly one combo enabled.
    connect(m_size, &QRadioButton::toggled, this, [this](bool on) {
        m_sizes->setEnabled(on);
        m_changes->setEnabled(!on);
    });

    auto *grid = new QGridLayout;
    m_colour = lineEdit("text_colour", 120);
    m_swatch = swatch(this, "font_colour", QStringLiteral("Click to set colour"));
    grid->addWidget(label(QStringLiteral("Colour"), m_colour), 0, 0);
    grid->addWidget(m_colour, 0, 1);
    grid->addWidget(m_swatch, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Click to set colour"), this), 0, 3);
    m_faces = new QComboBox(this);
    m_faces->setObjectName(QStringLiteral("faces"));
    m_faces->setEditable(true);
    // The face box is editable but never adds typed names to its list and offers no completion.
    // Any typed family name is taken as written.
    m_faces->setInsertPolicy(QComboBox::NoInsert);
    m_faces->setCompleter(nullptr);
    m_faces->addItems(QFontDatabase::families());
    // Clearing both the index and the edit text makes the face start blank instead of showing the
    // first installed family.
    m_faces->setCurrentIndex(-1);
    m_faces->setEditText(QString());
    m_faces->setMinimumWidth(220);
    grid->addWidget(label(QStringLiteral("Face"), m_faces), 1, 0);
    grid->addWidget(m_faces, 1, 1, 1, 3);
    lay->addLayout(grid);
    // Typing a colour updates the swatch. Choosing a colour from the swatch writes the text, which
    // updates the swatch again through this same textChanged connection.
    connect(m_colour, &QLineEdit::textChanged, m_swatch, [this](const QString &t) { followText(m_swatch, t); });
    connect(m_swatch, &ColourSwatch::clicked, this,
            [this] { chooseColour(m_swatch, [this](const QString &t) { m_colour->setText(t); }); });

    addDialogButtons(this, lay, m_ctx, 82, QStringLiteral("OK"), QStringLiteral("Help"), QStringLiteral("Cancel"));
    lay->setSizeConstraint(QLayout::SetFixedSize);
    // The dialog is deleted on close, so each opening starts from these defaults.
    setAttribute(Qt::WA_DeleteOnClose);
}

ElementTags::Font FontTagDialog::settings() const
{
    using K = ElementTags::Font::SizeKind;
    // Both combo texts are always passed; the size kind tells the builder which one applies.
    return {m_change->isChecked() ? K::Change : K::Size, m_sizes->currentText(), m_changes->currentText(),
            m_colour->text(), m_faces->currentText()};
}

void FontTagDialog::accept()
{
    if (EditorBuffer *b = m_buffer ? m_buffer() : nullptr) {
        const ElementTags::Font f = settings();
        // The selection is kept and enclosed between the start and end tags rather than replaced.
        b->selectionWrap(ElementTags::fontStart(f), ElementTags::fontEnd());
    }
    QDialog::accept();
}

// ---------------------------------------------------------------------------

ListDesignerDialog::ListDesignerDialog(AppContext &ctx, BufferSource buffer, QWidget *parent)
    : GeneratorDialog(ctx, std::move(buffer), QStringLiteral("list_designer"), QStringLiteral("Basic List Designer"),
                      parent)
{
    auto *lay = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    m_ordered = radio("ld_orderedlist", QStringLiteral("Ordered List"));
    m_unordered = radio("ld_unorderedlist", QStringLiteral("Unordered List"));
    m_definition = radio("ld_definitionterm", QStringLiteral("Definition/Term"));
    top->addWidget(optionFrame(QStringLiteral("List Type"), {m_ordered, m_unordered, m_definition}, this));
    m_ordered->setChecked(true);
    auto *form = new QGridLayout;
    m_heading = lineEdit("ld_listheading", 220);
    m_entries = lineEdit("ld_entries", 60);
    // Read-only: it only shows the entry count that updateCount() writes after each add or remove.
    m_entries->setReadOnly(true);
    m_entries->setText(QStringLiteral("0"));
    form->addWidget(label(QStringLiteral("List Heading"), m_heading), 0, 0);
    form->addWidget(m_heading, 0, 1);
    form->addWidget(label(QStringLiteral("Number of entries"), m_entries), 1, 0);
    form->addWidget(m_entries, 1, 1, Qt::AlignLeft);
    form->setRowStretch(2, 1);
    top->addLayout(form, 1);
    lay->addLayout(top);

    auto *lists = new QGridLayout;
    m_item = lineEdit("ld_currterm");
    m_term = lineEdit("ld_currdefinition");
    m_items = new QListWidget(this);
    m_items->setObjectName(QStringLiteral("ld_terms"));
    m_terms = new QListWidget(this);
    m_terms->setObjectName(QStringLiteral("ld_defs"));
    for (QListWidget *l : {m_items, m_terms})
        l->setFixedHeight(120);
    lists->addWidget(label(QStringLiteral("Current Item"), m_item), 0, 0);
    lists->addWidget(label(QStringLiteral("Current Term"), m_term), 0, 1);
    lists->addWidget(m_item, 1, 0);
    lists->addWidget(m_term, 1, 1);
    lists->addWidget(label(QStringLiteral("Item List"), m_items), 2, 0);
    lists->addWidget(label(QStringLiteral("Term List"), m_terms), 2, 1);
    lists->addWidget(m_items, 3, 0);
    lists->addWidget(m_terms, 3, 1);
    lay->addLayout(lists);

    auto *row = new QHBoxLayout;
    auto *add = button(this, "Command1", QStringLiteral("Add Item"));
    m_remove = button(this, "ld_remove", QStringLiteral("Remove Item"));
    // Stays disabled until a row is made current in one of the lists.
    m_remove->setEnabled(false);
    row->addWidget(add);
    row->addWidget(m_remove);
    row->addStretch(1);
    lay->addLayout(row);
    connect(add, &QPushButton::clicked, this, &ListDesignerDialog::addItem);
    connect(m_remove, &QPushButton::clicked, this, &ListDesignerDialog::removeItem);
    // Selecting a row in either list selects the same row in the other. The r >= 0 guards skip the
    // -1 that is sent when a list loses its current row. The ping-pong stops because setting a row
    // that is already current emits nothing.
    connect(m_items, &QListWidget::currentRowChanged, this, [this](int r) {
        if (r >= 0) {
            m_terms->setCurrentRow(r);
            m_remove->setEnabled(true);
        }
    });
    connect(m_terms, &QListWidget::currentRowChanged, this, [this](int r) {
        if (r >= 0)
            m_items->setCurrentRow(r);
    });
    // toggled fires for both the button turning off and the one turning on. Filtering on `on` runs
    // typeChanged once per switch.
    for (QRadioButton *b : {m_ordered, m_unordered, m_definition})
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                typeChanged();
        });
    // Run once by hand: Ordered was checked before these connections existed, so the term widgets
    // must be disabled here.
    typeChanged();

    auto b = addDialogButtons(this, lay, m_ctx, 41, QStringLiteral("OK"), QStringLiteral("Help"),
                              QStringLiteral("Cancel"));
    // Enter in the item box adds the item rather than pressing OK.
    b.ok->setDefault(false);
    b.ok->setAutoDefault(false);
    add->setDefault(true);
    lay->setSizeConstraint(QLayout::SetFixedSize);
    setAttribute(Qt::WA_DeleteOnClose);
}

ElementTags::List::Type ListDesignerDialog::type() const
{
    using T = ElementTags::List::Type;
    // Precedence is Definition, then Unordered; Ordered is the fallback.
    return m_definition->isChecked() ? T::Definition : m_unordered->isChecked() ? T::Unordered : T::Ordered;
}

void ListDesignerDialog::typeChanged()
{
    // Switching away from Definition only disables the term widgets. Terms already added stay in
    // the list and are still read by settings().
    const bool terms = type() == ElementTags::List::Type::Definition;
    m_term->setEnabled(terms);
    m_terms->setEnabled(terms);
}

void ListDesignerDialog::updateCount() { m_entries->setText(QString::number(m_items->count())); }

void ListDesignerDialog::addItem()
{
    // An empty field adds the text "Blank". For example, Add with an empty item in Unordered mode
    // appends "Blank" to the items and an empty string to the terms.
    const QString blank = QStringLiteral("Blank");
    m_items->addItem(m_item->text().isEmpty() ? blank : m_item->text());
    m_item->clear();
    if (type() == ElementTags::List::Type::Definition) {
        m_terms->addItem(m_term->text().isEmpty() ? blank : m_term->text());
        m_term->clear();
    } else {
        // Outside Definition mode an empty term is still added, so row i of both lists always
        // describes the same entry.
        m_terms->addItem(QString());
    }
    // Focus returns to the item box so the next entry can be typed straight away; with Add as the
    // default button, Enter adds it.
    m_item->setFocus();
    updateCount();
}

void ListDesignerDialog::removeItem()
{
    const int r = m_items->currentRow();
    // A current row that is not selected (for example, after the user cleared the selection) is
    // treated as nothing to remove and only beeps.
    if (r < 0 || !m_items->item(r)->isSelected()) {
        m_ctx.prompts().beep();
        return;
    }
    // Both lists lose the entry, so they stay parallel in every mode.
    delete m_items->takeItem(r);
    delete m_terms->takeItem(r);
    // The button is disabled only when no row is current after the removal, as happens when the
    // list becomes empty.
    if (m_items->currentRow() < 0)
        m_remove->setEnabled(false);
    updateCount();
}

ElementTags::List ListDesignerDialog::settings() const
{
    ElementTags::List l;
    l.type = type();
    l.heading = m_heading->text();
    for (int i = 0; i < m_items->count(); ++i) {
        l.items << m_items->item(i)->text();
        // Guards the terms index even though addItem and removeItem keep both lists the same
        // length.
        l.terms << (i < m_terms->count() ? m_terms->item(i)->text() : QString());
    }
    return l;
}

void ListDesignerDialog::accept()
{
    if (EditorBuffer *b = m_buffer ? m_buffer() : nullptr)
        b->selectionInsert(ElementTags::list(settings()));
    QDialog::accept();
}

// ---------------------------------------------------------------------------

MarqueeDialog::MarqueeDialog(AppContext &ctx, BufferSource buffer, QWidget *parent)
    : GeneratorDialog(ctx, std::move(buffer), QStringLiteral("marquee"),
                      QStringLiteral("Marquee - Microsoft Internet Explorer 2+ Only"), parent)
{
    auto *lay = new QVBoxLayout(this);
    auto *textRow = new QHBoxLayout;
    m_text = lineEdit("marquee_text");
    m_text->setMinimumWidth(360);
    textRow->addWidget(label(QStringLiteral("Text to display"), m_text));
    textRow->addWidget(m_text, 1);
    lay->addLayout(textRow);

    // Each array's index order matches the order of the enum choices tested in settings().
    m_align[0] = radio("align_top", QStringLiteral("Top"));
    m_align[1] = radio("align_middle", QStringLiteral("Middle"));
    m_align[2] = radio("align_bottom", QStringLiteral("Bottom"));
    m_behave[0] = radio("behave_scroll", QStringLiteral("Scroll"));
    m_behave[1] = radio("behave_slide", QStringLiteral("Slide"));
    m_behave[2] = radio("behave_alt", QStringLiteral("Alternative"));
    m_loop[0] = radio("loop_infinite", QStringLiteral("Infinite"));
    m_loop[1] = radio("loop_times", QStringLiteral("Times"));
    m_direction[0] = radio("direction_rl", QStringLiteral("Right to Left"));
    m_direction[1] = radio("direction_lr", QStringLiteral("Left to Right"));
    auto *frames = new QHBoxLayout;
    frames->addWidget(optionFrame(QStringLiteral("Alignment"), {m_align[0], m_align[1], m_align[2]}, this));
    frames->addWidget(optionFrame(QStringLiteral("Behaviour"), {m_behave[0], m_behave[1], m_behave[2]}, this));
    // None of the marquee's radio buttons is checked initially, so an untouched group reaches
    // settings() as its None value.
    QGroupBox *loop = optionFrame(QStringLiteral("Loop Times"), {m_loop[0], m_loop[1]}, this);
    m_loopAmount = lineEdit("loop_amount", 60);
    m_loopAmount->setParent(loop);
    m_loopAmount->setAccessibleName(QStringLiteral("Loop amount"));
    // Index 2 places the amount field after the two loop buttons and before the stretch that
    // optionFrame appended. The cast holds because optionFrame always installs a QBoxLayout.
    static_cast<QBoxLayout *>(loop->layout())->insertWidget(2, m_loopAmount);
    frames->addWidget(loop);
    frames->addWidget(optionFrame(QStringLiteral("Direction"), {m_direction[0], m_direction[1]}, this));
    lay->addLayout(frames);

    auto *grid = new QGridLayout;
    m_amount = lineEdit("scroll_amount", 70);
    m_delay = lineEdit("scroll_delay", 70);
    m_tb = lineEdit("tb_margins", 70);
    m_lr = lineEdit("lr_margins", 70);
    m_colour = lineEdit("bgcolour", 90);
    m_swatch = swatch(this, "bgcolor", QStringLiteral("Click to set colour"));
    grid->addWidget(label(QStringLiteral("Scroll Amount"), m_amount), 0, 0);
    grid->addWidget(m_amount, 0, 1);
    grid->addWidget(label(QStringLiteral("Scroll Delay"), m_delay), 1, 0);
    grid->addWidget(m_delay, 1, 1);
    // "&&" shows a literal ampersand, because a single "&" in a label marks a mnemonic. The
    // accessible names below spell out "and" instead.
    grid->addWidget(label(QStringLiteral("Top && Bottom Margins"), m_tb), 2, 0);
    grid->addWidget(m_tb, 2, 1);
    grid->addWidget(label(QStringLiteral("Left && Right Margins"), m_lr), 3, 0);
    grid->addWidget(m_lr, 3, 1);
    auto *colourRow = new QHBoxLayout;
    colourRow->addWidget(m_colour);
    colourRow->addWidget(m_swatch);
    grid->addWidget(label(QStringLiteral("BGColour"), m_colour), 4, 0);
    grid->addLayout(colourRow, 4, 1);
    grid->setRowStretch(5, 1);
    m_tb->setAccessibleName(QStringLiteral("Top and Bottom Margins"));
    m_lr->setAccessibleName(QStringLiteral("Left and Right Margins"));

    // The lambda returns the frame and writes the new line edit and percentage button into the
    // members passed by reference. The pixels button stays local, since settings() needs only the
    // percentage state.
    auto sizeFrame = [this](const QString &title, const char *box, const char *pixels, const char *percent,
                            QLineEdit *&edit, QRadioButton *&pct) {
        auto *frame = new QGroupBox(title, this);
        auto *fl = new QGridLayout(frame);
        edit = lineEdit(box, 70);
        edit->setParent(frame);
        edit->setAccessibleName(title);
        auto *px = radio(pixels, QStringLiteral("Pixels"));
        pct = radio(percent, QStringLiteral("Percentage"));
        auto *unit = optionFrame(QStringLiteral("Measured in"), {px, pct}, frame, true);
        fl->addWidget(edit, 0, 0);
        fl->addWidget(unit, 0, 1);
        return frame;
    };
    auto *sizes = new QVBoxLayout;
    sizes->addWidget(sizeFrame(QStringLiteral("Width"), "mwidth", "mwidth_pixels", "mwidth_percentage", m_width,
                               m_widthPercent));
    sizes->addWidget(sizeFrame(QStringLiteral("Height"), "mheight", "mheight_pixels", "mheight_percentage",
                               m_height, m_heightPercent));
    auto *middle = new QHBoxLayout;
    middle->addLayout(grid);
    middle->addLayout(sizes, 1);
    lay->addLayout(middle);
    // All seven numeric fields get the same leave check, with "0" and EmptyText::Stays as its
    // arguments.
    for (QLineEdit *e : {m_loopAmount, m_amount, m_delay, m_tb, m_lr, m_width, m_height})
        checkNumberOnLeave(e, QStringLiteral("0"), EmptyText::Stays);
    connect(m_colour, &QLineEdit::textChanged, m_swatch, [this](const QString &t) { followText(m_swatch, t); });
    connect(m_swatch, &ColourSwatch::clicked, this,
            [this] { chooseColour(m_swatch, [this](const QString &t) { m_colour->setText(t); }); });

    addDialogButtons(this, lay, m_ctx, 73, QStringLiteral("OK"), QStringLiteral("Help"), QStringLiteral("Cancel"));
    lay->setSizeConstraint(QLayout::SetFixedSize);
    setAttribute(Qt::WA_DeleteOnClose);
}

ElementTags::Marquee MarqueeDialog::settings() const
{
    using M = ElementTags::Marquee;
    M m;
    m.text = m_text->text();
    // Each group maps its checked button by array index, falling back to None when no button in
    // the group is checked.
    m.align = m_align[0]->isChecked()   ? M::Align::Top
              : m_align[1]->isChecked() ? M::Align::Middle
              : m_align[2]->isChecked() ? M::Align::Bottom
                                        : M::Align::None;
    m.behaviour = m_behave[0]->isChecked()   ? M::Behaviour::Scroll
                  : m_behave[1]->isChecked() ? M::Behaviour::Slide
                  : m_behave[2]->isChecked() ? M::Behaviour::Alternate
                                             : M::Behaviour::None;
    m.loop = m_loop[0]->isChecked() ? M::Loop::Infinite : m_loop[1]->isChecked() ? M::Loop::Times : M::Loop::None;
    m.loopAmount = m_loopAmount->text();
    m.direction = m_direction[0]->isChecked()   ? M::Direction::RightToLeft
                  : m_direction[1]->isChecked() ? M::Direction::LeftToRight
                                                : M::Direction::None;
    m.scrollAmount = m_amount->text();
    m.scrollDelay = m_delay->text();
    m.vspace = m_tb->text();
    m.hspace = m_lr->text();
    m.bgcolour = m_colour->text();
    m.width = m_width->text();
    m.height = m_height->text();
    m.widthPercent = m_widthPercent->isChecked();
    m.heightPercent = m_heightPercent->isChecked();
    return m;
}

void MarqueeDialog::accept()
{
    // Runs before settings(), so the values that go into the tag are the ones after the number
    // rules are applied.
    applyNumberRules(this);
    if (EditorBuffer *b = m_buffer ? m_buffer() : nullptr)
        b->selectionInsert(ElementTags::marquee(settings()));
    QDialog::accept();
}

// ---------------------------------------------------------------------------

FloatingFrameDialog::FloatingFrameDialog(AppContext &ctx, BufferSource buffer, QWidget *parent)
    : GeneratorDialog(ctx, std::move(buffer), QStringLiteral("fframes"),
                      QStringLiteral("Floating Frames - Internet Explorer 3 only"), parent)
{
    auto *lay = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    m_name = lineEdit("ffname", 200);
    m_width = lineEdit("ffwidth", 70);
    m_height = lineEdit("ffheight", 70);
    m_src = lineEdit("ffsrc");
    m_src->setMinimumWidth(260);
    m_hmargin = lineEdit("ffhmargin", 70);
    m_vmargin = lineEdit("ffvmargin", 70);
    grid->addWidget(label(QStringLiteral("Name"), m_name), 0, 0);
    grid->addWidget(m_name, 0, 1, 1, 2, Qt::AlignLeft);
    grid->addWidget(label(QStringLiteral("Width"), m_width), 1, 0);
    grid->addWidget(m_width, 1, 1);
    grid->addWidget(label(QStringLiteral("Height"), m_height), 2, 0);
    grid->addWidget(m_height, 2, 1);
    m_percent = radio("ffpercentage", QStringLiteral("Percentage"));
    m_pixels = radio("ffpixels", QStringLiteral("Pixels"));
    // The unit frame spans rows 1–2 of column 2, so one choice of units sits beside both width and
    // height.
    grid->addWidget(optionFrame(QStringLiteral("Measured in"), {m_percent, m_pixels}, this), 1, 2, 2, 1);
    // Defaults: pixels, and a frame border (checked below). No alignment button is checked.
    m_pixels->setChecked(true);
    auto *srcRow = new QHBoxLayout;
    srcRow->addWidget(m_src, 1);
    auto *open = pictureButton(this, PictureButton::Open, "imgOpen", QStringLiteral("Choose the frame's page"));
    auto *url = pictureButton(this, PictureButton::Link, "imgURL", QStringLiteral("Build the frame's address"));
    srcRow->addWidget(open);
    srcRow->addWidget(url);
    grid->addWidget(label(QStringLiteral("SRC"), m_src), 3, 0);
    grid->addLayout(srcRow, 3, 1, 1, 2);
    grid->addWidget(label(QStringLiteral("Horizontal Margins"), m_hmargin), 4, 0);
    grid->addWidget(m_hmargin, 4, 1);
    grid->addWidget(label(QStringLiteral("Vertical Margins"), m_vmargin), 5, 0);
    grid->addWidget(m_vmargin, 5, 1);
    lay->addLayout(grid);
    connect(open, &QAbstractButton::clicked, this, &FloatingFrameDialog::chooseFile);
    connect(url, &QAbstractButton::clicked, this, &FloatingFrameDialog::chooseLink);

    auto *bottom = new QHBoxLayout;
    auto *checks = new QVBoxLayout;
    m_noScroll = new QCheckBox(QStringLiteral("No Scrollbar"), this);
    m_noScroll->setObjectName(QStringLiteral("ffscrolling"));
    m_border = new QCheckBox(QStringLiteral("Frame border"), this);
    m_border->setObjectName(QStringLiteral("ffborder"));
    m_border->setChecked(true);
    checks->addWidget(m_noScroll);
    checks->addWidget(m_border);
    checks->addStretch(1);
    bottom->addLayout(checks);
    m_left = radio("ffleft", QStringLiteral("Left"));
    m_right = radio("ffright", QStringLiteral("Right"));
    m_none = radio("ffnone", QStringLiteral("None"));
    bottom->addWidget(optionFrame(QStringLiteral("Alignment"), {m_left, m_right, m_none}, this, true), 1);
    lay->addLayout(bottom);
    for (QLineEdit *e : {m_width, m_height, m_hmargin, m_vmargin})
        checkNumberOnLeave(e, QStringLiteral("0"), EmptyText::Stays);

    addDialogButtons(this, lay, m_ctx, FloatingFrameHelp, QStringLiteral("OK"), QStringLiteral("Help"),
                     QStringLiteral("Cancel"));
    lay->setSizeConstraint(QLayout::SetFixedSize);
    setAttribute(Qt::WA_DeleteOnClose);
}

ElementTags::FloatingFrame FloatingFrameDialog::settings() const
{
    using F = ElementTags::FloatingFrame;
    F f;
    f.name = m_name->text();
    f.width = m_width->text();
    f.height = m_height->text();
    f.hmargin = m_hmargin->text();
    f.vmargin = m_vmargin->text();
    f.src = m_src->text();
    f.percent = m_percent->isChecked();
    f.noScrollbar = m_noScroll->isChecked();
    f.border = m_border->isChecked();
    // Unset means no alignment button was checked. None means the user explicitly picked the
    // "None" button; these are distinct values.
    f.align = m_left->isChecked()    ? F::Align::Left
              : m_right->isChecked() ? F::Align::Right
              : m_none->isChecked()  ? F::Align::None
                                     : F::Align::Unset;
    return f;
}

void FloatingFrameDialog::chooseFile()
{
    Prompts::FileRequest req;
    req.title = QStringLiteral("Floating Frame Source");
    // The file dialog starts in the remembered image folder, or in the current folder when none
    // has been stored.
    req.directory = m_ctx.config.ImageDir.isEmpty() ? m_ctx.currentDir : m_ctx.config.ImageDir;
    req.filter = QStringLiteral("HTML files (*.htm;*.html)|*.htm;*.html|All Files (*.*)|*.*");
    const std::optional<QString> chosen = m_ctx.prompts().openFile(req);
    // A cancelled or empty choice leaves the SRC field and the configuration unchanged.
    if (!chosen || chosen->isEmpty())
        return;
    // The FullPathReferences setting decides the form in which the chosen path is written into
    // SRC.
    m_src->setText(FileReference::make(*chosen, m_ctx.config.FullPathReferences));
    // ImageDir is updated before dialogHomeDir is called, so that call sees the newly chosen
    // folder. The configuration is then saved with both values.
    m_ctx.config.ImageDir = QFileInfo(*chosen).absolutePath();
    m_ctx.currentDir = dialogHomeDir(m_ctx);
    m_ctx.saveConfig();
}

void FloatingFrameDialog::chooseLink()
{
    const QString link = m_ctx.pickLink(this);
    // An empty result, such as when nothing was picked, leaves the current SRC untouched.
    if (!link.isEmpty())
        m_src->setText(link);
}

void FloatingFrameDialog::accept()
{
    // As in the marquee dialog, the number rules run before settings() reads the fields.
    applyNumberRules(this);
    if (EditorBuffer *b = m_buffer ? m_buffer() : nullptr)
        b->selectionInsert(ElementTags::floatingFrame(settings()));
    QDialog::accept();
}
