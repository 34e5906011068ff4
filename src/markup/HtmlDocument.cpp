/*
 * Builds a node tree and a list of parse errors from UTF-8 page text, following the HTML
 * tree-construction rules in a reduced form. HtmlDocument::parse sizes the node list, then runs a
 * TreeBuilder that pulls tokens from an HtmlTokenizer and routes each token by kind and insertion
 * mode. The builder keeps two linked structures: a stack of open elements and a list of active
 * formatting elements with markers, joined by per-push uids. Nodes are appended to the document as
 * they are met, each holding its parent's index, and an element's end-tag range is filled in when
 * it leaves the stack. Tokenizer and builder errors go into one list, which is sorted by start
 * offset at the end.
 */
#include "markup/HtmlDocument.h"

#include "markup/HtmlTokenizer.h"

#include <algorithm>
#include <cstring>
#include <cstring>
#include <initializer_list>
#include <string_view>

namespace markup {

// Linear scan with an exact, case-sensitive byte comparison; with duplicate names the first
// attribute wins, and a missing name gives nullptr.
const Attribute *Node::attribute(QByteArrayView n) const
{
    for (const Attribute &a : attributes)
        if (a.name.size() == n.size() && std::memcmp(a.name.constData(), n.data(), size_t(n.size())) == 0)
            return &a;
    return nullptr;
}

// Returns the index of the first Element node whose name matches exactly, scanning in creation
// order; comments, text and doctype nodes are skipped, and -1 means none.
int HtmlDocument::firstElement(QByteArrayView name) const
{
    for (size_t i = 0; i < m_nodes.size(); ++i)
        if (m_nodes[i].kind == NodeKind::Element && m_nodes[i].name.size() == name.size()
            && std::memcmp(m_nodes[i].name.constData(), name.data(), size_t(name.size())) == 0)
            return int(i);
    return -1;
}

namespace {

// True when `name` equals any literal in the list; lengths are compared before the bytes, and an
// empty list gives false.
bool among(QByteArrayView name, std::initializer_list<std::string_view> names)
{
    for (std::string_view n : names)
        if (qsizetype(n.size()) == name.size() && std::memcmp(n.data(), name.data(), n.size()) == 0)
            return true;
    return false;
}

// Equality with a literal, length first (the names compared are short).
inline bool is(const QByteArray &a, std::string_view b)
{
    return a.size() == qsizetype(b.size()) && std::memcmp(a.constData(), b.data(), b.size()) == 0;
}

// Void elements are inserted without being pushed on the open stack, so they never take children
// or an end tag.
bool isVoid(const QByteArray &n)
{
    return among(n, {"area", "base", "basefont", "bgsound", "br", "col", "embed", "frame", "hr", "img", "input",
                     "keygen", "link", "meta", "param", "source", "track", "wbr"});
}

// Elements whose end tag may be left out: closing them without one is
// never a mistake.
bool endTagOptional(const QByteArray &n)
{
    return among(n, {"p", "li", "dt", "dd", "option", "optgroup", "rb", "rt", "rtc", "rp", "tbody", "thead",
                     "tfoot", "tr", "td", "th", "colgroup", "caption", "html", "head", "body"});
}

// The end tags that "generate implied end tags" closes.
bool impliedEnd(const QByteArray &n)
{
    return among(n, {"dd", "dt", "li", "optgroup", "option", "p", "rb", "rp", "rt", "rtc"});
}

// Start tags with these names get an entry in the formatting list, and their end tags go through
// adoptionAgency first.
bool isFormatting(const QByteArray &n)
{
    return among(n, {"a", "b", "big", "code", "em", "font", "i", "nobr", "s", "small", "strike", "strong", "tt", "u"});
}

// A non-foreign special element stops the generic end-tag search and the LI/DD/DT search, and
// counts as a furthest block in adoptionAgency.
bool isSpecial(const QByteArray &n)
{
    return among(n, {"address", "applet", "area", "article", "aside", "base", "basefont", "bgsound", "blockquote",
                     "body", "br", "button", "caption", "center", "col", "colgroup", "dd", "details", "dialog", "dir",
                     "div", "dl", "dt", "embed", "fieldset", "figcaption", "figure", "footer", "form", "frame",
                     "frameset", "h1", "h2", "h3", "h4", "h5", "h6", "head", "header", "hgroup", "hr", "html",
                     "iframe", "img", "input", "keygen", "li", "link", "listing", "main", "marquee", "menu", "meta",
                     "nav", "noembed", "noframes", "noscript", "object", "ol", "p", "param", "plaintext", "pre",
                     "script", "search", "section", "select", "source", "style", "summary", "table", "tbody", "td",
                     "template", "textarea", "tfoot", "th", "thead", "title", "tr", "track", "ul", "wbr", "xmp"});
}

// Exactly two bytes: 'h' then '1' to '6'; "h7", "h10" and "H1" are all false.
bool isHeading(const QByteArray &n)
{
    return n.size() == 2 && n[0] == 'h' && n[1] >= '1' && n[1] <= '6';
}

// Start tags that close an open P.
bool closesP(const QByteArray &n)
{
    return isHeading(n)
        || among(n, {"address", "article", "aside", "blockquote", "center", "details", "dialog", "dir", "div", "dl",
                     "fieldset", "figcaption", "figure", "footer", "header", "hgroup", "main", "menu", "nav", "ol",
                     "p", "search", "section", "summary", "ul", "pre", "listing", "form", "plaintext", "table", "hr",
                     "xmp", "li", "dd", "dt"});
}

// End tags closing everything up to their element when it is in scope.
bool isBlockEnd(const QByteArray &n)
{
    return among(n, {"address", "article", "aside", "blockquote", "button", "center", "details", "dialog", "dir",
                     "div", "dl", "fieldset", "figcaption", "figure", "footer", "header", "hgroup", "listing", "main",
                     "menu", "nav", "ol", "pre", "search", "section", "summary", "ul", "applet", "marquee", "object",
                     "form", "table", "caption", "colgroup", "tbody", "thead", "tfoot", "tr", "td", "th", "select",
                     "template", "frameset", "noscript", "li", "dd", "dt", "ruby"});
}

// In the BeforeHead and InHead modes these start tags stay in the head instead of starting the
// body, and their end tags in InHead do not start the body either.
bool isHeadContent(const QByteArray &n)
{
    return among(n, {"base", "basefont", "bgsound", "link", "meta", "noframes", "script", "style", "template",
                     "title", "noscript"});
}

// Start tags with these names always go to tablePartStart, before any other body handling.
bool isTablePart(const QByteArray &n)
{
    return among(n, {"caption", "col", "colgroup", "tbody", "td", "tfoot", "th", "thead", "tr"});
}

// HTML start tags that end SVG or MathML content.
bool breaksOutOfForeign(const QByteArray &n, const std::vector<Attribute> &attrs)
{
    if (is(n, "font")) {
        for (const Attribute &a : attrs)
            if (is(a.name, "color") || is(a.name, "face") || is(a.name, "size"))
                return true;
        return false;
    }
    return isHeading(n)
        || among(n, {"b", "big", "blockquote", "body", "br", "center", "code", "dd", "div", "dl", "dt", "em",
                     "embed", "head", "hr", "i", "img", "li", "listing", "menu", "meta", "nobr", "ol", "p", "pre",
                     "ruby", "s", "small", "span", "strong", "strike", "sub", "sup", "table", "tt", "u", "ul", "var"});
}

// Converts an element name for use in a message.
QString q(const QByteArray &n)
{
    return QString::fromUtf8(n);
}

} // namespace

// Single-use builder that writes straight into the document's nodes, top-level list and error
// list. Construct it on a document whose text is set, then call run() once; run returns after the
// end-of-file token has closed every open element.
class TreeBuilder
{
public:
    // The tokenizer reads the document's text, and every tokenizer error goes through error() with
    // no node attached.
    explicit TreeBuilder(HtmlDocument &doc)
        : m_doc(doc)
        , m_tok(doc.m_text, [this](const char *rule, Range r, QString m) { error(rule, r, std::move(m), -1); })
    {
    }

