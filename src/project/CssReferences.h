#pragma once

#include <QtGlobal>
#include <functional>

// Finds the references of a stylesheet: the values of url(...) (quoted or
// not) and of @import "..." / @import '...'. Comments and other strings are
// passed over, so a "url(" inside them is no reference. Works on the bytes
// [begin, end) of data and reports byte ranges of data (the value without
// its quotes and surrounding blanks), in text order. Linear in the length.
namespace CssReferences {

void scan(const char *data, qsizetype begin, qsizetype end,
          const std::function<void(qsizetype start, qsizetype length)> &found);

} // namespace CssReferences
