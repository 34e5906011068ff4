#pragma once

#include <QByteArrayView>
#include <vector>

namespace markup {

// Maps byte offsets of a UTF-8 text to 1-based lines and columns. Lines end
// at LF, CR LF or a lone CR (as HTML reads them); a column counts characters
// (code points; a byte that is not valid UTF-8 counts as one) from the start
// of its line, starting at 1. Building costs one pass over the text; each
// question a binary search plus the characters in front of it on its line.
class LineIndex
{
public:
    LineIndex() = default;
    explicit LineIndex(QByteArrayView text);

    struct Position {
        int line = 1;
        int column = 1;
    };
    Position position(qsizetype offset) const;
    int line(qsizetype offset) const { return position(offset).line; }
    // The byte offset where a 1-based line starts (the end of the text past
    // the last line).
    qsizetype lineStart(int line) const;
    int lineCount() const { return int(m_starts.size()); }

private:
    QByteArrayView m_text;
    std::vector<qsizetype> m_starts{0};
};

} // namespace markup
