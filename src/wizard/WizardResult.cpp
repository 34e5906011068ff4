#include "wizard/WizardResult.h"

#include <string>
#include <vector>

namespace WizardResult {

namespace {

inline char16_t fold(QChar c) { return c.toCaseFolded().unicode(); }

// Knuth-Morris-Pratt over case-folded UTF-16 units. A state is the length of
// the longest end of the text read so far that begins the needle.
class Matcher {
public:
    explicit Matcher(QStringView needle)
    {
        const qsizetype m = needle.size();
        m_needle.resize(size_t(m));
        for (qsizetype i = 0; i < m; ++i)
            m_needle[size_t(i)] = fold(needle[i]);
        m_fail.assign(size_t(m), 0);
        quint32 k = 0;
        for (qsizetype i = 1; i < m; ++i) {
            while (k > 0 && m_needle[size_t(i)] != m_needle[k])
                k = m_fail[k - 1];
            if (m_needle[size_t(i)] == m_needle[k])
                ++k;
            m_fail[size_t(i)] = k;
        }
    }
    quint32 size() const { return quint32(m_needle.size()); }
    // The state after a full match, ready for overlapping matches.
    quint32 afterMatch() const { return m_fail.back(); }
    // s < size(); c already folded.
    quint32 step(quint32 s, char16_t c) const
    {
        while (s > 0 && m_needle[s] != c)
            s = m_fail[s - 1];
        if (m_needle[s] == c)
            ++s;
        return s;
    }

private:
    std::u16string m_needle;
    std::vector<quint32> m_fail;
};

qsizetype find(const Matcher &m, QStringView text)
{
    quint32 s = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        s = m.step(s, fold(text[i]));
        if (s == m.size())
            return i + 1 - s;
    }
    return -1;
}

} // namespace

QString valueMarker(const QString &name) { return name + QLatin1Char('%'); }

QString valueOf(const TextBoxObject &o) { return o.currentText; }

QString valueOf(const CheckBoxObject &o) { return o.checked == 1 ? o.onValue : o.offValue; }

QString valueOf(const ListBoxObject &o) { return o.selectedText; }

qsizetype indexOfFolded(QStringView text, QStringView needle)
{
    if (needle.isEmpty())
        return 0;
    if (needle.size() > text.size())
        return -1;
    return find(Matcher(needle), text);
}

// The text is rebuilt in one pass. `out` holds what has been read, with no
// occurrence left in it except those left in place; what is still to be read
// is a stack of pieces: the rest of the text, and above it the values
// inserted and not yet read again. A replacement cuts the occurrence off the
// end of `out` and puts the value on top of the stack, so reading goes on
// m - 1 characters before the value, exactly where the plain rule's next
// search finds its first candidate. For each character of `out` we keep the
// matcher's state (so a cut can go back to it) and how many characters of
// `out` up to there came from the text itself.
//
// Work: every character read costs O(1) amortised (each cut raises the
// matcher's state by at most m, and every cut removes m characters that were
// read). Each replacement uses up m characters, of the text or of the
// budget (as many as the text has), so there are at most 2 * text / m of
// them, and the characters read again are the values they insert.
namespace {

// Per-character bookkeeping of one pass, kept between the objects of one
// result so that its memory is reused. Texts are limited to 2^32 characters.
struct Scratch {
    std::vector<quint32> state;    // state[i]: matcher state after out[0, i)
    std::vector<quint32> fromText; // fromText[i]: characters of out[0, i) taken from the text
};

QString replaceAll(Scratch &scratch, QStringView text, QStringView marker, QStringView value, ReplaceStats &st)
{
    st = ReplaceStats();
    if (marker.isEmpty())
        return text.toString();
    const Matcher matcher(marker);
    const quint32 m = matcher.size();
    if (find(matcher, text) < 0)
        return text.toString();
    st.valueHoldsMarker = indexOfFolded(value, marker) >= 0;
    qsizetype insertedBudget = text.size();

    QString out;
    out.reserve(text.size());
    std::vector<quint32> &state = scratch.state;
    std::vector<quint32> &fromText = scratch.fromText;
    state.clear();
    fromText.clear();
    state.reserve(size_t(text.size()) + 1);
    fromText.reserve(size_t(text.size()) + 1);
    state.push_back(0);
    fromText.push_back(0);

    struct Piece {
        QStringView chars;
        qsizetype pos;
        bool isText;
    };
    std::vector<Piece> pending{{text, 0, true}};
    quint32 s = 0;
    while (!pending.empty()) {
        Piece &p = pending.back();
        if (p.pos == p.chars.size()) {
            pending.pop_back();
            continue;
        }
        const QChar c = p.chars[p.pos++];
        const bool isText = p.isText;
        out.append(c);
        fromText.push_back(fromText.back() + (isText ? 1 : 0));
        s = matcher.step(s, fold(c));
        if (s == m) {
            const size_t end = size_t(out.size());
            const size_t start = end - m;
            const qsizetype inserted = qsizetype(m) - qsizetype(fromText[end] - fromText[start]);
            if (inserted <= insertedBudget) {
                insertedBudget -= inserted;
                ++st.replacements;
                out.truncate(qsizetype(start));
                state.resize(start + 1);
                fromText.resize(start + 1);
                if (st.valueHoldsMarker) {
                    // Carry on after the value: nothing before its end can
                    // begin an occurrence any more.
                    out.append(value);
                    state.insert(state.end(), size_t(value.size()), 0);
                    fromText.insert(fromText.end(), size_t(value.size()), fromText.back());
                    s = 0;
                } else {
                    s = state.back();
                    if (!value.isEmpty())
                        pending.push_back({value, 0, false});
                }
                continue;
            }
            ++st.leftInPlace;
            s = matcher.afterMatch();
        }
        state.push_back(s);
    }
    return out;
}

} // namespace

QString replaceAll(QStringView text, QStringView marker, QStringView value, ReplaceStats *stats)
{
    ReplaceStats local;
    Scratch scratch;
    return replaceAll(scratch, text, marker, value, stats ? *stats : local);
}

QString compute(const WizardScript &script)
{
    QString result = script.htmlTemplate;
    Scratch scratch;
    ReplaceStats st;
    auto apply = [&](const QString &name, const QString &value) {
        result = replaceAll(scratch, result, valueMarker(name), value, st);
    };
    for (const WizardPage &page : script.pages) {
        for (const TextBoxObject &o : page.textBoxes)
            apply(o.name, valueOf(o));
        for (const CheckBoxObject &o : page.checkBoxes)
            apply(o.name, valueOf(o));
        for (const ListBoxObject &o : page.lists)
            apply(o.name, valueOf(o));
    }
    return result;
}

} // namespace WizardResult
