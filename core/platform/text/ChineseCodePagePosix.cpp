#include "platform/text/ChineseCodePage.h"

#include <cerrno>
#include <cstring>
#include <iconv.h>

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
    char* in = input.data();
    std::size_t inLeft = input.size();
    char buffer[256];
    while (inLeft > 0) {
        char* out = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t done = iconv(converter, &in, &inLeft, &out, &outLeft);
        bytes.append(buffer, static_cast<std::size_t>(out - buffer));
        if (done == static_cast<std::size_t>(-1) && errno != E2BIG) {
            // An unpaired surrogate (or a cut pair at the end): one '?' for
            // its code unit, then on.
            bytes += '?';
            const std::size_t skip = inLeft < 2 ? inLeft : 2;
            in += skip;
            inLeft -= skip;
        }
    }
    char* out = buffer;
    std::size_t outLeft = sizeof buffer;
    iconv(converter, nullptr, nullptr, &out, &outLeft);
    bytes.append(buffer, static_cast<std::size_t>(out - buffer));
    iconv_close(converter);
    return bytes;
}

}  // namespace platform
