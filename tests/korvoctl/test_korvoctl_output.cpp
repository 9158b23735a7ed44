// korvoctl's output for people and scripts without a network: progress
// lines and countdowns, the discovery table's widths, JSON words, the camera
// table file checks and the refusals made before anything is sent.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "model/DottedAddress.h"
#include "lists/DeviceListCsv.h"
#include "tests/korvoctl/RunCtl.h"
#include "tools/korvoctl/CtlCommands.h"
#include "tools/korvoctl/CommandOutcome.h"
#include "tools/korvoctl/CtlFormat.h"
#include "tools/korvoctl/CtlPlan.h"
#include "tools/korvoctl/CtlProgress.h"
#include "tools/korvoctl/CtlTableFile.h"

namespace korvo::ctl {
namespace {

using std::chrono::milliseconds;

DeviceRecord Device(const std::string& name, const std::string& mac, const std::string& ip,
                    const std::string& version, const std::string& model)
{
    DeviceRecord r;
    r.name = name;
    r.mac = mac;
    r.ip = AddressFromText(ip);
    r.mask = AddressFromText("255.255.0.0");
    r.gateway = AddressFromText(version == "2.01" ? "0.0.0.0" : "192.168.100.254");
    r.version = version;
    r.model = model;
    r.writable = 1;
    return r;
}

TEST(KorvoctlProgress, ACountdownOnATerminalAndPlainLinesOnAPipe)
{
    const DeviceAnswer refused{AnswerKind::Refused, "Write protected", {}};
    const auto run = [&](bool terminal) {
        std::ostringstream out;
        CProgress progress(out, terminal);
        CProgressListener listener(progress, [](const std::string&) { return std::string("CAM001"); });
        progress.BeginWait("waiting up to 5 s for 2 devices\xE2\x80\xA6");
        listener.Waiting(milliseconds(5000));
        listener.Waiting(milliseconds(4990));  // the same second: not drawn again
        listener.Waiting(milliseconds(3200));
        listener.Answered("02-4B-56-00-00-01", refused);
        listener.Waiting(milliseconds(900));
        progress.EndWait();
        progress.Line("no answer from 1 device");
        return out.str();
    };
    EXPECT_EQ(run(false),
              "waiting up to 5 s for 2 devices\xE2\x80\xA6\n"
              "02-4B-56-00-00-01 CAM001: refused \"Write protected\"\n"
              "no answer from 1 device\n");
    EXPECT_EQ(run(true),
              "\rwaiting up to 5 s for 2 devices\xE2\x80\xA6\x1b[K"
              "\rwaiting up to 5 s for 2 devices\xE2\x80\xA6 5 s left\x1b[K"
              "\rwaiting up to 5 s for 2 devices\xE2\x80\xA6 4 s left\x1b[K"
              "\r02-4B-56-00-00-01 CAM001: refused \"Write protected\"\x1b[K\n"
              "\rwaiting up to 5 s for 2 devices\xE2\x80\xA6 4 s left\x1b[K"
              "\rwaiting up to 5 s for 2 devices\xE2\x80\xA6 1 s left\x1b[K"
              "\rwaiting up to 5 s for 2 devices\xE2\x80\xA6\x1b[K\n"
              "no answer from 1 device\n");
}

// True when the text holds a byte a terminal acts on: C0 controls, DEL, or
// a C1 control (U+0080-U+009F, written in UTF-8 as C2 80-9F).
bool HasTerminalControl(const std::string& text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Where char is signed, a byte such as 0xC3 is negative and would pass as less than 0x20;
        // the cast keeps accented letters from counting as controls.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // Newline is let through because the checked output breaks its own lines with it; a
        // newline inside device text is covered by the exact "a\nb" case below.
        if ((c < 0x20 && c != '\n') || c == 0x7F)
            return true;
        // In well-formed UTF-8 the byte after C2 is at least 80, so the upper bound is enough: C2
        // 9B counts as a control, C2 A0 does not.
        if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0)
            return true;
    }
    return false;
}

