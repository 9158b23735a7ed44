// The device data store: lists, reply queue, directory, camera tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "store/DeviceStore.h"

namespace korvo {
namespace {

// pending and index get values the store must replace in its lists: a listed device reads back
// with pending 0 and its position, not 77. The directory keeps the 77, as the filter test shows.
DeviceRecord Device(const std::string& mac, const std::string& model = "IPCARD", Address4 ip = {10, 0, 0, 1})
{
    DeviceRecord r;
    r.mac = mac;
    r.model = model;
    r.ip = ip;
    r.name = "n";
    r.pending = 1;
    r.index = 77;
    return r;
}

// Writes the number into the last two bytes, so each i from 0 to 65535 has its own address: 255
// gives 0a-00-00-00-00-ff and 300 gives 0a-00-00-00-01-2c.
std::string Mac(int i)
{
    char text[32];
    std::snprintf(text, sizeof text, "0a-00-00-00-%02x-%02x", i / 256, i % 256);
    return text;
}

TEST(ReplyQueue, AppendSetsIndexAndKeepsEveryReply)
{
    DeviceStore store;
    store.AppendToReplyQueue(Device("02-00-C0-A8-00-01"));
    // The same device in other letter case. Append does not look for an earlier reply, so both
    // stay; PutToReplyQueue is the call that keeps one record.
    store.AppendToReplyQueue(Device("02-00-c0-a8-00-01"));
    // Starts filled to show that the copy replaces what the vector held.
    std::vector<DeviceRecord> queue{Device("stale")};
    store.CopyReplyQueue(queue);
    ASSERT_EQ(queue.size(), 2u);
    EXPECT_EQ(queue[0].index, 0);
    EXPECT_EQ(queue[1].index, 1);
    EXPECT_EQ(queue[1].pending, 1);

    store.ClearPendingFlag(1);
    store.ClearPendingFlag(9);  // no such record
    store.CopyReplyQueue(queue);
    EXPECT_EQ(queue[0].pending, 1);
    EXPECT_EQ(queue[1].pending, 0);

    store.ClearReplyQueue();
    store.CopyReplyQueue(queue);
    EXPECT_TRUE(queue.empty());
    EXPECT_EQ(store.ReplyQueueCount(), 0u);
}

TEST(ReplyQueue, PutKeepsOneRecordPerDevice)
{
    DeviceStore store;
    // The return value reports a conflicting answer, not success: false for a new device as well
    // as for a repeat with equal values.
    EXPECT_FALSE(store.PutToReplyQueue(Device("02-00-C0-A8-00-01", "IPCARD", {10, 0, 0, 1})));
    EXPECT_FALSE(store.PutToReplyQueue(Device("02-00-C0-A8-00-02", "IPCARD", {10, 0, 0, 2})));
    // The same answer again (any case) while the first still waits to be
    // merged: the first stays, as merging would take it.
    EXPECT_FALSE(store.PutToReplyQueue(Device("02-00-c0-a8-00-01", "IPCARD", {10, 0, 0, 1})));
    std::vector<DeviceRecord> queue;
    store.CopyReplyQueue(queue);
    ASSERT_EQ(queue.size(), 2u);
    EXPECT_EQ(queue[0].ip, (Address4{10, 0, 0, 1}));
    // The first spelling remains, so the lower-case repeat was not stored over it.
    EXPECT_EQ(queue[0].mac, "02-00-C0-A8-00-01");
    EXPECT_EQ(queue[0].state, kStatusNone);

    // Merged, then repeated alike: stored in place, pending again.
    store.ClearPendingFlag(0);
    EXPECT_FALSE(store.PutToReplyQueue(Device("02-00-c0-a8-00-01", "IPCARD", {10, 0, 0, 1})));
    store.CopyReplyQueue(queue);
    ASSERT_EQ(queue.size(), 2u);
    EXPECT_EQ(queue[0].index, 0);
    EXPECT_EQ(queue[0].pending, 1);
    // The lower-case spelling proves that this repeat was stored; while the first was pending, the
    // upper-case one stayed.
    EXPECT_EQ(queue[0].mac, "02-00-c0-a8-00-01");
    EXPECT_EQ(queue[0].state, kStatusNone);
    EXPECT_EQ(queue[1].ip, (Address4{10, 0, 0, 2}));

    // After clearing the queue starts afresh.
    store.ClearReplyQueue();
    // Put in the opposite order, so the positions show that nothing of the old queue is left.
    store.PutToReplyQueue(Device("02-00-C0-A8-00-02"));
    store.PutToReplyQueue(Device("02-00-C0-A8-00-01"));
    store.CopyReplyQueue(queue);
    ASSERT_EQ(queue.size(), 2u);
    EXPECT_EQ(queue[0].mac, "02-00-C0-A8-00-02");
    EXPECT_EQ(queue[1].index, 1);

    // An empty MAC address matches nothing.
    store.PutToReplyQueue(Device(""));
    store.PutToReplyQueue(Device(""));
    // Two devices and two records without a MAC: the second empty one did not count as a repeat of
    // the first.
    EXPECT_EQ(store.ReplyQueueCount(), 4u);
}

// A second host answering for a MAC address with other values neither
// replaces the first answer silently nor is dropped silently: the record is
// marked, pending or merged alike, and stays marked.
TEST(ReplyQueue, ASecondDifferentAnswerMarksTheDevice)
{
    const DeviceRecord first = Device("02-00-C0-A8-00-01", "IPCARD", {10, 0, 0, 1});
    // Copies the first answer and changes one field, so a mark can only come from that field.
    const auto with = [&](auto change) {
        DeviceRecord other = first;
        change(other);
        return other;
    };
    const struct {
        const char* what;
        DeviceRecord second;
        bool marked;
    } cases[] = {
        {"same answer", first, false},
        {"other address", with([](DeviceRecord& r) { r.ip = {10, 0, 0, 9}; }), true},
        {"other name", with([](DeviceRecord& r) { r.name = "forged"; }), true},
        {"other write flag", with([](DeviceRecord& r) { r.writable = 1 - r.writable; }), true},
        {"other model", with([](DeviceRecord& r) { r.model = "CONTROLLER"; }), true},
        {"other gateway", with([](DeviceRecord& r) { r.gateway = {10, 0, 0, 254}; }), true},
        {"other version", with([](DeviceRecord& r) { r.version = "2.10"; }), true},
        {"other mask", with([](DeviceRecord& r) { r.mask = {255, 0, 0, 0}; }), true},
    };
    for (bool merged : {false, true}) {
        for (const auto& c : cases) {
            // A new store for each pair, because a mark lasts and would carry over to the next
            // case.
            DeviceStore store;
            store.PutToReplyQueue(first);
            if (merged)
                store.ClearPendingFlag(0);
            EXPECT_EQ(store.PutToReplyQueue(c.second), c.marked) << c.what << (merged ? ", merged" : "");
            std::vector<DeviceRecord> queue;
            store.CopyReplyQueue(queue);
            ASSERT_EQ(queue.size(), 1u);
            EXPECT_EQ(queue[0].state, c.marked ? kStatusAnsweredTwice : kStatusNone) << c.what;
            EXPECT_EQ(queue[0].ip, first.ip) << c.what << ": the first answer's values stay";
            EXPECT_EQ(queue[0].name, first.name) << c.what;
            // Pending even if the flag had been cleared before, so whoever merges the queue gets
            // to see the record again with its mark.
            EXPECT_EQ(queue[0].pending, 1) << c.what;
            // The marked device stays marked when the first answer comes again.
            store.ClearPendingFlag(0);
            // Equal to the stored values, so by itself it is no conflict; the state must not fall
            // back to kStatusNone.
            store.PutToReplyQueue(first);
            store.CopyReplyQueue(queue);
            EXPECT_EQ(queue[0].state, c.marked ? kStatusAnsweredTwice : kStatusNone) << c.what;
        }
    }
}

// A shared copy of the reply queue (reply analysis takes one per reply)
// stays as it was taken whatever the store does next, and the store's own
// queue goes on as without the copy.
TEST(ReplyQueue, SharedCopyStaysAsTaken)
{
    struct Case {
        const char* what;
        void (*write)(DeviceStore&);
    };
    const Case cases[] = {
        {"append", [](DeviceStore& s) { s.AppendToReplyQueue(Device("02-00-C0-A8-00-09")); }},
        {"put a new device", [](DeviceStore& s) { s.PutToReplyQueue(Device("02-00-C0-A8-00-09")); }},
        {"put a second, different answer",
         [](DeviceStore& s) { s.PutToReplyQueue(Device("02-00-C0-A8-00-01", "IPCARD", {10, 0, 0, 9})); }},
        {"pending flag cleared", [](DeviceStore& s) { s.ClearPendingFlag(0); }},
        {"cleared", [](DeviceStore& s) { s.ClearReplyQueue(); }},
    };
    for (const Case& c : cases) {
        DeviceStore store;
        store.PutToReplyQueue(Device("02-00-C0-A8-00-01"));
        store.PutToReplyQueue(Device("02-00-C0-A8-00-02"));
        std::vector<DeviceRecord> before;
        store.CopyReplyQueue(before);

        ReplyQueueCopy copy;
        EXPECT_TRUE(copy.empty()) << c.what;
        store.CopyReplyQueue(copy);
        ASSERT_EQ(copy.size(), 2u) << c.what;
        c.write(store);
        EXPECT_TRUE(std::equal(copy.begin(), copy.end(), before.begin(), before.end())) << c.what;

        // The store's queue is what the same writes give without a copy out.
        DeviceStore alone;
        alone.PutToReplyQueue(Device("02-00-C0-A8-00-01"));
        alone.PutToReplyQueue(Device("02-00-C0-A8-00-02"));
        c.write(alone);
        std::vector<DeviceRecord> expected;
        std::vector<DeviceRecord> got;
        alone.CopyReplyQueue(expected);
        store.CopyReplyQueue(got);
        EXPECT_EQ(got, expected) << c.what;

        copy.clear();
        EXPECT_TRUE(copy.empty()) << c.what;
        store.CopyReplyQueue(copy);
        EXPECT_TRUE(std::equal(copy.begin(), copy.end(), expected.begin(), expected.end())) << c.what;
    }
}

TEST(DeviceLists, SameMacInAnyCaseIsListedOnce)
{
    DeviceStore store;
    const DeviceRecord first = Device("AA-BB-CC-DD-EE-FF");
    const DeviceRecord again = Device("aa-bb-cc-dd-ee-ff");
    EXPECT_FALSE(store.HasCamera(first));  // empty list
    ASSERT_TRUE(store.AppendCamera(first));
    EXPECT_TRUE(store.HasCamera(again));
    // Cameras and controllers are searched apart; a MAC in one list says nothing about the other.
    EXPECT_FALSE(store.HasController(again));
    EXPECT_FALSE(store.HasCamera(Device("AA-BB-CC-DD-EE-FE")));
    // An empty MAC is never found, here as in the reply queue.
    EXPECT_FALSE(store.HasCamera(Device("")));

    // CameraCount is 1 by now, so this adds the upper-case record; the lower-case one after it
    // must find it there.
    store.AddToDirectory(store.CameraCount() ? first : again);
    store.AddToDirectory(again);
    EXPECT_EQ(store.DirectoryCount(), 1u);
}

TEST(DeviceLists, AppendGivesPositionAndClearsPending)
{
    DeviceStore store;
    ASSERT_TRUE(store.AppendController(Device("02-00-C0-A8-01-00", "CONTROLLER")));
    ASSERT_TRUE(store.AppendController(Device("02-00-C0-A8-02-00", "ST-HUB80")));
    std::vector<DeviceRecord> list;
    store.CopyControllers(list);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].index, 1);
    EXPECT_EQ(list[1].pending, 0);
    // Gives the zero-based position, or -1 for an unknown or empty MAC.
    EXPECT_EQ(store.FindControllerIndex("02-00-c0-a8-02-00"), 1);
    EXPECT_EQ(store.FindControllerIndex("02-00-C0-A8-03-00"), -1);
    EXPECT_EQ(store.FindControllerIndex(""), -1);

