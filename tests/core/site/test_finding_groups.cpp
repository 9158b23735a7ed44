// The grouping rule: each case plants faults into the sound site and
// expects the groups the findings make (kind, findings, devices) and the
// sentence and fix of the group of the kind it looks at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "model/DeviceStatus.h"
#include "model/DottedAddress.h"
#include "site/FindingGroups.h"
#include "tests/core/site/SiteFixture.h"

namespace {

using namespace korvo;

using korvotest::SiteDevice;
using korvotest::SiteRow;
using korvotest::SoundSite;

std::string Mac(int controller, int n)
{
    char text[32];
    std::snprintf(text, sizeof text, "02-4B-56-%02X-%02X-%02X", controller, n / 256, n % 256);
    return text;
}

// A second and third controller whose tables name the same three cameras.
void AddControllers(SiteInput& site, int count)
{
    for (int c = 2; c <= count; ++c) {
        site.controllers.push_back(SiteDevice("CTL0" + std::to_string(c), Mac(1, c), "10.231.0.10" + std::to_string(c),
                                              "CONTROLLER"));
        SiteTable table = site.tables.front();
        table.controllerMac = site.controllers.back().mac;
        site.tables.push_back(table);
    }
}

struct GroupShape {
    std::string kind;
    std::size_t findings;
    std::size_t devices;
    bool operator==(const GroupShape&) const = default;
};

std::ostream& operator<<(std::ostream& out, const GroupShape& g)
{
    return out << g.kind << " (" << g.findings << " findings, " << g.devices << " devices)";
}

struct GroupCase {
    const char* name;
    std::function<void(SiteInput&)> plant;
    std::vector<GroupShape> groups;  // in order
    const char* kind;                // the group whose words are checked
    const char* text;                // its sentence holds this
    const char* fixWords;            // its fix holds this ("" : none)
    const char* command;
    UiLanguage language = UiLanguage::English;
};

class FindingGroupCases : public ::testing::TestWithParam<GroupCase> {};

TEST_P(FindingGroupCases, OneFindingForOneCause)
{
    const GroupCase& c = GetParam();
    SiteInput site = SoundSite();
    c.plant(site);
    const std::vector<SiteFinding> findings = CheckSite(site, c.language);
    const std::vector<FindingGroup> groups = GroupFindings(findings, site, c.language);
    std::vector<GroupShape> shapes;
    std::size_t members = 0;
    for (const FindingGroup& g : groups) {
        shapes.push_back({FindingKindName(g.kind), g.members.size(), g.macs.size()});
        members += g.members.size();
    }
    EXPECT_EQ(shapes, c.groups);
    EXPECT_EQ(members, findings.size()) << "every finding is in exactly one group";
    const auto looked = std::find_if(groups.begin(), groups.end(),
                                     [&c](const FindingGroup& g) { return c.kind == std::string(FindingKindName(g.kind)); });
    ASSERT_NE(looked, groups.end());
    EXPECT_NE(looked->text.find(c.text), std::string::npos) << looked->text;
    if (*c.fixWords == '\0') {
        EXPECT_EQ(looked->fixWords, "");
    } else {
        EXPECT_NE(looked->fixWords.find(c.fixWords), std::string::npos) << looked->fixWords;
    }
    EXPECT_EQ(looked->command, c.command);
    const std::vector<std::size_t> groupOf = GroupOfEachFinding(groups, findings.size());
    for (std::size_t g = 0; g < groups.size(); ++g) {
        for (std::size_t i : groups[g].members) {
            EXPECT_EQ(groupOf[i], g);
            EXPECT_EQ(groups[g].kind, findings[i].kind);
        }
    }
}

const GroupCase kCases[] = {
    {"HundredSixteenDevicesOnNoCardAreOneWarningWithTheCardsAddress",
     [](SiteInput& site) {
         site.cameras.clear();
         site.tables.front().rows.assign(kCameraTableRows, CameraTableEntry{});
         site.controllers.front().ip = AddressFromText("192.168.5.200");
         site.controllers.front().gateway = AddressFromText("192.168.5.254");
         for (int n = 1; n <= 115; ++n) {
             DeviceRecord camera = SiteDevice("C" + std::to_string(n), Mac(0, n), "192.168.5." + std::to_string(n + 9));
             camera.gateway = AddressFromText("192.168.5.254");
             site.cameras.push_back(camera);
             if (n <= 112)
                 site.tables.front().rows[static_cast<std::size_t>(n - 1)] = SiteRow(camera);
         }
     },
     {{"camera-unassigned", 3, 3}, {"outside-pc-subnets", 116, 116}},
     "outside-pc-subnets",
     "116 devices in 192.168.5.0/24 are on no subnet of this PC's network cards",
     "Give a network card of this PC the address 192.168.5.253 and mask 255.255.255.0",
     ""},
    {"ACameraReAddressedWhoseOldAddressThreeTablesHoldIsOneFinding",
     [](SiteInput& site) {
         for (SiteTable& table : site.tables)
             table.rows[2].ip = AddressFromText("10.231.0.53");
         AddControllers(site, 3);
     },
     {{"table-address-stale", 3, 1}},
     "table-address-stale",
     "Camera CAM003 (02-4B-56-00-00-03) answered at 10.231.0.13, but 3 camera table rows still hold its old address "
     "10.231.0.53: CTL01 (02-4B-56-01-00-01) Group1-3, CTL02 (02-4B-56-01-00-02) Group1-3, CTL03 "
     "(02-4B-56-01-00-03) Group1-3.",
     "Write 10.231.0.13 into these rows",
     "korvoctl check --fix-stale"},
    {"OneStaleRowKeepsItsSentenceAndGetsTheFix",
     [](SiteInput& site) { site.tables[0].rows[2].ip = AddressFromText("10.231.0.53"); },
     {{"table-address-stale", 1, 1}},
     "table-address-stale",
     "CTL01 (02-4B-56-01-00-01) Group1-3 names camera 02-4B-56-00-00-03 at 10.231.0.53, but the camera answered at "
     "10.231.0.13.",
     "Write 10.231.0.13 into these rows",
     "korvoctl check --fix-stale"},
    {"TwoSubnetsOutsideAreTwoCauses",
     [](SiteInput& site) {
         site.cameras[0].ip = AddressFromText("192.168.1.10");
         site.cameras[1].ip = AddressFromText("192.168.2.10");
         for (std::size_t k = 0; k < 2; ++k)
             site.tables[0].rows[k].ip = site.cameras[k].ip;
         site.cameras[0].gateway = site.cameras[1].gateway = Address4{};
     },
     {{"camera-other-subnet", 2, 2}, {"outside-pc-subnets", 1, 1}, {"outside-pc-subnets", 1, 1}},
     "camera-other-subnet",
     "CTL01 (02-4B-56-01-00-01): 2 camera table rows are outside the controller's subnet 10.231.0.0/24: Group1-1, "
     "Group1-2.",
     "",
     ""},
    {"AMissingCameraNamedInTwoTablesIsOneError",
     [](SiteInput& site) {
         site.cameras.pop_back();
         AddControllers(site, 2);
     },
     {{"table-camera-missing", 2, 1}},
     "table-camera-missing",
     "Camera 02-4B-56-00-00-03 did not answer; 2 camera table rows name it: CTL01 (02-4B-56-01-00-01) Group1-3, CTL02 "
     "(02-4B-56-01-00-02) Group1-3.",
     "",
     ""},
    {"AReplacedCameraKeepsItsCommand",
     [](SiteInput& site) {
         site.tables[0].rows[2].mac = "02-4B-56-00-00-09";
     },
     {{"camera-replaced", 1, 2}},
     "camera-replaced",
     "looks like its replacement",
     "",
     "korvoctl replace 02-4B-56-00-00-09 02-4B-56-00-00-03"},
    {"AddressConflictsAtTwoAddressesStayTwo",
     [](SiteInput& site) {
         site.cameras[1].ip = site.cameras[0].ip;
         site.cameras.push_back(SiteDevice("CAM004", "02-4B-56-00-00-04", "10.231.0.100"));
         site.tables[0].rows[3] = SiteRow(site.cameras.back());
         site.tables[0].rows[1].ip = site.cameras[0].ip;
     },
     {{"address-conflict", 1, 2}, {"address-conflict", 1, 2}},
     "address-conflict",
     "Address 10.231.0.100 is used by more than one device",
     "",
     ""},
    {"ManyUnassignedAndTwoGatewaysOutsideAreOneEach",
     [](SiteInput& site) {
         for (int n = 4; n <= 6; ++n)
             site.cameras.push_back(SiteDevice("CAM00" + std::to_string(n), Mac(0, n), "10.231.0.2" + std::to_string(n)));
         site.cameras[0].gateway = site.cameras[1].gateway = AddressFromText("10.9.0.1");
     },
     {{"camera-unassigned", 3, 3}, {"gateway-outside-subnet", 2, 2}},
     "gateway-outside-subnet",
     "2 devices have gateway 10.9.0.1 outside their subnet 10.231.0.0/24: CAM001 (02-4B-56-00-00-01), CAM002 "
     "(02-4B-56-00-00-02).",
     "",
     ""},
    {"ChineseGroupsSayItInChinese",
     [](SiteInput& site) {
         for (SiteTable& table : site.tables)
             table.rows[2].ip = AddressFromText("10.231.0.53");
         AddControllers(site, 2);
     },
     {{"table-address-stale", 2, 1}},
     "table-address-stale",
     "摄像机CAM003 (02-4B-56-00-00-03)在10.231.0.13应答，但仍有2个摄像机表行保存其旧地址10.231.0.53",
     "将这些行改写为10.231.0.13",
     "korvoctl check --fix-stale",
     UiLanguage::Chinese},
};

INSTANTIATE_TEST_SUITE_P(, FindingGroupCases, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<GroupCase>& info) { return std::string(info.param.name); });

