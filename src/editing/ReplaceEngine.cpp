#include "editing/ReplaceEngine.h"

#include <algorithm>
#include <cstring>

namespace ReplaceEngine {

namespace {

enum class Resume {
    NextChar,          // one character after the start of the replacement
    EarliestNewMatch,  // the earliest place a match can start after a restart from 0
    BeforeReversedEnd, // reversed text: a match may end at most one byte into the replacement
};

// memcpy and memmove want valid pointers even for no bytes.
void copyBytes(char *to, const char *from, qsizetype n)
{
    if (n > 0)
        std::memmove(to, from, size_t(n));
}

// The text being rewritten, held in a gap buffer: the bytes left of the gap
// are settled (no match starts there), the search looks at the bytes right
// of the gap. Every change happens at the gap, so each step costs only the
// bytes it touches.
class GapText {
public:
    void init(QByteArrayView text, qsizetype start)
    {
        const qsizetype n = text.size();
        m_buf.resize(n + (n >> 2) + 256);
        copyBytes(m_buf.data(), text.data(), start);
        m_left = start;
        m_right = m_buf.size() - (n - start);
        copyBytes(m_buf.data() + m_right, text.data() + start, n - start);
    }
    qsizetype left() const { return m_left; }
    qsizetype rightSize() const { return m_buf.size() - m_right; }
    const char *rightData() const { return m_buf.constData() + m_right; }
    unsigned char leftAt(qsizetype i) const { return static_cast<unsigned char>(m_buf[i]); }
    // Settles the first k bytes right of the gap.
    void moveLeft(qsizetype k)
    {
        copyBytes(m_buf.data() + m_left, m_buf.constData() + m_right, k);
        m_left += k;
        m_right += k;
    }
    void dropRight(qsizetype k) { m_right += k; }
    void appendLeft(const char *p, qsizetype k)
    {
        ensureGap(k);
        copyBytes(m_buf.data() + m_left, p, k);
        m_left += k;
    }
    void prependRight(const char *p, qsizetype k)
    {
        ensureGap(k);
        m_right -= k;
        copyBytes(m_buf.data() + m_right, p, k);
    }
    // Reopens the last k settled bytes for searching.
    void reopen(qsizetype k)
    {
        ensureGap(k);
        m_right -= k;
        copyBytes(m_buf.data() + m_right, m_buf.constData() + m_left - k, k);
        m_left -= k;
    }
    QByteArray take()
    {
        copyBytes(m_buf.data() + m_left, m_buf.constData() + m_right, rightSize());
        m_buf.truncate(m_left + rightSize());
        return std::move(m_buf);
    }

private:
    void ensureGap(qsizetype k)
    {
        if (m_right - m_left >= k)
            return;
        const qsizetype used = m_left + rightSize();
        QByteArray bigger(qMax(m_buf.size() * 2, used + k + 256), Qt::Uninitialized);
        copyBytes(bigger.data(), m_buf.constData(), m_left);
        const qsizetype r = bigger.size() - rightSize();
        copyBytes(bigger.data() + r, m_buf.constData() + m_right, rightSize());
        m_buf = std::move(bigger);
        m_right = r;
    }

    QByteArray m_buf;
    qsizetype m_left = 0;
    qsizetype m_right = 0;
};

// Runs one replace loop. The compared form ("key") of the text is kept in a
// second gap buffer moved in step, unless the text is compared as it is.
class Loop {
public:
    Loop(QByteArrayView text, QByteArrayView textKey, const QByteArray &needle, QByteArrayView repl,
         QByteArrayView replKey, bool folded)
        : m_text(text)
        , m_textKey(textKey)
        , m_needle(needle)
        , m_repl(repl)
        , m_replKey(replKey)
        , m_folded(folded)
    {
    }

