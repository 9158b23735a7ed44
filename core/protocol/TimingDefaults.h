// Every time the tool waits or paces by, with its default, in one table: the
// settings file's response and wait times (section, key, default), the
// discoveries' listening times, the answer grace. The window
// (MainWindow::ReadSettings), korvoctl (ctl::Timings, --timeout) and the
// wait window (WaitDialog's times before it is told others) read them here.
#pragma once

#include "protocol/WaitMode.h"

namespace korvo {

// ---- defaults, in milliseconds ----
// [NetworkInq] ResponsTime: the wait for the answers to a network setting
// (and the site discovery's listening time).
inline constexpr int kDefaultNetworkSettingResponseMs = 5000;
// [CameraTableInq] ResponsTime and WaitTime: a camera table read's wait for
// each page, and the pause between its requests.
inline constexpr int kDefaultTableInquiryResponseMs = 2000;
inline constexpr int kDefaultTableInquiryWaitMs = 0;
// [CameraTableSet] ResponsTime and WaitTime: a camera table write's wait for
// each frame's answer, and the pause after an acknowledged frame.
inline constexpr int kDefaultTableSettingResponseMs = 10000;
inline constexpr int kDefaultTableSettingWaitMs = 5000;
// [Answer] GraceTime: how long answers are still weighed once an exchange's
// answers are in (a second, different one is a conflict).
inline constexpr int kDefaultAnswerGraceMs = 1000;
// How long the window's discovery (Refresh) listens for replies; no setting.
inline constexpr int kWindowDiscoveryListenMs = 1000;
// How long each korvoctl discovery listens for replies (--timeout).
inline constexpr int kCtlDiscoveryListenMs = 2000;

// One time of the settings file and where it goes.
struct TimingSetting {
    const char* section;
    const char* key;
    int defaultMs;
    int WaitTimings::*field;
};

inline constexpr TimingSetting kTimingSettings[] = {
    {"NetworkInq", "ResponsTime", kDefaultNetworkSettingResponseMs, &WaitTimings::networkSettingResponse},
    {"CameraTableInq", "ResponsTime", kDefaultTableInquiryResponseMs, &WaitTimings::tableInquiryResponse},
    {"CameraTableInq", "WaitTime", kDefaultTableInquiryWaitMs, &WaitTimings::tableInquiryWait},
    {"CameraTableSet", "ResponsTime", kDefaultTableSettingResponseMs, &WaitTimings::tableSettingResponse},
    {"CameraTableSet", "WaitTime", kDefaultTableSettingWaitMs, &WaitTimings::tableSettingWait},
    {"Answer", "GraceTime", kDefaultAnswerGraceMs, &WaitTimings::answerGrace},
};

// The times as a settings reader gives them: read(section, key, default)
// returns the value as unsigned (GetProfileInt); each is cut as
// TimingFromSetting cuts it.
template <class Read>
WaitTimings ReadWaitTimings(Read&& read)
{
    WaitTimings timings;
    for (const TimingSetting& setting : kTimingSettings) {
        timings.*setting.field =
            TimingFromSetting(read(setting.section, setting.key, static_cast<unsigned>(setting.defaultMs)));
    }
    return timings;
}

// Every time at its default (no settings file).
inline WaitTimings DefaultWaitTimings()
{
    return ReadWaitTimings([](const char*, const char*, unsigned fallback) { return fallback; });
}

}  // namespace korvo
