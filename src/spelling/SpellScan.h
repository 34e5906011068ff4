#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// One word a visitor reads: where it stands in the page's UTF-8 bytes (a
// character reference counts with its whole source, so `caf&eacute;` is one
// word of 10 bytes), the word as read (references decoded) and the language
// of the element it is in (empty: the page's default).
struct SpellWord {
    qint64 offset = 0;
    qint64 length = 0;
    QString word;
    QString lang;
    bool operator==(const SpellWord &) const = default;
};
Q_DECLARE_TYPEINFO(SpellWord, Q_RELOCATABLE_TYPE);

// The words of a page that a visitor reads: the text of the elements and the
// values of the ALT, TITLE and PLACEHOLDER attributes and the CONTENT of
// `<meta name="description">`. Tag names, attribute names and other values,
// comments, SCRIPT and STYLE are passed over. A whitespace-separated chunk
// that is a URL or an e-mail address is skipped whole; words with digits,
// words in capitals only and unknown character references are not words.
// Apostrophes inside a word belong to it; hyphens separate words.
// The language of a word is the nearest LANG (or XML:LANG) attribute of the
// elements around it, the element's own included.
namespace SpellScan {

// The words whose first byte lies in [from, to) (to < 0: to the end). The
// scan still reads the tags in front of `from` to know the languages, but
// not the text there, so a window's visible part is quick in a large page.
QList<SpellWord> words(const QByteArray &utf8, qint64 from = 0, qint64 to = -1);

// The character a named reference stands for (without '&' and ';'), or 0.
char32_t namedReference(QByteArrayView name);

} // namespace SpellScan
