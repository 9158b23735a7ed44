// End to end, in the tool namespace of scripts/netns.sh, against devsim
// (started by the test): a factory-fresh site of four cameras and three
// controllers, the third of which refuses every setting. One plan names
// every camera with a new name and address and its table row; through the
// window's Site menu, Commission from plan... shows the comparison (every
// planned camera to do), asks, sends the settings in one exchange and the
// tables side by side, and the fresh reading verifies every device except
// the camera whose row the refusing controller was to hold. A second run
// of the same plan sends nothing to the verified ones. Pictures of the
// dialog in both languages go to /tmp.
#include <QTemporaryDir>

#include "tests/e2e/E2eSiteSupport.h"
#include "tests/e2e/E2eSupport.h"
#include "tests/e2e/E2eWindow.h"

#include "model/DottedAddress.h"
#include "plan/CommissionView.h"
#include "sitefile/SiteFile.h"
#include "texts/MenuTexts.h"
#include "texts/StringTable.h"
#include "ui/qt/mainwindow/MainWindow.h"
#include "ui/qt/pages/CameraListPage.h"
#include "ui/qt/mainwindow/ParallelTableWait.h"
#include "ui/qt/site/CommissionDialog.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include <set>

#include "tests/e2e/E2eTestMain.h"

namespace {

using namespace korvo;
using korvotest::TreeColumn;

const char* const kFleet =
    "camera mac=02-00-00-00-40-01 name=NEW ip=10.231.0.51 mask=255.255.255.0 gateway=10.231.0.254 version=2.10\n"
    "camera mac=02-00-00-00-40-02 name=NEW ip=10.231.0.52 mask=255.255.255.0 gateway=10.231.0.254 version=2.10\n"
    "camera mac=02-00-00-00-40-03 name=NEW ip=10.231.0.53 mask=255.255.255.0 gateway=10.231.0.254 version=2.10\n"
    "camera mac=02-00-00-00-40-04 name=NEW ip=10.231.0.54 mask=255.255.255.0 gateway=10.231.0.254 version=2.10\n"
    "controller mac=02-00-00-00-41-01 name=CTL1 ip=10.231.0.101 mask=255.255.255.0 gateway=10.231.0.254 "
    "model=CONTROLLER\n"
    "controller mac=02-00-00-00-41-02 name=CTL2 ip=10.231.0.102 mask=255.255.255.0 gateway=10.231.0.254 "
    "model=CONTROLLER\n"
    "controller mac=02-00-00-00-41-03 name=CTL3 ip=10.231.0.103 mask=255.255.255.0 gateway=10.231.0.254 "
    "model=CONTROLLER refuse=yes\n";

// As a spreadsheet in a Chinese locale saves it: semicolons, a label column.
const char* const kPlan =
    "Label;MAC Address;Camera Name;IP Address;Subnet Mask;Gateway address;Controller;Position\r\n"
    "gate;02-00-00-00-40-01;GATE;10.231.0.11;255.255.255.0;10.231.0.254;CTL1;Group1-1\r\n"
    "yard;02-00-00-00-40-02;YARD;10.231.0.12;255.255.255.0;10.231.0.254;CTL1;Group1-2\r\n"
    "hall;02-00-00-00-40-03;HALL;10.231.0.13;255.255.255.0;10.231.0.254;CTL2;Group1-1\r\n"
    "dock;02-00-00-00-40-04;DOCK;10.231.0.14;255.255.255.0;10.231.0.254;CTL3;Group1-1\r\n";

const QByteArray kSettings = korvotest::SiteTestSettings(200);

void Picture(QWidget& widget, const QString& path)
{
    widget.resize(widget.size().expandedTo(QSize(900, 360)));
    QVERIFY2(widget.grab().save(path), qPrintable(path));
}

}  // namespace

