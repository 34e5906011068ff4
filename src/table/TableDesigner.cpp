/*
 * Builds and runs the Table Designer dialog over a TableModel: a grid of cells, the table-wide
 * fields and property dialogs, the boxes of the current cell, and OK and Cancel. If a document has
 * a selection and editing selections is allowed, the constructor first reads the selected table
 * into the model. A grid selection sets m_row and m_col (1-based, 0 for none), which the cell
 * boxes and cell dialogs use. m_loading is set while the code itself fills the boxes, so their
 * change handlers don't write back. OK builds the table text from the model and from the modeless
 * dialogs that are still open, then places it in the active buffer.
 */
#include "table/TableDesigner.h"
#include "core/DialogStart.h"

#include "core/AppContext.h"
#include "widgets/Controls.h"
#include "widgets/Icons.h"
#include "core/PathHelpers.h"
#include "markup/FileReference.h"
#include "widgets/PictureButton.h"
#include "widgets/WindowPlacement.h"
#include "editor/DocumentFile.h"
#include "editor/EditorBuffer.h"
#include "table/TableDialogs.h"
#include "table/TableGenerator.h"
#include "table/TableGridModel.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

using Controls::button;
using Controls::label;

const QString kTitle = QStringLiteral("Pexora");
constexpr int kColumnWidth = 67; // 1000 twips

// A width of 0 leaves the box's width to the layout.
QLineEdit *box(const char *name, QWidget *parent, int width = 0)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    if (width > 0)
        e->setFixedWidth(width);
    return e;
}

// The read-only number boxes for the table's size and the current row and column; they take no
// focus, so Tab passes over them.
QLineEdit *display(const char *name, QWidget *parent)
{
    QLineEdit *e = box(name, parent, 48);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setAlignment(Qt::AlignRight);
    return e;
}

