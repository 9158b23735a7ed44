// Replace a camera's dialog: it offers only spares (cameras in no table),
// says so when there is none, makes Cancel the default and names the
// write-protected controllers whose tables the replacement would write.
#include "ui/qt/site/SiteReplaceDialog.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include "model/DottedAddress.h"
#include "texts/StringTable.h"
#include "tests/core/site/SiteFixture.h"
#include "tests/support/WindowTestMain.h"

using namespace korvo;

namespace {

constexpr const char* kOld = "02-4B-56-00-00-09";
constexpr const char* kSpare = "02-4B-56-00-00-77";

// The sound site with CAM002 failed (the table's second row names kOld);
// with a spare, kSpare answers and no table names it.
SiteInput FailedSite(bool spare)
{
    SiteInput site = korvotest::SoundSite();
    site.tables[0].rows[1].mac = kOld;
    site.tables[0].rows[1].name = "OLD";
    site.cameras.erase(site.cameras.begin() + 1);
    if (spare) {
        site.cameras.push_back(korvotest::SiteDevice("NEW", kSpare, "192.168.0.90"));
    }
    return site;
}

QString Mac(const QComboBox& choice, int i)
{
    return choice.itemData(i).toString();
}

}  // namespace

class TestSiteReplaceDialog : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { SetUiLanguage(UiLanguage::English); }

    // Opened from the menu with no spare left: no camera is offered (the
    // two live cameras are named in the table), the dialog says why, OK is
    // off and Enter cancels.
    void noSpareOffersNoCameraAndCancelIsTheDefault()
    {
        const SiteInput site = FailedSite(false);
        SiteReplaceDialog dialog(site, {}, {}, nullptr);
        QCOMPARE(dialog.OldChoice()->count(), 1);
        QCOMPARE(dialog.NewChoice()->count(), 0);
        QVERIFY(!dialog.Problem()->isHidden());
        QCOMPARE(dialog.Problem()->text(), QString::fromUtf8(LoadText(TextId::SiteReplaceNoSpare)));
        QVERIFY(!dialog.OkButton()->isEnabled());
        QVERIFY(dialog.CancelButton()->isDefault());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTest::keyClick(&dialog, Qt::Key_Return);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }

    // With a spare it is the one camera offered; Cancel stays the default
    // though the plan may be done.
    void theSpareIsTheOnlyChoice()
    {
        const SiteInput site = FailedSite(true);
        SiteReplaceDialog dialog(site, {}, {}, nullptr);
        QCOMPARE(dialog.NewChoice()->count(), 1);
        QCOMPARE(Mac(*dialog.NewChoice(), 0), QString::fromLatin1(kSpare));
        QVERIFY(dialog.Plan().Ok());
        QVERIFY(dialog.OkButton()->isEnabled());
        QVERIFY(dialog.CancelButton()->isDefault());
        QVERIFY(!dialog.OkButton()->isDefault());
        QVERIFY(dialog.Problem()->isHidden());
    }

    // A write-protected controller whose table names the failed camera is
    // named before anything is asked, in the UI language, and refuses the
    // replacement: nothing can be sent.
    void writeProtectedControllerIsNamed_data()
    {
        QTest::addColumn<int>("language");
        QTest::newRow("English") << int(UiLanguage::English);
        QTest::newRow("Chinese") << int(UiLanguage::Chinese);
    }
    void writeProtectedControllerIsNamed()
    {
        QFETCH(int, language);
        SetUiLanguage(static_cast<UiLanguage>(language));
        SiteInput site = FailedSite(true);
        site.controllers[0].writable = 0;
        SiteReplaceDialog dialog(site, {}, {}, nullptr);
        QVERIFY(!dialog.Plan().Ok());
        QVERIFY(!dialog.OkButton()->isEnabled());
        QVERIFY(!dialog.Problem()->isHidden());
        const QString expected = QString::fromUtf8(LoadText(TextId::SiteReplaceProtectedTables))
                                     .replace(QStringLiteral("%s"), QStringLiteral("CTL01 (02-4B-56-01-00-01)"));
        QCOMPARE(dialog.Problem()->text(), expected);
        SetUiLanguage(UiLanguage::English);
    }
};

KORVO_WINDOW_TEST_MAIN(TestSiteReplaceDialog)
#include "test_site_replace_dialog.moc"
