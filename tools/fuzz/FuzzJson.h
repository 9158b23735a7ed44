// A JSON syntax check for the fuzz targets of korvoctl's writers: one value
// (objects, arrays, strings, numbers, true, false, null) with blanks around
// it; strings of valid UTF-8 without a raw control character.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "texts/ShownText.h"

namespace korvo::fuzz {

class JsonChecker {
public:
    explicit JsonChecker(std::string_view text) : m_text(text) {}

    // "" when the text is one JSON value, else what is wrong and where.
    std::string Problem()
    {
        Blanks();
        if (!Value(0))
            return m_problem + " at byte " + std::to_string(m_at);
        Blanks();
        if (m_at != m_text.size())
            return "more after the value at byte " + std::to_string(m_at);
        return {};
    }

private:
    bool Fail(const char* what)
    {
        m_problem = what;
        return false;
    }
    char Peek() const { return m_at < m_text.size() ? m_text[m_at] : '\0'; }
    void Blanks()
    {
        while (m_at < m_text.size() && (Peek() == ' ' || Peek() == '\n' || Peek() == '\r' || Peek() == '\t'))
            ++m_at;
    }
    bool Word(std::string_view word)
    {
        if (m_text.substr(m_at, word.size()) != word)
            return Fail("an unknown word");
        m_at += word.size();
        return true;
    }
    bool String()
    {
        ++m_at;  // the opening quote
        const std::size_t start = m_at;
        while (m_at < m_text.size() && Peek() != '"') {
            const auto c = static_cast<unsigned char>(Peek());
            if (c < 0x20)
                return Fail("a raw control character in a string");
            if (c == '\\') {
                ++m_at;
                const char e = Peek();
                if (e == 'u') {
                    for (int i = 1; i <= 4; ++i) {
                        const char h = m_at + i < m_text.size() ? m_text[m_at + i] : '\0';
                        if (!((h >= '0' && h <= '9') || (h >= 'a' && h <= 'f') || (h >= 'A' && h <= 'F')))
                            return Fail("a bad \\u escape");
                    }
                    m_at += 4;
                } else if (std::string_view("\"\\/bfnrt").find(e) == std::string_view::npos || e == '\0') {
                    return Fail("a bad escape");
                }
            }
            ++m_at;
        }
        if (m_at >= m_text.size())
            return Fail("an unclosed string");
        const std::string_view body = m_text.substr(start, m_at - start);
        if (ShownUtf8(body, TextOutput::Document) != body)
            return Fail("invalid UTF-8 or an unshown character in a string");
        ++m_at;
        return true;
    }
    bool Number()
    {
        const std::size_t start = m_at;
        if (Peek() == '-')
            ++m_at;
        while (m_at < m_text.size() && ((Peek() >= '0' && Peek() <= '9') || Peek() == '.' || Peek() == 'e' ||
                                        Peek() == 'E' || Peek() == '+' || Peek() == '-'))
            ++m_at;
        return m_at > start || Fail("no value");
    }
    bool Value(int depth)
    {
        if (depth > 64)
            return Fail("nesting too deep");
        switch (Peek()) {
        case '{':
        case '[': {
            const char close = Peek() == '{' ? '}' : ']';
            const bool object = close == '}';
            ++m_at;
            Blanks();
            if (Peek() == close) {
                ++m_at;
                return true;
            }
            for (;;) {
                Blanks();
                if (object) {
                    if (Peek() != '"' || !String())
                        return m_problem.empty() ? Fail("a member without a name") : false;
                    Blanks();
                    if (Peek() != ':')
                        return Fail("a member without ':'");
                    ++m_at;
                    Blanks();
                }
                if (!Value(depth + 1))
                    return false;
                Blanks();
                if (Peek() == ',') {
                    ++m_at;
                    continue;
                }
                if (Peek() != close)
                    return Fail("an unclosed object or array");
                ++m_at;
                return true;
            }
        }
        case '"': return String();
        case 't': return Word("true");
        case 'f': return Word("false");
        case 'n': return Word("null");
        default: return Number();
        }
    }

    std::string_view m_text;
    std::size_t m_at = 0;
    std::string m_problem;
};

inline std::string JsonProblem(std::string_view text)
{
    return JsonChecker(text).Problem();
}

}  // namespace korvo::fuzz