    DeviceRecord found;
    EXPECT_TRUE(store.FindController(1, found));
    EXPECT_EQ(found.model, "ST-HUB80");
    EXPECT_FALSE(store.FindController(2, found));
    EXPECT_FALSE(store.FindCamera(0, found));

    store.ClearControllers();
    EXPECT_EQ(store.ControllerCount(), 0u);
}

TEST(DeviceLists, EachListStopsAt255)
{
    DeviceStore store;
    for (int i = 0; i < 255; ++i)
        ASSERT_TRUE(store.AppendCamera(Device(Mac(i))));
    // The 256th is refused and the list stays as it was.
    EXPECT_FALSE(store.AppendCamera(Device(Mac(255))));
    EXPECT_EQ(store.CameraCount(), 255u);
    // The limit is per list: a full camera list leaves room for controllers.
    EXPECT_TRUE(store.AppendController(Device(Mac(255), "CONTROLLER")));
}

TEST(DeviceLists, TextsAreCutToTheirFields)
{
    DeviceStore store;
    // A MAC keeps 17 characters, which is six bytes in hex with their dashes; the -EXTRA is lost.
    DeviceRecord r = Device("02-00-C0-A8-00-01-EXTRA");
    r.name = "name-too-long";
    r.version = std::string(20, 'v');
    r.model = std::string(40, 'm');
    r.message = std::string(2000, 'x');
    store.AppendCamera(r);
    // The queue must cut as the list does, or the same device would read differently in the two.
    store.AppendToReplyQueue(r);
    DeviceRecord stored;
    ASSERT_TRUE(store.FindCamera(0, stored));
    EXPECT_EQ(stored.mac, "02-00-C0-A8-00-01");
    EXPECT_EQ(stored.name, "name-too");
    EXPECT_EQ(stored.version.size(), 15u);
    EXPECT_EQ(stored.model.size(), 31u);
    EXPECT_EQ(stored.message.size(), 1023u);
    std::vector<DeviceRecord> queue;
    store.CopyReplyQueue(queue);
    EXPECT_EQ(queue[0].name, "name-too");

    // 1024 characters, one more than a message holds: the b falls off.
    store.SetCameraMessage(0, std::string(1023, 'a') + "b");
    ASSERT_TRUE(store.FindCamera(0, stored));
    EXPECT_EQ(stored.message, std::string(1023, 'a'));
    store.SetCameraMessage(0, "Setup done");
    ASSERT_TRUE(store.FindCamera(0, stored));
    EXPECT_EQ(stored.message, "Setup done");
    store.SetCameraMessage(5, "nobody");  // no such camera: nothing
}

