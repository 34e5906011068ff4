/*
 * Builds the Table Designer's property dialogs: one frame class gives each dialog its OK and
 * Cancel row, its fixed size and its first-show centring, and the subclasses fill in the content.
 * Each subclass keeps its values only in its widgets. load() copies a TableProperties or a
 * TableCell into the widgets, and store() copies the widgets back, so a caller loads before
 * showing and stores after OK. Radio choices map to enum values or to fixed strings by their index
 * in the button arrays. Spans are kept to 0..32767 by spanAmount().
 */
#include "table/TableDialogs.h"

#include "core/AppContext.h"
#include "core/ColourCodec.h"
#include "widgets/Icons.h"
#include "widgets/NumberBox.h"
#include "core/NumberText.h"
#include "widgets/WindowPlacement.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Radio buttons start without a parent: their frame adopts them, so a
// button checked before that does not uncheck one of another frame.
QRadioButton *radio(const char *name, const QString &text)
{
    auto *b = new QRadioButton(text);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// A width of 0 or less leaves the box free to size with its layout; a positive width fixes it in
// pixels.
QLineEdit *lineEdit(const char *name, QWidget *parent, int width = 0)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    if (width > 0)
        e->setFixedWidth(width);
    return e;
}

// A titled frame of radio buttons, one exclusive group.
QGroupBox *optionFrame(const QString &title, std::initializer_list<QRadioButton *> buttons, QWidget *parent)
{
    // The buttons are reparented here, so the radio() buttons passed in end up owned by the box.
    auto *box = new QGroupBox(title, parent);
    auto *lay = new QVBoxLayout(box);
    // A QButtonGroup is exclusive by default, so checking one button of the frame unchecks the
    // others. Parented to the box, the group is deleted with it.
    auto *group = new QButtonGroup(box);
    for (QRadioButton *b : buttons) {
        b->setParent(box);
        lay->addWidget(b);
        group->addButton(b);
    }
    lay->addStretch(1);
    return box;
}

// The spans the dialogs store: the rounded number of a checked text,
// kept to 0..32767.
int16_t spanAmount(const QString &text)
{
    // Text that QLocale::c() cannot read as a number gives 0. After clamping, std::lround rounds
    // halves away from zero: 2.5 gives 3, 40000 gives 32767, and -3 gives 0.
    const double v = QLocale::c().toDouble(numberOrZero(text).trimmed());
    return int16_t(std::lround(qBound(0.0, v, 32767.0)));
}

} // namespace

// ---------------------------------------------------------------------------

TablePropertyDialog::TablePropertyDialog(const QString &name, const QString &caption, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    // The object name is the dialog's identifier, such as "tablecaption". The flags above give a
    // title and a close button but no minimise or maximise button.
    setObjectName(name);
    setWindowTitle(caption);
    setWindowIcon(QIcon(Icons::globe(32)));
}

void TablePropertyDialog::finish(QLayout *content)
{
    // Each subclass constructor calls finish() once, as its last step, after it has built its
    // content layout; that call installs the dialog's top-level layout.
    auto *outer = new QVBoxLayout(this);
    outer->addLayout(content);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("cmdOK"));
    // As the default button, OK is pressed by Enter unless another focused push button takes it.
    // This is why the extra buttons in the subclasses turn auto-default off.
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("cmdCancel"));
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    outer->addLayout(buttons);
    connect(m_ok, &QPushButton::clicked, this, [this] {
        // Boxes that still hold the focus have not been checked yet.
        applyNumberRules(this);
        accept();
    });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // SetFixedSize pins the dialog to its layout's size hint, so the user cannot resize it.
    outer->setSizeConstraint(QLayout::SetFixedSize);
}

void TablePropertyDialog::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Centring happens on the first show only. If the dialog is hidden and shown again, it
    // reappears where it was left.
    if (!m_centred) {
        m_centred = true;
        centreOnScreen(this);
    }
}

// ---------------------------------------------------------------------------

