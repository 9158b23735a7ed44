// The UDP client in the tool namespace against devsim in the device
// namespace (both made by scripts/netns.sh for this run). The program
// refuses to run anywhere else, so it never broadcasts on a real network.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <thread>

#include "messages/Messages.h"
#include "protocol/Frames.h"
#include "tests/e2e/E2eSupport.h"
#include "tests/support/CouldNotRun.h"
#include "validation/Validator.h"

using namespace std::chrono_literals;

namespace korvotest {
using namespace korvo;
namespace {

// The size of the fleet devsim makes when started without arguments. If that fleet changes, the
// counts 112 and 5 and the sample devices in the first test below must change with it.
constexpr std::size_t kDefaultFleet = 117;  // 112 cameras, 5 controllers

// Builds the MAC address of the n-th default device, n counting from 1. The fourth byte tells
// controllers (01) from cameras (00) and the last two hold n, high byte first: Mac(false, 112)
// gives 02-4B-56-00-00-70 and Mac(true, 4) gives 02-4B-56-01-00-04. The hex digits are upper case,
// as the tests' plain string comparisons expect.
std::string Mac(bool controller, int n)
{
    char text[20];
    std::snprintf(text, sizeof text, "02-4B-56-%02X-%02X-%02X", controller ? 1 : 0, (n >> 8) & 0xFF, n & 0xFF);
    return text;
}

std::string Dotted(const Address4& a)
{
    char text[20];
    std::snprintf(text, sizeof text, "%d.%d.%d.%d", a[0], a[1], a[2], a[3]);
    return text;
}

// Returns the first record with this MAC address, or nullptr. Addresses are compared by the
// Validator's rule, not as plain strings. The pointer points into the caller's vector, so keep
// that vector in a local variable as long as the record is used; on a temporary vector the result
// may only be tested against nullptr within the same expression.
const DeviceRecord* Find(const std::vector<DeviceRecord>& records, const std::string& mac)
{
    Validator judge;
    for (const DeviceRecord& r : records)
        if (judge.IsSameMacAddress(r.mac, mac) == kJudgeSameMacAddress)
            return &r;
    return nullptr;
}

// GoogleTest makes a new fixture for each test, so each one has its own devsim and its own
// Station. Both members exist before SetUp runs, so the log is cleared after the Station is
// constructed and before devsim is started.
class E2eTest : public ::testing::Test {
protected:
    void SetUp() override { LogCapture::Instance().Clear(); }

    // Without arguments devsim emulates its default fleet. A failed ASSERT leaves only this
    // helper, not the test that called it; the reason devsim gave is printed with the failure.
    void StartDevsim(const std::vector<std::string>& arguments = {})
    {
        std::string why;
        ASSERT_TRUE(devsim.Start(arguments, why)) << why;
    }

    // Inquiry of the whole default fleet; fills lists and directory.
    void Discover(std::size_t expected = kDefaultFleet)
    {
        // The directory is checked as well as the reply count, because later tests compare the
        // model and list index that an answer's entry carries.
        ASSERT_EQ(station.Inquire(expected, 5000ms, 200ms), expected);
        ASSERT_EQ(station.Directory().size(), expected);
    }

