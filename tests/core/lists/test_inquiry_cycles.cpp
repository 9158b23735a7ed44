// The network inquiries and the merge of network replies into the device
// lists (lists/InquiryCycles.h), without a window: which reply goes to which
// list and page, what each inquiry empties, one device per MAC address, the
// shown limits and a device answered for twice (its mark outlasting an address
// conflict found later). A recording window stands in
// for the main window (CyclesFixture.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/core/lists/CyclesFixture.h"

namespace korvo {
namespace {

using namespace cyclestest;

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

}  // namespace
}  // namespace korvo
