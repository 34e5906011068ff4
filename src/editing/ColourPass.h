#pragma once

#include <QByteArrayView>
#include <QColor>
#include <QString>

class QsciScintilla;

// The tag colouriser's pass: every tag in the tag colour, the text after a
// tag in the text colour. The pass only restyles the display; the text,
// the caret, the selection, the undo history and the document's modified
// state are left alone.
namespace ColourPass {

// The colouring the pass gives each byte of text, written into styles
// (text.size() bytes): tagStyle, textStyle, or keep for bytes the pass does
// not touch. Walks the text once:
//   repeat: from the position p, c = the next "<" (or the end); the tag is
//   c up to and including the next ">" (or up to the end); then the text
//   from after that ">" up to, not including, the next ">" (the following
//   tag is painted over by the next round); p = just after the tag's ">";
//   stop after the round that found no "<".
// So text before the first "<" keeps its colour, "<>" is a tag, and an
// unclosed "<" colours everything from it to the end as a tag.
void compute(QByteArrayView text, unsigned char tagStyle, unsigned char textStyle, unsigned char keep,
             unsigned char *styles);

// The same as a string for reading: 'T' tag, 'x' text, '.' untouched.
QString describe(QByteArrayView text);

// Runs the pass on an editor with the two colours.
void apply(QsciScintilla *editor, const QColor &tagColour, const QColor &textColour);

// The colour an editor shows at a byte position (the default text colour
// where the pass has not been).
QColor colourAt(QsciScintilla *editor, qint64 pos);

} // namespace ColourPass
