#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>
#include <string_view>

struct SourceText;

// The every-reference scan: every attribute of every tag that can name a
// file (href, src, every candidate of srcset, background, lowres, code,
// codebase, every entry of archive, data, poster, action, longdesc, cite),
// and url(...) / @import inside style attributes and <style> elements; and
// the same for stylesheets. Built on AttributeTokenizer and CssReferences.
namespace EveryReference {

enum class Role : quint8 { Plain, Code, Codebase };

struct Value {
    qsizetype start = 0;  // byte offset of the value in the text
    qsizetype length = 0; // its bytes, blanks around it removed
    Role role = Role::Plain;
    bool characterReferences = true; // written in HTML: "&amp;" and its kind stand for characters
};

using Found = std::function<void(const Value &)>;

void scanHtml(const char *data, qsizetype n, const Found &found);
void scanCss(const char *data, qsizetype n, const Found &found);

// Whether a file is read as a stylesheet (its name ends in ".css", any case).
bool isStylesheet(const QString &path);

// Links that say something about the page instead of being part of it:
// a LINK whose rel holds "canonical", "shortlink", "edit", "edituri",
// "wlwmanifest", "pingback", "webmention", "dns-prefetch" or "preconnect"
// (and nothing that loads a part of the page, such as "stylesheet" or
// "icon"). Their references are left as written: scanHtml does not
// report them.
bool isMetadataRel(std::string_view rel);
// Whether the value starting at valueStart stands in such a LINK tag (for
// the first-quoted-value scan, which reads one value of a tag).
bool inMetadataLink(const char *data, qsizetype n, qsizetype valueStart);

// A reference value read: the file part, decoded (character references,
// then percent-encoding), and how many bytes of the value it takes (the
// rest, "#..." or "?...", is kept as written).
struct FilePart {
    QString file;
    qsizetype rawLength = 0;
};
FilePart filePart(const SourceText &src, const Value &v);
// How many of a value's bytes its file part takes (FilePart::rawLength).
qsizetype filePartLength(const char *value, qsizetype length, bool characterReferences);

// "&amp;", "&#38;", "&#x26;" and the other character references a file
// name can hold, as characters. Unknown ones stay as written.
QString decodeCharacterReferences(const QString &text);
// "%20" and its kind as characters (the bytes taken as UTF-8, else as
// Latin-1); a "%" not followed by two hex digits stays.
QString percentDecode(const QString &text);
// A file name as a reference: characters that would end or change the
// reference ("%", "#", "?", blanks, quotes, "&", "<", ">", parentheses,
// backslashes, controls, commas) percent-encoded, other characters kept.
QString percentEncode(const QString &name);

} // namespace EveryReference
