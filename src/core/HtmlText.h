#pragma once

#include <QString>

namespace HtmlText {

// A typed text made safe to stand between the double quotes of an attribute
// value (or as the text of an OPTION or TEXTAREA): `"` becomes "&quot;" and
// `<` becomes "&lt;". `&` stays as typed, so typed entities keep working.
QString escapeAttribute(const QString &typed);

} // namespace HtmlText
