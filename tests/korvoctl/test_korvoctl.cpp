// korvoctl's rules without a network: list file output, diff, plan checks,
// verification, reports and the command line's refusals (exit code 2 before
// anything is opened).
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "files/CsvText.h"
#include "files/FileOperation.h"
#include "model/DottedAddress.h"
#include "platform/process/ProcessExit.h"
#include "platform/process/Terminal.h"
#include "protocol/UdpClient.h"
#include "site/SiteCheck.h"
#include "tests/korvoctl/InterruptSignals.h"
#include "tests/korvoctl/RunCtl.h"
#include "tools/korvoctl/CtlCommands.h"
#include "tools/korvoctl/CommandOutcome.h"
#include "tools/korvoctl/CtlFormat.h"
#include "tools/korvoctl/CtlInputFiles.h"
#include "tools/korvoctl/CtlPlan.h"

namespace korvo::ctl {
namespace {

DeviceRecord Device(const std::string& name, const std::string& mac, const std::string& ip,
                    const std::string& version = "2.10", std::uint8_t writable = 1,
                    const std::string& model = "IPCARD")
{
    DeviceRecord r;
    r.name = name;
    r.mac = mac;
    r.ip = AddressFromText(ip);
    r.mask = AddressFromText("255.255.0.0");
    r.gateway = AddressFromText(version == "2.01" ? "0.0.0.0" : "192.168.0.1");
    r.version = version;
    r.model = model;
    r.writable = writable;
    return r;
}

// The process id keeps test processes running at the same time off each other's files. Within one
// process the same name gives the same path again, so the caller removes the file when done with
// it.
std::string TempPath(const std::string& name)
{
    return (std::filesystem::temp_directory_path() / ("korvoctl_test_" + std::to_string(::getpid()) + "_" + name))
        .string();
}

// Binary mode keeps CR LF as two bytes on platforms that translate line ends, which the
// byte-for-byte comparisons need. A file that cannot be opened gives an empty string, not a
// failure of its own.
std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The export path of the window tool: the list lines written through
// FileOperation.
std::string ExportedFile(DeviceListKind kind, const std::vector<DeviceRecord>& records)
{
    const std::string path = TempPath("export.csv");
    FileOperation file;
    file.SetPath(path);
    // One test comes here several times with the same path, so each call has to start from an
    // empty file. EXPECT is used because gtest's ASSERT macros return without a value and so do
    // not compile in a function that returns a string.
    EXPECT_TRUE(file.Open(FileOperation::OpenMode::Truncate));
    for (const std::string& line : DeviceListExportLines(kind, records)) {
        file.WriteText(line);
    }
    // The file is closed before it is read back through a second stream, and before it is removed.
    file.Close();
    const std::string bytes = Slurp(path);
    std::filesystem::remove(path);
    return bytes;
}

TEST(KorvoctlFormat, CsvIsTheExportFilesByteForByteAndReadsBack)
{
    const std::vector<DeviceRecord> cameras{Device("CAM001", "02-4B-56-00-00-01", "192.168.1.10"),
                                            Device("Gr\xE9t", "02-4B-56-00-00-02", "192.168.1.11", "2.01")};
    const std::vector<DeviceRecord> controllers{
        Device("CTL01", "02-4B-56-01-00-01", "192.168.100.10", "2.10", 0, "CONTROLLER")};
    const std::string csv = DiscoveryCsv(cameras, controllers);
    EXPECT_EQ(csv, ExportedFile(DeviceListKind::Camera, cameras) + ExportedFile(DeviceListKind::Controller, controllers));
    // Two empty lists go through the same comparison, so whatever the export writes for a list
    // without devices has to stand in the CSV as well.
    EXPECT_EQ(DiscoveryCsv({}, {}), ExportedFile(DeviceListKind::Camera, {}) +
                                        ExportedFile(DeviceListKind::Controller, {}));

    std::vector<ListedDevice> read;
    std::string error;
    ASSERT_TRUE(ReadListedDevices(csv, read, error)) << error;
    ASSERT_EQ(read.size(), 3u);
    // The name has to come back as the same single byte, not as a two-byte UTF-8 sequence.
    EXPECT_EQ(read[1].row.name, "Gr\xE9t");
    EXPECT_EQ(read[1].row.gateway, "0.0.0.0");
    EXPECT_EQ(read[2].kind, DeviceListKind::Controller);
    // Line numbers run through the whole joined text: camera header 1, cameras 2 and 3, controller
    // header 4, controller 5.
    EXPECT_EQ(read[2].line, 5);
    EXPECT_TRUE(DiffDevices(ListedFromRecords(cameras, controllers), read).empty());
}

TEST(KorvoctlFormat, ListReaderNamesTheBadLine)
{
    struct Case {
        const char* content;
        const char* error;
    } cases[] = {
        {"", "line 1: not a camera list or controller list header"},
        {"Name,MAC\r\n", "line 1: not a camera list or controller list header"},
        {"Camera Name,MAC Address,IP Address,Subnet Mask,Gateway address,Version\r\nA,B,C\r\n",
         "line 2: 3 fields instead of 6"},
        {"\r\n\xEF\xBB\xBFName,MAC\r\n", "line 2: not a camera list or controller list header"},
        {"Camera Name,MAC Address,IP Address,Subnet Mask,Gateway address,Version\r\n\r\n\"A,B,C,D,E,F\r\n",
         "line 3: unterminated quoted field"},
        {"Camera Name,MAC Address,IP Address,Subnet Mask,Gateway address,Version\r\n\"A\"B,C,D,E,F,G\r\n",
         "line 2: text after the closing quote of a field"},
    };
    for (const Case& c : cases) {
        std::vector<ListedDevice> read;
        std::string error;
        EXPECT_FALSE(ReadListedDevices(c.content, read, error)) << c.content;
        EXPECT_EQ(error, c.error);
    }
}

TEST(KorvoctlFormat, ListReaderTakesWhatOtherProgramsMakeOfTheFile)
{
    const std::vector<DeviceRecord> cameras{Device("CAM001", "02-4B-56-00-00-01", "192.168.1.10")};
    // A name like a formula is written with an apostrophe in front, which the reader takes off.
    const std::vector<DeviceRecord> controllers{Device("=CTL01", "02-4B-56-01-00-01", "192.168.100.10")};
    const std::string discovered = DiscoveryCsv(cameras, controllers);
    const std::string cameraList = JoinCrLf(DeviceListExportLines(DeviceListKind::Camera, cameras));
    const std::string controllerList = JoinCrLf(DeviceListExportLines(DeviceListKind::Controller, controllers));
    std::string quoted;
    for (const std::string& line : csv::SplitLines(discovered)) {
        std::string out;
        for (const std::string& field : csv::SplitFields(line)) {
            out += (out.empty() ? "\"" : ",\"") + field + "\"";
        }
        quoted += out + "\r\n";
    }
    struct Case {
        const char* what;
        std::string content;
        std::vector<int> lines;  // the camera's line, then the controller's
    } cases[] = {
        {"as written", discovered, {2, 4}},
        {"byte-order mark", "\xEF\xBB\xBF" + discovered, {2, 4}},
        {"blank lines, trailing one included", "\r\n" + cameraList + " \t\r\n\r\n" + controllerList + "\n", {3, 7}},
        {"every field quoted", quoted, {2, 4}},
        {"two files joined, each with its mark", "\xEF\xBB\xBF" + cameraList + "\xEF\xBB\xBF" + controllerList, {2, 4}},
        {"LF line ends, controllers first", JoinCrLf({}) + controllerList + cameraList, {4, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<ListedDevice> read;
        std::string error;
        ASSERT_TRUE(ReadListedDevices(c.content, read, error)) << error;
        ASSERT_EQ(read.size(), 2u);
        const ListedDevice& camera = read[0].kind == DeviceListKind::Camera ? read[0] : read[1];
        const ListedDevice& controller = read[0].kind == DeviceListKind::Camera ? read[1] : read[0];
        EXPECT_EQ(camera.kind, DeviceListKind::Camera);
        EXPECT_EQ(controller.kind, DeviceListKind::Controller);
        EXPECT_EQ(camera.line, c.lines[0]);
        EXPECT_EQ(controller.line, c.lines[1]);
        EXPECT_TRUE(DiffDevices(ListedFromRecords(cameras, controllers), read).empty())
            << DiffText(DiffDevices(ListedFromRecords(cameras, controllers), read));
    }
}

// JSON escapes every C0 and C1 control, DEL, the line and paragraph
// separators and the invisible format characters, in device bytes and in
// the findings' sentences; the terminal shows none of them raw either.
TEST(KorvoctlFormat, JsonAndTerminalEscapeEveryControl)
{
    const struct {
        std::string bytes, json;
    } cases[] = {
        {"\x85", "\"\\u0085\""},
        {"\x80\x9B\x9F", "\"\\u0080\\u009b\\u009f\""},
        {"\x1B\x7F", "\"\\u001b\\u007f\""},
        {"\xA0\xE9", "\"\xC2\xA0\xC3\xA9\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JsonString(c.bytes), c.json) << c.json;
    EXPECT_EQ(JsonUtf8String("a\xE2\x80\xA8\xE2\x80\xA9\xE2\x80\xAE\xC2\x85"), "\"a\\u2028\\u2029\\u202e\\u0085\"");

    // Two cameras at one address, one named with a right-to-left override and C1 bytes.
    SiteInput site;
    site.cameras = {Device("X\xE2\x80\xAE" "99-00\x9B" "2J", "02-4B-56-00-00-03", "192.168.1.13"),
                    Device("CAM004", "02-4B-56-00-00-04", "192.168.1.13")};
    const std::vector<SiteFinding> findings = CheckSite(site, UiLanguage::English);
    ASSERT_FALSE(findings.empty());
    for (const SiteFinding& f : findings) {
        for (const std::string& out : {JsonUtf8String(f.text), ShownUtf8Text(f.text)}) {
            EXPECT_EQ(out.find("\xE2\x80\xAE"), std::string::npos) << out;
            for (unsigned char c1 = 0x80; c1 < 0xA0; ++c1)
                EXPECT_EQ(out.find(std::string("\xC2") + static_cast<char>(c1)), std::string::npos) << out;
            for (char c : out)
                EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20) << out;
        }
    }
}

TEST(KorvoctlFormat, JsonAndTableShowDeviceBytesAsLatin1)
{
    EXPECT_EQ(JsonString("a\"b\\c\x01\xE9"), "\"a\\\"b\\\\c\\u0001\xC3\xA9\"");
    const std::string json = DiscoveryJson({Device("Gr\xE9t", "02-4B-56-00-00-02", "192.168.1.11")}, {});
    EXPECT_NE(json.find("\"name\": \"Gr\xC3\xA9t\""), std::string::npos) << json;
    // A kind without devices is still present as an empty array, so a program reading the JSON
    // finds both keys.
    EXPECT_NE(json.find("\"controllers\": []"), std::string::npos) << json;
    const std::string table = DiscoveryTable({Device("Gr\xE9t", "02-4B-56-00-00-02", "192.168.1.11")}, {});
    // Columns line up by characters, not bytes: the name's one two-byte
    // character puts the MAC address one byte further than the header's.
    std::istringstream lines(table);
    // The table starts with a title line, then the column headers, then the first device; the
    // lines are read in that order, not in the order declared here.
    std::string header, title, row;
    std::getline(lines, title);
    std::getline(lines, header);
    std::getline(lines, row);
    // The added 1 is the extra byte of the name's two-byte character. If both texts were missing
    // the check would still fail, since npos + 1 wraps to 0 and does not equal npos.
    EXPECT_EQ(header.find("MAC Address") + 1, row.find("02-4B"));
}

TEST(KorvoctlDiff, AddedVanishedAndChangedFieldsMatchedByMac)
{
    std::vector<ListedDevice> before{{DeviceListKind::Camera, 2, {"A", "02-00-00-00-00-01", "10.0.0.1", "255.0.0.0", "10.0.0.254", "2.10"}},
                                     {DeviceListKind::Camera, 3, {"B", "02-00-00-00-00-02", "10.0.0.2", "255.0.0.0", "10.0.0.254", "2.10"}},
                                     {DeviceListKind::Controller, 5, {"C", "02-00-00-00-00-03", "10.0.0.3", "255.0.0.0", "10.0.0.254", "2.10"}}};
    std::vector<ListedDevice> after{{DeviceListKind::Camera, 2, {"A2", "02-00-00-00-00-01", "10.0.0.9", "255.0.0.0", "10.0.0.254", "2.10"}},
                                    {DeviceListKind::Controller, 4, {"C", "02-00-00-00-00-03", "10.0.0.3", "255.0.0.0", "10.0.0.254", "2.10"}},
                                    {DeviceListKind::Camera, 3, {"D", "02-00-00-00-00-04", "10.0.0.4", "255.0.0.0", "10.0.0.254", "2.10"}}};
    // Letter case of the MAC address does not make a device new.
    after[1].row.mac = "02-00-00-00-00-03";
    before[2].row.mac = "02-00-00-00-00-03";
    const auto changes = DiffDevices(before, after);
    // Changes and additions come in the order of the newer list, and the vanished device follows
    // at the end. A device with two changed fields gives two lines, name before address, and both
    // show its new name A2 in parentheses although one of them reports the renaming.
    EXPECT_EQ(DiffText(changes),
              "changed camera 02-00-00-00-00-01 (A2) Name: A -> A2\n"
              "changed camera 02-00-00-00-00-01 (A2) IP Address: 10.0.0.1 -> 10.0.0.9\n"
              "added camera 02-00-00-00-00-04 (D)\n"
              "vanished camera 02-00-00-00-00-02 (B)\n");
    std::vector<ListedDevice> lower = before;
    lower[0].row.mac = "02-00-00-00-00-01";
    for (char& c : lower[1].row.mac) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_TRUE(DiffDevices(before, lower).empty());
}

// ---- plan checks ----

const char* const kHeader = "Camera Name,MAC Address,IP Address,Subnet Mask,Gateway address,Version";

// A fleet in which each plan rule has a device to trip over: CAM003 has version 2.01, CAM004 is
// write protected, and CTL01 is of the other kind. The tests refer to these devices by address and
// by index, so add new ones at the end and leave the order alone.
Fleet TestFleet()
{
    Fleet fleet;
    fleet.cameras = {Device("CAM001", "02-4B-56-00-00-01", "192.168.1.10"),
                     Device("CAM002", "02-4B-56-00-00-02", "192.168.1.11"),
                     Device("CAM003", "02-4B-56-00-00-03", "192.168.1.12", "2.01"),
                     Device("CAM004", "02-4B-56-00-00-04", "192.168.1.13", "2.10", 0)};
    fleet.controllers = {Device("CTL01", "02-4B-56-01-00-01", "192.168.100.10", "2.10", 1, "CONTROLLER")};
    // The controller's address is listed here besides its record, and the PC's own address is
    // listed here besides the host address.
    fleet.usedByOthers = {"192.168.100.10", "10.231.0.1"};
    fleet.hostAddress = "10.231.0.1";
    // The second address lies in the cameras' own network, so a plan row can hit it. It must be
    // refused as this PC's address although it is not the host address.
    fleet.pcAddresses = {"10.231.0.1", "192.168.1.200"};  // a second card
    return fleet;
}

TEST(KorvoctlPlan, EachFleetRuleNamesLineAndField)
{
    struct Case {
        const char* row;
        const char* problem;  // "" when the row passes
    } cases[] = {
        {"NEW1,02-4B-56-00-00-01,192.168.1.50,255.255.0.0,192.168.0.1,x", ""},
        {"NEW1,02-4B-56-00-00-99,192.168.1.50,255.255.0.0,192.168.0.1,x",
         "p.csv: line 2, MAC Address: no camera with MAC address 02-4B-56-00-00-99 answered"},
        {"NEW1,02-4B-56-01-00-01,192.168.1.50,255.255.0.0,192.168.0.1,x",
         "p.csv: line 2, MAC Address: device 02-4B-56-01-00-01 is a controller, not a camera"},
        {"NEW1,02-4B-56-00-00-04,192.168.1.50,255.255.0.0,192.168.0.1,x",
         "p.csv: line 2, MAC Address: device 02-4B-56-00-00-04 is write protected"},
        {"NEW1,02-4B-56-00-00-03,192.168.1.50,255.255.255.0,0.0.0.0,x",
         "p.csv: line 2, Subnet Mask: software version 2.01 takes no subnet mask setting (device reports 255.255.0.0)"},
        {"NEW1,02-4B-56-00-00-03,192.168.1.50,255.255.0.0,0.0.0.0,x", ""},
        {"NEW1,02-4B-56-00-00-01,10.231.0.1,255.255.0.0,192.168.0.1,x",
         "p.csv: line 2, IP Address: 10.231.0.1 is this PC's address"},
        {"NEW1,02-4B-56-00-00-01,192.168.1.200,255.255.0.0,192.168.0.1,x",
         "p.csv: line 2, IP Address: 192.168.1.200 is this PC's address"},
        {"NEW1,02-4B-56-00-00-01,192.168.100.10,255.255.0.0,192.168.0.1,x",
         "p.csv: line 2, IP Address: 192.168.100.10 is used by a controller 02-4B-56-01-00-01 (CTL01)"},
        {"NEW1,02-4B-56-00-00-01,192.168.1.11,255.255.0.0,192.168.0.1,x",
         "p.csv: line 2, IP Address: 192.168.1.11 is used by camera 02-4B-56-00-00-02 (CAM002)"},
        {"NEW1,02-4B-56-00-00-01,192.168.1.255,255.255.255.0,192.168.0.1,x",
         "p.csv: line 2, IP Address: IP address is the network or broadcast address"},  // the reader's host part rule
    };
    for (const Case& c : cases) {
        const CheckedPlan plan = CheckPlan({kHeader, c.row}, TestFleet());
        if (*c.problem == '\0') {
            // The streamed part is evaluated only when the check fails, so problems[0] is not
            // touched while the list is empty.
            EXPECT_TRUE(plan.problems.empty()) << c.row << ": " << DescribePlanProblem("p.csv", plan.problems[0]);
            ASSERT_EQ(plan.rows.size(), 1u);
            EXPECT_EQ(plan.rows[0].action, PlanAction::Send);
        } else {
            ASSERT_EQ(plan.problems.size(), 1u) << c.row;
            // rfind with position 0 is a "starts with" test: the message may go on after the
            // expected text.
            EXPECT_EQ(DescribePlanProblem("p.csv", plan.problems[0]).rfind(c.problem, 0), 0u)
                << DescribePlanProblem("p.csv", plan.problems[0]);
            // A refused line may not be left as something to send.
            for (const PlanRow& row : plan.rows) {
                EXPECT_EQ(row.action, PlanAction::Skipped);
            }
        }
    }
}

TEST(KorvoctlPlan, EveryLineIsARowAndOnlyMissingDevicesAreANetworkMatter)
{
    // A write-protected device whose row matches what it reports is no
    // problem (nothing is asked of it); a refused line is a skipped row with
    // its reason; only a device that did not answer is marked missing.
    const CheckedPlan plan = CheckPlan({kHeader, "CAM004,02-4B-56-00-00-04,192.168.1.13,255.255.0.0,192.168.0.1,2.10",
                                        "NEW1,02-4B-56-00-00-01,192.168.1.300,255.255.0.0,192.168.0.1,2.10",
                                        "NEW9,02-4B-56-00-00-99,192.168.1.60,255.255.0.0,192.168.0.1,2.10",
                                        "NEW5,02-4B-56-01-00-01,192.168.1.61,255.255.0.0,192.168.0.1,2.10",
                                        "NEW2,02-4B-56-00-00-02,192.168.1.62,255.255.0.0,192.168.0.1,2.10"},
                                       TestFleet());
    struct Expected {
        int line;
        const char* mac;
        PlanAction action;
        const char* reason;
    } expected[] = {
        {2, "02-4B-56-00-00-04", PlanAction::Unchanged, ""},
        {3, "02-4B-56-00-00-01", PlanAction::Skipped, "IP Address: bad IP address \"192.168.1.300\" ("},
        {4, "02-4B-56-00-00-99", PlanAction::Skipped,
         "MAC Address: no camera with MAC address 02-4B-56-00-00-99 answered"},
        {5, "02-4B-56-01-00-01", PlanAction::Skipped, "MAC Address: device 02-4B-56-01-00-01 is a controller"},
        {6, "02-4B-56-00-00-02", PlanAction::Send, ""},
    };
    ASSERT_EQ(plan.rows.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const PlanRow& row = plan.rows[i];
        EXPECT_EQ(row.entry.line, expected[i].line);
        EXPECT_EQ(row.entry.mac, expected[i].mac);
        EXPECT_EQ(row.action, expected[i].action) << row.entry.line;
        EXPECT_EQ(row.skipReason.rfind(expected[i].reason, 0), 0u) << row.skipReason;
    }
    ASSERT_EQ(plan.problems.size(), 3u);
    EXPECT_FALSE(plan.problems[0].missingDevice);
    EXPECT_TRUE(plan.problems[1].missingDevice);
    EXPECT_FALSE(plan.problems[2].missingDevice);
    // The report names each skipped line with its reason.
    const std::string csv = PlanReportCsv(plan);
    // The five commas after the MAC address enclose four empty columns: the name, address, mask
    // and gateway before the change, which are left blank for this refused line. The planned name
    // follows them.
    EXPECT_NE(csv.find("\r\n3,02-4B-56-00-00-01,,,,,NEW1,"), std::string::npos) << csv;
    EXPECT_NE(csv.find(",skipped,,,no,MAC Address: no camera with MAC address 02-4B-56-00-00-99 answered\r\n"),
              std::string::npos)
        << csv;
    // A write-protected device asked for a change is still refused.
    const CheckedPlan changed =
        CheckPlan({kHeader, "NEW4,02-4B-56-00-00-04,192.168.1.13,255.255.0.0,192.168.0.1,2.10"}, TestFleet());
    // Only the name differs from what the device reports, NEW4 instead of CAM004, and that is
    // enough to make the row a change.
    ASSERT_EQ(changed.problems.size(), 1u);
    EXPECT_EQ(changed.problems[0].text, "device 02-4B-56-00-00-04 is write protected");
}

TEST(KorvoctlPlan, PlannedDevicesMayTradeAddressesButNotShareOne)
{
    // Two cameras swap their addresses: each new address is the other's old
    // one, which the plan frees.
    const CheckedPlan swap = CheckPlan({kHeader, "CAM001,02-4B-56-00-00-01,192.168.1.11,255.255.0.0,192.168.0.1,",
                                        "CAM002,02-4B-56-00-00-02,192.168.1.10,255.255.0.0,192.168.0.1,"},
                                       TestFleet());
    // Both new addresses are in use when the plan is checked, so the check has to look at the
    // planned state of the whole fleet and not at each row alone.
    EXPECT_TRUE(swap.problems.empty());
    const CheckedPlan same = CheckPlan({kHeader, "CAM001,02-4B-56-00-00-01,192.168.1.60,255.255.0.0,192.168.0.1,",
                                        "CAM002,02-4B-56-00-00-02,192.168.1.60,255.255.0.0,192.168.0.1,"},
                                       TestFleet());
    // A shared address is reported once for each of the two lines, and each message names the
    // other line, so either one leads to the conflict.
    ASSERT_EQ(same.problems.size(), 2u);
    EXPECT_EQ(DescribePlanProblem("p.csv", same.problems[0]),
              "p.csv: line 2, IP Address: 192.168.1.60 is also planned on line 3");
    EXPECT_EQ(DescribePlanProblem("p.csv", same.problems[1]),
              "p.csv: line 3, IP Address: 192.168.1.60 is also planned on line 2");
}

TEST(KorvoctlPlan, OnlyDifferingRowsAreSentAndVerificationComparesAllFour)
{
    CheckedPlan plan = CheckPlan({kHeader, "CAM001,02-4b-56-00-00-01,192.168.1.10,255.255.0.0,192.168.0.1,9.99",
                                  "NEW2,02-4B-56-00-00-02,192.168.1.11,255.255.0.0,192.168.0.1,",
                                  "CAM003,02-4B-56-00-00-03,192.168.1.70,255.255.0.0,0.0.0.0,"},
                                 TestFleet());
    ASSERT_TRUE(plan.problems.empty());
    ASSERT_EQ(plan.rows.size(), 3u);
    EXPECT_EQ(plan.rows[0].action, PlanAction::Unchanged);  // version ignored, MAC case ignored
    EXPECT_EQ(plan.rows[1].action, PlanAction::Send);
    EXPECT_EQ(plan.rows[1].frame, std::string("\x02MAC:02-4B-56-00-00-02\xFFIPADR:192.168.1.11\xFFMASK:255.255.0.0\xFF"
                                              "GATEWAY:192.168.0.1\xFFNAME:NEW2\xFF\x03"));
    EXPECT_EQ(plan.rows[2].action, PlanAction::Send);

    std::vector<DeviceRecord> after = TestFleet().cameras;
    after[1].name = "NEW2";
    after.erase(after.begin() + 2);  // camera 3 does not answer
    VerifyPlan(plan, after, TestFleet().controllers);
    EXPECT_TRUE(plan.rows[0].verified);
    EXPECT_TRUE(plan.rows[1].verified);
    EXPECT_FALSE(plan.rows[2].verified);
    EXPECT_EQ(plan.rows[2].verifyNote, "did not answer the second inquiry");
    after[1].gateway = AddressFromText("192.168.0.2");
    VerifyPlan(plan, after, TestFleet().controllers);
    EXPECT_FALSE(plan.rows[1].verified);
    EXPECT_EQ(plan.rows[1].verifyNote, "reports gateway 192.168.0.2");

    plan.rows[1].sent = true;
    plan.rows[1].answer = {AnswerKind::Refused, "Write, protected", {}};
    plan.stage = RunStage::Done;
    const std::string csv = PlanReportCsv(plan);
    EXPECT_NE(csv.find("\r\n3,02-4B-56-00-00-02,CAM002,192.168.1.11,255.255.0.0,192.168.0.1,NEW2,192.168.1.11,"
                       "255.255.0.0,192.168.0.1,send,refused,\"Write, protected\",no,reports gateway 192.168.0.2\r\n"),
              std::string::npos)
        << csv;
    const std::string json = PlanReportJson(plan);
    EXPECT_NE(json.find("\"answer\": \"refused\", \"reason\": \"Write, protected\", \"verified\": false"),
              std::string::npos)
        << json;
    EXPECT_NE(json.find("\"answer\": \"not sent\""), std::string::npos) << json;
}

// Cameras and controllers in one plan, as korvoctl discover writes them.
const char* const kControllerHeader = "Controller Name,MAC Address,IP Address,Subnet Mask,Gateway address,Version";

Fleet TwoControllerFleet()
{
    Fleet fleet = TestFleet();
    fleet.controllers.push_back(Device("CTL02", "02-4B-56-01-00-02", "192.168.100.11", "2.10", 1, "CONTROLLER"));
    fleet.usedByOthers = {"192.168.100.10", "192.168.100.11", "192.168.100.99", "10.231.0.1"};
    return fleet;
}

TEST(KorvoctlPlan, MixedPlanLooksUpEachRowAmongItsKindAndSeesAllAddresses)
{
    // The seed: CAM001 and CTL01 both get new settings.
    const std::string camera = "NEWCAM,02-4B-56-00-00-01,192.168.1.50,255.255.0.0,192.168.0.1,";
    const std::string controller = "NEWCTL,02-4B-56-01-00-01,192.168.100.20,255.255.0.0,192.168.0.1,";
    struct Case {
        const char* what;
        std::string camera;
        std::string controller;
        std::vector<std::string> problems;
    };
    const std::vector<Case> cases = {
        {"both rows good", camera, controller, {}},
        {"camera onto a controller's address that stays",
         "NEWCAM,02-4B-56-00-00-01,192.168.100.11,255.255.0.0,192.168.0.1,", controller,
         {"p.csv: line 2, IP Address: 192.168.100.11 is used by a controller 02-4B-56-01-00-02 (CTL02)"}},
        {"camera onto the address the planned controller leaves",
         "NEWCAM,02-4B-56-00-00-01,192.168.100.10,255.255.0.0,192.168.0.1,", controller, {}},
        {"controller keeps its address", camera, "NEWCTL,02-4B-56-01-00-01,192.168.100.10,255.255.0.0,192.168.0.1,", {}},
        {"camera onto an address known in use without a device",
         "NEWCAM,02-4B-56-00-00-01,192.168.100.99,255.255.0.0,192.168.0.1,", controller,
         {"p.csv: line 2, IP Address: 192.168.100.99 is used by another device"}},
        {"controller onto a camera's address that stays", camera,
         "NEWCTL,02-4B-56-01-00-01,192.168.1.11,255.255.0.0,192.168.0.1,",
         {"p.csv: line 4, IP Address: 192.168.1.11 is used by a camera 02-4B-56-00-00-02 (CAM002)"}},
        {"camera and controller onto one address", camera,
         "NEWCTL,02-4B-56-01-00-01,192.168.1.50,255.255.0.0,192.168.0.1,",
         {"p.csv: line 2, IP Address: 192.168.1.50 is also planned on line 4",
          "p.csv: line 4, IP Address: 192.168.1.50 is also planned on line 2"}},
        {"camera in the controller list", camera, "NEWCTL,02-4B-56-00-00-02,192.168.100.20,255.255.0.0,192.168.0.1,",
         {"p.csv: line 4, MAC Address: device 02-4B-56-00-00-02 is a camera, not a controller"}},
        {"controller in the camera list", "NEWCAM,02-4B-56-01-00-02,192.168.1.50,255.255.0.0,192.168.0.1,",
         controller, {"p.csv: line 2, MAC Address: device 02-4B-56-01-00-02 is a controller, not a camera"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The second header switches the kind in the middle of the text: camera header 1, camera
        // row 2, controller header 3, controller row 4. These are the line numbers in the expected
        // problems.
        const CheckedPlan plan = CheckPlan({kHeader, c.camera, kControllerHeader, c.controller}, TwoControllerFleet());
        EXPECT_TRUE(plan.mixed);
        std::vector<std::string> problems;
        for (const PlanProblem& problem : plan.problems) {
            problems.push_back(DescribePlanProblem("p.csv", problem));
        }
        // The whole list is compared, so a problem too many fails the case just as a missing one
        // does.
        EXPECT_EQ(problems, c.problems);
        // A refused row stays in the plan with the kind of the header above it, even when the
        // device with that MAC address is of the other kind.
        ASSERT_EQ(plan.rows.size(), 2u);
        EXPECT_EQ(plan.rows[0].entry.kind, DeviceListKind::Camera);
        EXPECT_EQ(plan.rows[1].entry.kind, DeviceListKind::Controller);
    }

    CheckedPlan plan = CheckPlan({kHeader, camera, kControllerHeader, controller}, TwoControllerFleet());
    ASSERT_TRUE(plan.problems.empty());
    ASSERT_EQ(plan.rows.size(), 2u);
    // The values before the change come from the fleet's record for the row's MAC address, here
    // the old names.
    EXPECT_EQ(plan.rows[0].before.name, "CAM001");
    EXPECT_EQ(plan.rows[1].before.name, "CTL01");
    EXPECT_EQ(plan.rows[0].action, PlanAction::Send);
    EXPECT_EQ(plan.rows[1].action, PlanAction::Send);
    EXPECT_NE(plan.rows[1].frame.find("MAC:02-4B-56-01-00-01"), std::string::npos);

    // Verification looks each row up among the devices of its kind.
    std::vector<DeviceRecord> cameras = TwoControllerFleet().cameras;
    std::vector<DeviceRecord> controllers = TwoControllerFleet().controllers;
    cameras[0].name = "NEWCAM";
    cameras[0].ip = AddressFromText("192.168.1.50");
    controllers[0].name = "NEWCTL";
    controllers[0].ip = AddressFromText("192.168.100.20");
    VerifyPlan(plan, cameras, controllers);
    EXPECT_TRUE(plan.rows[0].verified) << plan.rows[0].verifyNote;
    EXPECT_TRUE(plan.rows[1].verified) << plan.rows[1].verifyNote;
    // The controller's record has the right MAC address and the planned values but is handed over
    // as a camera. The controller row must not find it there, and so counts as not answered.
    VerifyPlan(plan, {cameras[0], controllers[0]}, {});
    EXPECT_TRUE(plan.rows[0].verified);
    EXPECT_FALSE(plan.rows[1].verified);
    EXPECT_EQ(plan.rows[1].verifyNote, "did not answer the second inquiry");

    const std::string json = PlanReportJson(plan);
    // The kind at the top describes the whole plan. In a mixed plan it cannot tell the rows apart,
    // so each row carries its own kind as well.
    EXPECT_EQ(json.rfind("{\n  \"kind\": \"mixed\",", 0), 0u) << json;
    EXPECT_NE(json.find("{\"line\": 2, \"kind\": \"camera\", \"mac\": \"02-4B-56-00-00-01\""), std::string::npos) << json;
    EXPECT_NE(json.find("{\"line\": 4, \"kind\": \"controller\", \"mac\": \"02-4B-56-01-00-01\""), std::string::npos)
        << json;
    // One kind only: the report's kind is that kind, also after an empty list of the other.
    const CheckedPlan controllersOnly = CheckPlan({kHeader, kControllerHeader, controller}, TwoControllerFleet());
    // The plan starts with a camera header that has no rows, as happens when a discovery finds
    // controllers but no cameras. The rows decide the kind of the report, not the headers.
    EXPECT_EQ(PlanReportJson(controllersOnly).rfind("{\n  \"kind\": \"controller\",", 0), 0u);
}

// ---- command line ----

TEST(KorvoctlCommandLine, HelpAndRefusalsBeforeAnythingIsSent)
{
    std::string out, err;
    EXPECT_EQ(RunCtl({"--help"}, out, err), kExitOk);
    EXPECT_NE(out.find("Exit codes (the same in every command):"), std::string::npos);
    for (const char* command : {"discover", "apply", "table", "diff", "commission"}) {
        EXPECT_EQ(RunCtl({command, "--help"}, out, err), kExitOk) << command;
        EXPECT_EQ(out.rfind("Usage: korvoctl " + std::string(command), 0), 0u) << out;
    }
    struct Case {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{}, ""},
        {{"frobnicate"}, "unknown command \"frobnicate\""},
        {{"discover", "--timeout", "soon"}, "--timeout: \"soon\" is no number"},
        {{"discover", "--format", "xml"}, "--format: \"xml\" is not table, csv or json"},
        {{"discover", "--interface", "no-such-card9"}, "no network card named \"no-such-card9\""},
        {{"discover", "--bogus"}, "unknown option --bogus"},
        {{"table"}, "read or write?"},
        {{"table", "read"}, "needs CONTROLLER"},
        {{"apply"}, "needs one PLAN.csv"},
        {{"apply", "/nonexistent/plan.csv"}, "/nonexistent/plan.csv: cannot be read"},
        {{"diff", "a.csv"}, "needs OLD.csv and NEW.csv"},
        {{"commission"}, "needs one PLAN.csv"},
        {{"commission", "/nonexistent/plan.csv"}, "/nonexistent/plan.csv: cannot be read"},
        {{"commission", "/nonexistent/plan.csv", "--pause", "soon"}, "--pause: \"soon\" is no number"},
        // A valued option never takes the next option as its value: the dry
        // run stays a dry run instead of a report named "--dry-run".
        {{"apply", "/nonexistent/plan.csv", "--report", "--dry-run"}, "--report needs a value"},
        {{"table", "read", "CTL01", "--out", "--timeout", "100"}, "--out needs a value"},
        {{"discover", "--timeout"}, "--timeout needs a value"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RunCtl(c.args, out, err), kExitBadInput) << c.message;
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
    }
}

TEST(KorvoctlCommandLine, BadFilesFailWithFileLineAndFieldBeforeTheNetwork)
{
    const std::string plan = TempPath("plan.csv");
    std::ofstream(plan, std::ios::binary) << kHeader << "\r\nCAM001,02-4B-56-00-00-01,192.168.1.300,255.255.0.0,"
                                                        "192.168.0.1,2.10\r\n";
    std::string out, err;
    EXPECT_EQ(RunCtl({"apply", plan}, out, err), kExitBadInput);
    EXPECT_NE(err.find(plan + ": line 2, IP Address: bad IP address \"192.168.1.300\""), std::string::npos) << err;
    EXPECT_NE(err.find("nothing was sent"), std::string::npos);

    const std::string table = TempPath("table.csv");
    std::ofstream(table, std::ios::binary) << "comment\r\nGroup1-1,CAM001,02-4B-56-00-00-01\r\n";
    EXPECT_EQ(RunCtl({"table", "write", "CTL01", table}, out, err), kExitBadInput);
    EXPECT_NE(err.find(table + ": "), std::string::npos) << err;
    EXPECT_NE(err.find("nothing was sent"), std::string::npos);
    // A site plan: every row's problems at once, with line and column.
    const std::string sitePlan = TempPath("site-plan.csv");
    std::ofstream(sitePlan, std::ios::binary)
        << "Camera Name;MAC Address;IP Address;Controller;Position\r\n"
           "A;02-4B-56-00-00-01;10.0.0.300;CTL01;Group1-1\r\n"
           "B;02-4B-56-00-00-02;10.0.0.12;CTL01;Group99-1\r\n"
           "C;02-4B-56-00-00;10.0.0.13;;\r\n";
    EXPECT_EQ(RunCtl({"commission", sitePlan}, out, err), kExitBadInput);
    EXPECT_NE(err.find(sitePlan + ": line 2, IP Address: "), std::string::npos) << err;
    EXPECT_NE(err.find(sitePlan + ": line 3, Position: "), std::string::npos) << err;
    EXPECT_NE(err.find(sitePlan + ": line 4, MAC Address: "), std::string::npos) << err;
    EXPECT_NE(err.find("korvoctl commission: nothing was sent"), std::string::npos);
    std::filesystem::remove(sitePlan);
    std::filesystem::remove(plan);
    std::filesystem::remove(table);
}

// "-" reads the plan or table from standard input (a pipe from discover),
// checked as a file is, with the same size limit.
TEST(KorvoctlCommandLine, DashReadsStandardInput)
{
    std::string out, err;
    std::istringstream plan(std::string(kHeader) +
                            "\r\nCAM001,02-4B-56-00-00-01,192.168.1.300,255.255.0.0,192.168.0.1,2.10\r\n");
    // The command reads from this local stream from here on, so the pointer has to be reset before
    // the stream goes out of scope; that is done at the end of the test.
    SetStandardInputForTesting(&plan);
    EXPECT_EQ(RunCtl({"apply", "-"}, out, err), kExitBadInput);
    // The "-" takes the place of the file name in the message; line and field are given as for a
    // file.
    EXPECT_NE(err.find("-: line 2, IP Address: bad IP address \"192.168.1.300\""), std::string::npos) << err;

    // One byte over the limit, the smallest input that has to be refused. The content does not
    // matter, since the size is checked first.
    std::istringstream huge(std::string(kInputFileMaxBytes + 1, 'x'));
    SetStandardInputForTesting(&huge);
    EXPECT_EQ(RunCtl({"table", "write", "CTL01", "-"}, out, err), kExitBadInput);
    EXPECT_NE(err.find("standard input: more than 16 MB"), std::string::npos) << err;
    EXPECT_NE(err.find("nothing was read"), std::string::npos) << err;
    SetStandardInputForTesting(nullptr);
}

// A list saved by Windows PowerShell 5.1's '>' is UTF-16 with a byte-order
// mark: read as the same list; what cannot be a device's text is refused in
// one sentence naming its line.
TEST(KorvoctlCommandLine, Utf16InputIsReadAsTheSameText)
{
    // Turns each byte into one 16-bit unit with a zero high byte, which is right for Latin-1 text
    // because its byte values equal the code points. "A" (0x41) becomes 41 00 in little endian and
    // 00 41 in big endian, after the matching byte-order mark.
    const auto utf16 = [](const std::string& text, bool littleEndian) {
        std::string out = littleEndian ? "\xFF\xFE" : "\xFE\xFF";
        for (char c : text) {
            // The braces make a string of these two characters; parentheses would be read as a
            // count and a character.
            const std::string unit{c, '\0'};
            out += littleEndian ? unit : std::string{'\0', c};
        }
        return out;
    };
    const std::string list = std::string(kHeader) + "\r\nCAM001,02-4B-56-00-00-01,192.168.1.10,255.255.0.0,,2.10\r\n";
    struct Case {
        const char* what;
        std::string input;
        bool ok;
        std::string expected;  // the text, or a part of the reason
    };
    const Case cases[] = {
        {"UTF-16 little endian", utf16(list, true), true, list},
        {"UTF-16 big endian", utf16(list, false), true, list},
        {"Latin-1 letters", utf16("Gr\xFC\xDF", true), true, "Gr\xFC\xDF"},
        {"8-bit text stays as it is", list, true, list},
        {"a character beyond Latin-1 on line 2", utf16("a\r\n", true) + std::string("\x98\x03", 2), false,
         "line 2 holds a character no device name or address can hold"},
        {"odd number of bytes", utf16(list, true) + "x", false, "odd number of bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A copy, because decoding replaces the text in place and the case itself is constant.
        std::string content = c.input;
        std::string error;
        EXPECT_EQ(DecodeUtf16Input(content, error), c.ok);
        if (c.ok) {
            EXPECT_EQ(content, c.expected);
        } else {
            EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        }
    }
    // Through a command: the same check and refusal as the 8-bit file.
    const std::string plan = TempPath("plan-utf16.csv");
    // Binary mode matters here beyond line ends: an extra byte inserted before a 0x0A would shift
    // all following 16-bit units by one byte.
    std::ofstream(plan, std::ios::binary)
        << utf16(std::string(kHeader) + "\r\nCAM001,02-4B-56-00-00-01,192.168.1.300,255.255.0.0,192.168.0.1,2.10\r\n",
                 true);
    std::string out, err;
    EXPECT_EQ(RunCtl({"apply", plan}, out, err), kExitBadInput);
    EXPECT_NE(err.find(plan + ": line 2, IP Address: bad IP address \"192.168.1.300\""), std::string::npos) << err;
    std::filesystem::remove(plan);
}

TEST(KorvoctlCommandLine, DiffOfTwoFiles)
{
    const std::string a = TempPath("a.csv");
    const std::string b = TempPath("b.csv");
    const std::vector<DeviceRecord> cams{Device("CAM001", "02-4B-56-00-00-01", "192.168.1.10")};
    std::vector<DeviceRecord> changed = cams;
    // The one difference between the two files, so the diff has to be exactly one line.
    changed[0].mask = AddressFromText("255.255.255.0");
    std::ofstream(a, std::ios::binary) << DiscoveryCsv(cams, {});
    std::ofstream(b, std::ios::binary) << DiscoveryCsv(changed, {});
    std::string out, err;
    // A file compared with itself: no output and exit code 0, while a difference gives a code of
    // its own below, so a script can tell the two apart without reading the text.
    EXPECT_EQ(RunCtl({"diff", a, a}, out, err), kExitOk);
    EXPECT_EQ(out, "");
    EXPECT_EQ(RunCtl({"diff", a, b}, out, err), kExitIncomplete);
    EXPECT_EQ(out, "changed camera 02-4B-56-00-00-01 (CAM001) Subnet Mask: 255.255.0.0 -> 255.255.255.0\n");
    std::ofstream(b, std::ios::binary) << "junk\r\n";
    EXPECT_EQ(RunCtl({"diff", a, b}, out, err), kExitBadInput);
    EXPECT_NE(err.find(b + ": line 1: not a camera list or controller list header"), std::string::npos) << err;
    std::filesystem::remove(a);
    std::filesystem::remove(b);
}

}  // namespace
}  // namespace korvo::ctl

namespace korvo::ctl {
namespace {

TEST(KorvoctlExit, SocketFailuresEndWithTheNetworkCodeAndSayWhy)
{
    // Several socket exit codes have to end in the one network exit code, so the text must keep
    // what the single code loses: a reason and the original number.
    struct Case {
        int socketCode;
        const char* reason;
    } cases[] = {
        {kExitCreateSocket, "could not be created"},
        {kExitSocketOption, "was refused"},
        {kExitTimeToLive, "time-to-live was refused"},
        {kExitBindOrReceive, "could not be bound to its port, or receiving failed"},
        {kExitCloseSocket, "could not be closed"},
    };
    for (const Case& c : cases) {
        std::ostringstream err;
        // No exit code in the table below is -1, so the value shows whether the callback ran at
        // all.
        int ended = -1;
        // The callback records the code instead of ending the process, which lets ExitProcess
        // return here and the loop go on.
        RouteSocketFailures(err, [&](int code) { ended = code; });
        platform::ExitProcess(c.socketCode);
        // The handler refers to "err" and "ended", which end with this pass of the loop, so it is
        // taken out before they go.
        platform::SetExitHandler({});
        EXPECT_EQ(ended, kExitNetwork) << c.socketCode;
        EXPECT_NE(err.str().find(c.reason), std::string::npos) << err.str();
        EXPECT_NE(err.str().find("(code " + std::to_string(c.socketCode) + ")"), std::string::npos) << err.str();
    }
}

TEST(KorvoctlExit, AnInterruptedRunExitsWith128PlusTheSignal)
{
    for (const korvotest::SignalExit& c : korvotest::InterruptSignalCases()) {
        platform::SetInterruptedForTesting(true, c.signal);
        EXPECT_TRUE(platform::Interrupted());
        EXPECT_EQ(platform::InterruptExitStatus(), c.status) << c.signal;
    }
    platform::SetInterruptedForTesting(false);
    EXPECT_FALSE(platform::Interrupted());
}

}  // namespace
}  // namespace korvo::ctl
