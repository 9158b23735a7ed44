// The plan held against a small site: three cameras on one 112-entry
// controller (tests/core/site/SiteFixture.h), plans read from CSV text.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "model/DottedAddress.h"
#include "plan/PlanAgainstSite.h"
#include "tests/core/site/SiteFixture.h"

namespace korvo {
namespace {

using korvotest::SiteDevice;
using korvotest::SoundSite;

const char* StateName(PlanDeviceState state)
{
    switch (state) {
    case PlanDeviceState::Done: return "done";
    case PlanDeviceState::ToDo: return "todo";
    case PlanDeviceState::Missing: return "missing";
    case PlanDeviceState::Unplanned: return "unplanned";
    }
    return "?";
}

std::string DifferenceNames(unsigned d)
{
    std::string text;
    const std::pair<unsigned, const char*> names[] = {{kPlanNameDiffers, "name"},   {kPlanIpDiffers, "ip"},
                                                      {kPlanMaskDiffers, "mask"},   {kPlanGatewayDiffers, "gw"},
                                                      {kPlanTableRowDiffers, "row"}, {kPlanAnsweredTwice, "twice"}};
    for (const auto& [bit, name] : names) {
        if (d & bit)
            text += std::string(text.empty() ? "" : "+") + name;
    }
    return text;
}

// "MAC-tail state differences [-> replacement-tail]" per device.
std::vector<std::string> Summaries(const PlanComparison& c)
{
    std::vector<std::string> out;
    for (const PlanDeviceComparison& d : c.devices) {
        std::string text = d.mac.substr(12) + " " + StateName(d.state);
        if (d.differences != kPlanSame)
            text += " " + DifferenceNames(d.differences);
        if (!d.replacement.empty())
            text += " -> " + d.replacement.substr(12);
        out.push_back(text);
    }
    return out;
}

const std::string kHeader = "MAC Address,Camera Name,IP Address,Subnet Mask,Gateway address,Controller,Position\n";
// The sound site exactly as planned.
const std::string kSoundPlan = kHeader +
                               "02-4B-56-01-00-01,CTL01,10.231.0.100,255.255.255.0,10.231.0.254,,\n"
                               "02-4B-56-00-00-01,CAM001,10.231.0.11,255.255.255.0,10.231.0.254,CTL01,Group1-1\n"
                               "02-4B-56-00-00-02,CAM002,10.231.0.12,,,02-4b-56-01-00-01,2\n"
                               "02-4B-56-00-00-03,,,,,CTL01,Group1-3\n";

struct SiteCase {
    const char* name;
    std::string plan;
    std::function<void(SiteInput&)> change;  // the site made different from the sound one
    std::vector<std::string> devices;
    std::vector<PlanSiteProblem> problems;
};

class PlanAgainstSiteTable : public ::testing::TestWithParam<SiteCase> {};

TEST_P(PlanAgainstSiteTable, EachDeviceInItsState)
{
    const SiteCase& c = GetParam();
    const SitePlan plan = ReadSitePlan(c.plan);
    for (const korvo::PlanProblem& p : plan.problems)
        ADD_FAILURE() << DescribePlanProblem(p);
    SiteInput site = SoundSite();
    if (c.change)
        c.change(site);
    const PlanComparison comparison = ComparePlanWithSite(plan, site);
    EXPECT_EQ(Summaries(comparison), c.devices);
    EXPECT_EQ(comparison.problems, c.problems);
    for (const PlanSiteProblem& p : comparison.problems)
        EXPECT_EQ(DescribePlanSiteProblem(p).rfind("line " + std::to_string(p.line), 0), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlanAgainstSiteTable,
    ::testing::Values(
        SiteCase{"SoundSiteIsDone", kSoundPlan, nullptr, {"00-01 done", "00-01 done", "00-02 done", "00-03 done"}, {}},
        // Names, addresses and positions the site does not have yet.
        SiteCase{"RenamedReaddressedMoved",
                 kHeader + "02-4B-56-00-00-01,GATE,10.231.0.21,255.255.0.0,10.231.0.1,CTL01,Group1-1\n"
                           "02-4B-56-00-00-02,,,,,CTL01,Group2-1\n",
                 nullptr,
                 {"00-01 todo name+ip+mask+gw+row", "00-02 todo row", "00-03 unplanned", "00-01 unplanned"},
                 {}},
        // The row differs only: the controller's table names another camera there.
        SiteCase{"TableRowOnly", kSoundPlan,
                 [](SiteInput& s) { s.tables[0].rows[2].mac = "02-4B-56-00-00-09"; },
                 {"00-01 done", "00-01 done", "00-02 done", "00-03 todo row"}, {}},
        // A planned camera silent, one spare (in no table) present: offered.
        SiteCase{"MissingWithTheOnlySpare", kSoundPlan,
                 [](SiteInput& s) {
                     s.cameras.erase(s.cameras.begin() + 1);
                     s.cameras.push_back(SiteDevice("NEW", "02-4B-56-00-00-77", "10.231.0.200"));
                 },
                 {"00-01 done", "00-01 done", "00-02 missing -> 00-77", "00-03 done", "00-77 unplanned -> 00-02"}, {}},
        // Two silent, two spares: only the one at a planned address pairs.
        SiteCase{"SpareAtThePlannedAddress", kSoundPlan,
                 [](SiteInput& s) {
                     s.cameras.erase(s.cameras.begin(), s.cameras.begin() + 2);
                     s.cameras.push_back(SiteDevice("NEW1", "02-4B-56-00-00-71", "10.231.0.201"));
                     s.cameras.push_back(SiteDevice("NEW2", "02-4B-56-00-00-72", "10.231.0.12"));
                 },
                 {"00-01 done", "00-01 missing", "00-02 missing -> 00-72", "00-03 done", "00-71 unplanned",
                  "00-72 unplanned -> 00-02"},
                 {}},
        // An unplanned camera that a table names is at work: no spare.
        SiteCase{"CameraInATableIsNoSpare", kSoundPlan,
                 [](SiteInput& s) {
                     s.cameras.erase(s.cameras.begin() + 1);
                     s.cameras.push_back(SiteDevice("OTHER", "02-4B-56-00-00-78", "10.231.0.210"));
                     s.tables[0].rows[50].mac = "02-4B-56-00-00-78";
                 },
                 {"00-01 done", "00-01 done", "00-02 missing", "00-03 done", "00-78 unplanned"}, {}},
        // Two answers for one MAC: nothing it said is evidence.
        SiteCase{"AnsweredTwiceIsNotDone", kSoundPlan,
                 [](SiteInput& s) { s.cameras[0].state = kStatusAnsweredTwice; },
                 {"00-01 done", "00-01 todo twice", "00-02 done", "00-03 done"}, {}},
        // The plan renames the controller; its cameras name it by the new name.
        SiteCase{"ControllerByItsPlannedName",
                 kHeader + "02-4B-56-01-00-01,HUB1,,,,,\n02-4B-56-00-00-01,CAM001,,,,HUB1,Group1-1\n",
                 nullptr, {"00-01 todo name", "00-01 done", "00-02 unplanned", "00-03 unplanned"}, {}},
        // A write-protected device or controller that would have to be
        // written is refused before anything is sent; unchanged, it is no
        // problem.
        SiteCase{"WriteProtected",
                 kHeader + "02-4B-56-00-00-01,GATE,,,,CTL01,Group1-1\n"
                           "02-4B-56-00-00-02,CAM002,,,,CTL01,Group1-4\n"
                           "02-4B-56-00-00-03,CAM003,,,,CTL01,Group1-3\n",
                 [](SiteInput& s) {
                     s.cameras[0].writable = 0;
                     s.cameras[2].writable = 0;
                     s.controllers[0].writable = 0;
                 },
                 {"00-01 todo name+row", "00-02 todo row", "00-03 done", "00-01 unplanned"},
                 {{PlanSiteError::ControllerWriteProtected, 2, "CTL01", "Group1-1", 0},
                  {PlanSiteError::DeviceWriteProtected, 2, "CTL01", "Group1-1", 0},
                  {PlanSiteError::ControllerWriteProtected, 3, "CTL01", "Group1-4", 0}}},
        // What the site makes of the plan, all at once.
        SiteCase{"SiteProblems",
                 kHeader + "02-4B-56-00-00-01,,,,,HUB9,Group1-1\n"
                           "02-4B-56-00-00-02,,,,,TWIN,Group1-2\n"
                           "02-4B-56-00-00-03,,,,,CTL01,Group16-8\n"
                           "02-4B-56-00-00-04,,,,,CTL01,Group1-3\n"
                           "02-4B-56-00-00-05,,,,,CTL01,3\n"
                           "02-4B-56-00-00-06,,,,,CTL02,Group1-1\n",
                 [](SiteInput& s) {
                     s.controllers.push_back(SiteDevice("TWIN", "02-4B-56-01-00-02", "10.231.0.101", "CONTROLLER"));
                     s.controllers.push_back(SiteDevice("TWIN", "02-4B-56-01-00-03", "10.231.0.102", "CONTROLLER"));
                     s.controllers.push_back(SiteDevice("CTL02", "02-4B-56-01-00-04", "10.231.0.103", "CONTROLLER"));
                     s.tablesNotRead.push_back("02-4B-56-01-00-04");
                 },
                 {"00-01 done", "00-02 done", "00-03 done", "00-04 missing row", "00-05 missing", "00-06 missing",
                  "00-01 unplanned", "00-02 unplanned", "00-03 unplanned", "00-04 unplanned"},
                 {{PlanSiteError::ControllerNotFound, 2, "HUB9", "Group1-1", 0},
                  {PlanSiteError::ControllerAmbiguous, 3, "TWIN", "Group1-2", 0},
                  {PlanSiteError::PositionNotInTable, 4, "CTL01", "Group16-8", 0},
                  {PlanSiteError::SameTableRow, 6, "CTL01", "3", 5},
                  {PlanSiteError::TableNotRead, 7, "CTL02", "Group1-1", 0}}}),
    [](const ::testing::TestParamInfo<SiteCase>& info) { return std::string(info.param.name); });

// A 100-entry controller has 10 cameras a group and numbers up to 100.
TEST(PlanAgainstSite, PositionsFollowTheControllersLayout)
{
    SiteInput site = SoundSite();
    site.controllers[0].model = "ST-HUB80";
    const SitePlan plan = ReadSitePlan(kHeader + "02-4B-56-00-00-01,,,,,CTL01,Group2-10\n"
                                                 "02-4B-56-00-00-02,,,,,CTL01,101\n"
                                                 "02-4B-56-00-00-03,,,,,CTL01,Group11-1\n");
    ASSERT_TRUE(plan.Ok());
    const PlanComparison c = ComparePlanWithSite(plan, site);
    ASSERT_TRUE(c.devices[0].hasTableRow);
    EXPECT_EQ(c.devices[0].tableRow.tableIndex, 19);
    EXPECT_EQ(c.problems, (std::vector<PlanSiteProblem>{{PlanSiteError::PositionNotInTable, 3, "CTL01", "101", 0},
                                                        {PlanSiteError::PositionNotInTable, 4, "CTL01", "Group11-1", 0}}));
}

// The rows to write: the wanted name, MAC and address (the camera's own
// where the plan leaves them), per controller in table order; counts.
TEST(PlanAgainstSite, TableRowsToWriteAndCounts)
{
    SiteInput site = SoundSite();
    site.controllers.push_back(SiteDevice("CTL02", "02-4B-56-01-00-02", "10.231.0.101", "CONTROLLER"));
    SiteTable second;
    second.controllerMac = "02-4B-56-01-00-02";
    second.rows.resize(kCameraTableRows);
    site.tables.push_back(second);
    const SitePlan plan = ReadSitePlan(kHeader + "02-4B-56-00-00-03,,,,,CTL02,Group1-5\n"
                                                 "02-4B-56-00-00-01,GATE,10.231.0.31,,,CTL02,Group1-2\n"
                                                 "02-4B-56-00-00-02,CAM002,,,,CTL01,Group1-2\n"
                                                 "02-4B-56-00-00-44,LOST,10.231.0.44,,,CTL01,Group3-1\n");
    ASSERT_TRUE(plan.Ok());
    const PlanComparison c = ComparePlanWithSite(plan, site);
    ASSERT_TRUE(c.Ok());
    EXPECT_EQ(c.Count(PlanDeviceState::Done), 1);
    EXPECT_EQ(c.Count(PlanDeviceState::ToDo), 2);
    EXPECT_EQ(c.Count(PlanDeviceState::Missing), 1);
    EXPECT_EQ(c.Count(PlanDeviceState::Unplanned), 2);
    const std::vector<PlanTableRows> tables = TableRowsToWrite(c);
    ASSERT_EQ(tables.size(), 2u);
    EXPECT_EQ(tables[0].controllerMac, "02-4B-56-01-00-02");
    ASSERT_EQ(tables[0].rows.size(), 2u);
    EXPECT_EQ(tables[0].rows[0].tableIndex, 1);
    EXPECT_EQ(tables[0].rows[0].wanted.name, "GATE");
    EXPECT_EQ(AddressText(tables[0].rows[0].wanted.ip), "10.231.0.31");
    EXPECT_EQ(tables[0].rows[1].tableIndex, 4);
    EXPECT_EQ(tables[0].rows[1].wanted.name, "CAM003");  // the camera's own name
    EXPECT_EQ(AddressText(tables[0].rows[1].wanted.ip), "10.231.0.13");
    EXPECT_EQ(tables[1].controllerMac, "02-4B-56-01-00-01");
    ASSERT_EQ(tables[1].rows.size(), 1u);  // CAM002 is at Group1-2 already
    EXPECT_EQ(tables[1].rows[0].tableIndex, 14);
    EXPECT_EQ(tables[1].rows[0].wanted.mac, "02-4B-56-00-00-44");
}

// Each problem in the operator's words, English as korvoctl prints it and
// Chinese for the window; the plan's cells go in as they are.
struct ProblemWordsCase {
    PlanSiteProblem problem;
    const char* english;
    const char* chinese;
};

TEST(PlanSiteProblemWords, EveryErrorInBothLanguages)
{
    const ProblemWordsCase cases[] = {
        {{PlanSiteError::ControllerNotFound, 7, "HUB9", "", 0},
         "line 7, Controller \"HUB9\": no controller answered with this MAC address or name",
         "第 7 行，控制器“HUB9”：没有控制器以此MAC地址或名称应答"},
        {{PlanSiteError::ControllerAmbiguous, 3, "K", "", 0},
         "line 3, Controller \"K\": several controllers answered with this name; name it by its MAC address",
         "第 3 行，控制器“K”：有多个控制器以此名称应答；请用其MAC地址指定"},
        {{PlanSiteError::TableNotRead, 4, "K1", "Group2-3", 0},
         "line 4, Controller \"K1\": its camera table did not arrive, so position Group2-3 cannot be compared",
         "第 4 行，控制器“K1”：未收到其摄像机表，无法比较位置 Group2-3"},
        {{PlanSiteError::PositionNotInTable, 5, "K1", "101", 0},
         "line 5, Controller \"K1\": its table has no position 101", "第 5 行，控制器“K1”：其表格没有位置 101"},
        {{PlanSiteError::DeviceWriteProtected, 6, "", "", 0},
         "line 6: the device is write protected and its settings differ", "第 6 行：该设备受写保护，且其设置不同"},
        {{PlanSiteError::ControllerWriteProtected, 8, "K2", "Group1-1", 0},
         "line 8, Controller \"K2\": the controller is write protected and the row at Group1-1 differs",
         "第 8 行，控制器“K2”：该控制器受写保护，且位置 Group1-1 的行不同"},
        {{PlanSiteError::SameTableRow, 9, "%s", "Group1-2", 4},
         "line 9, Controller \"%s\", Position Group1-2: the table row of the camera on line 4",
         "第 9 行，控制器“%s”，位置 Group1-2：与第 4 行的摄像机是同一表格行"},
    };
    for (const ProblemWordsCase& c : cases) {
        EXPECT_EQ(DescribePlanSiteProblem(c.problem), c.english);
        EXPECT_EQ(DescribePlanSiteProblem(c.problem, UiLanguage::English), c.english);
        EXPECT_EQ(DescribePlanSiteProblem(c.problem, UiLanguage::Chinese), c.chinese);
    }
}

}  // namespace
}  // namespace korvo
