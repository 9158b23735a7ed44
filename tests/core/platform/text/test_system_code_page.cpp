// Text in the system's code page read as UTF-8.
#include <gtest/gtest.h>

#include "platform/text/ChineseCodePage.h"
#include "platform/text/SystemCodePage.h"

namespace {

TEST(CodePage, TextInTheCodePageReadsAsUtf8)
{
    EXPECT_EQ(platform::Utf8FromSystemCodePage("Camera A1"), "Camera A1");
    EXPECT_EQ(platform::Utf8FromSystemCodePage(""), "");
#ifndef _WIN32
    // Elsewhere than on Windows (whose code page is the system's setting)
    // the code page is GB18030.
    EXPECT_EQ(platform::Utf8FromSystemCodePage(platform::ChineseCodePageBytes(u"\u63A7\u5236\u5668 A1")),
              "\xE6\x8E\xA7\xE5\x88\xB6\xE5\x99\xA8 A1");
    // A lead byte without its second byte is unknown, the rest stays.
    EXPECT_EQ(platform::Utf8FromSystemCodePage("A\x81"), "A\xEF\xBF\xBD");
#endif
}

}  // namespace