    void run();

private:
    enum class Mode { Initial, BeforeHead, InHead, AfterHead, InBody, AfterBody, AfterAfterBody };
    // One entry of the open-element stack. The node is -1 for copies reopened by
    // reconstructFormatting and also for the TBODY and TR that tablePartStart implies.
    struct Open {
        int node = -1;       // -1: an element the parser made up (a copy of a formatting element)
        QByteArray name;
        // Set from ++m_uid, so it starts at 1 and is never 0; this is what lets a Formatting entry
        // with uid 0 act as a marker.
        int uid = 0;
        bool foreign = false;
        bool integrationPoint = false;
        bool reported = false; // its missing end tag has been reported
    };
    // An entry of the active formatting list; uid names the Open entry it belongs to and is moved
    // to the new copy when reconstructFormatting reopens it, while node stays the element first
    // created.
    struct Formatting {
        int uid = 0;  // 0: a marker (cells, captions, applets, objects, marquees, templates)
        int node = -1;
        QByteArray name;
    };

    // Appends one error; `node` is the element it concerns (-1 for none) and `closedAt` is where
    // an unclosed element was ended.
    void error(const char *rule, Range r, QString message, int node, qsizetype closedAt = -1)
    {
        m_doc.m_errors.push_back({rule, r, std::move(message), node, closedAt});
    }

    // The parent is the nearest stack entry that has a real node, so children of made-up entries
    // attach to the nearest real ancestor; a node with no parent goes into the top-level list.
    // Returns the index, since references into the node vector do not survive later appends.
    int addNode(Node &&n)
    {
        const int idx = int(m_doc.m_nodes.size());
        n.parent = currentNode();
        m_doc.m_nodes.push_back(std::move(n));
        if (m_doc.m_nodes.back().parent >= 0)
            m_doc.m_nodes[size_t(m_doc.m_nodes.back().parent)].children.push_back(idx);
        else
            m_doc.m_top.push_back(idx);
        return idx;
    }
    // Skips made-up entries (node -1); -1 when the stack holds no real node.
    int currentNode() const
    {
        for (auto it = m_stack.rbegin(); it != m_stack.rend(); ++it)
            if (it->node >= 0)
                return it->node;
        return -1;
    }
    // Includes made-up entries such as an implied TBODY; an empty stack yields a shared empty
    // name.
    const QByteArray &currentName() const
    {
        static const QByteArray none;
        return m_stack.empty() ? none : m_stack.back().name;
    }
    // Matches only an HTML (non-foreign) element on top of the stack.
    bool currentIs(const char *name) const { return !m_stack.empty() && m_stack.back().name == name && !m_stack.back().foreign; }
    // True inside SVG or MathML content, but false at an integration point such as an SVG title,
    // where HTML rules apply again.
    bool inForeign() const { return !m_stack.empty() && m_stack.back().foreign && !m_stack.back().integrationPoint; }

    int insertElement(Token &t, bool push, bool foreign = false);
    // Pre-increment keeps uids unique across the whole run, including reopened copies.
    void pushOpen(int node, const QByteArray &name, bool foreign = false, bool integration = false)
    {
        m_stack.push_back({node, name, ++m_uid, foreign, integration});
    }
    // Pops the current element, ending it without an end tag at `at`.
    void popImplied(qsizetype at, bool report, qsizetype reportAt = -1);
    // Reports a missing required end tag at most once per entry, using `closedAt` as the place
    // where it was ended.
    void reportUnclosed(Open &o, qsizetype closedAt);
    // Pops up to and including stack entry `index`, reporting the elements
    // above it that need an end tag; the last one ends with `endTag` when
    // given.
    void popTo(size_t index, Range endTag, bool hasEndTag);
    // Pops implied-end elements without reporting them; `except` leaves an element of that name in
    // place.
    void generateImpliedEndTags(qsizetype at, const char *except = nullptr);

    enum class Scope { Default, ListItem, Button, Table, Select };
    // Returns the stack index of the nearest HTML element named `name`, or -1 when a barrier of
    // the given scope comes first.
    int inScope(const QByteArray &name, Scope scope) const;
    bool isScopeBarrier(const Open &o, Scope scope) const;

    void reconstructFormatting();
    void clearFormattingToMarker();
    void removeFormatting(int uid);

    void noDoctypeYet(Range r);
    void closeHeadIfOpen(qsizetype at);
    void startBody(qsizetype at);

    void text(Token &t);
    void startTag(Token &t);
    void startTagInBody(Token &t);
    void tablePartStart(Token &t);
    void endTag(Token &t);
    void closeByEndTag(const QByteArray &name, Token &t, Scope scope);
    bool adoptionAgency(Token &t, bool endTag = true);
    void endOfFile(qsizetype at);
    void closeP(Range tag);

