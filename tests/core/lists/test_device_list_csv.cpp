// Camera and controller list files: the exported bytes, the default export
// names, and reading a list file back as a plan with its problems.
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "files/CsvText.h"
#include "files/FileOperation.h"
#include "lists/DeviceListCsv.h"
#include "tests/support/TempFolder.h"

namespace korvo {
namespace {

// Fills the six exported columns, in a parameter order that puts the name before the MAC address
// as the file does.
DeviceRecord Record(const std::string& name, const std::string& mac, Address4 ip, Address4 mask, Address4 gateway,
                    const std::string& version)
{
    DeviceRecord r;
    r.name = name;
    r.mac = mac;
    r.ip = ip;
    r.mask = mask;
    r.gateway = gateway;
    r.version = version;
    return r;
}

// Two records that must survive a round trip. The second one covers the values that are allowed to
// be blank: an empty name and a gateway of all zeros. The MAC addresses differ, since a repeated
// one would be reported as a problem on reading.
std::vector<DeviceRecord> TwoCameras()
{
    return {Record("CAM1", "00-11-22-33-44-55", {192, 168, 0, 11}, {255, 255, 255, 0}, {192, 168, 0, 1}, "2.02"),
            Record("", "AA-BB-CC-DD-EE-FF", {10, 0, 0, 5}, {255, 0, 0, 0}, {0, 0, 0, 0}, "1.10")};
}

// The bytes the export command writes: each line through the file layer.
std::string WrittenBytes(const std::vector<std::string>& lines)
{
    // The folder object has to live until the bytes are read in the return statement, which is
    // evaluated before the locals are destroyed.
    korvotest::TempFolder folder;
    FileOperation file;
    file.SetPath(folder.Path() + "list.CSV");
    // EXPECT and not ASSERT, because the ASSERT macros return without a value and so cannot stand
    // in a function that returns one.
    EXPECT_TRUE(file.Open(FileOperation::OpenMode::Truncate));
    for (const std::string& line : lines) {
        EXPECT_EQ(file.SeekToEnd(), 0);
        // The text passed in ends with a bare \n, while the bytes compared by the tests end with
        // \r\n: the carriage return is added on the way through the file layer, not by
        // DeviceListExportLines.
        EXPECT_EQ(file.WriteText(line), 0);
    }
    // Closed before the bytes are read back, so that the comparison sees the finished file.
    file.Close();
    return korvotest::ReadBytes(file.Path());
}

// The lines the import command reads from those bytes.
std::vector<std::string> ReadBack(const std::string& bytes)
{
    korvotest::TempFolder folder;
    korvotest::WriteBytes(folder.Path() + "plan.CSV", bytes);
    FileOperation file;
    file.SetPath(folder.Path() + "plan.CSV");
    EXPECT_TRUE(file.Open(FileOperation::OpenMode::Keep));
    std::vector<std::string> lines;
    std::string line;
    // A result of 0 means a line was read; any other value ends the loop. The lines arrive without
    // their line ends, which the plan reader depends on: a header with a \r left on it is refused
    // as a wrong header.
    while (file.ReadLine(line) == 0)
        lines.push_back(line);
    return lines;
}

TEST(DeviceListCsvTest, ExportWritesHeaderAndRowsInDisplayOrderWithCrLf)
{
    // Checks the finished bytes, header and line ends included. An empty name still keeps its
    // column, so the second row starts with a comma.
    const std::string cameras = WrittenBytes(DeviceListExportLines(DeviceListKind::Camera, TwoCameras()));
    EXPECT_EQ(cameras,
              "Camera Name,MAC Address,IP Address,Subnet Mask,Gateway address,Version\r\n"
              "CAM1,00-11-22-33-44-55,192.168.0.11,255.255.255.0,192.168.0.1,2.02\r\n"
              ",AA-BB-CC-DD-EE-FF,10.0.0.5,255.0.0.0,0.0.0.0,1.10\r\n");

    // Swapping the records shows that the export follows the order it is given and does not sort
    // by name, MAC or IP address.
    std::vector<DeviceRecord> reversed = TwoCameras();
    std::swap(reversed[0], reversed[1]);
    // Looks at the lines before they pass through the file layer, so they end with \n alone here.
    const std::vector<std::string> lines = DeviceListExportLines(DeviceListKind::Controller, reversed);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Controller Name,MAC Address,IP Address,Subnet Mask,Gateway address,Version\n");
    EXPECT_EQ(lines[1], ",AA-BB-CC-DD-EE-FF,10.0.0.5,255.0.0.0,0.0.0.0,1.10\n");

    // Grid texts are written as they stand, unapplied edits included.
    const std::vector<std::string> edited = DeviceListExportLines(
        DeviceListKind::Camera, std::vector<DeviceListRow>{{"NEW", "00-11-22-33-44-55", "192.168.0.", "", "x", ""}});
    // The half-typed 192.168.0. and the gateway x come out unchanged, and the empty mask and
    // version still take up their columns, hence the double comma and the comma at the end. Using
    // at() makes a missing row throw instead of reading past the end.
    EXPECT_EQ(edited.at(1), "NEW,00-11-22-33-44-55,192.168.0.,,x,\n");
}

TEST(DeviceListCsvTest, EmptyListGivesTheHeaderOnly)
{
    // The element type is spelled out because DeviceListExportLines takes records as well as rows
    // of text, and a bare {} would not say which is meant.
    EXPECT_EQ(WrittenBytes(DeviceListExportLines(DeviceListKind::Camera, std::vector<DeviceRecord>{})),
              "Camera Name,MAC Address,IP Address,Subnet Mask,Gateway address,Version\r\n");
    EXPECT_EQ(DeviceListExportLines(DeviceListKind::Controller, std::vector<DeviceListRow>{}),
              std::vector<std::string>{
                  "Controller Name,MAC Address,IP Address,Subnet Mask,Gateway address,Version\n"});
}

TEST(DeviceListCsvTest, DefaultExportNames)
{
    // The path is folder, prefix, time stamp and .CSV joined as they are: the folder must bring
    // its own trailing slash, and the prefix its own underscore.
    EXPECT_EQ(DefaultExportPath("/opt/tool/", DeviceListFilePrefix(DeviceListKind::Controller), "201712011530"),
              "/opt/tool/ControllerList_201712011530.CSV");
    EXPECT_EQ(DefaultExportPath("/opt/tool/", DeviceListFilePrefix(DeviceListKind::Camera), "202612082205"),
              "/opt/tool/CameraList_202612082205.CSV");
    EXPECT_EQ(DefaultExportPath("/d/", CameraTableFilePrefix("CAM1"), "201712011530"), "/d/CAM1_201712011530.CSV");
    // A controller's name is the device's: it never leaves the folder.
    const std::pair<const char*, const char*> names[] = {
        {"../x", ".._x_"}, {"..", "___"}, {".", "__"}, {"a/b\\c", "a_b_c_"}, {"C:x", "C_x_"},
        {"a*?\"<>|", "a_______"}, {"a\tb", "a_b_"}, {"cam.1", "cam.1_"}, {"", "_"},
    };
    // Separators, wildcards, quotes, the colon, angle brackets, the bar and the tab each turn into
    // one underscore, and one more is added at the end. Dots stay inside a longer name, so ../x
    // gives .._x_ and cam.1 gives cam.1_, but a name that is only . or .. has its dots replaced
    // too: .. gives ___.
    for (const auto& [name, prefix] : names)
        EXPECT_EQ(CameraTableFilePrefix(name), prefix) << name;

    std::tm local{};
    // std::tm counts years from 1900 and months from 0, so month 11 is December and the stamp
    // starts with 201712.
    local.tm_year = 2017 - 1900;
    local.tm_mon = 11;
    local.tm_mday = 1;
    local.tm_hour = 15;
    local.tm_min = 30;
    // The seconds do not show in the expected stamp, which ends with the minutes: 201712011530.
    local.tm_sec = 42;
    // A negative value lets mktime work out whether daylight saving time applies; a fixed 0 or 1
    // could shift the hour on some machines.
    local.tm_isdst = -1;
    // Built from local time, so that the local stamp in the file name is 1530 whatever time zone
    // the test runs in.
    const std::time_t when = std::mktime(&local);
    // The time source is static and so outlasts this test. The lambda holds when by value and
    // keeps no reference to a local.
    FileOperation::SetTimeSource([when] { return when; });
    EXPECT_EQ(DefaultExportPath("/x/", DeviceListFilePrefix(DeviceListKind::Controller)),
              "/x/ControllerList_201712011530.CSV");
    // Takes the fixed time away again; otherwise later tests in the same process would still get
    // it.
    FileOperation::SetTimeSource({});
}

// Sends records through export, file bytes, line reading and plan building, and compares every
// field the plan keeps. The version is written but has no counterpart among the checked entry
// fields.
TEST(DeviceListCsvTest, ExportedFileReadsBackAsPlan)
{
    for (DeviceListKind kind : {DeviceListKind::Camera, DeviceListKind::Controller}) {
        const std::vector<DeviceRecord> records = TwoCameras();
        const std::vector<std::string> lines = ReadBack(WrittenBytes(DeviceListExportLines(kind, records)));
        const DeviceListPlan plan = ReadDeviceListPlan(lines, kind);
        // The streamed message is evaluated only when the check fails, so front() is not called on
        // an empty problem list.
        ASSERT_TRUE(plan.Ok()) << DescribeProblem(plan.problems.front());
        EXPECT_EQ(plan.kind, kind);
        ASSERT_EQ(plan.entries.size(), records.size());
        for (std::size_t i = 0; i < records.size(); ++i) {
            const DevicePlanEntry& e = plan.entries[i];
            EXPECT_EQ(e.line, static_cast<int>(i + 2));
            EXPECT_EQ(e.mac, records[i].mac);
            EXPECT_EQ(e.name, records[i].name);
            EXPECT_EQ(e.ip, records[i].ip);
            EXPECT_EQ(e.mask, records[i].mask);
            EXPECT_EQ(e.gateway, records[i].gateway);
        }
    }
    // The header decides the kind when none is expected.
    EXPECT_EQ(ReadDeviceListPlan(csv::StripLineEnds(DeviceListExportLines(DeviceListKind::Controller, TwoCameras())))
                  .kind,
              DeviceListKind::Controller);
    // The empty list reads back as an empty plan.
    const DeviceListPlan empty =
        ReadDeviceListPlan(csv::StripLineEnds(DeviceListExportLines(DeviceListKind::Camera, std::vector<DeviceRecord>{})));
    // A header with nothing below it is a valid empty list, in contrast to a file without a
    // header, which is reported as EmptyFile.
    EXPECT_TRUE(empty.Ok());
    EXPECT_TRUE(empty.entries.empty());
}

// Each case makes one mistake and wants one problem back, compared in all its fields. This fixes
// which rule answers first: an unquoted comma in a name gives seven fields and so LongLine, while
// the same comma inside quotes leaves six fields and is refused by the name rule.
TEST(DeviceListCsvTest, BadFilesReportLineFieldAndProblem)
{
    // DeviceListHeader gives the header without a line end, unlike the first element of
    // DeviceListExportLines, so it can be used directly as a line that has been read.
    const std::string header = DeviceListHeader(DeviceListKind::Camera);
    const std::string good = "CAM1,00-11-22-33-44-55,192.168.0.11,255.255.255.0,192.168.0.1,2.02";
    using E = DeviceListError;
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        // In order: the error, the line, the column name, the offending text, the judge code and
        // the earlier line of a duplicate. Problems of the whole line leave the column empty and
        // carry the whole line as text. The judge code alone does not identify a problem: 1008
        // occurs with a bad address, mask, host part and gateway.
        DeviceListProblem problem;
    };
    const std::vector<Case> cases = {
        {"empty file", {}, {E::EmptyFile, 1, "", "", 0, 0}},
        {"wrong header", {"Name,MAC,IP", good}, {E::WrongHeader, 1, "", "Name,MAC,IP", 0, 0}},
        {"controller header where a camera list is wanted",
         {DeviceListHeader(DeviceListKind::Controller), good},
         {E::WrongHeader, 1, "", DeviceListHeader(DeviceListKind::Controller), 0, 0}},
        {"header with a line end left", {header + "\r", good}, {E::WrongHeader, 1, "", header + "\r", 0, 0}},
        {"short line", {header, good, "CAM2,00-11-22-33-44-66,192.168.0.12"},
         {E::ShortLine, 3, "", "CAM2,00-11-22-33-44-66,192.168.0.12", 0, 0}},
        {"comma in a name", {header, "A,B,00-11-22-33-44-66,192.168.0.12,255.255.255.0,0.0.0.0,2.02"},
         {E::LongLine, 2, "", "A,B,00-11-22-33-44-66,192.168.0.12,255.255.255.0,0.0.0.0,2.02", 0, 0}},
        {"only blank lines", {"", " \t", ""}, {E::EmptyFile, 1, "", "", 0, 0}},
        {"byte-order mark before a wrong header", {"\xEF\xBB\xBFName,MAC", good},
         {E::WrongHeader, 1, "", "Name,MAC", 0, 0}},
        {"unterminated quote", {header, "\"CAM1,00-11-22-33-44-55,192.168.0.11,255.255.255.0,192.168.0.1,2.02"},
         {E::UnterminatedQuote, 2, "", "\"CAM1,00-11-22-33-44-55,192.168.0.11,255.255.255.0,192.168.0.1,2.02", 0, 0}},
        {"text after a closing quote", {header, "\"CAM\"1,00-11-22-33-44-55,192.168.0.11,255.255.255.0,192.168.0.1,2.02"},
         {E::TextAfterQuote, 2, "", "\"CAM\"1,00-11-22-33-44-55,192.168.0.11,255.255.255.0,192.168.0.1,2.02", 0, 0}},
        {"quoted comma in a name", {header, "\"A,B\",00-11-22-33-44-66,192.168.0.12,255.255.255.0,0.0.0.0,2.02"},
         {E::BadName, 2, "Camera Name", "A,B", 1005, 0}},
        {"escaped quote in a name", {header, "\"A\"\"B\",00-11-22-33-44-66,192.168.0.12,255.255.255.0,0.0.0.0,2.02"},
         {E::BadName, 2, "Camera Name", "A\"B", 1005, 0}},
        {"quoted bad address", {header, "C,00-11-22-33-44-66,\"192.168.0.300\",255.255.255.0,0.0.0.0,"},
         {E::BadIpAddress, 2, "IP Address", "192.168.0.300", 1008, 0}},
        {"bad name", {header, "A:B,00-11-22-33-44-66,192.168.0.12,255.255.255.0,0.0.0.0,2.02"},
         {E::BadName, 2, "Camera Name", "A:B", 1005, 0}},
        {"long name", {header, "NINECHARS,00-11-22-33-44-66,192.168.0.12,255.255.255.0,0.0.0.0,2.02"},
         {E::BadName, 2, "Camera Name", "NINECHARS", 1003, 0}},
        {"bad MAC", {header, "C,00-11-22-33-44-6G,192.168.0.12,255.255.255.0,0.0.0.0,"},
         {E::BadMac, 2, "MAC Address", "00-11-22-33-44-6G", 1011, 0}},
        {"missing MAC", {header, "C,,192.168.0.12,255.255.255.0,0.0.0.0,"}, {E::BadMac, 2, "MAC Address", "", 1013, 0}},
        {"bad address", {header, "C,00-11-22-33-44-66,192.168.0,255.255.255.0,0.0.0.0,"},
         {E::BadIpAddress, 2, "IP Address", "192.168.0", 1006, 0}},
        {"bad mask", {header, "C,00-11-22-33-44-66,192.168.0.12,255.0.255.0,0.0.0.0,"},
         {E::BadSubnetMask, 2, "Subnet Mask", "255.0.255.0", 1008, 0}},
        {"broadcast address", {header, "C,00-11-22-33-44-66,192.168.0.255,255.255.255.0,0.0.0.0,"},
         {E::BadHostPart, 2, "IP Address", "192.168.0.255", 1008, 0}},
        {"bad gateway", {header, "C,00-11-22-33-44-66,192.168.0.12,255.255.255.0,0.0.0.1,"},
         {E::BadGateway, 2, "Gateway address", "0.0.0.1", 1008, 0}},
        {"duplicate MAC", {header, good, "CAM2,00-11-22-33-44-66,192.168.0.12,255.255.255.0,0.0.0.0,", good},
         {E::DuplicateMac, 4, "MAC Address", "00-11-22-33-44-55", 0, 2}},
        {"duplicate MAC in other letter case",
         {header, "A,aa-bb-cc-dd-ee-ff,10.0.0.2,255.0.0.0,0.0.0.0,", "B,AA-BB-CC-DD-EE-FF,10.0.0.3,255.0.0.0,0.0.0.0,"},
         {E::DuplicateMac, 3, "MAC Address", "AA-BB-CC-DD-EE-FF", 0, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DeviceListPlan plan = ReadDeviceListPlan(c.lines, DeviceListKind::Camera);
        // Exactly one problem also means that the good line below a refused header is not reported
        // on its own. ASSERT guards the index that follows.
        ASSERT_EQ(plan.problems.size(), 1u);
        EXPECT_EQ(plan.problems[0], c.problem) << DescribeProblem(plan.problems[0]);
        // The duplicate cases still yield entries for the lines before, so the plan need not be
        // empty; it must only leave out the line with the problem.
        for (const DevicePlanEntry& e : plan.entries)
            EXPECT_NE(e.line, c.problem.line) << "a line with a problem is no plan entry";
    }
}

TEST(DeviceListCsvTest, EveryBadLineIsReportedAndGoodLinesStay)
{
    const std::vector<std::string> lines = {
        DeviceListHeader(DeviceListKind::Controller),
        "CTL1,00-11-22-33-44-55,192.168.0.11,255.255.255.0,192.168.0.1,2.02",
        "CTL2,00-11-22-33-44-66,192.168.0.300,255.255.255.0,192.168.0.1,2.02",
        "CTL3,00-11-22-33-44-77,192.168.0.13,255.255.255.0,192.168.0.1",
        "CTL4,00-11-22-33-44-88,192.168.0.14,255.255.255.0,192.168.0.1,anything",
    };
    // No kind is passed, so the controller header decides it and is not held against an
    // expectation.
    const DeviceListPlan plan = ReadDeviceListPlan(lines);
    EXPECT_EQ(plan.kind, DeviceListKind::Controller);
    ASSERT_EQ(plan.problems.size(), 2u);
    EXPECT_EQ(plan.problems[0].line, 3);
    EXPECT_EQ(plan.problems[0].error, DeviceListError::BadIpAddress);
    EXPECT_EQ(plan.problems[0].judgeCode, 1008);
    EXPECT_EQ(plan.problems[1].line, 4);
    EXPECT_EQ(plan.problems[1].error, DeviceListError::ShortLine);
    ASSERT_EQ(plan.entries.size(), 2u);
    EXPECT_EQ(plan.entries[0].name, "CTL1");
    // The entry keeps its line in the file, not its position among the good lines. Its version is
    // the word anything, which shows that the reader does not judge that column.
    EXPECT_EQ(plan.entries[1].line, 5);
    EXPECT_EQ(plan.entries[1].gateway, (Address4{192, 168, 0, 1}));

    EXPECT_EQ(DescribeProblem(plan.problems[0]),
              "line 3, IP Address: bad IP address \"192.168.0.300\" (a part out of range)");
    // Built by hand to reach the wording for a duplicate: the last number, 2, becomes the line
    // pointed back to, and a judge code of 0 adds no reason in brackets.
    EXPECT_EQ(DescribeProblem({DeviceListError::DuplicateMac, 4, "MAC Address", "00-11-22-33-44-55", 0, 2}),
              "line 4, MAC Address: duplicate MAC address \"00-11-22-33-44-55\", as on line 2");
    // With an empty column name the comma and the column are left out, and the colon follows the
    // line number directly.
    EXPECT_EQ(DescribeProblem({DeviceListError::ShortLine, 7, "", "a,b", 0, 0}),
              "line 7: short line, six fields wanted \"a,b\"");
    // Unprintable bytes and the double quote are shown as \x and two upper-case hex digits: tab as
    // \x09, escape as \x1B, the quote as \x22. The text between the quotes of the message thus
    // stays printable and has a clear end.
    EXPECT_EQ(DescribeProblem({DeviceListError::BadName, 2, "Camera Name", "a\tb\x1b\"", 1004, 0}),
              "line 2, Camera Name: bad name \"a\\x09b\\x1B\\x22\" (a character outside printable ASCII)");
}

// The same camera line has to give the same entry however the file was dressed up: a byte-order
// mark, blank lines, or quotes around fields and header.
TEST(DeviceListCsvTest, ReaderTakesWhatOtherProgramsMakeOfTheFile)
{
    const std::string header = DeviceListHeader(DeviceListKind::Camera);
    const std::string good = "CAM1,00-11-22-33-44-55,192.168.0.11,255.255.255.0,192.168.0.1,2.02";
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        int line;  // the line of the one device
    };
    const std::vector<Case> cases = {
        {"byte-order mark", {"\xEF\xBB\xBF" + header, good}, 2},
        {"blank lines before, between and after", {"", header, " ", "\t \t", good, "", "  "}, 5},
        {"trailing blank line", {header, good, ""}, 2},
        {"quoted fields",
         {header, "\"CAM1\",\"00-11-22-33-44-55\",\"192.168.0.11\",\"255.255.255.0\",\"192.168.0.1\",\"2.02\""}, 2},
        {"quoted header", {"\"Camera Name\",\"MAC Address\",\"IP Address\",\"Subnet Mask\",\"Gateway address\",\"Version\"", good}, 2},
        {"comma inside a quoted version", {header, "CAM1,00-11-22-33-44-55,192.168.0.11,255.255.255.0,192.168.0.1,\"2,02\""}, 2},
        {"escaped quote inside a quoted version",
         {header, "CAM1,00-11-22-33-44-55,192.168.0.11,255.255.255.0,192.168.0.1,\"v\"\"2\"\"\""}, 2},
        {"byte-order mark, quoted header and blank line",
         {"\xEF\xBB\xBF\"Camera Name\",\"MAC Address\",\"IP Address\",\"Subnet Mask\",\"Gateway address\",\"Version\"", "",
          good},
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DeviceListPlan plan = ReadDeviceListPlan(c.lines, DeviceListKind::Camera);
        ASSERT_TRUE(plan.Ok()) << DescribeProblem(plan.problems.front());
        // One entry and no problem also proves that the quoted comma in the version did not split
        // the line into a seventh field.
        ASSERT_EQ(plan.entries.size(), 1u);
        const DevicePlanEntry& e = plan.entries[0];
        EXPECT_EQ(e.line, c.line);
        EXPECT_EQ(e.kind, DeviceListKind::Camera);
        EXPECT_EQ(e.name, "CAM1");
        EXPECT_EQ(e.mac, "00-11-22-33-44-55");
        EXPECT_EQ(e.ip, (Address4{192, 168, 0, 11}));
        EXPECT_EQ(e.mask, (Address4{255, 255, 255, 0}));
        EXPECT_EQ(e.gateway, (Address4{192, 168, 0, 1}));
    }
}

// Tests the splitter alone, including the fields it leaves behind when it fails.
TEST(DeviceListCsvTest, QuotedFieldSplitting)
{
    struct Case {
        const char* line;
        csv::QuotedSplit result;
        std::vector<std::string> fields;
    };
    using Q = csv::QuotedSplit;
    // A doubled quote inside a quoted field stands for one quote, so four quotes in a row are an
    // opening one, a pair and a closing one, giving a single quote as data. In a,"b"" the pair
    // uses up both quotes and nothing closes the field. An unterminated field takes in the rest of
    // the line, commas included; text after a closing quote stops the splitting, so only the first
    // field is returned.
    const std::vector<Case> cases = {
        {"a,b,,c", Q::Ok, {"a", "b", "", "c"}},
        {"\"a,b\",c", Q::Ok, {"a,b", "c"}},
        {"\"a\"\"b\",\"\"", Q::Ok, {"a\"b", ""}},
        {"a,\"b\",", Q::Ok, {"a", "b", ""}},
        {"a\"b,c", Q::Ok, {"a\"b", "c"}},  // a quote inside an unquoted field is data
        {"\"\"\"\"", Q::Ok, {"\""}},
        {"a,\"b,c", Q::Unterminated, {"a", "b,c"}},
        {"a,\"b\"\"", Q::Unterminated, {"a", "b\""}},
        {"\"a\"b,c", Q::TextAfterQuote, {"a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Starts with an old value to show that the call replaces the content of the vector and
        // does not append to it.
        std::vector<std::string> fields{"left over"};
        EXPECT_EQ(csv::SplitQuotedFields(c.line, fields), c.result);
        EXPECT_EQ(fields, c.fields);
    }
}

// The camera list, then the controller list, as korvoctl discover writes them.
std::vector<std::string> BothLists(const std::vector<DeviceRecord>& cameras, const std::vector<DeviceRecord>& controllers)
{
    // Each list brings its own header, so the second header ends up in the middle of the lines and
    // the reader has to switch kind there.
    std::vector<std::string> lines = DeviceListExportLines(DeviceListKind::Camera, cameras);
    for (const std::string& line : DeviceListExportLines(DeviceListKind::Controller, controllers))
        lines.push_back(line);
    return lines;
}

// Its MAC address differs from both cameras, because duplicates are looked for across the two
// lists.
std::vector<DeviceRecord> OneController()
{
    return {Record("CTL1", "02-00-00-00-01-01", {192, 168, 0, 200}, {255, 255, 255, 0}, {192, 168, 0, 1}, "2.10")};
}

TEST(DeviceListCsvTest, BothListsOfOneFileReadBackAsOnePlan)
{
    const std::vector<DeviceRecord> cameras = TwoCameras();
    const std::vector<DeviceRecord> controllers = OneController();
    const std::vector<std::string> lines = ReadBack(WrittenBytes(BothLists(cameras, controllers)));
    // Two headers, two cameras and one controller.
    ASSERT_EQ(lines.size(), 5u);
    const DeviceListPlan plan = ReadDeviceListPlan(lines);
    ASSERT_TRUE(plan.Ok()) << DescribeProblem(plan.problems.front());
    // The plan takes the kind of the first list, while each entry carries the kind of the header
    // it stands under. With mixed set, code that needs the kind of a device must ask the entry.
    EXPECT_EQ(plan.kind, DeviceListKind::Camera);
    EXPECT_TRUE(plan.mixed);
    struct Want {
        DeviceListKind kind;
        int line;
        // A reference into cameras or controllers, which are locals of the test and outlive the
        // table.
        const DeviceRecord& record;
    };
    const std::vector<Want> want = {{DeviceListKind::Camera, 2, cameras[0]},
                                    {DeviceListKind::Camera, 3, cameras[1]},
                                    {DeviceListKind::Controller, 5, controllers[0]}};
    ASSERT_EQ(plan.entries.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        const DevicePlanEntry& e = plan.entries[i];
        EXPECT_EQ(e.kind, want[i].kind) << i;
        EXPECT_EQ(e.line, want[i].line) << i;
        EXPECT_EQ(e.mac, want[i].record.mac) << i;
        EXPECT_EQ(e.name, want[i].record.name) << i;
        EXPECT_EQ(e.ip, want[i].record.ip) << i;
        EXPECT_EQ(e.mask, want[i].record.mask) << i;
        EXPECT_EQ(e.gateway, want[i].record.gateway) << i;
    }

    // Empty lists in front do not hide the kind of the list that follows.
    const DeviceListPlan controllersOnly = ReadDeviceListPlan(csv::StripLineEnds(BothLists({}, controllers)));
    EXPECT_TRUE(controllersOnly.Ok());
    // Set although no camera was read: the two headers make a plan mixed, not the entries found
    // under them.
    EXPECT_TRUE(controllersOnly.mixed);
    ASSERT_EQ(controllersOnly.entries.size(), 1u);
    EXPECT_EQ(controllersOnly.entries[0].kind, DeviceListKind::Controller);
    // Two exported files joined, each starting with a byte-order mark.
    std::vector<std::string> joined = csv::StripLineEnds(BothLists(cameras, controllers));
    // Indexes 0 and 3 are the two headers, with the two camera rows between them. A mark is
    // therefore accepted on a later header as well as at the start of the file.
    joined[0] = "\xEF\xBB\xBF" + joined[0];
    joined[3] = "\xEF\xBB\xBF" + joined[3];
    const DeviceListPlan both = ReadDeviceListPlan(joined);
    EXPECT_TRUE(both.Ok());
    ASSERT_EQ(both.entries.size(), 3u);
    EXPECT_EQ(both.entries[2].kind, DeviceListKind::Controller);
    // One kind only is not mixed.
    EXPECT_FALSE(ReadDeviceListPlan(csv::StripLineEnds(DeviceListExportLines(DeviceListKind::Camera, cameras))).mixed);
}

// With a kind wanted, a header of the other kind is one problem and the rows under it are passed
// over silently, until a header of the wanted kind comes.
TEST(DeviceListCsvTest, ListOfTheKindNotWantedIsAProblemAndNotRead)
{
    const std::vector<std::string> lines = csv::StripLineEnds(BothLists(TwoCameras(), OneController()));
    struct Case {
        DeviceListKind expected;
        int headerLine;          // the line of the refused header
        std::vector<int> lines;  // the lines read as entries
    };
    const std::vector<Case> cases = {
        {DeviceListKind::Camera, 4, {2, 3}},
        {DeviceListKind::Controller, 1, {5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.expected));
        const DeviceListPlan plan = ReadDeviceListPlan(lines, c.expected);
        EXPECT_EQ(plan.kind, c.expected);
        // A refused list does not count towards mixed, even though both headers stand in the file.
        EXPECT_FALSE(plan.mixed);
        ASSERT_EQ(plan.problems.size(), 1u);
        EXPECT_EQ(plan.problems[0].error, DeviceListError::WrongHeader);
        EXPECT_EQ(plan.problems[0].line, c.headerLine);
        std::vector<int> read;
        for (const DevicePlanEntry& e : plan.entries) {
            read.push_back(e.line);
            EXPECT_EQ(e.kind, c.expected);
        }
        EXPECT_EQ(read, c.lines);
    }
}

// Problems of different sorts from both lists have to come out in one reading, sorted by line and
// not grouped by rule or by list.
TEST(DeviceListCsvTest, EveryProblemOfBothListsInOnePassInLineOrder)
{
    const std::vector<std::string> lines = {
        DeviceListHeader(DeviceListKind::Camera),
        "CAM1,00-11-22-33-44-55,192.168.0.11,255.255.255.0,192.168.0.1,2.02",
        "CAMERA_NINE,00-11-22-33-44-56,192.168.0.12,255.255.255.0,192.168.0.1,2.02",
        "",
        DeviceListHeader(DeviceListKind::Controller),
        "\"CTL1,00-11-22-33-44-57,192.168.0.13,255.255.255.0,192.168.0.1,2.02",
        "CTL2,00-11-22-33-44-58,192.168.0.14,255.255.255.0,192.168.0.1,2.02",
        "CTL3,00-11-22-33-44-55,192.168.0.15,255.255.255.0,192.168.0.1,2.02",
        "CTL4,00-11-22-33-44-59,192.168.0.16,255.255.255.0,192.168.0.1,\"2.02",
        "\"",
    };
    const DeviceListPlan plan = ReadDeviceListPlan(lines);
    const std::vector<std::string> want = {
        "line 3, Camera Name: bad name \"CAMERA_NINE\" (longer than 8 characters)",
        "line 6: unterminated quoted field \"\\x22CTL1,00-11-22-33-44-57,192.168.0.13,255.255.255.0,192.168.0.1,2.02\"",
        "line 8, MAC Address: duplicate MAC address \"00-11-22-33-44-55\", as on line 2",
        "line 9: unterminated quoted field \"CTL4,00-11-22-33-44-59,192.168.0.16,255.255.255.0,192.168.0.1,\\x222.02\"",
        "line 10: unterminated quoted field \"\\x22\"",
    };
    std::vector<std::string> got;
    for (const DeviceListProblem& p : plan.problems)
        got.push_back(DescribeProblem(p));
    // Comparing the whole vectors checks the order and the number of the problems along with their
    // wording.
    EXPECT_EQ(got, want);
    ASSERT_EQ(plan.entries.size(), 2u);
    EXPECT_EQ(plan.entries[0].line, 2);
    EXPECT_EQ(plan.entries[1].line, 7);
    EXPECT_EQ(plan.entries[1].kind, DeviceListKind::Controller);
}

// Replaces one field of a good row at a time, so the message can only come from that field. The
// wording is compared in full, the reason in brackets included.
TEST(DeviceListCsvTest, ProblemsNameTheRuleInWords)
{
    const std::string header = DeviceListHeader(DeviceListKind::Controller);
    // The seed row, one field replaced per case.
    const std::vector<std::string> seed = {"CTL1", "00-11-22-33-44-55", "192.168.0.11", "255.255.255.0", "192.168.0.1",
                                           "2.10"};
    struct Case {
        // Index of the column in seed, which has the order of the file: 0 is the name, 1 the MAC
        // address, up to 5 for the version.
        std::size_t field;
        std::string text;
        const char* message;
    };
    const std::vector<Case> cases = {
        {0, "NINECHARS", "Controller Name: bad name \"NINECHARS\" (longer than 8 characters)"},
        {0, "A\xE9", "Controller Name: bad name \"A\\xE9\" (a character outside printable ASCII)"},
        {0, "A:B", "Controller Name: bad name \"A:B\" (holds a double quote, comma or colon)"},
        {1, "00-11-22-33-44", "MAC Address: bad MAC address \"00-11-22-33-44\" (not 17 characters (six groups of two))"},
        {1, "00112233445566778", "MAC Address: bad MAC address \"00112233445566778\" (fewer than six groups)"},
        {1, "00-11-22-33-44-5X", "MAC Address: bad MAC address \"00-11-22-33-44-5X\" (a group not hexadecimal)"},
        {2, "1.2.3", "IP Address: bad IP address \"1.2.3\" (shorter than 7 or longer than 15 characters)"},
        {2, "192.168.0", "IP Address: bad IP address \"192.168.0\" (fewer than four parts)"},
        {2, "192.168.0.1a", "IP Address: bad IP address \"192.168.0.1a\" (a part is not a number)"},
        {2, "192.168.0.256", "IP Address: bad IP address \"192.168.0.256\" (a part out of range)"},
        {2, "192.168.0.0",
         "IP Address: IP address is the network or broadcast address of its subnet \"192.168.0.0\" (its host part is all "
         "zeros or all ones)"},
        {3, "255.0.255.0",
         "Subnet Mask: bad subnet mask \"255.0.255.0\" (not a subnet mask: a part out of range or after a part below "
         "255)"},
        {4, "0.0.0.1",
         "Gateway address: bad gateway address \"0.0.0.1\" (a part out of range, or 0 first but not all zeros)"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> fields = seed;
        fields[c.field] = c.text;
        std::string row;
        // The comma is put in front of a field once row holds text. This needs a first field that
        // is not empty, as in all the cases here; an empty name would lose its comma and shift the
        // columns.
        for (const std::string& f : fields)
            row += (row.empty() ? "" : ",") + f;
        SCOPED_TRACE(row);
        const DeviceListPlan plan = ReadDeviceListPlan({header, row});
        ASSERT_EQ(plan.problems.size(), 1u);
        EXPECT_EQ(DescribeProblem(plan.problems[0]), std::string("line 2, ") + c.message);
    }
}

}  // namespace
}  // namespace korvo
