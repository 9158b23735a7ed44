// The findings as the window shows them: the filter, where a finding
// leads, the fix it offers, the texts of the listed rows.
#include <gtest/gtest.h>

#include "model/DottedAddress.h"
#include "site/SiteFindingsView.h"
#include "tests/core/site/SiteFixture.h"

using namespace korvo;
using korvotest::SiteDevice;
using korvotest::SoundSite;

namespace {

// A site with one finding of several kinds: CAM002 replaced by NEW (error,
// table), CTL01's gateway outside its subnet (warning, controller), a
// table row naming CAM003 by another name (note, table), CAM001 on
// another software version (note, cameras).
SiteInput FaultySite()
{
    SiteInput site = SoundSite();
    site.tables[0].rows[1].mac = "02-4B-56-00-00-09";
    site.cameras[1] = SiteDevice("NEW", "02-4B-56-00-00-77", "10.231.0.90");
    site.controllers[0].gateway = AddressFromText("10.9.9.9");
    site.tables[0].rows[2].name = "OTHER";
    site.cameras[0].version = "2.20";
    return site;
}

std::vector<FindingKind> Kinds(const std::vector<SiteFinding>& findings, const std::vector<std::size_t>& shown)
{
    std::vector<FindingKind> kinds;
    for (std::size_t i : shown)
        kinds.push_back(findings[i].kind);
    return kinds;
}

FindingFilter Filter(bool errors, bool warnings, bool notes, const std::string& text)
{
    FindingFilter filter;
    filter.errors = errors;
    filter.warnings = warnings;
    filter.notes = notes;
    filter.text = text;
    return filter;
}

}  // namespace

