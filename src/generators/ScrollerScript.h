#pragma once

#include "editor/EditorBuffer.h"

#include <QString>
#include <QStringList>

// The status-bar scroller: a fixed JavaScript block that scrolls a text
// through the browser's status bar, and a BODY line whose onLoad starts it.
namespace ScrollerScript {

// The text as the inside of a double-quoted JavaScript string: `\`, `"`,
// CR and LF as \\, \", \r and \n; other control characters, U+2028 and
// U+2029 as \uXXXX; "<" as \x3C (so "</script>" cannot end the block).
QString jsString(const QString &text);

// The 43 lines of the script, without line ends.
QStringList scriptLines(const QString &text);
// Line 43, the block's last script line.
QString lastScriptLine();
// The BODY line. An old onLoad handler runs after the scroller's start.
QString bodyLine(const QString &oldOnLoad = {});
// The 43 lines and the BODY line, each ending with CR LF.
QString block(const QString &text, const QString &oldOnLoad = {});

// Puts the block directly in front of the document's BODY tag (replacing a
// scroller block that already stands there) as one undo step; false and
// nothing changed when the document has no BODY tag.
bool insert(EditorBuffer &buffer, const QString &text);

} // namespace ScrollerScript
