/*
 * Builds and runs the Deploy window: a form for the site folder, server URL and key file, a plan
 * list, a progress bar and a log, and buttons that start a dry run, a deploy or an undo. start()
 * checks the form, saves it through DeployServers, builds a Deployer and runs one job on a
 * QThread. The Deployer's callbacks hop back to the GUI thread: plan, log and progress are queued
 * without waiting, while host-key and password questions block the worker until the user answers.
 * When the thread finishes, done() re-enables the form and reports. Only one job runs at a time,
 * and closing or destroying the window first cancels it and waits.
 */
#include "deploy/DeployWindow.h"

#include "deploy/DeployServers.h"

#include "core/AppContext.h"
#include "core/Prompts.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Makes a named push button whose accessible name is the text without its mnemonic ampersand, so
// "&Browse..." is announced as "Browse...".
QPushButton *button(QWidget *parent, const char *name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAccessibleName(QString(text).remove(QLatin1Char('&')));
    return b;
}
} // namespace

// The window deletes itself on close. The server, site, key and release settings are filled from
// the saved servers before the Undo button's state is set.
DeployWindow::DeployWindow(AppContext &ctx, const QString &site, const QString &projectKey, QWidget *parent)
    : QWidget(parent, Qt::Window), m_ctx(ctx), m_projectKey(projectKey)
{
    setObjectName(QStringLiteral("deploy_site"));
    setWindowTitle(QStringLiteral("Deploy Site"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto *v = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    // Gives each field a label with a mnemonic and an accessible name taken from the label text,
    // with '&' and ':' removed, so "&Site folder:" becomes "Site folder".
    auto label = [&](const QString &text, QWidget *buddy, int row) {
        auto *l = new QLabel(text, this);
        l->setBuddy(buddy);
        buddy->setAccessibleName(QString(text).remove(QLatin1Char('&')).remove(QLatin1Char(':')));
        grid->addWidget(l, row, 0);
    };
    m_site = new QLineEdit(site, this);
    m_site->setObjectName(QStringLiteral("txtSite"));
    label(QStringLiteral("&Site folder:"), m_site, 0);
    grid->addWidget(m_site, 0, 1);
    m_browse = button(this, "cmdBrowseSite", QStringLiteral("&Browse..."));
    m_browse->setAccessibleName(QStringLiteral("Browse for the site folder"));
    grid->addWidget(m_browse, 0, 2);
    m_server = new QComboBox(this);
    m_server->setObjectName(QStringLiteral("cboServer"));
    m_server->setEditable(true);
    // Pressing Enter does not add the typed URL to the list; start() puts a used URL at the top
    // itself.
    m_server->setInsertPolicy(QComboBox::NoInsert);
    m_server->lineEdit()->setPlaceholderText(QStringLiteral("sftp://user@host/var/www/site or file:///srv/www"));
    label(QStringLiteral("Se&rver:"), m_server, 1);
    grid->addWidget(m_server, 1, 1, 1, 2);
    m_identity = new QLineEdit(this);
    m_identity->setObjectName(QStringLiteral("txtIdentity"));
    m_identity->setPlaceholderText(QStringLiteral("the SSH agent and the usual keys"));
    label(QStringLiteral("&Key file:"), m_identity, 2);
    grid->addWidget(m_identity, 2, 1, 1, 2);
    v->addLayout(grid);

    auto *options = new QHBoxLayout;
    m_remove = new QCheckBox(QStringLiteral("Remove deleted files"), this);
    m_remove->setObjectName(QStringLiteral("chkRemoveDeleted"));
    m_remove->setAccessibleName(m_remove->text());
    m_releases = new QCheckBox(QStringLiteral("Release folders (undo possible)"), this);
    m_releases->setObjectName(QStringLiteral("chkReleaseFolders"));
    m_releases->setAccessibleName(QStringLiteral("Release folders"));
    options->addWidget(m_remove);
    options->addWidget(m_releases);
    options->addStretch(1);
    v->addLayout(options);

    m_plan = new QTreeWidget(this);
    m_plan->setObjectName(QStringLiteral("lstPlan"));
    m_plan->setAccessibleName(QStringLiteral("What the deploy sends and removes"));
    m_plan->setRootIsDecorated(false);
    m_plan->setHeaderLabels({QStringLiteral("Action"), QStringLiteral("File"), QStringLiteral("Size")});
    m_plan->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    v->addWidget(m_plan, 2);
    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("lblSummary"));
    m_summary->setWordWrap(true);
    v->addWidget(m_summary);

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("prgDeploy"));
    m_progress->setAccessibleName(QStringLiteral("Deploy progress"));
    m_progress->setRange(0, 1000);
    m_progress->setValue(0);
    v->addWidget(m_progress);
    m_rate = new QLabel(this);
    m_rate->setObjectName(QStringLiteral("lblProgress"));
    v->addWidget(m_rate);

    m_log = new QPlainTextEdit(this);
    m_log->setObjectName(QStringLiteral("txtLog"));
    m_log->setAccessibleName(QStringLiteral("Transfer log"));
    m_log->setReadOnly(true);
    // Caps the log at 10000 lines so that long deploys do not grow it without bound.
    m_log->setMaximumBlockCount(10000);
    v->addWidget(m_log, 1);

    auto *buttons = new QHBoxLayout;
    m_dryRun = button(this, "cmdDryRun", QStringLiteral("D&ry Run"));
    m_deploy = button(this, "cmdDeploy", QStringLiteral("&Deploy"));
    m_cancel = button(this, "cmdCancel", QStringLiteral("Cancel"));
    m_undo = button(this, "cmdUndo", QStringLiteral("&Undo Last Deploy"));
    m_help = button(this, "cmdHelp", QStringLiteral("&Help"));
    m_close = button(this, "cmdClose", QStringLiteral("C&lose"));
    for (QPushButton *b : {m_dryRun, m_deploy, m_cancel, m_undo})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(m_help);
    buttons->addWidget(m_close);
    v->addLayout(buttons);
    m_cancel->setEnabled(false);

    connect(m_dryRun, &QPushButton::clicked, this, &DeployWindow::dryRun);
    connect(m_deploy, &QPushButton::clicked, this, &DeployWindow::deploy);
    connect(m_cancel, &QPushButton::clicked, this, &DeployWindow::cancel);
    connect(m_undo, &QPushButton::clicked, this, &DeployWindow::undo);
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
    connect(m_help, &QPushButton::clicked, this, [this] {
        if (m_ctx.showHelp)
            m_ctx.showHelp(HelpContext);
    });
    connect(m_browse, &QPushButton::clicked, this, [this] {
        if (const auto d = m_ctx.prompts().directory(QStringLiteral("Site folder"), m_site->text()))
            m_site->setText(QDir::toNativeSeparators(*d));
    });
    // Undo is only offered with release folders on and no job running; setBusy() keeps the same
    // rule.
    connect(m_releases, &QCheckBox::toggled, m_undo, [this](bool on) { m_undo->setEnabled(on && !busy()); });
    loadServers();
    // Set explicitly because toggled() is not emitted when loadServers() leaves the box unchecked.
    m_undo->setEnabled(m_releases->isChecked());
    resize(720, 560);
}

