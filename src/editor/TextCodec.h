#pragma once

#include <QByteArray>
#include <QString>

// How a text file was stored, so that it is written back the same way.
struct TextFormat {
    enum class Encoding { Utf8, Windows1252 };
    enum class LineEnd { CrLf, Lf, Cr };
    Encoding encoding = Encoding::Utf8;
    bool bom = false;
    LineEnd lineEnd = LineEnd::CrLf; // style of the first line end; CR LF if none

    QByteArray lineEndBytes() const;
    bool operator==(const TextFormat &) const = default;
};

// Converts file bytes to the UTF-8 the editor holds and back.
//
// Decoding: valid UTF-8 (with or without BOM) passes through unchanged (the
// BOM is dropped from the text and remembered); anything else is read as
// Windows-1252, where the five bytes that code page leaves undefined map to
// the C1 controls of the same value so that every byte round-trips.
namespace TextCodec {

bool isValidUtf8(const char *data, qsizetype len);

// Where to cut a valid UTF-8 text near `pos` without splitting a character:
// pos moved back over at most three continuation bytes (never below
// `lowest`). Checking the pieces cut this way one by one gives the same
// answer as checking the whole.
qsizetype utf8Cut(const char *data, qsizetype pos, qsizetype lowest);

// Appends Windows-1252 bytes to `out` as UTF-8 (as decode() does).
void appendCp1252AsUtf8(QByteArray &out, const char *data, qsizetype len);

// The style of the first line end in the bytes (CR LF if none).
TextFormat::LineEnd firstLineEnd(const char *data, qsizetype len);

// Decodes `file` into UTF-8 text. The line ends are kept as they are.
// When the input is valid UTF-8 without BOM the result shares its data.
QByteArray decode(const QByteArray &file, TextFormat *format);

// Encodes UTF-8 text for the file. Returns false (and leaves *out alone)
// when the format's encoding cannot hold a character of the text; then
// *badChar receives the first such character.
bool encode(const QByteArray &utf8, const TextFormat &format, QByteArray *out, QString *badChar = nullptr);

// Windows-1252 <-> Unicode for one byte / code point (-1: not representable).
char32_t cp1252ToUnicode(unsigned char b);
int unicodeToCp1252(char32_t c);

// Appends the format's line end unless the text already ends with CR or LF.
void ensureFinalLineEnd(QByteArray &utf8, const TextFormat &format);

} // namespace TextCodec
