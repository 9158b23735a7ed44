// Answers to setting requests (lists/SettingAnswers.h) through the cycles:
// what each answer records and forwards per page and kind of setting, that
// only a device owing an answer is taken, the verdict of two different
// answers, and the target controller's answer during a table setting.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "tests/core/lists/CyclesFixture.h"

namespace korvo {
namespace {

using namespace cyclestest;

// ---- answers ----

struct AnswerCase {
    const char* what;
    PendingSetting pending;
    PageKind active;
    const char* model;
    bool acknowledgement;
    DeviceStatus cameraState;      // camera 0 afterwards
    DeviceStatus controllerState;  // controller 0 afterwards
    const char* cameraMessage;
    const char* controllerMessage;
    const char* tableMessage;  // of controller slot 0
    int posted;                // posted forwards
    int sent;                  // sent acknowledgements
};

class AnswerRules : public Cycles, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(AnswerRules, RecordAndForward)
{
    const AnswerCase& c = GetParam();
    cycles.StartStartupInquiry();
    Queue({Reply(Mac(1), "10.5.0.1"), Reply(Mac(1, 1), "10.5.0.2", "CONTROLLER")});
    window.active = c.active;
    window.target = 0;
    window.forwards.clear();

    DeviceDirectoryEntry entry{0, c.model, std::string(c.model) == "IPCARD" ? Mac(1) : Mac(1, 1)};
    if (c.pending != PendingSetting::None)
        cycles.SettingSent(c.pending, entry.mac);
    cycles.HandleAnswer(c.acknowledgement, entry, "text");