// The worker thread uses m_deployer, which is destroyed after this body runs, so the job is told
// to stop and the thread is joined first.
DeployWindow::~DeployWindow()
{
    if (m_thread) {
        m_deployer->cancelled = true;
        m_thread->wait();
    }
}

QString DeployWindow::projectKey() const
{
    // Without a project file, servers are remembered under the cleaned site path, so "/srv/site/"
    // and "/srv/site" share one entry.
    return m_projectKey.isEmpty() ? QDir::cleanPath(m_site->text()) : m_projectKey;
}

void DeployWindow::loadServers()
{
    // Fills the form from what was saved for this project key. A site folder already given to the
    // window is kept, and only an empty one is taken from the saved settings.
    DeployServers servers(m_ctx.settings(), projectKey());
    m_server->clear();
    m_server->addItems(servers.urls());
    if (m_site->text().isEmpty())
        m_site->setText(servers.site());
    m_releases->setChecked(servers.releaseFolders());
    m_identity->setText(servers.identity());
}

void DeployWindow::dryRun()
{
    start(Job::DryRun);
}

void DeployWindow::deploy()
{
    start(Job::Deploy);
}

void DeployWindow::undo()
{
    // Confirms before switching releases; the default answer is No, so pressing Enter does
    // nothing.
    if (m_ctx.prompts().question(QStringLiteral("Switch the server back to the release before the current one?"),
                                 QStringLiteral("Undo Last Deploy"), Prompts::Buttons::YesNo, Prompts::Icon::Question,
                                 Prompts::Answer::No)
        != Prompts::Answer::Yes)
        return;
    start(Job::Undo);
}

void DeployWindow::cancel()
{
    // Only raises the flag that the workers check between files and inside each upload. The thread
    // then ends by itself and done() reports the stop.
    if (m_deployer) {
        m_deployer->cancelled = true;
        appendLog(QStringLiteral("Cancelling..."));
    }
}

