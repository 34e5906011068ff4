#pragma once

#include "core/AppContext.h"

#include <QDir>

// The folder file dialogs go back to after a window has used its own (the
// program folder, AppDir). Installed, AppDir holds read-only shipped data,
// so they go back to the user's home folder instead.
inline QString dialogHomeDir(const AppContext &ctx)
{
    return ctx.locations().isInstalled() ? QDir::homePath() : ctx.appDir();
}
