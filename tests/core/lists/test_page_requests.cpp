// The pages' data requests (lists/PageRequests.h) through the cycles: row
// status of each page, edit permission by the gateway rule, camera choices,
// cameras in a range, used addresses, stored records and row states.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/core/lists/CyclesFixture.h"

namespace korvo {
namespace {

using namespace cyclestest;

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

}  // namespace
}  // namespace korvo
