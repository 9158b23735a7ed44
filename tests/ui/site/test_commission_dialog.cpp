// The dialog of Site > Commission from plan... on the small sound site
// (tests/core/site/SiteFixture.h) with a plan that renames, readdresses,
// names a silent camera and leaves a spare unplanned: its rows and counts,
// the filter by state and words, Replace... for the silent camera's spare
// only, the texts in Chinese. The dialog is run as the window runs it,
// through the injected dialog service.
#include "ui/qt/site/CommissionDialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

#include "plan/PlanAgainstSite.h"
#include "texts/StringTable.h"
#include "tests/core/site/SiteFixture.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/WindowTestMain.h"
#include "ui/qt/platform/DialogService.h"

using namespace korvo;

namespace {

const std::string kPlan =
    "MAC Address,Camera Name,IP Address,Controller,Position\n"
    "02-4B-56-01-00-01,CTL01,,,\n"
    "02-4B-56-00-00-01,GATE,,CTL01,Group1-1\n"
    "02-4B-56-00-00-02,,10.231.0.22,CTL01,Group1-2\n"
    "02-4B-56-00-00-03,CAM003,,CTL01,Group1-3\n"
    "02-4B-56-00-00-09,DOOR,10.231.0.19,CTL01,Group1-7\n";

struct Fixture {
    SitePlan plan = ReadSitePlan(kPlan);
    SiteInput site = [] {
        SiteInput s = korvotest::SoundSite();
        s.cameras.push_back(korvotest::SiteDevice("NEW", "02-4B-56-00-00-70", "10.231.0.70"));
        return s;
    }();
    PlanComparison comparison = ComparePlanWithSite(plan, site);
};

QStringList Column(const QTreeWidget& list, int column)
{
    QStringList texts;
    for (int row = 0; row < list.topLevelItemCount(); ++row) {
        texts << list.topLevelItem(row)->text(column);
    }
    return texts;
}

QStringList Strings(std::initializer_list<const char*> texts)
{
    QStringList out;
    for (const char* text : texts) {
        out << QString::fromUtf8(text);
    }
    return out;
}

QString BoxText(QDialog& dialog, const char* name)
{
    auto* box = dialog.findChild<QCheckBox*>(QString::fromLatin1(name));
    return box != nullptr ? box->text() : QStringLiteral("<none>");
}

}  // namespace

class TestCommissionDialog : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { SetUiLanguage(UiLanguage::English); }

    void rowsCountsAndFilter()
    {
        Fixture f;
        QVERIFY(f.comparison.Ok());
        CommissionDialog dialog(CommissionRows(f.plan, f.comparison, UiLanguage::English), f.comparison, nullptr);
        QCOMPARE(Column(*dialog.List(), 0),
                 (Strings({"Done", "To do", "To do", "Done", "Missing", "Unplanned"})));
        QCOMPARE(Column(*dialog.List(), 1), (Strings({"2", "3", "4", "5", "6", ""})));
        QCOMPARE(Column(*dialog.List(), 2), (Strings({"CTL01", "GATE", "CAM002", "CAM003", "DOOR", "NEW"})));
        QCOMPARE(BoxText(dialog, "commissionFilterDone"), QStringLiteral("Done (2)"));
        QCOMPARE(BoxText(dialog, "commissionFilterToDo"), QStringLiteral("To do (2)"));
        QCOMPARE(BoxText(dialog, "commissionFilterMissing"), QStringLiteral("Missing (1)"));
        QCOMPARE(BoxText(dialog, "commissionFilterUnplanned"), QStringLiteral("Unplanned (1)"));
        QCOMPARE(dialog.Summary()->text(), QStringLiteral("6 of 6 devices shown"));

        // Unticking Done hides its rows; a word narrows to the rows holding it.
        dialog.findChild<QCheckBox*>(QStringLiteral("commissionFilterDone"))->setChecked(false);
        QCOMPARE(Column(*dialog.List(), 2), (Strings({"GATE", "CAM002", "DOOR", "NEW"})));
        QTest::keyClicks(dialog.findChild<QLineEdit*>(QStringLiteral("commissionFilterText")),
                         QStringLiteral("10.231.0.22"));
        QCOMPARE(Column(*dialog.List(), 2), (Strings({"CAM002"})));
        QCOMPARE(dialog.Summary()->text(), QStringLiteral("1 of 6 devices shown"));
        QCOMPARE(dialog.ShownRows(), (std::vector<std::size_t>{2}));
    }

    // Replace... only for a missing camera whose spare answers; it closes
    // the dialog with the pair, as the window's run of it returns.
    void replaceOffersTheSpare()
    {
        Fixture f;
        korvotest::ScopedScriptedDialogs dialogs;
        bool enabledOnToDo = true;
        bool enabledOnMissing = false;
        dialogs->QueueDialogAnswer([&](QDialog& shown) {
            auto& dialog = dynamic_cast<CommissionDialog&>(shown);
            dialog.SelectRow(1);  // GATE, to do
            enabledOnToDo = dialog.ReplaceButton()->isEnabled();
            dialog.SelectRow(4);  // DOOR, missing, the spare NEW answers
            enabledOnMissing = dialog.ReplaceButton()->isEnabled();
            QTest::mouseClick(dialog.ReplaceButton(), Qt::LeftButton);
            return dialog.result();
        });
        CommissionDialog dialog(CommissionRows(f.plan, f.comparison, UiLanguage::English), f.comparison, nullptr);
        QCOMPARE(platform::Dialogs().ExecDialog(dialog), CommissionDialog::kReplaceResult);
        QVERIFY(!enabledOnToDo);
        QVERIFY(enabledOnMissing);
        QCOMPARE(dialog.ReplaceOld(), std::string("02-4B-56-00-00-09"));
        QCOMPARE(dialog.ReplaceNew(), std::string("02-4B-56-00-00-70"));
    }

    void chineseTexts()
    {
        SetUiLanguage(UiLanguage::Chinese);
        Fixture f;
        CommissionDialog dialog(CommissionRows(f.plan, f.comparison, UiLanguage::Chinese), f.comparison, nullptr);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("按计划调试"));
        QCOMPARE(dialog.CommissionButton()->text(), QStringLiteral("调试"));
        QCOMPARE(BoxText(dialog, "commissionFilterToDo"), QStringLiteral("待完成（2）"));
        QCOMPARE(dialog.List()->topLevelItem(1)->text(0), QStringLiteral("待完成"));
        SetUiLanguage(UiLanguage::English);
    }
};

KORVO_WINDOW_TEST_MAIN(TestCommissionDialog)
#include "test_commission_dialog.moc"
