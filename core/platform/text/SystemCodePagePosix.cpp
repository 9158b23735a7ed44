#include "platform/text/SystemCodePage.h"

#include <cerrno>
#include <iconv.h>

namespace platform {

namespace {

constexpr const char* kReplacement = "\xEF\xBF\xBD";  // U+FFFD

}  // namespace

std::string Utf8FromSystemCodePage(std::string_view bytes)
{
    std::string text;
    if (bytes.empty()) {
        return text;
    }
    iconv_t converter = iconv_open("UTF-8", "GB18030");
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        // No converter: ASCII stays, every other byte is unknown.
        for (const char c : bytes) {
            if (static_cast<unsigned char>(c) < 0x80) {
                text += c;
            } else {
                text += kReplacement;
            }
        }
        return text;
    }
    std::string input(bytes);
    char* in = input.data();
    std::size_t inLeft = input.size();
    char buffer[256];
    while (inLeft > 0) {
        char* out = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t done = iconv(converter, &in, &inLeft, &out, &outLeft);
        text.append(buffer, static_cast<std::size_t>(out - buffer));
        if (done == static_cast<std::size_t>(-1) && errno != E2BIG) {
            // An invalid or cut sequence: one U+FFFD for its first byte, then on.
            text += kReplacement;
            ++in;
            --inLeft;
            iconv(converter, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv_close(converter);
    return text;
}

}  // namespace platform
