// End to end, in the tool namespace of scripts/netns.sh, against devsim
// (started by the test) with a small site: three cameras and a controller
// whose table names them. korvoctl plants two faults through a table write
// (Group1-2 names a camera that is not there, so the camera it named is in
// no table: a replacement; Group1-3 names C3 at a stale address). Then the
// window tool's Site menu: Check site shows what CheckSite finds, the
// filter narrows it, a double-click goes to the table row, the list pages'
// rows carry the findings, Fix replaces the camera and the next check has
// only the stale row; the report written as PDF holds every MAC address.
// Pictures of the dialogs in both languages go to /tmp.
#include <QTemporaryDir>

#include "sitefile/SiteFile.h"
#include "tests/e2e/E2eSiteSupport.h"
#include "tests/e2e/E2eSupport.h"
#include "tests/e2e/E2eWindow.h"

#include "site/SiteFindingsView.h"
#include "texts/MenuTexts.h"
#include "texts/StringTable.h"
#include "ui/qt/camtable/CameraTablePage.h"
#include "ui/qt/grid/EditableGrid.h"
#include "ui/qt/mainwindow/MainWindow.h"
#include "ui/qt/pages/CameraListPage.h"
#include "ui/qt/platform/DialogService.h"
#include "ui/qt/site/SiteFindingsDialog.h"
#include "ui/qt/site/SiteReplaceDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabBar>
#include <QTreeWidget>
#include <QtTest>

#include <cstdio>
#include <utility>
#include <vector>

#include "tests/e2e/E2eTestMain.h"

namespace {

using namespace korvo;
using korvotest::RunKorvoctl;
using korvotest::TreeColumn;
using korvotest::SavePicture;

const char* const kFleet =
    "camera mac=02-00-00-00-30-01 name=C1 ip=10.231.0.11 mask=255.255.255.0 gateway=10.231.0.254\n"
    "camera mac=02-00-00-00-30-02 name=C2 ip=10.231.0.12 mask=255.255.255.0 gateway=10.231.0.254\n"
    "camera mac=02-00-00-00-30-03 name=C3 ip=10.231.0.13 mask=255.255.255.0 gateway=10.231.0.254\n"
    "controller mac=02-00-00-00-31-01 name=CTL ip=10.231.0.100 mask=255.255.255.0 gateway=10.231.0.254 "
    "model=CONTROLLER\n";
constexpr const char* kOld = "02-00-00-00-30-09";
constexpr const char* kNew = "02-00-00-00-30-02";
constexpr const char* kController = "02-00-00-00-31-01";

const QByteArray kSettings = korvotest::SiteTestSettings();

// The faults planted as korvoctl's end to end does: CTL's table read into
// the file at path, each text replaced, and the table written back.
void PlantTableFaults(const QString& table, const std::vector<std::pair<QByteArray, QByteArray>>& replacements)
{
    QCOMPARE(RunKorvoctl({QStringLiteral("table"), QStringLiteral("read"), QStringLiteral("CTL"), QStringLiteral("--out"),
                     table}),
             0);
    QFile file(table);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray csv = file.readAll();
    file.close();
    for (const auto& [before, after] : replacements) {
        csv.replace(before, after);
    }
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(csv);
    file.close();
    QCOMPARE(RunKorvoctl({QStringLiteral("table"), QStringLiteral("write"), QStringLiteral("CTL"), table,
                     QStringLiteral("--pause"), QStringLiteral("0")}),
             0);
}

std::vector<std::string> KindsOf(const std::vector<SiteFinding>& findings)
{
    std::vector<std::string> kinds;
    for (const SiteFinding& f : findings) {
        kinds.push_back(FindingKindName(f.kind));
    }
    std::sort(kinds.begin(), kinds.end());
    return kinds;
}

std::size_t FindingOfKind(const std::vector<SiteFinding>& findings, FindingKind kind)
{
    for (std::size_t i = 0; i < findings.size(); ++i) {
        if (findings[i].kind == kind) {
            return i;
        }
    }
    return findings.size();
}

}  // namespace

