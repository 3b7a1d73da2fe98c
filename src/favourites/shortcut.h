#pragma once
// The Internet Shortcut file of one favourite, as bytes in the code page.

#include <QByteArray>
#include <QString>

namespace favourites {

// The address as a favourite file holds it, so that it reads back as this text and opens
// the same page: a character the code page cannot carry through the file as itself is
// written as the percent-escapes of its UTF-8 bytes, as the address's encoded form has it.
// Such characters are the byte escapes (U+EF80..U+EFFF: in a page's address a character
// of its own, which in the file would become a single byte, read back as another character
// with the byte after it, or sent to the engine as the escape of that byte) and any other
// the conversion does not give back. Every other character stays, so an address the code
// page holds is written as it is.
QString addressForFile(const QString& address);

// "[InternetShortcut]" CR LF "URL=" and the address in the form addressForFile gives: 24
// bytes and the address's own, with no line break after it.
QByteArray shortcutBytes(const QString& address);

// The address a shortcut file holds: the text ends at the first zero byte; the address
// follows the first "URL=" that starts where a character starts, up to the end of its line
// (CR or LF), so files with further lines and sections open the right page. Empty when
// there is no "URL=".
QString addressFromFile(const QByteArray& bytes);

}  // namespace favourites
