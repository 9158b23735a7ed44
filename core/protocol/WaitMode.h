// Pacing modes of the response wait: which exchange it runs and whether
// its frames go out all at once or one at a time.
#pragma once

#include <climits>

namespace korvo {

enum class WaitMode : int {
    NetworkInquiry = 0,  // every frame at once, then one response time
    TableInquiry = 1,    // one frame at a time, released by the table reply
    NetworkSetting = 2,  // every frame at once, then one response time
    TableSetting = 3,    // one frame at a time, released by the answer
};

inline bool SendsOneFrameAtATime(WaitMode mode)
{
    return mode == WaitMode::TableInquiry || mode == WaitMode::TableSetting;
}

// Response and pause times from the settings, in milliseconds.
struct WaitTimings {
    int networkSettingResponse = 0;
    int tableInquiryResponse = 0;
    int tableInquiryWait = 0;
    int tableSettingResponse = 0;
    int tableSettingWait = 0;
    // [Answer] GraceTime: how long answers are still listened for once an
    // exchange's answers are in (a second, different one is a conflict).
    int answerGrace = 0;
};

// A time setting (read as unsigned) as the timers take it: values beyond the
// largest timer interval, 2147483647 ms, are cut to it.
inline int TimingFromSetting(unsigned value)
{
    return value > static_cast<unsigned>(INT_MAX) ? INT_MAX : static_cast<int>(value);
}

}  // namespace korvo