TableCaptionDialog::TableCaptionDialog(QWidget *parent)
    : TablePropertyDialog(QStringLiteral("tablecaption"), QStringLiteral("Table Caption"), parent)
{
    auto *lay = new QVBoxLayout;
    auto *row = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("Caption"), this);
    m_text = lineEdit("caption_text", this);
    m_text->setMinimumWidth(280);
    label->setBuddy(m_text);
    row->addWidget(label);
    row->addWidget(m_text, 1);
    lay->addLayout(row);
    // The array index is the enum value: load() indexes m_align with int(p.captionAlign), so
    // CaptionAlign must run 0..3 in this order (None, Left, Right, Center), and CaptionVAlign
    // 0..2.
    m_align[0] = radio("tablecaption_align_none", QStringLiteral("None"));
    m_align[1] = radio("tablecaption_align_left", QStringLiteral("Left"));
    m_align[2] = radio("tablecaption_align_right", QStringLiteral("Right"));
    m_align[3] = radio("tablecaption_align_center", QStringLiteral("Center"));
    m_valign[0] = radio("tablecaption_valign_none", QStringLiteral("None"));
    m_valign[1] = radio("tablecaption_valign_top", QStringLiteral("Top"));
    m_valign[2] = radio("tablecaption_valign_bottom", QStringLiteral("Bottom"));
    auto *frames = new QHBoxLayout;
    frames->addWidget(optionFrame(QStringLiteral("Alignment"), {m_align[0], m_align[1], m_align[2], m_align[3]}, this));
    frames->addWidget(optionFrame(QStringLiteral("Vertical Alignment"), {m_valign[0], m_valign[1], m_valign[2]}, this));
    lay->addLayout(frames);
    // A new dialog shows None for both alignments until load() is called.
    m_align[0]->setChecked(true);
    m_valign[0]->setChecked(true);
    finish(lay);
}

void TableCaptionDialog::load(const TableProperties &p)
{
    m_text->setText(p.cs_caption);
    // Checking one button unchecks the rest of its exclusive group, so no explicit clearing is
    // needed.
    m_align[int(p.captionAlign)]->setChecked(true);
    m_valign[int(p.captionVAlign)]->setChecked(true);
}

void TableCaptionDialog::store(TableProperties &p) const
{
    p.cs_caption = m_text->text();
    // Only one button per frame can be checked, so at most one assignment happens per loop. If
    // none were checked, the field would keep its previous value.
    for (int i = 0; i < 4; ++i)
        if (m_align[i]->isChecked())
            p.captionAlign = TableProperties::CaptionAlign(i);
    for (int i = 0; i < 3; ++i)
        if (m_valign[i]->isChecked())
            p.captionVAlign = TableProperties::CaptionVAlign(i);
}

// ---------------------------------------------------------------------------

