// Texts as shown: device bytes (Latin-1) and UTF-8 texts for the window,
// the report, the terminal and JSON. Nothing that acts (controls, the
// invisible format characters that reorder or hide text, line and
// paragraph separators) is shown raw; invalid UTF-8 becomes U+FFFD.
#include <gtest/gtest.h>

#include <string>

#include "texts/ShownText.h"

namespace {

using namespace korvo;

const std::string kFffd = "\xEF\xBF\xBD";

struct Case {
    const char* what;
    std::string in;
    std::string screen;    // and the report
    std::string terminal;
    std::string json;
};

TEST(ShownText, Utf8TextsInEveryOutput)
{
    const Case cases[] = {
        {"plain", "CAM001 (02-4B-56-00-00-01)", "CAM001 (02-4B-56-00-00-01)", "CAM001 (02-4B-56-00-00-01)",
         "CAM001 (02-4B-56-00-00-01)"},
        {"a Chinese character stays", "\xE6\x91\x84", "\xE6\x91\x84", "\xE6\x91\x84", "\xE6\x91\x84"},
        {"right-to-left override", "A\xE2\x80\xAE" "10-00", "A" + kFffd + "10-00", "A\\u202E10-00",
         "A\\u202e10-00"},
        {"isolates and the Arabic letter mark", "\xE2\x81\xA6\xE2\x81\xA9\xD8\x9C", kFffd + kFffd + kFffd,
         "\\u2066\\u2069\\u061C", "\\u2066\\u2069\\u061c"},
        {"zero width space and marks", "\xE2\x80\x8B\xE2\x80\x8F", kFffd + kFffd, "\\u200B\\u200F",
         "\\u200b\\u200f"},
        {"byte order mark", "\xEF\xBB\xBFx", kFffd + "x", "\\uFEFFx", "\\ufeffx"},
        {"line and paragraph separators", "\xE2\x80\xA8\xE2\x80\xA9", kFffd + kFffd, "\\u2028\\u2029",
         "\\u2028\\u2029"},
        {"a C1 control as UTF-8", "\xC2\x85", kFffd, "\\x85", "\\u0085"},
        {"escape sequence", "\x1b[2J", kFffd + "[2J", "\\x1B[2J", "\\u001b[2J"},
        {"a surrogate's form", "\xED\xA0\x80", kFffd + kFffd + kFffd, kFffd + kFffd + kFffd,
         kFffd + kFffd + kFffd},
        {"an overlong slash", "\xC0\xAF", kFffd + kFffd, kFffd + kFffd, kFffd + kFffd},
        {"an overlong three-byte form", "\xE0\x80\xAF", kFffd + kFffd + kFffd, kFffd + kFffd + kFffd,
         kFffd + kFffd + kFffd},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", kFffd + kFffd + kFffd + kFffd, kFffd + kFffd + kFffd + kFffd,
         kFffd + kFffd + kFffd + kFffd},
        {"a cut sequence is one U+FFFD", "\xE6\x91", kFffd, kFffd, kFffd},
        {"a Latin-1 byte is no UTF-8", "caf\xE9", "caf" + kFffd, "caf" + kFffd, "caf" + kFffd},
        {"quote and backslash", "\"\\", "\"\\", "\"\\", "\\\"\\\\"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShownUtf8(c.in, TextOutput::Screen), c.screen) << c.what;
        EXPECT_EQ(ShownUtf8(c.in, TextOutput::Document), c.screen) << c.what;
        EXPECT_EQ(ShownUtf8(c.in, TextOutput::Terminal), c.terminal) << c.what;
        EXPECT_EQ(ShownUtf8(c.in, TextOutput::Json), c.json) << c.what;
    }
    // Line ends stay on the screen (the tool tips join sentences by them) and nowhere else.
    EXPECT_EQ(ShownUtf8("a\nb", TextOutput::Screen), "a\nb");
    EXPECT_EQ(ShownUtf8("a\nb", TextOutput::Document), "a" + kFffd + "b");
    EXPECT_EQ(ShownUtf8("a\nb", TextOutput::Json), "a\\u000ab");
}