// One update and what it may touch. The mode is a plain int so that a value outside UpdateMode can
// be passed; the cast is made at the call.
struct UpdateCase {
    const char* what;
    int index;
    int mode;
    // Covers mask and gateway as well: the test checks all four fields together.
    bool changesIpAndName;
    bool changesState;
    bool changesVersion;
};

class UpdateModes : public ::testing::TestWithParam<UpdateCase> {};

// Stores two records, updates by index and compares both, so a change to the wrong record shows
// too. Runs for cameras and then controllers, which must obey the same modes.
TEST_P(UpdateModes, ChangeOnlyWhatTheModeNames)
{
    const UpdateCase& c = GetParam();
    for (bool cameras : {true, false}) {
        DeviceStore store;
        for (int i = 0; i < 2; ++i) {
            DeviceRecord r = Device(Mac(i));
            r.version = "1.00";
            cameras ? store.AppendCamera(r) : store.AppendController(r);
        }
        // Mac(9) is in neither list, so the record to change is found by index alone.
        DeviceRecord change = Device(Mac(9));
        change.index = c.index;
        change.ip = {1, 2, 3, 4};
        change.mask = {255, 0, 0, 0};
        change.gateway = {1, 0, 0, 254};
        change.name = "renamed";
        change.state = kStatusSetupSucceeded;
        change.version = "2.00";
        cameras ? store.UpdateCamera(change, static_cast<UpdateMode>(c.mode)) : store.UpdateController(change, static_cast<UpdateMode>(c.mode));

        std::vector<DeviceRecord> list;
        cameras ? store.CopyCameras(list) : store.CopyControllers(list);
        ASSERT_EQ(list.size(), 2u);
        for (int i = 0; i < 2; ++i) {
            // With index 2 or -1 no record is the target, and both must keep their old values.
            const bool target = i == c.index;
            const DeviceRecord& r = list[i];
            EXPECT_EQ(r.ip == change.ip && r.name == "renamed" && r.mask == change.mask &&
                          r.gateway == change.gateway,
                      target && c.changesIpAndName)
                << c.what << " record " << i;
            // 4 is the number of kStatusSetupSucceeded, 0 the state the records were stored with.
            EXPECT_EQ(r.state, target && c.changesState ? 4 : 0) << c.what << " record " << i;
            EXPECT_EQ(r.version, target && c.changesVersion ? "2.00" : "1.00") << c.what << " record " << i;
            EXPECT_EQ(r.index, i);
        }
    }
}

