// A small XML well-formedness check for the documents the tool writes (the
// handover report): valid UTF-8 of characters XML allows, every element
// closed in order, attributes quoted, only the five named entities and
// character references, nothing but a DOCTYPE, comments and processing
// instructions beside the elements. Enough to tell that any XML parser
// reads the document; no validation against a schema.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace korvotest {

namespace xmlcheck {

inline bool IsNameChar(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == ':' || c == '.' || u >= 0x80;
}

// The code point at text[at] (advancing at); false for invalid UTF-8 or a
// character XML 1.0 does not allow.
inline bool NextChar(std::string_view text, std::size_t& at, char32_t& c)
{
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = b(at);
    std::size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                                       : lead >= 0xF0 && lead <= 0xF4   ? 4 : 0;
    if (length == 0 || at + length > text.size())
        return false;
    c = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        if ((b(at + k) & 0xC0) != 0x80)
            return false;
        c = (c << 6) | (b(at + k) & 0x3F);
    }
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < least[length] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
        return false;
    at += length;
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           c >= 0x10000;
}

inline bool Reference(std::string_view text, std::size_t& at)
{
    const std::size_t end = text.find(';', at);
    if (end == std::string_view::npos)
        return false;
    const std::string_view name = text.substr(at + 1, end - at - 1);
    at = end + 1;
    if (name == "amp" || name == "lt" || name == "gt" || name == "quot" || name == "apos")
        return true;
    if (name.size() < 2 || name[0] != '#')
        return false;
    const bool hex = name[1] == 'x';
    char32_t value = 0;
    for (std::size_t i = hex ? 2 : 1; i < name.size(); ++i) {
        const char d = name[i];
        const int digit = d >= '0' && d <= '9' ? d - '0' : hex && d >= 'a' && d <= 'f' ? d - 'a' + 10
                          : hex && d >= 'A' && d <= 'F' ? d - 'A' + 10 : -1;
        if (digit < 0 || value > 0x10FFFF)
            return false;
        value = value * (hex ? 16 : 10) + static_cast<char32_t>(digit);
    }
    return name.size() > (hex ? 2u : 1u) && (value == 0x9 || value == 0xA || value == 0xD ||
                                              (value >= 0x20 && value <= 0xD7FF) ||
                                              (value >= 0xE000 && value <= 0xFFFD) ||
                                              (value >= 0x10000 && value <= 0x10FFFF));
}

}  // namespace xmlcheck

// Empty when the document is well-formed, else what is wrong and where.
inline std::string XmlProblem(std::string_view doc)
{
    using namespace xmlcheck;
    std::vector<std::string> open;
    bool rootSeen = false;
    std::size_t at = 0;
    const auto problem = [&](const char* what) { return std::string(what) + " at byte " + std::to_string(at); };
    while (at < doc.size()) {
        const char c = doc[at];
        if (c == '&') {
            if (open.empty() || !Reference(doc, at))
                return problem("bad reference");
            continue;
        }
        if (c != '<') {
            char32_t ch = 0;
            if (!NextChar(doc, at, ch))
                return problem("invalid character");
            if (open.empty() && ch != ' ' && ch != '\n' && ch != '\r' && ch != '\t')
                return problem("text outside the root element");
            if (ch == '>' && at >= 3 && doc.substr(at - 3, 3) == "]]>")
                return problem("]]> in text");
            continue;
        }
        const std::string_view rest = doc.substr(at);
        const auto skipTo = [&](std::string_view end) {
            const std::size_t found = doc.find(end, at);
            if (found == std::string_view::npos)
                return false;
            for (std::size_t i = at; i < found;) {
                char32_t ch = 0;
                if (!NextChar(doc, i, ch))
                    return false;
            }
            at = found + end.size();
            return true;
        };
        if (rest.substr(0, 4) == "<!--") {
            if (!skipTo("-->"))
                return problem("bad comment");
        } else if (rest.substr(0, 2) == "<?") {
            if (!skipTo("?>"))
                return problem("bad processing instruction");
        } else if (rest.substr(0, 9) == "<!DOCTYPE") {
            if (rootSeen || !skipTo(">"))
                return problem("bad DOCTYPE");
        } else if (rest.substr(0, 2) == "</") {
            at += 2;
            const std::size_t start = at;
            while (at < doc.size() && IsNameChar(doc[at]))
                ++at;
            const std::string name(doc.substr(start, at - start));
            while (at < doc.size() && (doc[at] == ' ' || doc[at] == '\n'))
                ++at;
            if (at >= doc.size() || doc[at] != '>' || open.empty() || open.back() != name)
                return problem("end tag that closes no open element");
            open.pop_back();
            ++at;
        } else {
            ++at;
            const std::size_t start = at;
            while (at < doc.size() && IsNameChar(doc[at]))
                ++at;
            if (at == start)
                return problem("'<' in text");
            if (open.empty() && rootSeen)
                return problem("second root element");
            std::string name(doc.substr(start, at - start));
            std::vector<std::string> attributes;
            for (;;) {
                while (at < doc.size() && (doc[at] == ' ' || doc[at] == '\n' || doc[at] == '\t'))
                    ++at;
                if (at >= doc.size())
                    return problem("unclosed tag");
                if (doc[at] == '>' || doc.substr(at, 2) == "/>")
                    break;
                const std::size_t nameStart = at;
                while (at < doc.size() && IsNameChar(doc[at]))
                    ++at;
                std::string attribute(doc.substr(nameStart, at - nameStart));
                if (attribute.empty() || at + 1 >= doc.size() || doc[at] != '=' ||
                    (doc[at + 1] != '"' && doc[at + 1] != '\''))
                    return problem("bad attribute");
                for (const std::string& seen : attributes)
                    if (seen == attribute)
                        return problem("attribute twice");
                attributes.push_back(attribute);
                const char quote = doc[at + 1];
                at += 2;
                while (at < doc.size() && doc[at] != quote) {
                    if (doc[at] == '<')
                        return problem("'<' in an attribute");
                    if (doc[at] == '&') {
                        if (!Reference(doc, at))
                            return problem("bad reference in an attribute");
                        continue;
                    }
                    char32_t ch = 0;
                    if (!NextChar(doc, at, ch))
                        return problem("invalid character in an attribute");
                }
                if (at >= doc.size())
                    return problem("unclosed attribute");
                ++at;
            }
            rootSeen = true;
            if (doc[at] == '/') {
                at += 2;
            } else {
                open.push_back(std::move(name));
                ++at;
            }
        }
    }
    if (!open.empty())
        return "element <" + open.back() + "> never closed";
    if (!rootSeen)
        return "no root element";
    return {};
}

}  // namespace korvotest
