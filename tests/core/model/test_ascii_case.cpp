// Letter case of device texts: A to Z only, every other byte as it came.
#include <gtest/gtest.h>

#include <string>

#include "model/AsciiCase.h"

namespace {

TEST(AsciiCase, OnlyAToZChange)
{
    EXPECT_EQ(korvo::AsciiLower("02-4B-56-0A-FF-c1"), "02-4b-56-0a-ff-c1");
    EXPECT_EQ(korvo::AsciiLower("CONTROLLER@[`{"), "controller@[`{");
    // Latin-1 and GBK bytes (a name) are no letters here.
    EXPECT_EQ(korvo::AsciiLower("\xC0\xDE\xD6\xD0"), "\xC0\xDE\xD6\xD0");
    EXPECT_EQ(korvo::AsciiLower(""), "");
}

}  // namespace