// Mode 0 replaces the record, 1 writes address, mask, gateway and name, 2 writes the state. 3 is
// no mode and changes nothing.
INSTANTIATE_TEST_SUITE_P(Modes, UpdateModes,
                         ::testing::Values(UpdateCase{"replace", 1, 0, true, true, true},
                                           UpdateCase{"settings", 0, 1, true, false, false},
                                           UpdateCase{"state", 1, 2, false, true, false},
                                           UpdateCase{"unknown mode", 1, 3, false, false, false},
                                           UpdateCase{"index equal to count", 2, 0, false, false, false},
                                           UpdateCase{"negative index", -1, 1, false, false, false}));

TEST(UsedAddresses, EmptyListGivesOnlyTheHost)
{
    DeviceStore store;
    std::vector<std::string> out;
    store.UsedCameraAddresses(out);
    // The host is listed even before it is set, as 0.0.0.0.
    EXPECT_EQ(out, (std::vector<std::string>{"0.0.0.0"}));
    store.SetHostAddress({192, 168, 0, 9});
    EXPECT_EQ(store.HostAddress(), (Address4{192, 168, 0, 9}));
    out.clear();
    store.UsedControllerAddresses(out);
    EXPECT_EQ(out, (std::vector<std::string>{"192.168.0.9"}));
}