    // Members are destroyed in reverse order, so the Station goes first, while the devsim object
    // still exists.
    DevsimProcess devsim;
    Station station;
};

// Checks the fleet as a whole first, by count, distinct addresses and split by model, then seven
// sample devices field by field.
TEST_F(E2eTest, BroadcastInquiryYieldsOneRecordPerEmulatedDevice)
{
    StartDevsim();
    EXPECT_EQ(station.client.HostAddress(), "10.231.0.1");
    ASSERT_EQ(station.Inquire(kDefaultFleet, 5000ms, 300ms), kDefaultFleet);
    const std::vector<DeviceRecord> queue = station.Queue();

    // The set drops repeated addresses, so a size of 117 proves that no device took the place of
    // another in the count. Every model other than IPCARD counts as a controller, since
    // controllers report either CONTROLLER or ST-HUB80.
    std::set<std::string> macs;
    int cameras = 0, controllers = 0;
    for (const DeviceRecord& r : queue) {
        macs.insert(r.mac);
        (r.model == "IPCARD" ? cameras : controllers)++;
    }
    EXPECT_EQ(macs.size(), kDefaultFleet);
    EXPECT_EQ(cameras, 112);
    EXPECT_EQ(controllers, 5);
    EXPECT_TRUE(LogCapture::Instance().Texts(CRLog::kSymptom).empty()) << "a reply was rejected";

    // Values as the generated fleet gives them; both sides of the gateway rule.
    struct Expect {
        std::string mac, model, version, ip, gateway, name;
        int writable;
    };
    const std::vector<Expect> expected = {
        {Mac(false, 1), "IPCARD", "2.10", "192.168.1.10", "192.168.0.1", "CAM001", 1},
        {Mac(false, 4), "IPCARD", "2.01", "192.168.1.13", "0.0.0.0", "CAM004", 1},
        {Mac(false, 112), "IPCARD", "2.01", "192.168.1.121", "0.0.0.0", "CAM112", 1},
        {Mac(true, 1), "CONTROLLER", "2.10", "192.168.100.10", "192.168.0.1", "CTL01", 1},
        {Mac(true, 2), "ST-HUB80", "2.10", "192.168.100.11", "192.168.0.1", "CTL02", 1},
        {Mac(true, 3), "CONTROLLER", "2.01", "192.168.100.12", "0.0.0.0", "CTL03", 1},
        {Mac(true, 4), "ST-HUB80", "2.10", "192.168.100.13", "192.168.0.1", "CTL04", 0},
    };
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.mac);
        const DeviceRecord* r = Find(queue, e.mac);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->model, e.model);
        EXPECT_EQ(r->version, e.version);
        EXPECT_EQ(Dotted(r->ip), e.ip);
        EXPECT_EQ(Dotted(r->mask), "255.255.0.0");
        EXPECT_EQ(Dotted(r->gateway), e.gateway);
        EXPECT_EQ(r->name, e.name);
        EXPECT_EQ(r->writable, e.writable);
    }
}

// Takes the acknowledgement first and then asks the whole fleet again, so the new values are
// checked as the device itself reports them and not just as they were sent.
TEST_F(E2eTest, NetworkSettingIsAcknowledgedAndTheDeviceReportsTheNewValues)
{
    StartDevsim();
    Discover();
    const std::string target = Mac(false, 2);
    station.client.SendNetworkSetting(
        BuildNetworkSetting(target, "192.168.5.77", "255.255.255.0", "192.168.5.1", "Lobby"));
    ASSERT_TRUE(station.WaitFor([&] { return !station.owner.Answers().empty(); }, 3000ms));
    // WaitFor returns at the first answer. This pause gives a second one time to arrive, so that
    // the count of exactly one below means something.
    std::this_thread::sleep_for(100ms);
    auto answers = station.owner.Answers();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].message, static_cast<unsigned>(UWM_ACK));
    EXPECT_EQ(answers[0].entry.mac, target);
    EXPECT_EQ(answers[0].entry.model, "IPCARD");
    EXPECT_EQ(answers[0].entry.index, 1);  // second camera of the list
    EXPECT_EQ(answers[0].text, "Network settings changed");

    {
        // The first inquiry's records go, so that those read below come from the second one. The
        // inner block frees the lock before Inquire runs.
        std::lock_guard<platform::SemaphoreLock> guard(station.lock);
        station.store.ClearReplyQueue();
    }
    ASSERT_EQ(station.Inquire(kDefaultFleet, 5000ms, 200ms), kDefaultFleet);
    const auto queue = station.Queue();
    const DeviceRecord* r = Find(queue, target);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(Dotted(r->ip), "192.168.5.77");
    EXPECT_EQ(Dotted(r->mask), "255.255.255.0");
    EXPECT_EQ(Dotted(r->gateway), "192.168.5.1");
    EXPECT_EQ(r->name, "Lobby");
    const DeviceRecord* other = Find(queue, Mac(false, 3));
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(Dotted(other->ip), "192.168.1.12");  // nobody else changed
}

