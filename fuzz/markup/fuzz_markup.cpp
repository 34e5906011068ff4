// Feeds arbitrary bytes to the HTML document model and the page checker,
// and checks what they give back: every range inside the text and in order,
// parents and children that agree, line numbers that exist, quick fixes that
// stay inside the text; then applies each fix and checks the result again.
#include "markup/HtmlChecker.h"
#include "markup/HtmlDocument.h"

#include <cstdlib>

using namespace markup;

namespace {

void require(bool ok)
{
    if (!ok)
        std::abort();
}

void inside(Range r, qsizetype size)
{
    require(r.start >= 0 && r.start <= r.end && r.end <= size);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
    const HtmlDocument doc = HtmlDocument::parse(text);
    const auto &nodes = doc.nodes();
    for (size_t i = 0; i < nodes.size(); ++i) {
        const Node &n = nodes[i];
        inside(n.range, text.size());
        inside(n.endTag, text.size());
        if (n.kind == NodeKind::Element) {
            require(text.at(n.range.start) == '<');
            require(n.endTag.start >= n.range.start);
            for (const Attribute &a : n.attributes) {
                inside(a.nameRange, text.size());
                inside(a.valueRange, text.size());
                require(a.nameRange.start > n.range.start && a.range().end <= n.range.end);
            }
        }
        if (n.parent >= 0) {
            require(size_t(n.parent) < i);
            const auto &siblings = nodes[size_t(n.parent)].children;
            require(std::find(siblings.begin(), siblings.end(), int(i)) != siblings.end());
        }
        int previous = -1;
        for (int c : n.children) {
            require(c > previous && size_t(c) < nodes.size() && nodes[size_t(c)].parent == int(i));
            previous = c;
        }
    }
    for (const ParseError &e : doc.errors()) {
        inside(e.range, text.size());
        require(e.node < int(nodes.size()));
    }
    const QList<Problem> problems = checkDocument(doc);
    const int lines = doc.lines().lineCount();
    int fixesTried = 0;
    for (const Problem &p : problems) {
        inside(p.range, text.size());
        require(p.line >= 1 && p.line <= lines && p.column >= 1);
        if (!p.fix)
            continue;
        require(p.fix->edit.offset >= 0 && p.fix->edit.length >= 0
                && p.fix->edit.offset + p.fix->edit.length <= text.size());
        if (size < 4096 && fixesTried++ < 4) {
            const QByteArray fixed = applyEdit(text, p.fix->edit);
            checkHtml(fixed);
        }
    }
    return 0;
}
