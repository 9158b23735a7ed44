// Letter case of device texts (MAC addresses, model names): only A to Z
// change, every other byte stays (device bytes are no locale's letters).
#pragma once

#include <string>

namespace korvo {

inline std::string AsciiLower(std::string text)
{
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

}  // namespace korvo
