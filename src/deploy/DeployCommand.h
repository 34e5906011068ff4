#pragma once

#include <QStringList>

class QTextStream;

// The command-line form of deploying, for scripts (no display needed):
//
//   pexora --deploy SITE --to URL [--identity KEYFILE] [--dry-run] [--delete]
//          [--release-folders] [--accept-new-host-key]
//   pexora --undo-deploy --to URL [--identity KEYFILE] [--accept-new-host-key]
//
// Prints the dry-run list, or one line per transfer, on standard output and
// every problem on standard error. Returns 0, 1 when the deploy failed (the
// site on the server unchanged) or 2 for wrong arguments. A password comes
// from PEXORA_DEPLOY_PASSWORD, never from the command line.
bool wantsDeployCommand(int argc, char *argv[]);
int runDeployCommand(const QStringList &args);
int runDeployCommand(const QStringList &args, QTextStream &out, QTextStream &err);
