#include "platform/text/ChineseCodePage.h"

#include <iconv.h>
#include <utility>

#include "platform/text/IconvPosix.h"

namespace platform {

std::string ChineseCodePageBytes(std::u16string_view text)
{
    std::string bytes;
    if (text.empty()) {
        return bytes;
    }
    iconv_t converter = iconv_open("GB18030", "UTF-16LE");
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        return std::string(text.size(), '?');
    }
    // UTF-16LE in, whatever the machine's byte order.
    std::string input;
    input.reserve(text.size() * 2);
    for (const char16_t unit : text) {
        input += static_cast<char>(unit & 0xFF);
        input += static_cast<char>(unit >> 8);
    }
    // An unpaired surrogate (or a cut pair at the end): one '?' for its
    // code unit, then on.
    bytes = ConvertWithIconv(converter, std::move(input), "?", 2);
    iconv_close(converter);
    return bytes;
}

}  // namespace platform
