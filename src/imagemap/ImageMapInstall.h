#pragma once

#include <QPointer>
#include <functional>

class AppContext;
class EditorBuffer;
class ImageMapWindow;
class MainWindow;
class QWidget;

// The one Image Map Creator of a running program.
struct ImageMapState {
    QPointer<ImageMapWindow> window;
};

// Opens the Image Map Creator, or brings the open one to the front with its
// work intact.
ImageMapWindow *openImageMap(AppContext &ctx, std::function<EditorBuffer *()> activeBuffer, QWidget *parent);

// Enables and connects the main toolbar's "imagemap" button; the Tags
// menu's and the pop-up menu's "Image Maps..." entries follow it.
void installImageMap(MainWindow &main);