BordersDialog::BordersDialog(QWidget *parent)
    : TablePropertyDialog(QStringLiteral("tableframes"), QStringLiteral("Borders"), parent)
{
    auto *lay = new QVBoxLayout;
    lay->addWidget(new QLabel(QStringLiteral("Which borders do you wish to show?"), this));

    auto makeCheck = [this](const char *name, const QString &text) {
        auto *c = new QCheckBox(text, this);
        c->setObjectName(QString::fromLatin1(name));
        return c;
    };
    m_top = makeCheck("check_top", QStringLiteral("Top"));
    m_left = makeCheck("check_left", QStringLiteral("Left"));
    m_right = makeCheck("check_right", QStringLiteral("Right"));
    m_bottom = makeCheck("check_bottom", QStringLiteral("Bottom"));
    m_default = makeCheck("check_default", QStringLiteral("Default"));
    // Default starts ticked with every side unticked. This matches what store() would write as
    // frame_default true and no sides.
    m_default->setChecked(true);

    // The four sides around a drawn table outline.
    auto *outline = new QFrame(this);
    outline->setFrameStyle(QFrame::Box | QFrame::Plain);
    outline->setLineWidth(2);
    outline->setFixedSize(110, 60);
    auto *sides = new QGridLayout;
    sides->addWidget(m_top, 0, 1, Qt::AlignHCenter);
    sides->addWidget(m_left, 1, 0, Qt::AlignRight);
    sides->addWidget(outline, 1, 1, Qt::AlignCenter);
    sides->addWidget(m_right, 1, 2, Qt::AlignLeft);
    sides->addWidget(m_bottom, 2, 1, Qt::AlignHCenter);
    lay->addLayout(sides);

    auto *row = new QHBoxLayout;
    row->addWidget(m_default);
    row->addStretch(1);
    auto *none = new QPushButton(QStringLiteral("No borders"), this);
    none->setObjectName(QStringLiteral("Command2"));
    auto *all = new QPushButton(QStringLiteral("All borders"), this);
    all->setObjectName(QStringLiteral("Command4"));
    // With auto-default off, Enter in the dialog still reaches OK and not these buttons.
    none->setAutoDefault(false);
    all->setAutoDefault(false);
    row->addWidget(none);
    row->addWidget(all);
    lay->addLayout(row);

    auto *thick = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("Border thickness"), this);
    m_thickness = lineEdit("border_thickness", this, 60);
    m_thickness->setText(QStringLiteral("1"));
    label->setBuddy(m_thickness);
    checkNumberOnLeave(m_thickness);
    thick->addWidget(label);
    thick->addWidget(m_thickness);
    thick->addStretch(1);
    lay->addLayout(thick);

    // QAbstractButton::clicked fires on user clicks only, not on setChecked(). The handlers below
    // can therefore change boxes without setting one another off.
    for (QCheckBox *side : {m_top, m_left, m_right, m_bottom})
        connect(side, &QCheckBox::clicked, this, &BordersDialog::sideClicked);
    // Ticking Default clears the sides, and unticking it changes nothing else, so Default and the
    // sides are never both ticked by the user's own clicks.
    connect(m_default, &QCheckBox::clicked, this, [this](bool on) {
        if (on)
            for (QCheckBox *side : {m_top, m_left, m_right, m_bottom})
                side->setChecked(false);
    });
    // "No borders" leaves Default as it is. With Default unticked, store() then writes no sides
    // and frame_default false.
    connect(none, &QPushButton::clicked, this, [this] {
        for (QCheckBox *side : {m_top, m_left, m_right, m_bottom})
            side->setChecked(false);
    });
    // "All borders" ticks the four sides and unticks Default.
    connect(all, &QPushButton::clicked, this, [this] {
        for (QCheckBox *side : {m_top, m_left, m_right, m_bottom})
            side->setChecked(true);
        m_default->setChecked(false);
    });
    finish(lay);
}

void BordersDialog::sideClicked(bool on)
{
    // Unticking a side does not tick Default back, even when it was the last side ticked.
    if (on)
        m_default->setChecked(false);
}

void BordersDialog::load(const TableProperties &p)
{
    // The b_ fields are tested as numbers: any nonzero value counts as a shown side.
    const bool anySide = p.b_t || p.b_b || p.b_l || p.b_r;
    m_top->setChecked(p.b_t != 0);
    m_bottom->setChecked(p.b_b != 0);
    m_left->setChecked(p.b_l != 0);
    m_right->setChecked(p.b_r != 0);
    // A table without any side shown (FRAME=void) keeps Default unticked.
    m_default->setChecked(!anySide && p.frame_default);
    // An empty stored thickness is shown as "1", the same value a new dialog starts with.
    m_thickness->setText(p.b_borderthickness.isEmpty() ? QStringLiteral("1") : p.b_borderthickness);
}

void BordersDialog::store(TableProperties &p) const
{
    // When Default is ticked, every side is written as false, whatever its box shows. For example,
    // Default with Top ticked stores b_t false.
    p.frame_default = m_default->isChecked();
    // A side is stored as true only when Default is off and its box is ticked.
    p.b_t = !p.frame_default && m_top->isChecked();
    p.b_b = !p.frame_default && m_bottom->isChecked();
    p.b_l = !p.frame_default && m_left->isChecked();
    p.b_r = !p.frame_default && m_right->isChecked();
    p.b_borderthickness = m_thickness->text();
}

// ---------------------------------------------------------------------------

