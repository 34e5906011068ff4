/*
 * Builds a table of line start offsets in one pass, then answers each offset question by binary
 * search over that table and a walk along the found line. The table always begins with 0, so every
 * offset falls on a line of at least 1.
 */
#include "markup/LineIndex.h"

#include <algorithm>

namespace markup {

LineIndex::LineIndex(QByteArrayView text)
    : m_text(text)
{
    const char *d = text.data();
    const qsizetype n = text.size();
    m_starts.reserve(size_t(n / 40 + 1));
    for (qsizetype i = 0; i < n; ++i) {
        const char c = d[i];
        if (c == '\n') {
            m_starts.push_back(i + 1);
        } else if (c == '\r') {
            // A CR LF pair is one break, so "a\r\nb" gives starts 0 and 3 rather than an extra
            // empty line.
            if (i + 1 < n && d[i + 1] == '\n')
                ++i;
            m_starts.push_back(i + 1);
        }
    }
}

LineIndex::Position LineIndex::position(qsizetype offset) const
{
    offset = std::clamp<qsizetype>(offset, 0, m_text.size());
    const auto it = std::upper_bound(m_starts.begin(), m_starts.end(), offset);
    const auto line = int(it - m_starts.begin());
    const qsizetype start = m_starts[size_t(line - 1)];
    int column = 1;
    // Only bytes that are not UTF-8 continuation bytes (10xxxxxx) add a column, so each code point
    // counts once.
    for (qsizetype i = start; i < offset; ++i)
        if ((static_cast<unsigned char>(m_text[i]) & 0xC0) != 0x80)
            ++column;
    return {line, column};
}

qsizetype LineIndex::lineStart(int line) const
{
    if (line < 1)
        return 0;
    if (line > int(m_starts.size()))
        return m_text.size();
    return m_starts[size_t(line - 1)];
}

} // namespace markup
