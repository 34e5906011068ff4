#pragma once

#include <QtGlobal>

namespace markup {

// The longest named character reference at data (the bytes after "&"):
// length 0 when none matches. `text` is what it stands for, in UTF-8.
struct NamedReference {
    qsizetype length = 0;
    const char *text = nullptr;
};

NamedReference longestNamedReference(const char *data, qsizetype n);

} // namespace markup
