/*
 * Recognises the attribute name that ends an attribute text, for the reference scanner.
 */
#include "project/ReferenceScan.h"

namespace ReferenceScan::detail {

namespace {
struct Name {
    const char *text;
    qsizetype length;
    Attribute attribute;
};
constexpr Name kNames[] = {
    {"CODE=", 5, Attribute::Code},           {"CODEBASE=", 9, Attribute::Codebase},
    {"HREF=", 5, Attribute::Href},           {"BACKGROUND=", 11, Attribute::Background},
    {"SRC=", 4, Attribute::Src},             {"LOWRES=", 7, Attribute::Lowres},
    {"ACTION=", 7, Attribute::Action},       {"SCRIPT=", 7, Attribute::Script},
};

inline char upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }
} // namespace

bool attributeAt(const char *data, qsizetype from, qsizetype to, Attribute *out)
{
    // Every name ends with '='; most attribute texts do not.
    if (to <= from || data[to - 1] != '=')
        return false;
    // Compares the last bytes of the text, as many as the name is long, with each name in turn,
    // upper-casing ASCII letters only, and takes the first match. For example, the text " src="
    // ends in "src=", which becomes "SRC=" and gives Attribute::Src. A text shorter than a name
    // skips that name.
    for (const Name &nm : kNames) {
        if (to - from < nm.length)
            continue;
        const char *s = data + to - nm.length;
        bool same = true;
        for (qsizetype i = 0; i < nm.length && same; ++i)
            same = upper(s[i]) == nm.text[i];
        if (same) {
            *out = nm.attribute;
            return true;
        }
    }
    return false;
}

} // namespace ReferenceScan::detail
