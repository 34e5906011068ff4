#include "markup/LineIndex.h"

#include <algorithm>
#include <cstring>

namespace markup {

LineIndex::LineIndex(QByteArrayView text)
    : m_text(text)
{
    const char *d = text.data();
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const void *lf = std::memchr(d + i, '\n', size_t(n - i));
        const void *cr = std::memchr(d + i, '\r', size_t(n - i));
        if (!lf && !cr)
            break;
        qsizetype at = n;
        if (lf)
            at = static_cast<const char *>(lf) - d;
        if (cr)
            at = std::min<qsizetype>(at, static_cast<const char *>(cr) - d);
        i = at + 1;
        if (d[at] == '\r' && i < n && d[i] == '\n')
            ++i;
        m_starts.push_back(i);
    }
}

LineIndex::Position LineIndex::position(qsizetype offset) const
{
    offset = std::clamp<qsizetype>(offset, 0, m_text.size());
    const auto it = std::upper_bound(m_starts.begin(), m_starts.end(), offset);
    const auto line = int(it - m_starts.begin());
    const qsizetype start = m_starts[size_t(line - 1)];
    int column = 1;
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
