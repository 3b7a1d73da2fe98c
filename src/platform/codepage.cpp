/*
 * Measures GB18030 characters by their byte ranges, so callers can step through text without
 * splitting a double- or four-byte character.
 */
#include "platform/codepage.h"

namespace platform::codepage {

std::size_t charLength(std::string_view s, std::size_t i)
{
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = at(i);
    if (lead < 0x81 || lead == 0xFF || i + 1 >= s.size())
        return 1;
    const unsigned char second = at(i + 1);
    if ((second >= 0x40 && second <= 0x7E) || (second >= 0x80 && second <= 0xFE))
        return 2;
    // The four-byte form is a lead byte, a digit, a byte 0x81..0xFE and a digit. For example, "81
    // 30 81 30" gives 4, but "81 30" at the end of the text gives 1.
    if (second >= 0x30 && second <= 0x39 && i + 3 < s.size()) {
        const unsigned char third = at(i + 2), fourth = at(i + 3);
        if (third >= 0x81 && third <= 0xFE && fourth >= 0x30 && fourth <= 0x39)
            return 4;
    }
    return 1;
}

}  // namespace platform::codepage
