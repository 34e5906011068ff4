/*
 * Presents a TableModel to Qt item views as a flat grid whose cells show and edit each table
 * cell's contents. Grid indices are 0-based and the table is 1-based, so each method converts by
 * one where it crosses over. Each shape change repeats the table's own checks before the matching
 * begin and end notifications. As a result, a change the table refuses never opens a notification.
 */
#include "table/TableGridModel.h"

TableGridModel::TableGridModel(TableModel &table, QObject *parent)
    : QAbstractTableModel(parent)
    , m_table(table)
{
}

int TableGridModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_table.rowCount(); }

int TableGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_table.columnCount();
}

QVariant TableGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const QString &text = m_table.cell(index.row() + 1, index.column() + 1).contents;
    // Only the displayed text is altered; EditRole keeps the real line breaks for the editor. CR
    // LF is replaced first so that it becomes one sign: "a\r\nb" shows as "a↵b", not "a\r↵b".
    if (role == Qt::DisplayRole && text.contains(QLatin1Char('\n'))) {
        // One line per grid cell: line breaks show as a return sign.
        QString shown = text;
        shown.replace(QLatin1String("\r\n"), QStringLiteral("\u21b5"));
        shown.replace(QLatin1Char('\n'), QChar(0x21b5));
        return shown;
    }
    return text;
}

bool TableGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    // setContents signals dataChanged only for a real change. contentsEdited, though, is emitted
    // for every accepted edit, the same text included.
    setContents(index.row() + 1, index.column() + 1, value.toString());
    emit contentsEdited(index.row() + 1, index.column() + 1);
    return true;
}

Qt::ItemFlags TableGridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

QVariant TableGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Both header orientations number from 1.
    if (role == Qt::DisplayRole)
        return section + 1;
    return QAbstractTableModel::headerData(section, orientation, role);
}

void TableGridModel::setContents(int row, int column, const QString &text)
{
    TableCell &c = m_table.cell(row, column);
    if (c.contents == text)
        return;
    c.contents = text;
    const QModelIndex i = index(row - 1, column - 1);
    emit dataChanged(i, i, {Qt::DisplayRole, Qt::EditRole});
}

// The 1-based after is also the 0-based grid index the new row takes: after = 2 makes grid row 2,
// the table's third row.
bool TableGridModel::insertRowAfter(int after)
{
    if (!m_table.canAddRow() || after < 0 || after > m_table.rowCount())
        return false;
    beginInsertRows({}, after, after);
    m_table.insertRowAfter(after);
    endInsertRows();
    return true;
}

bool TableGridModel::insertColumnAfter(int after)
{
    if (!m_table.canAddColumn() || after < 0 || after > m_table.columnCount())
        return false;
    beginInsertColumns({}, after, after);
    m_table.insertColumnAfter(after);
    endInsertColumns();
    return true;
}

bool TableGridModel::removeRowAt(int row)
{
    if (row < 1 || row > m_table.rowCount() || m_table.rowCount() == 1)
        return false;
    beginRemoveRows({}, row - 1, row - 1);
    m_table.removeRow(row);
    endRemoveRows();
    return true;
}

bool TableGridModel::removeColumnAt(int column)
{
    if (column < 1 || column > m_table.columnCount() || m_table.columnCount() == 1)
        return false;
    beginRemoveColumns({}, column - 1, column - 1);
    m_table.removeColumn(column);
    endRemoveColumns();
    return true;
}

void TableGridModel::clearCells()
{
    m_table.clearCells();
    // The size stays, so one dataChanged over the whole grid covers the change. No roles are
    // named, which Qt takes as all roles changed.
    emit dataChanged(index(0, 0), index(m_table.rowCount() - 1, m_table.columnCount() - 1));
}
