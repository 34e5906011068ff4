#pragma once

#include "table/TableModel.h"

#include <QAbstractTableModel>

// The grid `thegrid` over a TableModel: grid row r, column c (0-based) is
// table cell (r + 1, c + 1) and shows, and edits, that cell's contents.
// Every change of the table's shape goes through here so the grid follows.
class TableGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TableGridModel(TableModel &table, QObject *parent = nullptr);

    TableModel &table() { return m_table; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // 1-based, as TableModel.
    void setContents(int row, int column, const QString &text);
    bool insertRowAfter(int after);
    bool insertColumnAfter(int after);
    bool removeRowAt(int row);
    bool removeColumnAt(int column);
    void clearCells();

signals:
    // The user edited a cell's contents in the grid itself.
    void contentsEdited(int row, int column);

private:
    TableModel &m_table;
};
