/*
 * Builds and drives the publishing window. Three list boxes mirror the Documents, images and
 * other-files lists of a SiteLists model that collecting fills from one or more root documents.
 * Before OK the user can edit those lists, the site's place and name, the scan mode and the index
 * page names. OK checks the pages, then publishes through a SitePublisher while the shared wait
 * window shows progress. ProjectState holds the single publishing window and the single wait
 * window, m_busy blocks closing and re-entry during work, and m_roots with m_added let a change of
 * scan mode or index names rebuild the lists from scratch.
 */
#include "project/PublishFinalWindow.h"

#include "editor/ProblemSettings.h"
#include "project/CheckPagesWindow.h"

#include "core/AppContext.h"
#include "editor/DocumentHost.h"
#include "core/PathHelpers.h"
#include "widgets/PictureButton.h"
#include "widgets/WindowPlacement.h"
#include "editor/EditorDocument.h"
#include "project/ProcessingWaitWindow.h"
#include "project/ProjectState.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

namespace {
const QString kTitle = QStringLiteral("Pexora");

// Keeps the windows painted and the program responsive during long work,
// without spinning the event loop for every small file.
class Pump {
public:
    Pump() { m_clock.start(); }
    void operator()(bool force = false)
    {
        // Spins the event loop at most about once every 30 ms unless forced, so a long run of
        // progress calls costs little; a forced call paints at once.
        if (force || m_clock.elapsed() > 30) {
            QCoreApplication::processEvents();
            m_clock.restart();
        }
    }

private:
    QElapsedTimer m_clock;
};
} // namespace