    Result run(qsizetype start, Resume policy, bool replHoldsNeedle, qsizetype maxSize)
    {
        Result r;
        const qsizetype S = m_needle.size();
        const qsizetype R = m_repl.size();
        const qsizetype n = m_text.size();
        if (S == 0 || start > n - S) {
            r.text = m_text.toByteArray();
            return r;
        }
        start = qMax<qsizetype>(start, 0);
        m_t.init(m_text, start);
        if (m_folded)
            m_k.init(m_textKey, start);
        const GapText &keys = m_folded ? m_k : m_t;
        for (;;) {
            const void *hit = keys.rightSize() >= S
                ? memmem(keys.rightData(), size_t(keys.rightSize()), m_needle.constData(), size_t(S))
                : nullptr;
            if (!hit)
                break;
            const qsizetype m = static_cast<const char *>(hit) - keys.rightData();
            moveLeft(m);
            dropRight(S);
            const qsizetype p = m_t.left();
            ++r.count;
            r.lastStart = p;

            qsizetype t;
            if (replHoldsNeedle) {
                t = p + R;
            } else {
                switch (policy) {
                case Resume::NextChar:
                    if (R > 0)
                        t = p + TextSearch::charLength(static_cast<unsigned char>(m_repl[0]));
                    else if (m_t.rightSize() > 0)
                        t = p + TextSearch::charLength(static_cast<unsigned char>(*m_t.rightData()));
                    else
                        t = p;
                    break;
                case Resume::EarliestNewMatch:
                    t = qMax<qsizetype>(0, p - (S - 1));
                    while (t > 0 && (m_t.leftAt(t) & 0xC0) == 0x80)
                        --t;
                    break;
                case Resume::BeforeReversedEnd:
                default: t = qMax<qsizetype>(0, p + R - (S - 1)); break;
                }
            }

            if (t <= p) {
                prependRight(0, R);
                reopen(p - t);
            } else if (t <= p + R) {
                appendLeft(0, t - p);
                prependRight(t - p, R - (t - p));
            } else {
                appendLeft(0, R);
                moveLeft(qMin(t - p - R, m_t.rightSize()));
            }
            if (m_t.left() + m_t.rightSize() > maxSize) {
                r.overflow = true;
                r.text = m_text.toByteArray();
                r.count = 0;
                r.lastStart = -1;
                return r;
            }
        }
        r.text = m_t.take();
        return r;
    }

private:
    void moveLeft(qsizetype k)
    {
        m_t.moveLeft(k);
        if (m_folded)
            m_k.moveLeft(k);
    }
    void dropRight(qsizetype k)
    {
        m_t.dropRight(k);
        if (m_folded)
            m_k.dropRight(k);
    }
    // Bytes [from, from + k) of the replacement.
    void appendLeft(qsizetype from, qsizetype k)
    {
        m_t.appendLeft(m_repl.data() + from, k);
        if (m_folded)
            m_k.appendLeft(m_replKey.data() + from, k);
    }
    void prependRight(qsizetype from, qsizetype k)
    {
        m_t.prependRight(m_repl.data() + from, k);
        if (m_folded)
            m_k.prependRight(m_replKey.data() + from, k);
    }
    void reopen(qsizetype k)
    {
        m_t.reopen(k);
        if (m_folded)
            m_k.reopen(k);
    }

    QByteArrayView m_text;
    QByteArrayView m_textKey;
    const QByteArray &m_needle;
    QByteArrayView m_repl;
    QByteArrayView m_replKey;
    bool m_folded;
    GapText m_t;
    GapText m_k;
};

Result runForward(QByteArrayView text, const TextSearch::Needle &find, QByteArrayView repl, qsizetype start,
                  Resume policy, qsizetype maxSize)
{
    const bool folded = !find.matchCase();
    const QByteArray textKey = folded ? TextSearch::foldUpper(text) : QByteArray();
    const QByteArray replKey = folded ? TextSearch::foldUpper(repl) : QByteArray();
    const bool holds = find.occursIn(repl);
    Loop loop(text, folded ? QByteArrayView(textKey) : text, find.key(), repl, folded ? QByteArrayView(replKey) : repl,
              folded);
    return loop.run(start, policy, holds, maxSize);
}

QByteArray reversed(QByteArrayView s)
{
    QByteArray r(s.size(), Qt::Uninitialized);
    std::reverse_copy(s.begin(), s.end(), r.begin());
    return r;
}

constexpr qsizetype kNoLimit = std::numeric_limits<qsizetype>::max() / 4;

} // namespace

Result replaceAllDown(QByteArrayView text, const TextSearch::Needle &find, QByteArrayView replacement,
                      qsizetype start)
{
    return runForward(text, find, replacement, start, Resume::NextChar, kNoLimit);
}

Result replaceAllUp(QByteArrayView text, const TextSearch::Needle &find, QByteArrayView replacement,
                    qsizetype limit)
{
    // Searching up in the text is searching down in the reversed bytes: a
    // match [q, q + S) is [n - q - S, n - q) there, and byte equality does
    // not care about the order. Case folding keeps byte lengths, so folding
    // before reversing gives the same keys.
    const qsizetype n = text.size();
    const qsizetype S = find.size();
    Result r;
    if (S == 0 || limit <= 0 || n < S) {
        r.text = text.toByteArray();
        return r;
    }
    const bool folded = !find.matchCase();
    const QByteArray rtext = reversed(text);
    const QByteArray rkey = folded ? reversed(TextSearch::foldUpper(text)) : QByteArray();
    const QByteArray rrepl = reversed(replacement);
    const QByteArray rreplKey = folded ? reversed(TextSearch::foldUpper(replacement)) : QByteArray();
    const QByteArray rneedle = reversed(find.key());
    const bool holds = find.occursIn(replacement);
    // q < limit  <=>  n - q - S > n - limit - S
    const qsizetype rstart = qMax<qsizetype>(0, n - limit - S + 1);
    Loop loop(rtext, folded ? QByteArrayView(rkey) : QByteArrayView(rtext), rneedle, rrepl,
              folded ? QByteArrayView(rreplKey) : QByteArrayView(rrepl), folded);
    Result rr = loop.run(rstart, Resume::BeforeReversedEnd, holds, kNoLimit);
    r.count = rr.count;
    r.overflow = rr.overflow;
    r.text = reversed(rr.text);
    if (rr.lastStart >= 0)
        r.lastStart = r.text.size() - rr.lastStart - replacement.size();
    return r;
}

Result replaceRepeatedly(QByteArrayView text, const TextSearch::Needle &find, QByteArrayView replacement,
                         qsizetype maxSize)
{
    return runForward(text, find, replacement, 0, Resume::EarliestNewMatch, maxSize);
}

} // namespace ReplaceEngine
