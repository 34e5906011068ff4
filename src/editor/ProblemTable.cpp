/*
 * Holds problems as table rows (an optional file name plus the problem) and shows them in a
 * single-selection tree view. The model is replaced wholesale through setRows; the view hides the
 * file column for a one-page model and emits rowActivated on a double click or on Enter.
 * problemCountText builds the status text from three counts.
 */
#include "editor/ProblemTable.h"

#include <QHeaderView>
#include <QKeyEvent>

namespace {
// Only exactly 1 takes the singular; callers skip zero counts.
QString plural(int n, const char *one, const char *many)
{
    return QStringLiteral("%1 %2").arg(n).arg(QString::fromLatin1(n == 1 ? one : many));
}
} // namespace

// For example, (2, 1, 0) gives "2 errors, 1 warning", and (0, 0, 0) gives "No problems".
QString problemCountText(int errors, int warnings, int infos)
{
    QStringList parts;
    if (errors)
        parts << plural(errors, "error", "errors");
    if (warnings)
        parts << plural(warnings, "warning", "warnings");
    if (infos)
        parts << plural(infos, "note", "notes");
    return parts.isEmpty() ? QStringLiteral("No problems") : parts.join(QStringLiteral(", "));
}

ProblemTableModel::ProblemTableModel(bool withFiles, QObject *parent)
    : QAbstractTableModel(parent)
    , m_withFiles(withFiles)
{
}

// Rows made here carry an empty file name, so no file prefix appears in their accessible text.
void ProblemTableModel::setProblems(const QList<markup::Problem> &problems)
{
    QList<Row> rows;
    rows.reserve(problems.size());
    for (const markup::Problem &p : problems)
        rows.append(Row{QString(), p});
    setRows(std::move(rows));
}

// A full model reset, so attached views reload every row and lose their current index.
void ProblemTableModel::setRows(QList<Row> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int ProblemTableModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat: any valid parent has no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ProblemTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ProblemTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row &r = m_rows[index.row()];
    const markup::Problem &p = r.problem;
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case File: return r.file;
        case Line: return p.line;
        case ColumnNo: return p.column;
        case Severity: return markup::severityName(p.severity);
        case Message: return p.message;
        case Rule: return p.rule;
        }
    }
    if (role == Qt::AccessibleTextRole || role == Qt::ToolTipRole) {
        // The whole row in one sentence, as a screen reader reads it.
        QString s = QStringLiteral("Line %1, column %2, %3: %4 [%5]")
                        .arg(p.line)
                        .arg(p.column)
                        .arg(markup::severityName(p.severity), p.message, p.rule);
        if (!r.file.isEmpty())
            s = r.file + QStringLiteral(", ") + s;
        return s;
    }
    // Only the Severity column is coloured, in shades darker than the editor's marks.
    if (role == Qt::ForegroundRole && index.column() == Severity) {
        switch (p.severity) {
        case markup::Severity::Error: return QColor(0xb0, 0x00, 0x00);
        case markup::Severity::Warning: return QColor(0xa0, 0x58, 0x00);
        case markup::Severity::Info: return QColor(0x20, 0x50, 0xb0);
        }
    }
    return {};
}

QVariant ProblemTableModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case File: return QStringLiteral("File");
    case Line: return QStringLiteral("Line");
    case ColumnNo: return QStringLiteral("Column");
    case Severity: return QStringLiteral("Severity");
    case Message: return QStringLiteral("Message");
    case Rule: return QStringLiteral("Rule");
    }
    return {};
}

ProblemTableView::ProblemTableView(ProblemTableModel *model, QWidget *parent)
    : QTreeView(parent)
    , m_model(model)
{
    setModel(model);
    // The File column is shown only when the model was built with withFiles.
    setColumnHidden(ProblemTableModel::File, !model->withFiles());
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Message stretches to fill the width instead of the last column, while Line, Column and
    // Severity shrink to their contents.
    header()->setStretchLastSection(false);
    for (int c : {ProblemTableModel::Line, ProblemTableModel::ColumnNo, ProblemTableModel::Severity})
        header()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    header()->setSectionResizeMode(ProblemTableModel::Message, QHeaderView::Stretch);
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &i) {
        if (i.isValid())
            emit rowActivated(i.row());
    });
}

int ProblemTableView::currentRow() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() : -1;
}

void ProblemTableView::keyPressEvent(QKeyEvent *e)
{
    // Enter is consumed only when there is a current row; otherwise the key goes to the normal
    // tree-view handling.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && currentRow() >= 0) {
        emit rowActivated(currentRow());
        return;
    }
    QTreeView::keyPressEvent(e);
}
