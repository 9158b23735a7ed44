/*
 * Turns file content into lines, lines into fields and fields into cell values, and writes single
 * cells so that they survive the way back. The output of SplitLines suits SplitQuotedFields, whose
 * fields then go through CellValue; Cell undoes those last two steps for one value. SplitFields is
 * the simpler cut that gives quotes no meaning. No state is kept between calls.
 */
#include "files/CsvText.h"

#include <cstdio>

namespace korvo::csv {

std::vector<std::string> SplitLines(std::string_view content)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < content.size()) {
        const std::size_t end = content.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.emplace_back(content.substr(start));
            break;
        }
        lines.emplace_back(content.substr(start, end - start));
        // CR LF must advance by two, or its LF would count as a second line end and add an empty
        // line. "a\r\n\r\nb" gives "a", "" and "b".
        const bool crLf = content[end] == '\r' && end + 1 < content.size() && content[end + 1] == '\n';
        start = end + (crLf ? 2 : 1);
    }
    return lines;
}

std::vector<std::string> StripLineEnds(const std::vector<std::string>& lines)
{
    std::vector<std::string> out;
    out.reserve(lines.size());
    for (const std::string& line : lines) {
        std::string text = line;
        // LF is taken before CR because it stands last in a CR LF pair; at most one of each is
        // removed.
        if (!text.empty() && text.back() == '\n')
            text.pop_back();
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
        if (comma == std::string_view::npos) {
            fields.emplace_back(line.substr(start));
            return fields;
        }
        fields.emplace_back(line.substr(start, comma - start));
        start = comma + 1;
    }
}

std::string_view WithoutBom(std::string_view line)
{
    constexpr std::string_view kBom = "\xEF\xBB\xBF";
    // substr stops at the end of the line, so a line shorter than the mark simply compares
    // unequal.
    if (line.substr(0, kBom.size()) == kBom)
        line.remove_prefix(kBom.size());
    return line;
}

bool IsBlank(std::string_view line)
{
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

QuotedSplit SplitQuotedFields(std::string_view line, std::vector<std::string>& fields)
{
    fields.clear();
    std::size_t pos = 0;
    for (;;) {
        std::string field;
        // Each pass starts with pos at the beginning of a field. The line "x,""y""",z gives the
        // two values x,"y" and z.
        if (pos < line.size() && line[pos] == '"') {
            ++pos;
            for (;;) {
                const std::size_t quote = line.find('"', pos);
                if (quote == std::string_view::npos) {
                    field.append(line.substr(pos));
                    fields.push_back(std::move(field));
                    return QuotedSplit::Unterminated;
                }
                field.append(line.substr(pos, quote - pos));
                pos = quote + 1;
                if (pos < line.size() && line[pos] == '"') {
                    field += '"';
                    ++pos;
                    continue;
                }
                break;
            }
            fields.push_back(std::move(field));
            if (pos == line.size())
                return QuotedSplit::Ok;
            if (line[pos] != ',')
                return QuotedSplit::TextAfterQuote;
            // If this comma ends the line, the next pass starts at the end and adds an empty
            // field, so a trailing comma still counts.
            ++pos;
            continue;
        }
        const std::size_t comma = line.find(',', pos);
        if (comma == std::string_view::npos) {
            fields.emplace_back(line.substr(pos));
            return QuotedSplit::Ok;
        }
        fields.emplace_back(line.substr(pos, comma - pos));
        pos = comma + 1;
    }
}

namespace {

// True when a spreadsheet would read a cell that starts with c as a formula.
bool StartsFormula(char c)
{
    return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r';
}

// True when the value, after its leading apostrophes, starts like a formula.
bool LooksLikeFormula(std::string_view value)
{
    const std::size_t first = value.find_first_not_of('\'');
    return first != std::string_view::npos && StartsFormula(value[first]);
}

}  // namespace

std::string Cell(std::string_view value)
{
    std::string text;
    // The apostrophe is added before the quoting test, so it ends up inside the quotes: =A1,B2
    // becomes "'=A1,B2".
    if (LooksLikeFormula(value))
        text += '\'';
    text.append(value);
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

std::string CellValue(std::string_view field)
{
    // One apostrophe goes, and only before a formula-like rest: '=1 becomes =1, ''=1 becomes '=1,
    // and 'abc stays as it is.
    if (!field.empty() && field.front() == '\'' && LooksLikeFormula(field.substr(1)))
        field.remove_prefix(1);
    return std::string(field);
}

}  // namespace korvo::csv
