#pragma once

#include <QColor>

class QsciScintilla;

// The text styles an editor uses for colours: every colour gets its own
// Scintilla style (kept per editor), with the editor's default font and
// background. Shared by the tag colouriser and coloured insertions, so a
// colour keeps one style whoever used it first. Style 0 is the editor's
// own default.
namespace ColourStyles {

// The style of a colour, allocated and defined on first use. When every
// style is taken the whole text goes back to the default style and the
// table starts afresh.
int styleFor(QsciScintilla *editor, const QColor &colour);

} // namespace ColourStyles
