/*
 * Modal folder chooser. FolderLists supplies the drive box and folder list, and each folder it
 * reports as clicked or changed is written into the editable selected_dir field. When the dialog
 * finishes, by OK or Cancel, the field's text is stored in the context's linkResult, which is how
 * the callback set by install hands back its answer.
 */
#include "project/SelectDirDialog.h"

#include "core/AppContext.h"
#include "widgets/FolderLists.h"
#include "widgets/WindowPlacement.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

SelectDirDialog::SelectDirDialog(AppContext &ctx, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
    , m_ctx(ctx)
{
    setObjectName(QStringLiteral("selectdir"));
    setWindowTitle(QStringLiteral("Select directory"));
    setModal(true);
    setFixedSize(287, 188);

    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(8, 6, 8, 8);
    v->setSpacing(4);
    v->addWidget(new QLabel(QStringLiteral("Select directory"), this));
    auto *row = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    // A click picks a folder, a double click opens it.
    m_folders = new FolderLists(ctx, this, QStringLiteral("Drive1"), QStringLiteral("Dir1"),
                                FolderLists::OpenOn::Activation);
    left->addWidget(m_folders->drives());
    left->addWidget(m_folders->folders(), 1);
    row->addLayout(left, 1);
    auto *buttons = new QVBoxLayout;
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    cancel->setAutoDefault(false);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addStretch(1);
    row->addLayout(buttons);
    v->addLayout(row, 1);
    m_selected = new QLineEdit(this);
    m_selected->setObjectName(QStringLiteral("selected_dir"));
    m_selected->setAccessibleName(QStringLiteral("Selected directory"));
    v->addWidget(m_selected);

    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_folders, &FolderLists::folderClicked, m_selected, &QLineEdit::setText);
    connect(m_folders, &FolderLists::folderChanged, m_selected, &QLineEdit::setText);

    // Opens at the context's current folder, or at the home folder when that is not an existing
    // folder.
    QString start = ctx.currentDir;
    if (!QFileInfo(start).isDir())
        start = QDir::homePath();
    setPath(start);
}

QString SelectDirDialog::path() const { return m_folders->path(); }

void SelectDirDialog::setPath(const QString &path) { m_folders->setPath(path); }

bool SelectDirDialog::chooseDrive(const QString &root) { return m_folders->chooseDrive(root); }

QString SelectDirDialog::selectedDir() const { return m_selected->text(); }

// Runs for accept and reject alike, so linkResult holds the field's text even after Cancel. The
// callback in install discards exec's result, so linkResult is the only answer it leaves.
void SelectDirDialog::done(int r)
{
    m_ctx.linkResult = m_selected->text();
    QDialog::done(r);
}

void SelectDirDialog::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Centres on every show, not only the first.
    centreOnScreen(this);
}

void SelectDirDialog::install(AppContext &ctx)
{
    // The lambda holds ctx by reference and is stored in ctx. Each call builds a fresh dialog on
    // the stack and blocks in exec until the dialog is closed.
    ctx.showDirectoryDialog = [&ctx](QWidget *parent) {
        SelectDirDialog d(ctx, parent);
        d.exec();
    };
}