PictureButton *picture(PictureButton::Kind kind, const char *name, QWidget *parent)
{
    auto *b = new PictureButton(kind, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// Shows a modeless table dialog, loading it from the properties the first
// time. "OK" stores it back and hides it (it stays loaded with the values
// confirmed); "Cancel" discards it, so the next opening loads afresh.
template <typename D, typename Make>
void showModeless(QPointer<D> &slot, TableProperties &props, Make make)
{
    // The dialog is built and loaded only when the slot is empty: on the first opening, or after
    // Cancel deleted it, since the QPointer clears itself on deletion. props is captured by
    // reference, and both connections have the dialog as their context, so they end with it.
    if (!slot) {
        D *d = make();
        d->load(props);
        QObject::connect(d, &QDialog::accepted, d, [d, &props] { d->store(props); });
        // deleteLater is used because rejected is emitted from inside the dialog's own code.
        QObject::connect(d, &QDialog::rejected, d, [d] { d->deleteLater(); });
        slot = d;
    }
    slot->show();
    slot->raise();
    slot->activateWindow();
}

// The same for the modal ones.
template <typename D, typename Make>
void showModal(QPointer<D> &slot, TableProperties &props, Make make)
{
    if (!slot) {
        slot = make();
        slot->load(props);
    }
    // exec() runs an event loop, and the dialog may be deleted while it runs, so the pointer is
    // checked again before it is used.
    const int result = slot->exec();
    if (!slot)
        return;
    // An accepted dialog is kept, with its values, for the next opening; any other result deletes
    // it, so the next opening loads from props again.
    if (result == QDialog::Accepted) {
        slot->store(props);
    } else {
        slot->deleteLater();
        slot = nullptr;
    }
}

} // namespace

TableDesigner::TableDesigner(AppContext &ctx, std::function<EditorBuffer *()> activeBuffer, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_ctx(ctx)
    , m_activeBuffer(std::move(activeBuffer))
{
    setObjectName(QStringLiteral("supertable"));
    setWindowTitle(QStringLiteral("Table Designer"));
    setWindowIcon(QIcon(Icons::globe(32)));
    // Closing deletes the designer and, with it, the property dialogs built as its children.
    setAttribute(Qt::WA_DeleteOnClose);

    // The buffer function may be empty, and it may return null when no document is active.
    EditorBuffer *buffer = m_activeBuffer ? m_activeBuffer() : nullptr;
    // Edit mode needs a buffer, a non-empty selection and DontEditSelection switched off. The
    // read-back fills m_model before buildUi, because the table-wide boxes take their first text
    // from m_model.props.
    const bool editMode = buffer && !m_ctx.config.DontEditSelection && buffer->selectionLength() > 0;
    if (editMode) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_readBack = TableReadBack::read(buffer->selectedText(), m_model);
        QApplication::restoreOverrideCursor();
    }
    // applyReadBack and selectCell both need the grid view, so they must follow buildUi.
    buildUi();
    if (editMode)
        applyReadBack();
    else
        selectCell(1, 1);
}

TableDesigner::~TableDesigner() = default;

void TableDesigner::buildUi()
{
    // The view's rows and columns count from 0, while m_row and m_col count from 1; selectCell and
    // currentChanged convert between the two.
    m_grid = new TableGridModel(m_model, this);
    m_gridView = new QTableView(this);
    m_gridView->setObjectName(QStringLiteral("thegrid"));
    m_gridView->setAccessibleName(QStringLiteral("Table layout"));
    m_gridView->setModel(m_grid);
    m_gridView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_gridView->setSelectionBehavior(QAbstractItemView::SelectItems);
    // Cells can also be edited in the grid itself; contentsEdited then updates the contents box.
    m_gridView->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                | QAbstractItemView::AnyKeyPressed);
    m_gridView->setWordWrap(false);
    // With Tab navigation switched off in the grid, Tab moves the focus on to the next control.
    m_gridView->setTabKeyNavigation(false);
    m_gridView->horizontalHeader()->setDefaultSectionSize(kColumnWidth);
    m_gridView->horizontalHeader()->setMinimumSectionSize(24);
    // The row height is the font height plus 8 pixels, and rows can't be resized.
    m_gridView->verticalHeader()->setDefaultSectionSize(m_gridView->fontMetrics().height() + 8);
    m_gridView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_gridView->setMinimumSize(440, 230);
    // The current cell stays marked while the focus is in the cell's boxes.
    QPalette pal = m_gridView->palette();
    pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Highlight));
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText, pal.color(QPalette::Active, QPalette::HighlightedText));
    m_gridView->setPalette(pal);

    // Grid commands and size displays.
    auto *gridButtons = new QHBoxLayout;
    QPushButton *addRow = button("Command4", QStringLiteral("Add Row"), this);
    QPushButton *addCol = button("Command5", QStringLiteral("Add Column"), this);
    QPushButton *delRow = button("Command6", QStringLiteral("Delete Row"), this);
    QPushButton *delCol = button("Command7", QStringLiteral("Delete Column"), this);
    QPushButton *clear = button("Command8", QStringLiteral("Clear Table"), this);
    for (QPushButton *b : {addRow, addCol, delRow, delCol, clear})
        gridButtons->addWidget(b);
    gridButtons->addStretch(1);

    m_totalRows = display("total_rows", this);
    m_totalCols = display("total_cols", this);
    m_rowBox = display("row", this);
    m_column = display("column", this);
    auto *sizes = new QHBoxLayout;
    sizes->addWidget(label(QStringLiteral("Rows"), m_totalRows, this));
    sizes->addWidget(m_totalRows);
    sizes->addWidget(label(QStringLiteral("Cols"), m_totalCols, this));
    sizes->addWidget(m_totalCols);
    sizes->addSpacing(16);
    sizes->addWidget(label(QStringLiteral("Row"), m_rowBox, this));
    sizes->addWidget(m_rowBox);
    sizes->addWidget(label(QStringLiteral("Col"), m_column, this));
    sizes->addWidget(m_column);
    sizes->addStretch(1);

    auto *left = new QVBoxLayout;
    left->addWidget(m_gridView, 1);
    left->addLayout(gridButtons);
    left->addLayout(sizes);

    // Table-wide settings.
    auto *tableBox = new QGroupBox(QStringLiteral("Table"), this);
    auto *tableLay = new QVBoxLayout(tableBox);
    auto *dialogs = new QGridLayout;
    QPushButton *caption = button("Command9", QStringLiteral("Table Caption..."), tableBox);
    QPushButton *borders = button("Command18", QStringLiteral("Borders..."), tableBox);
    QPushButton *colours = button("Command16", QStringLiteral("Table Colours..."), tableBox);
    QPushButton *alignment = button("Command20", QStringLiteral("Alignment..."), tableBox);
    QPushButton *size = button("Command12", QStringLiteral("Width/Height..."), tableBox);
    QPushButton *rules = button("Command14", QStringLiteral("Rules..."), tableBox);
    dialogs->addWidget(caption, 0, 0);
    dialogs->addWidget(borders, 0, 1);
    dialogs->addWidget(colours, 1, 0);
    dialogs->addWidget(alignment, 1, 1);
    dialogs->addWidget(size, 2, 0);
    dialogs->addWidget(rules, 2, 1);
    tableLay->addLayout(dialogs);

    auto *fields = new QGridLayout;
    m_tableBackground = box("table_background", tableBox);
    auto *bg = new QHBoxLayout;
    bg->setSpacing(2);
    bg->addWidget(m_tableBackground, 1);
    PictureButton *openOne = picture(PictureButton::Open, "imgOpenone", tableBox);
    PictureButton *urlOne = picture(PictureButton::Link, "imgURLone", tableBox);
    bg->addWidget(openOne);
    bg->addWidget(urlOne);
    fields->addWidget(label(QStringLiteral("BGround"), m_tableBackground, tableBox), 0, 0);
    fields->addLayout(bg, 0, 1);
    m_padding = box("cell_padding", tableBox, 60);
    m_spacing = box("cell_spacing", tableBox, 60);
    auto *numbers = new QHBoxLayout;
    numbers->addWidget(m_padding);
    numbers->addSpacing(12);
    numbers->addWidget(label(QStringLiteral("Cell Spacing"), m_spacing, tableBox));
    numbers->addWidget(m_spacing);
    numbers->addStretch(1);
    fields->addWidget(label(QStringLiteral("Cell Padding"), m_padding, tableBox), 1, 0);
    fields->addLayout(numbers, 1, 1);
    m_header = box("table_header", tableBox);
    m_body = box("table_body", tableBox);
    m_footer = box("table_footer", tableBox);
    fields->addWidget(label(QStringLiteral("Header"), m_header, tableBox), 2, 0);
    fields->addWidget(m_header, 2, 1);
    fields->addWidget(label(QStringLiteral("Body"), m_body, tableBox), 3, 0);
    fields->addWidget(m_body, 3, 1);
    fields->addWidget(label(QStringLiteral("Footer"), m_footer, tableBox), 4, 0);
    fields->addWidget(m_footer, 4, 1);
    tableLay->addLayout(fields);
    tableLay->addStretch(1);
    tableBox->setFixedWidth(330);

    auto *top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addWidget(tableBox);

    // The current cell.
    auto *cellBox = new QGroupBox(QStringLiteral("Current Cell Specifications"), this);
    auto *cellLay = new QGridLayout(cellBox);
    m_contents = new QPlainTextEdit(cellBox);
    m_contents->setObjectName(QStringLiteral("cc_contents"));
    m_contents->setTabChangesFocus(true);
    // The box is four lines high, plus a margin.
    m_contents->setFixedHeight(m_contents->fontMetrics().lineSpacing() * 4 + 12);
    PictureButton *openTwo = picture(PictureButton::Open, "imgOpentwo", cellBox);
    PictureButton *urlTwo = picture(PictureButton::Link, "imgURLtwo", cellBox);
    auto *contentPics = new QVBoxLayout;
    contentPics->setSpacing(2);
    contentPics->addWidget(openTwo);
    contentPics->addWidget(urlTwo);
    contentPics->addStretch(1);
    auto *contentsLabel = label(QStringLiteral("Contents"), m_contents, cellBox);
    cellLay->addWidget(contentsLabel, 0, 0, Qt::AlignTop);
    cellLay->addWidget(m_contents, 0, 1);
    cellLay->addLayout(contentPics, 0, 2);

    m_cellBackground = box("cc_background", cellBox);
    PictureButton *openThree = picture(PictureButton::Open, "imgOpenthree", cellBox);
    PictureButton *urlThree = picture(PictureButton::Link, "imgURLthree", cellBox);
    auto *cellBg = new QHBoxLayout;
    cellBg->setSpacing(2);
    cellBg->addWidget(m_cellBackground, 1);
    cellBg->addWidget(openThree);
    cellBg->addWidget(urlThree);
    cellLay->addWidget(label(QStringLiteral("Background"), m_cellBackground, cellBox), 1, 0);
    cellLay->addLayout(cellBg, 1, 1, 1, 2);

    auto *cellButtons = new QVBoxLayout;
    QPushButton *cellAlign = button("Command19", QStringLiteral("Alignment..."), cellBox);
    QPushButton *cellColours = button("Command10", QStringLiteral("Colours..."), cellBox);
    QPushButton *spanning = button("Command11", QStringLiteral("Spanning..."), cellBox);
    m_noWrap = new QCheckBox(QStringLiteral("No word wrap"), cellBox);
    m_noWrap->setObjectName(QStringLiteral("no_wordwrap"));
    cellButtons->addWidget(cellAlign);
    cellButtons->addWidget(cellColours);
    cellButtons->addWidget(spanning);
    cellButtons->addWidget(m_noWrap);
    cellButtons->addStretch(1);
    cellLay->addLayout(cellButtons, 0, 3, 2, 1);
    cellLay->setColumnStretch(1, 1);

    // OK, Cancel, Help.
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("Command3"));
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("Command1"));
    auto *help = new QPushButton(QStringLiteral("Help"), this);
    help->setObjectName(QStringLiteral("Command2"));
    for (QPushButton *b : {ok, cancel, help}) {
        // With autoDefault off, pressing Enter in a box doesn't press OK, Cancel or Help.
        b->setAutoDefault(false);
        b->setMinimumWidth(88);
        bottom->addWidget(b);
    }

    auto *outer = new QVBoxLayout(this);
    outer->addLayout(top, 1);
    outer->addWidget(cellBox);
    outer->addLayout(bottom);
    // SetFixedSize fixes the dialog at its layout's size hint, so the window can't be resized.
    outer->setSizeConstraint(QLayout::SetFixedSize);

    // Wiring.
    connect(m_gridView->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &cur) { currentChanged(cur); });
    // A click also sends the focus to the contents box, with its text selected.
    connect(m_gridView, &QTableView::clicked, this, [this](const QModelIndex &i) {
        currentChanged(i);
        showCurrentCell(true);
    });
    connect(m_grid, &TableGridModel::contentsEdited, this, [this](int r, int c) {
        // Only an in-grid edit of the current cell affects the boxes, and it updates them without
        // moving the focus.
        if (r == m_row && c == m_col)
            showCurrentCell(false);
    });
    connect(addRow, &QPushButton::clicked, this, &TableDesigner::addRow);
    connect(addCol, &QPushButton::clicked, this, &TableDesigner::addColumn);
    connect(delRow, &QPushButton::clicked, this, &TableDesigner::deleteRow);
    connect(delCol, &QPushButton::clicked, this, &TableDesigner::deleteColumn);
    connect(clear, &QPushButton::clicked, this, &TableDesigner::clearTable);
    connect(caption, &QPushButton::clicked, this, &TableDesigner::openCaption);
    connect(borders, &QPushButton::clicked, this, &TableDesigner::openBorders);
    connect(colours, &QPushButton::clicked, this, &TableDesigner::openColours);
    connect(alignment, &QPushButton::clicked, this, &TableDesigner::openAlignment);
    connect(size, &QPushButton::clicked, this, &TableDesigner::openDimensions);
    connect(rules, &QPushButton::clicked, this, &TableDesigner::openRules);
    connect(cellAlign, &QPushButton::clicked, this, &TableDesigner::openCellAlignment);
    connect(cellColours, &QPushButton::clicked, this, &TableDesigner::openCellColours);
    connect(spanning, &QPushButton::clicked, this, &TableDesigner::openSpanning);
    connect(ok, &QPushButton::clicked, this, &TableDesigner::accept);
    connect(cancel, &QPushButton::clicked, this, &TableDesigner::reject);
    connect(help, &QPushButton::clicked, this, [this] {
        // showHelp may be unset, and then Help does nothing.
        if (m_ctx.showHelp)
            m_ctx.showHelp(HelpContext);
    });
    connect(openOne, &PictureButton::clicked, this, [this] { pickFile(FileTarget::TableBackground); });
    connect(openTwo, &PictureButton::clicked, this, [this] { pickFile(FileTarget::CellContents); });
    connect(openThree, &PictureButton::clicked, this, [this] { pickFile(FileTarget::CellBackground); });
    connect(urlOne, &PictureButton::clicked, this, [this] { pickLink(FileTarget::TableBackground); });
    connect(urlTwo, &PictureButton::clicked, this, [this] { pickLink(FileTarget::CellContents); });
    connect(urlThree, &PictureButton::clicked, this, [this] { pickLink(FileTarget::CellBackground); });

    // The table-wide boxes keep the properties up to date as they change.
    auto bind = [this](QLineEdit *e, QString TableProperties::*field) {
        e->setText(m_model.props.*field);
        connect(e, &QLineEdit::textChanged, this, [this, field](const QString &t) { m_model.props.*field = t; });
    };
    bind(m_tableBackground, &TableProperties::table_background);
    bind(m_header, &TableProperties::table_header);
    bind(m_body, &TableProperties::table_body);
    bind(m_footer, &TableProperties::table_footer);
    bind(m_padding, &TableProperties::cell_padding);
    bind(m_spacing, &TableProperties::cell_spacing);
    checkNumberOnLeave(m_padding);
    checkNumberOnLeave(m_spacing);

    // The current cell's boxes write into the cell.
    connect(m_contents, &QPlainTextEdit::textChanged, this, [this] {
        // No write happens while the code fills the box, or when no cell is current.
        if (m_loading || !hasCurrentCell())
            return;
        m_grid->setContents(m_row, m_col, m_contents->toPlainText());
    });
    connect(m_cellBackground, &QLineEdit::textChanged, this, [this](const QString &t) {
        // An emptied box leaves the cell's background as it was.
        if (m_loading || t.isEmpty())
            return;
        // Without a current cell currentCell returns null, and the text is dropped.
        if (TableCell *c = currentCell())
            c->background = t;
    });
    // clicked, unlike toggled, is not emitted by setChecked, so filling the boxes never writes to
    // the cell and no m_loading check is needed here.
    connect(m_noWrap, &QCheckBox::clicked, this, [this](bool on) {
        if (TableCell *c = currentCell())
            c->nowrap = on ? 1 : 0;
    });
    // No cell is current yet, so the row and column boxes start empty.
    refreshSizes();
}

