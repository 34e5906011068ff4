/*
 * Turns a parsed HTML page into a sorted list of problems. A Checker makes three passes over one
 * HtmlDocument: the parser's own errors, some with quick fixes, then page-wide rules (doctype,
 * lang, title), then rules per element (duplicate IDs, ALT, labels, link text, anchors, obsolete
 * markup, missing local files). kRules gives each rule's severity, and the options' disabled set
 * removes a rule from every pass. Problems are stably sorted by start offset before line and
 * column are filled in from the page's line index.
 */
#include "markup/HtmlChecker.h"

#include "markup/ReferenceResolver.h"

#include <QFileInfo>
#include <QHash>
#include <QUrl>
#include <cstring>
#include <initializer_list>
#include <string_view>

namespace markup {
namespace {

// The names accepted by findRule and by the disabled set; add() takes each problem's severity from
// here by name, and a name absent from this table is reported as an error.
const std::vector<RuleInfo> kRules = {
    {"stray-end-tag", Severity::Error, "An end tag that closes no open element."},
    {"stray-start-tag", Severity::Error, "A start tag in a place where it cannot stand (a second BODY, a FORM inside a FORM, a cell outside a table)."},
    {"unclosed-element", Severity::Error, "An element that needs its end tag is still open when its parent or the page ends."},
    {"misnested-tag", Severity::Error, "Tags that overlap instead of nesting, such as <b><i></b></i>."},
    {"misplaced-tag", Severity::Error, "Text or a tag inside a table but outside its cells."},
    {"content-after-body", Severity::Error, "Text or tags after </body> or </html>."},
    {"duplicate-attribute", Severity::Error, "The same attribute twice in one tag (browsers keep the first)."},
    {"unquoted-value-char", Severity::Error, "A < \" ' = or ` inside an attribute value without quotes."},
    {"tag-syntax", Severity::Error, "Other mistakes inside a tag: a stray /, no space between attributes, a quote in a name, an unescaped <."},
    {"eof-in-tag", Severity::Error, "The page ends inside a tag."},
    {"unterminated-comment", Severity::Error, "A comment (or CDATA section) that the page ends inside."},
    {"comment-syntax", Severity::Error, "A malformed comment: <!-->, --!>, a nested <!--, or a bogus <!...> or <?...>."},
    {"character-reference", Severity::Error, "A character reference without its semicolon, or one that stands for no allowed character."},
    {"doctype", Severity::Error, "No <!DOCTYPE html> at the start of the page, or an old or malformed one."},
    {"title", Severity::Error, "The page has no TITLE, or an empty one."},
    {"html-lang", Severity::Warning, "The HTML start tag has no LANG attribute."},
    {"duplicate-id", Severity::Error, "Two elements with the same ID."},
    {"img-alt", Severity::Error, "An IMG without ALT."},
    {"control-label", Severity::Warning, "A form control without a label (LABEL FOR, a LABEL around it, aria-label or title)."},
    {"link-text", Severity::Warning, "A link without text, image text or a name (aria-label or title)."},
    {"missing-anchor", Severity::Warning, "A #name link to no ID or A NAME in the page."},
    {"missing-file", Severity::Error, "A link or source naming a local file that does not exist."},
    {"obsolete", Severity::Info, "An element or attribute that HTML made obsolete, with what replaces it."},
};

// Exact, case-sensitive byte comparison, so a name matches only when spelled exactly as listed:
// "img" matches, "IMG" does not.
bool among(QByteArrayView name, std::initializer_list<std::string_view> names)
{
    for (std::string_view n : names)
        if (qsizetype(n.size()) == name.size() && std::memcmp(n.data(), name.data(), n.size()) == 0)
            return true;
    return false;
}

QString q(QByteArrayView n)
{
    return QString::fromUtf8(n);
}

// The five HTML whitespace characters; an empty value is blank too, so alt="" and alt="  " both
// count as no text.
bool blank(QByteArrayView v)
{
    for (char c : v)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\f')
            return false;
    return true;
}

QByteArray trimmed(const QByteArray &v)
{
    return v.trimmed();
}

struct ObsoleteElement {
    const char *name;
    const char *instead;
};

// Looked up by element name in a hash built from this array the first time the obsolete rule runs;
// each hit gives one problem carrying the advice text.
const ObsoleteElement kObsoleteElements[] = {
    {"acronym", "Use the “abbr” element instead."},
    {"applet", "Use the “object” or “embed” element instead."},
    {"basefont", "Use CSS instead."},
    {"bgsound", "Use the “audio” element instead."},
    {"big", "Use CSS instead."},
    {"blink", "Use CSS instead."},
    {"center", "Use CSS instead."},
    {"dir", "Use the “ul” element instead."},
    {"font", "Use CSS instead."},
    {"frame", "Use the “iframe” element and CSS instead, or use server-side includes."},
    {"frameset", "Use the “iframe” element and CSS instead, or use server-side includes."},
    {"isindex", "Use an explicit “form” and text field combination instead."},
    {"keygen", "Use the Web Cryptography API instead."},
    {"listing", "Use “pre” or “code” instead."},
    {"marquee", "Use CSS animations or scripts instead."},
    {"menuitem", "Use scripts to handle the “contextmenu” event instead."},
    {"multicol", "Use CSS columns instead."},
    {"nextid", "Use GUIDs instead."},
    {"nobr", "Use CSS (“white-space: nowrap”) instead."},
    {"noembed", "Use the “object” element instead."},
    {"noframes", "Use the “iframe” element and CSS instead, or use server-side includes."},
    {"plaintext", "Use the “text/plain” MIME type instead."},
    {"spacer", "Use CSS instead."},
    {"strike", "Use “del” or “s” instead."},
    {"tt", "Use CSS or the “code”, “kbd” or “samp” element instead."},
    {"xmp", "Use “pre” or “code” instead."},
};

// One attribute name may appear in several entries with different element lists, as name on A and
// on IMG; elementRules reports only the first entry that matches.
struct ObsoleteAttribute {
    const char *name;
    std::initializer_list<std::string_view> elements; // empty: any element
    const char *instead;
};

const ObsoleteAttribute kObsoleteAttributes[] = {
    {"bgcolor", {"body", "table", "tr", "td", "th", "thead", "tbody", "tfoot"}, "Use CSS (“background-color”) instead."},
    {"background", {"body", "table", "tr", "td", "th"}, "Use CSS (“background-image”) instead."},
    {"align", {"caption", "col", "colgroup", "div", "h1", "h2", "h3", "h4", "h5", "h6", "hr", "iframe", "img", "input",
               "legend", "object", "p", "table", "tbody", "td", "tfoot", "th", "thead", "tr", "embed"},
     "Use CSS (“text-align” or “float”) instead."},
    {"valign", {"col", "colgroup", "tbody", "td", "tfoot", "th", "thead", "tr"}, "Use CSS (“vertical-align”) instead."},
    {"text", {"body"}, "Use CSS (“color”) instead."},
    {"link", {"body"}, "Use CSS (“color” of “a:link”) instead."},
    {"vlink", {"body"}, "Use CSS (“color” of “a:visited”) instead."},
    {"alink", {"body"}, "Use CSS (“color” of “a:active”) instead."},
    {"marginheight", {"body", "iframe"}, "Use CSS (“margin”) instead."},
    {"marginwidth", {"body", "iframe"}, "Use CSS (“margin”) instead."},
    {"topmargin", {"body"}, "Use CSS (“margin-top”) instead."},
    {"bottommargin", {"body"}, "Use CSS (“margin-bottom”) instead."},
    {"leftmargin", {"body"}, "Use CSS (“margin-left”) instead."},
    {"rightmargin", {"body"}, "Use CSS (“margin-right”) instead."},
    {"border", {"img", "object", "table"}, "Use CSS (“border”) instead."},
    {"cellpadding", {"table"}, "Use CSS (“padding” of the cells) instead."},
    {"cellspacing", {"table"}, "Use CSS (“border-spacing”) instead."},
    {"frame", {"table"}, "Use CSS (“border”) instead."},
    {"rules", {"table"}, "Use CSS (“border”) instead."},
    {"width", {"table", "col", "colgroup", "td", "th", "hr", "pre"}, "Use CSS (“width”) instead."},
    {"height", {"table", "tr", "td", "th"}, "Use CSS (“height”) instead."},
    {"hspace", {"img", "object", "embed", "iframe"}, "Use CSS (“margin”) instead."},
    {"vspace", {"img", "object", "embed", "iframe"}, "Use CSS (“margin”) instead."},
    {"clear", {"br"}, "Use CSS (“clear”) instead."},
    {"nowrap", {"td", "th"}, "Use CSS (“white-space: nowrap”) instead."},
    {"noshade", {"hr"}, "Use CSS instead."},
    {"size", {"hr"}, "Use CSS (“height”) instead."},
    {"color", {"hr"}, "Use CSS (“color” or “border-color”) instead."},
    {"compact", {"dl", "ol", "ul", "menu", "dir"}, "Use CSS instead."},
    {"type", {"li", "ul"}, "Use CSS (“list-style-type”) instead."},
    {"language", {"script"}, "Use the “type” attribute instead, or leave it out for JavaScript."},
    {"charset", {"a", "link"}, "Use an HTTP Content-Type header on the linked resource instead."},
    {"rev", {"a", "link"}, "Use the “rel” attribute instead, with the opposite term."},
    {"name", {"a"}, "Consider putting an “id” attribute on the nearest container instead."},
    {"name", {"img", "embed", "option"}, "Use the “id” attribute instead."},
    {"longdesc", {"img", "iframe"}, "Use a regular “a” element to link to the description."},
    {"lowsrc", {"img"}, "Use a progressive JPEG instead."},
    {"scope", {"td"}, "Use a “th” element instead."},
    {"axis", {"td", "th"}, "Use the “scope” attribute on the relevant “th” instead."},
    {"abbr", {"td"}, "Use text that begins the cell or the “title” attribute instead."},
    {"summary", {"table"}, "Describe the table in a “caption” or in the text around it instead."},
    {"frameborder", {"iframe"}, "Use CSS (“border”) instead."},
    {"scrolling", {"iframe"}, "Use CSS (“overflow”) instead."},
    {"allowtransparency", {"iframe"}, "Use CSS instead."},
    {"char", {"col", "colgroup", "tbody", "td", "tfoot", "th", "thead", "tr"}, "Use CSS instead."},
    {"charoff", {"col", "colgroup", "tbody", "td", "tfoot", "th", "thead", "tr"}, "Use CSS instead."},
    {"version", {"html"}, "Leave it out."},
    {"profile", {"head"}, "Leave it out."},
    {"archive", {"object"}, "Use the “data” and “type” attributes instead."},
    {"classid", {"object"}, "Use the “data” and “type” attributes instead."},
    {"code", {"object"}, "Use the “data” and “type” attributes instead."},
    {"codebase", {"object"}, "Use the “data” and “type” attributes instead."},
    {"codetype", {"object"}, "Use the “data” and “type” attributes instead."},
    {"declare", {"object"}, "Repeat the “object” element where it is needed instead."},
    {"standby", {"object"}, "Optimise the linked resource so that it loads quickly instead."},
    {"nohref", {"area"}, "Leave out the “href” attribute instead."},
    {"target", {"link"}, "Leave it out."},
    {"datasrc", {}, "Use scripts and a mechanism such as XMLHttpRequest instead."},
    {"datafld", {}, "Use scripts and a mechanism such as XMLHttpRequest instead."},
    {"dataformatas", {}, "Use scripts and a mechanism such as XMLHttpRequest instead."},
};

// Attributes holding the address of a file the page needs or links to.
struct ReferenceAttribute {
    const char *attribute;
    std::initializer_list<std::string_view> elements;
};

// Used only when file checks are on: each attribute is read on the listed elements and its value
// handed to the options' resolver.
const ReferenceAttribute kReferenceAttributes[] = {
    {"href", {"a", "area", "link"}},
    {"src", {"img", "script", "iframe", "frame", "embed", "source", "input", "audio", "video", "track"}},
    {"background", {"body", "table", "td", "th"}},
    {"data", {"object"}},
    {"poster", {"video"}},
};

// Escapes only & and <, enough for text inside TITLE. It walks UTF-8 bytes; every byte of a
// multi-byte character is 0x80 or above, so those pass through unchanged.
QByteArray escapeText(const QString &s)
{
    QByteArray out;
    for (char c : s.toUtf8()) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else
            out += c;
    }
    return out;
}

enum class DoctypeKind { Html, Quirky, AlmostStandards, Obsolete };

// How browsers take a DOCTYPE (the quirks mode rules of HTML, by their
// public identifier prefixes).
DoctypeKind doctypeKind(const Node &node, const DoctypeIds &d)
{
    // Public identifiers are compared lowercased, so "-//W3C//DTD HTML 3.2 Final//EN" matches the
    // "-//w3c//dtd html 3.2" prefix.
    const QByteArray pub = d.publicId.toLower();
    const QByteArray sys = d.systemId.toLower();
    // Current only for the html name with no public identifier and either no system identifier or
    // "about:legacy-compat".
    if (node.name == "html" && !d.hasPublicId && (!d.hasSystemId || d.systemId == "about:legacy-compat"))
        return DoctypeKind::Html;
    static const char *const quirkyPrefixes[] = {
        "+//silmaril//dtd html pro v0r11 19970101//", "-//as//dtd html 3.0 aswedit + extensions//",
        "-//advasoft ltd//dtd html 3.0 aswedit + extensions//", "-//ietf//dtd html", "-//metrius//dtd metrius presentational//",
        "-//microsoft//dtd internet explorer", "-//netscape comm. corp.//dtd", "-//o'reilly and associates//dtd html",
        "-//spyglass//dtd html 2.0 extended//", "-//sq//dtd html 2.0 hotmetal + extensions//",
        "-//sun microsystems corp.//dtd hotjava html//", "-//sun microsystems corp.//dtd hotjava strict html//",
        "-//softquad software//dtd hotmetal pro", "-//softquad//dtd hotmetal pro", "-//w3c//dtd html 3 1995-03-24//",
        "-//w3c//dtd html 3.2", "-//w3c//dtd html 4.0 frameset//", "-//w3c//dtd html 4.0 transitional//",
        "-//w3c//dtd html experimental", "-//w3c//dtd w3 html//", "-//w3o//dtd w3 html 3.0//",
        "-//webtechs//dtd mozilla html"};
    // A root name other than html, or one of these exact identifiers, means quirks mode whatever
    // else the DOCTYPE holds.
    if (node.name != "html" || pub == "-//w3o//dtd w3 html strict 3.0//en//" || pub == "-/w3c/dtd html 4.0 transitional/en"
        || pub == "html" || sys == "http://www.ibm.com/data/dtd/v11/ibmxhtml1-transitional.dtd")
        return DoctypeKind::Quirky;
    for (const char *prefix : quirkyPrefixes)
        if (pub.startsWith(prefix))
            return DoctypeKind::Quirky;
    // The HTML 4.01 frameset and transitional identifiers depend on the system identifier: without
    // one they give quirks mode, with one almost standards mode. Anything left, such as HTML 4.01
    // Strict, is reported as obsolete.
    const bool html401Loose = pub.startsWith("-//w3c//dtd html 4.01 frameset//")
        || pub.startsWith("-//w3c//dtd html 4.01 transitional//");
    if (html401Loose && !d.hasSystemId)
        return DoctypeKind::Quirky;
    if (html401Loose || pub.startsWith("-//w3c//dtd xhtml 1.0 frameset//")
        || pub.startsWith("-//w3c//dtd xhtml 1.0 transitional//"))
        return DoctypeKind::AlmostStandards;
    return DoctypeKind::Obsolete;
}

// Holds references to the document and the options, so it lives only within one checkDocument
// call. Every pass appends to m_problems, so a second run() would report everything twice.
class Checker
{
public:
    Checker(const HtmlDocument &doc, const CheckOptions &options)
        : m_doc(doc)
        , m_options(options)
    {
    }