PublishFinalWindow::PublishFinalWindow(DocumentHost &main)
    : QWidget(&main, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
    , m_main(main)
    , m_ctx(main.context())
{
    setObjectName(QStringLiteral("publish_final"));
    setWindowTitle(QStringLiteral("Final Web Site Creation"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(534, 343);

    auto *v = new QVBoxLayout(this);
    auto *lists = new QGridLayout;
    // The three arrays are indexed by SiteLists::Kind, so their order must follow the kinds:
    // columns k*2 and k*2+1 hold list k with its Add and Remove buttons.
    const char *heads[] = {"Files && References in Project", "Images in project", "Other files"};
    const char *names[] = {"List1", "List2", "List3"};
    const char *adds[] = {"Command1", "Command6", "Command4"};
    const char *dels[] = {"del1", "del2", "del3"};
    for (int k = 0; k < SiteLists::KindCount; ++k) {
        // The caption doubles the ampersand so that one shows.
        auto *head = new QLabel(QString::fromLatin1(heads[k]).replace(QStringLiteral("&&"), QStringLiteral("&")), this);
        head->setWordWrap(true);
        head->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
        lists->addWidget(head, 0, k * 2, 1, 2);
        auto *box = new QListWidget(this);
        box->setObjectName(QString::fromLatin1(names[k]));
        // Long paths are shortened in the middle; the tool tip shows the whole path.
        box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        box->setTextElideMode(Qt::ElideMiddle);
        box->setUniformItemSizes(true);
        box->setAccessibleName(head->text());
        lists->addWidget(box, 1, k * 2, 1, 2);
        m_boxes[k] = box;
        auto *add = new QPushButton(QStringLiteral("Add"), this);
        add->setObjectName(QString::fromLatin1(adds[k]));
        add->setAutoDefault(false);
        lists->addWidget(add, 2, k * 2);
        auto *del = new QPushButton(QStringLiteral("Remove"), this);
        del->setObjectName(QString::fromLatin1(dels[k]));
        del->setAutoDefault(false);
        // Remove starts disabled and is enabled only while its list has a selection, through the
        // selection handler below.
        del->setEnabled(false);
        lists->addWidget(del, 2, k * 2 + 1);
        m_remove[k] = del;
        const auto kind = SiteLists::Kind(k);
        connect(add, &QPushButton::clicked, this, [this, kind] { addFile(kind); });
        connect(del, &QPushButton::clicked, this, [this, kind] { removeSelected(kind); });
        connect(box, &QListWidget::itemSelectionChanged, this,
                [this, kind] { m_remove[kind]->setEnabled(!m_boxes[kind]->selectedItems().isEmpty()); });
    }
    v->addLayout(lists, 1);

    m_every = new QCheckBox(QStringLiteral("Find every reference (stylesheets, scripts, all attributes)"), this);
    m_every->setObjectName(QStringLiteral("all_references"));
    // The check box starts from the stored setting, false when there is none; toggling it stores
    // the new state and collects everything again.
    m_every->setChecked(m_ctx.settings().value(settingsKey(), false).toBool());
    v->addWidget(m_every);
    // A link to a folder stands for the first of these pages in it.
    auto *indexLabel = new QLabel(QStringLiteral("Index pages of folders"), this);
    m_indexPages = new QLineEdit(this);
    m_indexPages->setObjectName(QStringLiteral("index_pages"));
    m_indexPages->setAccessibleName(QStringLiteral("Index pages of folders"));
    m_indexPages->setToolTip(QStringLiteral("A link to a folder is published as the first of these pages in it"));
    indexLabel->setBuddy(m_indexPages);
    // The field shows the stored names joined by ", ", and the model starts with the same names,
    // so a first edit that changes nothing does not collect again.
    m_indexPages->setText(SiteReference::indexNamesFrom(m_ctx.settings().value(SiteReference::indexNamesKey()).toString())
                              .join(QStringLiteral(", ")));
    m_lists.setIndexNames(indexPages());
    connect(m_every, &QCheckBox::toggled, this, [this](bool on) {
        m_ctx.settings().setValue(settingsKey(), on);
        recollect();
    });
    connect(m_indexPages, &QLineEdit::editingFinished, this, [this] {
        // Normalises the field's text: for example "index.html,default.htm" shows as "index.html,
        // default.htm" and is stored comma-joined. When the parsed names equal the model's, the
        // lists are left alone.
        const QStringList names = indexPages();
        m_indexPages->setText(names.join(QStringLiteral(", ")));
        if (names == m_lists.indexNames())
            return;
        m_ctx.settings().setValue(SiteReference::indexNamesKey(), names.join(QLatin1Char(',')));
        m_lists.setIndexNames(names);
        recollect();
    });

    auto *fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("Place for current project"), this), 0, 0);
    m_place = new QLineEdit(this);
    m_place->setObjectName(QStringLiteral("proj_directory"));
    fields->addWidget(m_place, 0, 1);
    auto *open = new PictureButton(PictureButton::Open, this);
    open->setObjectName(QStringLiteral("imgOpentwo"));
    fields->addWidget(open, 0, 2);
    fields->addWidget(new QLabel(QStringLiteral("Name for current project"), this), 1, 0);
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("proj_name"));
    fields->addWidget(m_name, 1, 1);
    fields->addWidget(indexLabel, 2, 0);
    fields->addWidget(m_indexPages, 2, 1);
    v->addLayout(fields);
    connect(m_place, &QLineEdit::editingFinished, this, &PublishFinalWindow::leavePlace);
    connect(open, &QAbstractButton::clicked, this, &PublishFinalWindow::pickPlace);

    auto *buttons = new QHBoxLayout;
    auto *check = new QPushButton(QStringLiteral("Check Pages"), this);
    check->setObjectName(QStringLiteral("cmdCheckPages"));
    check->setAutoDefault(false);
    // Check Pages and OK both work on pages(), the paths of the Documents list.
    connect(check, &QPushButton::clicked, this, [this] { checkAndShowPages(m_main, pages()); });
    buttons->addWidget(check);
    buttons->addStretch(1);
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("Command2"));
    auto *help = new QPushButton(QStringLiteral("Help"), this);
    help->setObjectName(QStringLiteral("Command9"));
    help->setAutoDefault(false);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("Command8"));
    cancel->setAutoDefault(false);
    buttons->addWidget(ok);
    buttons->addWidget(help);
    buttons->addWidget(cancel);
    v->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, [this] { publish(); });
    connect(help, &QPushButton::clicked, this, [this] {
        if (m_ctx.showHelp)
            m_ctx.showHelp(HelpContext);
    });
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
}

void PublishFinalWindow::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // Centres only on the first show, so a window shown again stays where the user moved it.
    if (!m_centred) {
        m_centred = true;
        centreOnScreen(this);
    }
}

void PublishFinalWindow::closeEvent(QCloseEvent *e)
{
    // Publishing works from this window's lists.
    if (m_busy)
        e->ignore();
    else
        QWidget::closeEvent(e);
}

void PublishFinalWindow::refreshLists()
{
    for (int k = 0; k < SiteLists::KindCount; ++k) {
        QListWidget *box = m_boxes[k];
        const QList<SiteEntry> &entries = m_lists.list(SiteLists::Kind(k));
        // Rebuilds each box from the model in model order, which keeps a box row equal to its
        // model index for removeSelected; selections are lost.
        box->clear();
        for (qsizetype i = 0; i < entries.size(); ++i) {
            auto *item = new QListWidgetItem(entries[i].text, box);
            item->setToolTip(entries[i].path);
        }
    }
}