class TestE2eCommission : public QObject {
    Q_OBJECT

private:
    korvotest::DevsimProcess m_devsim;
    std::unique_ptr<korvotest::E2eWindow> m_window;
    QTemporaryDir m_dir;
    QString m_plan;
    MainWindow& Window() { return **m_window; }

private Q_SLOTS:
    void initTestCase()
    {
        std::string why;
        QVERIFY2(m_devsim.Start({"--fleet", korvotest::WriteTempFile(kFleet)}, why), why.c_str());
        m_plan = m_dir.filePath(QStringLiteral("plan.csv"));
        QFile file(m_plan);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(kPlan);
        file.close();
        korvotest::OpenWindow(m_window, kSettings, QStringLiteral("Camera:4"));
        // A site file open: every change of the plan is journaled.
        const std::string sitePath = m_dir.filePath(QStringLiteral("e2e.korvosite")).toStdString();
        SiteFileError siteError = SiteFileError::None;
        QVERIFY(SiteFile::Create(sitePath, SiteDetails{"E2E", "", "", "", ""}, siteError) != nullptr);
        QVERIFY(Window().OpenSiteFile(sitePath));
    }

    void cleanupTestCase()
    {
        m_window.reset();
        m_devsim.Stop();
    }

    // The comparison in the dialog, the question, the settings and the
    // tables, the verifying reading: every device verified but the camera
    // of the refusing controller's row, which is named with the refusal.
    void aFreshSiteIsCommissionedAndVerified()
    {
        korvotest::ScriptedDialogService& dialogs = m_window->Dialogs();
        dialogs.ClearRecords();
        QStringList states;
        QStringList toDoOnly;
        QString toDoBox;
        dialogs.QueueFileAnswer(m_plan);
        dialogs.QueueDialogAnswer([&](QDialog& dialog) {
            auto& commission = dynamic_cast<CommissionDialog&>(dialog);
            states = TreeColumn(*commission.List(), 0);
            toDoBox = dialog.findChild<QCheckBox*>(QStringLiteral("commissionFilterToDo"))->text();
            Picture(commission, QStringLiteral("/tmp/commission_en.png"));
            CommissionFilter filter;
            filter.states = {false, true, false, false};
            filter.words = "group1-1";
            commission.SetFilter(filter);
            toDoOnly = TreeColumn(*commission.List(), 2);
            return static_cast<int>(QDialog::Accepted);
        });
        dialogs.QueueMessageBoxAnswer(platform::MsgBoxResult::Ok);  // the question
        // What the tables' wait window says while it is open.
        QStringList progress;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&progress] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (auto* wait = qobject_cast<ParallelTableWait*>(widget); wait != nullptr && wait->isVisible()) {
                    const QString text = wait->ProgressLabel()->text();
                    if (!text.isEmpty() && (progress.isEmpty() || progress.back() != text)) {
                        progress << text;
                    }
                }
            }
        });
        watch.start(5);
        Window().OnCommand(ID_SITE_COMMISSION);
        watch.stop();

        QCOMPARE(dialogs.DialogRuns().size(), std::size_t{1});
        QCOMPARE(states, (QStringList{QStringLiteral("To do"), QStringLiteral("To do"), QStringLiteral("To do"),
                                      QStringLiteral("To do"), QStringLiteral("Unplanned"),
                                      QStringLiteral("Unplanned"), QStringLiteral("Unplanned")}));
        QCOMPARE(toDoBox, QStringLiteral("To do (4)"));
        QCOMPARE(toDoOnly, (QStringList{QStringLiteral("GATE"), QStringLiteral("HALL"), QStringLiteral("DOCK")}));
        QCOMPARE(dialogs.Messages().size(), std::size_t{2});
        QCOMPARE(dialogs.Messages()[0].text,
                 QStringLiteral("Send 4 devices their settings and write 4 table rows to 3 controllers?"));
        // The rows done so far, counted up as the controllers answer; the
        // refused row is never done.
        QVERIFY2(!progress.isEmpty(), "the tables' wait window was not seen");
        QVERIFY2(progress.contains(QStringLiteral("0 of 4 done")) || progress.front().endsWith(QStringLiteral(" of 4 done")),
                 qPrintable(progress.join(QLatin1Char('|'))));
        QVERIFY2(progress.back() == QStringLiteral("3 of 4 done"), qPrintable(progress.join(QLatin1Char('|'))));
        const QString outcome = dialogs.Messages()[1].text;
        QVERIFY2(outcome.startsWith(QStringLiteral("Commissioned: 3 of 4 planned devices verified. Not verified:")),
                 qPrintable(outcome));
        QVERIFY2(outcome.contains(QStringLiteral("02-00-00-00-40-04 DOCK")), qPrintable(outcome));
        QVERIFY2(outcome.contains(QStringLiteral("refused: Refused")), qPrintable(outcome));
        QVERIFY2(!outcome.contains(QStringLiteral("GATE")), qPrintable(outcome));

        // The site as it answers now: renamed and readdressed, verified at
        // the new addresses.
        std::vector<std::string> names;
        for (const DeviceRecord& camera : Window().SiteReading().cameras) {
            names.push_back(camera.name + "@" + AddressText(camera.ip));
        }
        std::sort(names.begin(), names.end());
        QCOMPARE(names, (std::vector<std::string>{"DOCK@10.231.0.14", "GATE@10.231.0.11", "HALL@10.231.0.13",
                                                  "YARD@10.231.0.12"}));

        // The journal: every setting and table row in one batch, each with
        // its outcome; the refused row keeps the controller's note.
        QVERIFY(Window().OpenSite() != nullptr);
        QStringList journal;
        std::set<std::int64_t> batches;
        for (const JournalEntry& entry : Window().OpenSite()->Journal()) {
            batches.insert(entry.batch);
            journal << QString::fromStdString(std::string(JournalChangeKindName(entry.intent.kind)) + " " +
                                              entry.intent.after.name + " " + JournalOutcomeName(entry.outcome) +
                                              (entry.note.empty() ? "" : " " + entry.note));
        }
        QCOMPARE(journal, (QStringList{QStringLiteral("device-settings GATE verified"),
                                       QStringLiteral("device-settings YARD verified"),
                                       QStringLiteral("device-settings HALL verified"),
                                       QStringLiteral("device-settings DOCK verified"),
                                       QStringLiteral("table-row GATE verified"),
                                       QStringLiteral("table-row YARD verified"),
                                       QStringLiteral("table-row HALL verified"),
                                       QStringLiteral("table-row DOCK refused Refused")}));
        QCOMPARE(batches.size(), std::size_t{1});
    }

    // The same plan again: the verified devices are done, only the refused
    // row is still to do; nothing else is sent.
    void aSecondRunFindsTheVerifiedDone()
    {
        korvotest::ScriptedDialogService& dialogs = m_window->Dialogs();
        dialogs.ClearRecords();
        QStringList states;
        QStringList what;
        dialogs.QueueFileAnswer(m_plan);
        dialogs.QueueDialogAnswer([&](QDialog& dialog) {
            states = TreeColumn(*dynamic_cast<CommissionDialog&>(dialog).List(), 0);
            what = TreeColumn(*dynamic_cast<CommissionDialog&>(dialog).List(), 5);
            return static_cast<int>(QDialog::Accepted);
        });
        dialogs.QueueMessageBoxAnswer(platform::MsgBoxResult::Ok);
        Window().OnCommand(ID_SITE_COMMISSION);
        QCOMPARE(what.mid(0, 4), (QStringList{QString(), QString(), QString(), QStringLiteral("table row CTL3 Group1-1")}));
        QCOMPARE(states.mid(0, 4), (QStringList{QStringLiteral("Done"), QStringLiteral("Done"),
                                                QStringLiteral("Done"), QStringLiteral("To do")}));
        QVERIFY(dialogs.Messages().size() >= 1);
        QCOMPARE(dialogs.Messages()[0].text,
                 QStringLiteral("Send 0 devices their settings and write 1 table rows to 1 controllers?"));
    }

    // The dialog in Chinese, for the picture; cancelled: nothing is sent.
    void chinesePicture()
    {
        SetUiLanguage(UiLanguage::Chinese);
        korvotest::ScriptedDialogService& dialogs = m_window->Dialogs();
        dialogs.ClearRecords();
        QString title;
        dialogs.QueueFileAnswer(m_plan);
        dialogs.QueueDialogAnswer([&](QDialog& dialog) {
            title = dialog.windowTitle();
            Picture(dialog, QStringLiteral("/tmp/commission_zh.png"));
            return korvotest::ScriptedDialogService::PressCancel(dialog);
        });
        Window().OnCommand(ID_SITE_COMMISSION);
        SetUiLanguage(UiLanguage::English);
        QCOMPARE(title, QString::fromUtf8(LoadText(TextId::CommissionHeading, UiLanguage::Chinese)));
        QVERIFY(dialogs.Messages().empty());
    }
};

KORVO_E2E_WINDOW_TEST_MAIN(TestE2eCommission)
#include "test_e2e_commission.moc"