class TestE2eSite : public QObject {
    Q_OBJECT

private:
    korvotest::DevsimProcess m_devsim;
    std::unique_ptr<korvotest::E2eWindow> m_window;
    QTemporaryDir m_dir;
    MainWindow& Window() { return **m_window; }

private Q_SLOTS:
    void initTestCase()
    {
        std::string why;
        QVERIFY2(m_devsim.Start({"--fleet", korvotest::WriteTempFile(kFleet)}, why), why.c_str());
        // The faults, planted as korvoctl's end to end does.
        const QString table = m_dir.filePath(QStringLiteral("table.csv"));
        PlantTableFaults(table, {{"Group1-2,C2,02-00-00-00-30-02,", "Group1-2,OLD,02-00-00-00-30-09,"},
                                 {"Group1-3,C3,02-00-00-00-30-03,10.231.0.13,",
                                  "Group1-3,C3,02-00-00-00-30-03,10.231.0.53,"}});
        if (QTest::currentTestFailed()) {
            return;
        }

        korvotest::OpenWindow(m_window, kSettings, QStringLiteral("Camera:3"));
    }

    void cleanupTestCase()
    {
        m_window.reset();
        m_devsim.Stop();
    }

    // The dialog lists what CheckSite finds on the reading; the filter
    // narrows it; a double-click goes to the finding's table row; the list
    // pages' rows carry the texts.
    void checkShowsTheFindingsAndGoesToTheirRows()
    {
        korvotest::ScriptedDialogService& dialogs = m_window->Dialogs();
        dialogs.ClearRecords();
        QStringList shownTexts;
        QStringList errorsOnly;
        QStringList filteredByText;
        int tableRowAfterGoTo = -2;
        int activeAfterGoTo = -1;
        QString detailOfSelected;
        dialogs.QueueDialogAnswer([&](QDialog& dialog) {
            auto& findings = dynamic_cast<SiteFindingsDialog&>(dialog);
            shownTexts = TreeColumn(*findings.List(), 1);
            SavePicture(findings, QStringLiteral("/tmp/site_findings_en.png"));
            findings.SetFilter({true, false, false, ""});
            errorsOnly = TreeColumn(*findings.List(), 1);
            findings.SetFilter({true, true, true, "10.231.0.53"});
            filteredByText = TreeColumn(*findings.List(), 1);
            // Double-click the stale row's finding: the Camera Table page, Group1-3.
            QTreeWidgetItem* item = findings.List()->topLevelItem(0);
            findings.List()->setCurrentItem(item);
            detailOfSelected = findings.DetailText();
            Q_EMIT findings.List()->itemDoubleClicked(item, 1);
            activeAfterGoTo = Window().ActivePageIndex();
            QTreeWidgetItem* current = Window().TablePage()->TableGrid()->currentItem();
            tableRowAfterGoTo = current != nullptr ? Window().TablePage()->TableGrid()->ItemDataOfRow(
                                                         Window().TablePage()->TableGrid()->indexOfTopLevelItem(current))
                                                   : -1;
            return korvotest::ScriptedDialogService::PressCancel(dialog);
        });
        Window().OnCommand(ID_SITE_CHECK);
        QCOMPARE(dialogs.DialogRuns().size(), std::size_t{1});

        // What the dialog showed is CheckSite's, on the reading the window took.
        const std::vector<SiteFinding> expected = CheckSite(Window().SiteReading(), UiLanguage::English);
        QCOMPARE(KindsOf(expected), (std::vector<std::string>{"camera-replaced", "table-address-stale"}));
        QStringList expectedTexts;
        for (const SiteFinding& f : expected) {
            expectedTexts << QString::fromUtf8(ShownFindingText(f.text));
        }
        QCOMPARE(shownTexts, expectedTexts);
        QCOMPARE(errorsOnly, expectedTexts);  // both are errors
        const std::size_t stale = FindingOfKind(expected, FindingKind::TableAddressStale);
        QCOMPARE(filteredByText, QStringList{expectedTexts[static_cast<qsizetype>(stale)]});
        // The selected finding's whole sentence, which its column may cut,
        // then its fix in words.
        QVERIFY2(detailOfSelected.startsWith(expectedTexts[static_cast<qsizetype>(stale)] + QLatin1Char('\n')),
                 qPrintable(detailOfSelected));
        QVERIFY(detailOfSelected.contains(QStringLiteral("Write 10.231.0.13 into these rows")));
        QCOMPARE(activeAfterGoTo, 2);
        QCOMPARE(tableRowAfterGoTo, 2);  // Group1-3

        // korvoctl's check of the same site finds the same kinds.
        QByteArray json;
        QCOMPARE(RunKorvoctl({QStringLiteral("check"), QStringLiteral("--format"), QStringLiteral("json"),
                         QStringLiteral("--timeout"), QStringLiteral("800")},
                        &json),
                 1);
        QVERIFY(json.contains("\"kind\": \"camera-replaced\"") && json.contains("\"kind\": \"table-address-stale\""));

        // The Camera page's row of the new camera carries its finding.
        Window().TabBar()->setCurrentIndex(0);
        CameraListPage* cameras = Window().CameraPage();
        const int row = korvotest::RowOfMac(*cameras, kNew);
        QVERIFY(row >= 0);
        const std::size_t replaced = FindingOfKind(Window().SiteFindings(), FindingKind::CameraReplaced);
        QVERIFY(cameras->FindingTextOfRow(row).contains(
            QString::fromUtf8(ShownFindingText(Window().SiteFindings()[replaced].text))));
        QVERIFY(cameras->FindingTextOfRow(korvotest::RowOfMac(*cameras, "02-00-00-00-30-01")).isEmpty());
    }