RulesDialog::RulesDialog(QWidget *parent)
    : TablePropertyDialog(QStringLiteral("tablerules"), QStringLiteral("Table Rules"), parent)
{
    // As in the caption dialog, the index is the Rules enum value, 0..5 in this order.
    m_rule[0] = radio("rule_default", QStringLiteral("Default"));
    m_rule[1] = radio("rule_noborders", QStringLiteral("No interior table borders"));
    m_rule[2] = radio("rule_hbf", QStringLiteral("Display horizontal borders between Header, Body and Footer"));
    m_rule[3] = radio("rule_allrows", QStringLiteral("Display horizontal borders between all table rows"));
    m_rule[4] = radio("rules_allcols", QStringLiteral("Display vertical borders between all table columns"));
    m_rule[5] = radio("rules_everything", QStringLiteral("Display a border on all rows and columns"));
    m_rule[0]->setChecked(true);
    auto *lay = new QVBoxLayout;
    lay->addWidget(optionFrame(QStringLiteral("Rule Options"),
                               {m_rule[0], m_rule[1], m_rule[2], m_rule[3], m_rule[4], m_rule[5]}, this));
    finish(lay);
}

// int(p.rules) must lie in 0..5 to index m_rule.
void RulesDialog::load(const TableProperties &p) { m_rule[int(p.rules)]->setChecked(true); }

void RulesDialog::store(TableProperties &p) const
{
    for (int i = 0; i < 6; ++i)
        if (m_rule[i]->isChecked())
            p.rules = TableProperties::Rules(i);
}

// ---------------------------------------------------------------------------

ColoursDialog::ColoursDialog(AppContext &ctx, const QString &name, const QString &caption, QWidget *parent)
    : TablePropertyDialog(name, caption, parent)
    , m_ctx(ctx)
{
    static const char *const texts[4] = {"bg_text", "b_colour", "colour_light", "colour_dark"};
    static const char *const swatches[4] = {"bgcolour_rep", "border_rep", "blight_rep", "bdark_rep"};
    const QString labels[4] = {QStringLiteral("Background Colour"), QStringLiteral("Border Colour"),
                               QStringLiteral("Border Colour Light"), QStringLiteral("Border Colour Dark")};
    auto *lay = new QVBoxLayout;
    auto *grid = new QGridLayout;
    for (int i = 0; i < 4; ++i) {
        auto *label = new QLabel(labels[i], this);
        m_text[i] = lineEdit(texts[i], this, 90);
        // The colour texts are read-only. They change only through a swatch click, "Clear
        // Colours", or setColours() and load().
        m_text[i]->setReadOnly(true);
        label->setBuddy(m_text[i]);
        m_swatch[i] = new ColourSwatch(this);
        m_swatch[i]->setObjectName(QString::fromLatin1(swatches[i]));
        m_swatch[i]->setToolTip(labels[i]);
        grid->addWidget(label, i, 0);
        grid->addWidget(m_text[i], i, 1);
        grid->addWidget(m_swatch[i], i, 2);
        // i is captured by value, so each swatch calls pick() with its own row: 0 background, 1
        // border, 2 border light, 3 border dark.
        connect(m_swatch[i], &ColourSwatch::clicked, this, [this, i] { pick(i); });
    }
    lay->addLayout(grid);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Click box to select colour"), this));
    row->addStretch(1);
    auto *clear = new QPushButton(QStringLiteral("Clear Colours"), this);
    clear->setObjectName(QStringLiteral("Command3"));
    clear->setAutoDefault(false);
    row->addWidget(clear);
    lay->addLayout(row);
    connect(clear, &QPushButton::clicked, this, &ColoursDialog::clearColours);
    finish(lay);
}

void ColoursDialog::pick(int which)
{
    // A cancelled colour dialog changes nothing.
    const std::optional<QColor> c = m_ctx.prompts().colour(m_last, windowTitle());
    // An invalid colour is treated the same as a cancelled dialog.
    if (!c || !c->isValid())
        return;
    // m_last is shared by the four swatches, so the colour picker opens on the colour picked last,
    // on any row, starting from black.
    m_last = *c;
    m_swatch[which]->setColour(*c);
    // The text shows the colour as ColourCodec::htmlOf() writes it. The swatch shows the QColor
    // itself.
    m_text[which]->setText(ColourCodec::htmlOf(*c));
}

