// The site check: one sound site (every camera in the controller's table at
// its own address and name, everything on the PC's card) gives no finding;
// each case plants one fault into a copy of it and expects exactly the kinds
// that fault must give. Then the rows that must never be findings.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "model/DeviceStatus.h"
#include "model/DottedAddress.h"
#include "site/SiteCheck.h"
#include "tests/core/site/SiteFixture.h"

namespace {

using namespace korvo;

using korvotest::SiteDevice;
using korvotest::SiteRow;
using korvotest::SoundSite;

// The default model and version are those of the sound site's cameras, so a camera planted with
// them adds no software-mix: the case that sets cameras[2] to 2.01 counts the other two at 2.10.
DeviceRecord Device(const std::string& name, const std::string& mac, const std::string& ip,
                    const std::string& model = "IPCARD", const std::string& version = "2.10")
{
    return SiteDevice(name, mac, ip, model, version);
}

CameraTableEntry Row(const DeviceRecord& camera)
{
    return SiteRow(camera);
}

const char* const kCam3 = "02-4B-56-00-00-03";
// Belongs to no device and no row of the sound site, so a camera that takes it is in no table
// until a case adds a row for it.
const char* const kNew = "02-4B-56-00-00-99";
const char* const kCtl = "02-4B-56-01-00-01";

// Turns the findings into names and sorts those, so a case compares which kinds came and how often
// without depending on their order. The findings themselves keep their order, which front() and
// back() below read.
std::vector<std::string> Kinds(const std::vector<SiteFinding>& findings)
{
    std::vector<std::string> kinds;
    for (const SiteFinding& f : findings)
        kinds.push_back(FindingKindName(f.kind));
    std::sort(kinds.begin(), kinds.end());
    return kinds;
}

// plant edits a copy of the sound site in place. kinds holds one entry per finding, so a kind
// given four times is written four times.
struct FaultCase {
    const char* name;
    std::function<void(SiteInput&)> plant;
    std::vector<std::string> kinds;  // sorted
    // Null leaves the sentence unchecked; that is for cases which pin only the kinds and the fix.
    const char* firstText;           // the English sentence of the first finding
    // Compared in every case, so a finding without a fix needs an empty string here; null would
    // reach a string comparison that cannot take it.
    const char* firstFix;
};

TEST(SiteCheck, TheSoundSiteHasNoFinding)
{
    const auto findings = CheckSite(SoundSite(), UiLanguage::English);
    EXPECT_TRUE(findings.empty()) << (findings.empty() ? "" : findings.front().text);
    EXPECT_TRUE(SiteHasNoError(findings));
}

TEST(SiteCheck, EachFaultGivesItsKinds)
{
    // Row indexes count from zero while positions read group and place from one: rows[2] is
    // Group1-3 and rows[9] is Group2-3, so Group1 takes rows 0 to 6. A plant that changes one side
    // of a camera and row pair gives a mismatch kind; one that changes both sides avoids it.
    const FaultCase cases[] = {
        {"two devices share an address", [](SiteInput& s) { s.cameras[1].ip = s.cameras[0].ip; },
         // the table row of CAM002 now names an address another camera holds
         {"address-conflict", "table-address-stale"},
         "Address 10.231.0.11 is used by more than one device: CAM001 (02-4B-56-00-00-01), CAM002 "
         "(02-4B-56-00-00-02).",
         ""},
        {"a device at the PC's address", [](SiteInput& s) { s.pcAddresses.push_back(s.cameras[2].ip); },
         {"address-conflict"}, "Address 10.231.0.13 is this PC's own address and is used by CAM003 (02-4B-56-00-00-03).",
         ""},
        {"a row's camera did not answer", [](SiteInput& s) { s.cameras.erase(s.cameras.begin() + 1); },
         {"table-camera-missing"},
         "CTL01 (02-4B-56-01-00-01) Group1-2 names camera 02-4B-56-00-00-02 at 10.231.0.12, which did not answer.", ""},
        {"readdressed camera, row not", [](SiteInput& s) { s.cameras[0].ip = AddressFromText("10.231.0.51"); },
         {"table-address-stale"},
         "CTL01 (02-4B-56-01-00-01) Group1-1 names camera 02-4B-56-00-00-01 at 10.231.0.11, but the camera answered "
         "at 10.231.0.51.",
         "set Group1-1 of 02-4B-56-01-00-01 to address 10.231.0.51"},
        {"another camera at the row's address, itself in a table",
         [](SiteInput& s) {
             s.cameras[1].mac = kNew;  // answered at CAM002's address; the table names it at Group1-5
             // Puts the new camera in the table at its own address, so it cannot pass for the
             // replacement of CAM002. Group1-2 still names the old MAC, and the finding is
             // table-address-taken; without this row, as in the next case, it is camera-replaced.
             s.tables[0].rows[4] = Row(s.cameras[1]);
         },
         {"table-address-taken"},
         "CTL01 (02-4B-56-01-00-01) Group1-2 names camera 02-4B-56-00-00-02 at 10.231.0.12, but CAM002 "
         "(02-4B-56-00-00-99) answered at that address.",
         ""},
        {"replaced: the new camera kept the old address",
         [](SiteInput& s) { s.cameras[1].mac = kNew; },
         {"camera-replaced"},
         "Camera CAM002 (02-4B-56-00-00-02) (named in CTL01 (02-4B-56-01-00-01) Group1-2) did not answer; camera "
         "CAM002 (02-4B-56-00-00-99) answered at 10.231.0.12 and is in no table: it looks like its replacement.",
         "korvoctl replace 02-4B-56-00-00-02 02-4B-56-00-00-99"},
        {"replaced: the new camera has its factory address",
         [](SiteInput& s) {
             // Name, MAC and address all differ from CAM002, so nothing ties the two but being the
             // one silent camera and the one unassigned camera. That is enough for the pairing.
             s.cameras[1] = Device("CAM", kNew, "10.231.0.200");
         },
         {"camera-replaced"}, nullptr, "korvoctl replace 02-4B-56-00-00-02 02-4B-56-00-00-99"},
        {"one MAC in two rows", [](SiteInput& s) { s.tables[0].rows[9] = s.tables[0].rows[0]; },
         {"table-duplicate"}, "CTL01 (02-4B-56-01-00-01) names camera 02-4B-56-00-00-01 more than once: Group1-1, Group2-3.",
         ""},
        {"a camera in no table", [](SiteInput& s) { s.tables[0].rows[2] = CameraTableEntry{}; },
         {"camera-unassigned"}, "Camera CAM003 (02-4B-56-00-00-03) is in no controller's camera table.", ""},
        {"a row outside the controller's subnet",
         [](SiteInput& s) {
             s.cameras[0].ip = AddressFromText("10.232.0.11");
             // Keeps row and camera at one address, so table-address-stale stays out. The camera's
             // gateway is not moved with it, hence gateway-outside-subnet beside the two subnet
             // findings.
             s.tables[0].rows[0].ip = s.cameras[0].ip;
         },
         {"camera-other-subnet", "gateway-outside-subnet", "outside-pc-subnets"},
         "CTL01 (02-4B-56-01-00-01) Group1-1: address 10.232.0.11 is outside the controller's subnet 10.231.0.0/24.", ""},
        {"a gateway outside its subnet", [](SiteInput& s) { s.controllers[0].gateway = AddressFromText("192.168.1.1"); },
         {"gateway-outside-subnet"}, "CTL01 (02-4B-56-01-00-01): gateway 192.168.1.1 is outside its subnet 10.231.0.0/24.",
         ""},
        {"a device on no card's subnet", [](SiteInput& s) { s.cards = {{"wlan0", 0xC0A80005u, 24, 3}}; },
         {"outside-pc-subnets", "outside-pc-subnets", "outside-pc-subnets", "outside-pc-subnets"}, nullptr, ""},
        {"a row's name differs", [](SiteInput& s) { s.tables[0].rows[2].name = "DOOR"; },
         {"name-differs"},
         "CTL01 (02-4B-56-01-00-01) Group1-3 names camera 02-4B-56-00-00-03 \"DOOR\", but the camera calls itself "
         "\"CAM003\".",
         ""},
        {"two answers for one MAC", [](SiteInput& s) { s.cameras[0].state = kStatusAnsweredTwice; },
         {"answered-twice"}, "Two different answers came for CAM001 (02-4B-56-00-00-01); see the connection log.", ""},
        {"cameras of one model on two versions", [](SiteInput& s) { s.cameras[2].version = "2.01"; },
         {"software-mix"}, "Cameras of model IPCARD run different software versions: 2.01 (1), 2.10 (2).", ""},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh sound site per case, so that one plant never shows in the next.
        SiteInput site = SoundSite();
        c.plant(site);
        const auto findings = CheckSite(site, UiLanguage::English);
        EXPECT_EQ(Kinds(findings), c.kinds);
        // front() needs a finding. ASSERT leaves the whole test, so a case that gives none also
        // stops the cases after it.
        ASSERT_FALSE(findings.empty());
        if (c.firstText != nullptr) {
            EXPECT_EQ(findings.front().text, c.firstText);
        }
        EXPECT_EQ(findings.front().fix, c.firstFix);
        // Holds only while errors are listed before warnings and notes. The other-subnet case
        // shows it: its error comes first, ahead of two warnings, and SiteHasNoError must be
        // false.
        EXPECT_EQ(SiteHasNoError(findings), findings.front().severity != FindingSeverity::Error);
    }
}

// What a table finding says about where it is.
TEST(SiteCheck, TableFindingsNameControllerPositionAndCamera)
{
    SiteInput site = SoundSite();
    site.cameras.erase(site.cameras.begin() + 2);  // CAM003 at Group1-3 did not answer
    site.cameras.push_back(Device("CAM", kNew, "10.231.0.201"));
    site.cameras.push_back(Device("CAM", "02-4B-56-00-00-98", "10.231.0.202"));  // two candidates: no pairing
    const auto findings = CheckSite(site, UiLanguage::English);
    // Compares sorted names and stops the test on a mismatch, since the reads below take front()
    // as the missing camera and back() as one of the unassigned ones.
    ASSERT_EQ(Kinds(findings), (std::vector<std::string>{"camera-unassigned", "camera-unassigned", "table-camera-missing"}));
    const SiteFinding& missing = findings.front();
    EXPECT_EQ(missing.severity, FindingSeverity::Error);
    EXPECT_EQ(missing.controller, kCtl);
    EXPECT_EQ(missing.position, "Group1-3");
    // Counts from one: the row is rows[2].
    EXPECT_EQ(missing.cameraNumber, 3);
    EXPECT_EQ(missing.macs, std::vector<std::string>{kCam3});
    EXPECT_EQ(findings.back().severity, FindingSeverity::Warning);
}

// Never findings: a camera shared by two controllers, empty rows, the
// positions a 100-entry table keeps but never shows; the Chinese sentence
// is the Chinese text with the same values.
TEST(SiteCheck, WhatIsNoFinding)
{
    SiteInput site = SoundSite();
    DeviceRecord hub = Device("HUB02", "02-4B-56-01-00-02", "10.231.0.101", "ST-HUB80");
    site.controllers.push_back(hub);
    SiteTable hubTable;
    hubTable.controllerMac = hub.mac;
    // Makes every position exist before 105 and 106 are written; the rows not set stay default
    // entries, which count as empty.
    hubTable.rows.resize(kCameraTableRows);
    hubTable.rows[0] = Row(site.cameras[0]);                    // shared with CTL01
    hubTable.rows[105].mac = "02-4B-56-00-00-77";                 // a hidden position
    hubTable.rows[106].mac = "00-00-00-00-00-00";                 // an empty row written as zeros
    site.tables.push_back(hubTable);
    // CAM001 now stands in two tables, which is no table-duplicate: that kind is for one
    // controller naming a camera twice, as rows 0 and 9 do above.
    EXPECT_TRUE(CheckSite(site, UiLanguage::English).empty());

    site.tables[0].rows[2].name = "DOOR";
    const auto chinese = CheckSite(site, UiLanguage::Chinese);
    ASSERT_EQ(chinese.size(), 1u);
    // The literal is split before 02-4B because a hex escape takes every hex digit that follows
    // it: joined, the BA escape would swallow the 02. Device names, MACs and the position stay as
    // in English.
    EXPECT_EQ(chinese.front().text,
              "CTL01 (02-4B-56-01-00-01)\xE7\x9A\x84Group1-3\xE5\xB0\x86\xE6\x91\x84\xE5\x83\x8F\xE6\x9C\xBA"
              "02-4B-56-00-00-03\xE5\x91\xBD\xE5\x90\x8D\xE4\xB8\xBA\"DOOR\"\xEF\xBC\x8C\xE4\xBD\x86\xE6\x91\x84"
              "\xE5\x83\x8F\xE6\x9C\xBA\xE8\x87\xAA\xE8\xBA\xAB\xE7\x9A\x84\xE5\x90\x8D\xE7\xA7\xB0\xE4\xB8\xBA"
              "\"CAM003\"\xE3\x80\x82");
    // Without the PC's cards that rule is skipped, not failed for all.
    site.cards.clear();
    EXPECT_EQ(CheckSite(site, UiLanguage::English).size(), 1u);
}

TEST(SiteCheck, KindNamesAndSeverities)
{
    // The names are more than labels: the report prints them in its cells and the findings filter
    // matches typed text against them, so a rename shows in both.
    const struct {
        FindingKind kind;
        const char* name;
        FindingSeverity severity;
    } cases[] = {
        {FindingKind::AddressConflict, "address-conflict", FindingSeverity::Error},
        {FindingKind::TableCameraMissing, "table-camera-missing", FindingSeverity::Error},
        {FindingKind::TableAddressStale, "table-address-stale", FindingSeverity::Error},
        {FindingKind::TableAddressTaken, "table-address-taken", FindingSeverity::Error},
        {FindingKind::TableDuplicate, "table-duplicate", FindingSeverity::Error},
        {FindingKind::CameraUnassigned, "camera-unassigned", FindingSeverity::Warning},
        {FindingKind::CameraOtherSubnet, "camera-other-subnet", FindingSeverity::Error},
        {FindingKind::GatewayOutsideSubnet, "gateway-outside-subnet", FindingSeverity::Warning},
        {FindingKind::OutsidePcSubnets, "outside-pc-subnets", FindingSeverity::Warning},
        {FindingKind::NameDiffers, "name-differs", FindingSeverity::Note},
        {FindingKind::AnsweredTwice, "answered-twice", FindingSeverity::Error},
        {FindingKind::SoftwareMix, "software-mix", FindingSeverity::Note},
        {FindingKind::CameraReplaced, "camera-replaced", FindingSeverity::Error},
    };
    for (const auto& c : cases) {
        // Compares the characters; EXPECT_EQ on two char pointers would compare addresses.
        EXPECT_STREQ(FindingKindName(c.kind), c.name);
        EXPECT_EQ(SeverityOf(c.kind), c.severity) << c.name;
    }
}

}  // namespace