TEST(KorvoctlTerminal, DeviceBytesReachTheTerminalEscaped)
{
    struct Case {
        std::string bytes;
        std::string shown;
    };
    const Case cases[] = {
        {"CAM001", "CAM001"},
        {"\x1b[2J", "\\x1B[2J"},                           // clears the screen
        {"\x1b]0;owned\x07", "\\x1B]0;owned\\x07"},         // sets the window title
        {"\x1b]52;c;Y2FsYw==\x07", "\\x1B]52;c;Y2FsYw==\\x07"},  // sets the clipboard
        {"ok\rFAKE", "ok\\x0DFAKE"},                       // overwrites its own line
        {"ab\b\bxy", "ab\\x08\\x08xy"},
        {"a\nb", "a\\x0Ab"},
        {"\x9b" "2J", "\\x9B2J"},                           // C1 control sequence introducer
        {"\x7f", "\\x7F"},
        {"caf\xE9", "caf\xC3\xA9"},                         // Latin-1 shown as UTF-8
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShownText(c.bytes), c.shown) << c.shown;

    const std::string hostile = "\x1b]0;x\x07\r\x9b";
    std::ostringstream out;
    CProgress progress(out, false);
    CProgressListener listener(progress, [&](const std::string&) { return hostile; });
    listener.Answered("02-4B-56-00-00-01", DeviceAnswer{AnswerKind::Refused, hostile, {}});
    EXPECT_FALSE(HasTerminalControl(out.str())) << out.str();

    const std::vector<DeviceRecord> cameras{Device(hostile, "02-4B-56-00-00-01", "192.168.100.100", "2.10", "IPCARD")};
    EXPECT_FALSE(HasTerminalControl(DiscoveryTable(cameras, {}, 0)));
    EXPECT_FALSE(HasTerminalControl(DiscoveryTable(cameras, {}, 80)));
    DeviceChange change;
    change.change = ChangeKind::Changed;
    change.mac = "02-4B-56-00-00-01";
    change.name = hostile;
    change.fields.push_back({"Name", hostile, "CAM001"});
    EXPECT_FALSE(HasTerminalControl(DiffText({change})));
}

TEST(KorvoctlFormat, DiscoveryTableFitsTheWidthGiven)
{
    // The widest cells the devices can report: 8-character names, 15-character
    // addresses, a model name.
    std::vector<DeviceRecord> cameras{Device("CAMERA01", "02-4B-56-00-00-01", "192.168.100.100", "2.10", "IPCARD"),
                                      Device("CAM4", "02-4B-56-00-00-04", "192.168.100.101", "2.01", "IPCARD")};
    cameras[1].mask = AddressFromText("255.0.255.0");  // no prefix: shown whole
    const std::vector<DeviceRecord> controllers{
        Device("CTL01", "02-4B-56-01-00-01", "192.168.100.200", "2.10", "ST-HUB80")};

    // Width 0 means no limit, so the table may pass 80 columns. Any width the full table fits in,
    // such as 200, must give the same text.
    const std::string full = DiscoveryTable(cameras, controllers, 0);
    EXPECT_GT(TextWidth(full), 80u);
    EXPECT_NE(full.find("Subnet Mask"), std::string::npos);
    EXPECT_NE(full.find("ST-HUB80"), std::string::npos);
    EXPECT_EQ(DiscoveryTable(cameras, controllers, 200), full);

    const std::string compact = DiscoveryTable(cameras, controllers, 80);
    std::istringstream lines(compact);
    for (std::string line; std::getline(lines, line);) {
        if (line.find("255.0.255.0") == std::string::npos) {
            EXPECT_LE(TextWidth(line), 80u) << line;
        }
    }
    EXPECT_NE(compact.find("CAMERA01  02-4B-56-00-00-01  192.168.100.100/16  192.168.100.254  2.10  yes"),
              std::string::npos)
        << compact;
    // Software without a gateway setting: an empty gateway, not 0.0.0.0.
    EXPECT_NE(compact.find("CAM4      02-4B-56-00-00-04  192.168.100.101/255.0.255.0                   2.01  yes"),
              std::string::npos)
        << compact;
    EXPECT_EQ(full.find("0.0.0.0"), std::string::npos) << full;
}