TEST(FindingGroups, TheSoundSiteHasNoGroup)
{
    const SiteInput site = SoundSite();
    EXPECT_TRUE(GroupFindings(CheckSite(site, UiLanguage::English), site, UiLanguage::English).empty());
}

struct CardCase {
    const char* device;
    const char* mask;
    const char* card;  // "": none
    const char* cardMask;
};

TEST(FindingGroups, TheCardsAddressIsTheHighestFreeOneOfTheSubnet)
{
    SiteInput site = SoundSite();
    site.cameras[0].ip = AddressFromText("192.168.7.254");
    site.cameras[1].gateway = AddressFromText("192.168.7.253");
    const CardCase cases[] = {
        {"192.168.7.10", "255.255.255.0", "192.168.7.252", "255.255.255.0"},  // .254 a device, .253 a gateway
        {"172.16.3.4", "255.255.0.0", "172.16.255.254", "255.255.0.0"},
        {"192.168.9.10", "0.0.0.0", "192.168.9.254", "255.255.255.0"},        // no mask: a /24
        {"10.0.0.1", "255.255.255.254", "", ""},                              // a /31 holds no free one
    };
    for (const CardCase& c : cases) {
        Address4 card{};
        Address4 mask{};
        const bool found = CardAddressForSubnet(site, AddressFromText(c.device), AddressFromText(c.mask), card, mask);
        EXPECT_EQ(found, *c.card != '\0') << c.device;
        if (found) {
            EXPECT_EQ(AddressText(card), c.card) << c.device;
            EXPECT_EQ(AddressText(mask), c.cardMask) << c.device;
        }
    }
}

}  // namespace
