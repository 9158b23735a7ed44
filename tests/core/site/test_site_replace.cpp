// The replacement rules korvoctl replace and the window's Replace a camera
// share: what the new camera gets, which rows are rewritten, what is
// refused, and the verification against a fresh reading.
#include <gtest/gtest.h>

#include "model/DottedAddress.h"
#include "site/SiteReplace.h"
#include "tests/core/site/SiteFixture.h"

using namespace korvo;
using korvotest::SiteDevice;
using korvotest::SoundSite;

namespace {

// Answers in no reading of this file: only table rows name it, which is what makes it a camera
// that failed.
constexpr const char* kOld = "02-4B-56-00-00-09";
constexpr const char* kNew = "02-4B-56-00-00-77";

// The sound site with CAM002 failed: the table's Group1-2 (and, when
// shared, a second controller's Group1-5) names kOld; the replacement kNew
// answers at its factory address.
SiteInput ReplacedSite(bool shared)
{
    SiteInput site = SoundSite();
    site.tables[0].rows[1].mac = kOld;
    // Neither device carries this name, so a plan that shows it took it from the row.
    site.tables[0].rows[1].name = "OLD";
    site.cameras[1] = SiteDevice("NEW", kNew, "192.168.0.90");
    site.cameras[1].mask = AddressFromText("255.255.0.0");
    if (shared) {
        site.controllers.push_back(SiteDevice("CTL02", "02-4B-56-01-00-02", "10.231.0.101", "ST-HUB80"));
        site.controllers.back().gateway = AddressFromText("10.231.0.253");
        SiteTable second;
        second.controllerMac = "02-4B-56-01-00-02";
        second.rows.resize(kCameraTableRows);
        second.rows[4] = site.tables[0].rows[1];
        second.rows[105] = site.tables[0].rows[1];  // beyond a 100-entry table: not a row of it
        site.tables.push_back(second);
    }
    return site;
}

}  // namespace

TEST(SiteReplace, PlanTakesTheOldCamerasPlaceInEveryTable)
{
    const struct {
        const char* what;
        bool shared;
        // Empty when nothing was saved; then name and address must come from the table row, mask
        // and gateway from its controller.
        std::optional<SavedCamera> saved;
        std::string name, ip, mask, gateway;
        std::size_t controllers;
    } cases[] = {
        {"one table, values from the row and its controller", false, std::nullopt, "OLD", "10.231.0.12",
         "255.255.255.0", "10.231.0.254", 1},
        {"shared camera: both tables, the first controller's mask and gateway", true, std::nullopt, "OLD",
         "10.231.0.12", "255.255.255.0", "10.231.0.254", 2},
        {"saved list wins over the table", false, SavedCamera{"SAVED", "10.231.0.42", "255.255.0.0", "10.231.0.1"},
         "SAVED", "10.231.0.42", "255.255.0.0", "10.231.0.1", 1},
    };
    for (const auto& c : cases) {
        const ReplacementPlan plan = PlanReplacement(kOld, kNew, ReplacedSite(c.shared), c.saved);
        ASSERT_TRUE(plan.Ok()) << c.what;
        EXPECT_EQ(plan.fresh.mac, kNew) << c.what;
        EXPECT_EQ(plan.name, c.name) << c.what;
        EXPECT_EQ(plan.ip, c.ip) << c.what;
        EXPECT_EQ(plan.mask, c.mask) << c.what;
        EXPECT_EQ(plan.gateway, c.gateway) << c.what;
        EXPECT_EQ(plan.fromSavedList, c.saved.has_value()) << c.what;
        // One entry per controller, not per row. The ASSERT guards the indexing below.
        ASSERT_EQ(plan.rows.size(), c.controllers) << c.what;
        EXPECT_EQ(plan.rows[0].tableIndexes, std::vector<int>{1}) << c.what;
        if (c.controllers == 2) {
            EXPECT_EQ(plan.rows[1].tableIndexes, std::vector<int>{4}) << c.what;  // 105 is hidden
        }
    }
}