void ColoursDialog::setColours(const QStringList &four)
{
    for (int i = 0; i < 4; ++i) {
        // QStringList::value() returns an empty string past the end, so a list shorter than four
        // clears the missing rows.
        const QString t = four.value(i);
        m_text[i]->setText(t);
        // An empty text clears its swatch. A non-empty text is kept as given and is converted
        // through ColourCodec only to colour the swatch.
        if (t.isEmpty())
            m_swatch[i]->clearColour();
        else
            m_swatch[i]->setColour(
                ColourCodec::fromDialogNumber(ColourCodec::parseDialogText(ColourCodec::colourToDialog(t))));
    }
}

QStringList ColoursDialog::colours() const
{
    // The order here is the order store() and the callers rely on: background, border, border
    // light, border dark.
    return {m_text[0]->text(), m_text[1]->text(), m_text[2]->text(), m_text[3]->text()};
}

void ColoursDialog::clearColours()
{
    for (int i = 0; i < 4; ++i) {
        m_text[i]->clear();
        m_swatch[i]->clearColour();
    }
}

void ColoursDialog::load(const TableProperties &p)
{
    // The same dialog serves the whole table and a single cell. This overload maps the tcs_ fields
    // in the order setColours() expects.
    setColours({p.tcs_bgcolour, p.tcs_bordercolour, p.tcs_bordercolourlight, p.tcs_bordercolourdark});
}

void ColoursDialog::store(TableProperties &p) const
{
    const QStringList c = colours();
    p.tcs_bgcolour = c[0];
    p.tcs_bordercolour = c[1];
    p.tcs_bordercolourlight = c[2];
    p.tcs_bordercolourdark = c[3];
}

void ColoursDialog::load(const TableCell &c)
{
    // The cell overload uses the same four positions, taken from the cell's own colour fields.
    setColours({c.bgcolour, c.bordercolour, c.bordercolourlight, c.bordercolourdark});
}

void ColoursDialog::store(TableCell &cell) const
{
    const QStringList c = colours();
    cell.bgcolour = c[0];
    cell.bordercolour = c[1];
    cell.bordercolourlight = c[2];
    cell.bordercolourdark = c[3];
}

// ---------------------------------------------------------------------------

TableAlignmentDialog::TableAlignmentDialog(QWidget *parent)
    : TablePropertyDialog(QStringLiteral("tablealignment"), QStringLiteral("Alignment"), parent)
{
    m_align[0] = radio("align_none", QStringLiteral("None"));
    m_align[1] = radio("align_left", QStringLiteral("Left"));
    m_align[2] = radio("align_right", QStringLiteral("Right"));
    // Index 0 of the vertical group is "Center", the default. Index 1 is Top and index 2 is
    // Bottom, matching TableProperties::VAlign by value.
    m_valign[0] = radio("align_center", QStringLiteral("Center"));
    m_valign[1] = radio("align_top", QStringLiteral("Top"));
    m_valign[2] = radio("align_bottom", QStringLiteral("Bottom"));
    m_align[0]->setChecked(true);
    m_valign[0]->setChecked(true);
    auto *lay = new QHBoxLayout;
    lay->addWidget(optionFrame(QStringLiteral("Alignment"), {m_align[0], m_align[1], m_align[2]}, this));
    lay->addWidget(optionFrame(QStringLiteral("V Alignment"), {m_valign[0], m_valign[1], m_valign[2]}, this));
    finish(lay);
}

void TableAlignmentDialog::load(const TableProperties &p)
{
    m_align[int(p.align)]->setChecked(true);
    m_valign[int(p.valign)]->setChecked(true);
}

void TableAlignmentDialog::store(TableProperties &p) const
{
    // Both groups have three buttons, so one loop stores both. Each enum is cast from the checked
    // button's index.
    for (int i = 0; i < 3; ++i) {
        if (m_align[i]->isChecked())
            p.align = TableProperties::Align(i);
        if (m_valign[i]->isChecked())
            p.valign = TableProperties::VAlign(i);
    }
}

