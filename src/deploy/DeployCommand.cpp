/*
 * Recognises and runs the command-line deploy. wantsDeployCommand looks at the raw argv before
 * anything else parses it. runDeployCommand checks the options and their combination, then builds
 * a DeployTarget, DeployCredentials and DeployOptions and hands them to a Deployer. The Deployer's
 * log lines go to `out` as they arrive, and its plan is printed only on a dry run. The
 * stream-taking overload does all the work, so it can run with streams other than the console's;
 * the other overload only binds stdout and stderr to it.
 */
#include "deploy/DeployCommand.h"

#include "deploy/Deployer.h"

#include <QCommandLineParser>
#include <QTextStream>
#include <cstring>

// Any one of --deploy, --deploy=SITE or --undo-deploy selects the command form, with argv[0], the
// program, skipped.
bool wantsDeployCommand(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--deploy") == 0 || std::strncmp(argv[i], "--deploy=", 9) == 0
            || std::strcmp(argv[i], "--undo-deploy") == 0)
            return true;
    return false;
}

int runDeployCommand(const QStringList &args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    return runDeployCommand(args, out, err);
}

int runDeployCommand(const QStringList &args, QTextStream &out, QTextStream &err)
{
    QCommandLineParser cl;
    const QCommandLineOption deploy(QStringLiteral("deploy"), QStringLiteral("The published site's folder."),
                                    QStringLiteral("SITE"));
    const QCommandLineOption undo(QStringLiteral("undo-deploy"),
                                  QStringLiteral("Switch the server back to the release before the current one."));
    const QCommandLineOption to(QStringLiteral("to"), QStringLiteral("The server: sftp://user@host[:port]/path or file:///path."),
                                QStringLiteral("URL"));
    const QCommandLineOption identity(QStringLiteral("identity"), QStringLiteral("The private key to log in with."),
                                      QStringLiteral("KEYFILE"));
    const QCommandLineOption dryRun(QStringLiteral("dry-run"), QStringLiteral("List what would be sent and removed."));
    const QCommandLineOption remove(QStringLiteral("delete"), QStringLiteral("Remove files deleted from the site."));
    const QCommandLineOption releases(QStringLiteral("release-folders"),
                                      QStringLiteral("Deploy into releases/<time>/ and switch the \"current\" link."));
    const QCommandLineOption acceptKey(QStringLiteral("accept-new-host-key"),
                                       QStringLiteral("Trust and remember a server's host key not yet known."));
    cl.addOptions({deploy, undo, to, identity, dryRun, remove, releases, acceptKey});
    const QString usage = QStringLiteral(
        "Usage: pexora --deploy SITE --to URL [--identity KEYFILE] [--dry-run] [--delete] [--release-folders] "
        "[--accept-new-host-key]\n       pexora --undo-deploy --to URL [--identity KEYFILE] [--accept-new-host-key]");
    // Prints the reason, when there is one, and then the usage, and returns exit code 2 for the
    // caller to pass on.
    auto usageError = [&](const QString &why) {
        if (!why.isEmpty())
            err << why << '\n';
        err << usage << '\n';
        err.flush();
        return 2;
    };
    if (!cl.parse(args))
        return usageError(cl.errorText());
    if (!cl.positionalArguments().isEmpty())
        return usageError(QStringLiteral("Unexpected argument: %1").arg(cl.positionalArguments().first()));
    // Exactly one of --deploy and --undo-deploy must be set (equal isSet values mean both or
    // neither), --to is required, and --deploy needs a non-empty folder. Any of these failing
    // prints the usage alone.
    if (cl.isSet(deploy) == cl.isSet(undo) || !cl.isSet(to) || (cl.isSet(deploy) && cl.value(deploy).isEmpty()))
        return usageError(QString());
    DeployTarget target;
    QString error;
    if (!DeployTarget::parse(cl.value(to), target, &error))
        return usageError(error);
    // Checked before any connection, so an FTP or WebDAV target given with --release-folders ends
    // as a usage error (2) and not as a failed deploy (1).
    if (cl.isSet(releases) && !target.supportsReleaseFolders())
        return usageError(QStringLiteral("--release-folders needs an sftp:// or file:// server."));

    DeployCredentials cred;
    // Empty when --identity is absent. No password is read here.
    cred.identityFile = cl.value(identity);
    cred.acceptNewHostKey = cl.isSet(acceptKey);
    DeployOptions opt;
    opt.dryRun = cl.isSet(dryRun);
    opt.removeDeleted = cl.isSet(remove);
    opt.releaseFolders = cl.isSet(releases);
    Deployer deployer(target, cred, opt);
    // Captures by reference: the callbacks run only inside deploy() or undo() below, while `out`
    // and `opt` are still alive.
    deployer.onLog = [&](const QString &line) {
        out << line << '\n';
        out.flush();
    };
    // The plan is reported on every run but listed only on a dry run; otherwise the per-transfer
    // log lines are the output.
    deployer.onPlan = [&](const DeployPlan &plan) {
        if (!opt.dryRun)
            return;
        for (const QString &line : plan.lines())
            out << line << '\n';
        out.flush();
    };
    const Deployer::Result r = cl.isSet(undo) ? deployer.undo() : deployer.deploy(cl.value(deploy));
    if (!r.ok) {
        err << r.error << '\n';
        err.flush();
        return 1;
    }
    // The closing line appears only after a real deploy that did something. For example, 0 files
    // sent with a 0-step plan prints nothing, while a plan of only removals (0 sent, 3 steps)
    // still prints it.
    if (!opt.dryRun && cl.isSet(deploy) && r.filesSent + int(r.plan.steps.size()) > 0) {
        out << QStringLiteral("Deployed to %1: %2, %3.")
                   .arg(target.display(), deployCount(r.filesSent, "file sent", "files sent"), deploySize(r.bytesSent))
            << '\n';
        out.flush();
    }
    return 0;
}
