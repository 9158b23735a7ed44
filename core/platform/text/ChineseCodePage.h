// The Chinese double-byte code page (GB18030) that device texts use for
// characters beyond Latin-1: two bytes for a Chinese character.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The text's bytes in that code page. A character the text cannot carry (a
// lone surrogate) becomes '?'.
std::string ChineseCodePageBytes(std::u16string_view text);

}  // namespace platform
