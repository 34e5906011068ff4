// The image tag read-back on arbitrary text, the round trip of what it
// reads, and the in-place edit of the tag it found.
#include "generators/ImageTag.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const ImageTag::ReadBack r = ImageTag::read(text);
    if (!r.found)
        return 0;
    if (r.start < 0 || r.end < r.start || r.end > text.size())
        abort();
    // What is written reads back the same.
    const ImageTag::ReadBack again = ImageTag::read(ImageTag::build(r.fields));
    if (!again.found || again.fields.src != r.fields.src || again.fields.alt != r.fields.alt)
        abort();
    // Confirmed without a change, the tag stays byte for byte; with a
    // changed address and text, those read back from the edited tag.
    const QString tag = text.mid(r.start, r.end - r.start);
    if (ImageTag::edit(tag, r.fields) != tag)
        abort();
    if (!r.fields.figure) {
        ImageTag::Fields f = r.fields;
        f.src = QStringLiteral("new src.gif");
        f.alt = QStringLiteral("x \" y' <b> = `z`");
        f.width.clear();
        f.ismap = !f.ismap;
        const ImageTag::ReadBack e = ImageTag::read(ImageTag::edit(tag, f));
        if (!e.found || e.fields.src != f.src || e.fields.alt != f.alt || !e.fields.width.isEmpty()
            || e.fields.ismap != f.ismap)
            abort();
    }
    return 0;
}