TEST(SiteFindingsView, FilterBySeverityAndText)
{
    const SiteInput site = FaultySite();
    const std::vector<SiteFinding> findings = CheckSite(site, UiLanguage::English);
    ASSERT_EQ(Kinds(findings, FilteredFindings(findings, {})),
              (std::vector<FindingKind>{FindingKind::CameraReplaced, FindingKind::GatewayOutsideSubnet,
                                        FindingKind::NameDiffers, FindingKind::SoftwareMix}));
    const struct {
        const char* what;
        FindingFilter filter;
        std::vector<FindingKind> kinds;
    } cases[] = {
        {"errors only", Filter(true, false, false, ""), {FindingKind::CameraReplaced}},
        {"warnings and notes", Filter(false, true, true, ""),
         {FindingKind::GatewayOutsideSubnet, FindingKind::NameDiffers, FindingKind::SoftwareMix}},
        {"nothing ticked", Filter(false, false, false, ""), {}},
        {"a MAC in other letter case", Filter(true, true, true, "02-4b-56-00-00-09"), {FindingKind::CameraReplaced}},
        {"a MAC of several findings", Filter(true, true, true, "02-4B-56-00-00-77"),
         {FindingKind::CameraReplaced, FindingKind::SoftwareMix}},
        {"a word of the sentence", Filter(true, true, true, "GATEWAY"), {FindingKind::GatewayOutsideSubnet}},
        {"the kind's name", Filter(true, true, true, "software-mix"), {FindingKind::SoftwareMix}},
        {"the table position", Filter(true, true, true, "group1-3"), {FindingKind::NameDiffers}},
        {"text and severity together", Filter(false, true, false, "OTHER"), {}},
        {"a text nothing holds", Filter(true, true, true, "zz-no-such"), {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Kinds(findings, FilteredFindings(findings, c.filter)), c.kinds) << c.what;
}

TEST(SiteFindingsView, EachFindingLeadsToItsRow)
{
    const SiteInput site = FaultySite();
    const std::vector<SiteFinding> findings = CheckSite(site, UiLanguage::English);
    ASSERT_EQ(findings.size(), 4u);
    const struct {
        const char* what;
        std::size_t finding;
        FindingPage page;
        std::string mac;
        int tableIndex;
    } cases[] = {
        {"replaced camera: its table row", 0, FindingPage::CameraTable, "02-4B-56-01-00-01", 1},
        {"controller's gateway: the Controller page", 1, FindingPage::Controller, "02-4B-56-01-00-01", -1},
        {"name differs: the table row", 2, FindingPage::CameraTable, "02-4B-56-01-00-01", 2},
        {"software mix: the first camera", 3, FindingPage::Camera, findings[3].macs.front(), -1},
    };
    for (const auto& c : cases) {
        const FindingPlace place = PlaceOfFinding(findings[c.finding], site);
        EXPECT_EQ(place.page, c.page) << c.what;
        EXPECT_EQ(place.mac, c.mac) << c.what;
        EXPECT_EQ(place.tableIndex, c.tableIndex) << c.what;
    }
    // A table finding whose controller is gone from the reading, and a
    // finding of devices none of which answered, lead nowhere.
    SiteFinding orphan = findings[0];
    orphan.controller = "02-4B-56-01-00-99";
    orphan.macs = {"02-4B-56-00-00-09"};
    EXPECT_EQ(PlaceOfFinding(orphan, site).page, FindingPage::None);
    // A camera's own finding: the Camera page.
    SiteFinding unassigned;
    unassigned.kind = FindingKind::CameraUnassigned;
    unassigned.macs = {"02-4b-56-00-00-03"};
    EXPECT_EQ(PlaceOfFinding(unassigned, site).page, FindingPage::Camera);
}

TEST(SiteFindingsView, OnlyAReplacedCameraOffersTheReplacement)
{
    const SiteInput site = FaultySite();
    const std::vector<SiteFinding> findings = CheckSite(site, UiLanguage::Chinese);
    FindingReplacement replacement;
    ASSERT_TRUE(ReplacementOfFinding(findings[0], replacement));
    EXPECT_EQ(replacement.oldMac, "02-4B-56-00-00-09");
    EXPECT_EQ(replacement.newMac, "02-4B-56-00-00-77");
    for (std::size_t i = 1; i < findings.size(); ++i)
        EXPECT_FALSE(ReplacementOfFinding(findings[i], replacement)) << FindingKindName(findings[i].kind);
}

TEST(SiteFindingsView, RowTextsByDevice)
{
    const SiteInput site = FaultySite();
    const std::vector<SiteFinding> findings = CheckSite(site, UiLanguage::English);
    const std::map<std::string, std::string> texts = FindingTextsByMac(findings);
    // The controller: its gateway and the two table findings, in order.
    ASSERT_EQ(texts.count("02-4b-56-01-00-01"), 1u);
    EXPECT_EQ(texts.at("02-4b-56-01-00-01"), findings[0].text + "\n" + findings[1].text + "\n" + findings[2].text);
    // The new camera: its replacement and the version mix of its model.
    EXPECT_EQ(texts.at("02-4b-56-00-00-77"), findings[0].text + "\n" + findings[3].text);
    // CAM003 answered with its own name: the table's name is the table's finding, not the camera's.
    EXPECT_EQ(texts.count("02-4b-56-00-00-03"), 1u);
    EXPECT_EQ(texts.count("02-4b-56-00-00-99"), 0u);
}

TEST(SiteFindingsView, ShownFindingTextKeepsUtf8AndEscapesWhatActs)
{
    const struct {
        std::string in, out;
    } cases[] = {
        {"plain", "plain"},
        {"\xE6\x91\x84 CAM", "\xE6\x91\x84 CAM"},     // a Chinese character stays
        {"caf\xC3\xA9", "caf\xC3\xA9"},               // a device's Latin-1 byte, as the sentence holds it
        {"a\x1b[2Jb", "a\xEF\xBF\xBD[2Jb"},           // a control byte
        {"\xE6\x91", "\xEF\xBF\xBD"},                 // a cut sequence
        {"a\xE2\x80\xAE" "b", "a\xEF\xBF\xBD" "b"},       // a right-to-left override
        {"line\nnext", "line\nnext"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShownFindingText(c.in), c.out) << c.in;
}

// A camera named with a right-to-left override, a MAC address written
// backwards and its UTF-8 bytes: shown, the sentence holds no override, and
// the camera's own MAC address reads in its order.
TEST(SiteFindingsView, DeviceBytesCannotReorderASentence)
{
    SiteInput site = SoundSite();
    site.tables[0].rows.resize(2);  // CAM003 is in no table: its name is in the sentence
    site.tables[0].rows.resize(kCameraTableRows);
    const std::string override = "\xE2\x80\xAE";
    const struct {
        const char* what;
        std::string name;
    } cases[] = {
        {"right-to-left override", "X" + override + "99-00-00-56-4B-20"},
        {"isolate", "X\xE2\x81\xA7" "99-00-00-56-4B-20"},
        {"zero width space", "X\xE2\x80\x8B"},
        {"a surrogate's form", "X\xED\xA0\x80"},
        {"C1 control", "X\x9B" "2J"},
    };
    for (const auto& c : cases) {
        site.cameras[2].name = c.name;
        const std::vector<SiteFinding> findings = CheckSite(site, UiLanguage::English);
        const SiteFinding* unassigned = nullptr;
        for (const SiteFinding& f : findings)
            if (f.kind == FindingKind::CameraUnassigned)
                unassigned = &f;
        ASSERT_NE(unassigned, nullptr) << c.what;
        const std::string shown = ShownFindingText(unassigned->text);
        for (const char* bidi : {"\xE2\x80\xAE", "\xE2\x81\xA7", "\xE2\x80\x8B", "\xED\xA0\x80", "\xC2\x9B"})
            EXPECT_EQ(shown.find(bidi), std::string::npos) << c.what;
        EXPECT_NE(shown.find("(02-4B-56-00-00-03)"), std::string::npos) << c.what << ": " << shown;
        // The filter still finds the camera by its MAC address.
        EXPECT_TRUE(FindingPasses(*unassigned, FindingFilter{true, true, true, "02-4b-56-00-00-03"})) << c.what;
    }
}