QString PublishFinalWindow::place() const { return m_place->text(); }
QString PublishFinalWindow::name() const { return m_name->text(); }

void PublishFinalWindow::leavePlace()
{
    const QString p = m_place->text();
    const QString sep = QDir::separator();
    // Appends the separator only when the text names an existing folder without one; for example
    // "/srv/site" becomes "/srv/site/". Text that is not a folder is left as it is.
    if (!PathHelpers::dirExists(p) || p.endsWith(sep))
        return;
    if (PathHelpers::dirExists(p + sep))
        m_place->setText(p + sep);
    else
        m_ctx.prompts().message(QStringLiteral("You need a valid path to store the project in."), kTitle);
}

void PublishFinalWindow::pickPlace()
{
    m_place->setText(m_ctx.pickDirectory(this));
    leavePlace();
}

void PublishFinalWindow::addFile(SiteLists::Kind kind)
{
    Prompts::FileRequest req;
    req.title = QStringLiteral("Add");
    req.directory = m_ctx.currentDir;
    req.filter = QStringLiteral("All Files (*.*)|*.*");
    // The file dialog may move the program's current folder, so it is put back and adding a file
    // leaves it unchanged.
    const QString keep = m_ctx.currentDir;
    const auto path = m_ctx.prompts().openFile(req);
    m_ctx.currentDir = keep;
    if (!path)
        return;
    // The list entry shows the path as picked and keeps its cleaned absolute form; the same entry
    // goes into m_added so recollect can put it back.
    const QString full = QDir::cleanPath(QFileInfo(*path).absoluteFilePath());
    m_lists.append(kind, {*path, full});
    m_added.append({kind, {*path, full}});
    refreshLists();
}

void PublishFinalWindow::removeSelected(SiteLists::Kind kind)
{
    QListWidget *box = m_boxes[kind];
    const QList<QListWidgetItem *> sel = box->selectedItems();
    if (sel.isEmpty())
        return;
    // Removes only the first selected item. The same row index is valid in the model because
    // refreshLists fills the box in model order.
    const int row = box->row(sel.first());
    delete box->takeItem(row);
    m_lists.removeAt(kind, row);
    m_remove[kind]->setEnabled(!box->selectedItems().isEmpty());
}

SitePublisher::Result PublishFinalWindow::publish()
{
    // A second OK during work gets an empty result and does nothing.
    if (m_busy)
        return {};
    {
        // Pages with errors are published only when the user says so.
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        const PageCheckSummary s = checkPages(pages(), ProblemSettings::disabledRules(m_ctx.settings()));
        QGuiApplication::restoreOverrideCursor();
        // When any page has errors the question defaults to No; any answer but Yes returns a
        // stopped result, so the window stays open and nothing is published.
        if (s.errors > 0 && m_ctx.prompts().question(s.publishQuestion(), kTitle, Prompts::Buttons::YesNo,
                                                     Prompts::Icon::Question, Prompts::Answer::No) != Prompts::Answer::Yes) {
            SitePublisher::Result r;
            r.stopped = true;
            return r;
        }
    }
    m_busy = true;
    ProcessingWaitWindow *wait = processingWait(m_main);
    wait->setInform(ProcessingWaitWindow::copyingText());
    wait->setCurrent(QString());
    wait->show();
    wait->raise();
    setEnabled(false);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    Pump pump;
    // The forced pump paints the wait window and the disabled state before the publisher starts
    // its blocking work.
    pump(true);

    SitePublisher publisher;
    publisher.mode = scanMode();
    publisher.onMessage = [this](const QString &text, bool failure) {
        // The arrow cursor is pushed over the wait cursor only while the message box is up, then
        // popped again.
        QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
        m_ctx.prompts().message(text, kTitle, failure ? Prompts::Icon::None : Prompts::Icon::Exclamation);
        QGuiApplication::restoreOverrideCursor();
    };
    // The callbacks use wait by pointer and pump by reference; they run only inside the publish
    // call below, while both still exist.
    publisher.onProgress = [wait, &pump](qint64 done, qint64 total, const QString &current) {
        wait->setCurrent(current, done, total);
        pump();
    };
    publisher.onBusy = [&pump] { pump(); };
    const SitePublisher::Result r = publisher.publish(m_lists, place(), name(), m_ctx.appDir());

    QGuiApplication::restoreOverrideCursor();
    wait->close();
    setEnabled(true);
    m_busy = false;
    // The window closes after a run that was not stopped; after a stop it stays open with its
    // lists for another try.
    if (!r.stopped)
        close();
    return r;
}

