/*
 * Holds the frame designer's dialogs: PreFrameDesigner asks whether the layout starts with rows or
 * columns and how many (2 to 4), and FrameDesigner edits a FrameLayout built from that answer
 * while FrameDrawing paints it. In FrameDesigner the outer list (rows or columns, by mode) picks a
 * group and refills the inner list; the two selections name the cell whose fields are shown, and
 * each field edit writes straight into that cell. Changes the code makes to controls run under
 * QSignalBlocker, so they don't loop back into the handlers. OK stores pending margins, inserts
 * the frame set text into the active buffer and warns when a BODY tag is found.
 */
#include "frames/FrameDesigner.h"

#include "core/AppContext.h"
#include "editor/EditorBuffer.h"
#include "widgets/Controls.h"
#include "widgets/Icons.h"
#include "widgets/PictureButton.h"
#include "widgets/WindowPlacement.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

using Controls::label;

QPushButton *button(const char *name, const QString &text, QWidget *parent)
{
    return Controls::button(name, text, parent, 88);
}

// Caption of the message boxes that addFrame and accept show.
const QString kTitle = QStringLiteral("Pexora");

QLineEdit *box(const char *name, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

// The number beside a scroll bar, for the keyboard: arrows, Page Up/Down
// and typed numbers. A typed number counts when it is complete (Enter or
// leaving the box), not at each digit.
QSpinBox *number(const char *name, int min, int max, const QString &accessible, QWidget *parent)
{
    auto *e = new QSpinBox(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setRange(min, max);
    e->setAlignment(Qt::AlignRight);
    // valueChanged then comes only on Enter, leaving the box or an arrow step; typing 50 would
    // otherwise first step the frame to 5.
    e->setKeyboardTracking(false);
    e->setAccessibleName(accessible);
    e->setFixedWidth(64);
    return e;
}

QScrollBar *bar(const char *name, int min, int max, const QString &accessible, QWidget *parent)
{
    auto *b = new QScrollBar(Qt::Horizontal, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setRange(min, max);
    b->setAccessibleName(accessible);
    // Only a minimum width is set, so the layout may stretch the bar.
    b->setMinimumWidth(120);
    // The number box beside it is in the Tab order; once clicked, the bar
    // takes the arrow and page keys as well, the way the box does: Left and
    // Down less, Right, Up and Page Up more (a scroll bar's own keys run
    // the other way for Left and Page Up).
    b->setFocusPolicy(Qt::ClickFocus);
    b->setInvertedControls(false);
    return b;
}

// Keeps a scroll bar and its number box showing the same value.
void pair(QScrollBar *b, QSpinBox *n)
{
    // The pair doesn't loop: each setValue emits valueChanged only when the value actually
    // changes. A value outside the other control's range is clamped to it.
    QObject::connect(b, &QScrollBar::valueChanged, n, &QSpinBox::setValue);
    QObject::connect(n, &QSpinBox::valueChanged, b, &QScrollBar::setValue);
}

// The tip serves as both tooltip and accessible name, since the button shows only a picture.
PictureButton *picture(const char *name, const QString &tip, QWidget *parent)
{
    auto *b = new PictureButton(PictureButton::Link, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(tip);
    b->setAccessibleName(tip);
    return b;
}

void helpButton(QPushButton *b, AppContext &ctx, int context)
{
    // ctx is captured by reference and must outlive the button; nothing happens while showHelp is
    // unset.
    QObject::connect(b, &QPushButton::clicked, b, [&ctx, context] {
        if (ctx.showHelp)
            ctx.showHelp(context);
    });
}

// Stores a margin box on Enter; the key goes no further, so it never
// presses a button of the dialog.
class EnterStores : public QObject {
public:
    // The filter is a child of the box it watches.
    EnterStores(QLineEdit *box, std::function<void()> store) : QObject(box), m_store(std::move(store))
    {
        box->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *e) override
    {
        // Enter is swallowed (true); focus loss stores too but is passed on (false), so the focus
        // still moves.
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(e)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                m_store();
                return true;
            }
        } else if (e->type() == QEvent::FocusOut) {
            m_store();
        }
        return false;
    }

private:
    std::function<void()> m_store;
};

} // namespace

// ---------------------------------------------------------------------------
// pre_frame_designer

PreFrameDesigner::PreFrameDesigner(AppContext &ctx, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("pre_frame_designer"));
    setWindowTitle(QStringLiteral("Frame Designer"));
    setWindowIcon(QIcon(Icons::globe(32)));

    auto *frame = new QGroupBox(QStringLiteral("How many rows or columns do you wish to start with?"), this);
    auto *grid = new QGridLayout(frame);
    m_rows = new QRadioButton(QStringLiteral("Rows"), frame);
    m_rows->setObjectName(QStringLiteral("Option1"));
    m_cols = new QRadioButton(QStringLiteral("Columns"), frame);
    m_cols->setObjectName(QStringLiteral("Option2"));
    // Both bars cover only 2 to 4; the chosen direction's box follows its bar.
    m_rowBar = bar("HScroll1", 2, 4, QStringLiteral("Number of rows"), frame);
    m_colBar = bar("HScroll2", 2, 4, QStringLiteral("Number of columns"), frame);
    // The box of the direction not chosen shows 1; the chosen one 2 to 4.
    m_rowNumber = number("pre_row_number", 2, 4, QStringLiteral("Number of rows"), frame);
    // Neither direction is chosen yet, so the column box is held at 1.
    m_colNumber = number("pre_col_number", 1, 1, QStringLiteral("Number of columns"), frame);
    // Only read on OK: each typed digit may count at once.
    m_rowNumber->setKeyboardTracking(true);
    m_colNumber->setKeyboardTracking(true);
    // Everything stays disabled, and OK too, until a direction is clicked and choose() runs.
    m_rowBar->setEnabled(false);
    m_colBar->setEnabled(false);
    m_rowNumber->setEnabled(false);
    m_colNumber->setEnabled(false);
    grid->addWidget(m_rows, 0, 0);
    grid->addWidget(m_rowBar, 0, 1);
    grid->addWidget(label(QStringLiteral("Number"), m_rowNumber, frame), 0, 2);
    grid->addWidget(m_rowNumber, 0, 3);
    grid->addWidget(m_cols, 1, 0);
    grid->addWidget(m_colBar, 1, 1);
    grid->addWidget(label(QStringLiteral("Number"), m_colNumber, frame), 1, 2);
    grid->addWidget(m_colNumber, 1, 3);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_ok = button("Command3", QStringLiteral("OK"), this);
    m_ok->setEnabled(false);
    m_ok->setDefault(true);
    QPushButton *help = button("Command2", QStringLiteral("Help"), this);
    QPushButton *cancel = button("Command1", QStringLiteral("Cancel"), this);
    buttons->addWidget(m_ok);
    buttons->addWidget(help);
    buttons->addWidget(cancel);

    auto *outer = new QVBoxLayout(this);
    outer->addWidget(frame);
    outer->addLayout(buttons);
    outer->setSizeConstraint(QLayout::SetFixedSize);

    // clicked rather than toggled, so only the user's click calls choose().
    connect(m_rows, &QRadioButton::clicked, this, [this] { choose(true); });
    connect(m_cols, &QRadioButton::clicked, this, [this] { choose(false); });
    pair(m_rowBar, m_rowNumber);
    pair(m_colBar, m_colNumber);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    helpButton(help, ctx, HelpContext);
}

