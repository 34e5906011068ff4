#pragma once

#include "markup/LineIndex.h"

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <vector>

namespace markup {

// All positions in the document model are byte offsets into the UTF-8 text
// that was parsed (the editor's own unit); LineIndex turns them into lines
// and columns.
struct Range {
    qsizetype start = 0;
    qsizetype end = 0; // one past the last byte
    qsizetype length() const { return end - start; }
    bool operator==(const Range &) const = default;
};

enum class Quote : char { None, Single, Double };

struct Attribute {
    QByteArray name;   // lower case
    QByteArray value;  // character references decoded (UTF-8)
    Range nameRange;
    Range valueRange;  // inside the quotes; empty at the name's end when the attribute has no value
    Quote quote = Quote::None;
    bool hasValue = false;
    Range range() const { return {nameRange.start, hasValue ? valueRange.end + (quote != Quote::None) : nameRange.end}; }
};

enum class NodeKind : char { Element, Text, Comment, Doctype };

struct Node {
    NodeKind kind = NodeKind::Element;
    // Element: the local name in lower case (SVG and MathML names too);
    // DOCTYPE: its name in lower case.
    QByteArray name;
    // Element: its start tag ("<" to ">"); text, comment, DOCTYPE: the whole
    // run or token.
    Range range;
    // Element: its end tag, when one closed it. Otherwise the element ended
    // without one at endTag.start (endTag empty): an end tag left out where
    // HTML allows it, the end of the document, or a misplaced tag or end tag
    // that closed it.
    Range endTag;
    bool hasEndTag = false;
    bool selfClosing = false;     // written as "<x/>"
    bool foreign = false;         // inside SVG or MathML
    int parent = -1;              // index into HtmlDocument::nodes(), -1 at the top
    std::vector<int> children;
    std::vector<Attribute> attributes;

    bool isElement(const char *n) const { return kind == NodeKind::Element && name == n; }
    const Attribute *attribute(QByteArrayView n) const;
    // The name of an element as written (start tag) for messages.
    QString displayName() const { return QString::fromUtf8(name); }
};

// The identifiers of a DOCTYPE (its name is its node's).
struct DoctypeIds {
    QByteArray publicId, systemId;
    bool hasPublicId = false, hasSystemId = false;
};

// A mistake of the markup itself that the HTML parsing rules report.
// `rule` names the check rule it belongs to (see HtmlChecker).
struct ParseError {
    const char *rule = "";
    Range range;
    QString message;
    // For "unclosed-element": the element left open; for "stray-end-tag" the
    // end tag itself is the range. -1 when not about one element.
    int node = -1;
    // For "unclosed-element": where the element was closed without its end
    // tag (where its end tag belongs).
    qsizetype closedAt = -1;
};

// A parse of an HTML page that keeps where everything stands. Tokenizing
// follows the WHATWG rules (character references, RCDATA, RAWTEXT, script
// data, PLAINTEXT, comments, DOCTYPE, CDATA in SVG/MathML); tree building
// knows enough to place end tags that may be left out (p, li, dt/dd,
// option/optgroup, table parts, ruby parts, html/head/body, colgroup,
// caption), the adoption of misnested formatting elements and stray end
// tags, so that a valid page raises nothing. The document keeps a view of
// the text: the text must outlive it.
class HtmlDocument
{
public:
    static HtmlDocument parse(QByteArrayView utf8);

    QByteArrayView text() const { return m_text; }
    const std::vector<Node> &nodes() const { return m_nodes; }
    const Node &node(int i) const { return m_nodes[size_t(i)]; }
    // The nodes at the top (parent -1), in document order.
    const std::vector<int> &topNodes() const { return m_top; }
    const std::vector<ParseError> &errors() const { return m_errors; }
    const LineIndex &lines() const { return m_lines; }
    // The DOCTYPE node, or -1, and its identifiers.
    int doctype() const { return m_doctype; }
    const DoctypeIds &doctypeIds() const { return m_doctypeIds; }
    // The first element of that name (lower case), or -1.
    int firstElement(QByteArrayView name) const;
    // Where the text starts after a byte order mark.
    qsizetype contentStart() const { return m_text.startsWith("\xEF\xBB\xBF") ? 3 : 0; }
    QByteArrayView slice(Range r) const
    {
        const qsizetype start = std::clamp<qsizetype>(r.start, 0, m_text.size());
        return m_text.sliced(start, std::clamp<qsizetype>(r.length(), 0, m_text.size() - start));
    }

private:
    friend class TreeBuilder;
    QByteArrayView m_text;
    std::vector<Node> m_nodes;
    std::vector<int> m_top;
    std::vector<ParseError> m_errors;
    LineIndex m_lines;
    int m_doctype = -1;
    DoctypeIds m_doctypeIds;
};

} // namespace markup
