#include "texts/ShownText.h"

#include <cstdint>
#include <cstdio>

namespace korvo {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

void AppendEscape(std::string& out, const char* format, char32_t c)
{
    char buffer[12];
    std::snprintf(buffer, sizeof buffer, format, static_cast<unsigned>(c));
    out += buffer;
}

// One character, as the output shows it.
void AppendShown(std::string& out, char32_t c, TextOutput output)
{
    if (output == TextOutput::Json && (c == '"' || c == '\\')) {
        out += '\\';
        out += static_cast<char>(c);
        return;
    }
    if (!IsUnshownCharacter(c) || (c == '\n' && output == TextOutput::Screen)) {
        AppendUtf8(out, c);
        return;
    }
    switch (output) {
    case TextOutput::Screen:
    case TextOutput::Document:
        AppendUtf8(out, kReplacement);
        return;
    case TextOutput::Terminal:
        AppendEscape(out, c < 0x100 ? "\\x%02X" : "\\u%04X", c);
        return;
    case TextOutput::Json:
        AppendEscape(out, "\\u%04x", c);
        return;
    }
}

// The length of the well-formed UTF-8 sequence at text[at], or of its
// maximal invalid part (at least 1) with valid false. The well-formed
// sequences are those of the Unicode standard (table 3-7): no overlong
// form, no surrogate, nothing above U+10FFFF.
std::size_t NextSequence(std::string_view text, std::size_t at, char32_t& c, bool& valid)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    valid = false;
    if (lead < 0x80) {
        c = lead;
        valid = true;
        return 1;
    }
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 1;  // a continuation byte alone, C0, C1 or F5-FF
    }
    c = lead & (length == 2 ? 0x1F : length == 3 ? 0x0F : 0x07);
    for (std::size_t k = 1; k < length; ++k) {
        if (at + k >= text.size()) {
            return k;
        }
        const unsigned char next = byte(at + k);
        if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF)) {
            return k;
        }
        c = (c << 6) | (next & 0x3F);
    }
    valid = true;
    return length;
}

}  // namespace

bool IsUnshownCharacter(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x061C || (c >= 0x200B && c <= 0x200F) ||
           c == 0x2028 || c == 0x2029 || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) ||
           c == 0xFEFF;
}

std::string DeviceBytesAsUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (unsigned char c : bytes) {
        AppendUtf8(out, c);
    }
    return out;
}

std::string ShownDeviceBytes(std::string_view bytes, TextOutput output)
{
    std::string out;
    out.reserve(bytes.size());
    for (unsigned char c : bytes) {
        AppendShown(out, c, output);
    }
    return out;
}

std::string ShownUtf8(std::string_view text, TextOutput output)
{
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        char32_t c = 0;
        bool valid = false;
        at += NextSequence(text, at, c, valid);
        AppendShown(out, valid ? c : kReplacement, output);
    }
    return out;
}

std::string AsciiEscaped(std::string_view bytes)
{
    std::string out;
    for (char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u > 0x7E || c == '\\' || c == '"')
            AppendEscape(out, "\\x%02X", u);
        else
            out += c;
    }
    return out;
}

std::string FileProblemText(int line, const std::string& where, const char* what, const std::string& text,
                            bool quoteText, const char* reason, int otherLine)
{
    std::string out = "line " + std::to_string(line);
    if (!where.empty())
        out += ", " + AsciiEscaped(where);
    out += ": ";
    out += what;
    if (quoteText)
        out += " \"" + AsciiEscaped(text) + "\"";
    if (reason != nullptr)
        out += std::string(" (") + reason + ")";
    if (otherLine != 0)
        out += ", as on line " + std::to_string(otherLine);
    return out;
}

}  // namespace korvo