void DeployWindow::setBusy(bool on)
{
    for (QWidget *w : {static_cast<QWidget *>(m_dryRun), static_cast<QWidget *>(m_deploy),
                       static_cast<QWidget *>(m_site), static_cast<QWidget *>(m_server),
                       static_cast<QWidget *>(m_identity), static_cast<QWidget *>(m_remove),
                       static_cast<QWidget *>(m_releases), static_cast<QWidget *>(m_browse)})
        w->setEnabled(!on);
    // Undo stays disabled while busy, or whenever release folders are off.
    m_undo->setEnabled(!on && m_releases->isChecked());
    m_cancel->setEnabled(on);
}

void DeployWindow::start(Job job)
{
    // Ignored while a job runs, so there is at most one thread and one Deployer.
    if (m_thread)
        return;
    const QString url = m_server->currentText().trimmed();
    DeployTarget target;
    QString error;
    if (!DeployTarget::parse(url, target, &error)) {
        m_ctx.prompts().message(error, QStringLiteral("Deploy Site"), Prompts::Icon::Exclamation);
        return;
    }
    const QString site = QDir::fromNativeSeparators(m_site->text().trimmed());
    // Undo needs no local folder, because it only switches the link on the server.
    if (job != Job::Undo && (site.isEmpty() || !QDir(site).exists())) {
        m_ctx.prompts().message(QStringLiteral("The site folder \"%1\" does not exist.").arg(m_site->text()),
                                QStringLiteral("Deploy Site"), Prompts::Icon::Exclamation);
        return;
    }
    if (m_releases->isChecked() && !target.supportsReleaseFolders()) {
        m_ctx.prompts().message(QStringLiteral("Release folders need an sftp:// or file:// server."),
                                QStringLiteral("Deploy Site"), Prompts::Icon::Exclamation);
        return;
    }
    // The URL, site, release choice and key are saved before the job starts, so they are kept even
    // if the job then fails.
    DeployServers servers(m_ctx.settings(), projectKey());
    servers.remember(url);
    servers.setSite(m_site->text());
    servers.setReleaseFolders(m_releases->isChecked());
    servers.setIdentity(m_identity->text());
    // Moves the URL to the top of the list. If it is new, findText() gives -1, nothing is removed
    // and it is just inserted.
    if (m_server->findText(url) != 0) {
        m_server->removeItem(m_server->findText(url));
        m_server->insertItem(0, url);
        m_server->setCurrentIndex(0);
    }

    DeployCredentials cred;
    cred.identityFile = m_identity->text().trimmed();
    // Asked on the deploy's thread, answered here through the prompts.
    QPointer<DeployWindow> self(this);
    // Runs on the deploy thread. The blocking queued call runs the question on the GUI thread and
    // waits for it, which is why the lambda may capture `yes` by reference.
    cred.askUnknownHostKey = [self](const QString &question) {
        bool yes = false;
        QMetaObject::invokeMethod(
            self.data(),
            [&] {
                yes = self->m_ctx.prompts().question(question, QStringLiteral("Unknown Server"),
                                                     Prompts::Buttons::YesNo, Prompts::Icon::Exclamation,
                                                     Prompts::Answer::No)
                      == Prompts::Answer::Yes;
            },
            Qt::BlockingQueuedConnection);
        return yes;
    };
    // A dismissed password prompt gives an empty string, which the transport treats as giving up.
    cred.askPassword = [self](const QString &prompt) {
        QString answer;
        QMetaObject::invokeMethod(
            self.data(),
            [&] { answer = self->m_ctx.prompts().password(prompt, QStringLiteral("Deploy Site")).value_or(QString()); },
            Qt::BlockingQueuedConnection);
        return answer;
    };
    DeployOptions opt;
    opt.dryRun = job == Job::DryRun;
    opt.removeDeleted = m_remove->isChecked();
    opt.releaseFolders = m_releases->isChecked();
    m_deployer = std::make_unique<Deployer>(target, cred, opt);
    Deployer *d = m_deployer.get();
    // The plan, log lines and progress are copied into queued calls, so the worker never waits for
    // the GUI to draw them.
    d->onPlan = [self](const DeployPlan &plan) {
        QMetaObject::invokeMethod(self.data(), [self, plan] { self->showPlan(plan); }, Qt::QueuedConnection);
    };
    d->onLog = [self](const QString &line) {
        QMetaObject::invokeMethod(self.data(), [self, line] { self->appendLog(line); }, Qt::QueuedConnection);
    };
    d->onProgress = [self](qint64 bytes, qint64 total, int files, int filesTotal) {
        QMetaObject::invokeMethod(
            self.data(), [=] { self->showProgress(bytes, total, files, filesTotal); }, Qt::QueuedConnection);
    };
    // Undo makes no plan, so the last dry run's list stays on screen.
    if (job != Job::Undo)
        m_plan->clear();
    m_progress->setValue(0);
    m_rate->clear();
    appendLog(job == Job::DryRun   ? QStringLiteral("Dry run against %1").arg(target.display())
              : job == Job::Deploy ? QStringLiteral("Deploying to %1").arg(target.display())
                                   : QStringLiteral("Undoing the last deploy on %1").arg(target.display()));
    setBusy(true);
    m_clock.start();
    // Shared by the thread body, which fills it, and the finished handler, which reads it after
    // the thread has ended.
    auto result = std::make_shared<Deployer::Result>();
    m_thread = QThread::create([d, job, site, result] { *result = job == Job::Undo ? d->undo() : d->deploy(site); });
    // m_thread is cleared before done() so that busy() is already false when done() re-enables the
    // form and emits finished.
    connect(m_thread, &QThread::finished, this, [this, job, result] {
        m_thread->deleteLater();
        m_thread = nullptr;
        done(job, *result);
    });
    m_thread->start();
}