void PreFrameDesigner::choose(bool rows)
{
    QScrollBar *on = rows ? m_rowBar : m_colBar;
    QScrollBar *off = rows ? m_colBar : m_rowBar;
    QSpinBox *onNumber = rows ? m_rowNumber : m_colNumber;
    QSpinBox *offNumber = rows ? m_colNumber : m_rowNumber;
    on->setEnabled(true);
    // The range is widened before setValue(2), which would otherwise be clamped to 1 after the box
    // was the unchosen one.
    onNumber->setRange(2, 4);
    onNumber->setEnabled(true);
    // Both are set because the bar emits nothing when it already holds 2, which happens when
    // switching back to an earlier direction.
    on->setValue(2);
    onNumber->setValue(2);
    off->setEnabled(false);
    {
        // Shows 1 without moving its bar, which stays within 2 to 4.
        const QSignalBlocker block(offNumber);
        offNumber->setRange(1, 1);
        offNumber->setValue(1);
    }
    offNumber->setEnabled(false);
    // Once enabled, OK stays enabled, since a radio button stays checked; mode() and count() thus
    // always read a chosen direction.
    m_ok->setEnabled(true);
}

FrameLayout::Mode PreFrameDesigner::mode() const
{
    // With neither button checked this would give ColumnsFirst, but OK cannot be pressed before a
    // choice.
    return m_rows->isChecked() ? FrameLayout::Mode::RowsFirst : FrameLayout::Mode::ColumnsFirst;
}

