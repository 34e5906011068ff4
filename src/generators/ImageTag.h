#pragma once

#include <QString>

// The inline image tag of the Image Insertion dialog, as plain functions:
// building it from the dialog's fields and reading a selected tag back.
namespace ImageTag {

enum class Align { Bottom, Middle, Top, Left, Right, AbsMiddle };

struct Fields {
    bool figure = false; // "<FIG" instead of "<IMG"
    QString src;
    QString lowsrc;
    QString alt;
    QString width;
    QString height;
    QString hspace;
    QString vspace;
    QString border;
    Align align = Align::Bottom;
    bool ismap = false;
};

// "<IMG SRC=\"a.gif\" ... ALIGN=bottom>", on one line. A double quote (or
// "<") in SRC, LOWSRC or ALT is written as an entity so the tag stays whole.
QString build(const Fields &f);

QString alignText(Align a); // "bottom" ... "absmiddle"

struct ReadBack {
    bool found = false;
    Fields fields;
    // The image tag within the text read, [start, end) in characters.
    qsizetype start = -1;
    qsizetype end = -1;
};

// Finds the first "<IMG" (else "<FIG") of text, any letter case, and reads
// that tag's own attributes as a browser splits them (a later duplicate
// wins); quoted values may hold blanks, entities for quotes come back as
// quotes, and an ISMAP with or without a value ticks ismap. A tag cut off
// by the end of the text reads what is there (end is then the text's end).
ReadBack read(const QString &text);

// The image tag that the caret position `caret` of text stands in: inside
// its "<...>", after the "<" and up to the ">" (start < caret < end). Not
// found when the caret is outside every image tag.
ReadBack readAt(const QString &text, qsizetype caret);

// The image tag `tag` (one whole tag, as read) changed to the fields `now`,
// in place: attributes whose value differs from what read() gives are
// changed where they stand, keeping their spelling and their quotes (a
// later duplicate of one is dropped, so that browsers, which take the
// first, see the new value), removed when emptied, and added behind the
// last attribute when new (behind the tag name in a tag that is cut off or
// ends in a "name=" without a value) (in the order and form of build(), names in
// lower case in a lower-case tag). Everything else stays byte for byte: a
// tag with nothing changed comes back unchanged.
QString edit(const QString &tag, const Fields &now);

} // namespace ImageTag
