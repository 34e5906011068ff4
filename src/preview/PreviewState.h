#pragma once

#include "preview/PreviewBrowserWindow.h"

#include <QPointer>
#include <QString>

// Process-wide state of the browser preview (ctx.state<PreviewState>()).
struct PreviewState {
    // The browser chosen by the last "New window" button: "ie" for the
    // built-in browser, "ns" for the external one; empty at start.
    QString browser;
    // True once a "New window" preview started while real-time preview was
    // on; the key presses then restart the real-time timer.
    bool active = false;
    // The built-in browser window made by the last built-in "New window".
    // Becomes null when the user closes that window.
    QPointer<PreviewBrowserWindow> explorer;
    // The working folder (ctx.currentDir) from before the preview made the
    // preview page's folder the working folder; put back afterwards.
    QString rememberedDir;
};