QStringList PublishFinalWindow::pages() const
{
    QStringList out;
    for (const SiteEntry &e : m_lists.list(SiteLists::Documents))
        out << e.path;
    return out;
}

ProcessingWaitWindow *processingWait(DocumentHost &main)
{
    // One wait window per context: the QPointer in ProjectState becomes null if that window is
    // deleted, and a new one is made on the next call.
    ProjectState &st = main.context().state<ProjectState>();
    if (!st.wait)
        st.wait = new ProcessingWaitWindow(&main);
    return st.wait;
}

QStringList PublishFinalWindow::indexPages() const { return SiteReference::indexNamesFrom(m_indexPages->text()); }

ScanMode PublishFinalWindow::scanMode() const
{
    return m_every->isChecked() ? ScanMode::EveryReference : ScanMode::FirstQuoted;
}

void PublishFinalWindow::setScanMode(ScanMode mode) { m_every->setChecked(mode == ScanMode::EveryReference); }

bool PublishFinalWindow::collect(const QString &documentPath)
{
    // The window deletes itself on close, and collect does not set m_busy itself, so self tells
    // afterwards whether this still exists. The message callback captures ctx rather than this for
    // the same reason.
    QPointer<PublishFinalWindow> self(this);
    AppContext &ctx = m_ctx;
    ProcessingWaitWindow *wait = processingWait(m_main);
    wait->setInform(ProcessingWaitWindow::collectingText());
    wait->setCurrent(QString(), 0, 0);
    wait->show();
    wait->raise();
    // The previous enabled state is put back rather than forced on, so collect does not undo a
    // disabling done by its caller.
    const bool wasEnabled = isEnabled();
    setEnabled(false);
    Pump pump;
    pump(true);
    // Collect into a copy: the window may be closed while the work goes on.
    SiteLists lists = m_lists;
    const ScanMode mode = scanMode();
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    collectSite(
        documentPath, lists,
        [&ctx](const QString &text) {
            QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
            ctx.prompts().message(text, kTitle);
            QGuiApplication::restoreOverrideCursor();
        },
        [&](const QString &current, qint64 scanned, qint64 found) {
            wait->setCurrent(current, scanned, found);
            pump();
        },
        mode);
    QGuiApplication::restoreOverrideCursor();
    wait->close();
    // When the window was closed meanwhile, the collected copy is dropped and false is returned
    // without touching any member.
    if (!self)
        return false;
    setEnabled(wasEnabled);
    m_lists = lists;
    // Each root is recorded once, in the order it was first collected, for recollect.
    if (!m_roots.contains(documentPath))
        m_roots << documentPath;
    refreshLists();
    return true;
}

void PublishFinalWindow::recollect()
{
    if (m_busy)
        return;
    m_busy = true;
    // Works on copies of the roots and the added files. The model is emptied first, every root is
    // collected again in order, and the Add-ed files are appended last, so a file removed by hand
    // comes back if collecting finds it again.
    const QStringList roots = m_roots;
    const auto added = m_added;
    m_lists.clear();
    refreshLists();
    QPointer<PublishFinalWindow> self(this);
    for (const QString &root : roots)
        if (!collect(root))
            return;
    if (!self)
        return;
    for (const auto &a : added)
        m_lists.append(a.first, a.second);
    refreshLists();
    m_busy = false;
}

PublishFinalWindow *createFinalWebSite(DocumentHost &main)
{
    AppContext &ctx = main.context();
    EditorDocument *doc = main.activeDocument();
    if (!doc)
        return nullptr;
    if (doc->isUntitled()) {
        ctx.prompts().message(QStringLiteral("Please save this file before creating Web Site."), kTitle);
        return nullptr;
    }
    // Reuses an open publishing window, so a second call appends the active document's findings to
    // the lists already shown; a new window is made only when none exists.
    ProjectState &st = ctx.state<ProjectState>();
    if (!st.publish)
        st.publish = new PublishFinalWindow(main);
    PublishFinalWindow *win = st.publish;
    // Also nullptr when the window was closed while collecting.
    if (!win->collect(doc->caption()))
        return nullptr;
    win->show();
    win->raise();
    win->activateWindow();
    return win;
}
