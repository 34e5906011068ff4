#pragma once

#include "editing/TextSearch.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QPair>

// The replace loops of the Find dialog and of the multiple-file replace, run
// on a copy of the text in time linear in the text (plus the replacements
// made) and giving the same text as the loops that search, replace and
// search again.
namespace ReplaceEngine {

struct Result {
    QByteArray text;        // the text after every replacement
    qint64 count = 0;       // replacements made
    qsizetype lastStart = -1; // where the last replacement starts in text
    bool overflow = false;  // stopped: the text grew beyond the limit
};

// Replace All of the Find dialog, searching down: the first search starts
// at byte offset start; after each replacement the next search starts one
// character after the start of the inserted text. When the replacement
// itself holds the search text the next search starts after it instead, so
// the loop always ends.
Result replaceAllDown(QByteArrayView text, const TextSearch::Needle &find, QByteArrayView replacement,
                      qsizetype start);

// Replace All searching up: the first candidate match starts before limit;
// after each replacement the next candidate starts before the inserted text
// (and, when the replacement holds the search text, ends before it).
Result replaceAllUp(QByteArrayView text, const TextSearch::Needle &find, QByteArrayView replacement,
                    qsizetype limit);

// One pair of the multiple-file replace: replaces the first match from the
// start of the text again and again until there is none. When the
// replacement holds the search text, searching goes on after each inserted
// replacement. Stops with overflow set (text as it was) when the text would
// grow beyond maxSize bytes, which only rules that keep recreating matches do.
Result replaceRepeatedly(QByteArrayView text, const TextSearch::Needle &find, QByteArrayView replacement,
                         qsizetype maxSize);

} // namespace ReplaceEngine