    EXPECT_EQ(Camera(0).state, c.cameraState);
    EXPECT_EQ(Controller(0).state, c.controllerState);
    EXPECT_EQ(Camera(0).message, c.cameraMessage);
    EXPECT_EQ(Controller(0).message, c.controllerMessage);
    EXPECT_EQ(store.CameraTableMessage(0), c.tableMessage);
    const auto count = [&](bool posted) {
        return static_cast<int>(std::count_if(window.forwards.begin(), window.forwards.end(),
                                              [&](const Forward& f) { return f.posted == posted; }));
    };
    EXPECT_EQ(count(true), c.posted);
    EXPECT_EQ(count(false), c.sent);
    for (const Forward& f : window.forwards) {
        EXPECT_EQ(f.index, 0);
        EXPECT_EQ(f.acknowledgement, c.acknowledgement);
        EXPECT_EQ(f.text, f.posted ? "" : "text");
    }
}

constexpr DeviceStatus kOk = kStatusSetupSucceeded;
constexpr DeviceStatus kFail = kStatusSetupFailed;
constexpr DeviceStatus kNone = kStatusNone;

INSTANTIATE_TEST_SUITE_P(
    Cases, AnswerRules,
    ::testing::Values(
        AnswerCase{"network, camera page, camera ack", PendingSetting::Network, PageKind::Camera, "IPCARD", true, kOk,
                   kNone, "text", "", "", 0, 1},
        AnswerCase{"network, camera page, camera nak", PendingSetting::Network, PageKind::Camera, "IPCARD", false,
                   kFail, kNone, "text", "", "", 0, 0},
        AnswerCase{"network, camera page, controller ack marks nothing", PendingSetting::Network, PageKind::Camera,
                   "CONTROLLER", true, kNone, kNone, "", "text", "", 0, 1},
        AnswerCase{"network, controller page, controller nak", PendingSetting::Network, PageKind::Controller,
                   "ST-HUB80", false, kNone, kFail, "", "text", "", 1, 0},
        AnswerCase{"network, controller page, camera ack", PendingSetting::Network, PageKind::Controller, "IPCARD",
                   true, kNone, kNone, "text", "", "", 1, 1},
        AnswerCase{"network, table page", PendingSetting::Network, PageKind::CameraTable, "CONTROLLER", true, kNone,
                   kNone, "", "text", "", 0, 1},
        AnswerCase{"table setting, target ack", PendingSetting::CameraTable, PageKind::CameraTable, "CONTROLLER",
                   true, kNone, kNone, "", "", "text", 1, 1},
        AnswerCase{"table setting, target nak", PendingSetting::CameraTable, PageKind::CameraTable, "CONTROLLER",
                   false, kNone, kNone, "", "", "text", 1, 0},
        AnswerCase{"table setting, late ack with the camera page shown", PendingSetting::CameraTable,
                   PageKind::Camera, "CONTROLLER", true, kNone, kNone, "", "", "text", 1, 1},
        AnswerCase{"nothing sent: ignored", PendingSetting::None, PageKind::Camera, "IPCARD", true, kNone, kNone, "",
                   "", "", 0, 0}));

// An answer counts only from a device a setting went to, once per setting
// sent, however late; a forged or stray one changes nothing.
TEST_F(Cycles, AnswersAreTakenOnlyFromDevicesOwingOne)
{
    cycles.StartStartupInquiry();
    Queue({Reply(Mac(1), "10.5.0.1"), Reply(Mac(2), "10.5.0.2")});
    window.active = PageKind::Camera;
    const DeviceDirectoryEntry asked{0, "IPCARD", Mac(1)};
    const DeviceDirectoryEntry notAsked{1, "IPCARD", Mac(2)};
    const auto upper = [](std::string mac) {
        std::transform(mac.begin(), mac.end(), mac.begin(), [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
        return mac;
    };
    cycles.SettingSent(PendingSetting::Network, upper(asked.mac));  // frames may spell it in capitals

    const struct {
        const char* what;
        const DeviceDirectoryEntry& from;
        bool acknowledgement;
        DeviceStatus asked;     // camera 0 afterwards
        DeviceStatus notAsked;  // camera 1 afterwards
        bool forwarded;         // the page was told
    } steps[] = {
        {"forged refusal for a device not asked", notAsked, false, kNone, kNone, false},
        {"the asked device acknowledges", asked, true, kOk, kNone, true},
        {"the same answer again (a repeated datagram) is no conflict", asked, true, kOk, kNone, false},
        // Weighed although not taken: somebody else answered as well.
        {"a second, different answer to the same request", asked, false, kStatusAnswersConflict, kNone, false},
    };
    for (const auto& step : steps) {
        window.forwards.clear();
        // Taken (so the site's record of changes counts it) only when owed.
        EXPECT_EQ(cycles.HandleAnswer(step.acknowledgement, step.from, "note"), step.forwarded) << step.what;
        EXPECT_EQ(Camera(0).state, step.asked) << step.what;
        EXPECT_EQ(Camera(1).state, step.notAsked) << step.what;
        EXPECT_EQ(!window.forwards.empty(), step.forwarded) << step.what;
    }
    EXPECT_EQ(Camera(1).message, "");
    // The conflict is shown on the row at once (it may come after the wait).
    ASSERT_FALSE(window.shown.empty());
    EXPECT_EQ(window.shown.back().state, kStatusAnswersConflict);
    EXPECT_EQ(window.shown.back().index, 0);
    EXPECT_EQ(cycles.AnswerVerdictOf(asked.mac), AnswerVerdict::Conflicting);
    EXPECT_EQ(cycles.AnswerConflictText(upper(asked.mac)),
              "two different answers: first acknowledged \"note\" then refused \"note\"");
    EXPECT_EQ(cycles.AnswerVerdictOf(notAsked.mac), AnswerVerdict::None);

    // Sent twice (the page wrote again before the first answer came): two
    // answers are owed, the later one, late as it is, is the last word.
    cycles.SettingSent(PendingSetting::Network, asked.mac);
    cycles.SettingSent(PendingSetting::Network, asked.mac);
    cycles.HandleAnswer(false, asked, "first");
    cycles.HandleAnswer(true, asked, "second");
    cycles.HandleAnswer(false, asked, "third");
    EXPECT_EQ(Camera(0).state, kOk);
    EXPECT_EQ(Camera(0).message, "second");
    // A new exchange weighs only its own answers.
    EXPECT_EQ(cycles.AnswerVerdictOf(asked.mac), AnswerVerdict::Conflicting);
    cycles.SettingSent(PendingSetting::Network, asked.mac);
    EXPECT_EQ(cycles.AnswerVerdictOf(asked.mac), AnswerVerdict::None);
}

// A stray answer during a table setting reaches the page only as the sent
// acknowledgement, which releases no wait: only the target controller's
// answer is forwarded as the posted release.
TEST_F(Cycles, OnlyTheTargetControllersAnswerIsPostedDuringATableSetting)
{
    cycles.StartStartupInquiry();
    Queue({Reply(Mac(1), "10.5.0.1"), Reply(Mac(1, 1), "10.5.0.2", "CONTROLLER"),
           Reply(Mac(2, 1), "10.5.0.3", "CONTROLLER"), Reply(Mac(2), "10.5.0.4")});
    window.active = PageKind::CameraTable;
    window.target = 1;

    const struct {
        const char* what;
        DeviceDirectoryEntry entry;
        bool released;
    } cases[] = {{"target controller", {1, "CONTROLLER", Mac(2, 1)}, true},
                 {"other controller", {0, "CONTROLLER", Mac(1, 1)}, false},
                 {"camera with the target's index", {1, "IPCARD", Mac(2)}, false}};
    for (const auto& c : cases) {
        for (bool ack : {true, false}) {
            // Each of them was sent a setting (a stray answer of a device
            // that owes none is not even looked at).
            cycles.SettingSent(PendingSetting::CameraTable, c.entry.mac);
            window.forwards.clear();
            cycles.HandleAnswer(ack, c.entry, "t");
            const bool posted = std::any_of(window.forwards.begin(), window.forwards.end(),
                                            [](const Forward& f) { return f.posted; });
            EXPECT_EQ(posted, c.released) << c.what << (ack ? " ack" : " nak");
        }
    }
}

}  // namespace
}  // namespace korvo
