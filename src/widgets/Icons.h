#pragma once

#include <QIcon>
#include <QPixmap>

namespace Icons {
// Prefers the icon theme (breeze where installed); otherwise draws a small
// label picture so every button still shows something legible.
QIcon themed(const QString &name, const QString &fallbackLabel);
// A picture made of a short label, e.g. "αβ" for the Greek keypad.
QIcon label(const QString &text, const QColor &colour = QColor(0x2a, 0x4d, 0x7a));
// The tab images: modified (first) and saved (second).
QIcon modified();
QIcon saved();
// The program's globe picture (start-up window, About window, window icon).
QPixmap globe(int size);
// A program's own icon (name "pexora" or "orvanta"): the pictures of its
// desktop entry, compiled into the executable from packaging/icons; the
// globe where the executable carries none.
QIcon programIcon(const QString &name);
// Makes breeze the icon theme when the platform gives none.
void initTheme();
} // namespace Icons
