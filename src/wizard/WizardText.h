#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>
#include <optional>

// Text handling shared by the wizard file readers and writer.
namespace WizardText {

// File bytes to text: valid UTF-8 (a leading byte order mark dropped) is read
// as UTF-8, anything else as Windows-1252, so every 8-bit file reads.
QString decode(const QByteArray &bytes);
// Text to file bytes (UTF-8).
QByteArray encode(const QString &text);
// True when decode reads the bytes as Windows-1252 (they are not UTF-8).
bool isWindows1252(const QByteArray &bytes);
// Text to Windows-1252 bytes, the reverse of decode for such files; nothing
// when a character has no Windows-1252 byte.
std::optional<QByteArray> encodeWindows1252(QStringView text);

// The lines of a text, without their ends. A line ends at CR LF, LF or a
// lone CR; a final line end does not start another (empty) line.
QList<QStringView> lines(QStringView text);

// A decimal 16-bit signed integer with optional blanks around it and an
// optional leading "+" or "-". Nothing for anything else, including numbers
// outside -32768 to 32767.
std::optional<qint16> parseInt16(QStringView text);

// True when text starts with prefix, comparing in upper case (ASCII
// prefixes such as "{INFO").
bool startsWithUpper(QStringView text, QLatin1StringView prefix);

} // namespace WizardText
