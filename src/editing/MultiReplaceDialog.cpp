/*
 * The Multiple file replace dialog keeps find texts and their replacements in two lists matched
 * row by row, and file paths in a third. Selecting a row in either pair list selects the same row
 * in the other, so Remove deletes a whole pair. OK builds MultiReplace pairs from the rows, runs
 * them over every listed file and closes the dialog. Help calls the context's showHelp callback
 * when one is set.
 */
#include "editing/MultiReplaceDialog.h"

#include "core/AppContext.h"
#include "widgets/WindowPlacement.h"
#include "editing/MultiReplace.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// autoDefault is off for every button made here, so Enter does not press whichever button has
// focus; no button in this dialog is the default.
QPushButton *button(QWidget *parent, const QString &name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}
} // namespace

MultiReplaceDialog::MultiReplaceDialog(AppContext &ctx, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_ctx(ctx)
{
    setObjectName(QStringLiteral("multireplace"));
    setWindowTitle(QStringLiteral("Multiple file replace"));

    m_findItem = new QLineEdit(this);
    m_findItem->setObjectName(QStringLiteral("find_item"));
    m_replaceItem = new QLineEdit(this);
    m_replaceItem->setObjectName(QStringLiteral("replace_item"));
    m_findList = new QListWidget(this);
    m_findList->setObjectName(QStringLiteral("find_list"));
    m_replaceList = new QListWidget(this);
    m_replaceList->setObjectName(QStringLiteral("replace_list"));
    m_findList->setAccessibleName(QStringLiteral("Texts to find"));
    m_replaceList->setAccessibleName(QStringLiteral("Replacements"));
    m_files = new QListWidget(this);
    m_files->setObjectName(QStringLiteral("files_list"));
    m_case = new QCheckBox(QStringLiteral("Case Sensitive"), this);
    m_case->setObjectName(QStringLiteral("case_sensitive"));
    auto *add = button(this, QStringLiteral("Command1"), QStringLiteral("Add"));
    m_removePair = button(this, QStringLiteral("del_parameters"), QStringLiteral("Remove"));
    auto *addFile = button(this, QStringLiteral("Command3"), QStringLiteral("Add file..."));
    m_removeFile = button(this, QStringLiteral("del_file"), QStringLiteral("Remove file"));
    auto *ok = button(this, QStringLiteral("Command5"), QStringLiteral("OK"));
    auto *help = button(this, QStringLiteral("Command6"), QStringLiteral("Help"));
    auto *cancel = button(this, QStringLiteral("Command7"), QStringLiteral("Cancel"));
    // Both Remove buttons stay disabled until a row of their list becomes current.
    m_removePair->setEnabled(false);
    m_removeFile->setEnabled(false);
    for (QListWidget *l : {m_findList, m_replaceList})
        l->setFixedHeight(110);
    m_files->setFixedHeight(110);

    auto *pairs = new QGridLayout;
    pairs->addWidget(new QLabel(QStringLiteral("Text string to Find"), this), 0, 0);
    pairs->addWidget(new QLabel(QStringLiteral("Replace string with"), this), 0, 1);
    pairs->addWidget(m_findItem, 1, 0);
    pairs->addWidget(m_replaceItem, 1, 1);
    pairs->addWidget(m_findList, 2, 0);
    pairs->addWidget(m_replaceList, 2, 1);
    auto *pairButtons = new QVBoxLayout;
    pairButtons->addWidget(add);
    pairButtons->addWidget(m_removePair);
    pairButtons->addWidget(m_case);
    pairButtons->addStretch(1);
    // The Add and Remove buttons and the checkbox span the line-edit row and the list row, beside
    // both columns.
    pairs->addLayout(pairButtons, 1, 2, 2, 1);

    auto *files = new QGridLayout;
    files->addWidget(new QLabel(QStringLiteral("Files to perform replace on"), this), 0, 0);
    files->addWidget(m_files, 1, 0);
    auto *fileButtons = new QVBoxLayout;
    fileButtons->addWidget(addFile);
    fileButtons->addWidget(m_removeFile);
    fileButtons->addStretch(1);
    files->addLayout(fileButtons, 1, 1);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(ok);
    bottom->addWidget(help);
    bottom->addWidget(cancel);

    auto *lay = new QVBoxLayout(this);
    lay->addLayout(pairs);
    lay->addSpacing(6);
    lay->addLayout(files);
    lay->addLayout(bottom);
    // The fixed size constraint holds the dialog at its layout's size, so it cannot be resized.
    lay->setSizeConstraint(QLayout::SetFixedSize);
    m_findItem->setMinimumWidth(200);
    m_replaceItem->setMinimumWidth(200);

    connect(add, &QPushButton::clicked, this, &MultiReplaceDialog::addPair);
    connect(m_removePair, &QPushButton::clicked, this, &MultiReplaceDialog::removePair);
    connect(addFile, &QPushButton::clicked, this, &MultiReplaceDialog::addFile);
    connect(m_removeFile, &QPushButton::clicked, this, &MultiReplaceDialog::removeFile);
    connect(ok, &QPushButton::clicked, this, &MultiReplaceDialog::ok);
    connect(help, &QPushButton::clicked, this, [this] {
        if (m_ctx.showHelp)
            m_ctx.showHelp(HelpContext);
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // itemClicked covers clicks on a row that is already current, where currentRowChanged does not
    // fire.
    connect(m_findList, &QListWidget::itemClicked, this, [this] { syncRows(m_findList, m_replaceList); });
    connect(m_replaceList, &QListWidget::itemClicked, this, [this] { syncRows(m_replaceList, m_findList); });
    // Setting the other list's row fires that list's handler, which finds the rows equal and
    // stops, so the two handlers do not call each other again; only this handler enables Remove,
    // and a change in the replace list reaches it through the find list.
    connect(m_findList, &QListWidget::currentRowChanged, this, [this](int row) {
        m_removePair->setEnabled(row >= 0);
        if (row >= 0 && m_replaceList->currentRow() != row)
            m_replaceList->setCurrentRow(row);
    });
    connect(m_replaceList, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && m_findList->currentRow() != row)
            m_findList->setCurrentRow(row);
    });
    // Remove file follows whether a file row is current; removeFile's reset to -1 disables it
    // through this handler.
    connect(m_files, &QListWidget::currentRowChanged, this, [this](int row) { m_removeFile->setEnabled(row >= 0); });

    if (QWidget *p = parentWidget())
        setWindowIcon(p->windowIcon());
    // The size is settled before centring, so the dialog is centred at its final size.
    adjustSize();
    centreOnScreen(this);
}

void MultiReplaceDialog::syncRows(QListWidget *from, QListWidget *to)
{
    const int row = from->currentRow();
    // The bound check ignores a row that the other list does not have.
    if (row >= 0 && row < to->count())
        to->setCurrentRow(row);
    m_removePair->setEnabled(row >= 0);
}

// Both texts are added even when empty; an empty find text is skipped later by applyPairs, and
// duplicate pairs are each applied in turn.
void MultiReplaceDialog::addPair()
{
    m_findList->addItem(m_findItem->text());
    m_replaceList->addItem(m_replaceItem->text());
}

void MultiReplaceDialog::removePair()
{
    const int row = m_findList->currentRow();
    if (row < 0)
        return;
    // takeItem hands the item over to the caller, so it is deleted here; the same row is removed
    // from both lists to keep the pairs matched.
    delete m_findList->takeItem(row);
    delete m_replaceList->takeItem(row);
    // Clearing the current row and selection leaves no pair chosen, so Remove stays disabled until
    // the user picks a row again.
    m_findList->setCurrentRow(-1);
    m_replaceList->setCurrentRow(-1);
    m_findList->clearSelection();
    m_replaceList->clearSelection();
    m_removePair->setEnabled(false);
}

void MultiReplaceDialog::addFile()
{
    Prompts::FileRequest req;
    req.title = QStringLiteral("Add file");
    req.directory = m_ctx.currentDir;
    // The filter lists description and pattern pairs separated by bars, with each description
    // followed by its patterns.
    req.filter = QStringLiteral("HTML files (*.html;*.htm)|*.html;*.htm|Text Files (*.txt)|*.txt|All Files (*.*)|*.*");
    // The folder the dialog starts in is not changed by the choice.
    if (const auto path = m_ctx.prompts().openFile(req))
        m_files->addItem(*path);
}

void MultiReplaceDialog::removeFile()
{
    const int row = m_files->currentRow();
    if (row < 0)
        return;
    delete m_files->takeItem(row);
    m_files->setCurrentRow(-1);
    m_files->clearSelection();
    m_removeFile->setEnabled(false);
}

void MultiReplaceDialog::ok()
{
    QList<MultiReplace::Pair> pairs;
    // A find row with no matching replacement row gets an empty replacement, which deletes the
    // found text.
    for (int i = 0; i < m_findList->count(); ++i)
        pairs.append({m_findList->item(i)->text(), i < m_replaceList->count() ? m_replaceList->item(i)->text() : QString()});
    QStringList files;
    for (int i = 0; i < m_files->count(); ++i)
        files << m_files->item(i)->text();
    // run handles every file and shows its own messages before returning; the dialog then closes
    // whatever the outcomes were.
    MultiReplace::run(files, pairs, m_case->isChecked(), m_ctx.prompts());
    accept();
}
