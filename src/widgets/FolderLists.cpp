/*
 * Fills a combo box with the mounted volumes and a list widget with the current folder's
 * ancestors, then its subfolders, each item holding its full path under Qt::UserRole. Picking a
 * drive runs chooseDrive, which checks the volume before calling setPath. Opening an item runs
 * opened, which calls setPath unless it is the current folder. setPath rebuilds the list, selects
 * the matching drive and emits folderChanged. m_drive keeps the last accepted drive so a refused
 * choice can put the combo box back.
 */
#include "widgets/FolderLists.h"

#include "core/AppContext.h"
#include "widgets/Icons.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QStorageInfo>
#include <algorithm>

FolderLists::FolderLists(AppContext &ctx, QWidget *parent, const QString &driveName, const QString &dirName,
                         OpenOn openOn)
    : QObject(parent)
    , m_ctx(ctx)
{
    m_drives = new QComboBox(parent);
    m_drives->setObjectName(driveName);
    m_drives->setAccessibleName(QStringLiteral("Drive"));
    m_dirs = new QListWidget(parent);
    m_dirs->setObjectName(dirName);
    m_dirs->setAccessibleName(QStringLiteral("Folders"));
    m_dirs->setIconSize(QSize(14, 14));
    QList<QStorageInfo> vols = QStorageInfo::mountedVolumes();
    std::sort(vols.begin(), vols.end(),
              [](const QStorageInfo &a, const QStorageInfo &b) { return a.rootPath() < b.rootPath(); });
    for (const QStorageInfo &s : vols) {
        if (!s.isValid())
            continue;
        const QString root = s.rootPath();
        QString label = root;
        // A volume name different from its root is appended in brackets after two spaces.
        const QString name = s.name().isEmpty() ? s.displayName() : s.name();
        if (!name.isEmpty() && name != root)
            label += QStringLiteral("  [") + name + QLatin1Char(']');
        // The root is kept as item data so findData can match drives by root path.
        m_drives->addItem(label, root);
    }
    connect(m_drives, &QComboBox::activated, this, [this](int i) { chooseDrive(m_drives->itemData(i).toString()); });
    connect(m_dirs, &QListWidget::itemActivated, this, &FolderLists::opened);
    if (openOn == OpenOn::Click)
        connect(m_dirs, &QListWidget::itemClicked, this, &FolderLists::opened);
    else
        connect(m_dirs, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
            if (item)
                emit folderClicked(item->data(Qt::UserRole).toString());
        });
}

void FolderLists::setPath(const QString &path)
{
    // An absolute, cleaned path keeps the chain walk and the comparison in opened consistent.
    m_path = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QString root = QStorageInfo(m_path).rootPath();
    // A root not in the combo box leaves both the selection and m_drive as they were.
    const int i = m_drives->findData(root);
    if (i >= 0) {
        m_drives->setCurrentIndex(i);
        m_drive = root;
    }
    m_dirs->clear();
    const QIcon open = Icons::themed(QStringLiteral("folder-open"), QStringLiteral("[]"));
    const QIcon closed = Icons::themed(QStringLiteral("folder"), QStringLiteral("[]"));
    QStringList chain;
    // For /home/a the walk prepends /home/a, /home, then /, and stops at the root or wherever
    // absolutePath no longer changes.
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
    // Selects the current folder, which is the last ancestor.
    m_dirs->setCurrentRow(int(chain.size()) - 1);
    const QDir d(m_path);
    for (const QString &sub : d.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase)) {
        // After the chain loop, depth equals the chain length, so subfolders sit one level deeper
        // than the current folder.
        auto *item = new QListWidgetItem(closed, QString(depth * 2, QLatin1Char(' ')) + sub, m_dirs);
        item->setData(Qt::UserRole, d.filePath(sub));
    }
    emit folderChanged(m_path);
}

bool FolderLists::chooseDrive(const QString &root)
{
    const QStorageInfo s(root);
    const QFileInfo fi(root);
    if (!s.isValid() || !s.isReady() || !fi.isDir() || !fi.isReadable() || !fi.isExecutable()) {
        m_ctx.prompts().message(QStringLiteral("Drive not currently available."), QStringLiteral("Pexora"));
        // activated has already moved the selection, so it is reset to the previous drive.
        const int i = m_drives->findData(m_drive);
        if (i >= 0)
            m_drives->setCurrentIndex(i);
        return false;
    }
    m_drive = root;
    setPath(root);
    return true;
}

void FolderLists::opened(QListWidgetItem *item)
{
    if (!item)
        return;
    const QString p = item->data(Qt::UserRole).toString();
    // Opening the current folder does not rebuild the list or emit folderChanged.
    if (p != m_path)
        setPath(p);
}

QStringList FolderLists::files(const QString &folder, const QStringList &patterns)
{
    QDir d(folder);
    d.setNameFilters(patterns);
    d.setFilter(QDir::Files | QDir::Readable);
    d.setSorting(QDir::Name | QDir::IgnoreCase);
    QStringList names = d.entryList();
    // A stable sort keeps QDir's order for names that compare equal without case.
    std::stable_sort(names.begin(), names.end(),
                     [](const QString &a, const QString &b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; });
    return names;
}