    // The dialogs in Chinese, for the pictures (before the fix: the
    // replacement is still to be made).
    void chinesePictures()
    {
        SetUiLanguage(UiLanguage::Chinese);
        korvotest::ScriptedDialogService& dialogs = m_window->Dialogs();
        QString title;
        dialogs.QueueDialogAnswer([&](QDialog& dialog) {
            title = dialog.windowTitle();
            SavePicture(dialog, QStringLiteral("/tmp/site_findings_zh.png"));
            return korvotest::ScriptedDialogService::PressCancel(dialog);
        });
        Window().OnCommand(ID_SITE_CHECK);
        SiteReplaceDialog replace(Window().SiteReading(), kOld, kNew, &Window());
        SavePicture(replace, QStringLiteral("/tmp/site_replace_zh.png"));
        SetUiLanguage(UiLanguage::English);
        QCOMPARE(title, QString::fromUtf8(LoadText(TextId::ReportCheckResult, UiLanguage::Chinese)));
    }

    // Fix on the replaced camera: the dialog shows before and after, the
    // question is asked, the camera is set, the row written, verified; the
    // next check finds only the stale row.
    void fixReplacesTheCamera()
    {
        korvotest::ScriptedDialogService& dialogs = m_window->Dialogs();
        dialogs.ClearRecords();
        QStringList after;
        QStringList rows;
        dialogs.QueueDialogAnswer([&](QDialog& dialog) {
            auto& findings = dynamic_cast<SiteFindingsDialog&>(dialog);
            findings.SetFilter({true, true, true, "replacement"});
            if (findings.List()->topLevelItemCount() != 1 || !findings.FixButton()->isEnabled()) {
                return korvotest::ScriptedDialogService::PressCancel(dialog);
            }
            findings.FixButton()->click();
            return dialog.result();
        });
        dialogs.QueueDialogAnswer([&](QDialog& dialog) {
            auto& replace = dynamic_cast<SiteReplaceDialog&>(dialog);
            after = TreeColumn(*replace.BeforeAfter(), 2);
            for (int i = 0; i < replace.Rows()->count(); ++i) {
                rows << replace.Rows()->item(i)->text();
            }
            SavePicture(replace, QStringLiteral("/tmp/site_replace_en.png"));
            return korvotest::ScriptedDialogService::PressOk(dialog);
        });
        // With a site open the replacement goes into the journal as one
        // batch: the replacement, the new camera's setting and the row, each
        // verified by the reading after it; the setting is no Apply of a
        // page, and the page's journal does not take it a second time.
        QTemporaryDir siteFolder;
        const std::string sitePath = siteFolder.filePath(QStringLiteral("e2e.korvosite")).toStdString();
        SiteFileError siteError = SiteFileError::None;
        QVERIFY(SiteFile::Create(sitePath, SiteDetails{"E2E", "", "", "", ""}, siteError) != nullptr);
        QVERIFY(Window().OpenSiteFile(sitePath));
        Window().OnCommand(ID_SITE_CHECK);
        QCOMPARE(dialogs.DialogRuns().size(), std::size_t{2});
        QCOMPARE(after, (QStringList{QStringLiteral("OLD"), QStringLiteral("10.231.0.12"),
                                     QStringLiteral("255.255.255.0"), QStringLiteral("10.231.0.254")}));
        QCOMPARE(rows, QStringList{QStringLiteral("CTL Group1-2: 02-00-00-00-30-09 \u2192 02-00-00-00-30-02")});
        // Asked first, then told it is verified.
        QCOMPARE(dialogs.Messages().size(), std::size_t{2});
        QCOMPARE(dialogs.Messages()[0].buttons, platform::MsgBoxButtons::OkCancelDefaultCancel);
        QCOMPARE(dialogs.Messages()[1].text, QString::fromUtf8(LoadText(TextId::SiteReplaceVerified)));
        QCOMPARE(KindsOf(Window().SiteFindings()), std::vector<std::string>{"table-address-stale"});

        // The changes of the run: the setting, the table row, the replacement.
        const std::vector<SiteChange>& changes = Window().Changes().Entries();
        QCOMPARE(changes.size(), std::size_t{3});
        QCOMPARE(QString::fromStdString(changes[0].after), QStringLiteral("OLD 10.231.0.12 255.255.255.0 10.231.0.254"));
        QCOMPARE(QString::fromStdString(changes[1].what), QStringLiteral("CTL Group1-2"));
        QCOMPARE(QString::fromStdString(changes[1].before), QStringLiteral("OLD 02-00-00-00-30-09 10.231.0.12"));
        QCOMPARE(QString::fromStdString(changes[2].after), QString::fromLatin1(kNew));

        const std::vector<JournalEntry> journal = Window().OpenSite()->Journal();
        QCOMPARE(journal.size(), std::size_t{3});
        QCOMPARE(journal[0].intent.kind, JournalChangeKind::Replacement);
        QCOMPARE(journal[0].intent.before.mac, std::string(kOld));
        QCOMPARE(journal[0].intent.after.mac, std::string(kNew));
        QCOMPARE(journal[1].intent.kind, JournalChangeKind::DeviceSettings);
        QCOMPARE(journal[1].intent.device, std::string(kNew));
        QCOMPARE(journal[1].intent.after.name, std::string("OLD"));
        QCOMPARE(journal[2].intent.kind, JournalChangeKind::TableRow);
        QCOMPARE(journal[2].intent.device, std::string(kController));
        QCOMPARE(journal[2].intent.tableIndex, 1);
        QCOMPARE(journal[2].intent.before.mac, std::string(kOld));
        QCOMPARE(journal[2].intent.after.mac, std::string(kNew));
        for (const JournalEntry& entry : journal) {
            QCOMPARE(entry.batch, journal[0].batch);
            QCOMPARE(entry.outcome, JournalOutcome::Verified);
        }
        Window().CloseSiteFile();

        // A check of its own finds the same.
        dialogs.ClearRecords();
        Window().OnCommand(ID_SITE_CHECK);
        QCOMPARE(KindsOf(Window().SiteFindings()), std::vector<std::string>{"table-address-stale"});
    }

