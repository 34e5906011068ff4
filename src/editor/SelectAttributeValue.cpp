/*
 * Matches the name against the bytes at the caret with both sides upper-cased, then scans forward
 * from the value's start in 4096-byte slices until it finds a delimiter or reaches the end of the
 * text, and selects that range.
 */
#include "editor/SelectAttributeValue.h"

namespace SelectAttributeValue {

bool select(EditorBuffer &buffer, const QString &name, Delimiters delimiters)
{
    const QByteArray n = name.toUpper().toUtf8();
    const EditorBuffer::Pos caret = buffer.caret();
    const EditorBuffer::Pos len = buffer.length();
    if (caret + n.size() > len || buffer.utf8(caret, caret + n.size()).toUpper() != n)
        return false;
    EditorBuffer::Pos start = caret + n.size();
    bool quoted = false;
    if (start < len && buffer.utf8(start, start + 1) == "\"") {
        quoted = true;
        ++start;
    }
    // Example: caret 10 on alt="x y" with name ALT=. start becomes 15, past the quote; Quoting
    // selects 15..18 (x y), while Plain stops at the blank and selects 15..16.
    const bool blankEnds = delimiters == Delimiters::Plain || !quoted;
    // Delimiters are ASCII, so scanning bytes never splits a character.
    EditorBuffer::Pos end = start;
    constexpr EditorBuffer::Pos chunk = 4096;
    for (bool done = false; !done && end < len;) {
        const QByteArray piece = buffer.utf8(end, qMin(len, end + chunk));
        for (char c : piece) {
            if (c == '"' || c == '>' || (blankEnds && c == ' ')) {
                done = true;
                break;
            }
            ++end;
        }
    }
    buffer.setSelection(start, end);
    return true;
}

} // namespace SelectAttributeValue