    // m_head, m_body, m_html and m_form are node indices, -1 while absent. m_headImplied records
    // head content seen before any HEAD tag, and m_bodyStarted blocks a second BODY or FRAMESET.
    HtmlDocument &m_doc;
    HtmlTokenizer m_tok;
    std::vector<Open> m_stack;
    std::vector<Formatting> m_formatting;
    Mode m_mode = Mode::Initial;
    int m_uid = 0;
    int m_head = -1, m_body = -1, m_html = -1, m_form = -1;
    bool m_headImplied = false, m_bodyStarted = false;
};

// The token's attributes are moved into the node, so the token has none afterwards. The end tag
// defaults to an empty range at the end of the start tag, and it stays that way for elements that
// are not pushed.
int TreeBuilder::insertElement(Token &t, bool push, bool foreign)
{
    Node n;
    n.kind = NodeKind::Element;
    n.name = t.name;
    n.range = t.range;
    n.selfClosing = t.selfClosing;
    n.foreign = foreign;
    n.attributes = std::move(t.attributes);
    n.endTag = {t.range.end, t.range.end};
    const int idx = addNode(std::move(n));
    if (push) {
        const QByteArray &name = m_doc.m_nodes[size_t(idx)].name;
        bool integration = false;
        if (foreign) {
            // Walks down through the foreign entries to the nearest svg or math; if none is open,
            // the element itself decides, so <math><mi> gives a MathML integration point and
            // <svg><desc> an SVG one.
            const bool inSvg = [&] {
                for (auto it = m_stack.rbegin(); it != m_stack.rend(); ++it) {
                    if (!it->foreign)
                        break;
                    if (is(it->name, "svg"))
                        return true;
                    if (is(it->name, "math"))
                        return false;
                }
                return is(name, "svg");
            }();
            integration = inSvg ? among(name, {"foreignobject", "desc", "title"})
                                : among(name, {"mi", "mo", "mn", "ms", "mtext"});
            // annotation-xml is an integration point only when its encoding, compared
            // case-insensitively, is text/html or application/xhtml+xml.
            if (is(name, "annotation-xml")) {
                const Attribute *enc = m_doc.m_nodes[size_t(idx)].attribute("encoding");
                integration = enc && (is(enc->value.toLower(), "text/html") || is(enc->value.toLower(), "application/xhtml+xml"));
            }
        }
        pushOpen(idx, name, foreign, integration);
    }
    // CDATA sections are tokenized only while the current element is foreign and not an
    // integration point.
    m_tok.setAllowCdata(inForeign());
    return idx;
}

// An element ended earlier by its own end tag keeps that range; otherwise it gets an empty end at
// `at`. When reporting, `reportAt` overrides the position.
void TreeBuilder::popImplied(qsizetype at, bool report, qsizetype reportAt)
{
    Open o = m_stack.back();
    m_stack.pop_back();
    if (o.node >= 0) {
        Node &n = m_doc.m_nodes[size_t(o.node)];
        if (!n.hasEndTag)
            n.endTag = {at, at};
    }
    if (report)
        reportUnclosed(o, reportAt >= 0 ? reportAt : at);
    m_tok.setAllowCdata(inForeign());
}

// Skips entries already reported, made-up copies, elements whose end tag may be omitted, and
// elements that did get an end tag. The flag is set on the entry itself, so that at end of file
// reportUnclosed does not repeat an element that </body> already reported.
void TreeBuilder::reportUnclosed(Open &o, qsizetype closedAt)
{
    if (o.reported || o.node < 0 || endTagOptional(o.name) || m_doc.m_nodes[size_t(o.node)].hasEndTag)
        return;
    o.reported = true;
    const Node &n = m_doc.m_nodes[size_t(o.node)];
    error("unclosed-element", n.range, QStringLiteral("Unclosed element “%1”.").arg(q(o.name)), o.node, closedAt);
}

// The entries above `index` are reported as unclosed at the end tag's start. The target takes the
// whole `endTag` range when the tag is its own, or an empty range at its start when the element
// has no end tag yet.
void TreeBuilder::popTo(size_t index, Range endTag, bool hasEndTag)
{
    while (m_stack.size() > index + 1)
        popImplied(endTag.start, true);
    const Open o = m_stack.back();
    m_stack.pop_back();
    if (o.node >= 0) {
        Node &n = m_doc.m_nodes[size_t(o.node)];
        if (hasEndTag) {
            n.endTag = endTag;
            n.hasEndTag = true;
        } else if (!n.hasEndTag) {
            n.endTag = {endTag.start, endTag.start};
        }
    }
    m_tok.setAllowCdata(inForeign());
}

// Stops at the first foreign element, the first element that needs an end tag, or the excepted
// name; e.g. closeP passes "p" so the P itself stays on the stack for popTo.
void TreeBuilder::generateImpliedEndTags(qsizetype at, const char *except)
{
    while (!m_stack.empty() && !m_stack.back().foreign && impliedEnd(m_stack.back().name)
           && !(except && m_stack.back().name == except))
        popImplied(at, false);
}

// Foreign MathML text elements and SVG integration points block every scope. Select scope is
// blocked by anything but OPTGROUP and OPTION, and table scope only by HTML, TABLE and TEMPLATE.
// List-item scope adds OL and UL, and button scope adds BUTTON, to the default set.
bool TreeBuilder::isScopeBarrier(const Open &o, Scope scope) const
{
    if (o.foreign)
        return among(o.name, {"mi", "mo", "mn", "ms", "mtext", "annotation-xml", "foreignobject", "desc", "title"});
    switch (scope) {
    case Scope::Select:
        return !among(o.name, {"optgroup", "option"});
    case Scope::Table:
        return among(o.name, {"html", "table", "template"});
    case Scope::ListItem:
        if (among(o.name, {"ol", "ul"}))
            return true;
        break;
    case Scope::Button:
        if (is(o.name, "button"))
            return true;
        break;
    case Scope::Default:
        break;
    }
    return among(o.name, {"applet", "caption", "html", "table", "td", "th", "marquee", "object", "template"});
}

// Searches from the top. With the stack html, body, table, tr, td, p, asking for "p" returns the
// P's index, while asking for "div" stops at the TD barrier and gives -1.
int TreeBuilder::inScope(const QByteArray &name, Scope scope) const
{
    for (int i = int(m_stack.size()) - 1; i >= 0; --i) {
        const Open &o = m_stack[size_t(i)];
        if (!o.foreign && o.name == name)
            return i;
        if (isScopeBarrier(o, scope))
            return -1;
    }
    return -1;
}

// Reopens the trailing run of formatting entries, back to the last marker or the last one still
// open, as made-up stack entries in their original order. For <p><b>x</p>y, closing the P pops B
// but keeps its entry, so before "y" a copy of B is pushed again; y's parent is still BODY,
// because the copy has no node.
void TreeBuilder::reconstructFormatting()
{
    if (m_formatting.empty())
        return;
    auto onStack = [&](int uid) {
        for (const Open &o : m_stack)
            if (o.uid == uid)
                return true;
        return false;
    };
    // Entries after the last marker that are no longer open, oldest first.
    size_t first = m_formatting.size();
    // Walks back until a marker or an entry still on the stack; `first` is then the oldest entry
    // to reopen.
    while (first > 0) {
        const Formatting &f = m_formatting[first - 1];
        if (f.uid == 0 || onStack(f.uid))
            break;
        --first;
    }
    for (size_t i = first; i < m_formatting.size(); ++i) {
        pushOpen(-1, m_formatting[i].name);
        m_formatting[i].uid = m_stack.back().uid;
    }
}

// Pops entries down to and including the last marker; with no marker the list ends up empty.
void TreeBuilder::clearFormattingToMarker()
{
    while (!m_formatting.empty()) {
        const bool marker = m_formatting.back().uid == 0;
        m_formatting.pop_back();
        if (marker)
            break;
    }
}

// Removes only the first entry with that uid, and does nothing when none has it.
void TreeBuilder::removeFormatting(int uid)
{
    for (auto it = m_formatting.begin(); it != m_formatting.end(); ++it)
        if (it->uid == uid) {
            m_formatting.erase(it);
            return;
        }
}

// Reports a missing doctype at most once, since the switch to BeforeHead makes later calls return
// at once.
void TreeBuilder::noDoctypeYet(Range r)
{
    if (m_mode != Mode::Initial)
        return;
    m_mode = Mode::BeforeHead;
    error("doctype", r, QStringLiteral("No “<!DOCTYPE html>” before the first tag or text."), -1);
}

// In the head modes, pops up to the HEAD element without an end tag and reports what is above it.
// The mode becomes AfterHead even when no HEAD element exists, as with an implied head.
void TreeBuilder::closeHeadIfOpen(qsizetype at)
{
    if (m_mode == Mode::InHead || m_mode == Mode::BeforeHead) {
        if (m_head >= 0 && !m_stack.empty()) {
            const int i = [&] {
                for (int k = int(m_stack.size()) - 1; k >= 0; --k)
                    if (m_stack[size_t(k)].node == m_head)
                        return k;
                return -1;
            }();
            if (i >= 0)
                popTo(size_t(i), {at, at}, false);
        }
        m_mode = Mode::AfterHead;
    }
}

// From Initial, BeforeHead, InHead or AfterHead this ends in InBody; callers leave the after-body
// modes themselves before calling.
void TreeBuilder::startBody(qsizetype at)
{
    closeHeadIfOpen(at);
    if (m_mode == Mode::AfterHead || m_mode == Mode::Initial)
        m_mode = Mode::InBody;
    m_bodyStarted = true;
}

// Implies </p> before a block start tag. The first scope check avoids popping implied-end elements
// when there is no P, and the error is raised only when something besides the P is still open
// after the implied ends.
void TreeBuilder::closeP(Range tag)
{
    const qsizetype at = tag.start;
    if (inScope("p", Scope::Button) < 0)
        return;
    generateImpliedEndTags(at, "p");
    const int i = inScope("p", Scope::Button);
    if (i < 0)
        return;
    if (size_t(i) + 1 != m_stack.size())
        error("unclosed-element", tag, QStringLiteral("End tag “p” implied, but there were open elements."), -1);
    popTo(size_t(i), {at, at}, false);
}

// Comments are added wherever they occur without changing the mode. A doctype is accepted only in
// Initial mode, where its identifiers are recorded and the mode moves to BeforeHead.
void TreeBuilder::run()
{
    for (;;) {
        Token t = m_tok.next();
        switch (t.kind) {
        case Token::EndOfFile:
            endOfFile(t.range.start);
            return;
        case Token::Text:
        case Token::Cdata:
            text(t);
            break;
        case Token::Comment: {
            Node n;
            n.kind = NodeKind::Comment;
            n.range = t.range;
            n.endTag = {t.range.end, t.range.end};
            addNode(std::move(n));
            break;
        }
        case Token::Doctype: {
            if (m_mode != Mode::Initial) {
                error("doctype", t.range, QStringLiteral("Stray doctype."), -1);
                break;
            }
            Node n;
            n.kind = NodeKind::Doctype;
            n.name = t.name;
            n.range = t.range;
            n.endTag = {t.range.end, t.range.end};
            m_doc.m_doctypeIds = {t.publicId, t.systemId, t.hasPublicId, t.hasSystemId};
            m_doc.m_doctype = addNode(std::move(n));
            m_mode = Mode::BeforeHead;
            break;
        }
        case Token::StartTag:
            startTag(t);
            break;
        case Token::EndTag:
            endTag(t);
            break;
        }
    }
}

// Whitespace-only text never triggers the doctype error or starts the body, but CDATA always does.
// Text in a table section is reported yet still appended under the current element. A text node is
// added in every case, head whitespace included.
void TreeBuilder::text(Token &t)
{
    // The text of a TITLE, SCRIPT, STYLE ... is the element's own.
    const bool raw = !m_stack.empty() && !m_stack.back().foreign
        && among(m_stack.back().name, {"title", "textarea", "style", "script", "xmp", "iframe", "noembed", "noframes",
                                       "plaintext"});
    const bool inTable = !inForeign() && among(currentName(), {"table", "tbody", "thead", "tfoot", "tr"});
    if (!raw && (!t.whitespaceOnly || t.kind == Token::Cdata)) {
        noDoctypeYet({t.range.start, t.range.start});
        // Non-space text after </body> or </html> is reported and switches back to InBody, so it
        // and later content go into the elements left open.
        if (m_mode == Mode::AfterBody || m_mode == Mode::AfterAfterBody) {
            error("content-after-body", t.range,
                  m_mode == Mode::AfterBody ? QStringLiteral("Non-space character after body.")
                                            : QStringLiteral("Non-space character in page trailer."), -1);
            m_mode = Mode::InBody;
        }
        if (m_mode != Mode::InBody)
            startBody(t.range.start);
        if (inTable)
            error("misplaced-tag", t.range, QStringLiteral("Misplaced non-space characters inside a table."), -1);
    }
    // Text in the body (spaces too) opens again the formatting elements
    // that a misnested end tag closed.
    if (!raw && m_mode == Mode::InBody && !inTable && !inForeign())
        reconstructFormatting();
    Node n;
    n.kind = NodeKind::Text;
    n.range = t.range;
    n.endTag = {t.range.end, t.range.end};
    addNode(std::move(n));
}

// Start tags are handled in a fixed order: the doctype check, leaving foreign content, then HTML,
// HEAD, BODY and FRAMESET, then head content, then after-body recovery, and finally body handling.
void TreeBuilder::startTag(Token &t)
{
    noDoctypeYet({t.range.start, t.range.start});
    const QByteArray name = t.name;

    // Inside foreign content, ordinary tags become foreign elements and are not pushed when
    // self-closing. A breakout tag pops every foreign entry, without reports, down to HTML content
    // or an integration point.
    if (inForeign()) {
        if (!breaksOutOfForeign(name, t.attributes)) {
            insertElement(t, !t.selfClosing, true);
            return;
        }
        error("misnested-tag", t.range,
              QStringLiteral("HTML start tag “%1” in a foreign namespace context.").arg(q(name)), -1);
        while (inForeign())
            popImplied(t.range.start, false);
    }
    // Accepted only once and only before the head is set up; a repeated HTML start tag is just
    // reported.
    if (is(name, "html")) {
        if (m_html >= 0 || m_mode > Mode::BeforeHead)
            error("stray-start-tag", t.range, QStringLiteral("Stray start tag “html”."), -1);
        else
            m_html = insertElement(t, true);
        return;
    }
    if (is(name, "head")) {
        if (m_mode == Mode::BeforeHead && m_head < 0 && !m_headImplied) {
            m_head = insertElement(t, true);
            m_mode = Mode::InHead;
        } else {
            error("stray-start-tag", t.range, QStringLiteral("Stray start tag “head”."), -1);
        }
        return;
    }
    // The check relies on the Mode declaration order (Initial to AfterHead). Text before any BODY
    // tag sets m_bodyStarted, which makes a later <body> stray.
    if (is(name, "body") || is(name, "frameset")) {
        if (m_mode <= Mode::AfterHead && !m_bodyStarted) {
            closeHeadIfOpen(t.range.start);
            const int idx = insertElement(t, true);
            if (is(name, "body"))
                m_body = idx;
            m_mode = Mode::InBody;
            m_bodyStarted = true;
        } else {
            error("stray-start-tag", t.range,
                  QStringLiteral("Start tag “%1” seen but an element of the same type was already open.").arg(q(name)), -1);
        }
        return;
    }
    // In the head modes, head content skips startBody; in BeforeHead it marks the head as implied,
    // so a later <head> is stray.
    if (isHeadContent(name) && (m_mode == Mode::BeforeHead || m_mode == Mode::InHead)) {
        if (m_mode == Mode::BeforeHead) {
            m_headImplied = true;
            m_mode = Mode::InHead;
        }
        startTagInBody(t);
        return;
    }
    if (m_mode == Mode::AfterBody || m_mode == Mode::AfterAfterBody) {
        error("stray-start-tag", t.range, QStringLiteral("Stray start tag “%1”.").arg(q(name)), -1);
        m_mode = Mode::InBody;
    }
    if (m_mode != Mode::InBody)
        startBody(t.range.start);
    startTagInBody(t);
}

// Body-mode handling of a start tag. A self-closing slash on a non-void HTML element is only
// reported, and the element is still opened.
void TreeBuilder::startTagInBody(Token &t)
{
    const QByteArray name = t.name;
    const qsizetype at = t.range.start;

    if (t.selfClosing && !isVoid(name) && !is(name, "svg") && !is(name, "math"))
        error("tag-syntax", t.range,
              QStringLiteral("Self-closing syntax (“/>”) used on a non-void HTML element. "
                             "Ignoring the slash and treating as a start tag."), -1);
    if (isTablePart(name)) {
        tablePartStart(t);
        return;
    }
    // Reported without moving the element out of the table: it is still inserted under the current
    // table section.
    if (!inForeign() && among(currentName(), {"table", "tbody", "thead", "tfoot", "tr"})
        && !among(name, {"script", "style", "template", "form", "table", "input"}))
        error("misplaced-tag", t.range, QStringLiteral("Start tag “%1” seen in “table”.").arg(q(name)), -1);

    if (closesP(name)) {
        // Searches the stack for an open item of the same kind, giving up at a special element
        // other than ADDRESS, DIV or P. For <li>a<li>b the first LI is on top and closes silently;
        // an open SPAN above it would also make the second LI report it.
        if (is(name, "li") || is(name, "dd") || is(name, "dt")) {
            // Close the open item of the same kind (a DD or DT closes either).
            for (int i = int(m_stack.size()) - 1; i >= 0; --i) {
                const Open &o = m_stack[size_t(i)];
                const bool same = is(name, "li") ? is(o.name, "li") : (is(o.name, "dd") || is(o.name, "dt"));
                if (same && !o.foreign) {
                    generateImpliedEndTags(at, o.name.constData());
                    if (int(m_stack.size()) - 1 != i)
                        error("unclosed-element", t.range,
                              QStringLiteral("End tag for “%1” implied, but there were open elements.").arg(q(o.name)), -1);
                    popTo(size_t(i), {at, at}, false);
                    break;
                }
                if (isSpecial(o.name) && !among(o.name, {"address", "div", "p"}))
                    break;
            }
        }
        // A nested FORM is reported and dropped entirely, without closing any P.
        if (is(name, "form") && m_form >= 0) {
            error("stray-start-tag", t.range,
                  QStringLiteral("Saw a “form” start tag, but there was already an active “form” element. "
                                 "Nested forms are not allowed. Ignoring the tag."), -1);
            return;
        }
        closeP(t.range);
        // After the implied </p>, a heading directly inside another heading closes the outer one
        // without reporting it.
        if (isHeading(name) && !m_stack.empty() && isHeading(m_stack.back().name) && !m_stack.back().foreign) {
            error("misnested-tag", t.range, QStringLiteral("Heading cannot be a child of another heading."), -1);
            popImplied(at, false);
        }
        if (is(name, "hr")) {
            insertElement(t, false);
            return;
        }
        const int idx = insertElement(t, true);
        if (is(name, "form"))
            m_form = idx;
        // The tokenizer switches to the new content state only after the element is on the stack.
        if (is(name, "plaintext"))
            m_tok.setState(HtmlTokenizer::State::PlainText, name);
        if (is(name, "xmp"))
            m_tok.setState(HtmlTokenizer::State::RawText, name);
        return;
    }
    // A second A or NOBR while one is active since the last marker ends the first one with an
    // implied end tag (recorded as no end tag), then removes its formatting entry and its stack
    // entry if they are still there.
    if (is(name, "a") || is(name, "nobr")) {
        for (int i = int(m_formatting.size()) - 1; i >= 0 && m_formatting[size_t(i)].uid != 0; --i) {
            if (m_formatting[size_t(i)].name != name)
                continue;
            error("misnested-tag", t.range,
                  QStringLiteral("Start tag “%1” seen but an element of the same type was already open.").arg(q(name)), -1);
            Token end;
            end.kind = Token::EndTag;
            end.name = name;
            end.range = t.range;
            const int uid = m_formatting[size_t(i)].uid;
            adoptionAgency(end, false);
            removeFormatting(uid);
            for (size_t k = 0; k < m_stack.size(); ++k)
                if (m_stack[k].uid == uid) {
                    m_stack.erase(m_stack.begin() + qsizetype(k));
                    break;
                }
            break;
        }
    }
    // A BUTTON inside an open BUTTON closes the outer one at this tag's start.
    if (is(name, "button") && inScope("button", Scope::Default) >= 0) {
        error("misnested-tag", t.range, QStringLiteral("Start tag “button” seen but an element of the same type was already open."), -1);
        generateImpliedEndTags(at);
        popTo(size_t(inScope("button", Scope::Default)), {at, at}, false);
    }
    if (is(name, "option") && currentIs("option"))
        popImplied(at, false);
    if (is(name, "optgroup")) {
        if (currentIs("option"))
            popImplied(at, false);
        if (currentIs("optgroup"))
            popImplied(at, false);
    }
    if (among(name, {"rb", "rtc"}) && inScope("ruby", Scope::Default) >= 0)
        generateImpliedEndTags(at);
    if (among(name, {"rp", "rt"}) && inScope("ruby", Scope::Default) >= 0)
        generateImpliedEndTags(at, "rtc");

    // Only t.name changes: the void check below then sees "img" and inserts a void element, while
    // the other checks still use "image".
    if (is(name, "image")) {
        error("tag-syntax", t.range, QStringLiteral("Saw a start tag “image”."), -1);
        t.name = "img";
    }
    // Formatting elements that a misnested end tag closed are reopened before the new element, so
    // it nests inside them.
    reconstructFormatting();
    if (is(name, "svg") || is(name, "math")) {
        insertElement(t, !t.selfClosing, true);
        return;
    }
    if (isVoid(t.name)) {
        insertElement(t, false);
        return;
    }
    const int idx = insertElement(t, true);
    if (isFormatting(name)) {
        // At most three equal entries after the last marker: the earliest
        // goes (so that a page of unclosed FONT tags stays linear).
        int same = 0, earliest = -1;
        // Attributes are compared by position, so <b class=x id=y> and <b id=y class=x> count as
        // different. Only entries after the last marker are counted.
        for (int k = int(m_formatting.size()) - 1; k >= 0 && m_formatting[size_t(k)].uid != 0; --k) {
            const Formatting &f = m_formatting[size_t(k)];
            if (f.name == name && f.node >= 0 && m_doc.m_nodes[size_t(f.node)].attributes.size() == m_doc.m_nodes[size_t(idx)].attributes.size()) {
                bool equal = true;
                const auto &a = m_doc.m_nodes[size_t(f.node)].attributes;
                const auto &b = m_doc.m_nodes[size_t(idx)].attributes;
                for (size_t j = 0; j < a.size() && equal; ++j)
                    equal = a[j].name == b[j].name && a[j].value == b[j].value;
                if (equal) {
                    ++same;
                    earliest = k;
                }
            }
        }
        // With three equal entries already present, the earliest goes before the new one is added,
        // so at most three stay.
        if (same >= 3)
            m_formatting.erase(m_formatting.begin() + earliest);
        m_formatting.push_back({m_stack.back().uid, idx, name});
    } else if (among(name, {"applet", "marquee", "object", "template"})) {
        m_formatting.push_back({0, -1, {}});
    }
    if (is(name, "title") || is(name, "textarea"))
        m_tok.setState(HtmlTokenizer::State::RcData, name);
    else if (among(name, {"style", "iframe", "noembed", "noframes"}))
        m_tok.setState(HtmlTokenizer::State::RawText, name);
    else if (is(name, "script"))
        m_tok.setState(HtmlTokenizer::State::ScriptData, name);
}

// Each round finds the innermost table context, then either inserts the tag or closes that context
// and tries again; 8 rounds at most. For <table><tr><td>x<tr>: the cell closes, then the TR, then
// the implied TBODY takes the new TR, which makes three rounds.
void TreeBuilder::tablePartStart(Token &t)
{
    const QByteArray name = t.name;
    const qsizetype at = t.range.start;
    for (int guard = 0; guard < 8; ++guard) {
        // The innermost table part open (in table scope).
        int i = int(m_stack.size()) - 1;
        for (; i >= 0; --i) {
            const Open &o = m_stack[size_t(i)];
            if (!o.foreign && among(o.name, {"td", "th", "tr", "tbody", "thead", "tfoot", "caption", "colgroup", "table"}))
                break;
            // An open TEMPLATE ends the search, and the tag is reported as stray; so is a table
            // tag with no table context, such as <td> in the body.
            if (!o.foreign && is(o.name, "template"))
                i = 0;
        }
        if (i < 0 || is(m_stack[size_t(i)].name, "template")) {
            error("stray-start-tag", t.range, QStringLiteral("Stray start tag “%1”.").arg(q(name)), -1);
            return;
        }
        const QByteArray ctx = m_stack[size_t(i)].name;
        // Closes the context without an end tag. For a cell, the error is raised only when
        // elements that need an end tag remain above it. Closing a cell or caption also clears
        // formatting back to its marker.
        auto closeContext = [&] {
            generateImpliedEndTags(at);
            const bool open = int(m_stack.size()) - 1 != i;
            if (open && (is(ctx, "td") || is(ctx, "th"))) {
                bool needed = false;
                for (size_t k = size_t(i) + 1; k < m_stack.size(); ++k)
                    if (!endTagOptional(m_stack[k].name))
                        needed = true;
                if (needed)
                    error("unclosed-element", t.range,
                          QStringLiteral("A table cell was implicitly closed, but there were open elements."), -1);
            }
            popTo(size_t(i), {at, at}, false);
            if (is(ctx, "td") || is(ctx, "th") || is(ctx, "caption"))
                clearFormattingToMarker();
            return open;
        };
        // A cell or caption is always closed before any table-part start tag is placed.
        if (is(ctx, "td") || is(ctx, "th") || is(ctx, "caption")) {
            if (is(ctx, "caption") && is(name, "caption")) {
                closeContext();
                continue;
            }
            closeContext();
            continue;
        }
        // Something not part of the table still open in it closes here.
        while (int(m_stack.size()) - 1 > i)
            popImplied(at, true);
        // Only COL goes into a COLGROUP; any other table part closes it and retries.
        if (is(ctx, "colgroup")) {
            if (is(name, "col")) {
                insertElement(t, false);
                return;
            }
            closeContext();
            continue;
        }
        if (is(ctx, "tr")) {
            if (is(name, "td") || is(name, "th")) {
                insertElement(t, true);
                m_formatting.push_back({0, -1, {}});
                return;
            }
            closeContext();
            continue;
        }
        if (is(ctx, "tbody") || is(ctx, "thead") || is(ctx, "tfoot")) {
            if (is(name, "tr") || is(name, "td") || is(name, "th")) {
                if (!is(name, "tr")) {
                    error("misplaced-tag", t.range, QStringLiteral("“%1” start tag in table body.").arg(q(name)), -1);
                    // The implied TR is a made-up entry, so the cell's parent node is the table
                    // section.
                    pushOpen(-1, "tr"); // TR implied
                }
                insertElement(t, true);
                if (!is(name, "tr"))
                    m_formatting.push_back({0, -1, {}});
                return;
            }
            closeContext();
            continue;
        }
        // In the table itself.
        if (is(name, "col")) {
            insertElement(t, false);
            return;
        }
        if (is(name, "tr") || is(name, "td") || is(name, "th")) {
            pushOpen(-1, "tbody"); // TBODY implied
            if (!is(name, "tr")) {
                error("misplaced-tag", t.range, QStringLiteral("“%1” start tag in table body.").arg(q(name)), -1);
                pushOpen(-1, "tr");
            }
            insertElement(t, true);
            if (!is(name, "tr"))
                m_formatting.push_back({0, -1, {}});
            return;
        }
        insertElement(t, true);
        if (is(name, "caption"))
            m_formatting.push_back({0, -1, {}});
        return;
    }
}

// Returns false when no entry of that name follows the last marker, so the caller falls back to
// the generic end-tag search. `endTag` false records the close as implied, with an empty range and
// no end tag.
bool TreeBuilder::adoptionAgency(Token &t, bool endTag)
{
    const QByteArray &name = t.name;
    // The formatting element: the last entry of that name after the last
    // marker.
    int f = int(m_formatting.size()) - 1;
    for (; f >= 0; --f) {
        if (m_formatting[size_t(f)].uid == 0)
            return false;
        if (m_formatting[size_t(f)].name == name)
            break;
    }
    if (f < 0)
        return false;
    const Formatting fe = m_formatting[size_t(f)];
    int s = int(m_stack.size()) - 1;
    while (s >= 0 && m_stack[size_t(s)].uid != fe.uid)
        --s;
    // An entry whose element has already left the stack is dropped along with the error; one that
    // is open but out of scope is kept.
    if (s < 0) {
        error("stray-end-tag", t.range, QStringLiteral("No “%1” element in scope but a “%1” end tag seen.").arg(q(name)), -1);
        m_formatting.erase(m_formatting.begin() + f);
        return true;
    }
    if (inScope(name, Scope::Default) != s) {
        error("stray-end-tag", t.range, QStringLiteral("No “%1” element in scope but a “%1” end tag seen.").arg(q(name)), -1);
        return true;
    }
    if (s == int(m_stack.size()) - 1) {
        popTo(size_t(s), t.range, endTag);
        m_formatting.erase(m_formatting.begin() + f);
        return true;
    }
    error("misnested-tag", t.range, QStringLiteral("End tag “%1” violates nesting rules.").arg(q(name)), -1);
    bool furthestBlock = false;
    for (size_t k = size_t(s) + 1; k < m_stack.size(); ++k)
        if (!m_stack[k].foreign && isSpecial(m_stack[k].name))
            furthestBlock = true;
    if (!furthestBlock) {
        // Everything above it closes; the formatting elements among them
        // open again for the text that follows.
        while (int(m_stack.size()) - 1 > s)
            popImplied(t.range.start, false);
        popTo(size_t(s), t.range, endTag);
        m_formatting.erase(m_formatting.begin() + f);
        return true;
    }
    // A block inside it: the formatting element ends here, the block goes on.
    if (fe.node >= 0) {
        Node &n = m_doc.m_nodes[size_t(fe.node)];
        n.endTag = endTag ? t.range : Range{t.range.start, t.range.start};
        n.hasEndTag = endTag;
    }
    m_stack.erase(m_stack.begin() + s);
    m_formatting.erase(m_formatting.begin() + f);
    return true;
}

// A name that is not in scope is reported as stray. Otherwise implied ends are generated (the name
// excepted), leftover elements that need end tags are reported, and the element closes with this
// tag. Elements that own a marker clear formatting back to it.
void TreeBuilder::closeByEndTag(const QByteArray &name, Token &t, Scope scope)
{
    const int i = inScope(name, scope);
    if (i < 0) {
        if (is(name, "p")) {
            error("stray-end-tag", t.range, QStringLiteral("No “p” element in scope but a “p” end tag seen."), -1);
            return;
        }
        error("stray-end-tag", t.range, QStringLiteral("Stray end tag “%1”.").arg(q(name)), -1);
        return;
    }
    generateImpliedEndTags(t.range.start, name.constData());
    if (int(m_stack.size()) - 1 != i) {
        // Table parts above a cell or row close without a word.
        bool needed = false;
        bool cell = false;
        for (size_t k = size_t(i) + 1; k < m_stack.size(); ++k) {
            if (!endTagOptional(m_stack[k].name))
                needed = true;
            if (k > size_t(i) && !m_stack[k].foreign && (is(m_stack[k].name, "td") || is(m_stack[k].name, "th"))
                && !is(name, "td") && !is(name, "th"))
                cell = true;
        }
        if (needed && cell)
            error("unclosed-element", t.range,
                  QStringLiteral("A table cell was implicitly closed, but there were open elements."), -1);
        else if (needed)
            error("unclosed-element", t.range,
                  QStringLiteral("End tag “%1” seen, but there were open elements.").arg(q(name)), -1);
    }
    popTo(size_t(i), t.range, true);
    if (among(name, {"td", "th", "caption", "applet", "marquee", "object", "template"}))
        clearFormattingToMarker();
    if (is(name, "form"))
        m_form = -1;
}

// Routes an end tag by mode and by name, from the narrowest case to the generic search.
void TreeBuilder::endTag(Token &t)
{
    noDoctypeYet({t.range.start, t.range.start});
    const QByteArray name = t.name;
    const qsizetype at = t.range.start;

    // Inside foreign content, the end tag closes only an element in the unbroken run of foreign
    // entries with exactly that name; otherwise it falls through to HTML handling.
    if (inForeign()) {
        for (int i = int(m_stack.size()) - 1; i >= 0; --i) {
            const Open &o = m_stack[size_t(i)];
            if (!o.foreign)
                break;
            if (o.name == name) {
                popTo(size_t(i), t.range, true);
                return;
            }
        }
    }
    // In the head modes, </head> closes the HEAD: with its own end tag when it is on top,
    // otherwise as an implied close. Either way the mode becomes AfterHead.
    if (is(name, "head")) {
        if (m_mode == Mode::InHead || m_mode == Mode::BeforeHead) {
            if (m_head >= 0 && !m_stack.empty() && m_stack.back().node == m_head)
                popTo(m_stack.size() - 1, t.range, true);
            else if (m_head >= 0)
                closeHeadIfOpen(at);
            m_mode = Mode::AfterHead;
        } else {
            error("stray-end-tag", t.range, QStringLiteral("Stray end tag “head”."), -1);
        }
        return;
    }
    // Elements above the BODY and HTML entries stay open so that later text can go into them, but
    // they are reported here once. The BODY or HTML node takes the end-tag range, and after
    // </body> a </html> only moves to the page trailer.
    if (is(name, "body") || is(name, "html")) {
        if (m_mode == Mode::AfterBody || m_mode == Mode::AfterAfterBody) {
            if (is(name, "body"))
                error("stray-end-tag", t.range, QStringLiteral("Stray end tag “body”."), -1);
            else
                m_mode = Mode::AfterAfterBody;
            return;
        }
        if (m_mode != Mode::InBody)
            startBody(at);
        // Elements still open in the body stay open (text after the body
        // goes into them) but are reported here, once.
        size_t keep = 0;
        for (size_t k = 0; k < m_stack.size(); ++k)
            if (m_stack[k].node >= 0 && (m_stack[k].node == m_body || m_stack[k].node == m_html))
                keep = k + 1;
        bool needed = false;
        for (size_t k = keep; k < m_stack.size(); ++k)
            if (!endTagOptional(m_stack[k].name))
                needed = true;
        if (needed)
            error("unclosed-element", t.range,
                  QStringLiteral("End tag for “%1” seen, but there were unclosed elements.").arg(q(name)), -1);
        for (size_t k = m_stack.size(); k-- > keep;)
            reportUnclosed(m_stack[k], at);
        const int node = is(name, "body") ? m_body : m_html;
        if (node >= 0 && !m_doc.m_nodes[size_t(node)].hasEndTag) {
            m_doc.m_nodes[size_t(node)].endTag = t.range;
            m_doc.m_nodes[size_t(node)].hasEndTag = true;
        }
        m_mode = is(name, "body") ? Mode::AfterBody : Mode::AfterAfterBody;
        return;
    }
    // Before the head, every end tag except </br> is ignored with an error.
    if (m_mode == Mode::Initial || m_mode == Mode::BeforeHead) {
        if (!is(name, "br")) {
            error("stray-end-tag", t.range, QStringLiteral("Stray end tag “%1”.").arg(q(name)), -1);
            return;
        }
    }
    if (m_mode == Mode::AfterBody || m_mode == Mode::AfterAfterBody) {
        error("stray-end-tag", t.range, QStringLiteral("Stray end tag “%1”.").arg(q(name)), -1);
        m_mode = Mode::InBody;
    }
    // In the head, the end tag of head content such as </title> does not start the body; it goes
    // to the generic search.
    if (m_mode != Mode::InBody && !(m_mode == Mode::InHead && isHeadContent(name)))
        startBody(at);

    // </br> is reported and becomes an attribute-less BR element at that position.
    if (is(name, "br")) {
        error("stray-end-tag", t.range, QStringLiteral("End tag “br”."), -1);
        reconstructFormatting();
        Token br;
        br.kind = Token::StartTag;
        br.name = "br";
        br.range = t.range;
        insertElement(br, false);
        return;
    }
    if (is(name, "p")) {
        if (inScope("p", Scope::Button) < 0) {
            error("stray-end-tag", t.range, QStringLiteral("No “p” element in scope but a “p” end tag seen."), -1);
            return;
        }
        closeByEndTag(name, t, Scope::Button);
        return;
    }
    if (is(name, "li")) {
        closeByEndTag(name, t, Scope::ListItem);
        return;
    }
    // Any open heading counts: the innermost of H1 to H6 closes. The tag counts as its end tag
    // only when the names match, so <h2>x</h3> closes the H2 with an error and an empty end range.
    if (isHeading(name)) {
        int i = -1;
        for (const char *h : {"h1", "h2", "h3", "h4", "h5", "h6"})
            i = std::max(i, inScope(h, Scope::Default));
        if (i < 0) {
            error("stray-end-tag", t.range, QStringLiteral("Stray end tag “%1”.").arg(q(name)), -1);
            return;
        }
        generateImpliedEndTags(at);
        if (m_stack.back().name != name)
            error("unclosed-element", t.range, QStringLiteral("End tag “%1” seen, but there were open elements.").arg(q(name)), -1);
        const Open &o = m_stack[size_t(i)];
        popTo(size_t(i), t.range, o.name == name);
        return;
    }
    // With no active form the end tag is dropped; otherwise the pointer is cleared even if the
    // FORM was not in scope.
    if (is(name, "form")) {
        if (m_form < 0) {
            error("stray-end-tag", t.range, QStringLiteral("Stray end tag “form”."), -1);
            return;
        }
        closeByEndTag(name, t, Scope::Default);
        m_form = -1;
        return;
    }
    if (among(name, {"td", "th", "tr", "tbody", "thead", "tfoot", "table", "caption", "colgroup"})) {
        closeByEndTag(name, t, Scope::Table);
        return;
    }
    if (is(name, "select")) {
        closeByEndTag(name, t, Scope::Select);
        return;
    }
    if (isBlockEnd(name)) {
        closeByEndTag(name, t, Scope::Default);
        return;
    }
    // A false result means no formatting entry matched, so the generic search below still runs.
    if (isFormatting(name) && adoptionAgency(t))
        return;
    // Any other end tag: the nearest open element of that name, unless an
    // element that only its own end tag may close comes first.
    for (int i = int(m_stack.size()) - 1; i >= 0; --i) {
        // Entries of any namespace match by name. A made-up copy that closes here gets no end-tag
        // range, since it has no node.
        const Open &o = m_stack[size_t(i)];
        if (o.name == name) {
            generateImpliedEndTags(at, name.constData());
            if (int(m_stack.size()) - 1 != i)
                error("unclosed-element", t.range,
                      QStringLiteral("End tag “%1” seen, but there were open elements.").arg(q(name)), -1);
            popTo(size_t(i), t.range, o.node >= 0);
            return;
        }
        if (!o.foreign && isSpecial(o.name))
            break;
    }
    error("stray-end-tag", t.range, QStringLiteral("Stray end tag “%1”.").arg(q(name)), -1);
}

// A page with no tag or text at all still gets the doctype error. The summary error is skipped
// after </body>, which already reported; every remaining entry is then popped, and reportUnclosed
// skips those already reported.
void TreeBuilder::endOfFile(qsizetype at)
{
    if (m_mode == Mode::Initial)
        noDoctypeYet({at, at});
    // After "</body>" the elements still open were reported there.
    bool needed = false;
    for (const Open &o : m_stack)
        if (!endTagOptional(o.name))
            needed = true;
    if (needed && m_mode != Mode::AfterBody && m_mode != Mode::AfterAfterBody)
        error("unclosed-element", {std::max<qsizetype>(0, at - 1), at},
              QStringLiteral("End of file seen and there were open elements."), -1);
    while (!m_stack.empty())
        popImplied(at, true);
}

// Builds the line index and node list, runs the builder once, then orders the errors.
HtmlDocument HtmlDocument::parse(QByteArrayView utf8)
{
    HtmlDocument doc;
    doc.m_text = utf8;
    doc.m_lines = LineIndex(utf8);
    // About two nodes for each "<" (the element and the text after it).
    qsizetype tags = 0;
    // Counts every '<' with memchr; e.g. 100 of them reserve 216 nodes, and a larger tree simply
    // grows the vector.
    for (const char *p = utf8.data(), *end = p + utf8.size();
         (p = static_cast<const char *>(std::memchr(p, '<', size_t(end - p)))) != nullptr; ++p)
        ++tags;
    doc.m_nodes.reserve(size_t(tags * 2 + 16));
    TreeBuilder(doc).run();
    // Problems in the order of the page.
    std::stable_sort(doc.m_errors.begin(), doc.m_errors.end(),
                     [](const ParseError &a, const ParseError &b) { return a.range.start < b.range.start; });
    return doc;
}

} // namespace markup
