#pragma once

#include "table/TableModel.h"

#include <QString>

class EditorBuffer;

// Writes a designed table as HTML text. Every piece is written exactly as
// the designer has always written it (upper-case tags and attribute names,
// table colours unquoted, cell colours quoted, CR LF line ends).
namespace TableGenerator {

// The FRAME attribute (with its leading blank) for the sides shown, or
// nothing for a set of sides that FRAME cannot express.
QString framePiece(bool top, bool bottom, bool left, bool right);

// "<TD ...>contents</TD>".
QString cellText(const TableCell &cell);

// The whole table: CR LF, the start tag, caption, sections, the rows and
// "</TABLE>" CR LF. `props` are the table-wide values in force (normally
// model.props, or the values that open property dialogs show).
QString generate(const TableModel &model, const TableProperties &props);
inline QString generate(const TableModel &model) { return generate(model, model.props); }

// Puts the table text into a document: it replaces the selection when
// editing selections is allowed and there is one; otherwise it goes right
// after the selection, which stays in the document unselected. The editor
// gets the focus either way.
void place(EditorBuffer &buffer, const QString &text, bool dontEditSelection);

} // namespace TableGenerator