// ---------------------------------------------------------------------------

DimensionsDialog::DimensionsDialog(QWidget *parent)
    : TablePropertyDialog(QStringLiteral("tabledimensions"), QStringLiteral("Width/Height"), parent)
{
    auto *lay = new QHBoxLayout;
    auto *sizes = new QGridLayout;
    auto *wl = new QLabel(QStringLiteral("Width"), this);
    auto *hl = new QLabel(QStringLiteral("Height"), this);
    m_width = lineEdit("table_width", this, 70);
    m_height = lineEdit("table_height", this, 70);
    wl->setBuddy(m_width);
    hl->setBuddy(m_height);
    checkNumberOnLeave(m_width);
    checkNumberOnLeave(m_height);
    sizes->addWidget(wl, 0, 0);
    sizes->addWidget(m_width, 0, 1);
    sizes->addWidget(hl, 1, 0);
    sizes->addWidget(m_height, 1, 1);
    sizes->setRowStretch(2, 1);
    lay->addLayout(sizes);
    m_pixels = radio("tablepixels", QStringLiteral("Pixels"));
    m_percentage = radio("percentage", QStringLiteral("% of page width"));
    // The unit starts as a percentage of the page width, and store() writes Percentage whenever
    // that button is checked.
    m_percentage->setChecked(true);
    lay->addWidget(optionFrame(QStringLiteral("Units"), {m_pixels, m_percentage}, this));
    finish(lay);
}

void DimensionsDialog::load(const TableProperties &p)
{
    m_width->setText(p.ds_width);
    m_height->setText(p.ds_height);
    (p.unit == TableProperties::SizeUnit::Pixels ? m_pixels : m_percentage)->setChecked(true);
}

void DimensionsDialog::store(TableProperties &p) const
{
    p.ds_width = m_width->text();
    p.ds_height = m_height->text();
    // Width and height are stored as the raw box texts, so an empty box stores an empty string.
    p.unit = m_percentage->isChecked() ? TableProperties::SizeUnit::Percentage : TableProperties::SizeUnit::Pixels;
}

// ---------------------------------------------------------------------------

namespace {
// Index 0 is the empty string, which stands for None. The indexes match the m_align and m_valign
// buttons built below.
const char *const kCellAligns[4] = {"", "left", "right", "center"};
const char *const kCellVAligns[5] = {"", "top", "middle", "bottom", "baseline"};
} // namespace

CellAlignmentDialog::CellAlignmentDialog(QWidget *parent)
    : TablePropertyDialog(QStringLiteral("cell_alignment"), QStringLiteral("Cell Alignment"), parent)
{
    m_align[0] = radio("align_none", QStringLiteral("None"));
    m_align[1] = radio("align_left", QStringLiteral("Left"));
    m_align[2] = radio("align_right", QStringLiteral("Right"));
    m_align[3] = radio("align_center", QStringLiteral("Center"));
    m_valign[0] = radio("valign_none", QStringLiteral("None"));
    m_valign[1] = radio("valign_top", QStringLiteral("Top"));
    m_valign[2] = radio("valign_middle", QStringLiteral("Middle"));
    m_valign[3] = radio("valign_bottom", QStringLiteral("Bottom"));
    m_valign[4] = radio("valign_baseline", QStringLiteral("Baseline"));
    m_align[0]->setChecked(true);
    m_valign[0]->setChecked(true);
    auto *lay = new QHBoxLayout;
    lay->addWidget(optionFrame(QStringLiteral("Alignment"), {m_align[0], m_align[1], m_align[2], m_align[3]}, this));
    lay->addWidget(optionFrame(QStringLiteral("V Alignment"),
                               {m_valign[0], m_valign[1], m_valign[2], m_valign[3], m_valign[4]}, this));
    finish(lay);
}