TEST(KorvoctlFormat, ApplySummaryFitsTheWidthGiven)
{
    Fleet fleet;
    fleet.cameras = {Device("CAM001", "02-4B-56-00-00-01", "192.168.1.10", "2.10", "IPCARD"),
                     Device("CAM002", "02-4B-56-00-00-02", "192.168.1.11", "2.10", "IPCARD")};
    fleet.hostAddress = "10.231.0.1";
    const std::string header = DeviceListHeader(DeviceListKind::Camera);
    CheckedPlan plan = CheckPlan({header, "DOOR0001,02-4B-56-00-00-01,192.168.200.200,255.255.255.0,192.168.200.1,",
                                  "CAM002,02-4B-56-00-00-02,192.168.1.11,255.255.0.0,192.168.100.254,"},
                                 fleet);
    ASSERT_TRUE(plan.problems.empty());
    plan.rows[0].sent = true;
    plan.rows[0].answer = {AnswerKind::Refused, "Write protected", {}};
    plan.rows[0].verifyNote = "reports name CAM001";
    plan.stage = RunStage::Done;
    for (const bool dryRun : {true, false}) {
        const std::string full = PlanSummaryTable(plan, dryRun, 0);
        EXPECT_GT(TextWidth(full), 80u);
        EXPECT_EQ(PlanSummaryTable(plan, dryRun, 300), full);
        const std::string compact = PlanSummaryTable(plan, dryRun, 80);
        EXPECT_LE(TextWidth(compact), 80u) << compact;
        EXPECT_NE(compact.find("\n      name CAM001 -> DOOR0001\n      ip 192.168.1.10 -> 192.168.200.200\n"
                               "      mask 255.255.0.0 -> 255.255.255.0\n      gateway 192.168.100.254 -> 192.168.200.1\n"),
                  std::string::npos)
            << compact;
        if (!dryRun) {
            EXPECT_NE(compact.find("2     02-4B-56-00-00-01  send       refused  no\n"), std::string::npos) << compact;
            EXPECT_NE(compact.find("192.168.200.1\n      reports name CAM001\n3 "), std::string::npos) << compact;
        }
    }
    // A long skip reason is broken at blanks.
    CheckedPlan skipped = CheckPlan({header, "CAM001,02-4B-56-00-00-01,192.168.1.11,255.255.0.0,192.168.100.254,"},
                                    fleet);
    skipped.rows[0].skipReason += " and a second reason long enough to need a line of its own here";
    const std::string text = PlanSummaryTable(skipped, true, 60);
    EXPECT_LE(TextWidth(text), 60u) << text;
    EXPECT_NE(text.find("      IP Address: 192.168.1.11 is used by camera"), std::string::npos) << text;
}

TEST(KorvoctlFormat, JsonStateIsAWordAndNoGatewayIsEmpty)
{
    std::vector<DeviceRecord> cameras{Device("CAM1", "02-4B-56-00-00-01", "192.168.1.10", "2.01", "IPCARD")};
    cameras[0].state = kStatusAddressConflict;
    const std::string json = DiscoveryJson(cameras, {});
    // The characters after each value are part of the check: the gateway key stays in place with
    // an empty value and another key after it, and the state closes the object.
    EXPECT_NE(json.find("\"gateway\": \"\", "), std::string::npos) << json;
    EXPECT_NE(json.find("\"state\": \"conflict\"}"), std::string::npos) << json;
    // Every state has its own word.
    std::vector<std::string> words;
    // A state added to the range without a word fails as "unknown", and one that borrows another
    // state's word fails the count.
    for (int s = kStatusFirst; s <= kStatusLast; ++s) {
        const std::string word = DeviceStateName(static_cast<DeviceStatus>(s));
        EXPECT_NE(word, "unknown") << s;
        EXPECT_EQ(std::count(words.begin(), words.end(), word), 0) << word;
        words.push_back(word);
    }
}

