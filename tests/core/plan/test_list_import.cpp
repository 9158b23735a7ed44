// File > Import on the list pages: which grid rows become which edits, who
// did not answer, and how a plan's problems are said in both languages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plan/ListImport.h"

namespace korvo {
namespace {

const char* CellName(ListImportCell cell)
{
    switch (cell) {
    case ListImportCell::Name: return "name";
    case ListImportCell::Ip: return "ip";
    case ListImportCell::Mask: return "mask";
    case ListImportCell::Gateway: return "gw";
    }
    return "?";
}

// "row:cell=text" per edit.
std::vector<std::string> EditSummaries(const ListImportResult& result)
{
    std::vector<std::string> out;
    for (const ListImportEdit& edit : result.edits) {
        out.push_back(std::to_string(edit.row) + ":" + CellName(edit.cell) + "=" + edit.text);
    }
    return out;
}

// Two cameras with a mask and gateway of their own, one old camera without
// (version 1.10), one controller.
const std::vector<ListImportGridRow> kCameraRows = {
    {"00-11-22-33-44-01", "CAM1", "192.168.0.11", "255.255.255.0", "192.168.0.1", "3.10"},
    {"00-11-22-33-44-02", "CAM2", "192.168.0.12", "255.255.255.0", "192.168.0.1", "3.10"},
    {"00-11-22-33-44-03", "OLD", "192.168.0.13", "255.255.255.0", "192.168.0.1", "1.10"},
};

const std::string kListHeader = "Camera Name,MAC Address,IP Address,Subnet Mask,Gateway address,Version\n";

struct ImportCase {
    const char* name;
    std::string file;
    DeviceListKind pageKind;
    std::vector<std::string> edits;
    std::vector<int> ticked;
    std::vector<int> maskGatewayKept;
    std::vector<int> notAnsweredLines;
    int otherKindRows;
};

class ListImportRule : public ::testing::TestWithParam<ImportCase> {};

TEST_P(ListImportRule, EditsTicksAndSilentDevices)
{
    const ImportCase& c = GetParam();
    const SitePlan plan = ReadSitePlan(c.file);
    ASSERT_TRUE(plan.Ok()) << (plan.problems.empty() ? "" : DescribePlanProblem(plan.problems[0]));
    const ListImportResult result = ImportPlanIntoList(plan, c.pageKind, kCameraRows);
    EXPECT_EQ(EditSummaries(result), c.edits);
    EXPECT_EQ(result.rowsToTick, c.ticked);
    EXPECT_EQ(result.maskGatewayKept, c.maskGatewayKept);
    std::vector<int> lines;
    for (const ListImportNotAnswered& device : result.notAnswered) {
        lines.push_back(device.line);
    }
    EXPECT_EQ(lines, c.notAnsweredLines);
    EXPECT_EQ(result.otherKindRows, c.otherKindRows);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ListImportRule,
    ::testing::Values(
        // Export's own file, values changed: every changed cell an edit.
        ImportCase{"ExportedListRenamedAndReaddressed",
                   kListHeader + "NEW1,00-11-22-33-44-01,192.168.0.21,255.255.0.0,192.168.0.254,3.10\n",
                   DeviceListKind::Camera,
                   {"0:name=NEW1", "0:ip=192.168.0.21", "0:mask=255.255.0.0", "0:gw=192.168.0.254"},
                   {0}, {}, {}, 0},
        // MAC in another letter case, the same values: matched, no edit, not ticked.
        ImportCase{"SameValuesNoEdit",
                   kListHeader + "CAM2,00-11-22-33-44-02,192.168.0.12,255.255.255.0,192.168.0.1,3.10\n",
                   DeviceListKind::Camera, {}, {}, {}, {}, 0},
        // An address written with leading zeros is the same address; only the name differs.
        ImportCase{"AddressComparedAsNumbers",
                   "MAC Address,Camera Name,IP Address\n00-11-22-33-44-02,GATE,192.168.000.012\n",
                   DeviceListKind::Camera, {"1:name=GATE"}, {1}, {}, {}, 0},
        // Empty cells keep the device's values.
        ImportCase{"EmptyCellsKeep",
                   "MAC Address,Camera Name,IP Address,Subnet Mask,Gateway address\n00-11-22-33-44-01,,192.168.0.31,,\n",
                   DeviceListKind::Camera, {"0:ip=192.168.0.31"}, {0}, {}, {}, 0},
        // A device without mask and gateway of its own keeps them, says so, still takes its name.
        ImportCase{"GatewayRuleKeepsMaskAndGateway",
                   kListHeader + "OLD2,00-11-22-33-44-03,192.168.0.13,255.255.0.0,192.168.0.2,1.10\n",
                   DeviceListKind::Camera, {"2:name=OLD2"}, {2}, {2}, {}, 0},
        // The plan lists devices that are not on the page: named by their line.
        ImportCase{"SilentDevicesNamed",
                   kListHeader + "A,00-11-22-33-44-aa,192.168.0.41,255.255.255.0,192.168.0.1,\n"
                       "NEW3,00-11-22-33-44-03,,,,\n"
                       "B,00-11-22-33-44-bb,192.168.0.42,255.255.255.0,192.168.0.1,\n",
                   DeviceListKind::Camera, {"2:name=NEW3"}, {2}, {}, {2, 4}, 0},
        // A site plan with cameras and controllers on the Controller page: the
        // cameras are of the other kind; the controller is not on these rows.
        ImportCase{"SitePlanOnOtherPage",
                   "MAC Address,Camera Name,IP Address,Controller,Position\n"
                   "00-11-22-33-44-01,C1,192.168.0.51,CTRL,Group1-1\n"
                   "00-11-22-33-44-99,CTRL,192.168.0.99,,\n",
                   DeviceListKind::Controller, {}, {}, {}, {3}, 1},
        // The same plan on the Camera page: the camera row edited, the controller not looked at.
        ImportCase{"SitePlanOnCameraPage",
                   "MAC Address,Camera Name,IP Address,Controller,Position\n"
                   "00-11-22-33-44-01,C1,192.168.0.51,CTRL,Group1-1\n"
                   "00-11-22-33-44-99,CTRL,192.168.0.99,,\n",
                   DeviceListKind::Camera, {"0:name=C1", "0:ip=192.168.0.51"}, {0}, {}, {}, 1},
        // Edits come in grid row order whatever the plan's order.
        ImportCase{"GridOrder",
                   kListHeader + "Y,00-11-22-33-44-02,,,,\nX,00-11-22-33-44-01,,,,\n",
                   DeviceListKind::Camera, {"0:name=X", "1:name=Y"}, {0, 1}, {}, {}, 0}),
    [](const ::testing::TestParamInfo<ImportCase>& info) { return std::string(info.param.name); });

TEST(ListImportRuleProblems, APlanWithProblemsLoadsNothing)
{
    const SitePlan plan = ReadSitePlan(kListHeader + "NEW1,00-11-22-33-44-01,192.168.0.21,255.255.255.0,192.168.0.1,\n"
                                                     "BAD,00-11-22-33-44-02,300.1.1.1,255.255.255.0,192.168.0.1,\n");
    ASSERT_FALSE(plan.Ok());
    const ListImportResult result = ImportPlanIntoList(plan, DeviceListKind::Camera, kCameraRows);
    EXPECT_TRUE(result.edits.empty());
    EXPECT_TRUE(result.rowsToTick.empty());
    EXPECT_TRUE(result.notAnswered.empty());
}

// Every problem of the file is said at once, line and column, in either language.
TEST(ListImportRuleProblems, EveryProblemWithLineAndColumn)
{
    const SitePlan plan = ReadSitePlan(kListHeader + "TOOLONGNAME,00-11-22-33-44-01,192.168.0.21,255.255.255.0,192.168.0.1,\n"
                                                     "A,00-11-22-33-44-02,192.168.0.22,255.255.255.0,192.168.0.1,\n"
                                                     "B,00-11-22-33-44-03,1.2.3,255.255.255.0,192.168.0.1,\n"
                                                     "C,00-11-22-33-44-02,192.168.0.24,255.255.255.0,192.168.0.1,\n");
    ASSERT_EQ(plan.problems.size(), 3u);
    EXPECT_EQ(PlanProblemsText(plan, UiLanguage::English),
              "Import was failed. Nothing was loaded: the file has 3 problems.\n"
              "Line 2, Camera Name: not a name (at most 8 characters of printable ASCII, without a double quote, "
              "comma or colon) \"TOOLONGNAME\"\n"
              "Line 4, IP Address: not an IP address \"1.2.3\"\n"
              "Line 5, MAC Address: the MAC address is given twice \"00-11-22-33-44-02\", as on line 3");
    const std::string chinese = PlanProblemsText(plan, UiLanguage::Chinese);
    EXPECT_NE(chinese.find("文件有 3 个问题"), std::string::npos) << chinese;
    EXPECT_NE(chinese.find("第 4 行，IP Address：不是有效IP地址 \"1.2.3\""), std::string::npos) << chinese;
    EXPECT_NE(chinese.find("与第 3 行相同"), std::string::npos) << chinese;
}

TEST(ListImportRuleProblems, ACellThatActsIsShownEscaped)
{
    const SitePlan plan = ReadSitePlan(kListHeader + "A\xE2\x80\xAE" "B,00-11-22-33-44-01,,,,\n");
    ASSERT_EQ(plan.problems.size(), 1u);
    const std::string text = PlanProblemText(plan.problems[0], UiLanguage::English);
    EXPECT_EQ(text.find("\xE2\x80\xAE"), std::string::npos) << text;
}

TEST(ListImportRuleTexts, SilentDevicesAndStatus)
{
    ListImportResult result;
    result.rowsToTick = {0, 2};
    result.notAnswered = {{4, "00-11-22-33-44-aa", "A"}, {7, "00-11-22-33-44-bb", ""}};
    EXPECT_EQ(NotAnsweredText(result, UiLanguage::English),
              "2 devices of the file did not answer; they have no row in the list:\n"
              "Line 4: 00-11-22-33-44-aa A\n"
              "Line 7: 00-11-22-33-44-bb");
    EXPECT_EQ(ImportedStatusText(result, UiLanguage::English),
              "Imported: 2 rows edited, 2 not answered.");
    result.notAnswered.clear();
    EXPECT_EQ(NotAnsweredText(result, UiLanguage::Chinese), "");
    result.maskGatewayKept = {2};
    EXPECT_EQ(ImportedStatusText(result, UiLanguage::Chinese),
              "已导入：编辑 2 行，0 台未应答。 1 台设备保留其子网掩码和网关：它们没有自己的子网掩码和网关。");
}

}  // namespace
}  // namespace korvo
