#pragma once

#include "table/TableModel.h"
#include "table/TableReadBack.h"

#include <QDialog>
#include <QPointer>
#include <functional>

class AppContext;
class BordersDialog;
class ColoursDialog;
class DimensionsDialog;
class EditorBuffer;
class QCheckBox;
class QLineEdit;
class QModelIndex;
class QPlainTextEdit;
class QTableView;
class RulesDialog;
class TableAlignmentDialog;
class TableCaptionDialog;
class TableGridModel;

// The Table Designer (`supertable`): the user lays a table out cell by cell,
// sets table-wide and per-cell attributes through the property dialogs, and
// "OK" writes the whole table into the document that is active then.
//
// When it opens over a selection (and editing selections is allowed), the
// selection is first read back into the model, so an existing table can be
// edited and written again in place. Modeless; closing it (OK, Cancel,
// Escape) closes its property dialogs and discards the model.
class TableDesigner : public QDialog {
    Q_OBJECT
public:
    // activeBuffer gives the active document's text, or nullptr when no
    // document is open; it is asked when the designer opens and on "OK".
    TableDesigner(AppContext &ctx, std::function<EditorBuffer *()> activeBuffer, QWidget *parent = nullptr);
    ~TableDesigner() override;

    TableModel &model() { return m_model; }
    const TableReadBack::Result &readBackResult() const { return m_readBack; }
    QTableView *grid() const { return m_gridView; }
    // The current cell, 1-based; 0 when there is none.
    int currentRow() const { return m_row; }
    int currentColumn() const { return m_col; }
    // Selects a grid cell as a click on it does (1-based).
    void selectCell(int row, int column);

    // The table text as "OK" would write it now: the table-wide values are
    // those of the model, or those that an open, unconfirmed Table Caption,
    // Alignment or Table Colours dialog shows.
    QString tableText() const;
    TableProperties effectiveProperties() const;

    static constexpr int HelpContext = 61;

public slots:
    // "OK": writes the table into the active document and closes.
    void accept() override;
    // "Cancel" and Escape: closes without writing.
    void reject() override;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void buildUi();
    void applyReadBack();
    void showCurrentCell(bool takeFocus);
    void currentChanged(const QModelIndex &current);
    void refreshSizes();
    bool hasCurrentCell() const;
    TableCell *currentCell();

    void addRow();
    void addColumn();
    void deleteRow();
    void deleteColumn();
    void clearTable();

    void openCaption();
    void openAlignment();
    void openColours();
    void openBorders();
    void openRules();
    void openDimensions();
    void openCellAlignment();
    void openCellColours();
    void openSpanning();

    enum class FileTarget { TableBackground, CellContents, CellBackground };
    void pickFile(FileTarget target);
    void pickLink(FileTarget target);

    void message(const QString &text);

    AppContext &m_ctx;
    std::function<EditorBuffer *()> m_activeBuffer;
    TableModel m_model;
    TableReadBack::Result m_readBack;
    // The read-back skipped part of a selected table: "OK" then keeps the
    // selection and puts the new table after it.
    bool m_keepSelection = false;
    TableGridModel *m_grid = nullptr;
    QTableView *m_gridView = nullptr;
    int m_row = 0;
    int m_col = 0;
    bool m_loading = false;
    bool m_centred = false;

    QLineEdit *m_tableBackground = nullptr;
    QLineEdit *m_header = nullptr;
    QLineEdit *m_body = nullptr;
    QLineEdit *m_footer = nullptr;
    QLineEdit *m_padding = nullptr;
    QLineEdit *m_spacing = nullptr;
    QLineEdit *m_totalCols = nullptr;
    QLineEdit *m_totalRows = nullptr;
    QLineEdit *m_column = nullptr;
    QLineEdit *m_rowBox = nullptr;
    QPlainTextEdit *m_contents = nullptr;
    QLineEdit *m_cellBackground = nullptr;
    QCheckBox *m_noWrap = nullptr;

    QPointer<TableCaptionDialog> m_captionDialog;
    QPointer<TableAlignmentDialog> m_alignmentDialog;
    QPointer<ColoursDialog> m_coloursDialog;
    QPointer<BordersDialog> m_bordersDialog;
    QPointer<RulesDialog> m_rulesDialog;
    QPointer<DimensionsDialog> m_dimensionsDialog;
};