void TableDesigner::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // The dialog is centred only the first time it is shown; after that it keeps wherever it was
    // moved.
    if (!m_centred) {
        m_centred = true;
        centreOnScreen(this);
    }
}

void TableDesigner::applyReadBack()
{
    // When no table was found, the grid starts at its top-left cell, as in a new table.
    if (!m_readBack.foundTable) {
        selectCell(1, 1);
        return;
    }
    // The current cell becomes row 2, column 2 (the table is at least 3 x 3).
    selectCell(2, 2);
    // This must follow selectCell, because selectCell calls refreshSizes, which would overwrite
    // these counts with the model's.
    if (m_readBack.endedAtTableEnd) {
        // Until the next cell selection, the sizes show what was read.
        m_totalRows->setText(QString::number(m_readBack.rowsRead));
        m_totalCols->setText(QString::number(m_readBack.lastRowCells));
    }
    if (m_readBack.truncated) {
        // m_keepSelection is passed on when OK places the table, so a partly read table is never
        // replaced.
        m_keepSelection = true;
        message(QStringLiteral("The selected table has more cells than the Table Designer can hold (%1); only the "
                               "first part of it was read. \"OK\" will put the new table after the selection "
                               "instead of replacing it.")
                    .arg(TableModel::MaxCells));
    }
}

