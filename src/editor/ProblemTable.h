#pragma once

#include "markup/HtmlChecker.h"

#include <QAbstractTableModel>
#include <QTreeView>

// A list of problems as a table: (file,) line, column, severity, message,
// rule. One page's problems (the Problems panel) or many pages' (Check
// Pages), where each row also names its file.
class ProblemTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Row {
        QString file; // empty for the one page of the panel
        markup::Problem problem;
    };
    enum Column { File, Line, ColumnNo, Severity, Message, Rule, ColumnCount };

    explicit ProblemTableModel(bool withFiles, QObject *parent = nullptr);
    bool withFiles() const { return m_withFiles; }

    void setProblems(const QList<markup::Problem> &problems);
    void setRows(QList<Row> rows);
    const Row &row(int i) const { return m_rows[i]; }
    int rowCountTotal() const { return int(m_rows.size()); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

private:
    bool m_withFiles;
    QList<Row> m_rows;
};

// The view of such a table: a list a screen reader reads row by row
// ("Line 3, column 5, error: message [rule]"); Enter or a double click
// reports the row chosen.
class ProblemTableView : public QTreeView {
    Q_OBJECT
public:
    explicit ProblemTableView(ProblemTableModel *model, QWidget *parent = nullptr);
    ProblemTableModel *problemModel() const { return m_model; }
    // The row of the current item (-1 when none).
    int currentRow() const;

signals:
    void rowActivated(int row);

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    ProblemTableModel *m_model;
};

// The counts as the status bar shows them: "2 errors, 1 warning", "No
// problems".
QString problemCountText(int errors, int warnings, int infos);
