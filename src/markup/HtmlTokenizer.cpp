/*
 * Splits UTF-8 HTML bytes into tokens that carry byte ranges, and reports each markup mistake
 * through the sink given to the constructor. The tree builder calls next() repeatedly; next()
 * scans text up to a "<" that opens markup, then passes to tagOpen(), which chooses a tag,
 * comment, DOCTYPE or CDATA reader. Each reader sets the token's range and moves m_pos past it.
 * setState() switches the next call into raw-text scanning for one element's content, and
 * rawText() switches back to Data itself. Attribute values, and references in text, go through
 * reference(), which both decodes and checks them.
 */
#include "markup/HtmlTokenizer.h"

#include "markup/NamedReferences.h"

#include <cstring>

namespace markup {
namespace {

// HTML whitespace: vertical tab is deliberately absent.
inline bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }
inline bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline bool isDigit(char c) { return c >= '0' && c <= '9'; }
inline bool isAlnum(char c) { return isAlpha(c) || isDigit(c); }
inline bool isHex(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
// ASCII-only folding (adds 32), so UTF-8 bytes above 0x7F pass through unchanged.
inline char lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; }

// Only the text side is folded, so `word` must be given in lower case; a word that would run past
// n never matches.
bool startsWithNoCase(const char *d, qsizetype n, qsizetype at, const char *word)
{
    const auto len = qsizetype(std::strlen(word));
    if (at + len > n)
        return false;
    for (qsizetype i = 0; i < len; ++i)
        if (lower(d[at + i]) != word[i])
            return false;
    return true;
}

// Standard UTF-8 encoding of one code point, for example U+00E9: 0xE9 >> 6 = 3 gives 0xC3, and
// 0xE9 & 0x3F = 0x29 gives 0xA9.
void appendUtf8(QByteArray &out, char32_t c)
{
    if (c < 0x80) {
        out.append(char(c));
    } else if (c < 0x800) {
        out.append(char(0xC0 | (c >> 6)));
        out.append(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.append(char(0xE0 | (c >> 12)));
        out.append(char(0x80 | ((c >> 6) & 0x3F)));
        out.append(char(0x80 | (c & 0x3F)));
    } else {
        out.append(char(0xF0 | (c >> 18)));
        out.append(char(0x80 | ((c >> 12) & 0x3F)));
        out.append(char(0x80 | ((c >> 6) & 0x3F)));
        out.append(char(0x80 | (c & 0x3F)));
    }
}

// What browsers make of the numeric references to C1 controls (the
// characters of Windows-1252 at those places).
char32_t windows1252(char32_t c)
{
    static const char16_t table[32] = {
        0x20AC, 0x81, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x8D, 0x017D, 0x8F, 0x90, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D, 0x017E, 0x0178};
    // The table is indexed by c - 0x80, and code points outside 0x80–0x9F come back unchanged.
    return (c >= 0x80 && c <= 0x9F) ? table[c - 0x80] : c;
}

} // namespace

HtmlTokenizer::HtmlTokenizer(QByteArrayView text, ErrorSink sink)
    : m_text(text)
    , d(text.data())
    , n(text.size())
    , m_sink(std::move(sink))
{
    // Tokenizing starts after a byte order mark, at the same offset HtmlDocument::contentStart()
    // gives.
    if (text.startsWith("\xEF\xBB\xBF"))
        m_pos = 3;
}

void HtmlTokenizer::error(const char *rule, Range r, const QString &message)
{
    // Without a sink the errors are dropped and tokenizing goes on the same way.
    if (m_sink)
        m_sink(rule, r, message);
}

void HtmlTokenizer::setState(State s, const QByteArray &tag)
{
    m_state = s;
    // rawText() compares m_rawTag against lower-cased input bytes, so the tag must be lower case.
    m_rawTag = tag;
}

Token HtmlTokenizer::next()
{
    Token t;
    // At the end a default Token (EndOfFile) comes back with an empty range at n, on this call and
    // on every later one.
    if (m_pos >= n) {
        t.range = {n, n};
        return t;
    }
    // The raw states run before the Data loop: PlainText returns the rest of the page as one text
    // token, with its references neither decoded nor checked.
    switch (m_state) {
    case State::PlainText:
        return textUntil(n, false);
    case State::RcData:
    case State::RawText:
    case State::ScriptData:
        return rawText();
    case State::Data:
        break;
    }
    // The loop repeats only when tagOpen() yields nothing, so each pass either returns a token or
    // has moved m_pos forward.
    for (;;) {
        if (m_pos >= n) {
            t.range = {n, n};
            return t;
        }
        const qsizetype start = m_pos;
        qsizetype i = start;
        bool markupHere = false;
        while (i < n) {
            const char c = d[i];
            // References are checked here (out is null), and the scan jumps past each one so that
            // its bytes are not looked at again.
            if (c == '&') {
                i = reference(i, nullptr, false, n);
                continue;
            }
            if (c != '<') {
                ++i;
                continue;
            }
            // A "<" that opens markup ends the text before it.
            const bool markup = i + 1 < n && (isAlpha(d[i + 1]) || d[i + 1] == '!' || d[i + 1] == '?'
                                              || (d[i + 1] == '/' && i + 2 < n));
            // A markup "<" at the very start goes to tagOpen(); anywhere later it ends the text
            // run, which is returned first.
            if (markup) {
                markupHere = i == start;
                break;
            }
            // A "<" that opens nothing is reported but stays in the text, and the scan goes on.
            if (i + 1 >= n)
                error("tag-syntax", {i, i + 1}, QStringLiteral("End of file after “<”."));
            else
                error("tag-syntax", {i, i + 1},
                      QStringLiteral("Bad character after “<”. Probable cause: Unescaped “<”. "
                                     "Try escaping it as “&lt;”."));
            ++i;
        }
        // If no markup was found, i equals n and the text runs to the end.
        if (!markupHere)
            return textUntil(i, false); // its references were checked above
        // tagOpen() requires m_pos at a "<" that passed the test above, so d[m_pos + 1] exists
        // and, after "/", d[m_pos + 2] exists too.
        if (tagOpen(t))
            return t;
        // Nothing came of it (an empty end tag, or a tag cut off by the end
        // of the page): go on after it.
        t = Token();
    }
}

// Text tokens carry only their range; with `references` set the references are checked for errors
// but not decoded.
Token HtmlTokenizer::textUntil(qsizetype end, bool references)
{
    Token t;
    t.kind = Token::Text;
    t.range = {m_pos, end};
    // An empty range counts as whitespace only.
    bool space = true;
    for (qsizetype i = m_pos; i < end; ++i) {
        if (!isSpace(d[i])) {
            space = false;
            break;
        }
    }
    t.whitespaceOnly = space;
    if (references)
        for (qsizetype i = m_pos; i < end;)
            i = d[i] == '&' ? reference(i, nullptr, false, end) : i + 1;
    m_pos = end;
    return t;
}

// The element's content runs up to the first "</" + m_rawTag that is followed by space, "/", ">"
// or the end; without one it runs to n.
Token HtmlTokenizer::rawText()
{
    // Where "</tag" followed by a space, "/" or ">" starts, which ends this
    // content. Script data skips end tags inside "<!--<script>...-->".
    const qsizetype len = m_rawTag.size();
    auto endTagAt = [&](qsizetype i) {
        if (i + 2 + len > n || d[i] != '<' || d[i + 1] != '/')
            return false;
        for (qsizetype k = 0; k < len; ++k)
            if (lower(d[i + 2 + k]) != m_rawTag[k])
                return false;
        const qsizetype after = i + 2 + len;
        return after == n || isSpace(d[after]) || d[after] == '/' || d[after] == '>';
    };
    // "<script" qualifies only when a space, "/" or ">" follows it, so "<scripts" does not.
    auto scriptTagAt = [&](qsizetype i) {
        if (!startsWithNoCase(d, n, i, "<script"))
            return false;
        const qsizetype after = i + 7;
        return after < n && (isSpace(d[after]) || d[after] == '/' || d[after] == '>');
    };
    qsizetype end = n;
    // escaped: inside "<!--" in script data; doubleEscaped: a "<script" seen while escaped. For
    // "<script><!--<script>x</script>--></script>" the inner "</script>" is skipped and the
    // content ends at the last one.
    bool escaped = false, doubleEscaped = false;
    for (qsizetype i = m_pos; i < n; ++i) {
        const char c = d[i];
        if (c != '<' && c != '-')
            continue;
        if (m_state == State::ScriptData) {
            if (!escaped && c == '<' && i + 3 < n && std::memcmp(d + i, "<!--", 4) == 0) {
                escaped = true;
                i += 3;
                continue;
            }
            if (escaped && c == '-' && i + 2 < n && std::memcmp(d + i, "-->", 3) == 0) {
                escaped = doubleEscaped = false;
                i += 2;
                continue;
            }
            if (escaped && !doubleEscaped && scriptTagAt(i)) {
                doubleEscaped = true;
                continue;
            }
            // A matching end tag while double escaped only leaves that mode; i moves to the tag's
            // last name byte.
            if (doubleEscaped && endTagAt(i)) {
                doubleEscaped = false;
                i += 1 + len;
                continue;
            }
        }
        // In escaped mode without a nested "<script", a matching end tag still ends the content.
        if (c == '<' && endTagAt(i)) {
            end = i;
            break;
        }
    }
    // The state goes back to Data before returning, so the next call tokenizes the end tag itself.
    const bool references = m_state == State::RcData;
    m_state = State::Data;
    // Empty content makes no text token; the end tag comes back at once.
    if (end == m_pos)
        return next();
    return textUntil(end, references);
}

bool HtmlTokenizer::tagOpen(Token &t)
{
    const qsizetype at = m_pos;
    const char c = d[at + 1];
    if (isAlpha(c)) {
        readTag(t, false);
        return t.kind != Token::EndOfFile;
    }
    if (c == '/') {
        // A "/" followed by anything other than a letter or ">" turns the rest, up to the next
        // ">", into a bogus comment.
        const char c2 = d[at + 2];
        if (isAlpha(c2)) {
            readTag(t, true);
            return t.kind != Token::EndOfFile;
        }
        if (c2 == '>') {
            error("tag-syntax", {at, at + 3}, QStringLiteral("Saw “</>”. Probable causes: Unescaped “<” (escape as “&lt;”) or mistyped end tag."));
            // "</>" yields no token; next() goes on after it.
            m_pos = at + 3;
            return false;
        }
        error("comment-syntax", {at, at + 2}, QStringLiteral("Garbage after “</”."));
        readBogusComment(t, at + 2);
        return true;
    }
    if (c == '?') {
        error("comment-syntax", {at, at + 2},
              QStringLiteral("Saw “<?”. Probable cause: Attempt to use an XML processing instruction in HTML. "
                             "(XML processing instructions are not supported in HTML.)"));
        // The body starts at the "?", and the comment runs to the next ">".
        readBogusComment(t, at + 1);
        return true;
    }
    // "<!"
    if (at + 3 < n && d[at + 2] == '-' && d[at + 3] == '-') {
        readComment(t, at + 4);
        return true;
    }
    if (startsWithNoCase(d, n, at + 2, "doctype")) {
        readDoctype(t);
        return true;
    }
    if (at + 9 <= n && std::memcmp(d + at + 2, "[CDATA[", 7) == 0) {
        // CDATA is accepted only while the tree builder has allowed it (inside SVG or MathML);
        // otherwise the same bytes become a bogus comment.
        if (m_allowCdata) {
            const qsizetype bodyStart = at + 9;
            const char *close = nullptr;
            // The range covers "<![CDATA[" through "]]>"; without a "]]>" it runs to n.
            for (qsizetype i = bodyStart; i + 2 < n; ++i)
                if (d[i] == ']' && d[i + 1] == ']' && d[i + 2] == '>') {
                    close = d + i;
                    break;
                }
            t.kind = Token::Cdata;
            if (!close) {
                error("unterminated-comment", {at, n}, QStringLiteral("End of file inside CDATA section."));
                t.range = {at, n};
            } else {
                t.range = {at, close - d + 3};
            }
            m_pos = t.range.end;
            return true;
        }
        error("comment-syntax", {at, at + 9}, QStringLiteral("Saw “<![CDATA[” outside SVG and MathML. Bogus comment."));
        readBogusComment(t, at + 2);
        return true;
    }
    error("comment-syntax", {at, at + 2}, QStringLiteral("Bogus comment."));
    readBogusComment(t, at + 2);
    return true;
}

void HtmlTokenizer::readBogusComment(Token &t, qsizetype bodyStart)
{
    t.kind = Token::Comment;
    // The comment ends just after the first ">" at or after bodyStart, or at n when there is none.
    const void *gt = bodyStart < n ? std::memchr(d + bodyStart, '>', size_t(n - bodyStart)) : nullptr;
    const qsizetype end = gt ? static_cast<const char *>(gt) - d + 1 : n;
    t.range = {m_pos, end};
    m_pos = end;
}

void HtmlTokenizer::readComment(Token &t, qsizetype bodyStart)
{
    t.kind = Token::Comment;
    const qsizetype at = m_pos;
    // "<!-->" and "<!--->": a comment ended before it began.
    if (bodyStart < n && d[bodyStart] == '>') {
        error("comment-syntax", {at, bodyStart + 1}, QStringLiteral("Premature end of comment. Use “-->” to end a comment properly."));
        t.range = {at, bodyStart + 1};
        m_pos = t.range.end;
        return;
    }
    if (bodyStart + 1 < n && d[bodyStart] == '-' && d[bodyStart + 1] == '>') {
        error("comment-syntax", {at, bodyStart + 2}, QStringLiteral("Premature end of comment. Use “-->” to end a comment properly."));
        t.range = {at, bodyStart + 2};
        m_pos = t.range.end;
        return;
    }
    // Ends at the first "--" followed by ">" or "!>"; a lone "-" or "--" elsewhere stays in the
    // body.
    for (qsizetype i = bodyStart; i < n; ++i) {
        const char c = d[i];
        if (c == '<' && i + 3 < n && std::memcmp(d + i, "<!--", 4) == 0) {
            // "<!--" inside a comment (but "<!-->" at its end is its end).
            if (!(i + 4 < n && d[i + 4] == '>') && !(i + 5 < n && d[i + 4] == '-' && d[i + 5] == '>'))
                error("comment-syntax", {i, i + 4}, QStringLiteral("Saw “<!--” within a comment. Probable cause: Nested comment (not allowed)."));
            // A "<!--" whose next bytes are ">" or "->" is not reported, because those bytes end
            // the comment on later iterations.
            continue;
        }
        if (c != '-' || i + 1 >= n || d[i + 1] != '-')
            continue;
        if (i + 2 < n && d[i + 2] == '>') {
            t.range = {at, i + 3};
            m_pos = t.range.end;
            return;
        }
        if (i + 3 < n && d[i + 2] == '!' && d[i + 3] == '>') {
            // "--!>" ends a comment too (browsers accept it silently).
            t.range = {at, i + 4};
            m_pos = t.range.end;
            return;
        }
    }
    // An unterminated comment swallows the rest of the page.
    error("unterminated-comment", {at, n}, QStringLiteral("End of file inside comment."));
    t.range = {at, n};
    m_pos = n;
}

void HtmlTokenizer::readDoctype(Token &t)
{
    t.kind = Token::Doctype;
    const qsizetype at = m_pos;
    // at + 9 is just past "<!doctype", whose letters tagOpen() matched without regard to case.
    qsizetype i = at + 9;
    auto finish = [&](qsizetype end) {
        t.range = {at, end};
        m_pos = end;
    };
    auto eof = [&] {
        error("doctype", {at, n}, QStringLiteral("End of file inside doctype."));
        t.forceQuirks = true;
        finish(n);
    };
    auto skipSpace = [&] {
        while (i < n && isSpace(d[i]))
            ++i;
    };
    skipSpace();
    if (i >= n)
        return eof();
    if (d[i] == '>') {
        error("doctype", {at, i + 1}, QStringLiteral("Doctype without a name."));
        t.forceQuirks = true;
        return finish(i + 1);
    }
    t.hasName = true;
    // The name runs to whitespace or ">" and is folded to lower case byte by byte.
    while (i < n && !isSpace(d[i]) && d[i] != '>')
        t.name.append(lower(d[i++]));
    skipSpace();
    if (i >= n)
        return eof();
    // Returns false when no quote follows; a value stops at its closing quote or at ">", and the
    // quote is consumed only when present.
    auto quoted = [&](QByteArray &out) {
        skipSpace();
        if (i >= n || (d[i] != '"' && d[i] != '\''))
            return false;
        const char quote = d[i++];
        while (i < n && d[i] != quote && d[i] != '>')
            out.append(d[i++]);
        if (i < n && d[i] == quote)
            ++i;
        return true;
    };
    // The keyword match ignores case. After "public" a system identifier may follow as a second
    // quoted string.
    if (startsWithNoCase(d, n, i, "public")) {
        i += 6;
        t.hasPublicId = quoted(t.publicId);
        // Right after the public identifier, i stands on the next byte, so a quote there means no
        // space separated the two.
        if (t.hasPublicId && i < n && (d[i] == '"' || d[i] == '\''))
            error("doctype", {at, i}, QStringLiteral("No space between the doctype public and system identifiers."));
        t.hasSystemId = quoted(t.systemId);
    } else if (startsWithNoCase(d, n, i, "system")) {
        i += 6;
        t.hasSystemId = quoted(t.systemId);
    }
    skipSpace();
    if (i >= n)
        return eof();
    // Anything other than ">" here is reported once, and everything up to the next ">" is skipped.
    if (d[i] != '>') {
        error("doctype", {at, i}, QStringLiteral("Bogus doctype."));
        t.forceQuirks = true;
    }
    const void *gt = std::memchr(d + i, '>', size_t(n - i));
    if (!gt)
        return eof();
    finish(static_cast<const char *>(gt) - d + 1);
}

void HtmlTokenizer::readTag(Token &t, bool endTag)
{
    const qsizetype at = m_pos;
    qsizetype i = at + (endTag ? 2 : 1);
    t.kind = endTag ? Token::EndTag : Token::StartTag;
    const qsizetype nameStart = i;
    // The name may contain any byte but whitespace, "/" and ">"; intern() folds it to lower case.
    while (i < n && !isSpace(d[i]) && d[i] != '/' && d[i] != '>')
        ++i;
    t.name = intern(nameStart, i);
    // A tag cut off by the end is dropped whole: the token is reset to EndOfFile, so tagOpen()
    // returns false.
    auto eof = [&] {
        error("eof-in-tag", {at, n}, QStringLiteral("Saw end of file without the previous tag ending with “>”. Ignoring tag."));
        t = Token();
        t.range = {n, n};
        m_pos = n;
    };
    // End tags are still parsed for attributes and "/>" so that those mistakes can be reported
    // here.
    auto done = [&](qsizetype end) {
        t.range = {at, end};
        m_pos = end;
        if (endTag && !t.attributes.empty())
            error("tag-syntax", t.range, QStringLiteral("End tag had attributes."));
        if (endTag && t.selfClosing)
            error("tag-syntax", t.range, QStringLiteral("Stray “/” at the end of an end tag."));
    };
    // Only a quoted value sets this; whitespace or a "/" clears it.
    bool afterValue = false; // just after a quoted value: a space must follow
    for (;;) {
        if (i >= n)
            return eof();
        char c = d[i];
        if (isSpace(c)) {
            ++i;
            afterValue = false;
            continue;
        }
        if (c == '>')
            return done(i + 1);
        if (c == '/') {
            if (i + 1 < n && d[i + 1] == '>') {
                t.selfClosing = true;
                return done(i + 2);
            }
            if (i + 1 >= n)
                return eof();
            error("tag-syntax", {i, i + 1}, QStringLiteral("A slash was not immediately followed by “>”."));
            ++i;
            afterValue = false;
            continue;
        }
        if (afterValue)
            error("tag-syntax", {i, i + 1}, QStringLiteral("No space between attributes."));
        afterValue = false;
        // An attribute name; "=" may start one (an error).
        Attribute a;
        a.nameRange.start = i;
        // A leading "=" is consumed into the name, so "<a =x>" yields an attribute named "=x".
        if (c == '=') {
            error("tag-syntax", {i, i + 1}, QStringLiteral("Saw “=” when expecting an attribute name. Probable cause: Attribute name missing."));
            ++i;
        }
        // Quotes and "<" are reported but kept in the name.
        while (i < n && !isSpace(d[i]) && d[i] != '/' && d[i] != '>' && d[i] != '=') {
            c = d[i];
            if (c == '"' || c == '\'')
                error("tag-syntax", {i, i + 1},
                      QStringLiteral("Quote “%1” in attribute name. Probable cause: Matching quote missing somewhere earlier.").arg(QChar(c)));
            else if (c == '<' && i == a.nameRange.start)
                error("tag-syntax", {i, i + 1}, QStringLiteral("Saw “<” when expecting an attribute name. Probable cause: Missing “>” immediately before."));
            else if (c == '<')
                error("tag-syntax", {i, i + 1}, QStringLiteral("“<” in attribute name. Probable cause: “>” missing immediately before."));
            ++i;
        }
        a.nameRange.end = i;
        a.name = intern(a.nameRange.start, i);
        // Whitespace may come before "=" (j looks ahead); with no "=" i stays at the end of the
        // name.
        qsizetype j = i;
        while (j < n && isSpace(d[j]))
            ++j;
        if (j < n && d[j] == '=') {
            i = j + 1;
            while (i < n && isSpace(d[i]))
                ++i;
            if (i >= n)
                return eof();
            // "name=" followed by ">" still counts as having a value: an empty one at the ">".
            a.hasValue = true;
            if (d[i] == '>') {
                error("tag-syntax", {i, i + 1}, QStringLiteral("Attribute value missing."));
                a.valueRange = {i, i};
            } else if (d[i] == '"' || d[i] == '\'') {
                const char quote = d[i];
                a.quote = quote == '"' ? Quote::Double : Quote::Single;
                const qsizetype vs = ++i;
                const void *close = std::memchr(d + i, quote, size_t(n - i));
                // A value with no closing quote drops the whole tag, as at the end of the page.
                if (!close)
                    return eof();
                const qsizetype ve = static_cast<const char *>(close) - d;
                // Without references the value is the text itself (the
                // document keeps the text alive).
                if (!std::memchr(d + vs, '&', size_t(ve - vs)))
                    a.value = QByteArray::fromRawData(d + vs, ve - vs);
                else
                for (qsizetype k = vs; k < ve;) {
                    // Here references are decoded with limit ve, so none can run past the closing
                    // quote.
                    if (d[k] == '&') {
                        k = reference(k, &a.value, true, ve);
                    } else {
                        const void *amp = std::memchr(d + k, '&', size_t(ve - k));
                        const qsizetype stop = amp ? static_cast<const char *>(amp) - d : ve;
                        a.value.append(d + k, stop - k);
                        k = stop;
                    }
                }
                // valueRange excludes the quotes; Attribute::range() adds one byte for the closing
                // quote.
                a.valueRange = {vs, ve};
                i = ve + 1;
                // The next attribute must be separated by whitespace; see the check above.
                afterValue = true;
            } else {
                // An unquoted value stops only at whitespace or ">", so "/" belongs to it: "<a
                // href=x/>" gives the value "x/" and no self-closing flag.
                const qsizetype vs = i;
                while (i < n && !isSpace(d[i]) && d[i] != '>') {
                    c = d[i];
                    if (c == '&') {
                        i = reference(i, &a.value, true, n);
                        continue;
                    }
                    // These characters are reported but kept in the value.
                    if (c == '"' || c == '\'' || c == '<' || c == '=' || c == '`') {
                        const char *cause;
                        switch (c) {
                        case '<': cause = "Probable cause: Missing “>” immediately before."; break;
                        case '=': cause = "Probable cause: Stray “=” or a URL query string in an unquoted attribute value."; break;
                        case '`': cause = "Probable cause: Using the wrong character as a quote."; break;
                        default: cause = "Probable causes: Attributes running together or a URL query string in an unquoted attribute value."; break;
                        }
                        error("unquoted-value-char", {i, i + 1},
                              QStringLiteral("“%1” in an unquoted attribute value. %2").arg(QChar(c), QString::fromUtf8(cause)));
                    }
                    a.value.append(c);
                    ++i;
                }
                if (i >= n)
                    return eof();
                a.valueRange = {vs, i};
            }
        } else {
            // Without "=" the value range is empty at the name's end and hasValue stays false.
            a.valueRange = {i, i};
        }
        bool duplicate = false;
        for (const Attribute &other : t.attributes)
            if (other.name == a.name) {
                duplicate = true;
                break;
            }
        // The first occurrence wins; a later duplicate is reported over its own range and dropped.
        if (duplicate)
            error("duplicate-attribute", a.range(), QStringLiteral("Duplicate attribute “%1”.").arg(QString::fromUtf8(a.name)));
        else
            t.attributes.push_back(std::move(a));
    }
}

// Returns the name folded to lower case.
QByteArray HtmlTokenizer::intern(qsizetype start, qsizetype end)
{
    // Names are looked up lower-cased in a buffer of our own, so that each
    // distinct name is allocated once per page and shared by its tags.
    const qsizetype len = end - start;
    // Names over 64 bytes bypass the cache (and the fixed buffer) and are copied every time.
    if (len > 64) {
        QByteArray out(d + start, len);
        for (char &c : out)
            c = lower(c);
        return out;
    }
    char buffer[64];
    for (qsizetype k = 0; k < len; ++k)
        buffer[k] = lower(d[start + k]);
    // The key points into the stack buffer only for the lookup; the stored copy is a separate
    // allocation.
    const QByteArray key = QByteArray::fromRawData(buffer, len);
    if (const auto it = m_names.constFind(key); it != m_names.constEnd())
        return *it;
    QByteArray name(buffer, len);
    // The same QByteArray is used as both key and value, so every later hit returns that shared
    // data.
    m_names.insert(name, name);
    return name;
}

// Returns the offset after what was consumed, never beyond limit.
qsizetype HtmlTokenizer::reference(qsizetype at, QByteArray *out, bool inAttribute, qsizetype limit)
{
    const qsizetype j = at + 1;
    // A "&" that starts no reference yields "&" alone and returns at + 1, so the bytes after it
    // are read as ordinary text.
    auto literal = [&] {
        if (out)
            out->append('&');
        return at + 1;
    };
    if (j >= limit)
        return literal();
    if (isAlnum(d[j])) {
        // The longest match on letters and digits is taken; a match may or may not include its
        // ";".
        const NamedReference r = longestNamedReference(d + j, limit - j);
        if (r.length == 0)
            return literal();
        const qsizetype end = j + r.length;
        const bool terminated = d[end - 1] == ';';
        // In an attribute, an unterminated match followed by "=" or a letter or digit is left as
        // literal text, without any error.
        if (!terminated && inAttribute && end < limit && (d[end] == '=' || isAlnum(d[end])))
            return literal();
        if (!terminated)
            error("character-reference", {at, end},
                  QStringLiteral("Named character reference was not terminated by a semicolon. "
                                 "(Or “&” should have been escaped as “&amp;”.)"));
        if (out)
            out->append(r.text);
        return end;
    }
    if (d[j] != '#')
        return literal();
    // k moves past an optional "x" or "X"; digits marks where the digits must start.
    qsizetype k = j + 1;
    const bool hex = k < limit && (d[k] == 'x' || d[k] == 'X');
    if (hex)
        ++k;
    const qsizetype digits = k;
    char32_t value = 0;
    while (k < limit && (hex ? isHex(d[k]) : isDigit(d[k]))) {
        const char c = d[k];
        const unsigned digit = isDigit(c) ? unsigned(c - '0') : unsigned(lower(c) - 'a' + 10);
        // The value is capped at 0x110000 so that long digit runs cannot overflow; any such value
        // then falls into the out-of-range case.
        value = std::min<char32_t>(value * (hex ? 16 : 10) + digit, 0x110000);
        ++k;
    }
    // "&#;" reports the missing digits and leaves "&" literal, so "#;" becomes text.
    if (k == digits) {
        error("character-reference", {at, k}, QStringLiteral("No digits after “%1”.").arg(QString::fromLatin1(d + at, k - at)));
        return literal();
    }
    // A missing ";" is reported, but the reference still counts.
    if (k < limit && d[k] == ';')
        ++k;
    else
        error("character-reference", {at, k}, QStringLiteral("Character reference was not terminated by a semicolon."));
    const Range r{at, k};
    char32_t c = value;
    // Zero, values above 0x10FFFF and surrogates become U+FFFD; every later case keeps or maps the
    // value after reporting it.
    if (value == 0) {
        error("character-reference", r, QStringLiteral("Character reference expands to zero."));
        c = 0xFFFD;
    } else if (value > 0x10FFFF) {
        error("character-reference", r, QStringLiteral("Character reference outside the permissible Unicode range."));
        c = 0xFFFD;
    } else if (value >= 0xD800 && value <= 0xDFFF) {
        error("character-reference", r, QStringLiteral("Character reference expands to a surrogate."));
        c = 0xFFFD;
    } else if ((value >= 0xFDD0 && value <= 0xFDEF) || (value & 0xFFFE) == 0xFFFE) {
        // The mask catches the last two code points of each plane, e.g. 0xFFFE, 0xFFFF and
        // 0x1FFFE, whose low 16 bits are FFFE or FFFF; these are reported but kept.
        error("character-reference", r, QStringLiteral("Character reference expands to a non-character (U+%1).")
                                            .arg(QString::number(uint(value), 16).rightJustified(4, QLatin1Char('0'))));
    } else if (value >= 0x80 && value <= 0x9F) {
        error("character-reference", r, QStringLiteral("A numeric character reference expanded to the C1 controls range."));
        // Only this range is remapped; carriage return and other control characters are reported
        // and kept as they are.
        c = windows1252(value);
    } else if (value == 0x0D) {
        error("character-reference", r, QStringLiteral("A numeric character reference expanded to carriage return."));
    } else if ((value < 0x20 && !isSpace(char(value))) || value == 0x7F) {
        error("character-reference", r, QStringLiteral("Character reference expands to a control character (U+%1).")
                                            .arg(QString::number(uint(value), 16).rightJustified(4, QLatin1Char('0'))));
    }
    // With no output buffer the reference is only checked.
    if (out)
        appendUtf8(*out, c);
    return k;
}

} // namespace markup
