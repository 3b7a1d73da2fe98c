#pragma once
// The program's code page (GB18030, which GBK files are part of) at the level of bytes.

#include <cstddef>
#include <string_view>

namespace platform::codepage {

// The length of the character starting at byte `i`: 2 or 4 for a whole double- or four-byte
// character, else 1 (a single byte, or a lead byte whose character is cut or malformed).
std::size_t charLength(std::string_view bytes, std::size_t i);

}  // namespace platform::codepage
