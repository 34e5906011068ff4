#pragma once

#include "editor/EditorBuffer.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

// The attributes of the BODY tag that the Page Information dialog edits,
// as written in the document (quotes removed, nothing decoded).
struct BodyColours {
    QString bgcolor;
    QString link;
    QString vlink;
    QString alink;
    QString text;
    QString background;
    bool operator==(const BodyColours &) const = default;
};

// The document's BODY start tag: the first "<BODY" (any case, whole name)
// outside comments that is not the BODY line of a status-bar scroller block,
// ending at the first ">" outside quoted attribute values. The text is read
// in chunks, never as one whole string.
namespace BodyTag {

struct Location {
    EditorBuffer::Pos start = -1; // the "<"
    EditorBuffer::Pos end = -1;   // after the ">"
    QByteArray text;              // the whole tag, "<" to ">"
    // A scroller's BODY line that stands directly in front of the tag (its
    // line end reaching the tag): its start, or -1.
    EditorBuffer::Pos scrollerLine = -1;
};

// One attribute of a tag's text: offsets into that text.
struct Attribute {
    QByteArray name;
    QByteArray value;   // as written, without its quotes
    qsizetype lead = 0; // start of the blanks in front of the name
    qsizetype end = 0;  // after the value (or the name, without a value)
};

// `chunk`: the bytes read at a time.
std::optional<Location> find(const EditorBuffer &buffer, qsizetype chunk = 1 << 20);

// The attributes of a tag's text ("<BODY ...>").
std::vector<Attribute> attributes(const QByteArray &tag);
// The value of the first attribute of that name (any case), if present.
std::optional<QString> attribute(const QByteArray &tag, const char *name);
BodyColours read(const QByteArray &tag);
// "<BODY", the pieces of the non-empty values (BGCOLOR, LINK, VLINK,
// ALINK, TEXT, BACKGROUND, each in double quotes, `"` written as &quot;),
// then what is left of the old tag without any of those six attributes.
QByteArray rewrite(const QByteArray &tag, const BodyColours &colours);

// Rewrites the document's BODY tag as one undo step; false (nothing
// changed) when there is none.
bool apply(EditorBuffer &buffer, const BodyColours &colours);

} // namespace BodyTag

// Reads a buffer through a window of bounded size (for scans over large
// documents).
class ChunkReader {
public:
    explicit ChunkReader(const EditorBuffer &buffer, qsizetype chunk = 1 << 20);
    EditorBuffer::Pos length() const { return m_length; }
    // The byte at pos, or -1 past the end.
    int at(EditorBuffer::Pos pos);
    // The first pos >= from holding byte c, or -1.
    EditorBuffer::Pos find(char c, EditorBuffer::Pos from);
    // The first pos >= from holding byte c that is followed by one of the
    // bytes of `next` (or by nothing in this chunk, to be checked by the
    // caller), or -1. Runs over the chunk without a call per hit.
    EditorBuffer::Pos findFollowedBy(char c, EditorBuffer::Pos from, const char *next);
    // True when the bytes at pos match the ASCII literal (letters in any case).
    bool matchesNoCase(EditorBuffer::Pos pos, const char *literal);
    QByteArray mid(EditorBuffer::Pos from, EditorBuffer::Pos to) const { return m_buffer.utf8(from, to); }

private:
    void load(EditorBuffer::Pos pos);
    const EditorBuffer &m_buffer;
    EditorBuffer::Pos m_length;
    qsizetype m_chunk;
    EditorBuffer::Pos m_base = 0;
    QByteArray m_data;
};
