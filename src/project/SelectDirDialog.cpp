#include "project/SelectDirDialog.h"

#include "core/AppContext.h"
#include "widgets/Icons.h"
#include "widgets/WindowPlacement.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStorageInfo>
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
    m_drives = new QComboBox(this);
    m_drives->setObjectName(QStringLiteral("Drive1"));
    left->addWidget(m_drives);
    m_dirs = new QListWidget(this);
    m_dirs->setObjectName(QStringLiteral("Dir1"));
    m_dirs->setIconSize(QSize(14, 14));
    left->addWidget(m_dirs, 1);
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
    v->addWidget(m_selected);

    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_dirs, &QListWidget::itemClicked, this, &SelectDirDialog::folderChosen);
    connect(m_dirs, &QListWidget::itemActivated, this, &SelectDirDialog::folderOpened);

    fillDrives();
    QString start = ctx.currentDir;
    if (!QFileInfo(start).isDir())
        start = QDir::homePath();
    setPath(start);
    m_selected->setText(m_path);
    connect(m_drives, &QComboBox::activated, this, &SelectDirDialog::driveActivated);
}

void SelectDirDialog::fillDrives()
{
    QList<QStorageInfo> vols = QStorageInfo::mountedVolumes();
    std::sort(vols.begin(), vols.end(), [](const QStorageInfo &a, const QStorageInfo &b) { return a.rootPath() < b.rootPath(); });
    for (const QStorageInfo &s : vols) {
        if (!s.isValid())
            continue;
        const QString root = s.rootPath();
        QString label = root;
        const QString name = s.name().isEmpty() ? s.displayName() : s.name();
        if (!name.isEmpty() && name != root)
            label += QStringLiteral("  [") + name + QLatin1Char(']');
        m_drives->addItem(label, root);
    }
}

void SelectDirDialog::setPath(const QString &path)
{
    m_path = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // The drive holding the folder.
    const QString root = QStorageInfo(m_path).rootPath();
    const int i = m_drives->findData(root);
    if (i >= 0) {
        m_drives->setCurrentIndex(i);
        m_drive = root;
    }
    m_dirs->clear();
    const QIcon open = Icons::themed(QStringLiteral("folder-open"), QStringLiteral("[]"));
    const QIcon closed = Icons::themed(QStringLiteral("folder"), QStringLiteral("[]"));
    QStringList chain;
    for (QString p = m_path;;) {
        chain.prepend(p);
        const QString up = QFileInfo(p).absolutePath();
        if (up == p || p == QDir::rootPath())
            break;
        p = up;
    }
    int depth = 0;
    for (const QString &p : chain) {
        const QString label = p == QDir::rootPath() ? p : QFileInfo(p).fileName();
        auto *item = new QListWidgetItem(open, QString(depth * 2, QLatin1Char(' ')) + label, m_dirs);
        item->setData(Qt::UserRole, p);
        ++depth;
    }
    m_dirs->setCurrentRow(int(chain.size()) - 1);
    const QDir d(m_path);
    for (const QString &sub : d.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase)) {
        auto *item = new QListWidgetItem(closed, QString(depth * 2, QLatin1Char(' ')) + sub, m_dirs);
        item->setData(Qt::UserRole, d.filePath(sub));
    }
}

bool SelectDirDialog::chooseDrive(const QString &root)
{
    const QStorageInfo s(root);
    const QFileInfo fi(root);
    if (!s.isValid() || !s.isReady() || !fi.isDir() || !fi.isReadable() || !fi.isExecutable()) {
        m_ctx.prompts().message(QStringLiteral("Drive not currently available."), QStringLiteral("Pexora"));
        const int i = m_drives->findData(m_drive);
        if (i >= 0)
            m_drives->setCurrentIndex(i);
        return false;
    }
    m_drive = root;
    setPath(root);
    return true;
}

void SelectDirDialog::driveActivated(int index) { chooseDrive(m_drives->itemData(index).toString()); }

void SelectDirDialog::folderChosen(QListWidgetItem *item)
{
    if (item)
        m_selected->setText(item->data(Qt::UserRole).toString());
}

void SelectDirDialog::folderOpened(QListWidgetItem *item)
{
    if (!item)
        return;
    const QString p = item->data(Qt::UserRole).toString();
    setPath(p);
    m_selected->setText(m_path);
}

QString SelectDirDialog::selectedDir() const { return m_selected->text(); }

void SelectDirDialog::done(int r)
{
    m_ctx.linkResult = m_selected->text();
    QDialog::done(r);
}

void SelectDirDialog::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    centreOnScreen(this);
}

void SelectDirDialog::install(AppContext &ctx)
{
    ctx.showDirectoryDialog = [&ctx](QWidget *parent) {
        SelectDirDialog d(ctx, parent);
        d.exec();
    };
}