void CellAlignmentDialog::load(const TableCell &c)
{
    // Both groups are reset to None first, so a value that matches no entry still leaves a defined
    // choice.
    m_align[0]->setChecked(true);
    m_valign[0]->setChecked(true);
    // The match is exact and case-sensitive. An align such as "Left" or "justify" leaves None
    // checked, and a later store() writes the empty string in its place.
    for (int i = 1; i < 4; ++i)
        if (c.align == QLatin1String(kCellAligns[i]))
            m_align[i]->setChecked(true);
    for (int i = 1; i < 5; ++i)
        if (c.valign == QLatin1String(kCellVAligns[i]))
            m_valign[i]->setChecked(true);
}

void CellAlignmentDialog::store(TableCell &c) const
{
    // Storing None writes the empty string, not a missing value.
    for (int i = 0; i < 4; ++i)
        if (m_align[i]->isChecked())
            c.align = QString::fromLatin1(kCellAligns[i]);
    for (int i = 0; i < 5; ++i)
        if (m_valign[i]->isChecked())
            c.valign = QString::fromLatin1(kCellVAligns[i]);
}

// ---------------------------------------------------------------------------

SpanningDialog::SpanningDialog(QWidget *parent)
    : TablePropertyDialog(QStringLiteral("spanning"), QStringLiteral("Column/Row Spanning"), parent)
{
    // Builds one spanning frame: a None and Span pair in their own exclusive group, the amount box
    // beside Span, and its unit label.
    auto frame = [this](const QString &title, QRadioButton *none, QRadioButton *span, QLineEdit *amount,
                        const QString &unit) {
        auto *box = new QGroupBox(title, this);
        auto *grid = new QGridLayout(box);
        auto *group = new QButtonGroup(box);
        group->addButton(none);
        group->addButton(span);
        // The radio buttons and the amount box were created with other parents, and are moved into
        // the frame here.
        none->setParent(box);
        span->setParent(box);
        amount->setParent(box);
        grid->addWidget(none, 0, 0);
        grid->addWidget(span, 1, 0);
        grid->addWidget(amount, 1, 1);
        grid->addWidget(new QLabel(unit, box), 1, 2);
        grid->setColumnStretch(3, 1);
        none->setChecked(true);
        amount->setText(QStringLiteral("1"));
        // The amount starts at "1" and disabled, because None is checked. The toggled connection
        // below enables it exactly while Span is checked.
        amount->setEnabled(false);
        checkNumberOnLeave(amount);
        connect(span, &QRadioButton::toggled, amount, &QLineEdit::setEnabled);
        return box;
    };
    m_colNone = radio("Option1", QStringLiteral("None"));
    m_colSpan = radio("Option2", QStringLiteral("Span"));
    m_colAmount = lineEdit("colspanamount", this, 50);
    m_rowNone = radio("Option3", QStringLiteral("None"));
    m_rowSpan = radio("Option4", QStringLiteral("Span"));
    m_rowAmount = lineEdit("rowspanamount", this, 50);
    auto *lay = new QHBoxLayout;
    lay->addWidget(
        frame(QStringLiteral("Column Spanning"), m_colNone, m_colSpan, m_colAmount, QStringLiteral("columns")));
    lay->addWidget(frame(QStringLiteral("Row Spanning"), m_rowNone, m_rowSpan, m_rowAmount, QStringLiteral("rows")));
    finish(lay);
}

void SpanningDialog::load(const TableCell &c)
{
    // A zero span leaves the frame as it already is. A nonzero span checks Span, which through
    // toggled also enables the amount box.
    if (c.colspan != 0) {
        m_colSpan->setChecked(true);
        m_colAmount->setText(QString::number(c.colspan));
    }
    if (c.rowspan != 0) {
        m_rowSpan->setChecked(true);
        m_rowAmount->setText(QString::number(c.rowspan));
    }
}

void SpanningDialog::store(TableCell &c) const
{
    // When Span is checked, the amount is read through spanAmount(). An amount of 0 stores 0, the
    // same value that None stores.
    c.colspan = m_colSpan->isChecked() ? spanAmount(m_colAmount->text()) : int16_t(0);
    c.rowspan = m_rowSpan->isChecked() ? spanAmount(m_rowAmount->text()) : int16_t(0);
}
