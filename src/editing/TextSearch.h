#pragma once

#include <QByteArray>
#include <QByteArrayView>

// Byte-level searching in UTF-8 text, with or without case.
//
// Searching without case compares both texts in upper case. The upper-case
// form used here keeps every character's UTF-8 length (a character whose
// upper case would need a different number of bytes, such as the German
// sharp s, is left as it is), so positions in the folded text are positions
// in the original text.
namespace TextSearch {

// The upper-case form of UTF-8 text, byte for byte as long as the input.
QByteArray foldUpper(QByteArrayView utf8);

// Number of bytes of the UTF-8 character whose lead byte is b (1 for ASCII
// and for stray bytes).
int charLength(unsigned char b);
// The start of the character before pos (0 when pos <= 0).
qsizetype previousChar(QByteArrayView utf8, qsizetype pos);
// The position after the character at pos (pos when pos is at the end).
qsizetype nextChar(QByteArrayView utf8, qsizetype pos);

// First occurrence of needle in hay at or after from; -1 if none. An empty
// needle is never found.
qsizetype indexOf(QByteArrayView hay, QByteArrayView needle, qsizetype from = 0);
// Last occurrence of needle in hay starting before limit; -1 if none.
qsizetype lastIndexBefore(QByteArrayView hay, QByteArrayView needle, qsizetype limit);

// A search text prepared for one way of comparing.
class Needle {
public:
    Needle(QByteArrayView utf8, bool matchCase);
    bool matchCase() const { return m_matchCase; }
    bool isEmpty() const { return m_key.isEmpty(); }
    qsizetype size() const { return m_key.size(); }
    // The search text in the form it is compared in.
    const QByteArray &key() const { return m_key; }
    // The form a text must be brought into before comparing with key().
    QByteArray keyOf(QByteArrayView utf8) const { return m_matchCase ? utf8.toByteArray() : foldUpper(utf8); }
    // True when the text holds the search text (compared as searches compare).
    bool occursIn(QByteArrayView utf8) const;

private:
    QByteArray m_key;
    bool m_matchCase;
};

} // namespace TextSearch
