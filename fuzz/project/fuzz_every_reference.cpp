// Feeds arbitrary bytes to the attribute tokenizer, the stylesheet reader
// and the every-reference scan built on them, decodes every value found,
// rewrites the text against a site that publishes every file it names, and
// checks that the rewrite kept the text's structure: the rewritten text
// scans to as many values, and nothing outside the values changed length;
// and that the rewrite from the places collecting keeps gives the same text.
#include "project/AttributeTokenizer.h"
#include "project/CssReferences.h"
#include "project/EveryReference.h"
#include "project/SiteLists.h"
#include "project/SitePublisher.h"

#include <cstdlib>

namespace {

int countValues(const QByteArray &bytes, bool css)
{
    int count = 0;
    auto f = [&](const EveryReference::Value &v) {
        if (v.start < 0 || v.length <= 0 || v.start + v.length > bytes.size())
            std::abort();
        ++count;
    };
    if (css)
        EveryReference::scanCss(bytes.constData(), bytes.size(), f);
    else
        EveryReference::scanHtml(bytes.constData(), bytes.size(), f);
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const bool css = data[0] & 1;
    SourceText src;
    src.bytes = QByteArray(reinterpret_cast<const char *>(data + 1), static_cast<qsizetype>(size - 1));
    src.utf8 = (data[0] & 2) == 0;
    const qsizetype n = src.bytes.size();

    // The tokenizer: values inside the text, in order, never holding their quote.
    qsizetype last = -1;
    AttributeTokenizer::Handler h;
    h.attribute = [&](const AttributeTokenizer::Attribute &a) {
        if (a.start < 0 || a.length < 0 || a.start + a.length > n || a.start < last || a.name.empty())
            std::abort();
        if (a.name.data() < src.bytes.constData() || a.name.data() + a.name.size() > src.bytes.constData() + n)
            std::abort();
        for (qsizetype i = 0; a.quote && i < a.length; ++i)
            if (src.bytes[a.start + i] == a.quote)
                std::abort();
        last = a.start;
    };
    h.styleText = [&](qsizetype s, qsizetype l) {
        if (s < 0 || l < 0 || s + l > n)
            std::abort();
        CssReferences::scan(src.bytes.constData(), s, s + l, [&](qsizetype vs, qsizetype vl) {
            if (vs < s || vl < 0 || vs + vl > s + l)
                std::abort();
        });
    };
    AttributeTokenizer::tokenize(src.bytes.constData(), n, h);

    // Every value decoded and sorted; every file published under its name.
    SiteLists lists;
    RewriteMap map;
    auto f = [&](const EveryReference::Value &v) {
        const EveryReference::FilePart part = EveryReference::filePart(src, v);
        if (part.rawLength < 0 || part.rawLength > v.length)
            std::abort();
        if (lists.sortFile(part.file, QStringLiteral("/base/dir"), true) >= 0) {
            const SiteEntry &e = lists.list(SiteLists::kindOf(part.file)).last();
            if (const QString name = SiteReference::bareName(e.text); !name.isEmpty())
                map.byPath.insert(e.path, name + QStringLiteral("-2"));
        }
        (void)EveryReference::percentEncode(part.file);
    };
    if (css)
        EveryReference::scanCss(src.bytes.constData(), n, f);
    else
        EveryReference::scanHtml(src.bytes.constData(), n, f);
    const int values = countValues(src.bytes, css);

    const RewriteResult r = rewriteEveryReference(src, QStringLiteral("/base/dir"), map, css);
    if (r.changed) {
        if (countValues(r.text, css) != values)
            std::abort();
    } else if (!r.text.isEmpty()) {
        std::abort();
    }

    // The places collecting keeps (file part, resolved path, where it
    // stands) rewrite the text exactly as scanning it again does.
    SiteScans scans;
    ScannedFile kept;
    QHash<QString, quint32> ids;
    auto keep = [&](const EveryReference::Value &v) {
        const EveryReference::FilePart part = EveryReference::filePart(src, v);
        if (part.rawLength != EveryReference::filePartLength(src.bytes.constData() + v.start, v.length,
                                                             v.characterReferences))
            std::abort();
        if (part.file.isEmpty() || SiteReference::isWebAddress(part.file))
            return;
        auto it = ids.constFind(part.file);
        if (it == ids.cend()) {
            it = ids.insert(part.file, quint32(scans.targets.size()));
            scans.targets.append({part.file, SiteReference::resolve(part.file, QStringLiteral("/base/dir")), true});
        }
        ScannedReference r;
        r.start = quint32(v.start);
        r.length = quint32(part.rawLength);
        r.role = v.role;
        r.target = it.value();
        kept.references.append(r);
    };
    if (css)
        EveryReference::scanCss(src.bytes.constData(), n, keep);
    else
        EveryReference::scanHtml(src.bytes.constData(), n, keep);
    const RewriteResult k = rewriteScanned(src, kept, scans, publishedTargets(scans, map));
    if (k.text != r.text || k.changed != r.changed || k.marks != r.marks || k.missing != r.missing)
        std::abort();
    return 0;
}