// Sends one setting per case and checks which device the answer is assigned to, with its text.
// Index counts from 0 and separately for cameras and controllers: camera 5 has index 4, controller
// 4 has index 3.
TEST_F(E2eTest, AcknowledgementsAndRefusalsAreMatchedToDevicesByMacAddress)
{
    StartDevsim();
    Discover();
    struct Case {
        std::string requestMac;  // as sent
        std::string ip, mask, name;
        unsigned answer;         // 0: none expected
        std::string entryMac, model;
        int index;
        std::string text;
    };
    // Sent as 02-4b-56-00-00-07, while the entry must still show the upper-case address: the match
    // must not depend on letter case.
    std::string lowerCamera = Mac(false, 7);
    std::transform(lowerCamera.begin(), lowerCamera.end(), lowerCamera.begin(), ::tolower);
    const std::vector<Case> cases = {
        {Mac(false, 5), "192.168.1.200", "255.255.0.0", "cam5", UWM_ACK, Mac(false, 5), "IPCARD", 4,
         "Network settings changed"},
        {lowerCamera, "192.168.1.201", "255.255.0.0", "cam7", UWM_ACK, Mac(false, 7), "IPCARD", 6,
         "Network settings changed"},
        {Mac(true, 4), "192.168.100.50", "255.255.0.0", "hub", UWM_NAK, Mac(true, 4), "ST-HUB80", 3,
         "Write protected"},
        {Mac(true, 1), "192.168.0.0", "255.255.255.0", "ctl", UWM_NAK, Mac(true, 1), "CONTROLLER", 0,
         "IP address not usable with this subnet mask"},
        {Mac(false, 9), "192.168.1.9", "255.0.255.0", "cam9", UWM_NAK, Mac(false, 9), "IPCARD", 8,
         "Invalid subnet mask"},
        {"02-4B-56-7F-7F-7F", "192.168.1.9", "255.255.0.0", "ghost", 0, "", "", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.requestMac + " " + c.text);
        // Without this, the previous case's answer would end the wait below at once.
        station.owner.ClearNotices();
        station.client.SendNetworkSetting(BuildNetworkSetting(c.requestMac, c.ip, c.mask, "192.168.0.1", c.name));
        if (c.answer == 0) {
            // The condition is never true, so this waits the full 400 ms before silence is taken
            // as the result.
            station.WaitFor([] { return false; }, 400ms);
            EXPECT_TRUE(station.owner.Answers().empty());
            continue;
        }
        ASSERT_TRUE(station.WaitFor([&] { return !station.owner.Answers().empty(); }, 3000ms));
        auto answers = station.owner.Answers();
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0].message, c.answer);
        EXPECT_EQ(answers[0].entry.mac, c.entryMac);
        EXPECT_EQ(answers[0].entry.model, c.model);
        EXPECT_EQ(answers[0].entry.index, c.index);
        EXPECT_EQ(answers[0].text, c.text);
    }
}

TEST_F(E2eTest, CameraTableReadInFourPagesFillsTheReceptionTables)
{
    StartDevsim();
    Discover();
    // Starts from empty tables, so that the rows checked below come from these four pages.
    station.client.ClearReceptionTables();
    for (int page = 1; page <= 4; ++page) {
        SCOPED_TRACE(page);
        station.owner.ClearNotices();
        station.client.SendCameraTableInquiry(BuildCameraTableInquiry(page));
        // Every controller answers every page.
        ASSERT_TRUE(station.WaitFor([&] { return station.owner.TableNotices().size() >= 5; }, 3000ms));
        auto notices = station.owner.TableNotices();
        // Controllers may answer in any order, hence the sort. Comparing the whole list also
        // catches one controller answering twice in place of another.
        std::sort(notices.begin(), notices.end());
        EXPECT_EQ(notices, (std::vector<int>{0, 1, 2, 3, 4}));
    }
    for (int k = 0; k < kTableControllers; ++k) {
        SCOPED_TRACE(k);
        const ReceptionTable* table = station.client.GetReceptionTable(k);
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->controllerMac, Mac(true, k + 1));
        for (int n = 1; n <= kCameraTableRows; ++n) {
            const CameraTableEntry& row = table->rows[n - 1];
            ASSERT_EQ(row.flag, 1) << "camera " << n;
            ASSERT_EQ(row.number, n);
            ASSERT_EQ(row.mac, Mac(false, n));
            char name[8];
            std::snprintf(name, sizeof name, "CAM%03d", n);
            ASSERT_EQ(row.name, name);
            ASSERT_EQ(Dotted(row.ip), "192.168.1." + std::to_string(9 + n));
        }
        // The owner's copy at the last notice is the complete table.
        EXPECT_EQ(station.owner.TableCopy(k).rows, table->rows);
    }
}