TEST(UsedAddresses, FirstDevicesOnlyWithoutRepeatsThenTheHost)
{
    DeviceStore store;
    store.SetHostAddress({10, 0, 0, 5});
    for (int i = 0; i < 113; ++i)
        store.AppendCamera(
            Device(Mac(i), "IPCARD", {10, 0, static_cast<std::uint8_t>(i / 100), static_cast<std::uint8_t>(i % 100)}));
    // Repeat an address.
    DeviceRecord same;
    // The copy carries its index, which tells UpdateCamera the record to change.
    ASSERT_TRUE(store.FindCamera(1, same));
    same.ip = {10, 0, 0, 0};
    store.UpdateCamera(same, UpdateMode::Settings);
    // The host's own address among the cameras.
    ASSERT_TRUE(store.FindCamera(2, same));
    same.ip = {10, 0, 0, 5};
    store.UpdateCamera(same, UpdateMode::Settings);

    std::vector<std::string> out{"10.0.0.3"};  // held already: not added again
    store.UsedCameraAddresses(out);
    // 112 cameras looked at; left out: camera 1 (repeats camera 0), camera 3
    // (held already) and camera 5 (repeats camera 2).
    ASSERT_EQ(out.size(), 1u + 112u - 3u + 1u);
    EXPECT_EQ(out[0], "10.0.0.3");
    EXPECT_EQ(out[1], "10.0.0.0");
    EXPECT_EQ(out[2], "10.0.0.5");
    EXPECT_EQ(out[3], "10.0.0.4");
    EXPECT_EQ(out[out.size() - 2], "10.0.1.11");  // camera 112 (index 111)
    EXPECT_EQ(out.back(), "10.0.0.5");            // host, without the check

    for (int i = 0; i < 6; ++i)
        store.AppendController(Device(Mac(i), "CONTROLLER", {172, 16, 0, static_cast<std::uint8_t>(i)}));
    // Needed because the call appends to what out holds.
    out.clear();
    store.UsedControllerAddresses(out);
    EXPECT_EQ(out, (std::vector<std::string>{"172.16.0.0", "172.16.0.1", "172.16.0.2", "172.16.0.3", "172.16.0.4",
                                             "10.0.0.5"}));
}