// The chosen direction's box, so 2 to 4.
int PreFrameDesigner::count() const { return m_rows->isChecked() ? m_rowNumber->value() : m_colNumber->value(); }

void PreFrameDesigner::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Centres on the first show only; later shows keep where the user moved the dialog.
    if (!m_centred) {
        m_centred = true;
        centreOnScreen(this);
    }
}

// ---------------------------------------------------------------------------
// frame_image

FrameDrawing::FrameDrawing(const FrameLayout &layout, QWidget *parent) : QWidget(parent), m_layout(layout)
{
    setObjectName(QStringLiteral("frame_image"));
    setFixedSize(sizeHint());
    setAccessibleName(QStringLiteral("Frame layout drawing"));
}

void FrameDrawing::setSelected(int row, int col)
{
    // row and col are compared with each placed frame's row and col in paintEvent; a pair that
    // matches none highlights nothing.
    m_row = row;
    m_col = col;
    update();
}

void FrameDrawing::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Dark));
    const QColor panel = palette().color(QPalette::Base);
    const QColor title = palette().color(QPalette::Button);
    const QColor highlight = palette().color(QPalette::Highlight);
    // rects() places every frame within the widget's current size.
    for (const FrameLayout::Placed &f : m_layout.rects(size())) {
        // The 1-pixel inset leaves a dark gap between frames; frames left under 3 pixels are not
        // drawn.
        const QRect r = f.rect.adjusted(1, 1, -1, -1);
        if (r.width() < 3 || r.height() < 3)
            continue;
        const bool sel = f.row == m_row && f.col == m_col;
        // A small window: a title strip over a white page, in a dark frame.
        p.fillRect(r, panel);
        // The title strip is a quarter of the height, at most 8 pixels: a height of 20 gives 5, a
        // height of 60 gives 8.
        const int strip = qMin(8, r.height() / 4);
        p.fillRect(QRect(r.left(), r.top(), r.width(), strip), sel ? highlight : title);
        p.setPen(QPen(sel ? highlight : palette().color(QPalette::Shadow), sel ? 2 : 1));
        // The selected frame's 2-pixel outline is inset one pixel more so it stays inside r.
        p.drawRect(sel ? r.adjusted(1, 1, -1, -1) : r.adjusted(0, 0, -1, -1));
    }
}

// ---------------------------------------------------------------------------
// frame_designer

