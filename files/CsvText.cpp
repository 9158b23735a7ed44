/*
 * Cuts file content into lines and lines into fields, and converts dotted addresses to and from
 * text. Content goes through SplitLines, exported lines through StripLineEnds, and SplitFields can
 * then cut each line. The functions keep no state, and the pieces are copies that outlive the
 * input.
 */
#include "files/CsvText.h"

#include <cstdio>

namespace korvo::csv {

std::vector<std::string> SplitLines(std::string_view content)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < content.size()) {
        std::size_t end = content.find('\n', start);
        const bool last = end == std::string_view::npos;
        if (last)
            end = content.size();
        std::size_t stop = end;
        // A CR goes only with an LF after it; an unterminated last line keeps its CR.
        if (!last && stop > start && content[stop - 1] == '\r')
            --stop;
        lines.emplace_back(content.substr(start, stop - start));
        start = last ? end : end + 1;
    }
    return lines;
}

std::vector<std::string> StripLineEnds(const std::vector<std::string>& lines)
{
    std::vector<std::string> out;
    out.reserve(lines.size());
    for (const std::string& line : lines) {
        std::string text = line;
        if (!text.empty() && text.back() == '\n')
            text.pop_back();
        // Unlike SplitLines, this also removes a final CR that had no LF.
        if (!text.empty() && text.back() == '\r')
            text.pop_back();
        out.push_back(std::move(text));
    }
    return out;
}

std::vector<std::string> SplitFields(std::string_view line)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = line.find(',', start);
        // The rest, even if empty, is the last field, so an empty line gives one empty field.
        if (comma == std::string_view::npos) {
            fields.emplace_back(line.substr(start));
            return fields;
        }
        fields.emplace_back(line.substr(start, comma - start));
        start = comma + 1;
    }
}

std::string FormatAddress(const Address4& address)
{
    char text[20];
    std::snprintf(text, sizeof text, "%d.%d.%d.%d", address[0], address[1], address[2], address[3]);
    return text;
}

bool ReadDottedAddress(const std::string& text, Address4& address)
{
    address = Address4{};
    Address4 value{};
    std::size_t start = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        std::size_t end = text.find('.', start);
        if (end == std::string::npos) {
            // Fewer than three dots fails, with address already zeroed.
            if (i < 3)
                return false;
            end = text.size();
        }
        unsigned byte = 0;
        // Reading stops at the first non-digit and wraps modulo 256: "300" gives 44, an empty part
        // 0.
        for (std::size_t k = start; k < end && text[k] >= '0' && text[k] <= '9'; ++k)
            byte = (byte * 10 + static_cast<unsigned>(text[k] - '0')) & 0xFFu;
        value[i] = static_cast<std::uint8_t>(byte);
        start = end + 1;
    }
    address = value;
    return true;
}

}  // namespace korvo::csv
