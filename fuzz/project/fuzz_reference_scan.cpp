// Feeds arbitrary bytes to the reference scanner, sorts what it finds into
// the publishing lists, rewrites the text against those lists and checks
// that the rewrite only touched reference values.
#include "project/ReferenceScan.h"
#include "project/SiteLists.h"
#include "project/SitePublisher.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    SourceText src;
    src.bytes = QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    src.utf8 = (size % 2) == 0; // exercise both decoders
    const qsizetype n = src.bytes.size();

    SiteLists lists;
    qsizetype last = -1;
    int values = 0;
    bool ltInValue = false; // a "<" inside a value changes where the next tag is searched
    ReferenceScan::scan(src.bytes.constData(), n, [&](const ReferenceScan::Value &v) {
        if (v.start < 0 || v.length < 0 || v.start + v.length > n || v.start <= last)
            std::abort();
        if (v.start > 0 && src.bytes[v.start - 1] != '"')
            std::abort();
        for (qsizetype i = 0; i < v.length; ++i)
            if (src.bytes[v.start + i] == '"')
                std::abort();
        last = v.start;
        ++values;
        ltInValue |= src.bytes.mid(v.start, v.length).contains('<');
        lists.sort(src.decode(v.start, v.length), QStringLiteral("/base/dir"));
    });

    // Publish every listed file under its bare name.
    RewriteMap map;
    for (int k = 0; k < SiteLists::KindCount; ++k)
        for (const SiteEntry &e : lists.list(SiteLists::Kind(k)))
            if (const QString name = SiteReference::bareName(e.text); !name.isEmpty())
                map.byPath.insert(e.path, name);
    const RewriteResult r = rewriteReferences(src, QStringLiteral("/base/dir"), map);
    if (r.changed) {
        // Without a "<" inside the values, the rewritten text scans to as
        // many values.
        int valuesAgain = 0;
        ReferenceScan::scan(r.text.constData(), r.text.size(), [&](const ReferenceScan::Value &v) {
            ++valuesAgain;
            ltInValue |= r.text.mid(v.start, v.length).contains('<');
        });
        if (!ltInValue && valuesAgain != values)
            std::abort();
    } else if (!r.text.isEmpty()) {
        std::abort();
    }
    return 0;
}