TEST(KorvoctlTableFile, ListFilesAndMasksATableCannotKeep)
{
    const std::string comment = kCameraTableCsvComment;
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        std::vector<std::string> problems;
    } cases[] = {
        {"an exported table", {comment, "Group1-1,CAM001,02-4B-56-00-00-01,192.168.1.10,255.255.255.0", "Group1-2,,,,"},
         {}},
        {"a camera list file",
         {DeviceListHeader(DeviceListKind::Camera), "CAM001,02-4B-56-00-00-01,192.168.1.10,255.255.0.0,0.0.0.0,2.10"},
         {"line 1: this is a camera list file (its first line is the list's header), not a camera table file"}},
        {"a controller list file with a byte-order mark",
         {"\xEF\xBB\xBF" + std::string(DeviceListHeader(DeviceListKind::Controller))},
         {"line 1: this is a controller list file (its first line is the list's header), not a camera table file"}},
        {"two edited masks",
         {comment, "Group1-1,CAM001,02-4B-56-00-00-01,192.168.1.10,255.255.0.0", "Group1-2,,,,",
          "Group1-3,CAM003,02-4B-56-00-00-03,192.168.1.12,255.0.0.0"},
         {"line 2, Subnet Mask: \"255.255.0.0\" cannot be written: a camera table keeps 255.255.255.0 for every camera",
          "line 4, Subnet Mask: \"255.0.0.0\" cannot be written: a camera table keeps 255.255.255.0 for every "
          "camera"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> described;
        for (const TableFileProblem& p : CheckTableFileLines(c.lines)) {
            described.push_back(DescribeTableFileProblem(p));
        }
        EXPECT_EQ(described, c.problems) << c.name;
    }
    EXPECT_EQ(ImportFailureReason({kImportLineCount, 105, 0, 0}), "105 camera lines; a camera table file has 100 or 112");
    EXPECT_EQ(ImportFailureReason({}), "");
}

TEST(KorvoctlCommandLine, RefusedBeforeTheNetworkWithOneExitCodeEach)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("korvoctl_refusals_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string plan = (folder / "plan.csv").string();
    std::ofstream(plan, std::ios::binary) << DeviceListHeader(DeviceListKind::Camera)
                                          << "\r\nCAM001,02-4B-56-00-00-01,192.168.1.10,255.255.0.0,0.0.0.0,2.10\r\n";
    const std::string aFile = (folder / "a-file").string();
    std::ofstream(aFile) << "x";
    struct Case {
        std::vector<std::string> args;
        int code;
        const char* out;  // "" : nothing on stdout
        const char* err;
    } cases[] = {
        {{}, kExitBadInput, "", "Usage: korvoctl"},
        {{"help", "bogus"}, kExitBadInput, "", "korvoctl help: no command \"bogus\""},
        {{"--version"}, kExitOk, "korvoctl 1.", ""},
        {{"--log", "logs", "discover"}, kExitBadInput, "", "--log takes its folder as --log=logs"},
        {{"--log=", "discover"}, kExitBadInput, "", "--log= needs a folder"},
        {{"--log=" + aFile, "discover"}, kExitBadInput, "", "is not a folder; nothing was sent"},
        {{"apply", plan, "--report", (folder / "missing" / "r.csv").string()}, kExitBadInput, "",
         "--report: "},
        {{"table", "read", "CTL01", "--out", (folder / "missing" / "t.csv").string()}, kExitBadInput, "",
         "--out: "},
        {{"discover", "--format", "csv", "--out", (folder / "missing" / "d.csv").string()}, kExitBadInput, "",
         "korvoctl discover: --out: "},
        {{"report", "--out", (folder / "r.html").string(), "--language", "fr"}, kExitBadInput, "",
         "korvoctl report: --language: fr: use en or zh"},
    };
    for (const Case& c : cases) {
        std::string out, err;
        EXPECT_EQ(RunCtl(c.args, out, err), c.code) << c.err;
        if (*c.out == '\0') {
            EXPECT_EQ(out, "") << c.err;
        } else {
            EXPECT_EQ(out.rfind(c.out, 0), 0u) << out;
        }
        EXPECT_NE(err.find(c.err), std::string::npos) << err;
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace korvo::ctl
