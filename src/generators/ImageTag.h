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
// that tag's own attributes (a later duplicate wins); values in double
// quotes may hold blanks, entities for quotes come back as quotes.
ReadBack read(const QString &text);

} // namespace ImageTag
