#pragma once
// Text in the program's code page: GBK as Windows has it (code page 936), read and written
// through GB18030. Files hold these bytes; the byte-level rules below are applied to them
// before they become QString. Positions are 1-based byte positions; a search that finds
// nothing gives -1.

#include <QByteArray>
#include <QList>
#include <QString>

namespace text {

// Bytes to text and back without loss: encode(decode(b)) == b for every byte sequence b.
// - 0x00..0x7F are themselves; 0x80 is U+20AC "€", as code page 936 has it.
// - A GB18030 character of 2 or 4 bytes is that character, unless it is "€" (A2 E3; "€"
//   belongs to 0x80) or lies in the escape range below: then its bytes are escaped.
// - Any other byte b (0x81..0xFF that starts no such character) becomes the private-use
//   escape U+EF00 + b (U+EF81..U+EFFF), which encode turns back into the byte b.
// encode writes the escapes U+EF80..U+EFFF as single bytes, "€" as 0x80, everything else
// as GB18030; a character GB18030 cannot hold (a lone surrogate) becomes "?".
QByteArray encode(const QString& text);
QString decode(const QByteArray& bytes);

inline constexpr char16_t kEscapeBase = 0xEF00;
// Whether c is the escape of a byte.
constexpr bool isByteEscape(char32_t c) { return c >= kEscapeBase + 0x80 && c <= kEscapeBase + 0xFF; }

// The text with every byte escape written as "%" and the byte's two hex digits (upper
// case): how a byte that is no character can travel in an address.
QString percentEscapeBytes(const QString& text);

// The bytes up to the first zero byte (all of them when there is none).
QByteArray cutAtZero(const QByteArray& bytes);

// The first or last n bytes: empty for n <= 0, everything for n beyond the length.
QByteArray left(const QByteArray& bytes, qsizetype n);
QByteArray right(const QByteArray& bytes, qsizetype n);

// Length in bytes of the code-page character that starts at index i (0-based):
// 1, 2 or 4; a lead byte without a valid trail counts as one byte.
int charLength(const QByteArray& bytes, qsizetype i);

// The 1-based position of the first occurrence of needle that begins where a character
// begins, so a match never starts on the second byte of a double-byte character; -1 if none.
qsizetype find(const QByteArray& bytes, const QByteArray& needle);

// Splits at every CR LF, scanning character by character. Each CR LF ends one piece (two in
// a row give an empty piece); what follows the last CR LF is a piece only if it is not empty.
QList<QByteArray> splitCrLf(const QByteArray& bytes);

}  // namespace text
