/*
 * Stores the cells as a vector of rows, each holding m_columns cells. The size limits are applied
 * when the table is built and whenever it grows or shrinks.
 */
#include "table/TableModel.h"

#include <QLocale>
#include <QtGlobal>
#include <cmath>

// Each side is clamped to 1..MaxSide, then rows are cut so that rows × columns stays within
// MaxCells: 1000 × 1000 becomes 250 × 1000.
TableModel::TableModel(int rows, int columns)
    : m_columns(qBound(1, columns, MaxSide))
{
    rows = qBound(1, rows, MaxSide);
    if (qint64(rows) * m_columns > MaxCells)
        rows = int(qMax<qint64>(1, MaxCells / m_columns));
    m_rows.assign(size_t(rows), std::vector<TableCell>(size_t(m_columns)));
}

bool TableModel::canAddRow() const
{
    // The products are taken in 64 bits, as 32767 × 32767 overflows int.
    return rowCount() < MaxSide && qint64(rowCount() + 1) * m_columns <= MaxCells;
}

bool TableModel::canAddColumn() const
{
    return m_columns < MaxSide && qint64(rowCount()) * (m_columns + 1) <= MaxCells;
}

bool TableModel::insertRowAfter(int after)
{
    if (!canAddRow() || after < 0 || after > rowCount())
        return false;
    m_rows.insert(m_rows.begin() + after, std::vector<TableCell>(size_t(m_columns)));
    return true;
}

bool TableModel::insertColumnAfter(int after)
{
    if (!canAddColumn() || after < 0 || after > m_columns)
        return false;
    // Every row gets its new cell at the same position, which keeps all rows m_columns long.
    for (auto &row : m_rows)
        row.insert(row.begin() + after, TableCell{});
    ++m_columns;
    return true;
}

bool TableModel::removeRow(int row)
{
    if (row < 1 || row > rowCount() || rowCount() == 1)
        return false;
    m_rows.erase(m_rows.begin() + (row - 1));
    return true;
}

bool TableModel::removeColumn(int column)
{
    if (column < 1 || column > m_columns || m_columns == 1)
        return false;
    for (auto &row : m_rows)
        row.erase(row.begin() + (column - 1));
    --m_columns;
    return true;
}

void TableModel::clearCells()
{
    for (auto &row : m_rows)
        for (TableCell &c : row)
            c = TableCell{};
}

