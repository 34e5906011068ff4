#include "generators/ImageTag.h"

#include "core/HtmlText.h"
#include "generators/TagAttributes.h"

#include <algorithm>
#include <vector>

namespace ImageTag {

namespace {

using TagAttributes::Span;

const char *const AlignNames[] = {"bottom", "middle", "top", "left", "right", "absmiddle"};

// The attributes with a value that the dialog edits, in the order build()
// writes them; ALIGN and ISMAP are handled on their own.
struct Known {
    const char *name;
    QString Fields::*field;
    bool quoted; // written in double quotes (else plain when it can be)
};
const Known KnownAttributes[] = {
    {"SRC", &Fields::src, true},       {"LOWSRC", &Fields::lowsrc, true}, {"ALT", &Fields::alt, true},
    {"WIDTH", &Fields::width, false},  {"HEIGHT", &Fields::height, false}, {"HSPACE", &Fields::hspace, false},
    {"VSPACE", &Fields::vspace, false}, {"BORDER", &Fields::border, false},
};

QString unescape(QString v)
{
    v.replace(QLatin1String("&quot;"), QLatin1String("\""), Qt::CaseInsensitive);
    v.replace(QLatin1String("&#39;"), QLatin1String("'"));
    v.replace(QLatin1String("&lt;"), QLatin1String("<"), Qt::CaseInsensitive);
    return v;
}

// True when v can stand unquoted: nothing in it would end the value or
// start another attribute.
bool isToken(const QString &v)
{
    return std::none_of(v.begin(), v.end(), [](QChar c) {
        return c.isSpace() || c == QLatin1Char('"') || c == QLatin1Char('\'') || c == QLatin1Char('>')
               || c == QLatin1Char('<') || c == QLatin1Char('=') || c == QLatin1Char('`');
    });
}

// A value for inside the quote character `quote`.
QString escaped(const QString &v, int quote)
{
    QString e = HtmlText::escapeAttribute(v);
    if (quote == '\'')
        e.replace(QLatin1Char('\''), QLatin1String("&#39;"));
    return e;
}

// "<IMG" or "<FIG" (any case) at `at`, followed by a blank, ">", "/" or
// the end of the text.
bool isImageTagAt(const QString &text, qsizetype at)
{
    if (at < 0 || at + 4 > text.size() || text[at] != QLatin1Char('<'))
        return false;
    const QStringView name = QStringView(text).mid(at + 1, 3);
    if (name.compare(QLatin1String("IMG"), Qt::CaseInsensitive) != 0
        && name.compare(QLatin1String("FIG"), Qt::CaseInsensitive) != 0)
        return false;
    const qsizetype after = at + 4;
    return after >= text.size() || TagAttributes::isBlank(text[after].unicode()) || text[after] == QLatin1Char('>')
           || text[after] == QLatin1Char('/');
}

// Start of the first tag of that name ("<IMG" or "<FIG"), or -1.
qsizetype findTag(const QString &text, QLatin1String name)
{
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = text.indexOf(name, from, Qt::CaseInsensitive);
        if (at < 0)
            return -1;
        if (isImageTagAt(text, at))
            return at;
        from = at + 1;
    }
}

// One image tag of a text, walked.
struct Parsed {
    Fields fields;
    std::vector<Span> spans;
    qsizetype start = -1;
    qsizetype end = -1;  // after the ">", or the text's end
    bool closed = false; // the ">" was found
};

Parsed parseAt(const QString &text, qsizetype at)
{
    Parsed p;
    p.start = at;
    const qsizetype n = text.size();
    const auto charAt = [&text, n](qint64 i) { return i >= 0 && i < n ? int(text[i].unicode()) : -1; };
    // A quote that never closes runs to the end of the text.
    const auto find = [&text, n](char c, qint64 from) -> qint64 {
        const qsizetype k = text.indexOf(QLatin1Char(c), from);
        return k < 0 ? n : k;
    };
    const qint64 gt = TagAttributes::walk(at + 4, charAt, find, &p.spans);
    p.closed = gt >= 0;
    p.end = p.closed ? gt + 1 : n;
    for (Span &s : p.spans)
        s.end = qMin<qint64>(s.end, n);

    Fields &f = p.fields;
    f.figure = text[at + 1].toUpper() == QLatin1Char('F');
    for (const Span &s : p.spans) {
        const QStringView name = QStringView(text).mid(s.nameStart, s.nameEnd - s.nameStart);
        if (name.compare(QLatin1String("ISMAP"), Qt::CaseInsensitive) == 0) {
            f.ismap = true;
            continue;
        }
        if (s.valueStart < 0)
            continue;
        const QString value = unescape(text.mid(s.valueStart, s.valueEnd - s.valueStart));
        for (const Known &k : KnownAttributes)
            if (name.compare(QLatin1String(k.name), Qt::CaseInsensitive) == 0)
                f.*k.field = value;
        if (name.compare(QLatin1String("ALIGN"), Qt::CaseInsensitive) == 0)
            for (int k = 0; k < 6; ++k)
                if (value.compare(QLatin1String(AlignNames[k]), Qt::CaseInsensitive) == 0)
                    f.align = Align(k);
    }
    return p;
}

ReadBack readBack(const Parsed &p)
{
    ReadBack r;
    r.found = true;
    r.fields = p.fields;
    r.start = p.start;
    r.end = p.end;
    return r;
}

} // namespace

