#include "platform/text/SystemCodePage.h"

#include <iconv.h>

#include "platform/text/IconvPosix.h"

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
    // An invalid or cut sequence: one U+FFFD for its first byte, then on.
    text = ConvertWithIconv(converter, std::string(bytes), kReplacement, 1);
    iconv_close(converter);
    return text;
}

}  // namespace platform
