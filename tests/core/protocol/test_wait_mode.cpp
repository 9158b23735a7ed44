// The response wait's settings as the timers take them (protocol/WaitMode.h
// TimingFromSetting), read from a settings file.
#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <string>

#include "platform/fs/Profile.h"
#include "protocol/WaitMode.h"
#include "tests/support/TempFolder.h"

namespace korvo {
namespace {

// Time settings are read as unsigned numbers; the timers take at most
// 2147483647 ms, so larger values are cut to that instead of turning
// negative (and so into waits that end at once).
TEST(TimingSettings, LargeValuesAreCutToTheLargestTimerInterval)
{
    korvotest::TempFolder folder;
    const std::string path = folder.Path() + "KorvoIPSetup.ini";
    const struct {
        const char* text;
        int expected;
    } cases[] = {{"0", 0},
                 {"5000", 5000},
                 {"2147483647", INT_MAX},
                 {"2147483648", INT_MAX},
                 {"3000000000", INT_MAX},
                 {"4294967295", INT_MAX},
                 {"4294967296", INT_MAX}};
    for (const auto& c : cases) {
        {
            std::ofstream file(path, std::ios::binary | std::ios::trunc);
            file << "[NetworkInq]\r\nResponsTime=" << c.text << "\r\n";
        }
        const int ms = TimingFromSetting(platform::GetProfileInt(path, "NetworkInq", "ResponsTime", 5000));
        EXPECT_EQ(ms, c.expected) << c.text;
    }
    EXPECT_EQ(TimingFromSetting(0x80000000u), INT_MAX);
    EXPECT_EQ(TimingFromSetting(0x7FFFFFFFu), INT_MAX);
}

}  // namespace
}  // namespace korvo