TEST_F(E2eTest, CameraTableSettingIsStoredByTheControllerAndRefusedWhenReadOnly)
{
    StartDevsim();
    Discover();
    // Row 0 gets camera 99 (hex 63, address 9 + 99 = 108) under a new name, and row 111 is
    // emptied. Both travel in the first frame built, the only one sent.
    const std::vector<CameraTableSettingRow> rows = {
        {0, "02-4B-56-00-00-63", "192.168.1.108", "Door"},
        {111, "", "", ""},
    };
    station.client.SendCameraTableSetting(BuildCameraTableSettings(Mac(true, 2), rows).at(0));
    ASSERT_TRUE(station.WaitFor([&] { return !station.owner.Answers().empty(); }, 3000ms));
    auto answers = station.owner.Answers();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].message, static_cast<unsigned>(UWM_ACK));
    EXPECT_EQ(answers[0].entry.mac, Mac(true, 2));
    EXPECT_EQ(answers[0].text, "Camera table stored");

    station.owner.ClearNotices();
    station.client.SendCameraTableSetting(BuildCameraTableSettings(Mac(true, 4), rows).at(0));
    ASSERT_TRUE(station.WaitFor([&] { return !station.owner.Answers().empty(); }, 3000ms));
    answers = station.owner.Answers();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].message, static_cast<unsigned>(UWM_NAK));
    EXPECT_EQ(answers[0].text, "Write protected");

    station.client.ClearReceptionTables();
    // Pages 1 and 4 are enough, because only the first row and row 111 are checked.
    for (int page : {1, 4}) {
        station.owner.ClearNotices();
        station.client.SendCameraTableInquiry(BuildCameraTableInquiry(page));
        ASSERT_TRUE(station.WaitFor([&] { return station.owner.TableNotices().size() >= 5; }, 3000ms));
    }
    // Table 1 is that of controller 2, which took the setting; table 3 is that of controller 4,
    // which refused it and must still hold cameras 1 and 112. The emptied row still arrives with
    // flag 1, but without address or name.
    const ReceptionTable* changed = station.client.GetReceptionTable(1);
    EXPECT_EQ(changed->rows[0].mac, "02-4B-56-00-00-63");
    EXPECT_EQ(changed->rows[0].name, "Door");
    EXPECT_EQ(Dotted(changed->rows[0].ip), "192.168.1.108");
    EXPECT_EQ(changed->rows[111].flag, 1);
    EXPECT_EQ(changed->rows[111].mac, "");
    EXPECT_EQ(changed->rows[111].name, "");
    EXPECT_EQ(Dotted(changed->rows[111].ip), "0.0.0.0");
    const ReceptionTable* untouched = station.client.GetReceptionTable(3);
    EXPECT_EQ(untouched->rows[0].mac, Mac(false, 1));
    EXPECT_EQ(untouched->rows[111].mac, Mac(false, 112));
}

TEST_F(E2eTest, InjectedFaultsShowAsLateMissingDuplicatedRejectedAndRefusedAnswers)
{
    // One fault per camera and a controller without any, so each effect can be told by its
    // address.
    const std::string fleet =
        "camera mac=02-00-00-00-00-01 delay=400\n"
        "camera mac=02-00-00-00-00-02 drop=100\n"
        "camera mac=02-00-00-00-00-03 duplicate=yes\n"
        "camera mac=02-00-00-00-00-04 malformed=yes\n"
        "camera mac=02-00-00-00-00-05 refuse=yes\n"
        "controller mac=02-00-00-00-01-01\n";
    const std::string file = WriteTempFile(fleet);
    ASSERT_FALSE(file.empty());
    StartDevsim({"--fleet", file});

    // Taken before sending, so the measured time cannot come out shorter than the 400 ms delay.
    auto sent = std::chrono::steady_clock::now();
    station.client.SendNetworkInquiry(BuildNetworkInquiry());
    // The late camera is the last to arrive.
    ASSERT_TRUE(station.WaitFor([&] { return Find(station.Queue(), "02-00-00-00-00-01") != nullptr; }, 3000ms));
    auto lateAfter = std::chrono::steady_clock::now() - sent;
    // Waits the full 300 ms, so that stray replies, such as one from the camera that drops
    // everything, would still be seen.
    station.WaitFor([] { return false; }, 300ms);
    std::remove(file.c_str());

    EXPECT_GE(lateAfter, 400ms);
    const auto queue = station.Queue();
    // Counting per address and comparing the whole map catches missing, extra and repeated devices
    // at once. Cameras 02 (dropped) and 04 (malformed) must be absent. Six replies arrive in all:
    // two from 03 and one each from 01, 04, 05 and the controller.
    std::map<std::string, int> seen;
    for (const DeviceRecord& r : queue)
        seen[r.mac]++;
    // The reply queue keeps one record per device, also for the duplicate.
    EXPECT_EQ(seen, (std::map<std::string, int>{{"02-00-00-00-00-01", 1},
                                                {"02-00-00-00-00-03", 1},
                                                {"02-00-00-00-00-05", 1},
                                                {"02-00-00-00-01-01", 1}}));
    // Both replies of the duplicate were analysed (5 accepted, 1 rejected).
    EXPECT_EQ(LogCapture::Instance().Texts(CRLog::kRcvNetInq).size(), 6u);
    // The duplicate is listed once; the malformed reply was rejected (result 1).
    EXPECT_EQ(station.Directory().size(), 4u);
    auto symptoms = LogCapture::Instance().Texts(CRLog::kSymptom);
    EXPECT_EQ(std::count(symptoms.begin(), symptoms.end(), "[RCV]Network inquiry recieve error:1"), 1);

    // Camera 05 answered the inquiry like the others; its fault shows only when it is sent a
    // setting.
    station.client.SendNetworkSetting(
        BuildNetworkSetting("02-00-00-00-00-05", "192.168.1.50", "255.255.0.0", "192.168.0.1", "x"));
    ASSERT_TRUE(station.WaitFor([&] { return !station.owner.Answers().empty(); }, 3000ms));
    EXPECT_EQ(station.owner.Answers().at(0).message, static_cast<unsigned>(UWM_NAK));
    EXPECT_EQ(station.owner.Answers().at(0).text, "Refused");
}

