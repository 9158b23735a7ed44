// The one table of response, wait and grace times: every settings key with
// its default, each value landing in its own field, cut as the timers take it.
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <string>
#include <utility>

#include "protocol/TimingDefaults.h"

namespace korvo {
namespace {

using Key = std::pair<std::string, std::string>;

TEST(TimingDefaults, EverySettingIsReadWithItsDefault)
{
    // The keys and defaults the settings file, README and man page document.
    const std::map<Key, unsigned> documented = {
        {{"NetworkInq", "ResponsTime"}, 5000u},   {{"CameraTableInq", "ResponsTime"}, 2000u},
        {{"CameraTableInq", "WaitTime"}, 0u},     {{"CameraTableSet", "ResponsTime"}, 10000u},
        {{"CameraTableSet", "WaitTime"}, 5000u},  {{"Answer", "GraceTime"}, 1000u},
    };
    std::map<Key, unsigned> asked;
    const WaitTimings read = ReadWaitTimings([&](const char* section, const char* key, unsigned fallback) {
        asked[{section, key}] = fallback;
        return fallback;
    });
    EXPECT_EQ(asked, documented);
    const WaitTimings defaults = DefaultWaitTimings();
    for (const WaitTimings& t : {read, defaults}) {
        EXPECT_EQ(t.networkSettingResponse, 5000);
        EXPECT_EQ(t.tableInquiryResponse, 2000);
        EXPECT_EQ(t.tableInquiryWait, 0);
        EXPECT_EQ(t.tableSettingResponse, 10000);
        EXPECT_EQ(t.tableSettingWait, 5000);
        EXPECT_EQ(t.answerGrace, 1000);
    }
}

TEST(TimingDefaults, EachValueGoesToItsOwnTimeAndIsCutToTheLargestTimer)
{
    const std::map<Key, unsigned> file = {
        {{"NetworkInq", "ResponsTime"}, 301u},   {{"CameraTableInq", "ResponsTime"}, 302u},
        {{"CameraTableInq", "WaitTime"}, 303u},  {{"CameraTableSet", "ResponsTime"}, 304u},
        {{"CameraTableSet", "WaitTime"}, 305u},  {{"Answer", "GraceTime"}, 4000000000u},
    };
    const WaitTimings t = ReadWaitTimings([&](const char* section, const char* key, unsigned fallback) {
        const auto found = file.find({section, key});
        return found == file.end() ? fallback : found->second;
    });
    EXPECT_EQ(t.networkSettingResponse, 301);
    EXPECT_EQ(t.tableInquiryResponse, 302);
    EXPECT_EQ(t.tableInquiryWait, 303);
    EXPECT_EQ(t.tableSettingResponse, 304);
    EXPECT_EQ(t.tableSettingWait, 305);
    EXPECT_EQ(t.answerGrace, INT_MAX);
}

}  // namespace
}  // namespace korvo
