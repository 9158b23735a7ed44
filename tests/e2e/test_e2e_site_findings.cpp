// End to end, in the tool namespace of scripts/netns.sh, against devsim
// (started by the test): three cameras and three controllers whose tables
// name them. korvoctl keeps a handover in a site file, then re-addresses C3
// (as an Apply on the Camera page would): its old address stays in all
// three tables. The window's Site menu: Compare with handover is off
// without a site file and shows the move with one; Check site lists the
// three stale rows as one finding; Fix all stale rows asks, writes every
// table, verifies, journals the rows and the next check finds nothing;
// the compare then also shows the rows changed since the handover.
// Pictures of both dialogs in both languages go to /tmp.
#include <QTemporaryDir>

#include "sitefile/SiteFile.h"
#include "tests/e2e/E2eSiteSupport.h"
#include "tests/e2e/E2eSupport.h"
#include "tests/e2e/E2eWindow.h"

#include "site/SiteFindingsView.h"
#include "texts/MenuTexts.h"
#include "texts/StringTable.h"
#include "ui/qt/mainwindow/MainWindow.h"
#include "ui/qt/platform/DialogService.h"
#include "ui/qt/site/SiteFindingsDialog.h"
#include "ui/qt/sitefile/SiteCompareDialog.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

#include "tests/e2e/E2eTestMain.h"

namespace {

using namespace korvo;
using korvotest::RunKorvoctl;
using korvotest::TreeColumn;
using korvotest::SavePicture;

const char* const kFleet =
    "camera mac=02-00-00-00-40-01 name=C1 ip=10.231.0.11 mask=255.255.255.0 gateway=10.231.0.254\n"
    "camera mac=02-00-00-00-40-02 name=C2 ip=10.231.0.12 mask=255.255.255.0 gateway=10.231.0.254\n"
    "camera mac=02-00-00-00-40-03 name=C3 ip=10.231.0.13 mask=255.255.255.0 gateway=10.231.0.254\n"
    "controller mac=02-00-00-00-41-01 name=CTLA ip=10.231.0.101 mask=255.255.255.0 gateway=10.231.0.254 "
    "model=CONTROLLER\n"
    "controller mac=02-00-00-00-41-02 name=CTLB ip=10.231.0.102 mask=255.255.255.0 gateway=10.231.0.254 "
    "model=CONTROLLER\n"
    "controller mac=02-00-00-00-41-03 name=CTLC ip=10.231.0.103 mask=255.255.255.0 gateway=10.231.0.254 "
    "model=CONTROLLER\n";

const QByteArray kSettings = korvotest::SiteTestSettings();

}  // namespace

class TestE2eSiteFindings : public QObject {
    Q_OBJECT

private:
    korvotest::DevsimProcess m_devsim;
    std::unique_ptr<korvotest::E2eWindow> m_window;
    QTemporaryDir m_dir;
    std::string m_sitePath;
    MainWindow& Window() { return **m_window; }

    // The compare dialog's rows as "kind|device|field|before|after".
    QStringList Compare(const QString& picture)
    {
        QStringList rows;
        m_window->Dialogs().QueueDialogAnswer([&](QDialog& dialog) {
            auto& compare = dynamic_cast<SiteCompareDialog&>(dialog);
            for (int row = 0; row < compare.List()->topLevelItemCount(); ++row) {
                QStringList cells;
                for (int column = 0; column < 5; ++column) {
                    cells << compare.List()->topLevelItem(row)->text(column);
                }
                rows << cells.join(QLatin1Char('|'));
            }
            if (!picture.isEmpty()) {
                SavePicture(compare, picture);
            }
            return korvotest::ScriptedDialogService::PressCancel(dialog);
        });
        Window().OnCommand(ID_SITE_COMPARE);
        return rows;
    }

private Q_SLOTS:
    void initTestCase()
    {
        std::string why;
        QVERIFY2(m_devsim.Start({"--fleet", korvotest::WriteTempFile(kFleet)}, why), why.c_str());
        // The handover of the first visit, then C3 re-addressed.
        m_sitePath = m_dir.filePath(QStringLiteral("site.korvosite")).toStdString();
        QCOMPARE(RunKorvoctl({"site", "new", m_sitePath, "--name", "Findings"}), 0);
        QCOMPARE(RunKorvoctl({"--site-file", m_sitePath, "report", "--out", m_dir.filePath(QStringLiteral("handover.html")).toStdString(),
                         "--timeout", "800"}),
                 0);
        std::string csv;
        QCOMPARE(RunKorvoctl({"discover", "--timeout", "800", "--format", "csv"}, &csv), 0);
        const std::size_t c3 = csv.find("\nC3,");
        QVERIFY(c3 != std::string::npos);
        std::string line = csv.substr(c3 + 1, csv.find('\n', c3 + 1) - c3);
        line.replace(line.find(",10.231.0.13,"), 13, ",10.231.0.63,");
        const std::string plan = korvotest::WriteTempFile(csv.substr(0, csv.find('\n') + 1) + line);
        QCOMPARE(RunKorvoctl({"apply", plan, "--timeout", "800"}), 0);

        korvotest::OpenWindow(m_window, kSettings, QStringLiteral("Camera:3"));
    }

    void cleanupTestCase()
    {
        m_window.reset();
        m_devsim.Stop();
    }