    // The report as PDF: every MAC address in its text; as HTML with CR LF.
    void reportAsPdfHoldsEveryMac()
    {
        korvotest::ScriptedDialogService& dialogs = m_window->Dialogs();
        const QString pdf = m_dir.filePath(QStringLiteral("site.pdf"));
        const QString html = m_dir.filePath(QStringLiteral("site.html"));
        for (const QString& path : {pdf, html}) {
            dialogs.QueueFileAnswer(path);
            Window().OnCommand(ID_SITE_REPORT);
            QVERIFY2(QFile::exists(path), qPrintable(path));
        }
        QFile htmlFile(html);
        QVERIFY(htmlFile.open(QIODevice::ReadOnly));
        const QByteArray htmlBytes = htmlFile.readAll();
        QVERIFY(htmlBytes.contains("\r\n") && !htmlBytes.contains("\n\n") &&
                htmlBytes.count('\n') == htmlBytes.count("\r\n"));
        QVERIFY(htmlBytes.contains("CTL Group1-2"));  // the change made by the fix

        QFile::remove(QStringLiteral("/tmp/site_report.pdf"));
        QFile::copy(pdf, QStringLiteral("/tmp/site_report.pdf"));  // to look at
        std::string text;
        const int status = korvotest::RunProgram("pdftotext", {pdf.toStdString(), "-"}, &text, std::chrono::seconds(30));
        if (status == -1 && QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
            QSKIP("pdftotext (poppler-utils) is not installed: scripts/install-deps.sh");
        }
        QCOMPARE(status, 0);
        const QByteArray words = QByteArray::fromStdString(text);
        for (const char* mac : {"02-00-00-00-30-01", kNew, "02-00-00-00-30-03", kController, kOld}) {
            QVERIFY2(words.contains(mac), mac);
        }
    }

