// korvoctl commission's own rules beside the core's comparison: the
// settings a plan makes (a value left empty stays the device's), the
// software versions that take no mask or gateway, the table frames without
// the cameras whose settings were not taken, and what the verifying reading
// makes of each planned device. A small site (tests/core/site/SiteFixture.h).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/DottedAddress.h"
#include "protocol/Frames.h"
#include "tests/core/site/SiteFixture.h"
#include "tools/korvoctl/CtlCommission.h"

namespace korvo::ctl {
namespace {

const std::string kHeader = "MAC Address,Camera Name,IP Address,Subnet Mask,Gateway address,Controller,Position\n";

// CAM001 renamed and readdressed, CAM002 only moved to Group1-5 in the
// table, CAM003 given a mask of its own; the controller as it is.
const std::string kPlan = kHeader +
                          "02-4B-56-01-00-01,CTL01,,,,,\n"
                          "02-4b-56-00-00-01,GATE,10.231.0.21,,,CTL01,Group1-1\n"
                          "02-4B-56-00-00-02,,,,,CTL01,Group1-5\n"
                          "02-4B-56-00-00-03,,,255.255.0.0,,CTL01,Group1-3\n";

TEST(KorvoctlCommission, SettingsKeepWhatThePlanLeavesEmptyAndRowsSkipCamerasThatDidNotTakeTheirs)
{
    const SitePlan plan = ReadSitePlan(kPlan);
    ASSERT_TRUE(plan.Ok());
    const SiteInput site = korvotest::SoundSite();
    const PlanComparison comparison = ComparePlanWithSite(plan, site);
    ASSERT_TRUE(comparison.Ok());
    const std::vector<CommissionSetting> settings = SettingsToSend(plan, comparison);
    ASSERT_EQ(settings.size(), 2u);  // CAM001 and CAM003; CAM002's values are as planned
    EXPECT_EQ(settings[0].before.mac, "02-4B-56-00-00-01");
    EXPECT_EQ(settings[0].frame, BuildNetworkSetting("02-4B-56-00-00-01", "10.231.0.21", "255.255.255.0",
                                                     "10.231.0.254", "GATE"));
    EXPECT_EQ(settings[1].frame, BuildNetworkSetting("02-4B-56-00-00-03", "10.231.0.13", "255.255.0.0",
                                                     "10.231.0.254", "CAM003"));
    EXPECT_EQ(settings[1].line, 5);

    const std::vector<PlanTableRows> rows = TableRowsToWrite(comparison);
    // Every planned row that differs; CAM001 refused its settings: its row
    // (the plan's MAC in another case) is left out.
    const std::vector<PacedTable> all = TableFrames(rows, {});
    const std::vector<PacedTable> some = TableFrames(rows, {"02-4B-56-00-00-01"});
    ASSERT_EQ(all.size(), 1u);
    ASSERT_EQ(some.size(), 1u);
    ASSERT_EQ(all[0].frames.size(), 1u);
    std::vector<int> allIndexes, someIndexes;
    for (const CameraTableSettingRow& row : CameraTableSettingRowsOf(all[0].frames[0]))
        allIndexes.push_back(row.tableIndex);
    for (const CameraTableSettingRow& row : CameraTableSettingRowsOf(some[0].frames[0]))
        someIndexes.push_back(row.tableIndex);
    EXPECT_EQ(allIndexes, (std::vector<int>{0, 4}));
    EXPECT_EQ(someIndexes, (std::vector<int>{4}));
    EXPECT_TRUE(TableFrames(rows, {"02-4b-56-00-00-01", "02-4B-56-00-00-02"}).empty());
}

TEST(KorvoctlCommission, VersionsWithoutMaskAndGatewayRefuseADifferentOne)
{
    struct Case {
        const char* version;
        const char* mask;
        const char* gateway;
        std::vector<std::string> problems;
    } cases[] = {
        {"2.10", "255.255.0.0", "10.231.0.1", {}},
        {"2.01", "", "", {}},
        {"2.01", "255.255.255.0", "10.231.0.254", {}},  // as the device has them
        {"2.01", "255.255.0.0", "",
         {"line 2, Subnet Mask: software version 2.01 takes no subnet mask setting (device reports 255.255.255.0)"}},
        {"2.01", "", "10.231.0.1",
         {"line 2, Gateway address: software version 2.01 takes no gateway setting (device reports 10.231.0.254)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.version) + " " + c.mask + " " + c.gateway);
        SiteInput site = korvotest::SoundSite();
        site.cameras[0].version = c.version;
        const SitePlan plan = ReadSitePlan(kHeader + "02-4B-56-00-00-01,RENAMED,," + c.mask + "," + c.gateway + ",,\n");
        ASSERT_TRUE(plan.Ok());
        EXPECT_EQ(VersionProblems(SettingsToSend(plan, ComparePlanWithSite(plan, site))), c.problems);
    }
}

TEST(KorvoctlCommission, VerifiedOnlyWhatTheFreshReadingShowsWithNothingAgainstIt)
{
    const SitePlan plan = ReadSitePlan(kPlan);
    ASSERT_TRUE(plan.Ok());
    // The site after: every planned value and row in place.
    SiteInput after = korvotest::SoundSite();
    after.cameras[0].name = "GATE";
    after.cameras[0].ip = AddressFromText("10.231.0.21");
    after.cameras[2].mask = AddressFromText("255.255.0.0");
    after.tables[0].rows[0] = korvotest::SiteRow(after.cameras[0]);
    after.tables[0].rows[4] = korvotest::SiteRow(after.cameras[1]);
    const CommissionCheck all = CheckCommissioned(plan, ComparePlanWithSite(plan, after), after, {});
    EXPECT_EQ(all.planned, 4u);
    EXPECT_EQ(all.verified, 4u);
    EXPECT_TRUE(all.notVerified.empty());

    // Two different answers to CAM003's setting; CAM002's row not written;
    // CAM001 silent in the fresh discovery.
    SiteInput worse = after;
    worse.tables[0].rows[4] = CameraTableEntry{};
    worse.cameras.erase(worse.cameras.begin());
    const CommissionCheck some = CheckCommissioned(plan, ComparePlanWithSite(plan, worse), worse,
                                                   {{"02-4b-56-00-00-03", "two different answers"}});
    EXPECT_EQ(some.verified, 1u);  // the controller
    EXPECT_EQ(some.missing, 1u);
    ASSERT_EQ(some.notVerified.size(), 3u);
    EXPECT_NE(some.notVerified[0].find("did not answer the verifying discovery"), std::string::npos);
    EXPECT_NE(some.notVerified[1].find("not as planned (table row"), std::string::npos) << some.notVerified[1];
    EXPECT_NE(some.notVerified[2].find("two different answers"), std::string::npos);
}

}  // namespace
}  // namespace korvo::ctl