// Run in a tool namespace without routes: the limited broadcast address is
// unreachable, so sending fails.
TEST(NoRoute, SendFailureReturnsMinusOneLogsAndKeepsTheSocketAndTheProcess)
{
    LogCapture::Instance().Clear();
    Station station;
    ASSERT_TRUE(station.client.IsOpen());
    EXPECT_EQ(station.client.SendNetworkInquiry(BuildNetworkInquiry()), -1);
    // Copied before the second failing send further down. Comparing the whole list proves that the
    // first one logged exactly one error.
    auto errors = LogCapture::Instance().Texts(CRLog::kNetworkErr);
    ASSERT_EQ(errors, std::vector<std::string>{"Error : sendto\n"});
    // The frame is logged as sent although sending it failed.
    EXPECT_EQ(LogCapture::Instance().Texts(CRLog::kSndNetInq), std::vector<std::string>{BuildNetworkInquiry()});
    EXPECT_EQ(station.client.SendNetworkSetting(
                  BuildNetworkSetting(Mac(false, 1), "192.168.1.50", "255.255.0.0", "192.168.0.1", "x")),
              -1);

    // The socket and the receive thread carry on: a datagram that has a way
    // out is sent and an answer is still received and analysed.
    std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(station.client.IsOpen());
    EXPECT_TRUE(station.client.IsReceiving());
    // The client now sends to its own port over loopback, which needs no route out, so it plays
    // both sides and no devsim is needed.
    ASSERT_TRUE(station.client.SetDestinationForTesting("127.0.0.1", station.client.LocalPort()));
    // Filled in as a camera's reply, so that the client's own receiving side accepts it and puts
    // one record in the queue.
    NetworkInfoFields self;
    self.mac = Mac(false, 1);
    self.model = "IPCARD";
    self.version = "2.10";
    self.ip = "192.168.1.10";
    self.mask = "255.255.0.0";
    self.name = "self";
    self.write = "on";
    self.gateway = "192.168.0.1";
    EXPECT_EQ(station.client.SendFrame(BuildNetworkInfoReply(self)), 0);
    EXPECT_TRUE(station.WaitFor([&] { return station.QueueCount() == 1; }, 3000ms));
}

// devsim started by hand (by netns.sh, defaults) before this program.
TEST(ByHand, DevsimAnswersABroadcastInquiryWith117WellFormedReplies)
{
    LogCapture::Instance().Clear();
    Station station;
    EXPECT_EQ(station.Inquire(kDefaultFleet, 5000ms, 300ms), kDefaultFleet);
    // One log entry per datagram received: exactly 117 means that no device answered twice.
    EXPECT_EQ(LogCapture::Instance().Texts(CRLog::kReceive).size(), kDefaultFleet);
    EXPECT_TRUE(LogCapture::Instance().Texts(CRLog::kSymptom).empty());
    EXPECT_EQ(station.Directory().size(), kDefaultFleet);
}

}  // namespace
}  // namespace korvotest

// The namespace check comes before any test runs, because the tests open sockets and broadcast.
// When it fails, the exit status comes from CouldNotRunExitStatus and no test is started.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    std::string why;
    if (!korvotest::InToolNamespace(why)) {
        return korvotest::CouldNotRunExitStatus(argv[0], why);
    }
    korvotest::LogCapture::Instance();  // listener registered before any thread
    return RUN_ALL_TESTS();
}