    QList<Problem> run();

private:
    // An empty disabled set skips the lookup; names are compared exactly as spelled in kRules.
    bool enabled(const char *rule) const
    {
        return m_options.disabled.isEmpty() || !m_options.disabled.contains(QLatin1String(rule));
    }
    // Finds the severity by a linear search of kRules, falling back to Error, and returns the new
    // problem so the caller can attach a fix. The reference points into m_problems and may be
    // invalidated by the next append, so each caller sets its fix before adding another problem.
    Problem &add(const char *rule, Range r, QString message)
    {
        const RuleInfo *info = nullptr;
        for (const RuleInfo &r : kRules)
            if (std::strcmp(r.name, rule) == 0)
                info = &r;
        Problem p;
        p.rule = QLatin1String(rule);
        p.severity = info ? info->severity : Severity::Error;
        p.message = std::move(message);
        p.range = r;
        m_problems.append(std::move(p));
        return m_problems.last();
    }
    void parseErrors();
    void documentRules();
    void elementRules();
    bool hasAccessibleText(int node) const;
    // An IMG may go without ALT when it has a title or is the one picture
    // of a FIGURE with a caption.
    bool altExempt(int img) const
    {
        const Node &n = m_doc.node(img);
        if (const Attribute *t = n.attribute("title"); t && !blank(t->value))
            return true;
        // Only the nearest FIGURE ancestor counts: its direct children are searched for a
        // FIGCAPTION, and the walk stops there whether or not one is found.
        for (int p = n.parent; p >= 0; p = m_doc.node(p).parent) {
            const Node &a = m_doc.node(p);
            if (a.name != "figure")
                continue;
            for (int c : a.children)
                if (m_doc.node(c).name == "figcaption")
                    return true;
            break;
        }
        return false;
    }
    // The offset just past "<name", where attribute fixes are inserted: for "<img src=a.gif>"
    // starting at 100 it is 104, the space before src, giving "<img alt="" src=a.gif>".
    qsizetype afterTagName(const Node &n) const { return n.range.start + 1 + n.name.size(); }

