/*
 * Checks TableModel's shape and cell storage: the default three by three grid, inserting and
 * removing rows and columns at 1-based indices, refusals at the edges, clearing, and the MaxCells
 * bound. The marked helper gives each cell values derived from its own row and column. After a
 * structural change, each cell can then be compared with markedCell to show exactly which original
 * position it came from.
 */
#include "table/TableModel.h"

#include <gtest/gtest.h>

namespace {

// A table whose every cell is told apart by its contents and attributes.
TableModel marked(int rows, int cols)
{
    // Cells are addressed 1-based, from (1, 1) to (rows, cols).
    TableModel m(rows, cols);
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= cols; ++c) {
            TableCell &cell = m.cell(r, c);
            cell.contents = QStringLiteral("r%1c%2").arg(r).arg(c);
            cell.bgcolour = QStringLiteral("#0000%1%2").arg(r).arg(c);
            // Spans equal the row and column and nowrap alternates with parity, so no two cells of
            // one table compare equal.
            cell.rowspan = int16_t(r);
            cell.colspan = int16_t(c);
            cell.nowrap = (r + c) % 2;
        }
    return m;
}

// A marked cell depends only on its own r and c, so the corner of a marked(r, c) table equals cell
// (r, c) of any larger marked table.
TableCell markedCell(int r, int c) { return marked(r, c).cell(r, c); }

} // namespace

TEST(TableModel, StartsAsThreeByThreeEmptyCellsWithDefaults)
{
    TableModel m;
    EXPECT_EQ(m.rowCount(), 3);
    EXPECT_EQ(m.columnCount(), 3);
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c)
            EXPECT_EQ(m.cell(r, c), TableCell{});
    EXPECT_TRUE(m.props.frame_default);
    EXPECT_EQ(m.props.rules, TableProperties::Rules::Default);
    EXPECT_EQ(m.props.unit, TableProperties::SizeUnit::Pixels);
    EXPECT_EQ(m.props.valign, TableProperties::VAlign::Center);
}

TEST(TableModel, AddRowOnRowTwoPutsAnEmptyRowThirdAndMovesTheOldThirdRowDown)
{
    TableModel m = marked(3, 3);
    ASSERT_TRUE(m.insertRowAfter(2));
    ASSERT_EQ(m.rowCount(), 4);
    for (int c = 1; c <= 3; ++c) {
        EXPECT_EQ(m.cell(2, c), markedCell(2, c));
        // The new row compares equal to default cells, so nothing is copied into it from its
        // neighbours.
        EXPECT_EQ(m.cell(3, c), TableCell{});
        EXPECT_EQ(m.cell(4, c), markedCell(3, c)) << "old row 3 keeps its attributes";
    }
}

TEST(TableModel, AddColumnPutsAnEmptyColumnRightOfTheCurrentOne)
{
    TableModel m = marked(2, 3);
    ASSERT_TRUE(m.insertColumnAfter(1));
    ASSERT_EQ(m.columnCount(), 4);
    for (int r = 1; r <= 2; ++r) {
        EXPECT_EQ(m.cell(r, 1), markedCell(r, 1));
        EXPECT_EQ(m.cell(r, 2), TableCell{});
        // Columns right of the insertion shift by one: old column 2 lands at 3 and old column 3 at
        // 4.
        EXPECT_EQ(m.cell(r, 3), markedCell(r, 2));
        EXPECT_EQ(m.cell(r, 4), markedCell(r, 3));
    }
}

TEST(TableModel, DeletingAMiddleRowOrColumnKeepsEveryOtherCell)
{
    TableModel m = marked(4, 4);
    ASSERT_TRUE(m.removeRow(2));
    ASSERT_EQ(m.rowCount(), 3);
    for (int c = 1; c <= 4; ++c) {
        EXPECT_EQ(m.cell(1, c), markedCell(1, c));
        EXPECT_EQ(m.cell(2, c), markedCell(3, c));
        EXPECT_EQ(m.cell(3, c), markedCell(4, c));
    }
    // removeColumn works on the already shrunk 3x4 table. Afterwards column 3 holds the original
    // column 4 and row 3 the original row 4, as cell(3, 3) equalling markedCell(4, 4) shows.
    ASSERT_TRUE(m.removeColumn(3));
    ASSERT_EQ(m.columnCount(), 3);
    EXPECT_EQ(m.cell(1, 3), markedCell(1, 4));
    EXPECT_EQ(m.cell(3, 2), markedCell(4, 2));
    EXPECT_EQ(m.cell(3, 3), markedCell(4, 4));
}

TEST(TableModel, RefusesToDeleteTheLastRowOrColumnOrOutsideTheTable)
{
    TableModel m = marked(1, 1);
    // A 1x1 table refuses both removals, so a model never reaches zero rows or columns.
    EXPECT_FALSE(m.removeRow(1));
    EXPECT_FALSE(m.removeColumn(1));
    TableModel big = marked(3, 3);
    // Indices are 1-based and bounded by the current size: 0, 4 and -1 on a 3x3 table are refused,
    // and insertRowAfter accepts no row past the last.
    EXPECT_FALSE(big.removeRow(0));
    EXPECT_FALSE(big.removeRow(4));
    EXPECT_FALSE(big.removeColumn(-1));
    EXPECT_FALSE(big.insertRowAfter(4));
    // Refused calls leave the size and contents as they were.
    EXPECT_EQ(big.rowCount(), 3);
    EXPECT_EQ(big.cell(3, 3), markedCell(3, 3));
}

TEST(TableModel, ClearEmptiesCellsButKeepsSizeAndProperties)
{
    TableModel m = marked(4, 2);
    m.props.cs_caption = QStringLiteral("kept");
    // clearCells resets every cell to a default TableCell but leaves the size and props alone.
    m.clearCells();
    EXPECT_EQ(m.rowCount(), 4);
    EXPECT_EQ(m.columnCount(), 2);
    for (int r = 1; r <= 4; ++r)
        for (int c = 1; c <= 2; ++c)
            EXPECT_EQ(m.cell(r, c), TableCell{});
    EXPECT_EQ(m.props.cs_caption, "kept");
}

TEST(TableModel, NeverGrowsBeyondItsCellLimit)
{
    // MaxCells / 100 rows of 100 columns fill the limit exactly, as the product check below
    // requires.
    TableModel m(int(TableModel::MaxCells / 100), 100);
    EXPECT_FALSE(m.canAddRow());
    EXPECT_FALSE(m.appendRow());
    EXPECT_FALSE(m.insertColumnAfter(3));
    // The product is taken in qint64 so that it cannot overflow int.
    EXPECT_EQ(qint64(m.rowCount()) * m.columnCount(), TableModel::MaxCells);
    // Removing one row frees 100 cells, which is enough for appendRow to succeed again.
    ASSERT_TRUE(m.removeRow(1));
    EXPECT_TRUE(m.appendRow());
}
