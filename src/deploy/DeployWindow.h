#pragma once

#include "deploy/Deployer.h"

#include <QElapsedTimer>
#include <QWidget>

#include <memory>

class AppContext;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QThread;
class QTreeWidget;

// The Deploy window (deploy_site): the site's folder, the server, a dry run
// listing what would be sent and removed, Deploy with a progress bar of
// bytes, files and rate, Cancel (the old site stays whole), Undo Last Deploy
// (release folders) and the transfer log. The work runs on a thread of its
// own; an unknown host key and a password are asked through the prompts.
class DeployWindow : public QWidget
{
    Q_OBJECT
public:
    // projectKey: what the servers are remembered under (a project file, or
    // empty for the site's folder).
    DeployWindow(AppContext &ctx, const QString &site, const QString &projectKey, QWidget *parent = nullptr);
    ~DeployWindow() override;

    void dryRun();
    void deploy();
    void undo();
    void cancel();
    bool busy() const { return m_thread != nullptr; }

    static constexpr int HelpContext = 3100;

signals:
    void finished(bool ok); // a dry run, deploy or undo ended

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    enum class Job { DryRun, Deploy, Undo };
    void start(Job job);
    void done(Job job, const Deployer::Result &r);
    void showPlan(const DeployPlan &plan);
    void showProgress(qint64 bytes, qint64 total, int files, int filesTotal);
    void appendLog(const QString &line);
    void setBusy(bool on);
    void loadServers();
    QString projectKey() const;

    AppContext &m_ctx;
    QString m_projectKey;
    QLineEdit *m_site;
    QComboBox *m_server;
    QLineEdit *m_identity;
    QCheckBox *m_remove;
    QCheckBox *m_releases;
    QTreeWidget *m_plan;
    QLabel *m_summary;
    QProgressBar *m_progress;
    QLabel *m_rate;
    QPlainTextEdit *m_log;
    QPushButton *m_dryRun, *m_deploy, *m_cancel, *m_undo, *m_close, *m_help, *m_browse;
    QThread *m_thread = nullptr;
    std::unique_ptr<Deployer> m_deployer;
    QElapsedTimer m_clock;
};

// Opens the Deploy window for a site (the one open already is brought to the
// front and given the site).
DeployWindow *showDeployWindow(AppContext &ctx, const QString &site, const QString &projectKey);