FrameDesigner::FrameDesigner(AppContext &ctx, FrameLayout::Mode mode, int count,
                             std::function<EditorBuffer *()> activeBuffer, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_ctx(ctx)
    , m_activeBuffer(std::move(activeBuffer))
    , m_layout(mode, count)
{
    setObjectName(QStringLiteral("frame_designer"));
    setWindowTitle(QStringLiteral("Frame Designer - Microsoft Internet Explorer 3+ and Netscape 2+ Only"));
    setWindowIcon(QIcon(Icons::globe(32)));
    // buildUi must come first: fillLists fills the lists it creates and shows the first frame.
    buildUi();
    fillLists();
}

void FrameDesigner::buildUi()
{
    // In rows-first mode the row list is the outer list and the column list the inner one;
    // otherwise the other way round.
    const bool rowsFirst = m_layout.mode() == FrameLayout::Mode::RowsFirst;

    // Left: the two lists, the add button and the drawing.
    auto *lists = new QGridLayout;
    m_frameList = new QListWidget(this);
    m_frameList->setObjectName(QStringLiteral("frame_list"));
    m_rowList = new QListWidget(this);
    m_rowList->setObjectName(QStringLiteral("row_list"));
    for (QListWidget *l : {m_frameList, m_rowList})
        l->setFixedSize(110, 80);
    lists->addWidget(label(QStringLiteral("Current Column"), m_frameList, this), 0, 0);
    lists->addWidget(label(QStringLiteral("Current Row"), m_rowList, this), 0, 1);
    lists->addWidget(m_frameList, 1, 0);
    lists->addWidget(m_rowList, 1, 1);
    m_addCol = button("add_col", QStringLiteral("Add Column"), this);
    m_addRow = button("add_row", QStringLiteral("Add row"), this);
    // Only the button under the inner list shows, because addFrame adds a frame to the selected
    // outer group.
    m_addCol->setVisible(rowsFirst);
    m_addRow->setVisible(!rowsFirst);
    lists->addWidget(m_addCol, 2, 0);
    lists->addWidget(m_addRow, 2, 1);
    m_drawing = new FrameDrawing(m_layout, this);
    lists->addWidget(m_drawing, 3, 0, 1, 2, Qt::AlignCenter);

    // Right: the alternative address and the selected frame.
    auto *fields = new QGridLayout;
    m_alt = box("fd_alt", this);
    PictureButton *urlOne = picture("imgURLone", QStringLiteral("Choose the alternative document"), this);
    fields->addWidget(label(QStringLiteral("Alternative"), m_alt, this), 0, 0);
    fields->addWidget(m_alt, 0, 1);
    fields->addWidget(urlOne, 0, 2);

    auto *frameBox = new QGroupBox(QStringLiteral("Frame"), this);
    auto *fg = new QGridLayout(frameBox);
    m_name = box("cf_name", frameBox);
    m_url = box("frame_url", frameBox);
    PictureButton *urlTwo = picture("imgURLtwo", QStringLiteral("Choose the frame's document"), frameBox);
    fg->addWidget(label(QStringLiteral("Name"), m_name, frameBox), 0, 0);
    fg->addWidget(m_name, 0, 1, 1, 3);
    fg->addWidget(label(QStringLiteral("URL"), m_url, frameBox), 1, 0);
    fg->addWidget(m_url, 1, 1, 1, 3);
    fg->addWidget(urlTwo, 1, 4);

    auto *scroll = new QGroupBox(QStringLiteral("Scrolling"), frameBox);
    auto *sl = new QHBoxLayout(scroll);
    m_yes = new QRadioButton(QStringLiteral("Yes"), scroll);
    m_yes->setObjectName(QStringLiteral("scrolling_yes"));
    m_no = new QRadioButton(QStringLiteral("No"), scroll);
    m_no->setObjectName(QStringLiteral("scrolling_no"));
    m_auto = new QRadioButton(QStringLiteral("Auto"), scroll);
    m_auto->setObjectName(QStringLiteral("scrolling_auto"));
    sl->addWidget(m_yes);
    sl->addWidget(m_no);
    sl->addWidget(m_auto);
    fg->addWidget(scroll, 2, 0, 1, 3);
    m_resizable = new QCheckBox(QStringLiteral("Resizable"), frameBox);
    m_resizable->setObjectName(QStringLiteral("Check2"));
    fg->addWidget(m_resizable, 2, 3, 1, 2);

    m_marginW = box("frame_h", frameBox);
    m_marginH = box("Text6", frameBox);
    for (QLineEdit *e : {m_marginW, m_marginH})
        e->setFixedWidth(50);
    fg->addWidget(label(QStringLiteral("Margin width"), m_marginW, frameBox), 3, 0);
    fg->addWidget(m_marginW, 3, 1);
    fg->addWidget(label(QStringLiteral("Margin height"), m_marginH, frameBox), 3, 2);
    fg->addWidget(m_marginH, 3, 3);

    m_width = number("pwidth", 1, 100, QStringLiteral("Width in percent"), frameBox);
    m_height = number("pheight", 1, 100, QStringLiteral("Height in percent"), frameBox);
    m_widthBar = bar("HScroll1", 1, 100, QStringLiteral("Width in percent"), frameBox);
    m_heightBar = bar("HScroll2", 1, 100, QStringLiteral("Height in percent"), frameBox);
    fg->addWidget(label(QStringLiteral("Width"), m_width, frameBox), 4, 0);
    fg->addWidget(m_width, 4, 1);
    fg->addWidget(new QLabel(QStringLiteral("%"), frameBox), 4, 2);
    fg->addWidget(m_widthBar, 4, 3, 1, 2);
    fg->addWidget(label(QStringLiteral("Height"), m_height, frameBox), 5, 0);
    fg->addWidget(m_height, 5, 1);
    fg->addWidget(new QLabel(QStringLiteral("%"), frameBox), 5, 2);
    fg->addWidget(m_heightBar, 5, 3, 1, 2);
    fields->addWidget(frameBox, 1, 0, 1, 3);
    fields->setRowStretch(2, 1);

    auto *top = new QHBoxLayout;
    top->addLayout(lists);
    top->addLayout(fields, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton *ok = button("Command1", QStringLiteral("OK"), this);
    QPushButton *help = button("Command2", QStringLiteral("Help"), this);
    QPushButton *cancel = button("Command3", QStringLiteral("Cancel"), this);
    buttons->addWidget(ok);
    buttons->addWidget(help);
    buttons->addWidget(cancel);

    auto *outer = new QVBoxLayout(this);
    outer->addLayout(top);
    outer->addLayout(buttons);
    outer->setSizeConstraint(QLayout::SetFixedSize);

    // Wiring. The lists and bars speak only for the user: the designer's own
    // changes to them are made under QSignalBlocker.
    connect(rowsFirst ? m_rowList : m_frameList, &QListWidget::currentRowChanged, this, [this] { outerSelected(); });
    connect(rowsFirst ? m_frameList : m_rowList, &QListWidget::currentRowChanged, this, [this] { showFrame(); });
    // Both buttons reach addFrame, which works out from the mode which list is the inner one.
    connect(m_addCol, &QPushButton::clicked, this, &FrameDesigner::addFrame);
    connect(m_addRow, &QPushButton::clicked, this, &FrameDesigner::addFrame);
    // The bar and its number box both move the boundary; each shows the
    // size reached.
    connect(m_widthBar, &QScrollBar::valueChanged, this,
            [this](int v) { sizeBarMoved(FrameLayout::Axis::Width, v); });
    // The box and bar are not paired here; sizeBarMoved sets both to the size reached.
    connect(m_width, &QSpinBox::valueChanged, this, [this](int v) { sizeBarMoved(FrameLayout::Axis::Width, v); });
    connect(m_heightBar, &QScrollBar::valueChanged, this,
            [this](int v) { sizeBarMoved(FrameLayout::Axis::Height, v); });
    connect(m_height, &QSpinBox::valueChanged, this, [this](int v) { sizeBarMoved(FrameLayout::Axis::Height, v); });
    // The alternative belongs to the whole layout, not to a cell, so it is stored even with no
    // frame selected.
    connect(m_alt, &QLineEdit::textChanged, this, [this](const QString &t) { m_layout.alternative = t; });
    connect(m_name, &QLineEdit::textChanged, this, [this](const QString &t) {
        if (FrameCell *c = selected())
            c->name = t;
    });
    connect(m_url, &QLineEdit::textChanged, this, [this](const QString &t) {
        if (FrameCell *c = selected())
            c->src = t;
    });
    // toggled fires for the button turned off as well; only the one turned on writes, so the last
    // write is always the chosen value.
    auto scrolling = [this](QRadioButton *b, const char *value) {
        connect(b, &QRadioButton::toggled, this, [this, value](bool on) {
            if (FrameCell *c = selected(); c && on)
                c->scrolling = QString::fromLatin1(value);
        });
    };
    scrolling(m_yes, "YES");
    scrolling(m_no, "NO");
    scrolling(m_auto, "AUTO");
    connect(m_resizable, &QCheckBox::toggled, this, [this](bool on) {
        // The cell keeps the opposite of the box: checked Resizable means noresize false.
        if (FrameCell *c = selected())
            c->noresize = !on;
    });
    // Margins are stored only on Enter, on leaving the box or on OK, unlike the name and URL,
    // which are stored at each keystroke.
    m_marginWatchers[0] = new EnterStores(m_marginW, [this] { storeMargin(m_marginW, true); });
    m_marginWatchers[1] = new EnterStores(m_marginH, [this] { storeMargin(m_marginH, false); });
    connect(urlOne, &PictureButton::clicked, this, [this] {
        // An empty result leaves the box as it was.
        const QString link = m_ctx.pickLink(this);
        if (!link.isEmpty())
            m_alt->setText(link);
    });
    connect(urlTwo, &PictureButton::clicked, this, [this] {
        const QString link = m_ctx.pickLink(this);
        if (!link.isEmpty())
            m_url->setText(link);
    });
    connect(ok, &QPushButton::clicked, this, &FrameDesigner::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    helpButton(help, m_ctx, HelpContext);
}

FrameDesigner::~FrameDesigner()
{
    // The watchers are deleted here, ahead of the boxes they are children of.
    for (QObject *w : m_marginWatchers)
        delete w;
}

// The row list always gives the row and the frame list the column, whichever is outer.
int FrameDesigner::selectedRow() const { return m_rowList->currentRow(); }
int FrameDesigner::selectedColumn() const { return m_frameList->currentRow(); }

FrameCell *FrameDesigner::selected()
{
    const int r = selectedRow();
    const int c = selectedColumn();
    // Null when a list has no current row (-1), an index falls outside the layout's slots, or the
    // cell is unused; every field handler checks this, so edits with no frame selected are
    // dropped.
    if (r < 0 || c < 0 || r >= FrameLayout::Slots || c >= FrameLayout::Slots || !m_layout.cell(r, c).used)
        return nullptr;
    return &m_layout.cell(r, c);
}

void FrameDesigner::fillLists()
{
    const bool rowsFirst = m_layout.mode() == FrameLayout::Mode::RowsFirst;
    QListWidget *outer = rowsFirst ? m_rowList : m_frameList;
    const QString word = rowsFirst ? QStringLiteral("Row ") : QStringLiteral("Column ");
    {
        const QSignalBlocker block(outer);
        outer->clear();
        // Items are numbered from 1 ("Row 1", "Row 2" ...) while list indexes start at 0.
        for (int i = 1; i <= m_layout.outerCount(); ++i)
            outer->addItem(word + QString::number(i));
        // Under the blocker this emits nothing, so outerSelected is called once explicitly below.
        outer->setCurrentRow(0);
    }
    outerSelected();
}

void FrameDesigner::outerSelected()
{
    const bool rowsFirst = m_layout.mode() == FrameLayout::Mode::RowsFirst;
    QListWidget *outer = rowsFirst ? m_rowList : m_frameList;
    QListWidget *inner = rowsFirst ? m_frameList : m_rowList;
    const QString word = rowsFirst ? QStringLiteral("Column ") : QStringLiteral("Row ");
    // An empty outer list gives -1; group 0 is used instead.
    const int i = qMax(0, outer->currentRow());
    {
        const QSignalBlocker block(inner);
        inner->clear();
        for (int k = 1; k <= m_layout.framesIn(i); ++k)
            inner->addItem(word + QString::number(k));
        inner->setCurrentRow(0);
    }
    // The blocked setCurrentRow(0) did not reach showFrame, so it is called here.
    showFrame();
}

void FrameDesigner::showFrame()
{
    const FrameCell *c = selected();
    if (!c)
        return;
    // The margin boxes need no blocker: they have no textChanged handler, and EnterStores reacts
    // only to keys and focus.
    const QSignalBlocker b1(m_name), b2(m_url), b3(m_yes), b4(m_no), b5(m_auto), b6(m_resizable), b7(m_widthBar),
        b8(m_heightBar), b9(m_width), b10(m_height);
    m_name->setText(c->name);
    m_url->setText(c->src);
    m_yes->setChecked(c->scrolling == QLatin1String("YES"));
    m_no->setChecked(c->scrolling == QLatin1String("NO"));
    m_auto->setChecked(c->scrolling == QLatin1String("AUTO"));
    m_resizable->setChecked(!c->noresize);
    m_marginW->setText(QString::number(c->marginwidth));
    m_marginH->setText(QString::number(c->marginheight));
    m_width->setValue(c->width_pct);
    m_height->setValue(c->height_pct);
    m_widthBar->setValue(c->width_pct);
    m_heightBar->setValue(c->height_pct);
    // The drawing highlights the frame now shown in the fields.
    m_drawing->setSelected(selectedRow(), selectedColumn());
}

void FrameDesigner::addFrame()
{
    const bool rowsFirst = m_layout.mode() == FrameLayout::Mode::RowsFirst;
    QListWidget *outer = rowsFirst ? m_rowList : m_frameList;
    QListWidget *inner = rowsFirst ? m_frameList : m_rowList;
    const int i = outer->currentRow();
    // No outer group is selected, so there is nothing to add to.
    if (i < 0)
        return;
    const FrameLayout::AddResult r = m_layout.addFrame(i);
    if (r != FrameLayout::AddResult::Added) {
        // A refused add shows the layout's reason and leaves both lists as they were.
        m_ctx.prompts().message(m_layout.addMessage(r), kTitle);
        return;
    }
    {
        const QSignalBlocker block(inner);
        // The new item's number is the group's new frame count; the inner selection stays on the
        // frame already shown.
        inner->addItem((rowsFirst ? QStringLiteral("Column ") : QStringLiteral("Row ")) +
                       QString::number(m_layout.framesIn(i)));
    }
    showFrame(); // the split frame's size changed
}

void FrameDesigner::sizeBarMoved(FrameLayout::Axis axis, int value)
{
    // The position is read before stepping, because stepTo changes the cell's sizes, not the
    // selection.
    const int r = selectedRow();
    const int c = selectedColumn();
    if (!selected())
        return;
    m_layout.stepTo(axis, r, c, value);
    // Both controls show the size reached (a refused step sets them back).
    const FrameCell &cell = m_layout.cell(r, c);
    // The blockers keep these setValue calls from re-entering sizeBarMoved.
    const QSignalBlocker b1(m_widthBar), b2(m_heightBar), b3(m_width), b4(m_height);
    m_widthBar->setValue(cell.width_pct);
    m_heightBar->setValue(cell.height_pct);
    m_width->setValue(cell.width_pct);
    m_height->setValue(cell.height_pct);
    m_drawing->update();
}

void FrameDesigner::storeMargin(QLineEdit *box, bool width)
{
    const int v = FrameLayout::marginFromText(box->text());
    // The box is rewritten with the number kept, so it shows what counts; this happens even with
    // no frame selected.
    box->setText(QString::number(v));
    if (FrameCell *c = selected())
        (width ? c->marginwidth : c->marginheight) = v;
}

void FrameDesigner::accept()
{
    // A margin box's text still pending counts.
    storeMargin(m_marginW, true);
    storeMargin(m_marginH, false);
    // The buffer is looked up at OK time, so it is whichever document is active then.
    EditorBuffer *buffer = m_activeBuffer ? m_activeBuffer() : nullptr;
    if (!buffer) {
        m_ctx.prompts().message(QStringLiteral("There is no document to put the frame set in."), kTitle);
        // Without a document the message shows and the dialog stays open with its layout.
        return;
    }
    // A result of 0 or more means a BODY tag was found; the frame set is inserted anyway and the
    // dialog closes after the warning.
    if (FrameInsert::insertAndFindBody(*buffer, m_layout.frameSetText()) >= 0)
        m_ctx.prompts().message(
            QStringLiteral("This document contains a BODY tag, which will disable any frames you have created.\r\n"
                           "Please remove any BODY tags if you wish to use frames."),
            QStringLiteral("Warning!"), Prompts::Icon::Exclamation);
    QDialog::accept();
}

void FrameDesigner::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // As in PreFrameDesigner: centred on the first show only.
    if (!m_centred) {
        m_centred = true;
        centreOnScreen(this);
    }
}
