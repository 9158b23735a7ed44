// The next visit against the handover: added, gone, moved, replaced (said
// once, its table rows included), settings and rows changed, a table not
// read; one handover varied per case.
#include <gtest/gtest.h>

#include <functional>

#include "model/DottedAddress.h"
#include "sitefile/SiteCompare.h"
#include "tests/core/sitefile/SiteDevices.h"

namespace {

using namespace korvo;

constexpr const char* kCam1 = "02-4B-56-00-00-01";
constexpr const char* kCam2 = "02-4B-56-00-00-02";
constexpr const char* kFresh = "02-4B-56-00-00-99";
constexpr const char* kCtl = "02-4B-56-01-00-01";

DeviceRecord Device(const char* mac, const char* name, const char* ip)
{
    return korvotest::SiteDevice(mac, name, ip);
}

CameraTableEntry Row(const char* mac, const char* name, const char* ip)
{
    CameraTableEntry r;
    r.mac = mac;
    r.name = name;
    r.ip = AddressFromText(ip);
    return r;
}

// Two cameras in the controller's table, as handed over.
SiteSnapshot Handover()
{
    SiteSnapshot s;
    s.kind = SnapshotKind::AsLeft;
    s.cameras = {Device(kCam1, "GATE", "10.0.0.5"), Device(kCam2, "DOOR", "10.0.0.6")};
    s.controllers = {Device(kCtl, "CTL01", "10.0.0.100")};
    s.tables = {{kCtl, {Row(kCam1, "GATE", "10.0.0.5"), Row(kCam2, "DOOR", "10.0.0.6")}}};
    return s;
}

struct CompareCase {
    const char* what;
    std::function<void(SiteSnapshot& now)> change;
    std::vector<SiteDifference> expected;
};

TEST(SiteCompare, TellsWhatChangedSinceTheHandover)
{
    using K = SiteDifferenceKind;
    const std::vector<CompareCase> cases = {
        {"nothing changed", [](SiteSnapshot&) {}, {}},
        {"a camera gone", [](SiteSnapshot& n) { n.cameras.erase(n.cameras.begin() + 1); },
         {{K::Gone, kCam2, "", "", -1, "", "", ""}}},
        {"a camera added (a MAC in other letter case is no new camera)",
         [](SiteSnapshot& n) {
             n.cameras[0].mac = "02-4b-56-00-00-01";
             n.cameras.push_back(Device(kFresh, "NEW", "10.0.0.9"));
         },
         {{K::Added, kFresh, "", "", -1, "", "", ""}}},
        {"a camera moved and renamed",
         [](SiteSnapshot& n) {
             n.cameras[1].ip = AddressFromText("10.0.0.66");
             n.cameras[1].name = "BACKDOOR";
         },
         {{K::Moved, kCam2, "", "", -1, "IP Address", "10.0.0.6", "10.0.0.66"},
          {K::SettingChanged, kCam2, "", "", -1, "Name", "DOOR", "BACKDOOR"}}},
        {"a camera replaced: another MAC at its address and table position, said once",
         [](SiteSnapshot& n) {
             n.cameras[1] = Device(kFresh, "DOOR", "10.0.0.6");
             n.tables[0].rows[1].mac = kFresh;
         },
         {{K::Replaced, kCam2, kFresh, "", -1, "MAC Address", kCam2, kFresh}}},
        {"another MAC at the address but not in the table position: gone and added",
         [](SiteSnapshot& n) { n.cameras[1] = Device(kFresh, "DOOR", "10.0.0.6"); },
         {{K::Gone, kCam2, "", "", -1, "", "", ""}, {K::Added, kFresh, "", "", -1, "", "", ""}}},
        {"a table row changed",
         [](SiteSnapshot& n) { n.tables[0].rows[0].ip = AddressFromText("10.0.0.50"); },
         {{K::RowChanged, kCtl, "", kCtl, 0, "IP Address", "10.0.0.5", "10.0.0.50"}}},
        {"a row added at the end of the table",
         [](SiteSnapshot& n) { n.tables[0].rows.push_back(Row(kCam1, "GATE", "10.0.0.5")); },
         {{K::RowChanged, kCtl, "", kCtl, 2, "MAC Address", "", kCam1},
          {K::RowChanged, kCtl, "", kCtl, 2, "IP Address", "0.0.0.0", "10.0.0.5"},
          {K::RowChanged, kCtl, "", kCtl, 2, "Name", "", "GATE"}}},
        {"the controller answers but its table was not read",
         [](SiteSnapshot& n) { n.tables.clear(); }, {{K::TableNotRead, kCtl, "", kCtl, -1, "", "", ""}}},
        {"the controller is gone: its table is not said again",
         [](SiteSnapshot& n) {
             n.controllers.clear();
             n.tables.clear();
         },
         {{K::Gone, kCtl, "", "", -1, "", "", ""}}},
    };
    for (const CompareCase& c : cases) {
        SCOPED_TRACE(c.what);
        SiteSnapshot now = Handover();
        now.kind = SnapshotKind::AsFound;
        c.change(now);
        const std::vector<SiteDifference> got = CompareWithHandover(Handover(), now);
        ASSERT_EQ(got.size(), c.expected.size());
        for (std::size_t k = 0; k < got.size(); ++k) {
            EXPECT_EQ(got[k], c.expected[k]) << k << ": " << SiteDifferenceKindName(got[k].kind) << " "
                                             << got[k].mac << " " << got[k].field;
        }
    }
}

}  // namespace