TEST(Directory, FilterKeepsControllersInOrder)
{
    DeviceStore store;
    store.AddToDirectory(Device("02-00-C0-A8-00-01", "IPCARD"));
    DeviceRecord ctl = Device("02-00-C0-A8-01-00", "CONTROLLER");
    ctl.index = 0;
    store.AddToDirectory(ctl);
    store.AddToDirectory(Device("02-00-C0-A8-00-02", "IPCARD"));
    DeviceRecord hub = Device("02-00-C0-A8-02-00", "ST-HUB80");
    hub.index = 1;
    store.AddToDirectory(hub);

    DeviceDirectoryEntry entry;
    ASSERT_TRUE(store.FindDirectoryEntry("02-00-c0-a8-00-02", entry));
    // 77 comes from the record passed in; unlike the camera and controller lists, the directory
    // does not put its own position there.
    EXPECT_EQ(entry, (DeviceDirectoryEntry{77, "IPCARD", "02-00-C0-A8-00-02"}));
    EXPECT_FALSE(store.FindDirectoryEntry("", entry));

    store.FilterDirectory(static_cast<DirectoryFilter>(2));  // unknown kind: nothing
    EXPECT_EQ(store.DirectoryCount(), 4u);
    // Names what is removed, not what is kept: the cameras go, both controller models stay in the
    // order they were added.
    store.FilterDirectory(DirectoryFilter::Cameras);
    std::vector<DeviceDirectoryEntry> dir;
    store.CopyDirectory(dir);
    EXPECT_EQ(dir, (std::vector<DeviceDirectoryEntry>{{0, "CONTROLLER", "02-00-C0-A8-01-00"},
                                                      {1, "ST-HUB80", "02-00-C0-A8-02-00"}}));
    EXPECT_FALSE(store.FindDirectoryEntry("02-00-C0-A8-00-01", entry));
    store.FilterDirectory(DirectoryFilter::All);
    EXPECT_EQ(store.DirectoryCount(), 0u);
}

// A full table whose bookkeeping is wrong on purpose: index 500 and flag 1 must be overwritten on
// storing, while the state must be kept. State runs 0 to 3 by i % 4, so row 111 has 3.
std::array<CameraTableEntry, kCameraTableRows> TableRows()
{
    std::array<CameraTableEntry, kCameraTableRows> rows{};
    for (int i = 0; i < kCameraTableRows; ++i) {
        rows[i].name = "cam" + std::to_string(i);
        rows[i].tableIndex = 500;
        rows[i].flag = 1;
        rows[i].number = static_cast<std::uint8_t>(i + 1);
        rows[i].state = static_cast<DeviceStatus>(i % 4);
    }
    rows[5].name = "much-too-long";
    return rows;
}