    const HtmlDocument &m_doc;
    const CheckOptions &m_options;
    QList<Problem> m_problems;
};

// Each parser error whose rule is enabled becomes a problem; three kinds also get a fix.
void Checker::parseErrors()
{
    for (const ParseError &e : m_doc.errors()) {
        if (!enabled(e.rule))
            continue;
        Problem &p = add(e.rule, e.range, e.message);
        const QByteArray rule(e.rule);
        // The parser reports where the element was implicitly closed; inserting the end tag at
        // that offset keeps the element's extent as parsed.
        if (rule == "unclosed-element" && e.node >= 0 && e.closedAt >= 0) {
            const QByteArray name = m_doc.node(e.node).name;
            p.fix = QuickFix{QStringLiteral("Close “%1” here").arg(q(name)),
                             {e.closedAt, 0, "</" + name + '>'}};
        } else if (rule == "stray-end-tag" && m_doc.slice(e.range).startsWith("</")
                   && !m_doc.slice(e.range).startsWith("</br") && !m_doc.slice(e.range).startsWith("</BR")) {
            p.fix = QuickFix{QStringLiteral("Remove the end tag"), {e.range.start, e.range.length(), {}}};
        } else if (rule == "doctype" && m_doc.doctype() < 0 && e.range.length() == 0) {
            p.fix = QuickFix{QStringLiteral("Add <!DOCTYPE html>"), {m_doc.contentStart(), 0, "<!DOCTYPE html>\n"}};
        }
    }
}

void Checker::documentRules()
{
    const int doctype = m_doc.doctype();
    // A page with no DOCTYPE at all is left to the parser's errors; here only an existing one is
    // classified.
    if (doctype >= 0 && enabled("doctype")) {
        const Node &d = m_doc.node(doctype);
        switch (doctypeKind(d, m_doc.doctypeIds())) {
        case DoctypeKind::Html:
            break;
        case DoctypeKind::Quirky:
            add("doctype", d.range, QStringLiteral("Quirky doctype. Expected “<!DOCTYPE html>”."));
            break;
        case DoctypeKind::AlmostStandards:
            add("doctype", d.range, QStringLiteral("Almost standards mode doctype. Expected “<!DOCTYPE html>”."));
            break;
        case DoctypeKind::Obsolete:
            add("doctype", d.range, QStringLiteral("Obsolete doctype. Expected “<!DOCTYPE html>”."));
            break;
        }
    }
    const int html = m_doc.firstElement("html");
    const int head = m_doc.firstElement("head");
    // Every file checked is a page of its own (as browsers and the Nu Html
    // Checker take it), pieces included by a server too.
    if (enabled("html-lang")) {
        if (html >= 0) {
            const Node &h = m_doc.node(html);
            // xml:lang is accepted in place of lang.
            if (!h.attribute("lang") && !h.attribute("xml:lang")) {
                Problem &p = add("html-lang", h.range,
                                 QStringLiteral("Consider adding a “lang” attribute to the “html” start tag to declare the language of this page."));
                p.fix = QuickFix{QStringLiteral("Add lang=\"%1\"").arg(q(m_options.language)),
                                 {afterTagName(h), 0, " lang=\"" + m_options.language + '"'}};
            }
        } else {
            // Without an HTML element the fix goes after the DOCTYPE, or at the content start when
            // there is none; the newline goes before the tag in the first case and after it in the
            // second.
            const qsizetype at = doctype >= 0 ? m_doc.node(doctype).range.end : m_doc.contentStart();
            Problem &p = add("html-lang", {at, at},
                             QStringLiteral("Consider adding an “html” start tag with a “lang” attribute to declare the language of this page."));
            p.fix = QuickFix{QStringLiteral("Add <html lang=\"%1\">").arg(q(m_options.language)),
                             {at, 0, (doctype >= 0 ? "\n" : "") + ("<html lang=\"" + m_options.language + "\">") + (doctype >= 0 ? "" : "\n")}};
        }
    }
    if (enabled("title")) {
        int title = -1;
        // The first non-foreign TITLE in document order; a TITLE inside SVG does not count.
        for (size_t i = 0; i < m_doc.nodes().size(); ++i) {
            const Node &n = m_doc.nodes()[i];
            if (n.kind == NodeKind::Element && !n.foreign && n.name == "title") {
                title = int(i);
                break;
            }
        }
        if (title < 0) {
            // The fix goes right after the HEAD start tag, else after the HTML start tag, else
            // after the DOCTYPE, else at the content start.
            qsizetype at = m_doc.contentStart();
            if (head >= 0)
                at = m_doc.node(head).range.end;
            else if (html >= 0)
                at = m_doc.node(html).range.end;
            else if (doctype >= 0)
                at = m_doc.node(doctype).range.end;
            // Title text from the options, else the file's base name, else "Untitled";
            // "/site/news.old.html" gives "news.old", as completeBaseName drops only the last
            // suffix.
            QString text = m_options.title;
            if (text.isEmpty() && !m_options.filePath.isEmpty())
                text = QFileInfo(m_options.filePath).completeBaseName();
            if (text.isEmpty())
                text = QStringLiteral("Untitled");
            // Reported where the head ends, the fix right after its start.
            const qsizetype headEnd = head >= 0 ? m_doc.node(head).endTag.start : at;
            Problem &p = add("title", {headEnd, headEnd}, QStringLiteral("The page has no “title” element."));
            p.fix = QuickFix{QStringLiteral("Add a title"), {at, 0, "<title>" + escapeText(text) + "</title>"}};
        } else {
            const Node &t = m_doc.node(title);
            // The text between the start tag's end and the end tag's start; whitespace only counts
            // as empty, and this problem gets no fix.
            const Range inside{t.range.end, t.endTag.start};
            if (blank(m_doc.slice(inside)))
                add("title", t.range, QStringLiteral("Element “title” must not be empty."));
        }
    }
}

// True when some descendant names the link: non-blank text, a non-blank ALT on IMG, AREA or INPUT,
// an aria-label, a title on SVG or IMG, or the text of a foreign title element.
bool Checker::hasAccessibleText(int node) const
{
    // Depth first without recursion: pages nest thousands deep.
    std::vector<int> todo(m_doc.node(node).children.rbegin(), m_doc.node(node).children.rend());
    // Children are pushed in reverse, so the first child is popped next; the walk follows document
    // order and stops at the first hit.
    while (!todo.empty()) {
        const int c = todo.back();
        todo.pop_back();
        const Node &child = m_doc.node(c);
        if (child.kind == NodeKind::Text && !blank(m_doc.slice(child.range)))
            return true;
        if (child.kind != NodeKind::Element)
            continue;
        if (child.name == "img" || child.name == "area" || (child.name == "input" && child.attribute("alt"))) {
            const Attribute *alt = child.attribute("alt");
            if (alt && !blank(alt->value))
                return true;
        }
        if (const Attribute *a = child.attribute("aria-label"); a && !blank(a->value))
            return true;
        if (const Attribute *a = child.attribute("title"); a && !blank(a->value) && (child.name == "svg" || child.name == "img"))
            return true;
        if (child.foreign && child.name == "title" && child.range.end < child.endTag.start
            && !blank(m_doc.slice({child.range.end, child.endTag.start})))
            return true;
        todo.insert(todo.end(), child.children.rbegin(), child.children.rend());
    }
    return false;
}

void Checker::elementRules()
{
    const auto &nodes = m_doc.nodes();
    QHash<QByteArray, int> ids;
    QSet<QByteArray> anchors;
    QSet<QByteArray> labelled; // ids named by a LABEL's FOR
    bool hasBase = false;
    // The first pass gathers IDs, A NAMEs, LABEL FOR targets and any BASE HREF across the whole
    // page, so a link or label may name an element that comes later.
    for (const Node &n : nodes) {
        if (n.kind != NodeKind::Element)
            continue;
        if (const Attribute *id = n.attribute("id")) {
            // Empty IDs are not anchors, while an A NAME is added even when empty.
            if (!id->value.isEmpty())
                anchors.insert(id->value);
        }
        if (!n.foreign && n.name == "a")
            if (const Attribute *name = n.attribute("name"))
                anchors.insert(name->value);
        if (!n.foreign && n.name == "label")
            if (const Attribute *f = n.attribute("for"))
                labelled.insert(f->value);
        // With a BASE HREF, relative addresses no longer resolve against the file's own folder, so
        // file checks are skipped for the whole page.
        if (!n.foreign && n.name == "base" && n.attribute("href"))
            hasBase = true;
    }
    // File checks also need a resolver and a file path; text checked without a path gets none.
    const bool checkFiles = enabled("missing-file") && m_options.resolver && !m_options.filePath.isEmpty() && !hasBase;

    for (size_t i = 0; i < nodes.size(); ++i) {
        const Node &n = nodes[i];
        if (n.kind != NodeKind::Element)
            continue;
        if (enabled("duplicate-id")) {
            if (const Attribute *id = n.attribute("id"); id && !id->value.isEmpty()) {
                const auto it = ids.constFind(id->value);
                if (it == ids.constEnd())
                    ids.insert(id->value, int(i));
                else
                    add("duplicate-id", id->range(),
                        QStringLiteral("Duplicate ID “%1” (first on line %2).")
                            .arg(q(id->value))
                            .arg(m_doc.lines().line(m_doc.node(*it).range.start)));
            }
        }
        if (n.foreign)
            continue;
        // Only a missing ALT is reported; alt="" is accepted, and the fix inserts that empty
        // value.
        if (n.name == "img" && enabled("img-alt") && !n.attribute("alt") && !altExempt(int(i))) {
            Problem &p = add("img-alt", n.range, QStringLiteral("An “img” element must have an “alt” attribute."));
            p.fix = QuickFix{QStringLiteral("Add alt=\"\""), {afterTagName(n), 0, " alt=\"\""}};
        }
        if (enabled("control-label") && among(n.name, {"input", "select", "textarea"})) {
            const Attribute *type = n.attribute("type");
            const QByteArray t = type ? trimmed(type->value).toLower() : QByteArray();
            // A missing type reads as empty and so needs a label; SELECT and TEXTAREA always need
            // one, an INPUT unless its type is one of the five listed.
            const bool needsLabel = n.name != "input" || !among(t, {"hidden", "submit", "reset", "button", "image"});
            bool named = false;
            for (const char *a : {"aria-label", "aria-labelledby", "title"})
                if (const Attribute *attr = n.attribute(a); attr && !blank(attr->value))
                    named = true;
            if (const Attribute *id = n.attribute("id"); id && labelled.contains(id->value))
                named = true;
            // A LABEL ancestor at any depth names the control.
            for (int p = n.parent; p >= 0 && !named; p = m_doc.node(p).parent)
                if (m_doc.node(p).name == "label")
                    named = true;
            if (needsLabel && !named)
                add("control-label", n.range,
                    QStringLiteral("The “%1” control has no label: add a “label” element, “aria-label” or “title”.").arg(q(n.name)));
        }
        if (n.name == "a") {
            const Attribute *href = n.attribute("href");
            if (href && enabled("link-text")) {
                bool named = false;
                for (const char *a : {"aria-label", "aria-labelledby", "title"})
                    if (const Attribute *attr = n.attribute(a); attr && !blank(attr->value))
                        named = true;
                if (!named && !hasAccessibleText(int(i)))
                    add("link-text", n.range,
                        QStringLiteral("The link has no text: add text, an image with “alt” text, or an “aria-label”."));
            }
            if (href && enabled("missing-anchor")) {
                const QByteArray v = trimmed(href->value);
                // Only same-page fragments are checked, and a lone "#" or "#top" in any letter
                // case is skipped. The fragment is tried as written and percent-decoded, so
                // "#caf%C3%A9" finds id="café"; the message shows the decoded form.
                if (v.startsWith('#') && v.size() > 1) {
                    const QByteArray frag = v.mid(1);
                    const QByteArray decoded = QByteArray::fromPercentEncoding(frag);
                    if (!anchors.contains(frag) && !anchors.contains(decoded) && frag.toLower() != "top")
                        add("missing-anchor", href->valueRange,
                            QStringLiteral("No element in this page has the ID or name “%1”.").arg(q(decoded)));
                }
            }
        }
        if (enabled("obsolete")) {
            // Function-local statics, built once on first use and only read afterwards.
            static const QHash<QByteArray, const char *> elements = [] {
                QHash<QByteArray, const char *> h;
                for (const ObsoleteElement &o : kObsoleteElements)
                    h.insert(o.name, o.instead);
                return h;
            }();
            static const QMultiHash<QByteArray, const ObsoleteAttribute *> attributes = [] {
                QMultiHash<QByteArray, const ObsoleteAttribute *> h;
                for (const ObsoleteAttribute &o : kObsoleteAttributes)
                    h.insert(o.name, &o);
                return h;
            }();
            if (const auto it = elements.constFind(n.name); it != elements.constEnd())
                add("obsolete", n.range,
                    QStringLiteral("The “%1” element is obsolete. %2").arg(q(n.name), QString::fromUtf8(*it)));
            for (const Attribute &a : n.attributes) {
                // Walks the entries sharing this attribute name; the first whose element list
                // matches, or is empty, is reported, and the break keeps it to one problem per
                // attribute.
                for (auto it = attributes.constFind(a.name); it != attributes.constEnd() && it.key() == a.name; ++it) {
                    const ObsoleteAttribute &o = **it;
                    if (o.elements.size() != 0 && !among(n.name, o.elements))
                        continue;
                    add("obsolete", a.range(),
                        QStringLiteral("The “%1” attribute on the “%2” element is obsolete. %3")
                            .arg(q(a.name), q(n.name), QString::fromUtf8(o.instead)));
                    break;
                }
            }
        }
        if (checkFiles) {
            for (const ReferenceAttribute &r : kReferenceAttributes) {
                if (!among(n.name, r.elements))
                    continue;
                const Attribute *a = n.attribute(r.attribute);
                if (!a || blank(a->value))
                    continue;
                const QString ref = QString::fromUtf8(a->value);
                // The resolver decides from the page's absolute path and the raw value whether the
                // file exists.
                if (!m_options.resolver->exists(m_options.filePath, ref))
                    add("missing-file", a->valueRange,
                        QStringLiteral("“%1” names a file that does not exist.").arg(ref.trimmed()));
            }
        }
    }
}

// The passes append parse errors, then page rules, then element rules; the stable sort orders by
// start offset and keeps that pass order among problems starting at the same offset. Line and
// column are set only afterwards, from one line index.
QList<Problem> Checker::run()
{
    parseErrors();
    documentRules();
    elementRules();
    std::stable_sort(m_problems.begin(), m_problems.end(),
                     [](const Problem &a, const Problem &b) { return a.range.start < b.range.start; });
    for (Problem &p : m_problems) {
        const LineIndex::Position pos = m_doc.lines().position(p.range.start);
        p.line = pos.line;
        p.column = pos.column;
    }
    return m_problems;
}

} // namespace

