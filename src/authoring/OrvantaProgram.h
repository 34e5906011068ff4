#pragma once

#include "widgets/HelpWindow.h"

#include <QString>

// Orvanta's help window: the shared viewer on AppDir/help, whose context 0
// and numbers without a page show Orvanta's contents page.
HelpWindow *makeOrvantaHelpWindow(const QString &helpDir, QWidget *parent = nullptr);

// orvanta --convert INPUT OUTPUT: reads INPUT as Open does (Pexscript or
// HotDog) and writes OUTPUT as Save As does. Messages go to standard error;
// returns the exit code (0 on success, 1 when nothing was written).
int runOrvantaConvert(const QString &input, const QString &output);
