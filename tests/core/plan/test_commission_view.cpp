// Site > Commission from plan... without windows, on the small sound site
// (tests/core/site/SiteFixture.h): the rows the dialog shows and its
// filter, what is sent, and what the verifying reading makes of each
// planned device.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "plan/CommissionView.h"
#include "protocol/Frames.h"
#include "tests/core/site/SiteFixture.h"

namespace korvo {
namespace {

using korvotest::SiteDevice;
using korvotest::SoundSite;

const std::string kHeader = "MAC Address,Camera Name,IP Address,Subnet Mask,Gateway address,Controller,Position\n";
// CAM001 renamed, CAM002 readdressed and moved to Group1-5, CAM003 as it
// is, a fourth camera that does not answer.
const std::string kPlan = kHeader +
                          "02-4B-56-01-00-01,CTL01,,,,,\n"
                          "02-4B-56-00-00-01,GATE,,,,CTL01,Group1-1\n"
                          "02-4B-56-00-00-02,,10.231.0.22,,,CTL01,Group1-5\n"
                          "02-4B-56-00-00-03,CAM003,,,,CTL01,Group1-3\n"
                          "02-4B-56-00-00-09,DOOR,10.231.0.19,,,CTL01,Group1-7\n";

std::vector<std::string> RowLines(const std::vector<CommissionRow>& rows)
{
    std::vector<std::string> out;
    for (const CommissionRow& row : rows) {
        out.push_back(PlanStateText(row.state, UiLanguage::English) + "|" + std::to_string(row.line) + "|" + row.name +
                      "|" + row.ip + "|" + row.what);
    }
    return out;
}

TEST(CommissionView, RowsOfTheComparison)
{
    const SitePlan plan = ReadSitePlan(kPlan);
    ASSERT_TRUE(plan.Ok());
    SiteInput site = SoundSite();
    site.cameras.push_back(SiteDevice("NEW", "02-4B-56-00-00-70", "10.231.0.70"));
    const PlanComparison comparison = ComparePlanWithSite(plan, site);
    for (const PlanSiteProblem& p : comparison.problems) {
        ADD_FAILURE() << DescribePlanSiteProblem(p);
    }
    EXPECT_EQ(RowLines(CommissionRows(plan, comparison, UiLanguage::English)),
              (std::vector<std::string>{
                  "Done|2|CTL01|10.231.0.100|",
                  "To do|3|GATE|10.231.0.11|name, table row CTL01 Group1-1",
                  "To do|4|CAM002|10.231.0.12 \xE2\x86\x92 10.231.0.22|IP address, table row CTL01 Group1-5",
                  "Done|5|CAM003|10.231.0.13|",
                  "Missing|6|DOOR|10.231.0.19|spare 02-4B-56-00-00-70 answers: Replace it",
                  "Unplanned|0|NEW|10.231.0.70|",
              }));
    const std::vector<CommissionRow> chinese = CommissionRows(plan, comparison, UiLanguage::Chinese);
    EXPECT_EQ(chinese[1].what, "名称、表格行 CTL01 Group1-1");
}

struct FilterCase {
    const char* name;
    std::array<bool, 4> states;
    const char* words;
    std::vector<int> shown;  // lines; 0 for the unplanned row
};

class CommissionFilterTable : public ::testing::TestWithParam<FilterCase> {};

TEST_P(CommissionFilterTable, ShowsTheRowsOfTheTickedStatesWithEveryWord)
{
    const FilterCase& c = GetParam();
    const SitePlan plan = ReadSitePlan(kPlan);
    SiteInput site = SoundSite();
    site.cameras.push_back(SiteDevice("NEW", "02-4B-56-00-00-70", "10.231.0.70"));
    const std::vector<CommissionRow> rows = CommissionRows(plan, ComparePlanWithSite(plan, site), UiLanguage::English);
    std::vector<int> shown;
    for (const CommissionRow& row : rows) {
        if (CommissionRowShown(row, {c.states, c.words})) {
            shown.push_back(row.line);
        }
    }
    EXPECT_EQ(shown, c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommissionFilterTable,
    ::testing::Values(FilterCase{"Everything", {true, true, true, true}, "", {2, 3, 4, 5, 6, 0}},
                      FilterCase{"ToDoOnly", {false, true, false, false}, "", {3, 4}},
                      FilterCase{"MissingAndUnplanned", {false, false, true, true}, "", {6, 0}},
                      FilterCase{"WordsInAnyCase", {true, true, true, true}, "group1-5 ip", {4}},
                      FilterCase{"WordAndState", {true, false, false, false}, "cam", {5}},
                      FilterCase{"NothingMatches", {true, true, true, true}, "nowhere", {}}),
    [](const ::testing::TestParamInfo<FilterCase>& info) { return std::string(info.param.name); });

TEST(CommissionView, SendsOnlyWhatDiffers)
{
    const SitePlan plan = ReadSitePlan(kPlan);
    const PlanComparison comparison = ComparePlanWithSite(plan, SoundSite());
    const std::vector<CommissionSetting> settings = CommissionSettings(plan, comparison);
    ASSERT_EQ(settings.size(), 2u);
    // The plan's values; what it leaves empty stays the device's own.
    EXPECT_EQ(settings[0].frame,
              BuildNetworkSetting("02-4B-56-00-00-01", "10.231.0.11", "255.255.255.0", "10.231.0.254", "GATE"));
    EXPECT_EQ(settings[1].frame,
              BuildNetworkSetting("02-4B-56-00-00-02", "10.231.0.22", "255.255.255.0", "10.231.0.254", "CAM002"));
    const std::vector<PacedTable> tables = CommissionTableFrames(TableRowsToWrite(comparison));
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_EQ(tables[0].controllerMac, "02-4B-56-01-00-01");
    std::vector<CameraTableSettingRow> rows;
    for (const std::string& frame : tables[0].frames) {
        for (const CameraTableSettingRow& row : CameraTableSettingRowsOf(frame)) {
            rows.push_back(row);
        }
    }
    std::vector<std::string> written;
    for (const CameraTableSettingRow& row : rows) {
        written.push_back(std::to_string(row.tableIndex) + ":" + row.mac + ":" + row.ip + ":" + row.name);
    }
    // The silent camera's row is written too: the table names it before it comes.
    EXPECT_EQ(written, (std::vector<std::string>{"0:02-4B-56-00-00-01:10.231.0.11:GATE",
                                                  "4:02-4B-56-00-00-02:10.231.0.22:CAM002",
                                                  "6:02-4B-56-00-00-09:10.231.0.19:DOOR"}));

    // Everything done: nothing to send.
    const SitePlan done = ReadSitePlan(kHeader + "02-4B-56-00-00-01,CAM001,10.231.0.11,,,CTL01,Group1-1\n");
    const PlanComparison same = ComparePlanWithSite(done, SoundSite());
    EXPECT_TRUE(CommissionSettings(done, same).empty());
    EXPECT_TRUE(CommissionTableFrames(TableRowsToWrite(same)).empty());
}

// A device without a mask and gateway of its own (version 2.01) cannot take
// the plan's: named before anything is sent; its name alone is no problem.
TEST(CommissionView, VersionsWithoutMaskAndGateway)
{
    const SitePlan plan = ReadSitePlan(kHeader + "02-4B-56-00-00-01,GATE,,,10.231.0.1,CTL01,Group1-1\n"
                                                 "02-4B-56-00-00-02,YARD,,,,CTL01,Group1-2\n");
    SiteInput site = SoundSite();
    site.cameras[0].version = "2.01";
    site.cameras[1].version = "2.01";
    const PlanComparison comparison = ComparePlanWithSite(plan, site);
    EXPECT_EQ(CommissionVersionProblems(plan, comparison, UiLanguage::English),
              (std::vector<std::string>{
                  "Line 2: software version 2.01 has no gateway of its own; the plan's 10.231.0.1 cannot be set"}));
    site.cameras[0].version = "2.10";
    EXPECT_TRUE(CommissionVersionProblems(plan, ComparePlanWithSite(plan, site), UiLanguage::English).empty());
}

// The site as commissioned: GATE renamed and in its row, CAM002 at its new
// address and position.
SiteInput Commissioned()
{
    SiteInput site = SoundSite();
    site.cameras[0].name = "GATE";
    site.tables[0].rows[0].name = "GATE";
    site.cameras[1].ip = AddressFromText("10.231.0.22");
    site.tables[0].rows[4] = korvotest::SiteRow(site.cameras[1]);
    return site;
}

struct OutcomeCase {
    const char* name;
    std::function<void(SiteInput&)> change;
    CommissionFailures failures;
    std::vector<std::string> outcomes;  // "line verdict [why]"
};

class CommissionOutcomeTable : public ::testing::TestWithParam<OutcomeCase> {};

TEST_P(CommissionOutcomeTable, VerifiedMeansVerified)
{
    const OutcomeCase& c = GetParam();
    const SitePlan plan = ReadSitePlan(kPlan);
    SiteInput site = Commissioned();
    if (c.change) {
        c.change(site);
    }
    std::vector<std::string> lines;
    for (const CommissionOutcome& o : CommissionOutcomes(plan, ComparePlanWithSite(plan, site), c.failures,
                                                         UiLanguage::English)) {
        const char* verdict = o.verdict == CommissionVerdict::Verified      ? "verified"
                              : o.verdict == CommissionVerdict::Missing     ? "missing"
                                                                             : "not-verified";
        lines.push_back(std::to_string(o.line) + " " + verdict + (o.why.empty() ? "" : " " + o.why));
    }
    EXPECT_EQ(lines, c.outcomes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommissionOutcomeTable,
    ::testing::Values(
        OutcomeCase{"AsPlanned", nullptr, {},
                    {"2 verified", "3 verified", "4 verified", "5 verified",
                     "6 missing did not answer the verifying discovery"}},
        // The readdressed camera still answers at its old address.
        OutcomeCase{"OldAddressStill",
                    [](SiteInput& s) { s.cameras[1].ip = AddressFromText("10.231.0.12"); }, {},
                    {"2 verified", "3 verified", "4 not-verified not as planned (IP address)", "5 verified",
                     "6 missing did not answer the verifying discovery"}},
        // Two different answers: found as planned, but no evidence.
        OutcomeCase{"AnswersConflicted", nullptr,
                    {{{"02-4b-56-00-00-01", "two different answers to the setting"}}, {}},
                    {"2 verified", "3 not-verified two different answers to the setting", "4 verified", "5 verified",
                     "6 missing did not answer the verifying discovery"}},
        // The controller refused: its row is not written, the camera not verified, the reason named.
        OutcomeCase{"ControllerRefused",
                    [](SiteInput& s) { s.tables[0].rows[4] = CameraTableEntry{}; },
                    {{}, {{"02-4B-56-01-00-01", "its controller's table: refused: busy"}}},
                    {"2 verified", "3 verified",
                     "4 not-verified not as planned (table row CTL01 Group1-5); its controller's table: refused: busy",
                     "5 verified", "6 missing did not answer the verifying discovery"}}),
    [](const ::testing::TestParamInfo<OutcomeCase>& info) { return std::string(info.param.name); });

TEST(CommissionView, ProgressAndTableFailures)
{
    TableWriteProgress progress;
    progress.rowsDone = 37;
    progress.rowsTotal = 120;
    EXPECT_EQ(CommissionProgressText(progress, UiLanguage::English), "37 of 120 done");
    EXPECT_EQ(CommissionProgressText(progress, UiLanguage::Chinese), "已完成 37 / 120");
    ControllerWriteOutcome outcome;
    outcome.result = TableWriteResult::Refused;
    outcome.note = "busy\x1B";
    EXPECT_EQ(TableWriteFailureText(outcome, UiLanguage::English), "refused: busy\xEF\xBF\xBD");
    outcome.result = TableWriteResult::Written;
    EXPECT_EQ(TableWriteFailureText(outcome, UiLanguage::English), "");
}

}  // namespace
}  // namespace korvo
