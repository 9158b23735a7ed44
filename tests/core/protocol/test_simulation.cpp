// Simulated network replies and camera table pages, run through the analysis.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "protocol/Frames.h"
#include "protocol/Simulation.h"
#include "tests/support/AnalysisHarness.h"

namespace korvo {
namespace {

// Kept as a separate one-byte string because a hex escape takes in every hex digit after it:
// "\xFFCAM" would be read as the escape \xFFCA followed by M.
const std::string kFF(1, '\xFF');

TEST(SimulatedNetwork, FirstCameraReplyIsTheKnownFrameWithAGateway)
{
    const std::string known = "\x02MAC:02-00-C0-A8-00-01" + kFF + "INFO:network" + kFF + "MODEL:IPCARD" + kFF +
                              "SOFTVERSION:9.87" + kFF + "IPADR:192.168.0.1" + kFF + "MASK:255.255.255.255" + kFF +
                              "NAME:abc100" + kFF + "WRITE:on" + kFF;
    // The whole frame is compared, so field order counts too: the gateway comes last, after WRITE,
    // and its own 0xFF precedes the closing 0x03.
    EXPECT_EQ(BuildSimulatedNetworkReply(0), known + "GATEWAY:0.0.0.0" + kFF + "\x03");
}

TEST(SimulatedNetwork, SixtyOneRepliesAreAllAccepted)
{
    korvotest::Harness h;
    SimulationResponder responder(&h.analysis);
    responder.SimulateNetworkReplies();

    // The queue keeps one record per device, the first reply of each.
    std::vector<DeviceRecord> queue;
    h.store.CopyReplyQueue(queue);
    // Replies 0 to 11 come from twelve different devices, and the other 49 repeat the sixth camera
    // or the sixth controller, so they add no record.
    ASSERT_EQ(queue.size(), 12u);
    std::set<std::string> macs;
    for (const DeviceRecord& r : queue) {
        std::string lower = r.mac;
        // Lower case makes two spellings of one MAC count as the same device. The lambda takes
        // unsigned char because std::tolower is undefined for negative values other than EOF.
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        macs.insert(lower);
        EXPECT_EQ(r.pending, 1);
        EXPECT_EQ(r.version, "9.87");
        EXPECT_EQ(r.gateway, (Address4{0, 0, 0, 0}));
        EXPECT_EQ(r.mask, (Address4{255, 255, 255, 255}));
    }
    EXPECT_EQ(macs.size(), 12u);  // six cameras and six controllers
    // The sixth camera answers 26 times (replies 10, 12, ... 60); its record
    // holds its first reply, the one merging takes.
    EXPECT_EQ(queue[10].mac, "02-00-C0-A8-00-06");
    EXPECT_EQ(queue[10].ip, (Address4{192, 168, 0, 10}));

    // Each reply asked for the queue and announced its record; nothing logged.
    EXPECT_EQ(h.owner.log.size(), 122u);
    // Even positions hold the queue request and odd ones the announcement, so the loop also proves
    // that no reply is announced before its own request.
    for (std::size_t i = 0; i < h.owner.log.size(); ++i)
        EXPECT_EQ(h.owner.log[i].message, i % 2 == 0 ? UWM_GET_REPLY_QUEUE : UWM_NETWORK_INFO);
    EXPECT_TRUE(h.lines.empty());
}

struct DeviceCase {
    // Number of the reply to build. In the table below even numbers give cameras and odd ones
    // controllers.
    int a;
    const char* mac;
    const char* model;
    Address4 ip;
    const char* name;
    int writable;
};

class SimulatedDevices : public ::testing::TestWithParam<DeviceCase> {};

// Each case gets a fresh harness. In a shared queue, replies 14 and 60 would vanish behind the
// record of reply 10, which has the same MAC.
TEST_P(SimulatedDevices, CarryTheirValues)
{
    const DeviceCase& c = GetParam();
    korvotest::Harness h;
    ASSERT_EQ(h.analysis.AnalyzeNetworkInfo(BuildSimulatedNetworkReply(c.a)), 0);
    std::vector<DeviceRecord> queue;
    h.store.CopyReplyQueue(queue);
    // Must be fatal, because the checks below index the first record.
    ASSERT_EQ(queue.size(), 1u);
    EXPECT_EQ(queue[0].mac, c.mac);
    EXPECT_EQ(queue[0].model, c.model);
    EXPECT_EQ(queue[0].ip, c.ip);
    EXPECT_EQ(queue[0].name, c.name);
    EXPECT_EQ(queue[0].writable, c.writable);
}

// From reply 10 on, the even cases keep one MAC while the last address byte equals the reply
// number. For the controllers listed the last byte is 10 + (number - 1) / 2, so reply 25 gives 22
// and reply 59 gives 39.
INSTANTIATE_TEST_SUITE_P(
    Table, SimulatedDevices,
    ::testing::Values(DeviceCase{0, "02-00-C0-A8-00-01", "IPCARD", {192, 168, 0, 1}, "abc100", 1},
                      DeviceCase{2, "02-00-C0-A8-00-02", "IPCARD", {100, 169, 0, 210}, "", 1},
                      DeviceCase{4, "02-00-C0-A8-00-03", "IPCARD", {192, 168, 1, 230}, "Abc678", 1},
                      DeviceCase{6, "02-00-C0-A8-00-04", "IPCARD", {192, 168, 1, 220}, "abc100", 1},
                      DeviceCase{8, "02-00-C0-A8-00-05", "IPCARD", {192, 168, 0, 225}, "Abc678", 1},
                      DeviceCase{10, "02-00-C0-A8-00-06", "IPCARD", {192, 168, 0, 10}, "678", 1},
                      DeviceCase{14, "02-00-C0-A8-00-06", "IPCARD", {192, 168, 0, 14}, "", 1},
                      DeviceCase{60, "02-00-C0-A8-00-06", "IPCARD", {192, 168, 0, 60}, "abc100", 1},
                      DeviceCase{1, "02-00-C0-A8-01-00", "CONTROLLER", {192, 168, 0, 10}, "CTL001", 1},
                      DeviceCase{3, "02-00-C0-A8-02-00", "CONTROLLER", {192, 168, 0, 11}, "CTL002", 0},
                      DeviceCase{7, "02-00-C0-A8-04-00", "CONTROLLER", {192, 168, 0, 13}, "CTL004", 1},
                      DeviceCase{9, "02-00-C0-A8-05-00", "CONTROLLER", {192, 168, 0, 14}, "CTL005", 0},
                      DeviceCase{11, "02-00-C0-A8-06-00", "CONTROLLER", {192, 168, 0, 15}, "CTL006", 1},
                      DeviceCase{25, "02-00-C0-A8-06-00", "CONTROLLER", {192, 168, 0, 22}, "CTL006", 0},
                      DeviceCase{59, "02-00-C0-A8-06-00", "CONTROLLER", {192, 168, 0, 39}, "CTL006", 1}));

TEST(SimulatedCameraTable, FirstPageForControllerZero)
{
    // The builder takes the counter by reference: it holds the number of the first row to write
    // and comes back as the number of the next page's first row.
    int counter = 1;
    const std::string page = BuildSimulatedCameraTablePage(0, counter);
    // A row reads number, MAC, address and name with colons between them. An empty row keeps its
    // three colons, so it still counts as a field.
    const std::string head = "\x02MAC:02-00-C0-A8-01-00" + kFF + "INFO:camtable1" + kFF +
                             "CAM001:00-00-00-00-00-01:1.2.3.10:cam1" + kFF + "CAM002:::" + kFF +
                             "CAM003:00-00-00-00-00-03:3.2.3.10:cam3" + kFF;
    EXPECT_EQ(page.compare(0, head.size(), head), 0) << page;
    // Row 10 shows the two number bases: the MAC ends in hexadecimal 0A, while the address and the
    // name use decimal 10.
    EXPECT_NE(page.find(kFF + "CAM010:00-00-00-00-00-0A:10.2.3.10:cam10" + kFF), std::string::npos);
    EXPECT_NE(page.find(kFF + "CAM028:00-00-00-00-00-1C:28.2.3.10:cam28" + kFF + "\x03"), std::string::npos);
    // One 0xFF ends each field: MAC, INFO and 28 rows make 30.
    EXPECT_EQ(std::count(page.begin(), page.end(), '\xFF'), 30);
    EXPECT_EQ(counter, 29);
}

TEST(SimulatedCameraTable, SecondRowOfEveryPageIsEmptyAndControllerShapesTheAddress)
{
    // The page number follows from the counter: (85 - 1) / 28 + 1 = 4.
    int counter = 85;
    const std::string page = BuildSimulatedCameraTablePage(3, counter);
    // 22 bytes are the 0x02, the four of "MAC:" and the 17 of the address, so the INFO check below
    // starts at offset 22.
    EXPECT_EQ(page.compare(0, 22, "\x02MAC:02-00-C0-A8-04-00"), 0);
    // The rows 85 to 112 are the fourth page, and the page says so.
    EXPECT_EQ(page.compare(22, 15, kFF + "INFO:camtable4" ), 0) << page;
    // The last address byte is 10 * (controller + 1): 40 for controller 3 here, 10 for controller
    // 0 in the test above.
    EXPECT_NE(page.find(kFF + "CAM085:00-00-00-00-00-55:85.2.3.40:cam85" + kFF + "CAM086:::" + kFF),
              std::string::npos);
    EXPECT_NE(page.find("CAM112:00-00-00-00-00-70:112.2.3.40:cam112" + kFF + "\x03"), std::string::npos);
    EXPECT_EQ(counter, 1);  // wrapped after 112
    int other = 1;
    // Index 9 lies beyond the six controllers and gets the MAC of the sixth.
    EXPECT_EQ(BuildSimulatedCameraTablePage(9, other).compare(0, 22, "\x02MAC:02-00-C0-A8-06-00"), 0);
}

TEST(SimulatedCameraTable, CounterContinuesAcrossReadsAndWraps)
{
    korvotest::Harness h;
    h.AddDirectoryDevice(0, "CONTROLLER", "02-00-C0-A8-01-00");
    h.AddDirectoryDevice(1, "CONTROLLER", "02-00-C0-A8-02-00");
    SimulationResponder responder(&h.analysis);
    EXPECT_EQ(responder.PageCounter(), 1);

    // First read: four pages fill controller 0's reception table.
    for (int page = 0; page < 4; ++page) {
        EXPECT_EQ(responder.SimulateCameraTablePage(0), 0);
        EXPECT_EQ(responder.PageCounter(), page == 3 ? 1 : 28 * (page + 1) + 1);
    }
    for (int i = 0; i < kCameraTableRows; ++i) {
        EXPECT_EQ(h.tables[0].rows[i].flag, 1) << i;
        EXPECT_EQ(h.tables[0].rows[i].number, i + 1);
    }
    EXPECT_EQ(h.tables[0].rows[29].name, "");  // second row of page 2 is empty
    EXPECT_EQ(h.tables[0].rows[30].name, "cam31");

    // Second read, another controller, stopped after two pages.
    EXPECT_EQ(responder.SimulateCameraTablePage(1), 0);
    EXPECT_EQ(responder.SimulateCameraTablePage(1), 0);
    EXPECT_EQ(responder.PageCounter(), 57);
    EXPECT_EQ(h.tables[1].rows[0].ip, (Address4{1, 2, 3, 20}));

    // Third read continues at 57 and wraps after 112.
    EXPECT_EQ(responder.SimulateCameraTablePage(0), 0);
    EXPECT_EQ(responder.SimulateCameraTablePage(0), 0);
    EXPECT_EQ(responder.PageCounter(), 1);
    EXPECT_EQ(responder.SimulateCameraTablePage(0), 0);
    EXPECT_EQ(responder.PageCounter(), 29);

    std::vector<platform::WParam> slots;
    for (const auto& d : h.owner.log) {
        EXPECT_EQ(d.message, UWM_CAMERA_TABLE_REPLY);
        slots.push_back(d.wParam);
    }
    EXPECT_EQ(slots, (std::vector<platform::WParam>{0, 0, 0, 0, 1, 1, 0, 0, 0}));
}

TEST(SimulatedCameraTable, UnlistedControllerIsRefused)
{
    korvotest::Harness h;
    SimulationResponder responder(&h.analysis);
    EXPECT_EQ(responder.SimulateCameraTablePage(0), 10);
    // The counter moves on even though the page was refused, so the next page would start at row
    // 29.
    EXPECT_EQ(responder.PageCounter(), 29);
    EXPECT_TRUE(h.owner.log.empty());
}

TEST(SimulatedCameraTable, NetworkHalfListsTheControllersTheTableHalfAnswersFor)
{
    // After the simulated inquiry, the controllers enter the directory in
    // order; the table page for each of the first five is then accepted.
    korvotest::Harness h;
    SimulationResponder responder(&h.analysis);
    responder.SimulateNetworkReplies();
    std::vector<DeviceRecord> queue;
    h.store.CopyReplyQueue(queue);
    for (const DeviceRecord& r : queue) {
        // The check keeps a controller from being entered twice, which would shift the positions
        // that the table half relies on.
        if (r.model == "CONTROLLER" && !h.store.HasController(r)) {
            h.store.AppendController(r);
            DeviceRecord listed;
            // The entry just appended is the last one, hence count - 1. The directory is given the
            // store's record and not the one from the reply queue.
            ASSERT_TRUE(h.store.FindController(static_cast<int>(h.store.ControllerCount()) - 1, listed));
            h.store.AddToDirectory(listed);
        }
    }
    ASSERT_EQ(h.store.ControllerCount(), 6u);
    for (int t = 0; t < 5; ++t)
        EXPECT_EQ(responder.SimulateCameraTablePage(t), 0) << t;
    // The sixth controller is listed, yet its page gets the same code 10 as that of an unlisted
    // one.
    EXPECT_EQ(responder.SimulateCameraTablePage(5), 10);
}

}  // namespace
}  // namespace korvo