void DeployWindow::done(Job job, const Deployer::Result &r)
{
    setBusy(false);
    m_deployer.reset();
    // A cancelled job (stopped) is only logged and summarised; a real failure also gets a message
    // box.
    if (!r.ok) {
        appendLog(r.error);
        m_summary->setText(r.error);
        if (!r.stopped)
            m_ctx.prompts().message(r.error, QStringLiteral("Deploy Site"), Prompts::Icon::Exclamation);
        emit finished(false);
        return;
    }
    // Only a deploy fills the bar and logs totals; a dry run's result is the plan already shown.
    if (job == Job::Deploy) {
        m_progress->setValue(m_progress->maximum());
        appendLog(QStringLiteral("Deployed: %1, %2 in %3 s.")
                      .arg(deployCount(r.filesSent, "file sent", "files sent"), deploySize(r.bytesSent))
                      .arg(double(m_clock.elapsed()) / 1000, 0, 'f', 1));
    }
    emit finished(true);
}

void DeployWindow::showPlan(const DeployPlan &plan)
{
    m_plan->clear();
    QList<QTreeWidgetItem *> items;
    for (const DeployPlan::Step &s : plan.steps)
        items << new QTreeWidgetItem({DeployPlan::kindWord(s.kind), s.path, deploySize(s.entry.size)});
    m_plan->addTopLevelItems(items);
    m_summary->setText(plan.summary());
}

void DeployWindow::showProgress(qint64 bytes, qint64 total, int files, int filesTotal)
{
    // Progress is in tenths of a percent: 250 of 1000 bytes gives 250 of 1000. With a total of 0
    // (nothing to send) the bar shows full.
    m_progress->setValue(total > 0 ? int(bytes * 1000 / total) : 1000);
    // At least one millisecond, so the rate never divides by zero.
    const double seconds = std::max<qint64>(1, m_clock.elapsed()) / 1000.0;
    m_rate->setText(QStringLiteral("%1 of %2 files, %3 of %4, %5/s")
                        .arg(files)
                        .arg(filesTotal)
                        .arg(deploySize(bytes), deploySize(total), deploySize(qint64(bytes / seconds))));
    // Screen readers hear the same counts and rate that the label shows.
    m_progress->setAccessibleDescription(m_rate->text());
}

void DeployWindow::appendLog(const QString &line)
{
    m_log->appendPlainText(line);
}

void DeployWindow::closeEvent(QCloseEvent *e)
{
    // The workers check the cancel flag between files and during uploads; wait() holds the window
    // open until the thread has ended.
    if (m_thread) {
        // The old site stays whole: stop before the renames, then close.
        m_deployer->cancelled = true;
        m_thread->wait();
    }
    QWidget::closeEvent(e);
}

namespace {
// The open Deploy window, if any (ctx.state<DeployState>()).
struct DeployState {
    // A QPointer becomes null once the window deletes itself on close, so a new one is made next
    // time.
    QPointer<DeployWindow> window;
};
} // namespace

// Keeps one Deploy window per context. An open window gets the new site only when it is idle and a
// site is given, so a running job's form is left alone.
DeployWindow *showDeployWindow(AppContext &ctx, const QString &site, const QString &projectKey)
{
    QPointer<DeployWindow> &open = ctx.state<DeployState>().window;
    if (!open) {
        open = new DeployWindow(ctx, site, projectKey);
    } else if (!open->busy() && !site.isEmpty()) {
        open->findChild<QLineEdit *>(QStringLiteral("txtSite"))->setText(site);
    }
    open->show();
    open->raise();
    open->activateWindow();
    return open;
}