bool TableDesigner::hasCurrentCell() const
{
    // For example, m_row 0 (no current cell) or a row beyond the table after a deletion both yield
    // false.
    return m_row >= 1 && m_row <= m_model.rowCount() && m_col >= 1 && m_col <= m_model.columnCount();
}

TableCell *TableDesigner::currentCell() { return hasCurrentCell() ? &m_model.cell(m_row, m_col) : nullptr; }

void TableDesigner::selectCell(int row, int column)
{
    // The 1-based cell becomes a 0-based index; a cell outside the table gives an invalid index,
    // and then nothing changes.
    const QModelIndex i = m_grid->index(row - 1, column - 1);
    if (!i.isValid())
        return;
    m_gridView->setCurrentIndex(i);
    m_gridView->scrollTo(i);
    // setCurrentIndex signals a change only when the index really moves, so currentChanged is also
    // called here directly, for a cell that was current already.
    currentChanged(i);
    showCurrentCell(true);
}

void TableDesigner::currentChanged(const QModelIndex &current)
{
    // An invalid index gives 0 for both, which hasCurrentCell treats as no current cell and
    // refreshSizes shows as empty boxes.
    m_row = current.isValid() ? current.row() + 1 : 0;
    m_col = current.isValid() ? current.column() + 1 : 0;
    showCurrentCell(false);
    refreshSizes();
}

