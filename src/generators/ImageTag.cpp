#include "generators/ImageTag.h"

#include "core/HtmlText.h"

#include <algorithm>

namespace ImageTag {

namespace {

const char *const AlignNames[] = {"bottom", "middle", "top", "left", "right", "absmiddle"};

QString unescape(QString v)
{
    v.replace(QLatin1String("&quot;"), QLatin1String("\""), Qt::CaseInsensitive);
    v.replace(QLatin1String("&lt;"), QLatin1String("<"), Qt::CaseInsensitive);
    return v;
}

bool isSpace(QChar c) { return c.isSpace(); }

// Start of the tag name: "<IMG" or "<FIG" followed by a delimiter.
qsizetype findTag(const QString &text, QLatin1String name)
{
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = text.indexOf(name, from, Qt::CaseInsensitive);
        if (at < 0)
            return -1;
        const qsizetype after = at + name.size();
        if (after >= text.size() || isSpace(text[after]) || text[after] == QLatin1Char('>')
            || text[after] == QLatin1Char('/'))
            return at;
        from = at + 1;
    }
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
        const bool token = std::none_of(v.begin(), v.end(), [](QChar c) {
            return c.isSpace() || c == QLatin1Char('"') || c == QLatin1Char('\'') || c == QLatin1Char('>')
                   || c == QLatin1Char('<') || c == QLatin1Char('=') || c == QLatin1Char('`');
        });
        if (token)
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
    ReadBack r;
    qsizetype at = findTag(text, QLatin1String("<IMG"));
    if (at >= 0) {
        r.fields.figure = false;
    } else {
        at = findTag(text, QLatin1String("<FIG"));
        if (at < 0)
            return r;
        r.fields.figure = true;
    }
    r.found = true;
    r.start = at;
    const qsizetype n = text.size();
    qsizetype i = at + 4;
    Fields &f = r.fields;
    while (i < n) {
        while (i < n && (isSpace(text[i]) || text[i] == QLatin1Char('/')))
            ++i;
        if (i >= n)
            break;
        if (text[i] == QLatin1Char('>')) {
            ++i;
            break;
        }
        const qsizetype nameStart = i;
        while (i < n && !isSpace(text[i]) && text[i] != QLatin1Char('=') && text[i] != QLatin1Char('>')
               && text[i] != QLatin1Char('"'))
            ++i;
        const QString name = text.mid(nameStart, i - nameStart).toUpper();
        if (i < n && text[i] == QLatin1Char('"')) { // a stray quote
            ++i;
            continue;
        }
        QString value;
        bool valued = false;
        if (i < n && text[i] == QLatin1Char('=')) {
            valued = true;
            ++i;
            if (i < n && (text[i] == QLatin1Char('"') || text[i] == QLatin1Char('\''))) {
                const QChar q = text[i++];
                const qsizetype close = text.indexOf(q, i);
                const qsizetype stop = close < 0 ? n : close;
                value = text.mid(i, stop - i);
                i = close < 0 ? n : close + 1;
            } else {
                const qsizetype vs = i;
                while (i < n && !isSpace(text[i]) && text[i] != QLatin1Char('>') && text[i] != QLatin1Char('"'))
                    ++i;
                value = text.mid(vs, i - vs);
            }
            value = unescape(value);
        }
        if (!valued) {
            if (name == QLatin1String("ISMAP"))
                f.ismap = true;
            continue;
        }
        if (name == QLatin1String("SRC"))
            f.src = value;
        else if (name == QLatin1String("LOWSRC"))
            f.lowsrc = value;
        else if (name == QLatin1String("ALT"))
            f.alt = value;
        else if (name == QLatin1String("WIDTH"))
            f.width = value;
        else if (name == QLatin1String("HEIGHT"))
            f.height = value;
        else if (name == QLatin1String("HSPACE"))
            f.hspace = value;
        else if (name == QLatin1String("VSPACE"))
            f.vspace = value;
        else if (name == QLatin1String("BORDER"))
            f.border = value;
        else if (name == QLatin1String("ALIGN")) {
            for (int k = 0; k < 6; ++k)
                if (value.compare(QLatin1String(AlignNames[k]), Qt::CaseInsensitive) == 0)
                    f.align = Align(k);
        }
    }
    r.end = i;
    return r;
}

} // namespace ImageTag
