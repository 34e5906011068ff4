#pragma once

class MainWindow;

// Enables and connects the preview: the main toolbar's "preview" button
// (preview_options), the real-time preview on timer_previewer, and the
// Window menu's "Split Realtime Preview Vertically", "Split Realtime Preview
// Horizontally", "Always Keep IE On Top", "Maximise IE Area" and "Add IE
// Toolbars".
void installPreview(MainWindow &main);