void TableDesigner::refreshSizes()
{
    m_totalRows->setText(QString::number(m_model.rowCount()));
    m_totalCols->setText(QString::number(m_model.columnCount()));
    m_rowBox->setText(m_row > 0 ? QString::number(m_row) : QString());
    m_column->setText(m_col > 0 ? QString::number(m_col) : QString());
}

// Fills the current cell's boxes from the cell; with takeFocus the focus
// goes to the contents box with all of its text selected, as after a click.
void TableDesigner::showCurrentCell(bool takeFocus)
{
    const TableCell *c = currentCell();
    {
        // The boxes are filled while the guard holds m_loading, which the contents and background
        // handlers check before they write.
        FlagGuard guard(m_loading);
        m_noWrap->setChecked(c && c->nowrap == 1);
        m_cellBackground->setText(c ? c->background : QString());
        // The contents box is reset only when its text differs from the cell's, so an in-grid edit
        // that already matches leaves the cursor where it was.
        if (!c || m_contents->toPlainText() != c->contents)
            m_contents->setPlainText(c ? c->contents : QString());
    }
    if (takeFocus) {
        m_contents->setFocus(Qt::OtherFocusReason);
        m_contents->selectAll();
    }
}

void TableDesigner::message(const QString &text) { m_ctx.prompts().message(text, kTitle); }

