// Characters beyond Latin-1 become the bytes of the Chinese code page, the
// same on every system (device texts hold these bytes).
#include "platform/text/ChineseCodePage.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace {

struct Case {
    const char* name;
    std::u16string text;
    std::string bytes;
};

class ChineseCodePage : public ::testing::TestWithParam<Case> {};

TEST_P(ChineseCodePage, Bytes)
{
    EXPECT_EQ(platform::ChineseCodePageBytes(GetParam().text), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ChineseCodePage,
    ::testing::Values(Case{"empty", u"", ""},
                      Case{"two Chinese characters, two bytes each", u"\u4E2D\u6587", "\xD6\xD0\xCE\xC4"},
                      // Beyond the basic plane: four bytes for the pair.
                      Case{"surrogate pair", u"\U0001F600", "\x94\x39\xFC\x36"},
                      Case{"first and last beyond the basic plane", u"\U00010000\U0010FFFF",
                           "\x90\x30\x81\x30\xE3\x32\x9A\x35"},
                      Case{"lone high surrogate between characters", std::u16string(u"\u4E2D") + char16_t(0xD800) + u"\u6587",
                           "\xD6\xD0?\xCE\xC4"},
                      Case{"lone low surrogate at the end", std::u16string(u"\u4E2D") + char16_t(0xDC00), "\xD6\xD0?"},
                      // Long enough to need more than one round of conversion.
                      Case{"long text", std::u16string(300, u'\u4E2D'), [] {
                               std::string bytes;
                               for (int i = 0; i < 300; ++i) {
                                   bytes += "\xD6\xD0";
                               }
                               return bytes;
                           }()}),
    [](const ::testing::TestParamInfo<Case>& info) {
        std::string name;
        for (const char c : std::string(info.param.name)) {
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        }
        return name;
    });

}  // namespace
