#pragma once

#include <QString>
#include <cstdint>
#include <vector>

// One cell of a designed table. Text fields are never absent, only empty.
struct TableCell {
    QString background;        // BACKGROUND, quoted
    QString contents;          // everything between <TD ...> and </TD>, written unchanged
    QString bgcolour;          // BGCOLOR, quoted (#RRGGBB or empty)
    QString bordercolour;      // BORDERCOLOR, quoted
    QString bordercolourlight; // BORDERCOLORLIGHT, quoted
    QString bordercolourdark;  // BORDERCOLORDARK, quoted
    QString align;             // "left", "right", "center" or empty; ALIGN, unquoted
    QString valign;            // "top", "middle", "bottom", "baseline" or empty; VALIGN, unquoted
    int16_t nowrap = 0;        // 1: NOWRAP
    int16_t rowspan = 0;       // ROWSPAN when > 0
    int16_t colspan = 0;       // COLSPAN when > 0

    bool operator==(const TableCell &) const = default;
};

// The table-wide settings. The designer and its property dialogs load from
// and write back into these fields.
struct TableProperties {
    enum class Rules { Default, None, Basic, Rows, Cols, All }; // trs_1 .. trs_6
    enum class SizeUnit { Pixels, Percentage };                  // ds_pixels, ds_percentage
    enum class Align { None, Left, Right };                      // as_alignnone, as_alignleft, as_alignright
    enum class VAlign { Center, Top, Bottom };                   // as_valigncenter, as_valigntop, as_valignbottom
    enum class CaptionAlign { None, Left, Right, Center };       // cs_alignnone .. cs_aligncenter
    enum class CaptionVAlign { None, Top, Bottom };              // cs_valignnone, cs_valigntop, cs_valignbottom

    // Borders
    QString b_borderthickness; // empty: the Borders dialog shows "1" and BORDER=1 is written
    bool frame_default = true; // no FRAME attribute at all
    int16_t b_t = 0, b_b = 0, b_l = 0, b_r = 0;
    Rules rules = Rules::Default;

    // The designer's own boxes
    QString cell_spacing;
    QString cell_padding;
    QString table_background;
    QString table_header, table_body, table_footer;

    // Width/Height
    QString ds_width, ds_height;
    SizeUnit unit = SizeUnit::Pixels;

    // Table alignment
    Align align = Align::None;
    VAlign valign = VAlign::Center;

    // Table colours
    QString tcs_bgcolour, tcs_bordercolour, tcs_bordercolourlight, tcs_bordercolourdark;

    // Caption
    QString cs_caption;
    CaptionAlign captionAlign = CaptionAlign::None;
    CaptionVAlign captionVAlign = CaptionVAlign::None;

    bool operator==(const TableProperties &) const = default;
};

// The whole state of one open Table Designer: R x C cells (both 1-based in
// the accessors, R >= 1 and C >= 1, every cell present) and the table-wide
// properties. Starts as 3 x 3 empty cells.
//
// The table never grows beyond MaxCells cells (nor MaxSide rows or
// columns): the growing operations report false instead.
class TableModel {
public:
    static constexpr int DefaultSize = 3;
    static constexpr int MaxSide = 32767;
    static constexpr qint64 MaxCells = 250000;

    TableModel(int rows = DefaultSize, int columns = DefaultSize);

    int rowCount() const { return int(m_rows.size()); }
    int columnCount() const { return m_columns; }

    // 1-based; the position must be inside the table.
    TableCell &cell(int row, int column) { return m_rows[size_t(row - 1)][size_t(column - 1)]; }
    const TableCell &cell(int row, int column) const { return m_rows[size_t(row - 1)][size_t(column - 1)]; }

    bool canAddRow() const;
    bool canAddColumn() const;
    // Inserts an empty row after row `after` (0 puts it first); the rows
    // below move down with all their fields.
    bool insertRowAfter(int after);
    // The same for an empty column right of column `after`.
    bool insertColumnAfter(int after);
    bool appendRow() { return insertRowAfter(rowCount()); }
    bool appendColumn() { return insertColumnAfter(columnCount()); }
    // Removes a row or column (1-based). Refused (false) for a position
    // outside the table and for the last remaining row or column.
    bool removeRow(int row);
    bool removeColumn(int column);
    // Empties every cell: text fields empty, nowrap, rowspan and colspan 0.
    // Size and properties stay.
    void clearCells();

    TableProperties props;

private:
    std::vector<std::vector<TableCell>> m_rows;
    int m_columns;
};