// ---------------------------------------------------------------------------
// Grid commands

void TableDesigner::addRow()
{
    // m_row is clamped into 0..rowCount; with no current cell it is 0. A false result means the
    // cell limit was reached, and the table is unchanged.
    if (!m_grid->insertRowAfter(qBound(0, m_row, m_model.rowCount()))) {
        message(QStringLiteral("The table cannot have more than %1 cells.").arg(TableModel::MaxCells));
        return;
    }
    refreshSizes();
}

void TableDesigner::addColumn()
{
    // The same as addRow, for columns, with m_col clamped into 0..columnCount.
    if (!m_grid->insertColumnAfter(qBound(0, m_col, m_model.columnCount()))) {
        message(QStringLiteral("The table cannot have more than %1 cells.").arg(TableModel::MaxCells));
        return;
    }
    refreshSizes();
}

void TableDesigner::deleteRow()
{
    // m_row is outside the table when no cell is current.
    if (m_row < 1 || m_row > m_model.rowCount()) {
        message(QStringLiteral("No row has been selected."));
        return;
    }
    // The last row can't be deleted, so the table always keeps at least one row.
    if (m_model.rowCount() == 1) {
        message(QStringLiteral("You must have at least one row in your table."));
        return;
    }
    m_grid->removeRowAt(m_row);
    // The grid moves the current cell; show the cell that is current now.
    currentChanged(m_gridView->currentIndex());
}