    // Off without a site file; with one, the move since the handover.
    void compareWithHandoverShowsTheMove()
    {
        QAction* compare = Window().ActionFor(ID_SITE_COMPARE);
        QVERIFY(compare != nullptr);
        Q_EMIT qobject_cast<QMenu*>(compare->parent())->aboutToShow();
        QVERIFY(!compare->isEnabled());
        QVERIFY(Window().OpenSiteFile(m_sitePath));
        Q_EMIT qobject_cast<QMenu*>(compare->parent())->aboutToShow();
        QVERIFY(compare->isEnabled());

        const QStringList rows = Compare(QStringLiteral("/tmp/site_compare_en.png"));
        QCOMPARE(rows, QStringList{QStringLiteral("Moved|C3 02-00-00-00-40-03|IP address|10.231.0.13|10.231.0.63")});
        SetUiLanguage(UiLanguage::Chinese);
        const QStringList chinese = Compare(QStringLiteral("/tmp/site_compare_zh.png"));
        SetUiLanguage(UiLanguage::English);
        QCOMPARE(chinese, QStringList{QStringLiteral("地址变更|C3 02-00-00-00-40-03|IP地址|10.231.0.13|10.231.0.63")});
    }

    // One finding for the three stale rows; Fix all stale rows rewrites
    // them, verified and journaled; the next check finds nothing.
    void fixAllStaleRowsRewritesEveryTable()
    {
        korvotest::ScriptedDialogService& dialogs = m_window->Dialogs();
        dialogs.ClearRecords();
        QStringList texts;
        QStringList rowCounts;
        bool fixStaleOn = false;
        dialogs.QueueDialogAnswer([&](QDialog& dialog) {
            auto& findings = dynamic_cast<SiteFindingsDialog&>(dialog);
            texts = TreeColumn(*findings.List(), 1);
            rowCounts = TreeColumn(*findings.List(), 3);
            fixStaleOn = findings.FixStaleButton()->isEnabled();
            SavePicture(findings, QStringLiteral("/tmp/site_findings_grouped_en.png"));
            findings.FixStaleButton()->click();
            return dialog.result();
        });
        dialogs.QueueMessageBoxAnswer(platform::MsgBoxResult::Ok);  // the question
        Window().OnCommand(ID_SITE_CHECK);
        QCOMPARE(dialogs.DialogRuns().size(), std::size_t{1});
        QCOMPARE(texts, QStringList{QStringLiteral(
                            "Camera C3 (02-00-00-00-40-03) answered at 10.231.0.63, but 3 camera table rows still "
                            "hold its old address 10.231.0.13: CTLA (02-00-00-00-41-01) Group1-3, CTLB "
                            "(02-00-00-00-41-02) Group1-3, CTLC (02-00-00-00-41-03) Group1-3.")});
        QCOMPARE(rowCounts, QStringList{QStringLiteral("3")});
        QVERIFY(fixStaleOn);
        QCOMPARE(dialogs.Messages().size(), std::size_t{2});
        QCOMPARE(dialogs.Messages()[0].text, QStringLiteral("Rewrite 3 stale camera table rows of 3 controllers to the "
                                                            "addresses their cameras answer at now?"));
        QCOMPARE(dialogs.Messages()[0].buttons, platform::MsgBoxButtons::OkCancelDefaultCancel);
        QCOMPARE(dialogs.Messages()[1].text, QStringLiteral("The stale rows were rewritten, and a fresh reading shows "
                                                            "every one: 3 rows of 3 controllers."));
        QVERIFY(Window().SiteFindings().empty());

        // Journaled: three table rows, each verified, from the old address to the new.
        std::size_t rows = 0;
        for (const JournalEntry& e : Window().OpenSite()->Journal(Window().SiteVisit())) {
            if (e.intent.kind == JournalChangeKind::TableRow) {
                ++rows;
                QCOMPARE(e.outcome, JournalOutcome::Verified);
                QCOMPARE(QString::fromStdString(e.intent.before.ip), QStringLiteral("10.231.0.13"));
                QCOMPARE(QString::fromStdString(e.intent.after.ip), QStringLiteral("10.231.0.63"));
                QCOMPARE(e.intent.tableIndex, 2);
            }
        }
        QCOMPARE(rows, std::size_t{3});
        // korvoctl's check of the same site agrees.
        std::string json;
        QCOMPARE(RunKorvoctl({"check", "--format", "json", "--timeout", "800"}, &json), 0);
        QCOMPARE(QString::fromStdString(json).trimmed(), QStringLiteral("[]"));

        // A second check: nothing to fix, the button is off.
        bool offAfter = true;
        dialogs.QueueDialogAnswer([&](QDialog& dialog) {
            offAfter = !dynamic_cast<SiteFindingsDialog&>(dialog).FixStaleButton()->isEnabled();
            return korvotest::ScriptedDialogService::PressCancel(dialog);
        });
        Window().OnCommand(ID_SITE_CHECK);
        QVERIFY(offAfter);
    }

    // Against the handover now: the move and the three rows changed since.
    void compareAfterTheFixShowsTheRows()
    {
        const QStringList rows = Compare(QString());
        QCOMPARE(rows, (QStringList{QStringLiteral("Moved|C3 02-00-00-00-40-03|IP address|10.231.0.13|10.231.0.63"),
                                    QStringLiteral("Table row changed|CTLA 02-00-00-00-41-01 Group1-3|IP address|"
                                                   "10.231.0.13|10.231.0.63"),
                                    QStringLiteral("Table row changed|CTLB 02-00-00-00-41-02 Group1-3|IP address|"
                                                   "10.231.0.13|10.231.0.63"),
                                    QStringLiteral("Table row changed|CTLC 02-00-00-00-41-03 Group1-3|IP address|"
                                                   "10.231.0.13|10.231.0.63")}));
        Window().CloseSiteFile();
    }
};

KORVO_E2E_WINDOW_TEST_MAIN(TestE2eSiteFindings)
#include "test_e2e_site_findings.moc"
