#pragma once

#include "editing/SearchState.h"

class EditorBuffer;
class Prompts;

// Find and replace on one editor buffer, following the search state.
// Positions are the buffer's (UTF-8 byte offsets); "one character" is one
// whole UTF-8 character.
namespace FindCommands {

// The message shown when a search finds nothing.
QString notFoundText(const QString &searchText);

// Searches from the caret in the state's direction and selects the match.
// Shows the not-found message (and returns false) when there is none.
bool findNext(EditorBuffer &buf, SearchState &st, Prompts &prompts);

// FindNext, then replaces the match by the state's replace text and selects
// the inserted text. Returns whether a match was replaced.
bool replaceNext(EditorBuffer &buf, SearchState &st, Prompts &prompts);

// The Find dialog's Replace: searches for findText and asks before
// replacing it by replaceText.
bool replaceOnce(EditorBuffer &buf, SearchState &st, Prompts &prompts, const QString &findText,
                 const QString &replaceText);

// The Find dialog's Replace All: replaces matches one after another in the
// search direction until the search finds no more, which shows the
// not-found message. The whole run is one undo step. Returns the number of
// replacements.
qint64 replaceAll(EditorBuffer &buf, SearchState &st, Prompts &prompts, const QString &findText,
                  const QString &replaceText);

} // namespace FindCommands
