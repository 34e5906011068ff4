#pragma once

#include "markup/HtmlDocument.h"

#include <QHash>
#include <functional>

namespace markup {

// One token of the WHATWG HTML tokenizer, with byte ranges.
struct Token {
    enum Kind : char { StartTag, EndTag, Text, Comment, Doctype, Cdata, EndOfFile } kind = EndOfFile;
    Range range;                        // the whole token
    QByteArray name;                    // tag name (lower case) or DOCTYPE name
    std::vector<Attribute> attributes;  // start tags (duplicates dropped)
    bool selfClosing = false;
    bool whitespaceOnly = false;        // text: only space, tab, LF, FF, CR
    // DOCTYPE
    QByteArray publicId, systemId;
    bool hasPublicId = false, hasSystemId = false, forceQuirks = false, hasName = false;
};

// The tokenizer of HTML over UTF-8 bytes. The tree builder switches the
// content model after the start tags that ask for it (title and textarea:
// RCDATA; style, xmp, iframe, noembed, noframes: RAWTEXT; script: script
// data; plaintext: the rest of the page), and allows CDATA sections inside
// SVG and MathML.
class HtmlTokenizer
{
public:
    enum class State : char { Data, RcData, RawText, ScriptData, PlainText };
    using ErrorSink = std::function<void(const char *rule, Range, QString message)>;

    HtmlTokenizer(QByteArrayView text, ErrorSink sink);

    Token next();
    // Switches the content model for the text after the current start tag
    // `tag` (lower case), up to its end tag.
    void setState(State s, const QByteArray &tag);
    void setAllowCdata(bool allow) { m_allowCdata = allow; }
    qsizetype position() const { return m_pos; }

private:
    Token textUntil(qsizetype end, bool references);
    Token rawText();
    bool tagOpen(Token &t);
    void readTag(Token &t, bool endTag);
    void readComment(Token &t, qsizetype bodyStart);
    void readBogusComment(Token &t, qsizetype bodyStart);
    void readDoctype(Token &t);
    // Reads the character reference at m_pos ("&"), appending what it stands
    // for to out (when not null) and reporting its mistakes. Returns the
    // offset after it.
    qsizetype reference(qsizetype at, QByteArray *out, bool inAttribute, qsizetype limit);
    void error(const char *rule, Range r, const QString &message);
    QByteArray intern(qsizetype start, qsizetype end);

    QByteArrayView m_text;
    const char *d;
    qsizetype n;
    qsizetype m_pos = 0;
    State m_state = State::Data;
    QByteArray m_rawTag;
    bool m_allowCdata = false;
    ErrorSink m_sink;
    QHash<QByteArray, QByteArray> m_names;
};

} // namespace markup
