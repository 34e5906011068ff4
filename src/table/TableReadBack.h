#pragma once

#include "table/TableModel.h"

#include <QString>

// Reads a table that stands in a document (the selection the designer opens
// over) back into a TableModel, so that it can be edited and written again
// in place. It reads what the designer writes; what it does not recognise it
// skips. It never fails: broken input gives a partly filled model.
//
// 1. Nothing is read unless the text holds "<TABLE" (any letter case).
// 2. The start tag: from just after "<TABLE" the text is read word by word
//    (a word runs up to a blank, a double quote or "<"; ">" and line breaks
//    belong to it; letter case does not matter) until a word CAPTION, THEAD,
//    TBODY, TFOOT or TR. Valued attributes take their value as
//    SelectAttributeValue selects it (quotes allowing blanks).
// 3. The caption, when the start tag ended at CAPTION, and the first THEAD,
//    TBODY and TFOOT before the next "</TABLE": their text runs from the
//    end of their start tag to the next "<", less one CR LF at either end.
// 4. Rows and cells, only when the text holds "<TR>" and from its start, in
//    the designer's upper case: a tag "TR" starts a row, a tag beginning
//    "TD" is the next cell (attributes as SelectAttributeValue selects them
//    with blanks ending every value, contents up to the next "<"), the tag
//    "/TABLE" ends. Nothing is read once no "</TABLE>" is left. The table
//    grows beyond its size as rows and cells need, up to the model's limit.
//
// Choices for what the designer does not write itself: a cell before the
// first row starts row 1; a ROWSPAN or COLSPAN value is read as browsers
// read it, from its leading digits (none: 0), and kept to 0..32767; the
// caption and the sections are passed over whole in step 4, so rows written
// inside them are not taken for the table's own; a table nested in a cell is
// passed over to its matching "</TABLE>" (one never closed ends step 4);
// cells beyond the model's limit are skipped and reported as truncated.
namespace TableReadBack {

struct Result {
    bool foundTable = false;  // "<TABLE" was there
    bool readCells = false;   // the rows and cells phase ran
    bool endedAtTableEnd = false; // it ended at the tag "/TABLE"
    int rowsRead = 0;         // rows met, up to the end
    int lastRowCells = 0;     // cells of the last row met
    bool truncated = false;   // rows or cells beyond the model's limit were skipped
};

// Fills `model` (normally a fresh 3 x 3 one) from text.
Result read(const QString &text, TableModel &model);

// A span value as the read-back takes it.
int16_t spanValue(const QString &text);

} // namespace TableReadBack