TEST(ShownText, DeviceBytesAreLatin1InEveryOutput)
{
    const Case cases[] = {
        {"plain", "CAM001", "CAM001", "CAM001", "CAM001"},
        {"Latin-1", "caf\xE9", "caf\xC3\xA9", "caf\xC3\xA9", "caf\xC3\xA9"},
        // A name holding U+202E's UTF-8 is three Latin-1 characters; the middle one a C1 control.
        {"U+202E's bytes", "\xE2\x80\xAE", "\xC3\xA2" + kFffd + "\xC2\xAE", "\xC3\xA2\\x80\xC2\xAE",
         "\xC3\xA2\\u0080\xC2\xAE"},
        {"C1 controls", "\x85\x9B\x9F", kFffd + kFffd + kFffd, "\\x85\\x9B\\x9F", "\\u0085\\u009b\\u009f"},
        {"a surrogate's bytes", "\xED\xA0\x80", "\xC3\xAD\xC2\xA0" + kFffd, "\xC3\xAD\xC2\xA0\\x80",
         "\xC3\xAD\xC2\xA0\\u0080"},
        {"C0 and DEL", "\x07\x7F", kFffd + kFffd, "\\x07\\x7F", "\\u0007\\u007f"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShownDeviceBytes(c.in, TextOutput::Screen), c.screen) << c.what;
        EXPECT_EQ(ShownDeviceBytes(c.in, TextOutput::Terminal), c.terminal) << c.what;
        EXPECT_EQ(ShownDeviceBytes(c.in, TextOutput::Json), c.json) << c.what;
        // Joined into a UTF-8 text first, the bytes show the same.
        EXPECT_EQ(ShownUtf8(DeviceBytesAsUtf8(c.in), TextOutput::Terminal), c.terminal) << c.what;
    }
}

TEST(ShownText, WhatIsUnshown)
{
    for (char32_t c : {0x00u, 0x1Fu, 0x7Fu, 0x80u, 0x9Fu, 0x061Cu, 0x200Bu, 0x200Fu, 0x2028u, 0x2029u, 0x202Au,
                       0x202Eu, 0x2066u, 0x2069u, 0xFEFFu})
        EXPECT_TRUE(IsUnshownCharacter(c)) << static_cast<unsigned>(c);
    for (char32_t c : {0x20u, 0x7Eu, 0xA0u, 0xE9u, 0x061Bu, 0x200Au, 0x2010u, 0x202Fu, 0x2065u, 0x206Au, 0x6444u,
                       0xFFFDu})
        EXPECT_FALSE(IsUnshownCharacter(c)) << static_cast<unsigned>(c);
}

// A file's bytes in a problem's message: printable ASCII stays, everything
// else (controls, DEL, bytes above 0x7E) and the backslash and double quote
// become \xNN.
TEST(ShownText, AsciiEscapedForFileProblems)
{
    EXPECT_EQ(AsciiEscaped("CAM 01-a~"), "CAM 01-a~");
    EXPECT_EQ(AsciiEscaped(std::string("a\0b", 3)), "a\\x00b");
    EXPECT_EQ(AsciiEscaped("\x1B[2J\x7F"), "\\x1B[2J\\x7F");
    EXPECT_EQ(AsciiEscaped("\xE9\xFF"), "\\xE9\\xFF");
    EXPECT_EQ(AsciiEscaped("say \"hi\" \\ "), "say \\x22hi\\x22 \\x5C ");
    EXPECT_EQ(AsciiEscaped(""), "");
}

// A file's problem in one line: each part only when it is there, the
// column and the cell escaped.
TEST(ShownText, FileProblemInOneLine)
{
    EXPECT_EQ(FileProblemText(3, "IP \x1B", "bad IP address", "10.0.0.\x07", true, "a part out of range", 0),
              "line 3, IP \\x1B: bad IP address \"10.0.0.\\x07\" (a part out of range)");
    EXPECT_EQ(FileProblemText(7, "MAC", "duplicate MAC address", "02-4B", true, nullptr, 2),
              "line 7, MAC: duplicate MAC address \"02-4B\", as on line 2");
    EXPECT_EQ(FileProblemText(1, "", "empty file", "", false, nullptr, 0), "line 1: empty file");
    EXPECT_EQ(FileProblemText(4, "Name", "bad name", "", true, nullptr, 0), "line 4, Name: bad name \"\"");
}

}  // namespace
