#pragma once

#include "editor/EditorBuffer.h"

// Selects the value of an attribute in a buffer when the text at the caret
// starts with name (an upper-case attribute name with its "=", e.g.
// "BORDER="), compared without regard to case. The value starts after the
// "=", or after the opening quote of a quoted value, and runs up to the first
// delimiter. Returns false, leaving the buffer alone, when the text at the
// caret is not that attribute.
namespace SelectAttributeValue {

// Plain: double quote, blank and ">" end every value.
// Quoting: double quote and ">" end a quoted value; blank, double quote and
// ">" an unquoted one.
enum class Delimiters { Plain, Quoting };

bool select(EditorBuffer &buffer, const QString &name, Delimiters delimiters);

} // namespace SelectAttributeValue
