#include "platform/text/ChineseCodePage.h"

#include <windows.h>

namespace platform {

namespace {

// GB18030, a superset of the GBK code page 936. Wine has only the latter,
// which gives the same two bytes for every Chinese character.
constexpr UINT kGb18030CodePage = 54936;
constexpr UINT kGbkCodePage = 936;

UINT ChineseCodePage()
{
    static const UINT codePage = IsValidCodePage(kGb18030CodePage) ? kGb18030CodePage : kGbkCodePage;
    return codePage;
}

// A character beyond the basic plane: GB18030 numbers them in order from
// the four bytes 90 30 81 30 on (first and third byte 0x81..0xFE, second
// and fourth 0x30..0x39).
void AppendFourBytes(std::string& bytes, char32_t character)
{
    constexpr unsigned kFirstIndex = 189000;  // the index of 90 30 81 30
    unsigned index = kFirstIndex + static_cast<unsigned>(character - 0x10000);
    char four[4];
    four[3] = static_cast<char>(0x30 + index % 10);
    index /= 10;
    four[2] = static_cast<char>(0x81 + index % 126);
    index /= 126;
    four[1] = static_cast<char>(0x30 + index % 10);
    index /= 10;
    four[0] = static_cast<char>(0x81 + index);
    bytes.append(four, sizeof four);
}

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

std::string ChineseCodePageBytes(std::u16string_view text)
{
    std::string bytes;
    // One character at a time, so that a lone surrogate becomes '?' alone.
    for (std::size_t start = 0; start < text.size();) {
        const char16_t unit = text[start];
        if (start + 1 < text.size() && IsHighSurrogate(unit) && IsLowSurrogate(text[start + 1])) {
            AppendFourBytes(bytes, 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(text[start + 1]) - 0xDC00));
            start += 2;
            continue;
        }
        char buffer[8];
        int written = 0;
        if (!IsHighSurrogate(unit) && !IsLowSurrogate(unit)) {
            const auto* wide = reinterpret_cast<const wchar_t*>(text.data() + start);
            written = WideCharToMultiByte(ChineseCodePage(), 0, wide, 1, buffer, sizeof buffer, nullptr, nullptr);
        }
        if (written > 0) {
            bytes.append(buffer, static_cast<std::size_t>(written));
        } else {
            bytes += '?';
        }
        ++start;
    }
    return bytes;
}

}  // namespace platform
