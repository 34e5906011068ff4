// The image tag read-back on arbitrary text, and the round trip of what it
// reads.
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
    return 0;
}
