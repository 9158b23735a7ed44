// The site plan reader: a spreadsheet's CSV file in its many shapes, and
// every problem a row can have.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lists/DeviceListCsv.h"
#include "plan/SitePlan.h"
#include "platform/text/ChineseCodePage.h"
#include "validation/Validator.h"

namespace korvo {
namespace {

// One row as a line: kind, MAC, name, addresses, controller, position, the
// other columns.
std::string Summary(const PlanRow& row)
{
    std::string text = row.kind == DeviceListKind::Camera ? "camera" : "controller";
    for (const std::string* cell : {&row.mac, &row.name, &row.ipText, &row.maskText, &row.gatewayText, &row.controller})
        text += " [" + *cell + "]";
    if (row.position) {
        text += row.position->number != 0 ? " #" + std::to_string(row.position->number)
                                           : " G" + std::to_string(row.position->group) + "-" +
                                                 std::to_string(row.position->camera);
    }
    for (const auto& [column, cell] : row.other)
        text += " {" + column + "=" + cell + "}";
    return text;
}

std::vector<std::string> Summaries(const SitePlan& plan)
{
    std::vector<std::string> out;
    for (const PlanRow& row : plan.rows)
        out.push_back(Summary(row));
    return out;
}

const std::string kController = "controller [00-11-22-33-44-01] [HUB1] [10.0.0.2] [255.255.255.0] [10.0.0.1] []";
const std::string kCamera =
    "camera [00-11-22-33-44-55] [CAM1] [10.0.0.10] [255.255.255.0] [10.0.0.1] [HUB1] G2-3";
const std::string kCameraByNumber =
    "camera [00-11-22-33-44-55] [CAM1] [10.0.0.10] [255.255.255.0] [10.0.0.1] [00-11-22-33-44-01] #12";

#ifndef _WIN32
// A Chinese text in the code page's bytes (the code page cases run where
// that code page is GB18030).
std::string CodePageBytes(std::u16string_view text)
{
    return platform::ChineseCodePageBytes(text);
}
#endif

struct ShapeCase {
    const char* name;
    std::string bytes;
    PlanEncoding encoding;
    char separator;
    std::vector<std::string> rows;
};

class PlanShapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(PlanShapes, ReadsTheSameRows)
{
    const ShapeCase& c = GetParam();
    const SitePlan plan = ReadSitePlan(c.bytes);
    for (const PlanProblem& p : plan.problems)
        ADD_FAILURE() << DescribePlanProblem(p);
    EXPECT_EQ(plan.encoding, c.encoding);
    EXPECT_EQ(plan.separator, c.separator);
    EXPECT_EQ(Summaries(plan), c.rows);
}

const std::string kHeader = "Camera Name,MAC Address,IP Address,Subnet Mask,Gateway address,Controller,Position";
const std::string kCtlRow = "HUB1,00-11-22-33-44-01,10.0.0.2,255.255.255.0,10.0.0.1,,";
const std::string kCamRow = "\"CAM1\",00-11-22-33-44-55,10.0.0.10,255.255.255.0,10.0.0.1,HUB1,Group2-3";

INSTANTIATE_TEST_SUITE_P(
    Cases, PlanShapes,
    ::testing::Values(
        ShapeCase{"CommaLf", kHeader + "\n" + kCtlRow + "\n" + kCamRow + "\n", PlanEncoding::Utf8, ',',
                  {kController, kCamera}},
        ShapeCase{"CrLfNoLastLineEnd", kHeader + "\r\n" + kCtlRow + "\r\n" + kCamRow, PlanEncoding::Utf8, ',',
                  {kController, kCamera}},
        ShapeCase{"LoneCr", kHeader + "\r" + kCtlRow + "\r" + kCamRow + "\r", PlanEncoding::Utf8, ',',
                  {kController, kCamera}},
        ShapeCase{"ByteOrderMark", "\xEF\xBB\xBF" + kHeader + "\r\n" + kCtlRow + "\r\n" + kCamRow + "\r\n",
                  PlanEncoding::Utf8WithBom, ',', {kController, kCamera}},
        ShapeCase{"Semicolons",
                  "Camera Name;MAC Address;IP Address;Subnet Mask;Gateway address;Controller;Position\r\n"
                  "HUB1;00-11-22-33-44-01;10.0.0.2;255.255.255.0;10.0.0.1;;\r\n"
                  "\"CAM1\";00-11-22-33-44-55;10.0.0.10;255.255.255.0;10.0.0.1;HUB1;Group2-3\r\n",
                  PlanEncoding::Utf8, ';', {kController, kCamera}},
        // Columns in another order, names in other letter cases, spaces
        // around cells, blank and empty rows, a quoted cell over two lines.
        ShapeCase{"AnyOrderAndNotes",
                  "Label, position ,controller,mac address,camera name,ip address,subnet mask,gateway address,Notes\n"
                  "\n"
                  ",,,,,,,,\n"
                  "Gate A,Group2-3,HUB1, 00-11-22-33-44-55 ,\"CAM1\",10.0.0.10,255.255.255.0,10.0.0.1,\"two\nlines, \"\"q\"\"\"\n"
                  "Hub,,,00-11-22-33-44-01,HUB1,10.0.0.2,255.255.255.0,10.0.0.1,\n",
                  PlanEncoding::Utf8, ',',
                  {kCamera + " {Label=Gate A} {Notes=two\nlines, \"q\"}", kController + " {Label=Hub} {Notes=}"}}),
    [](const ::testing::TestParamInfo<ShapeCase>& info) { return std::string(info.param.name); });

// The Chinese column names, in UTF-8 and in the code page; a camera number
// as its position; the controller by its MAC address.
TEST(PlanShapes, ChineseHeadersInUtf8AndInTheCodePage)
{
    const std::u16string header = u"\u6444\u50CF\u673A\u540D\u79F0,MAC\u5730\u5740,IP\u5730\u5740,"
                                  u"\u5B50\u7F51\u63A9\u7801,\u7F51\u5173\u5730\u5740,\u63A7\u5236\u5668,"
                                  u"\u4F4D\u7F6E,\u5907\u6CE8";  // ..., 控制器, 位置, 备注 (notes)
    const std::string row = "\r\nCAM1,00-11-22-33-44-55,10.0.0.10,255.255.255.0,10.0.0.1,00-11-22-33-44-01,12,";
    const std::string utf8Header =
        "\xE6\x91\x84\xE5\x83\x8F\xE6\x9C\xBA\xE5\x90\x8D\xE7\xA7\xB0,MAC\xE5\x9C\xB0\xE5\x9D\x80,"
        "IP\xE5\x9C\xB0\xE5\x9D\x80,\xE5\xAD\x90\xE7\xBD\x91\xE6\x8E\xA9\xE7\xA0\x81,"
        "\xE7\xBD\x91\xE5\x85\xB3\xE5\x9C\xB0\xE5\x9D\x80,\xE6\x8E\xA7\xE5\x88\xB6\xE5\x99\xA8,"
        "\xE4\xBD\x8D\xE7\xBD\xAE,\xE5\xA4\x87\xE6\xB3\xA8";
    const std::string notes = "\xE5\xA4\x87\xE6\xB3\xA8";  // 备注 in UTF-8
    std::vector<std::pair<std::string, PlanEncoding>> files = {{utf8Header + row, PlanEncoding::Utf8}};
#ifndef _WIN32
    // The code page is GB18030 here; on Windows it is the system's setting.
    files.emplace_back(CodePageBytes(header) + row, PlanEncoding::SystemCodePage);
#endif
    for (const auto& [bytes, encoding] : files) {
        const SitePlan plan = ReadSitePlan(bytes);
        for (const PlanProblem& p : plan.problems)
            ADD_FAILURE() << DescribePlanProblem(p);
        EXPECT_EQ(plan.encoding, encoding);
        EXPECT_TRUE(plan.tableColumns);
        EXPECT_EQ(Summaries(plan), std::vector<std::string>{kCameraByNumber + " {" + notes + "=}"});
    }
}

// The files Export writes (a camera list, then a controller list, as
// korvoctl discover writes them) are plans without table columns.
TEST(PlanShapes, ExportedListsArePlans)
{
    const std::vector<DeviceListRow> cameras = {{"CAM1", "00-11-22-33-44-55", "10.0.0.10", "255.255.255.0", "10.0.0.1", "3.10"}};
    const std::vector<DeviceListRow> controllers = {{"HUB1", "00-11-22-33-44-01", "10.0.0.2", "255.255.255.0", "10.0.0.1", "3.10"}};
    std::string bytes;
    for (const std::string& line : DeviceListExportLines(DeviceListKind::Camera, cameras))
        bytes += line;
    for (const std::string& line : DeviceListExportLines(DeviceListKind::Controller, controllers))
        bytes += line;
    const SitePlan plan = ReadSitePlan(bytes);
    for (const PlanProblem& p : plan.problems)
        ADD_FAILURE() << DescribePlanProblem(p);
    EXPECT_FALSE(plan.tableColumns);
    EXPECT_EQ(Summaries(plan),
              (std::vector<std::string>{
                  "camera [00-11-22-33-44-55] [CAM1] [10.0.0.10] [255.255.255.0] [10.0.0.1] []", kController}));
}

// An empty cell leaves the value as the device has it.
TEST(PlanShapes, EmptyCellsAreLeftAsTheyAre)
{
    const SitePlan plan = ReadSitePlan("MAC Address,Camera Name,IP Address\n00-11-22-33-44-55,CAM1,\n");
    ASSERT_TRUE(plan.Ok());
    ASSERT_EQ(plan.rows.size(), 1u);
    EXPECT_EQ(plan.rows[0].name, "CAM1");
    EXPECT_FALSE(plan.rows[0].ip);
    EXPECT_FALSE(plan.rows[0].mask);
    EXPECT_FALSE(plan.rows[0].gateway);
    EXPECT_FALSE(plan.rows[0].position);
}

struct Expected {
    PlanError error;
    int line;
    std::string column;
    int judgeCode = 0;
    int otherLine = 0;
};

struct ErrorCase {
    const char* name;
    std::string bytes;
    std::vector<Expected> problems;
    std::size_t rowsRead;
};

class PlanErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(PlanErrors, EveryProblemAtOnce)
{
    const ErrorCase& c = GetParam();
    const SitePlan plan = ReadSitePlan(c.bytes);
    std::vector<std::string> got;
    std::vector<std::string> want;
    for (const PlanProblem& p : plan.problems)
        got.push_back(std::to_string(static_cast<int>(p.error)) + "@" + std::to_string(p.line) + "/" + p.column + "/" +
                      std::to_string(p.judgeCode) + "/" + std::to_string(p.otherLine));
    for (const Expected& e : c.problems)
        want.push_back(std::to_string(static_cast<int>(e.error)) + "@" + std::to_string(e.line) + "/" + e.column + "/" +
                       std::to_string(e.judgeCode) + "/" + std::to_string(e.otherLine));
    EXPECT_EQ(got, want);
    EXPECT_EQ(plan.rows.size(), c.rowsRead);
    for (const PlanProblem& p : plan.problems)
        EXPECT_NE(DescribePlanProblem(p).find("line " + std::to_string(p.line)), std::string::npos);
}

const std::string kH = kHeader + "\n";  // line 1
const std::string kOk = "CAM2,00-11-22-33-44-66,10.0.0.11,255.255.255.0,10.0.0.1,HUB1,Group1-1\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, PlanErrors,
    ::testing::Values(
        ErrorCase{"EmptyFile", "\r\n \r\n", {{PlanError::EmptyFile, 1, ""}}, 0},
        ErrorCase{"NoHeader", "CAM1,00-11-22-33-44-55\n", {{PlanError::NoHeader, 1, ""}}, 0},
        ErrorCase{"DuplicateColumn", "MAC Address,Name,mac address\n00-11-22-33-44-55,A,B\n",
                  {{PlanError::DuplicateColumn, 1, "mac address"}}, 0},
        ErrorCase{"UnterminatedQuote", kH + kOk + "\"CAM1,00-11-22-33-44-55\n",
                  {{PlanError::UnterminatedQuote, 3, ""}}, 1},
        ErrorCase{"TextAfterQuote", kH + "\"CAM1\"x,00-11-22-33-44-55,,,,,\n" + kOk,
                  {{PlanError::TextAfterQuote, 2, ""}}, 1},
        ErrorCase{"ExtraCells", kH + "CAM1,00-11-22-33-44-55,,,,,,surplus\n" + "CAM3,00-11-22-33-44-77,,,,,,,,\n",
                  {{PlanError::ExtraCells, 2, ""}}, 1},
        // Every field of one row wrong at once.
        ErrorCase{"EveryFieldOfARow", kH + "TOOLONGNAME,00-11-22-33:44:55,10.0.0,255.0.255.0,300.0.0.1,,Group1-1\n",
                  {{PlanError::BadName, 2, "Camera Name", kJudgeNameTooLong},
                   {PlanError::BadMac, 2, "MAC Address", kJudgeMacTooFewGroups},
                   {PlanError::BadIpAddress, 2, "IP Address", kJudgeAddressLength},
                   {PlanError::BadSubnetMask, 2, "Subnet Mask", kJudgeAddressOutOfRange},
                   {PlanError::BadGateway, 2, "Gateway address", kJudgeAddressOutOfRange},
                   {PlanError::PositionWithoutController, 2, "Controller"}},
                  0},
        ErrorCase{"MissingMacAndHostPart", kH + "CAM1,,10.0.0.255,255.255.255.0,,,\n",
                  {{PlanError::MissingMac, 2, "MAC Address"}, {PlanError::BadHostPart, 2, "IP Address", kJudgeAddressOutOfRange}},
                  0},
        ErrorCase{"TableCells",
                  kH + "A,00-11-22-33-44-01,,,,HUB1,\n" + "B,00-11-22-33-44-02,,,,HUB1,Group17-1\n" +
                      "C,00-11-22-33-44-03,,,,HUB1,Group1-11\n" + "D,00-11-22-33-44-04,,,,HUB1,113\n" +
                      "E,00-11-22-33-44-05,,,,HUB:1,5\n" + "F,00-11-22-33-44-06,,,,HUB1,Row5\n",
                  {{PlanError::ControllerWithoutPosition, 2, "Position"},
                   {PlanError::BadPosition, 3, "Position"},
                   {PlanError::BadPosition, 4, "Position"},
                   {PlanError::BadPosition, 5, "Position"},
                   {PlanError::BadController, 6, "Controller"},
                   {PlanError::BadPosition, 7, "Position"}},
                  0},
        // Duplicates are the later row's problem (letter case of the MAC
        // address and of the controller's name ignored).
        ErrorCase{"Duplicates",
                  kH + kOk + "CAM3,00-11-22-33-44-66,10.0.0.12,,,HUB1,Group1-2\n" +
                      "CAM4,00-11-22-33-44-77,10.0.0.11,,,HUB1,Group1-3\n" +
                      "CAM5,00-11-22-33-44-88,10.0.0.14,,,hub1,Group1-1\n" +
                      "CAM6,00-11-22-33-44-99,10.0.0.15,,,HUB2,Group1-1\n",
                  {{PlanError::DuplicateMac, 3, "MAC Address", 0, 2},
                   {PlanError::DuplicateIp, 4, "IP Address", 0, 2},
                   {PlanError::DuplicatePosition, 5, "Position", 0, 2}},
                  2},
        // A quoted cell over two lines: the next row's line number counts both.
        ErrorCase{"LineNumbersAfterAQuotedLineEnd",
                  "Camera Name,MAC Address,Notes\r\nCAM1,00-11-22-33-44-55,\"a\r\nb\"\r\nCAM2,bad,\r\n",
                  {{PlanError::BadMac, 4, "MAC Address", kJudgeMacLength}}, 1}),
    [](const ::testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });

TEST(PlanErrors, DescribedWithLineColumnAndReason)
{
    const SitePlan plan = ReadSitePlan(kH + "CAM1,00-11-22-33-44-55,1.2.3,,,,\n");
    ASSERT_EQ(plan.problems.size(), 1u);
    EXPECT_EQ(DescribePlanProblem(plan.problems[0]),
              "line 2, IP Address: bad IP address \"1.2.3\" (shorter than 7 or longer than 15 characters)");
}

}  // namespace
}  // namespace korvo
