// The conversion loop over iconv(3) that the code page sources of Linux
// share (ChineseCodePagePosix.cpp, SystemCodePagePosix.cpp).
#pragma once

#include <cerrno>
#include <cstddef>
#include <iconv.h>
#include <string>
#include <string_view>

namespace platform {

// input converted by an open converter (which stays open). An invalid or
// cut sequence puts replacement into the output and skips `skip` bytes of
// the input (at most those left), then the conversion goes on from a reset
// state; at the end the converter's closing shift sequence, if any, is
// written.
inline std::string ConvertWithIconv(iconv_t converter, std::string input, std::string_view replacement,
                                    std::size_t skip)
{
    std::string output;
    char* in = input.data();
    std::size_t inLeft = input.size();
    char buffer[256];
    while (inLeft > 0) {
        char* out = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t done = iconv(converter, &in, &inLeft, &out, &outLeft);
        output.append(buffer, static_cast<std::size_t>(out - buffer));
        if (done == static_cast<std::size_t>(-1) && errno != E2BIG) {
            output += replacement;
            const std::size_t skipped = inLeft < skip ? inLeft : skip;
            in += skipped;
            inLeft -= skipped;
            iconv(converter, nullptr, nullptr, nullptr, nullptr);
        }
    }
    char* out = buffer;
    std::size_t outLeft = sizeof buffer;
    iconv(converter, nullptr, nullptr, &out, &outLeft);
    output.append(buffer, static_cast<std::size_t>(out - buffer));
    return output;
}

}  // namespace platform
