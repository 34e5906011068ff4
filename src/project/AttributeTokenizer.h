#pragma once

#include <QtGlobal>
#include <functional>
#include <string_view>

// A small HTML tokenizer that reports the attributes of every start tag,
// after the rules browsers use to split a tag: names and values in any
// letter case and order, values in double or single quotes or none.
// Comments, declarations and end tags are passed over; the text of
// <script>, <textarea>, <title> and <xmp> is passed over up to its end tag,
// and the text of a <style> element is reported whole.
//
// Works on bytes (every character it looks for is ASCII), so UTF-8 and
// Windows-1252 texts tokenize alike; positions are byte offsets. Time is
// linear in the length of the text, and nothing is allocated.
namespace AttributeTokenizer {

struct Attribute {
    std::string_view tag;  // the tag's name as written
    std::string_view name; // the attribute's name as written
    qsizetype start = 0;   // the value's first byte (inside any quotes)
    qsizetype length = 0;  // the value's bytes (0 for an attribute without a value)
    char quote = 0;        // '"', '\'' or 0 (unquoted or no value)
};

struct Handler {
    std::function<void(const Attribute &)> attribute;
    // The text of a <style> element: [start, start + length).
    std::function<void(qsizetype start, qsizetype length)> styleText;
};

void tokenize(const char *data, qsizetype n, const Handler &handler);

// Whether text equals name (which is lower case), ignoring ASCII letter case.
bool equalsLower(std::string_view text, std::string_view name);

} // namespace AttributeTokenizer