void TableDesigner::deleteColumn()
{
    if (m_col < 1 || m_col > m_model.columnCount()) {
        message(QStringLiteral("No columns have been selected."));
        return;
    }
    if (m_model.columnCount() == 1) {
        message(QStringLiteral("You must have at least one column in your table."));
        return;
    }
    // The grid moves the current cell here too, and currentChanged shows the cell that is current
    // now.
    m_grid->removeColumnAt(m_col);
    currentChanged(m_gridView->currentIndex());
}

void TableDesigner::clearTable()
{
    // The cells are emptied but the table keeps its size. Afterwards the boxes are cleared under
    // the guard, so their handlers don't write again into the cells just cleared.
    m_grid->clearCells();
    FlagGuard guard(m_loading);
    m_contents->clear();
    m_cellBackground->clear();
    m_noWrap->setChecked(false);
}

// ---------------------------------------------------------------------------
// Property dialogs

void TableDesigner::openCaption()
{
    showModeless(m_captionDialog, m_model.props, [this] { return new TableCaptionDialog(this); });
}

void TableDesigner::openAlignment()
{
    showModeless(m_alignmentDialog, m_model.props, [this] { return new TableAlignmentDialog(this); });
}

void TableDesigner::openColours()
{
    showModeless(m_coloursDialog, m_model.props, [this] {
        return new ColoursDialog(m_ctx, QStringLiteral("tablecolours"), QStringLiteral("Table Colours"), this);
    });
}

void TableDesigner::openBorders()
{
    showModal(m_bordersDialog, m_model.props, [this] { return new BordersDialog(this); });
}

void TableDesigner::openRules()
{
    showModal(m_rulesDialog, m_model.props, [this] { return new RulesDialog(this); });
}

void TableDesigner::openDimensions()
{
    showModal(m_dimensionsDialog, m_model.props, [this] { return new DimensionsDialog(this); });
}

namespace {
// Runs a cell dialog modally over the current cell; its values go into the
// cell only when it was confirmed.
template <typename D>
void editCell(QPointer<D> d, TableModel &model, int row, int column)
{
    // The cell is looked up again after exec() and only if it is still within the table; the
    // values go back to the same row and column that were current when the dialog opened.
    d->load(model.cell(row, column));
    const int result = d->exec();
    if (!d)
        return;
    if (result == QDialog::Accepted && row <= model.rowCount() && column <= model.columnCount())
        d->store(model.cell(row, column));
    // Unlike the table dialogs, a cell dialog is deleted after each use, so each opening loads the
    // cell afresh.
    d->deleteLater();
}
} // namespace

void TableDesigner::openCellAlignment()
{
    // Without a current cell there is nothing to edit, and no dialog opens.
    if (hasCurrentCell())
        editCell(QPointer<CellAlignmentDialog>(new CellAlignmentDialog(this)), m_model, m_row, m_col);
}

void TableDesigner::openCellColours()
{
    if (hasCurrentCell())
        editCell(QPointer<ColoursDialog>(
                     new ColoursDialog(m_ctx, QStringLiteral("cell_colours"), QStringLiteral("Cell Colours"), this)),
                 m_model, m_row, m_col);
}

void TableDesigner::openSpanning()
{
    if (hasCurrentCell())
        editCell(QPointer<SpanningDialog>(new SpanningDialog(this)), m_model, m_row, m_col);
}

// ---------------------------------------------------------------------------
// Pickers