// Info and any value outside the enum reach the final return.
QString severityName(Severity s)
{
    switch (s) {
    case Severity::Error:
        return QStringLiteral("error");
    case Severity::Warning:
        return QStringLiteral("warning");
    case Severity::Info:
        break;
    }
    return QStringLiteral("info");
}

const std::vector<RuleInfo> &checkRules()
{
    return kRules;
}

// Exact, case-sensitive match; null for an unknown name, which the check command turns into a
// usage error.
const RuleInfo *findRule(const QString &name)
{
    for (const RuleInfo &r : kRules)
        if (name == QLatin1String(r.name))
            return &r;
    return nullptr;
}

QList<Problem> checkDocument(const HtmlDocument &doc, const CheckOptions &options)
{
    return Checker(doc, options).run();
}

QList<Problem> checkHtml(QByteArrayView utf8, const CheckOptions &options)
{
    const HtmlDocument doc = HtmlDocument::parse(utf8);
    return checkDocument(doc, options);
}

QList<Problem> checkHtml(const QString &text, const CheckOptions &options)
{
    // The text is converted to UTF-8 first, so offsets in the result count bytes of that
    // conversion rather than QString positions: "é" takes two.
    const QByteArray utf8 = text.toUtf8();
    return checkHtml(QByteArrayView(utf8), options);
}

QByteArray applyEdit(QByteArrayView text, const TextEdit &edit)
{
    QByteArray out = text.toByteArray();
    // The offset is clamped into the text and the length to what remains after it: for 10 bytes,
    // offset 12 and length 3 become 10 and 0, so the replacement is appended; a negative offset
    // becomes 0.
    const qsizetype at = std::clamp<qsizetype>(edit.offset, 0, out.size());
    out.replace(at, std::clamp<qsizetype>(edit.length, 0, out.size() - at), edit.replacement);
    return out;
}

} // namespace markup
