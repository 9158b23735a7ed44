// Fix all stale rows: which rows the plan rewrites (and which it leaves),
// the refusal of a write-protected controller, and the verification by a
// fresh reading.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "model/DeviceStatus.h"
#include "model/DottedAddress.h"
#include "site/StaleRowFix.h"
#include "tests/core/site/SiteFixture.h"

namespace {

using namespace korvo;

using korvotest::SiteDevice;
using korvotest::SoundSite;

void AddSecondController(SiteInput& site)
{
    site.controllers.push_back(SiteDevice("CTL02", "02-4B-56-01-00-02", "10.231.0.101", "CONTROLLER"));
    SiteTable table = site.tables.front();
    table.controllerMac = "02-4B-56-01-00-02";
    site.tables.push_back(table);
}

// "CTL01 2->10.231.0.13" for each row of the plan.
std::vector<std::string> Rows(const StaleRowPlan& plan)
{
    std::vector<std::string> rows;
    for (const StaleRowWrite& write : plan.writes) {
        for (const StaleRow& row : write.rows)
            rows.push_back(write.controller.name + " " + std::to_string(row.tableIndex) + "->" + AddressText(row.after));
    }
    return rows;
}

struct PlanCase {
    const char* name;
    std::function<void(SiteInput&)> plant;
    std::vector<std::string> rows;
    std::size_t writeProtected;
};

class StaleRowPlanCases : public ::testing::TestWithParam<PlanCase> {};

TEST_P(StaleRowPlanCases, RewritesTheRowsWhoseCameraAnswersElsewhere)
{
    SiteInput site = SoundSite();
    GetParam().plant(site);
    const StaleRowPlan plan = PlanStaleRowFix(site);
    EXPECT_EQ(Rows(plan), GetParam().rows);
    EXPECT_EQ(plan.writeProtected.size(), GetParam().writeProtected);
    EXPECT_EQ(plan.Refused(), GetParam().writeProtected > 0);
    EXPECT_EQ(plan.RowCount(), GetParam().rows.size());
}

const PlanCase kPlanCases[] = {
    {"TheSoundSiteHasNothingToRewrite", [](SiteInput&) {}, {}, 0},
    {"ACameraReAddressedIsRewrittenInEveryTable",
     [](SiteInput& site) {
         site.cameras[2].ip = AddressFromText("10.231.0.63");
         AddSecondController(site);
     },
     {"CTL01 2->10.231.0.63", "CTL02 2->10.231.0.63"},
     0},
    {"SeveralCamerasOfOneTableGoInOneWrite",
     [](SiteInput& site) {
         site.cameras[0].ip = AddressFromText("10.231.0.61");
         site.cameras[2].ip = AddressFromText("10.231.0.63");
     },
     {"CTL01 0->10.231.0.61", "CTL01 2->10.231.0.63"},
     0},
    {"AMissingCameraIsNoStaleRow", [](SiteInput& site) { site.cameras.pop_back(); }, {}, 0},
    {"ACameraAnsweredForTwiceIsNoEvidenceOfWhereItIs",
     [](SiteInput& site) {
         site.cameras[2].ip = AddressFromText("10.231.0.63");
         site.cameras[2].state = kStatusAnsweredTwice;
     },
     {},
     0},
    {"ATableNotReadIsLeftAlone",
     [](SiteInput& site) {
         site.cameras[2].ip = AddressFromText("10.231.0.63");
         site.tablesNotRead = {site.tables.front().controllerMac};
         site.tables.clear();
     },
     {},
     0},
    {"AWriteProtectedControllerRefusesTheWhole",
     [](SiteInput& site) {
         site.cameras[2].ip = AddressFromText("10.231.0.63");
         AddSecondController(site);
         site.controllers[1].writable = 0;
     },
     {"CTL01 2->10.231.0.63", "CTL02 2->10.231.0.63"},
     1},
};

INSTANTIATE_TEST_SUITE_P(, StaleRowPlanCases, ::testing::ValuesIn(kPlanCases),
                         [](const ::testing::TestParamInfo<PlanCase>& info) { return std::string(info.param.name); });

TEST(StaleRowFix, AFreshReadingVerifiesEveryRowOrNamesTheOnesItDoesNotShow)
{
    SiteInput site = SoundSite();
    site.cameras[2].ip = AddressFromText("10.231.0.63");
    AddSecondController(site);
    const StaleRowPlan plan = PlanStaleRowFix(site);
    ASSERT_EQ(plan.RowCount(), 2u);

    SiteInput after = site;
    for (SiteTable& table : after.tables)
        table.rows[2].ip = AddressFromText("10.231.0.63");
    EXPECT_TRUE(VerifyStaleRowFix(plan, after).empty());
    EXPECT_TRUE(PlanStaleRowFix(after).Empty()) << "a re-check finds no stale row";

    SiteInput oneOld = after;
    oneOld.tables[1].rows[2].ip = AddressFromText("10.231.0.13");
    std::vector<StaleRowMismatch> mismatches = VerifyStaleRowFix(plan, oneOld);
    ASSERT_EQ(mismatches.size(), 1u);
    EXPECT_EQ(mismatches[0].controller.mac, "02-4B-56-01-00-02");
    EXPECT_EQ(mismatches[0].tableIndex, 2);

    SiteInput otherCamera = after;
    otherCamera.tables[0].rows[2].mac = "02-4B-56-00-00-77";
    EXPECT_EQ(VerifyStaleRowFix(plan, otherCamera).size(), 1u) << "the row must still name its camera";

    SiteInput notRead = after;
    notRead.tables.pop_back();
    notRead.tablesNotRead = {"02-4B-56-01-00-02"};
    EXPECT_EQ(VerifyStaleRowFix(plan, notRead).size(), 1u) << "a table not read shows none of its rows";
}

}  // namespace
