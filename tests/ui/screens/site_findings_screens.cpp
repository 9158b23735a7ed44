// Pictures of the Site menu's grouped findings and Compare with handover
// for scripts/screenshots.sh: the findings dialog of a site whose camera was
// re-addressed (its old address in three controllers' tables: one finding)
// with five spares on no subnet of the PC's card (one warning with the
// card's address), the detail of the stale rows selected; and the compare
// dialog of a site against its handover (a camera moved, one replaced, one
// renamed, one added, table rows changed). Run on an X server (xvfb-run) or
// offscreen as
//   site_findings_screens <en|cn> <folder>
#include <QApplication>
#include <QPixmap>

#include <cstdio>
#include <string>

#include "model/DottedAddress.h"
#include "site/FindingGroups.h"
#include "sitefile/SiteCompare.h"
#include "texts/StringTable.h"
#include "tests/core/site/SiteFixture.h"
#include "ui/qt/site/SiteFindingsDialog.h"
#include "ui/qt/sitefile/SiteCompareDialog.h"

namespace {

using namespace korvo;

bool Save(QWidget& widget, const QString& path)
{
    widget.show();
    QApplication::processEvents();
    const QPixmap picture = widget.grab();
    const bool ok = !picture.isNull() && picture.save(path);
    std::printf("%s %s\n", ok ? "saved" : "FAILED", qPrintable(path));
    return ok;
}

SiteInput ReAddressedSite()
{
    SiteInput site = korvotest::SoundSite();
    site.tables[0].rows[2].ip = AddressFromText("10.231.0.53");
    for (int c = 2; c <= 3; ++c) {
        site.controllers.push_back(korvotest::SiteDevice("CTL0" + std::to_string(c), "02-4B-56-01-00-0" + std::to_string(c),
                                                         "10.231.0.10" + std::to_string(c), "CONTROLLER"));
        SiteTable table = site.tables.front();
        table.controllerMac = site.controllers.back().mac;
        site.tables.push_back(table);
    }
    for (int n = 1; n <= 5; ++n) {
        DeviceRecord spare = korvotest::SiteDevice("SPARE" + std::to_string(n), "02-4B-56-00-01-0" + std::to_string(n),
                                                   "192.168.8." + std::to_string(n + 10));
        spare.gateway = Address4{};
        site.cameras.push_back(spare);
    }
    return site;
}

SiteSnapshot Snapshot(const SiteInput& site)
{
    SiteSnapshot s;
    s.taken = "2027-01-04 16:30:00";
    s.cameras = site.cameras;
    s.controllers = site.controllers;
    for (const SiteTable& table : site.tables) {
        s.tables.push_back({table.controllerMac, table.rows});
    }
    return s;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: site_findings_screens <en|cn> <folder>\n");
        return 2;
    }
    const UiLanguage language = std::string(argv[1]) == "cn" ? UiLanguage::Chinese : UiLanguage::English;
    SetUiLanguage(language);
    const QString folder = QString::fromLocal8Bit(argv[2]);
    const QString suffix = QStringLiteral("-%1.png").arg(QString::fromLocal8Bit(argv[1]));
    bool ok = true;

    const SiteInput site = ReAddressedSite();
    const std::vector<SiteFinding> findings = CheckSite(site, language);
    std::vector<FindingGroup> groups = GroupFindings(findings, site, language);
    {
        SiteFindingsDialog dialog(findings, groups, nullptr);
        dialog.resize(1000, 460);
        dialog.SelectFinding(groups.back().members.front());  // the devices on no card: their fix in words
        ok &= Save(dialog, folder + QStringLiteral("/site-findings") + suffix);
        dialog.SelectFinding(groups.front().members.front());
        ok &= Save(dialog, folder + QStringLiteral("/site-findings-stale") + suffix);
    }

    // The handover, and the site now: CAM001 moved, CAM002 replaced by
    // another camera at its address and table place, CAM003 renamed, a
    // spare added, every stale row rewritten.
    const SiteInput before = korvotest::SoundSite();
    SiteInput now = before;
    now.cameras[0].ip = AddressFromText("10.231.0.21");
    now.tables[0].rows[0].ip = now.cameras[0].ip;
    now.cameras[1].mac = "02-4B-56-00-00-52";
    now.cameras[1].name = "NEW02";
    now.tables[0].rows[1].mac = now.cameras[1].mac;
    now.cameras[2].name = "GATE3";
    now.cameras.push_back(korvotest::SiteDevice("SPARE1", "02-4B-56-00-01-01", "10.231.0.40"));
    const SiteSnapshot handover = Snapshot(before);
    const SiteSnapshot current = Snapshot(now);
    const std::vector<SiteDifference> differences = CompareWithHandover(handover, current);
    {
        SiteCompareDialog dialog(handover, current, differences, nullptr);
        dialog.resize(900, 360);
        ok &= Save(dialog, folder + QStringLiteral("/site-compare") + suffix);
    }
    return ok ? 0 : 1;
}
