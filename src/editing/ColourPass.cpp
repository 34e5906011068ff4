#include "editing/ColourPass.h"

#include "editor/ColourStyles.h"

#include <Qsci/qsciscintilla.h>
#include <cstring>

namespace ColourPass {

namespace {

using SB = QsciScintillaBase;

qsizetype findByte(const char *s, qsizetype n, qsizetype from, char c)
{
    if (from >= n)
        return n;
    const void *p = std::memchr(s + from, c, size_t(n - from));
    return p ? static_cast<const char *>(p) - s : n;
}


} // namespace

namespace {

// The pass as a walk over the bytes. Walking "<" to the next ">" paints a
// tag; after it the text is painted up to the next ">" or "<", where a "<"
// starts the next tag and a ">" stops painting until the next "<". This is
// the same result as painting each round's text stretch and then the next
// tag over its end, in one pass and without going back.
enum class Mode { Keep, Tag, Text };

Mode styleRun(const char *s, qsizetype n, Mode mode, unsigned char tag, unsigned char text, unsigned char keep,
              unsigned char *out)
{
    for (qsizetype i = 0; i < n; ++i) {
        const char c = s[i];
        switch (mode) {
        case Mode::Keep:
            if (c == '<') {
                mode = Mode::Tag;
                out[i] = tag;
            } else {
                out[i] = keep;
            }
            break;
        case Mode::Tag:
            out[i] = tag;
            if (c == '>')
                mode = Mode::Text;
            break;
        case Mode::Text:
            if (c == '<') {
                mode = Mode::Tag;
                out[i] = tag;
            } else if (c == '>') {
                mode = Mode::Keep;
                out[i] = keep;
            } else {
                out[i] = text;
            }
            break;
        }
    }
    return mode;
}

} // namespace

void compute(QByteArrayView text, unsigned char tagStyle, unsigned char textStyle, unsigned char keep,
             unsigned char *styles)
{
    styleRun(text.data(), text.size(), Mode::Keep, tagStyle, textStyle, keep, styles);
}

QString describe(QByteArrayView text)
{
    QByteArray st(text.size(), Qt::Uninitialized);
    compute(text, 'T', 'x', '.', reinterpret_cast<unsigned char *>(st.data()));
    return QString::fromLatin1(st);
}

void apply(QsciScintilla *ed, const QColor &tagColour, const QColor &textColour)
{
    const qsizetype n = static_cast<qsizetype>(ed->SendScintilla(SB::SCI_GETLENGTH));
    if (n == 0)
        return;
    const auto *text = reinterpret_cast<const char *>(ed->SendScintillaPtrResult(SB::SCI_GETCHARACTERPOINTER));
    const qsizetype first = findByte(text, n, 0, '<');
    if (first >= n)
        return; // nothing from the first "<" on: every colour stays
    const int tagStyle = ColourStyles::styleFor(ed, tagColour);
    const int textStyle = ColourStyles::styleFor(ed, textColour);
    // styleFor may have restyled; the text itself is unchanged.
    text = reinterpret_cast<const char *>(ed->SendScintillaPtrResult(SB::SCI_GETCHARACTERPOINTER));

    // Styled a piece at a time through one reused buffer; the stretches the
    // pass leaves alone are skipped.
    constexpr unsigned char keep = 32; // a predefined style number, never a text style here
    constexpr qsizetype chunk = qsizetype(1) << 20;
    QByteArray buffer(qMin(chunk, n - first), Qt::Uninitialized);
    auto *st = reinterpret_cast<unsigned char *>(buffer.data());
    Mode mode = Mode::Keep;
    qsizetype styledTo = -1; // where the styling position stands, -1 when it must be set
    for (qsizetype from = first; from < n; from += chunk) {
        const qsizetype len = qMin(chunk, n - from);
        mode = styleRun(text + from, len, mode, static_cast<unsigned char>(tagStyle),
                        static_cast<unsigned char>(textStyle), keep, st);
        qsizetype i = 0;
        while (i < len) {
            if (st[i] == keep) {
                ++i;
                continue;
            }
            const void *k = std::memchr(st + i, keep, size_t(len - i));
            const qsizetype j = k ? static_cast<const unsigned char *>(k) - st : len;
            if (styledTo != from + i)
                ed->SendScintilla(SB::SCI_STARTSTYLING, static_cast<unsigned long>(from + i), 0xFFL);
            ed->SendScintilla(SB::SCI_SETSTYLINGEX, static_cast<unsigned long>(j - i),
                              reinterpret_cast<const char *>(st + i));
            styledTo = from + j;
            i = j;
        }
    }
}

QColor colourAt(QsciScintilla *ed, qint64 pos)
{
    const long style = ed->SendScintilla(SB::SCI_GETSTYLEAT, static_cast<unsigned long>(pos));
    const long c = ed->SendScintilla(SB::SCI_STYLEGETFORE, static_cast<unsigned long>(style));
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

} // namespace ColourPass