TEST(CameraTables, StoreNumbersRowsAndClearsFlags)
{
    DeviceStore store;
    // 0 stands for no row at all, so it cannot be told from a stored state of 0.
    EXPECT_EQ(store.CameraTableRowState(0, 111), 0);  // empty table
    ASSERT_TRUE(store.StoreCameraTable(TableRows(), 2));
    std::vector<CameraTableEntry> table;
    store.CopyCameraTable(2, table);
    ASSERT_EQ(table.size(), 112u);
    for (int i = 0; i < kCameraTableRows; ++i) {
        EXPECT_EQ(table[i].tableIndex, i);
        EXPECT_EQ(table[i].flag, 0);
    }
    EXPECT_EQ(table[5].name, "much-too");
    EXPECT_EQ(store.CameraTableRowState(2, 3), 3);
    EXPECT_EQ(store.CameraTableRowState(2, 111), 3);
    EXPECT_EQ(store.CameraTableRowState(2, 112), 0);
    EXPECT_EQ(store.CameraTableRowState(2, -1), 0);
    EXPECT_EQ(store.CameraTableRowCount(1), 0u);

    // Storing again replaces, never appends.
    ASSERT_TRUE(store.StoreCameraTable(TableRows(), 2));
    EXPECT_EQ(store.CameraTableRowCount(2), 112u);

    store.ClearCameraTable(2);
    store.CopyCameraTable(2, table);
    EXPECT_TRUE(table.empty());
}

TEST(CameraTables, WrongSizeOrSlotChangesNothing)
{
    DeviceStore store;
    ASSERT_TRUE(store.StoreCameraTable(TableRows(), 0));
    const auto rows = TableRows();
    // A table is taken whole or not at all: 100 rows are refused and the 112 stored before stay.
    std::vector<CameraTableEntry> shorter(rows.begin(), rows.begin() + 100);
    EXPECT_FALSE(store.StoreCameraTable(shorter, 0));
    EXPECT_EQ(store.CameraTableRowCount(0), 112u);
    // Slots run from 0 to 4.
    EXPECT_FALSE(store.StoreCameraTable(TableRows(), 5));
    EXPECT_FALSE(store.StoreCameraTable(TableRows(), -1));
    // Filled beforehand, so the empty result shows that a wrong slot clears the caller's vector as
    // well.
    std::vector<CameraTableEntry> table{CameraTableEntry{}};
    store.CopyCameraTable(5, table);
    EXPECT_TRUE(table.empty());
    EXPECT_EQ(store.CameraTableRowState(5, 0), 0);
    store.ClearCameraTable(7);  // nothing
}

TEST(CameraTables, MessagesPerControllerSlot)
{
    DeviceStore store;
    store.SetCameraTableMessage(4, "ok");
    // Slot 5 and slot -1 are dropped without an error, and reading slot 5 gives an empty text, the
    // same as a slot never set.
    store.SetCameraTableMessage(5, "ignored");
    store.SetCameraTableMessage(-1, "ignored");
    EXPECT_EQ(store.CameraTableMessage(4), "ok");
    EXPECT_EQ(store.CameraTableMessage(0), "");
    EXPECT_EQ(store.CameraTableMessage(5), "");
    store.SetCameraTableMessage(0, std::string(1500, 'z'));
    EXPECT_EQ(store.CameraTableMessage(0).size(), 1023u);
    // Tables and messages survive clearing the device lists.
    ASSERT_TRUE(store.StoreCameraTable(TableRows(), 4));
    store.ClearCameras();
    store.ClearControllers();
    store.ClearReplyQueue();
    store.FilterDirectory(DirectoryFilter::All);
    EXPECT_EQ(store.CameraTableRowCount(4), 112u);
    EXPECT_EQ(store.CameraTableMessage(4), "ok");
}

}  // namespace
}  // namespace korvo