    // Replace against a forged re-announcement: the new camera never takes
    // the setting (silent, its replies 300 ms late), a forging host
    // acknowledges it at once and re-announces the new values in the next
    // discovery, before the camera's own reply. The camera is answered for
    // twice: not verified, said in words, and the report's change says so.
    void replaceAgainstAForgedReannouncementIsNotVerified()
    {
        m_devsim.Stop();
        std::string why;
        QVERIFY2(m_devsim.Start({"--fleet", korvotest::WriteTempFile(
                     "camera mac=02-00-00-00-30-01 name=C1 ip=10.231.0.11 mask=255.255.255.0 gateway=10.231.0.254\n"
                     "camera mac=02-00-00-00-30-02 name=C2 ip=10.231.0.12 mask=255.255.255.0 gateway=10.231.0.254 "
                     "silent=yes forged=yes delay=300\n"
                     "controller mac=02-00-00-00-31-01 name=CTL ip=10.231.0.100 mask=255.255.255.0 "
                     "gateway=10.231.0.254 model=CONTROLLER\n")},
                                why),
                 why.c_str());
        const QString table = m_dir.filePath(QStringLiteral("forged-table.csv"));
        PlantTableFaults(table, {{"Group1-2,C2,02-00-00-00-30-02,", "Group1-2,OLD,02-00-00-00-30-09,"}});
        if (QTest::currentTestFailed()) {
            return;
        }

        korvotest::ScriptedDialogService& dialogs = m_window->Dialogs();
        dialogs.ClearRecords();
        const std::size_t changesBefore = Window().Changes().Entries().size();
        dialogs.QueueDialogAnswer([&](QDialog& dialog) {
            auto& replace = dynamic_cast<SiteReplaceDialog&>(dialog);
            if (!replace.Plan().Ok() || replace.Plan().fresh.mac != kNew) {
                return korvotest::ScriptedDialogService::PressCancel(dialog);
            }
            return korvotest::ScriptedDialogService::PressOk(dialog);
        });
        Window().OnCommand(ID_SITE_REPLACE);
        QCOMPARE(dialogs.DialogRuns().size(), std::size_t{1});
        QCOMPARE(dialogs.Messages().size(), std::size_t{2});
        const QString twice = QString::fromUtf8(LoadText(TextId::SiteReplaceCameraAnsweredTwice))
                                  .replace(QStringLiteral("%s"), QStringLiteral("C2 ") + QString::fromLatin1(kNew));
        const QString expected =
            QString::fromUtf8(LoadText(TextId::SiteReplaceNotVerified)).replace(QStringLiteral("%s"), twice + QStringLiteral("\n"));
        QCOMPARE(dialogs.Messages()[1].text, expected);
        // The acknowledged setting stays in the run's changes, saying it did not verify; no replacement is listed.
        const std::vector<SiteChange>& changes = Window().Changes().Entries();
        QVERIFY(changes.size() > changesBefore);
        QVERIFY(QString::fromStdString(changes[changesBefore].notVerified).contains(QStringLiteral("answered twice")));
        for (std::size_t i = changesBefore; i < changes.size(); ++i) {
            QVERIFY(changes[i].after != kNew);
        }
    }

