// The rules of the inquiry and apply cycles, without a window: merging of
// network replies, the address conflict check, answers to setting requests,
// camera table replies and their re-evaluation, row states and the data the
// pages ask for. A recording window stands in for the main window.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <cctype>
#include <climits>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "lists/InquiryCycles.h"
#include "model/DottedAddress.h"
#include "platform/fs/Profile.h"
#include "protocol/WaitMode.h"
#include "tests/support/TempFolder.h"

namespace korvo {
namespace {

struct Shown {
    PageKind page;
    int index;
    DeviceRowUpdate how;
    DeviceStatus state;
};

struct Forward {
    bool posted;  // false: the sent acknowledgement with its text
    bool acknowledgement;
    int index;
    std::string text;
};

class RecordingWindow : public CycleWindow {
public:
    PageKind ShownPage() const override { return active; }
    int TargetControllerIndex() const override { return target; }
    void ShowDevice(PageKind page, const DeviceRecord& record, DeviceRowUpdate how) override
    {
        shown.push_back({page, record.index, how, record.state});
        if (how == DeviceRowUpdate::Append) {
            rows[page].push_back(record.index);
        }
    }
    void ClearDevices(PageKind page) override { rows[page].clear(); }
    void SetStatusText(int pane, const std::string& text) override { panes[pane] = text; }
    void PostAnswer(bool acknowledgement, int index) override { forwards.push_back({true, acknowledgement, index, {}}); }
    void SendAcknowledgement(int index, const std::string& text) override
    {
        forwards.push_back({false, true, index, text});
    }
    void TableReplyHandled() override { ++tableReleases; }

    PageKind active = PageKind::Camera;
    int target = 0;
    std::vector<Shown> shown;
    // The rows a list page holds: the store index each row stands for.
    std::map<PageKind, std::vector<int>> rows;
    std::string panes[3];
    std::vector<Forward> forwards;
    int tableReleases = 0;
};

std::string Mac(int i, int kind = 0)
{
    char text[32];
    std::snprintf(text, sizeof text, "02-%02X-00-00-00-%02X", kind, i);
    return text;
}

DeviceRecord Reply(const std::string& mac, const std::string& ip, const std::string& model = "IPCARD")
{
    DeviceRecord r;
    r.pending = 1;
    r.mac = mac;
    r.ip = AddressFromText(ip);
    r.mask = {255, 255, 255, 0};
    r.model = model;
    r.name = "n";
    r.version = "9.87";
    r.writable = 1;
    return r;
}

class Cycles : public ::testing::Test {
protected:
    void Queue(const std::vector<DeviceRecord>& replies)
    {
        for (const DeviceRecord& r : replies) {
            std::lock_guard<platform::SemaphoreLock> guard(lock);
            store.AppendToReplyQueue(r);
        }
        cycles.MergeReplies();
    }
    DeviceRecord Camera(int index) const
    {
        DeviceRecord r;
        r.state = static_cast<DeviceStatus>(-99);
        store.FindCamera(index, r);
        return r;
    }
    DeviceRecord Controller(int index) const
    {
        DeviceRecord r;
        r.state = static_cast<DeviceStatus>(-99);
        store.FindController(index, r);
        return r;
    }

