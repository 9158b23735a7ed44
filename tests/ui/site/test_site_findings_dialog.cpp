// The findings dialog from the keyboard: it opens with the focus in the
// findings list on the first finding, the arrows choose one and Enter goes
// to it (Go to is the default button).
#include "ui/qt/site/SiteFindingsDialog.h"

#include <QApplication>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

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
};

KORVO_WINDOW_TEST_MAIN(TestSiteFindingsDialog)
#include "test_site_findings_dialog.moc"