    // Six controllers: Check site reads every one of them (each table names
    // the failed C2, the sixth's too); a controller that sends a second, different page has
    // no whole table, and Replace is refused before anything is sent.
    void sixControllersAreReadWholeAndATableNotWholeRefusesReplace()
    {
        // 113 cameras: the tables name the first 112, the last is a spare.
        std::string fleet;
        for (int n = 1; n <= 113; ++n) {
            char line[160];
            std::snprintf(line, sizeof line,
                          "camera mac=02-00-00-00-3%X-%02X name=C%d ip=10.231.1.%d mask=255.255.255.0 "
                          "gateway=10.231.1.254%s\n",
                          n / 256, n % 256, n, n, n == 2 ? " drop=100" : "");
            fleet += line;
        }
        for (int n = 1; n <= 6; ++n) {
            fleet += "controller mac=02-00-00-00-41-0" + std::to_string(n) + " name=K" + std::to_string(n) +
                     " ip=10.231.1.20" + std::to_string(n) +
                     " mask=255.255.255.0 gateway=10.231.1.254 model=CONTROLLER\n";
        }
        const std::string fleetFile = korvotest::WriteTempFile(fleet);
        korvotest::ScriptedDialogService& dialogs = m_window->Dialogs();

        m_devsim.Stop();
        std::string why;
        QVERIFY2(m_devsim.Start({"--fleet", fleetFile}, why), why.c_str());
        dialogs.ClearRecords();
        dialogs.QueueDialogAnswer([](QDialog& dialog) { return korvotest::ScriptedDialogService::PressCancel(dialog); });
        Window().OnCommand(ID_SITE_CHECK);
        QCOMPARE(Window().SiteReading().controllers.size(), std::size_t{6});
        QCOMPARE(Window().SiteReading().tables.size(), std::size_t{6});
        // The check had every table: the sixth's row of the failed camera too.
        bool sixthRead = false;
        for (const SiteTable& table : Window().SiteReading().tables) {
            sixthRead = sixthRead || (table.controllerMac == "02-00-00-00-41-06" && table.rows.size() > 1 &&
                                      table.rows[1].mac == "02-00-00-00-30-02");
        }
        QVERIFY(sixthRead);
        QVERIFY(Window().SiteReading().tablesNotRead.empty());
        QVERIFY(!Window().SiteFindings().empty());

        m_devsim.Stop();
        QVERIFY2(m_devsim.Start({"--fleet", fleetFile, "--second-page", "2"}, why), why.c_str());
        dialogs.ClearRecords();
        bool okEnabled = true;
        bool refused = false;
        QString problem;
        dialogs.QueueDialogAnswer([&](QDialog& dialog) {
            auto& replace = dynamic_cast<SiteReplaceDialog&>(dialog);
            refused = replace.Plan().refusal == ReplacementRefusal::TableNotRead &&
                      replace.Plan().refusedController.mac == "02-00-00-00-41-01";
            okEnabled = replace.OkButton()->isEnabled();
            problem = replace.Problem()->text();
            return korvotest::ScriptedDialogService::PressCancel(dialog);
        });
        Window().OnCommand(ID_SITE_REPLACE);
        QCOMPARE(dialogs.DialogRuns().size(), std::size_t{1});
        QVERIFY(refused);
        QVERIFY(!okEnabled);
        QCOMPARE(problem, QString::fromUtf8(LoadText(TextId::SiteReplaceTableMissing))
                              .replace(QStringLiteral("%s"), QStringLiteral("K1 02-00-00-00-41-01")));
        QVERIFY(Window().StatusText(2).contains(QStringLiteral("K1 02-00-00-00-41-01")));
        QCOMPARE(dialogs.Messages().size(), std::size_t{0});  // nothing asked, nothing sent
    }
};

KORVO_E2E_WINDOW_TEST_MAIN(TestE2eSite)
#include "test_e2e_site.moc"
