#pragma once

#include <QByteArray>
#include <QByteArrayView>

class EditorBuffer;
class Prompts;
class QTimer;

namespace TagRemoval {

// The text without its tags: every "<" up to and including the next ">"
// goes, and a "<" without a later ">" takes the rest of the text with it.
// A ">" outside a tag stays.
QByteArray removeTags(QByteArrayView text);

// The warning asked before tags are removed.
QString warningText();

// Remove HTML Tags on a document: asks first (anything but Yes ends the
// command), stops the colour timer, strips the tags and puts the caret back
// at its old offset (or the end, if that is shorter). In an editor the
// change cannot be undone, as the warning says; the document counts as
// changed.
bool run(EditorBuffer &buf, Prompts &prompts, QTimer *colourTimer);

} // namespace TagRemoval