QString alignText(Align a) { return QString::fromLatin1(AlignNames[int(a)]); }

QString build(const Fields &f)
{
    QString t = f.figure ? QStringLiteral("<FIG") : QStringLiteral("<IMG");
    auto quoted = [&t](const char *name, const QString &v) {
        if (!v.isEmpty())
            t += QLatin1Char(' ') + QLatin1String(name) + QStringLiteral("=\"") + HtmlText::escapeAttribute(v)
                 + QLatin1Char('"');
    };
    // Numbers go plain; anything that would end or break an unquoted value
    // (read back from a hand-written tag) is quoted instead, so it cannot
    // turn into attributes of its own.
    auto plain = [&t, &quoted](const char *name, const QString &v) {
        if (v.isEmpty())
            return;
        if (isToken(v))
            t += QLatin1Char(' ') + QLatin1String(name) + QLatin1Char('=') + v;
        else
            quoted(name, v);
    };
    quoted("SRC", f.src);
    quoted("LOWSRC", f.lowsrc);
    quoted("ALT", f.alt);
    plain("WIDTH", f.width);
    plain("HEIGHT", f.height);
    plain("HSPACE", f.hspace);
    plain("VSPACE", f.vspace);
    plain("BORDER", f.border);
    t += QStringLiteral(" ALIGN=") + alignText(f.align);
    if (f.ismap)
        t += QStringLiteral(" ISMAP");
    t += QLatin1Char('>');
    return t;
}

ReadBack read(const QString &text)
{
    qsizetype at = findTag(text, QLatin1String("<IMG"));
    if (at < 0)
        at = findTag(text, QLatin1String("<FIG"));
    if (at < 0)
        return {};
    return readBack(parseAt(text, at));
}

ReadBack readAt(const QString &text, qsizetype caret)
{
    if (caret <= 0 || caret > text.size())
        return {};
    // Back from the caret to the nearest image tag: the caret is in it, or
    // in none. Tags that do not end are passed over (a bounded number).
    qsizetype from = caret - 1;
    int unended = 0;
    while (from >= 0) {
        const qsizetype lt = text.lastIndexOf(QLatin1Char('<'), from);
        if (lt < 0)
            break;
        if (isImageTagAt(text, lt)) {
            const Parsed p = parseAt(text, lt);
            if (p.closed)
                return caret < p.end ? readBack(p) : ReadBack{};
            if (++unended > 16)
                break;
        }
        from = lt - 1;
    }
    return {};
}

