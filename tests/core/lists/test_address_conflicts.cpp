// The address conflict check (lists/AddressConflicts.h) through the cycles
// that run it on every merged reply: two devices on one address, a device on
// the PC's address (any of its cards), across cameras and controllers, and
// the rows that keep their own state.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/core/lists/CyclesFixture.h"

namespace korvo {
namespace {

using namespace cyclestest;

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

}  // namespace
}  // namespace korvo
