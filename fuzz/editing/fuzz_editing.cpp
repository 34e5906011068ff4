// Differential fuzzing of the editing engines against the step-by-step loops
// they replace: Replace All down and up, the repeated replace of the
// multiple-file replace, the colour pass and tag removal.
//
// Input: one flag byte, then text, search text and replacement separated by
// NUL bytes. Only valid UTF-8 is tried (documents always are).
#include "editing/ColourPass.h"
#include "editing/ReplaceEngine.h"
#include "editing/TagRemoval.h"
#include "editing/TextSearch.h"
#include "editor/TextCodec.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

void check(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "mismatch: %s\n", what);
        std::abort();
    }
}

// Case-insensitive search compares upper-folded copies, so each naive loop searches key(t) but
// edits t at the same offset.
QByteArray key(const QByteArray &s, bool mc) { return mc ? s : TextSearch::foldUpper(s); }

// Reference for Replace All down: a plain loop of find and replace from start to the end of the
// text.
QByteArray naiveDown(QByteArray t, const QByteArray &s, const QByteArray &r, qsizetype start, bool mc)
{
    const bool holds = key(r, mc).contains(key(s, mc));
    qsizetype from = start;
    for (;;) {
        const qsizetype q = key(t, mc).indexOf(key(s, mc), from);
        if (q < 0)
            return t;
        t.replace(q, s.size(), r);
        // If the replacement holds the search text, resuming after it stops the loop from matching
        // its own output forever. Otherwise the search resumes one character past the match start
        // in the edited text, so the replacement's tail plus the text after it can match again.
        from = holds ? q + r.size() : TextSearch::nextChar(t, q);
    }
}

QByteArray naiveUp(QByteArray t, const QByteArray &s, const QByteArray &r, qsizetype limit, bool mc)
{
    const bool holds = key(r, mc).contains(key(s, mc));
    for (;;) {
        const QByteArray hay = key(t, mc);
        const QByteArray k = key(s, mc);
        qsizetype q = -1;
        // Scans backwards for the last match that starts before limit and still fits in the text.
        for (qsizetype i = qMin(limit - 1, hay.size() - k.size()); i >= 0; --i)
            if (hay.mid(i, k.size()) == k) {
                q = i;
                break;
            }
        if (q < 0)
            return t;
        t.replace(q, s.size(), r);
        // With the replacement holding the search text, the next match must start at or before q -
        // s.size(), so it ends before this replacement. Otherwise it may start anywhere before q.
        limit = holds ? q - s.size() + 1 : q;
    }
}

// Each replacement restarts the search at 0 unless the replacement holds the search text. The loop
// stops at 2000 steps or 2000 bytes and returns nullopt, and the engine is then not compared.
std::optional<QByteArray> naiveRepeat(QByteArray t, const QByteArray &s, const QByteArray &r, bool mc)
{
    const bool holds = key(r, mc).contains(key(s, mc));
    qsizetype from = 0;
    for (int steps = 0; steps < 2000; ++steps) {
        const qsizetype q = key(t, mc).indexOf(key(s, mc), from);
        if (q < 0)
            return t;
        t.replace(q, s.size(), r);
        from = holds ? q + r.size() : 0;
        if (t.size() > 2000)
            return std::nullopt;
    }
    return std::nullopt;
}

QByteArray removeTagsReference(QByteArray t)
{
    for (;;) {
        const qsizetype c = t.indexOf('<');
        if (c < 0)
            return t;
        const qsizetype e = t.indexOf('>', c);
        // An unclosed '<' removes everything to the end of the text.
        t.remove(c, e < 0 ? t.size() - c : e - c + 1);
    }
}

// One byte of output per byte of t: 'T' from each '<' through its '>', 'x' from a tag's end up to
// the next '>', '.' elsewhere. For example, "<a>b>c" gives "TTTx..". The loop returns only once no
// '<' remains, because e never equals c while t[c] is '<'.
QByteArray roundsReference(const QByteArray &t)
{
    const qsizetype n = t.size();
    QByteArray out(n, '.');
    auto next = [&](qsizetype from, char c) {
        const qsizetype k = from < n ? t.indexOf(c, from) : -1;
        return k < 0 ? n : k;
    };
    qsizetype pos = 0;
    for (;;) {
        const qsizetype c = next(pos, '<');
        const qsizetype e = c < n ? next(c, '>') : n;
        const qsizetype tagEnd = qMin(e + 1, n);
        for (qsizetype i = c; i < tagEnd; ++i)
            out[i] = 'T';
        const qsizetype f = next(tagEnd, '>');
        for (qsizetype i = tagEnd; i < f; ++i)
            out[i] = 'x';
        if (e == c)
            return out;
        pos = tagEnd;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    // Byte 0 is the flag: bit 0 selects match case, and the other bits pick the start position.
    // The length caps keep the naive loops cheap.
    const QByteArray in(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    const bool mc = data[0] & 1;
    const QList<QByteArray> parts = in.split('\0');
    const QByteArray text = parts.value(0).left(200);
    const QByteArray find = parts.value(1).left(6);
    const QByteArray repl = parts.value(2).left(8);
    for (const QByteArray &p : {text, find, repl})
        if (!TextCodec::isValidUtf8(p.constData(), p.size()))
            return 0;

    check(ColourPass::describe(text).toLatin1() == roundsReference(text), "colour pass");
    check(TagRemoval::removeTags(text) == removeTagsReference(text), "tag removal");
    // With an empty search text every indexOf succeeds, and an empty replacement would never
    // advance the naive loops.
    if (find.isEmpty())
        return 0;

    // A start on a character boundary, as the editor's caret always is.
    qsizetype start = text.isEmpty() ? 0 : qsizetype(data[0] >> 1) % (text.size() + 1);
    // Steps back over UTF-8 continuation bytes (10xxxxxx). For example, in "é" (C3 A9), start 1
    // moves to 0.
    while (start > 0 && start < text.size() && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
        --start;
    const TextSearch::Needle needle(find, mc);
    check(ReplaceEngine::replaceAllDown(text, needle, repl, start).text == naiveDown(text, find, repl, start, mc),
          "replace all down");
    check(ReplaceEngine::replaceAllUp(text, needle, repl, start).text == naiveUp(text, find, repl, start, mc),
          "replace all up");
    if (const auto expected = naiveRepeat(text, find, repl, mc)) {
        // The engine gets a far larger limit than the reference's cap of 2000, so wherever the
        // reference finishes, the engine must finish without overflow.
        const auto r = ReplaceEngine::replaceRepeatedly(text, needle, repl, 1 << 16);
        check(!r.overflow && r.text == *expected, "repeated replace");
    }
    return 0;
}
