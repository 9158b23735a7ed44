/*
 * Writes four octets as dotted text and reads such text back. Both readers share ReadParts and
 * differ in how they treat short text: SplitAddress clears the result and fails, AddressFromText
 * keeps what was found.
 */
#include "model/DottedAddress.h"

#include <cstdio>

namespace korvo {

namespace {

// Reads up to four parts; returns how many parts the text has (at most 4).
int ReadParts(std::string_view text, Address4& out)
{
    out = {};
    std::size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        if (start > text.size()) {
            return i;
        }
        std::size_t end = text.find('.', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        unsigned value = 0;
        for (std::size_t k = start; k < end && text[k] >= '0' && text[k] <= '9'; ++k) {
            // Masking at each digit keeps the value below 256, so a long run of digits cannot
            // overflow: "300" goes 3, 30, 44.
            value = (value * 10 + static_cast<unsigned>(text[k] - '0')) & 0xFFu;
        }
        out[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value);
        if (end == text.size()) {
            return i + 1;
        }
        start = end + 1;
    }
    // Text after a fourth dot is ignored, so "1.2.3.4.5" counts as four parts.
    return 4;
}

}  // namespace

std::string AddressText(const Address4& address)
{
    char text[20];
    std::snprintf(text, sizeof text, "%d.%d.%d.%d", address[0], address[1], address[2], address[3]);
    return text;
}

bool SplitAddress(std::string_view text, Address4& out)
{
    if (ReadParts(text, out) < 4) {
        out = {};
        return false;
    }
    return true;
}

Address4 AddressFromText(std::string_view text)
{
    Address4 address{};
    if (!text.empty()) {
        ReadParts(text, address);
    }
    return address;
}

}  // namespace korvo
