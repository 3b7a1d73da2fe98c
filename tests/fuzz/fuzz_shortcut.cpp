// The favourite file reader, any bytes: the address is one line. Any address the program
// writes into a favourite opens the same page again: it reads back as it was written, where
// a character the code page cannot carry as itself stands as its UTF-8 percent-escapes.
#include "check.h"
#include "common/text.h"
#include "favourites/shortcut.h"

#include <algorithm>

namespace {

// The bytes an address names once its percent-escapes are read ("%" and two hex digits;
// any other "%" is itself).
QByteArray percentDecoded(const QString& address)
{
    const QByteArray bytes = address.toUtf8();
    const auto hex = [](char c) {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    };
    QByteArray out;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '%' && i + 2 < bytes.size() && hex(bytes[i + 1]) >= 0 && hex(bytes[i + 2]) >= 0) {
            out += char(hex(bytes[i + 1]) * 16 + hex(bytes[i + 2]));
            i += 2;
        } else {
            out += bytes[i];
        }
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString address = favourites::addressFromFile(bytes);
    FUZZ_REQUIRE(!address.contains(u'\r') && !address.contains(u'\n') && !address.contains(QChar(0)));

    // The same bytes taken as an address (what a page may report as its own: there a byte
    // escape is a character of its own, decoded from its percent-escapes).
    QString written = text::decode(bytes);
    written.remove(u'\r').remove(u'\n').remove(QChar(0));
    const QString back = favourites::addressFromFile(favourites::shortcutBytes(written));
    FUZZ_REQUIRE(back == favourites::addressForFile(written));
    // It goes to the engine as it reads (no byte of it is sent as a byte's escape) and names
    // what the page's address names.
    FUZZ_REQUIRE(text::percentEscapeBytes(back) == back);
    FUZZ_REQUIRE(percentDecoded(back) == percentDecoded(written));
    // Every other character decode gives survives: without a byte escape, nothing changes.
    if (std::none_of(written.begin(), written.end(), [](QChar c) { return text::isByteEscape(c.unicode()); }))
        FUZZ_REQUIRE(back == written);
    return 0;
}
