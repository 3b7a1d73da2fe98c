/*
 * Converts between code-page bytes and QString, and offers byte helpers that step character by
 * character through platform::codepage::charLength. encode collects runs of ordinary characters
 * and encodes each run as GB18030, writing the euro sign, byte escapes and lone surrogates as
 * single bytes between runs. decode first tries the whole buffer as GB18030 and keeps the result
 * only if it contains no reserved character and encodes back to identical bytes. Otherwise it
 * walks the buffer, accepting a multi-byte sequence only when it decodes by itself to a
 * non-reserved character with an exact round trip.
 */
#include "common/text.h"

#include "platform/codepage.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <string_view>

namespace text {

namespace {

constexpr char16_t kEuro = 0x20AC;
constexpr char kEuroByte = '\x80';

// A character decode must not take from a multi-byte sequence: it has a meaning of its own.
bool isReserved(QStringView text)
{
    // A character is reserved if it is the euro sign or any byte escape, because encode writes
    // both as single bytes.
    for (const QChar c : text)
        if (c.unicode() == kEuro || isByteEscape(c.unicode()))
            return true;
    return false;
}

QByteArray gb18030(QStringView text)
{
    QStringEncoder encoder("GB18030", QStringConverter::Flag::Stateless);
    return encoder.encode(text);
}

}  // namespace

QByteArray encode(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    qsizetype runStart = 0;
    const auto flush = [&](qsizetype end) {
        if (end > runStart)
            bytes += gb18030(QStringView(text).sliced(runStart, end - runStart));
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        // A valid surrogate pair stays in the current run; skipping its low half keeps that half
        // from being treated as a lone surrogate.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        char single;
        if (c == kEuro)
            single = kEuroByte;
        else if (isByteEscape(c))
            single = char(c - kEscapeBase);
        else if (QChar::isSurrogate(c))
            single = '?';
        else
            continue;
        // The run before i is encoded first, then the single byte, and a new run starts after it;
        // "a€b" becomes GB18030 "a", 0x80, then "b".
        flush(i);
        bytes += single;
        runStart = i + 1;
    }
    flush(text.size());
    return bytes;
}

QString decode(const QByteArray& bytes)
{
    // Nearly every file is plain GB18030 without a euro sign: take it whole when it reads
    // back to the same bytes.
    {
        QStringDecoder decoder("GB18030", QStringConverter::Flag::Stateless);
        QString whole = decoder.decode(bytes);
        // The round-trip comparison guarantees that encode(decode(b)) == b whenever this fast path
        // is taken.
        if (!decoder.hasError() && !isReserved(whole) && gb18030(whole) == bytes)
            return whole;
    }
    QString result;
    result.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size();) {
        const unsigned char b = static_cast<unsigned char>(bytes.at(i));
        if (b < 0x80) {
            result += QChar(char16_t(b));
            ++i;
            continue;
        }
        // 0x80 always stands for the euro sign, never for a lead byte.
        if (b == 0x80) {
            result += QChar(kEuro);
            ++i;
            continue;
        }
        const int length = charLength(bytes, i);
        // A length of 1 means a lead byte without a valid trail, which falls through to the escape
        // below.
        if (length > 1) {
            const QByteArray sequence = bytes.mid(i, length);
            QStringDecoder decoder("GB18030", QStringConverter::Flag::Stateless);
            const QString character = decoder.decode(sequence);
            // For example, A2 E3 decodes to "€", which is reserved, so A2 becomes U+EFA2 and E3 is
            // handled as the next byte.
            if (!decoder.hasError() && !character.isEmpty() && !isReserved(character)
                && gb18030(character) == sequence) {
                result += character;
                i += length;
                continue;
            }
        }
        // No character of its own: the byte travels as its escape, and only the byte.
        result += QChar(char16_t(kEscapeBase + b));
        ++i;
    }
    return result;
}

QString percentEscapeBytes(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        if (!isByteEscape(c.unicode())) {
            result += c;
            continue;
        }
        // The bytes run from 0x80 to 0xFF, so there are always two hex digits; for example, U+EF81
        // becomes "%81".
        const int byte = c.unicode() - kEscapeBase;
        result += u'%';
        result += QString::number(byte, 16).toUpper();
    }
    return result;
}

QByteArray cutAtZero(const QByteArray& bytes)
{
    const qsizetype zero = bytes.indexOf('\0');
    return zero < 0 ? bytes : bytes.left(zero);
}

QByteArray left(const QByteArray& bytes, qsizetype n)
{
    return n <= 0 ? QByteArray() : bytes.left(n);
}

QByteArray right(const QByteArray& bytes, qsizetype n)
{
    return n <= 0 ? QByteArray() : bytes.right(n);
}

int charLength(const QByteArray& bytes, qsizetype i)
{
    const std::string_view view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    return static_cast<int>(platform::codepage::charLength(view, static_cast<std::size_t>(i)));
}

qsizetype find(const QByteArray& bytes, const QByteArray& needle)
{
    if (needle.isEmpty())
        return -1;
    // The loop steps by whole characters, so a match can start only where a character starts, and
    // i + 1 gives a 1-based position (a match at index 0 returns 1); the search stops when fewer
    // bytes remain than the needle has.
    for (qsizetype i = 0; i + needle.size() <= bytes.size(); i += charLength(bytes, i)) {
        // The first byte is compared before the full slice, which cheaply rejects most positions.
        if (bytes.at(i) == needle.at(0) && QByteArrayView(bytes).sliced(i, needle.size()) == needle)
            return i + 1;
    }
    return -1;
}

QList<QByteArray> splitCrLf(const QByteArray& bytes)
{
    QList<QByteArray> pieces;
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < bytes.size()) {
        // A CR or LF on its own stays inside the piece; only the pair CR LF splits.
        if (bytes.at(i) == '\r' && i + 1 < bytes.size() && bytes.at(i + 1) == '\n') {
            pieces.append(bytes.mid(start, i - start));
            i += 2;
            start = i;
        } else {
            // Stepping by character length keeps a multi-byte character from being split.
            i += charLength(bytes, i);
        }
    }
    // "a\r\n" gives just ["a"], since the empty remainder is not added.
    if (start < bytes.size())
        pieces.append(bytes.mid(start));
    return pieces;
}

}  // namespace text
