// The findings dialog from the keyboard: it opens with the focus in the
// findings list on the first finding, the arrows choose one and Enter goes
// to it (Go to is the default button). Its list is grouped by cause: one row
// for a camera's stale rows in three tables, one for the devices on no
// subnet of the PC's cards; Fix all stale rows is on only with stale rows.
#include "ui/qt/site/SiteFindingsDialog.h"

#include <QApplication>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

#include <string>

#include "model/DottedAddress.h"
#include "site/FindingGroups.h"
#include "site/SiteCheck.h"
#include "texts/StringTable.h"
#include "tests/core/site/SiteFixture.h"
#include "tests/support/WindowTestMain.h"

using namespace korvo;

class TestSiteFindingsDialog : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void opensInTheFindingsAndEnterGoesToOne()
    {
        SiteInput site = korvotest::SoundSite();
        site.tables[0].rows[1].mac = "02-4B-56-00-00-09";  // a camera that did not answer
        site.cameras.push_back(korvotest::SiteDevice("SPARE", "02-4B-56-00-00-77", "192.168.0.90"));
        const std::vector<SiteFinding> findings = CheckSite(site, UiLanguage::English);
        QVERIFY(findings.size() >= 2);
        SiteFindingsDialog dialog(findings, GroupFindings(findings, site, UiLanguage::English), nullptr);
        std::vector<std::size_t> wentTo;
        dialog.SetGoTo([&](std::size_t finding) { wentTo.push_back(finding); });
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(dialog.List()));
        QCOMPARE(dialog.List()->currentItem(), dialog.List()->topLevelItem(0));
        QTest::keyClick(dialog.List(), Qt::Key_Down);
        QCOMPARE(dialog.List()->currentItem(), dialog.List()->topLevelItem(1));
        QTest::keyClick(dialog.List(), Qt::Key_Return);
        QCOMPARE(wentTo, std::vector<std::size_t>{dialog.ShownFindings()[1]});
    }

    void groupedListAndFixAllStaleRows()
    {
        SiteInput site = korvotest::SoundSite();
        site.tables[0].rows[2].ip = AddressFromText("10.231.0.53");
        for (int c = 2; c <= 3; ++c) {
            site.controllers.push_back(korvotest::SiteDevice("CTL0" + std::to_string(c),
                                                             "02-4B-56-01-00-0" + std::to_string(c),
                                                             "10.231.0.10" + std::to_string(c), "CONTROLLER"));
            SiteTable table = site.tables.front();
            table.controllerMac = site.controllers.back().mac;
            site.tables.push_back(table);
        }
        // Five spares on another subnet: in no table, on no card's subnet.
        for (int n = 1; n <= 5; ++n) {
            DeviceRecord spare = korvotest::SiteDevice("S" + std::to_string(n), "02-4B-56-00-01-0" + std::to_string(n),
                                                       "192.168.8." + std::to_string(n));
            spare.gateway = Address4{};
            site.cameras.push_back(spare);
        }
        const std::vector<SiteFinding> findings = CheckSite(site, UiLanguage::English);
        const std::vector<FindingGroup> groups = GroupFindings(findings, site, UiLanguage::English);
        SiteFindingsDialog dialog(findings, groups, nullptr);
        QTreeWidget& list = *dialog.List();
        // Errors first: the stale rows; then the spares in no table, then on no card.
        QCOMPARE(list.topLevelItemCount(), 3);
        QVERIFY(findings.size() > 3);
        QCOMPARE(list.topLevelItem(0)->text(1),
                 QStringLiteral("Camera CAM003 (02-4B-56-00-00-03) answered at 10.231.0.13, but 3 camera table rows "
                                "still hold its old address 10.231.0.53: CTL01 (02-4B-56-01-00-01) Group1-3, CTL02 "
                                "(02-4B-56-01-00-02) Group1-3, CTL03 (02-4B-56-01-00-03) Group1-3."));
        QCOMPARE(list.topLevelItem(0)->text(2), QStringLiteral("02-4B-56-00-00-03"));
        QCOMPARE(list.topLevelItem(0)->text(3), QStringLiteral("3"));
        QCOMPARE(list.topLevelItem(2)->text(1).left(24), QStringLiteral("5 devices in 192.168.8.0"));
        // Three devices shown in the row, every one in the detail with the fix in words.
        QCOMPARE(list.topLevelItem(2)->text(2),
                 QStringLiteral("02-4B-56-00-01-01\n02-4B-56-00-01-02\n02-4B-56-00-01-03\n\u2026 (5)"));
        QVERIFY(dialog.SelectFinding(groups[2].members.back()));
        QVERIFY(dialog.DetailText().contains(
            QStringLiteral("Give a network card of this PC the address 192.168.8.254 and mask 255.255.255.0")));
        QVERIFY(dialog.DetailText().contains(QStringLiteral("02-4B-56-00-01-05")));
        // The filter by a device's MAC address finds its group.
        dialog.SetFilter({true, true, true, "02-4b-56-00-01-04"});
        QCOMPARE(dialog.ShownGroups(), (std::vector<std::size_t>{1, 2}));
        dialog.SetFilter({true, true, true, ""});
        QVERIFY(!dialog.FixButton()->isEnabled());
        QVERIFY(dialog.FixStaleButton()->isEnabled());
        dialog.FixStaleButton()->click();
        QCOMPARE(dialog.result(), SiteFindingsDialog::kFixStaleResult);

        // Without stale rows the button is off.
        const SiteInput sound = korvotest::SoundSite();
        const std::vector<SiteFinding> none = CheckSite(sound, UiLanguage::English);
        SiteFindingsDialog soundDialog(none, GroupFindings(none, sound, UiLanguage::English), nullptr);
        QVERIFY(!soundDialog.FixStaleButton()->isEnabled());
    }
};

KORVO_WINDOW_TEST_MAIN(TestSiteFindingsDialog)
#include "test_site_findings_dialog.moc"