    DeviceStore store;
    platform::SemaphoreLock lock;
    RecordingWindow window;
    InquiryCycles cycles{store, lock, window};
};

// ---- merge ----

struct MergeCase {
    const char* what;
    bool pageInquiry;  // false: the start-up inquiry (every kind accepted)
    PageKind active;
    const char* model;
    std::size_t cameras;
    std::size_t controllers;
    bool rowShown;
};

class MergeRules : public Cycles, public ::testing::WithParamInterface<MergeCase> {};

TEST_P(MergeRules, WhichReplyGoesWhere)
{
    const MergeCase& c = GetParam();
    window.active = c.active;
    cycles.StartStartupInquiry();
    if (c.pageInquiry) {
        ASSERT_EQ(cycles.StartPageInquiry(), c.active != PageKind::CameraTable);
    }
    Queue({Reply(Mac(1), "10.0.0.1", c.model)});
    EXPECT_EQ(store.CameraCount(), c.cameras);
    EXPECT_EQ(store.ControllerCount(), c.controllers);
    EXPECT_EQ(window.shown.size(), c.rowShown ? 1u : 0u);
    EXPECT_EQ(window.panes[0], std::to_string(c.cameras));
    EXPECT_EQ(window.panes[1], std::to_string(c.controllers));
    std::vector<DeviceRecord> queue;
    store.CopyReplyQueue(queue);
    ASSERT_EQ(queue.size(), 1u);
    EXPECT_EQ(queue[0].pending, 0);  // handled, whatever became of it
    EXPECT_EQ(store.DirectoryCount(), c.cameras + c.controllers);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MergeRules,
    ::testing::Values(MergeCase{"start-up, camera", false, PageKind::Camera, "IPCARD", 1, 0, true},
                      MergeCase{"start-up, controller", false, PageKind::Camera, "CONTROLLER", 0, 1, false},
                      MergeCase{"start-up, hub", false, PageKind::Camera, "ST-HUB80", 0, 1, false},
                      MergeCase{"start-up, other model", false, PageKind::Camera, "IPCARD2", 0, 0, false},
                      MergeCase{"camera page inquiry, camera", true, PageKind::Camera, "IPCARD", 1, 0, true},
                      MergeCase{"camera page inquiry, controller", true, PageKind::Camera, "CONTROLLER", 0, 0, false},
                      MergeCase{"controller page inquiry, controller", true, PageKind::Controller, "CONTROLLER", 0,
                                1, true},
                      MergeCase{"controller page inquiry, camera", true, PageKind::Controller, "IPCARD", 0, 0, false},
                      MergeCase{"table page: no page inquiry, start-up rules", true, PageKind::CameraTable, "IPCARD",
                                1, 0, false}),
    [](const ::testing::TestParamInfo<MergeCase>& info) {
        std::string name = info.param.what;
        std::replace_if(name.begin(), name.end(), [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); },
                        '_');
        return name;
    });

TEST_F(Cycles, PageInquiriesClearTheirOwnKind)
{
    cycles.StartStartupInquiry();
    EXPECT_TRUE(cycles.ControllerChoiceStale());
    cycles.ClearControllerChoiceStale();
    Queue({Reply(Mac(1), "10.0.0.1"), Reply(Mac(1, 1), "10.0.0.2", "CONTROLLER")});
    ASSERT_EQ(store.DirectoryCount(), 2u);

    window.active = PageKind::CameraTable;
    EXPECT_FALSE(cycles.StartPageInquiry());
    EXPECT_TRUE(cycles.AcceptAllDeviceKinds());
    EXPECT_FALSE(cycles.ControllerChoiceStale());
    EXPECT_EQ(store.CameraCount(), 1u);

    window.active = PageKind::Camera;
    EXPECT_TRUE(cycles.StartPageInquiry());
    EXPECT_FALSE(cycles.AcceptAllDeviceKinds());
    EXPECT_TRUE(cycles.ControllerChoiceStale());
    EXPECT_EQ(store.CameraCount(), 0u);
    EXPECT_EQ(store.ControllerCount(), 1u);
    EXPECT_EQ(store.DirectoryCount(), 1u);  // the controller stays
    EXPECT_EQ(store.ReplyQueueCount(), 0u);

    window.active = PageKind::Controller;
    EXPECT_TRUE(cycles.StartPageInquiry());
    EXPECT_EQ(store.ControllerCount(), 0u);
    EXPECT_EQ(store.DirectoryCount(), 0u);
}

// A page's Refresh empties its rows before its inquiry goes out. A reply of
// the previous inquiry still waiting to be merged may land on the page in
// between; when the inquiry starts, the page's list in the store is emptied,
// and the page's rows with it, so the device is listed once, and every row
// stands for the record of its own device.
TEST_F(Cycles, AReplyMergedBeforeThePageInquiryLeavesNoSecondRow)
{
    cycles.StartStartupInquiry();
    Queue({Reply(Mac(0, 1), "10.2.0.1", "CONTROLLER"), Reply(Mac(1, 1), "10.2.0.2", "CONTROLLER")});
    {
        std::lock_guard<platform::SemaphoreLock> guard(lock);
        store.AppendToReplyQueue(Reply(Mac(2, 1), "10.2.0.3", "CONTROLLER"));  // merge still to come
    }
    window.active = PageKind::Controller;
    window.ClearDevices(PageKind::Controller);  // the Refresh
    cycles.MergeReplies();                      // the start-up reply lands first
    ASSERT_EQ(window.rows[PageKind::Controller].size(), 1u);

    ASSERT_TRUE(cycles.StartPageInquiry());
    Queue({Reply(Mac(2, 1), "10.2.0.3", "CONTROLLER"), Reply(Mac(0, 1), "10.2.0.1", "CONTROLLER"),
           Reply(Mac(1, 1), "10.2.0.2", "CONTROLLER")});

    const std::vector<int>& rows = window.rows[PageKind::Controller];
    ASSERT_EQ(rows.size(), 3u);
    ASSERT_EQ(store.ControllerCount(), 3u);
    std::vector<std::string> macs;
    for (const int index : rows) {
        macs.push_back(Controller(index).mac);
    }
    std::sort(macs.begin(), macs.end());
    EXPECT_EQ(macs, (std::vector<std::string>{Mac(0, 1), Mac(1, 1), Mac(2, 1)}));
    EXPECT_EQ(Controller(rows[0]).mac, Mac(2, 1));  // in the order of the new replies
}

TEST_F(Cycles, OneDevicePerMacAddressAndTheShownLimits)
{
    cycles.StartStartupInquiry();
    std::vector<DeviceRecord> replies;
    for (int i = 0; i < 113; ++i) {
        replies.push_back(Reply(Mac(i), "10.1." + std::to_string(i / 200) + "." + std::to_string(i % 200 + 1)));
    }
    replies.push_back(Reply("02-00-00-00-00-0a", "10.9.9.9"));  // camera 10 again, other case
    for (int i = 0; i < 6; ++i) {
        replies.push_back(Reply(Mac(i, 1), "10.2.0." + std::to_string(i + 1), "CONTROLLER"));
    }
    Queue(replies);
    EXPECT_EQ(store.CameraCount(), 113u);
    EXPECT_EQ(store.ControllerCount(), 6u);
    EXPECT_EQ(window.shown.size(), 112u);  // the Camera page is shown
    EXPECT_EQ(store.DirectoryCount(), 112u + 5u);
    char expected[128];
    std::snprintf(expected, sizeof expected, "%d cameras (more than maximum number) are detected.", 113);
    EXPECT_EQ(window.panes[2], expected);
    EXPECT_EQ(window.panes[0], "113");
    EXPECT_EQ(window.panes[1], "6");
}

// ---- address conflicts ----

struct ConflictCase {
    const char* what;
    DeviceStatus otherState;
    DeviceStatus newState;  // the new record's state before the check
    PageKind active;
    bool newMarked;
    DeviceStatus otherAfter;
    bool renewed;  // the other row's Message cell is renewed
};

class ConflictRules : public Cycles, public ::testing::WithParamInterface<ConflictCase> {};

TEST_P(ConflictRules, TwoCamerasOnOneAddress)
{
    const ConflictCase& c = GetParam();
    window.active = PageKind::Camera;
    cycles.StartStartupInquiry();
    Queue({Reply(Mac(1), "10.0.0.5")});
    DeviceRecord first = Camera(0);
    first.state = c.otherState;
    store.UpdateCamera(first, UpdateMode::State);
    window.shown.clear();

    window.active = c.active;
    ASSERT_TRUE(store.AppendCamera(Reply(Mac(2), "10.0.0.5")));
    DeviceRecord second = Camera(1);
    second.state = c.newState;
    EXPECT_EQ(cycles.CheckAddressConflict(second), c.newMarked ? RowCheck::AddressConflict : RowCheck::Passed);
    EXPECT_EQ(Camera(1).state, c.newMarked ? kStatusAddressConflict : kStatusNone);
    EXPECT_EQ(Camera(0).state, c.otherAfter);
    EXPECT_EQ(window.shown.size(), c.renewed ? 1u : 0u);
    if (c.renewed) {
        EXPECT_EQ(window.shown[0].index, 0);
        EXPECT_EQ(window.shown[0].how, DeviceRowUpdate::RenewMessage);
        EXPECT_EQ(window.shown[0].state, kStatusAddressConflict);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConflictRules,
    ::testing::Values(
        ConflictCase{"both marked", kStatusNone, kStatusNone, PageKind::Camera, true, kStatusAddressConflict, true},
        ConflictCase{"read only keeps 2", kStatusReadOnly, kStatusNone, PageKind::Camera, true, kStatusReadOnly, false},
        ConflictCase{"already 1", kStatusAddressConflict, kStatusNone, PageKind::Camera, true, kStatusAddressConflict,
                     false},
        ConflictCase{"other with invalid name keeps 6", kStatusNameInvalid, kStatusNone, PageKind::Camera, true,
                     kStatusNameInvalid, false},
        ConflictCase{"succeeded becomes 1", kStatusSetupSucceeded, kStatusNone, PageKind::Camera, true,
                     kStatusAddressConflict, true},
        ConflictCase{"new with invalid address is exempt", kStatusNone, kStatusIpInvalid, PageKind::Camera, false,
                     kStatusNone, false},
        ConflictCase{"controller page: marked, no camera row renewed", kStatusNone, kStatusNone,
                     PageKind::Controller, true, kStatusAddressConflict, false},
        ConflictCase{"table page: no check", kStatusNone, kStatusNone, PageKind::CameraTable, false, kStatusNone,
                     false}));

TEST_F(Cycles, ConflictWithTheComputerAndAcrossKinds)
{
    store.SetHostAddress({192, 168, 0, 10});
    cycles.StartStartupInquiry();
    Queue({Reply(Mac(1), "192.168.0.10"), Reply(Mac(1, 1), "10.3.0.1", "ST-HUB80"), Reply(Mac(2), "10.3.0.1")});
    EXPECT_EQ(Camera(0).state, kStatusAddressConflict);
    EXPECT_EQ(Controller(0).state, kStatusAddressConflict);
    EXPECT_EQ(Camera(1).state, kStatusAddressConflict);

    // A batch of records at most 112 long, results per record.
    std::vector<DeviceRecord> cameras;
    store.CopyCameras(cameras);
    cameras[0].ip = {10, 3, 0, 99};
    cameras[0].state = kStatusNone;
    store.UpdateCamera(cameras[0], UpdateMode::Replace);
    const RowCheck unset = static_cast<RowCheck>(-1);
    std::vector<RowCheck> results{unset, unset};
    cycles.CheckAddressConflicts(cameras, &results);
    EXPECT_EQ(results, (std::vector<RowCheck>{RowCheck::Passed, RowCheck::AddressConflict}));

    // Results never go beyond the room given: one element for two records.
    std::vector<RowCheck> one{unset};
    cycles.CheckAddressConflicts(cameras, &one);
    EXPECT_EQ(one, (std::vector<RowCheck>{RowCheck::Passed}));
}

// The PC has more addresses than the one its name gives: a second card, a
// card's second address. A device at any of them conflicts; at none, not.
TEST_F(Cycles, ConflictWithEveryAddressOfThePc)
{
    store.SetHostAddress({192, 168, 0, 10});
    store.SetPcAddresses({{192, 168, 0, 10}, {10, 231, 1, 1}, {192, 168, 0, 11}});
    cycles.StartStartupInquiry();
    Queue({Reply(Mac(1), "10.231.1.1"), Reply(Mac(2), "192.168.0.11"), Reply(Mac(3), "10.231.1.2"),
           Reply(Mac(4), "192.168.0.10")});
    EXPECT_EQ(Camera(0).state, kStatusAddressConflict);
    EXPECT_EQ(Camera(1).state, kStatusAddressConflict);
    EXPECT_EQ(Camera(2).state, kStatusNone);
    EXPECT_EQ(Camera(3).state, kStatusAddressConflict);
}

// A second host answering for a listed camera's MAC address with other
// values: the listed camera keeps the first values and is marked, on the
// shown page too; an address conflict found later does not hide the mark.
TEST_F(Cycles, ADeviceAnsweredForTwiceIsMarked)
{
    cycles.StartStartupInquiry();
    const auto put = [&](const DeviceRecord& reply) {
        {
            std::lock_guard<platform::SemaphoreLock> guard(lock);
            store.PutToReplyQueue(reply);
        }
        cycles.MergeReplies();
    };
    put(Reply(Mac(1), "10.7.0.1"));
    put(Reply(Mac(2), "10.7.0.2"));
    window.shown.clear();

    DeviceRecord forged = Reply(Mac(1), "10.7.0.99");
    forged.name = "forged";
    put(forged);
    EXPECT_EQ(Camera(0).state, kStatusAnsweredTwice);
    EXPECT_EQ(Camera(0).ip, (Address4{10, 7, 0, 1}));
    EXPECT_EQ(Camera(0).name, "n");
    EXPECT_EQ(Camera(1).state, kStatusNone);
    ASSERT_EQ(window.shown.size(), 1u);
    EXPECT_EQ(window.shown[0].index, 0);
    EXPECT_EQ(window.shown[0].how, DeviceRowUpdate::RenewMessage);

    // A newcomer at the marked camera's address: a conflict for it, while
    // the marked camera keeps its mark.
    put(Reply(Mac(3), "10.7.0.1"));
    EXPECT_EQ(Camera(2).state, kStatusAddressConflict);
    EXPECT_EQ(Camera(0).state, kStatusAnsweredTwice);

    // Both answers before the merge: listed once, marked.
    cycles.StartStartupInquiry();
    {
        std::lock_guard<platform::SemaphoreLock> guard(lock);
        store.PutToReplyQueue(Reply(Mac(4), "10.7.0.4"));
        store.PutToReplyQueue(Reply(Mac(4), "10.7.0.5"));
    }
    cycles.MergeReplies();
    EXPECT_EQ(store.CameraCount(), 1u);
    EXPECT_EQ(Camera(0).state, kStatusAnsweredTwice);
    EXPECT_EQ(Camera(0).ip, (Address4{10, 7, 0, 4}));
}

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

// ---- camera tables ----

ReceptionTable FullReception(const std::string& knownMac, const Address4& knownIp)
{
    ReceptionTable reception;
    for (int n = 0; n < kCameraTableRows; ++n) {
        CameraTableEntry& row = reception.rows[static_cast<std::size_t>(n)];
        row.flag = 1;
        row.tableIndex = n;
        char mac[32];
        std::snprintf(mac, sizeof mac, "00-00-00-00-00-%02X", n + 1);
        row.mac = mac;
        row.ip = {1, 2, 3, static_cast<std::uint8_t>(n + 1)};
        row.name = "cam" + std::to_string(n + 1);
    }
    reception.rows[0].mac = knownMac;  // a listed camera
    reception.rows[0].ip = knownIp;
    reception.rows[1].mac = knownMac;  // listed MAC, other address
    reception.rows[2].mac.clear();     // empty position keeps its state
    reception.rows[2].state = kStatusTableMissing;
    return reception;
}

TEST_F(Cycles, TableReplyOfTheTargetIsStoredWhenCompleteAndReEvaluated)
{
    cycles.StartStartupInquiry();
    Queue({Reply("02-CC-00-00-00-01", "10.4.1.1"), Reply(Mac(1, 1), "10.4.0.1", "CONTROLLER"),
           Reply(Mac(2, 1), "10.4.0.2", "CONTROLLER")});
    window.active = PageKind::CameraTable;
    window.target = 0;
    ReceptionTable reception = FullReception("02-cc-00-00-00-01", {10, 4, 1, 1});
    cycles.StartTableInquiry();

    cycles.HandleTableReply(1, reception.round, &reception);  // not the target
    EXPECT_EQ(window.tableReleases, 0);
    EXPECT_EQ(store.CameraTableRowCount(1), 0u);

    reception.rows[111].flag = 0;  // incomplete: released, nothing stored
    cycles.HandleTableReply(0, reception.round, &reception);
    EXPECT_EQ(window.tableReleases, 1);
    EXPECT_EQ(store.CameraTableRowCount(0), 0u);

    // A reply unpacked before the table was emptied for the next read and
    // handled after it: neither released nor stored.
    reception.rows[111].flag = 1;
    const std::uint32_t earlierRound = reception.round;
    reception.round = earlierRound + 1;  // emptied and filled again since
    cycles.HandleTableReply(0, earlierRound, &reception);
    EXPECT_EQ(window.tableReleases, 1);
    EXPECT_EQ(store.CameraTableRowCount(0), 0u);

    cycles.HandleTableReply(0, reception.round, &reception);
    EXPECT_EQ(window.tableReleases, 2);
    std::vector<CameraTableEntry> table;
    store.CopyCameraTable(0, table);
    ASSERT_EQ(table.size(), 112u);
    EXPECT_EQ(table[0].state, kStatusNone);
    EXPECT_EQ(table[1].state, kStatusUnknownCamera);
    EXPECT_EQ(table[2].state, kStatusTableMissing);
    EXPECT_EQ(table[3].state, kStatusUnknownCamera);
    EXPECT_EQ(table[111].name, "cam112");

    // Before the next inquiry frame the target's stored table is emptied.
    cycles.StartTableInquiry();
    EXPECT_EQ(store.CameraTableRowCount(0), 0u);

    window.active = PageKind::None;
    cycles.HandleTableReply(0, reception.round, &reception);
    EXPECT_EQ(window.tableReleases, 2);
}

// Once a read has stored its table, or the operator has edited the table,
// a page that arrives late (or forged) is no answer and overwrites nothing.
TEST_F(Cycles, APageAfterTheReadEndedLeavesTheTableAlone)
{
    cycles.StartStartupInquiry();
    Queue({Reply(Mac(1, 1), "10.4.0.1", "CONTROLLER")});
    window.active = PageKind::CameraTable;
    window.target = 0;
    const ReceptionTable first = FullReception("02-cc-00-00-00-01", {10, 4, 1, 1});
    ReceptionTable late = first;
    late.rows[111].name = "forged";

    const auto nameOf = [&](int tableIndex) {
        std::vector<CameraTableEntry> table;
        store.CopyCameraTable(0, table);
        return table.empty() ? std::string("(none)") : table[static_cast<std::size_t>(tableIndex)].name;
    };
    CameraTableEntry edit;
    edit.tableIndex = 111;
    edit.name = "edited";
    std::vector<CameraTableEntry> imported(kCameraTableRows);
    imported[111].name = "imported";

    const struct {
        const char* what;
        std::function<void()> between;  // after the read, before the late page
        const char* expected;           // name of row 112 afterwards
    } cases[] = {
        {"stored complete, nothing edited", [] {}, "cam112"},
        {"an entry edited", [&] { cycles.StoreTableEntry(edit, 0); }, "edited"},
        {"the table imported", [&] { cycles.StoreTable(imported, 0); }, "imported"},
        {"rows cleared", [&] { cycles.ClearTableRows(0, {111}); }, ""},
    };
    for (const auto& c : cases) {
        cycles.StartTableInquiry();
        cycles.HandleTableReply(0, first.round, &first);
        ASSERT_EQ(nameOf(111), "cam112") << c.what;
        c.between();
        const int releases = window.tableReleases;
        cycles.HandleTableReply(0, late.round, &late);
        EXPECT_EQ(nameOf(111), c.expected) << c.what;
        EXPECT_EQ(window.tableReleases, releases) << c.what << ": no wait to release";
    }

    // A read that failed (incomplete) and was then edited: the page that
    // would have completed it comes too late.
    ReceptionTable partial = first;
    partial.rows[50].flag = 0;
    cycles.StartTableInquiry();
    cycles.HandleTableReply(0, partial.round, &partial);
    EXPECT_EQ(nameOf(111), "(none)");
    cycles.StoreTable(imported, 0);
    cycles.HandleTableReply(0, late.round, &late);
    EXPECT_EQ(nameOf(111), "imported");

    // The next read takes its pages again.
    cycles.StartTableInquiry();
    cycles.HandleTableReply(0, late.round, &late);
    EXPECT_EQ(nameOf(111), "forged");
}

TEST_F(Cycles, TableRequests)
{
    cycles.StartStartupInquiry();
    Queue({Reply(Mac(1, 1), "10.4.0.1", "CONTROLLER")});
    std::vector<CameraTableEntry> entries(3);
    entries[1].name = "one";
    cycles.StoreTable(entries, 0);
    ASSERT_EQ(store.CameraTableRowCount(0), 112u);

    CameraTableEntry entry;
    entry.tableIndex = 5;
    entry.mac = "02-00-00-00-00-05";
    entry.name = "five";
    entry.state = kStatusUnknownCamera;
    cycles.StoreTableEntry(entry, 0);
    cycles.StoreTableEntry(entry, 5);  // no such slot
    entry.tableIndex = 112;
    cycles.StoreTableEntry(entry, 0);  // no such position
    std::vector<CameraTableEntry> table;
    store.CopyCameraTable(0, table);
    EXPECT_EQ(table[5].name, "five");
    EXPECT_EQ(table[1].name, "one");

    cycles.ClearTableRows(0, {5, -1, 200});
    store.CopyCameraTable(0, table);
    EXPECT_TRUE(table[5].name.empty() && table[5].mac.empty());
    EXPECT_EQ(table[5].state, kStatusNone);
    EXPECT_EQ(table[1].name, "one");
}

// ---- row states and requests ----

TEST_F(Cycles, RowStatusOfEachPage)
{
    EXPECT_EQ(cycles.ListRowStatus(0), kStatusNone);  // empty list
    cycles.StartStartupInquiry();
    DeviceRecord readOnly = Reply(Mac(2), "10.6.0.2");
    readOnly.writable = 0;
    Queue({Reply(Mac(1), "10.6.0.1"), readOnly, Reply(Mac(1, 1), "10.6.0.9", "CONTROLLER")});
    DeviceRecord failed = Camera(0);
    failed.state = kStatusSetupFailed;
    store.UpdateCamera(failed, UpdateMode::State);

    const struct {
        PageKind page;
        int index;
        int status;
    } listCases[] = {{PageKind::Camera, 0, kStatusSetupFailed}, {PageKind::Camera, 1, kStatusReadOnly},
                     {PageKind::Camera, 7, kStatusNone},        {PageKind::Camera, -1, kStatusNone},
                     {PageKind::Controller, 0, kStatusNone},     {PageKind::CameraTable, 0, kStatusNone}};
    for (const auto& c : listCases) {
        window.active = c.page;
        EXPECT_EQ(cycles.ListRowStatus(c.index), c.status) << static_cast<int>(c.page) << " " << c.index;
    }

    window.active = PageKind::CameraTable;
    EXPECT_EQ(cycles.TableRowStatus(0, 0), kStatusTableMissing);  // no stored table
    EXPECT_EQ(cycles.TableRowStatus(-1, 0), kStatusTableMissing);
    std::vector<CameraTableEntry> rows(112);
    rows[4].state = kStatusUnknownCamera;
    cycles.StoreTable(rows, 0);
    EXPECT_EQ(cycles.TableRowStatus(0, 4), kStatusUnknownCamera);
    EXPECT_EQ(cycles.TableRowStatus(0, -1), kStatusNone);
    DeviceRecord controller = Controller(0);
    controller.writable = 0;
    store.UpdateController(controller, UpdateMode::Replace);
    EXPECT_EQ(cycles.TableRowStatus(0, 4), kStatusTableReadOnly);
}

TEST_F(Cycles, EditPermission)
{
    const bool newVersionEditable = Validator{}.TakesMaskAndGateway("9.87") != 0;
    const struct {
        PageKind page;
        int column;
        const char* version;
        int editable;
    } cases[] = {{PageKind::Camera, 4, "9.87", newVersionEditable ? 1 : 0},
                 {PageKind::Controller, 5, "2.01", 0},
                 {PageKind::Controller, 5, "2.02", 1},
                 {PageKind::Camera, 1, "2.01", 1},
                 {PageKind::Camera, 3, "0.10", 1},
                 {PageKind::CameraTable, 4, "2.01", 1},
                 {PageKind::None, 4, "2.01", 1}};
    for (const auto& c : cases) {
        window.active = c.page;
        EXPECT_EQ(cycles.CanEditCell(c.column, c.version), c.editable) << c.column << " " << c.version;
    }
}

TEST_F(Cycles, CameraChoicesRangesRecordsAndUsedAddresses)
{
    cycles.StartStartupInquiry();
    DeviceRecord unnamed = Reply(Mac(3), "10.6.1.5");
    unnamed.name.clear();
    Queue({Reply(Mac(1), "10.6.0.1"), Reply(Mac(2), "10.6.0.20"), unnamed,
           Reply(Mac(1, 1), "10.6.0.1", "CONTROLLER")});
    std::vector<DeviceRecord> cameras;
    store.CopyCameras(cameras);

    const auto byName = cycles.CameraChoices(2, cameras);
    ASSERT_EQ(byName.size(), 2u);  // the camera without a name is left out
    EXPECT_EQ(byName[0], (CameraChoiceItem{1, "n", Mac(1)}));
    const auto byIp = cycles.CameraChoices(4, cameras);
    ASSERT_EQ(byIp.size(), 3u);
    EXPECT_EQ(byIp[2], (CameraChoiceItem{3, "10.6.1.5", Mac(3)}));
    EXPECT_EQ(cycles.CameraChoices(3, cameras)[1].text, Mac(2));

    const auto inRange = cycles.CamerasInRange({(10u << 24) | (6u << 16) | (0u << 8) | 1u, 20});
    ASSERT_EQ(inRange.size(), 2u);
    EXPECT_EQ(inRange[1].index, 1);
    EXPECT_TRUE(cycles.CamerasInRange({(10u << 24) | (6u << 16) | (0u << 8) | 2u, 19}).empty());

    DeviceRecord out;
    out.name = "keep";
    EXPECT_FALSE(cycles.GetRecord(DeviceKind::Camera, 7, out));
    EXPECT_EQ(out.name, "keep");
    EXPECT_TRUE(cycles.GetRecord(DeviceKind::Controller, 0, out));
    EXPECT_EQ(out.mac, Mac(1, 1));

    std::vector<std::string> used = {"10.6.0.1", "0.0.0.0"};
    cycles.UsedAddresses(false, used);  // the Controller page asks for the cameras'
    EXPECT_EQ(used, (std::vector<std::string>{"10.6.0.1", "0.0.0.0", "10.6.0.20", "10.6.1.5", "0.0.0.0"}));
    used.clear();
    cycles.UsedAddresses(true, used);  // the Camera page asks for the controllers'
    EXPECT_EQ(used, (std::vector<std::string>{"10.6.0.1", "0.0.0.0"}));
}

TEST_F(Cycles, StoredRecordsAndRowStates)
{
    cycles.StartStartupInquiry();
    Queue({Reply(Mac(1), "10.7.0.1"), Reply(Mac(1, 1), "10.7.0.2", "CONTROLLER")});
    std::vector<DeviceRecord> cameras;
    store.CopyCameras(cameras);
    cameras[0].name = "renamed";
    DeviceRecord beyond = cameras[0];
    beyond.index = 1;
    cameras.push_back(beyond);
    cycles.StoreRecords(cameras, DeviceKind::Camera);
    EXPECT_EQ(store.CameraCount(), 1u);
    EXPECT_EQ(Camera(0).name, "renamed");

    DeviceRecord state = Controller(0);
    state.state = kStatusAutoIpFailed;
    window.active = PageKind::Camera;  // a controller record while the Camera page is shown
    cycles.StoreRowStatus(state);
    EXPECT_EQ(Controller(0).state, kStatusNone);
    window.active = PageKind::Controller;
    cycles.StoreRowStatus(state);
    EXPECT_EQ(Controller(0).state, kStatusAutoIpFailed);
}

// ---- timing settings ----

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
