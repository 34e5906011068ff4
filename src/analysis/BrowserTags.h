#pragma once

#include <QByteArrayView>
#include <QString>
#include <functional>

class EditorBuffer;

// The tags that only some browser families understand, and the two
// analyses of a document built on them.
namespace BrowserTags {

enum class Family { None, Netscape, Explorer, Mosaic };

struct Entry {
    const char *name;     // upper case
    const char *worksWith; // as written for a label: "&&" stands for one "&"
    const char *closing;  // "</NAME>"
    Family countedAs;     // the family the tag summary counts it under
};

// The table entry of a tag name (compared in upper case), or nullptr.
const Entry *find(QByteArrayView name);
// All 26 entries.
const Entry *begin();
const Entry *end();

// The works-with text as a label shows it: "&&" becomes "&".
QString shownText(const Entry &e);

struct Counts {
    int netscape = 0;
    int explorer = 0;
    int mosaic = 0;
    bool operator==(const Counts &) const = default;
};

// The tag summary: for every "<" the name after it up to the first blank or
// ">" (or the end), counted when the table gives it a family.
Counts summarise(QByteArrayView text);

// The three lines of the summary window.
QString netscapeLine(int n);
QString explorerLine(int n);
QString mosaicLine(int n);

// The answers of the compliance check's question.
enum Choice { None = 0, CommentOut = 1, CommentOutAll = 2, Skip = 3, Cancel = 4 };

QString noTagsText();

// The compliance check on a document. For each listed tag it asks (unless
// Comment Out All was chosen earlier in the run) with the tag's works-with
// text as the table has it; Comment Out puts "<!--" before the tag's "<"
// and "-->" after its closing tag (or, without one, after the opening tag's
// name's length in characters from its "<", which is after a tag written
// without attributes). Tags inside comments written "<!-- " are passed
// over. The caret goes back to where it was. Returns whether any listed tag
// was found.
bool check(EditorBuffer &buf, const std::function<int(const QString &worksWith)> &ask);

} // namespace BrowserTags