TEST(SiteReplace, RefusesWhatCannotBeAReplacement)
{
    SiteInput site = ReplacedSite(false);
    SiteInput protectedNew = site;
    protectedNew.cameras[1].writable = 0;
    SiteInput noTable = site;
    noTable.tables.clear();
    // Checked before sending: a controller to rewrite that is write
    // protected, or a table that did not arrive, refuses the whole plan.
    SiteInput sharedSite = ReplacedSite(true);
    SiteInput protectedController = sharedSite;
    protectedController.controllers[1].writable = 0;
    SiteInput protectedBystander = site;
    protectedBystander.controllers.push_back(SiteDevice("CTL04", "02-4B-56-01-00-04", "10.231.0.104"));
    protectedBystander.controllers.back().writable = 0;
    SiteTable bystanderTable;
    bystanderTable.controllerMac = "02-4B-56-01-00-04";
    bystanderTable.rows.resize(kCameraTableRows);
    protectedBystander.tables.push_back(bystanderTable);
    SiteInput tableMissing = sharedSite;
    tableMissing.tables.pop_back();
    tableMissing.tablesNotRead = {"02-4B-56-01-00-02"};
    SiteInput tableMissingWithList = tableMissing;
    const struct {
        const char* what;
        std::string oldMac, newMac;
        const SiteInput* site;
        std::optional<SavedCamera> saved;
        ReplacementRefusal refusal;
    } cases[] = {
        {"same camera, other letter case", kOld, "02-4b-56-00-00-09", &site, std::nullopt,
         ReplacementRefusal::SameCamera},
        {"the old camera still answers", "02-4B-56-00-00-01", kNew, &site, std::nullopt,
         ReplacementRefusal::OldAnswered},
        {"the new camera did not answer", kOld, "02-4B-56-00-00-55", &site, std::nullopt,
         ReplacementRefusal::NewDidNotAnswer},
        {"the new camera is write protected", kOld, kNew, &protectedNew, std::nullopt,
         ReplacementRefusal::NewWriteProtected},
        {"no table names the old one", kOld, kNew, &noTable, std::nullopt, ReplacementRefusal::NothingKnownOfOld},
        {"no table, but the saved list", kOld, kNew, &noTable, SavedCamera{"S", "10.231.0.9", "255.0.0.0", "0.0.0.0"},
         ReplacementRefusal::None},
        {"the second controller to rewrite is write protected", kOld, kNew, &protectedController, std::nullopt,
         ReplacementRefusal::ControllerWriteProtected},
        {"a write-protected controller whose table does not name the old camera", kOld, kNew, &protectedBystander,
         std::nullopt, ReplacementRefusal::None},
        {"a table did not arrive (it may name the old camera)", kOld, kNew, &tableMissing, std::nullopt,
         ReplacementRefusal::TableNotRead},
        {"a table did not arrive, the saved list does not help", kOld, kNew, &tableMissingWithList,
         SavedCamera{"S", "10.231.0.9", "255.0.0.0", "0.0.0.0"}, ReplacementRefusal::TableNotRead},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlanReplacement(c.oldMac, c.newMac, *c.site, c.saved).refusal, c.refusal) << c.what;
    // The refusal names the controller, and keeps what would have been sent.
    const ReplacementPlan refused = PlanReplacement(kOld, kNew, protectedController);
    EXPECT_EQ(refused.refusedController.mac, "02-4B-56-01-00-02");
    EXPECT_EQ(refused.name, "OLD");
    ASSERT_EQ(refused.rows.size(), 2u);
    EXPECT_EQ(PlanReplacement(kOld, kNew, tableMissing).refusedController.name, "CTL02");
}