QString edit(const QString &tag, const Fields &now)
{
    if (!isImageTagAt(tag, 0))
        return build(now);
    const Parsed p = parseAt(tag, 0);
    const Fields &was = p.fields;
    const bool lower = tag.mid(1, 3) == tag.mid(1, 3).toLower();
    const auto spelled = [lower](const char *name) {
        const QString n = QString::fromLatin1(name);
        return lower ? n.toLower() : n;
    };
    const auto occurrences = [&](const char *name) {
        std::vector<const Span *> found;
        for (const Span &s : p.spans)
            if (QStringView(tag).mid(s.nameStart, s.nameEnd - s.nameStart).compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                found.push_back(&s);
        return found;
    };

    struct Change {
        qsizetype from, to;
        QString text;
    };
    std::vector<Change> changes;
    QString added; // new attributes, behind the last one
    // A tag cut off (inside a quote that never closes, say), or one whose
    // last attribute is a "name=" without a value (which would take what
    // follows as its value), takes them behind its name.
    const bool openEnded = !p.spans.empty() && !p.spans.back().quote
                           && p.spans.back().valueStart >= 0 && p.spans.back().valueStart == p.spans.back().valueEnd;
    const qsizetype addAt = p.spans.empty() || !p.closed || openEnded ? 4 : qsizetype(p.spans.back().end);

    if (was.figure != now.figure)
        changes.push_back({1, 4, spelled(now.figure ? "FIG" : "IMG")});

    // The first character from pos on that is not a blank, or -1.
    const auto nextNonBlank = [&tag](qsizetype pos) {
        while (pos < tag.size() && TagAttributes::isBlank(tag[pos].unicode()))
            ++pos;
        return pos < tag.size() ? int(tag[pos].unicode()) : -1;
    };
    // A removed attribute leaves a blank when the next one (or a "/")
    // follows it without one, so that its neighbours do not run together
    // (a "/" joins an unquoted value in front), and a "/"
    // when the next name starts with "=" (which would give the one in front
    // a value).
    const auto remove = [&](const Span &s) {
        const int next = s.end < tag.size() ? tag[s.end].unicode() : -1;
        const bool apart = next < 0 || TagAttributes::isBlank(next) || next == '>';
        const QString keep = nextNonBlank(s.end) == '=' ? QStringLiteral(" /") : apart ? QString() : QStringLiteral(" ");
        changes.push_back({qsizetype(s.lead), qsizetype(s.end), keep});
    };
    const auto setValue = [&](const char *name, const QString &before, const QString &after, bool quoted) {
        if (before == after)
            return;
        const std::vector<const Span *> found = occurrences(name);
        if (after.isEmpty()) {
            for (const Span *s : found)
                remove(*s);
            return;
        }
        const QString inQuotes = QLatin1Char('"') + HtmlText::escapeAttribute(after) + QLatin1Char('"');
        const QString fresh = !quoted && isToken(after) ? after : inQuotes;
        if (found.empty()) {
            added += QLatin1Char(' ') + spelled(name) + QLatin1Char('=') + fresh;
            return;
        }
        const Span &first = *found.front();
        if (first.valueStart < 0) {
            // A "/" straight behind the name would join an unquoted value.
            const bool slash = first.nameEnd < tag.size() && tag[first.nameEnd] == QLatin1Char('/');
            changes.push_back({qsizetype(first.nameEnd), qsizetype(first.nameEnd),
                               QLatin1Char('=') + fresh + (slash ? QStringLiteral(" ") : QString())});
        }
        else if (first.quote)
            changes.push_back({qsizetype(first.valueStart), qsizetype(first.valueEnd), escaped(after, first.quote)});
        else
            changes.push_back({qsizetype(first.valueStart), qsizetype(first.valueEnd),
                               isToken(after) ? after : inQuotes});
        for (auto s = found.begin() + 1; s != found.end(); ++s)
            remove(**s);
    };
    for (const Known &k : KnownAttributes)
        setValue(k.name, was.*k.field, now.*k.field, k.quoted);
    setValue("ALIGN", alignText(was.align), alignText(now.align), false);
    if (was.ismap != now.ismap) {
        if (now.ismap)
            added += QLatin1Char(' ') + spelled("ISMAP");
        else
            for (const Span *s : occurrences("ISMAP"))
                remove(*s);
    }

    // Applied from the back. At one place a removal goes before an
    // insertion (a bare name's new value stays when the duplicate behind it
    // goes), and of two insertions the new attributes go last.
    // A "/" straight behind them would join an unquoted value, a name
    // starting with "=" would give the last a value.
    if (!added.isEmpty() && nextNonBlank(addAt) == '=')
        added += QStringLiteral(" /");
    else if (!added.isEmpty() && addAt < tag.size() && tag[addAt] == QLatin1Char('/'))
        added += QLatin1Char(' ');
    if (!added.isEmpty())
        changes.insert(changes.begin(), {addAt, addAt, added});
    std::stable_sort(changes.begin(), changes.end(), [](const Change &a, const Change &b) {
        if (a.from != b.from)
            return a.from > b.from;
        return a.to > a.from && b.to == b.from;
    });
    QString out = tag;
    for (const Change &c : changes)
        out.replace(c.from, c.to - c.from, c.text);
    return out;
}

} // namespace ImageTag