void TableDesigner::pickFile(FileTarget target)
{
    Prompts::FileRequest req;
    req.title = target == FileTarget::CellContents ? QStringLiteral("Select text file to use in cell...")
                                                   : QStringLiteral("Select image to use as background...");
    // The picker opens in the last folder an image was chosen from; if there is none, it opens in
    // the current directory.
    req.directory = m_ctx.config.ImageDir.isEmpty() ? m_ctx.currentDir : m_ctx.config.ImageDir;
    const std::optional<QString> path = m_ctx.prompts().openFile(req);
    // On Cancel or an empty path nothing changes, and the folder is not saved.
    if (!path || path->isEmpty())
        return;

    if (target == FileTarget::CellContents) {
        // The file is chosen before the current cell is checked, so without a current cell the
        // choice is dropped and the folder is not saved.
        if (!hasCurrentCell())
            return;
        DocumentFile::Loaded file;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const bool ok = DocumentFile::read(*path, &file);
        QApplication::restoreOverrideCursor();
        if (!ok) {
            message(QStringLiteral("Can't open file: ") + *path);
            return;
        }
        // The file's bytes are decoded as UTF-8; setting the box's text fires its handler, which
        // writes the text into the current cell.
        m_contents->setPlainText(QString::fromUtf8(file.text));
    } else {
        // FileReference::make builds the reference from the path, as a full path when
        // FullPathReferences is set. Setting the text of the matching box then goes into the
        // properties or into the cell through that box's handler.
        const QString ref = FileReference::make(*path, m_ctx.config.FullPathReferences);
        (target == FileTarget::TableBackground ? m_tableBackground : m_cellBackground)->setText(ref);
    }
    // The chosen file's folder becomes the image folder for the next picker, and the configuration
    // is saved. This is reached only after a file was used.
    m_ctx.config.ImageDir = QDir::toNativeSeparators(QFileInfo(*path).absolutePath());
    m_ctx.currentDir = dialogHomeDir(m_ctx);
    m_ctx.saveConfig();
}

void TableDesigner::pickLink(FileTarget target)
{
    const QString link = m_ctx.pickLink(this);
    // An empty link is taken as a cancel.
    if (link.isEmpty())
        return;
    switch (target) {
    case FileTarget::TableBackground: m_tableBackground->setText(link); break;
    case FileTarget::CellContents:
        // The backgrounds are set even without a current cell; a cell background is then dropped
        // by its box's handler, while the table background always reaches the properties.
        if (hasCurrentCell())
            m_contents->setPlainText(link);
        break;
    case FileTarget::CellBackground: m_cellBackground->setText(link); break;
    }
}

// ---------------------------------------------------------------------------
// OK and Cancel

TableProperties TableDesigner::effectiveProperties() const
{
    // m_model.props itself is never changed here; only the returned copy is.
    TableProperties p = m_model.props;
    // Open modeless dialogs that have not been confirmed speak for their values.
    if (m_captionDialog && m_captionDialog->isVisible())
        m_captionDialog->store(p);
    if (m_alignmentDialog && m_alignmentDialog->isVisible())
        m_alignmentDialog->store(p);
    if (m_coloursDialog && m_coloursDialog->isVisible())
        m_coloursDialog->store(p);
    return p;
}

// The text is built from the model's cells and the effective properties, so open and unconfirmed
// modeless dialogs count as well.
QString TableDesigner::tableText() const { return TableGenerator::generate(m_model, effectiveProperties()); }

void TableDesigner::accept()
{
    // The buffer is looked up at OK time, so the table goes into the document that is active then,
    // which may not be the one the table was read from.
    EditorBuffer *buffer = m_activeBuffer ? m_activeBuffer() : nullptr;
    // Without a buffer the designer stays open and nothing is lost.
    if (!buffer) {
        message(QStringLiteral("There is no document to put the table in."));
        return;
    }
    const QString text = tableText();
    // Placing the text gives the editor the focus.
    TableGenerator::place(*buffer, text, m_ctx.config.DontEditSelection || m_keepSelection);
    // The parent window is activated again, so the editor that now has the focus is in the front
    // window.
    if (QWidget *w = parentWidget())
        w->activateWindow();
    QDialog::accept();
}

void TableDesigner::reject() { QDialog::reject(); }