TEST(SiteReplace, VerifiedOnlyWhenTheCameraAndEveryRowReport)
{
    const SiteInput before = ReplacedSite(true);
    const ReplacementPlan plan = PlanReplacement(kOld, kNew, before, std::nullopt);
    ASSERT_TRUE(plan.Ok());
    SiteInput done = before;
    done.cameras[1].name = "OLD";
    done.cameras[1].ip = AddressFromText("10.231.0.12");
    done.tables[0].rows[1].mac = kNew;
    done.tables[1].rows[4].mac = kNew;

    SiteInput cameraNotSet = done;
    cameraNotSet.cameras[1].ip = AddressFromText("192.168.0.90");
    SiteInput secondTableNot = done;
    secondTableNot.tables[1].rows[4].mac = kOld;
    SiteInput secondTableMissing = done;
    secondTableMissing.tables.pop_back();
    // A forger re-announced the new values beside the camera's own reply:
    // the first reply names the replacement, yet the device was answered for twice.
    SiteInput answeredTwice = done;
    answeredTwice.cameras[1].state = kStatusAnsweredTwice;
    const struct {
        const char* what;
        const SiteInput* after;
        bool camera;
        std::size_t rows;
    } cases[] = {
        {"everything reports", &done, true, 0},
        {"the camera kept its factory address", &cameraNotSet, false, 0},
        {"the second table still names the old MAC", &secondTableNot, true, 1},
        {"the second table did not arrive", &secondTableMissing, true, 1},
        {"the new camera was answered for twice", &answeredTwice, false, 0},
    };
    for (const auto& c : cases) {
        const ReplacementCheck check = VerifyReplacement(plan, *c.after);
        EXPECT_EQ(check.cameraReports, c.camera) << c.what;
        EXPECT_EQ(check.rows.size(), c.rows) << c.what;
        EXPECT_EQ(check.Verified(), c.camera && c.rows == 0) << c.what;
        EXPECT_EQ(check.cameraAnsweredTwice, c.after == &answeredTwice) << c.what;
    }
}

TEST(SiteReplace, ChoicesOfTheWindow)
{
    SiteInput site = ReplacedSite(true);
    site.tables[0].rows[2].mac = "02-4B-56-00-00-0A";  // a second camera that did not answer
    // Old cameras: named in a table, did not answer, each once, in table order;
    // the hidden position 105 of the 100-entry table adds nothing.
    EXPECT_EQ(ReplaceableCameras(site), (std::vector<std::string>{kOld, "02-4B-56-00-00-0A"}));
    // New cameras: only the spares, those in no table (CAM003 is in none now);
    // CAM001, named in the table and at work, is never offered.
    EXPECT_EQ(ReplacementCandidates(site), (std::vector<std::string>{kNew, "02-4B-56-00-00-03"}));
}

TEST(SiteReplace, NoSpareLeftOffersNoCamera)
{
    // The spare already took the failed camera's place in the table: every
    // camera that answered is named in a table, so none is offered, not even
    // the live camera the table names.
    SiteInput site = ReplacedSite(false);
    site.tables[0].rows[3] = korvotest::SiteRow(site.cameras[1]);
    ASSERT_FALSE(ReplaceableCameras(site).empty());
    EXPECT_TRUE(ReplacementCandidates(site).empty());
}

TEST(SiteReplace, WriteProtectedControllersOfThePlanAreNamed)
{
    const struct {
        const char* what;
        int firstWritable;
        int secondWritable;
        std::vector<std::string> named;
    } cases[] = {
        {"both writable", 1, 1, {}},
        {"the second write protected", 1, 0, {"02-4B-56-01-00-02"}},
        {"both write protected", 0, 0, {"02-4B-56-01-00-01", "02-4B-56-01-00-02"}},
    };
    for (const auto& c : cases) {
        SiteInput site = ReplacedSite(true);
        site.controllers[0].writable = c.firstWritable;
        site.controllers[1].writable = c.secondWritable;
        const ReplacementPlan plan = PlanReplacement(kOld, kNew, site);
        // A write-protected controller to rewrite refuses the whole plan
        // before anything is sent; the plan still names every one.
        EXPECT_EQ(plan.Ok(), c.named.empty()) << c.what;
        EXPECT_EQ(plan.refusal == ReplacementRefusal::ControllerWriteProtected, !c.named.empty()) << c.what;
        std::vector<std::string> named;
        for (const DeviceRecord& controller : WriteProtectedControllers(plan)) {
            named.push_back(controller.mac);
        }
        EXPECT_EQ(named, c.named) << c.what;
    }
}
