// IP assign of the list pages: the range dialog with its address entries,
// driven with real key and mouse events through the scripted dialog service,
// and the command on the Camera and Controller pages of a main window fed
// with network replies.
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/MainWindowTestSupport.h"
#include "tests/support/AddressTyping.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>

#include "ui/qt/pages/AutoIpSetDialog.h"
#include "ui/qt/widgets/IpAddressEdit.h"
#include "ui/qt/pages/CameraListPage.h"
#include "ui/qt/pages/ControllerListPage.h"

using namespace korvo;
using korvotest::NetworkReply;
using korvotest::Settings;
using korvotest::WindowRun;

namespace {

void Activate(QDialog& dialog)
{
    // Keys go to the focus widget of the active window: the dialog must be
    // exposed before it can take the activation from the main window.
    if (!QTest::qWaitForWindowExposed(&dialog)) {
        qWarning("the range dialog was not exposed");
    }
    dialog.activateWindow();
    if (!QTest::qWaitForWindowActive(&dialog)) {
        qWarning("the range dialog did not become active");
    }
}

using korvotest::TypeIntoAddress;

// A dialog answer that shows the dialog, types both ranges and clicks OK.
korvotest::ScriptedDialogService::DialogAnswer TypeRangeAndOk(const QString& from, const QString& to)
{
    return [from, to](QDialog& dialog) {
        auto& range = dynamic_cast<AutoIpSetDialog&>(dialog);
        range.show();
        Activate(range);
        TypeIntoAddress(range.FromEdit(), from);
        TypeIntoAddress(range.ToEdit(), to);
        QTest::mouseClick(range.OkButton(), Qt::LeftButton);
        return range.result();
    };
}

using Texts = std::vector<std::string>;

Texts Column(ListPage* page, int column)
{
    Texts out;
    for (int row = 0; row < page->RowCount(); ++row) {
        out.push_back(page->CellText(row, column));
    }
    return out;
}

QString S(const char* text)
{
    return QString::fromLatin1(text);
}

QString Text(TextId id)
{
    return korvotest::Utf8(id);
}

}  // namespace

class AutoIpTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { m_dialogs.Install(); }
    void cleanup() { m_dialogs.Remove(); }

    // ---- the range dialog ----

    void okAtOnceGivesTheDefaultRange()
    {
        AutoIpSetDialog dialog;
        QCOMPARE(platform::Dialogs().ExecDialog(dialog), int(QDialog::Accepted));
        QCOMPARE(dialog.From().text, std::string("192.168.0.101"));
        QCOMPARE(dialog.From().value, 0xC0A80065u);
        QCOMPARE(dialog.From().octets, (Address4{192, 168, 0, 101}));
        QCOMPARE(dialog.To().text, std::string("192.168.0.228"));
        QCOMPARE(dialog.To().value, 0xC0A800E4u);
        QCOMPARE(dialog.To().octets, (Address4{192, 168, 0, 228}));
        QCOMPARE(dialog.To().value - dialog.From().value + 1, 128u);
        // The texts of the template.
        const auto& run = m_dialogs->DialogRuns().back();
        QCOMPARE(run.windowTitle, Text(TextId::AppTitle));
        for (TextId id : {TextId::AutoIpAssignHeading, TextId::IpAddressRange, TextId::RangeFrom, TextId::RangeTo}) {
            QVERIFY2(run.labels.contains(Text(id)), qPrintable(Text(id)));
        }
        QCOMPARE(dialog.OkButton()->text(), Text(TextId::OkButton));
        QCOMPARE(dialog.CancelButton()->text(), Text(TextId::CancelButton));
        QVERIFY(dialog.OkButton()->isDefault());
    }

    void cancelLeavesTheResultsEmpty()
    {
        for (int how = 0; how < 2; ++how) {
            m_dialogs->QueueDialogAnswer([how](QDialog& dialog) {
                auto& range = dynamic_cast<AutoIpSetDialog&>(dialog);
                range.show();
                Activate(range);
                TypeIntoAddress(range.FromEdit(), S("10.1.1.1"));
                if (how == 0) {
                    QTest::mouseClick(range.CancelButton(), Qt::LeftButton);
                } else {
                    QTest::keyClick(&range, Qt::Key_Escape);
                }
                return range.result();
            });
            AutoIpSetDialog dialog;
            QCOMPARE(platform::Dialogs().ExecDialog(dialog), int(QDialog::Rejected));
            QCOMPARE(dialog.From().text, std::string());
            QCOMPARE(dialog.From().value, 0u);
            QCOMPARE(dialog.From().octets, (Address4{}));
            QCOMPARE(dialog.To().text, std::string());
        }
    }

    void typedAddressesAndEnterPressesOk()
    {
        m_dialogs->QueueDialogAnswer([](QDialog& dialog) {
            auto& range = dynamic_cast<AutoIpSetDialog&>(dialog);
            range.show();
            Activate(range);
            // Three digits move on by themselves; the "." after them is not a
            // second move.
            TypeIntoAddress(range.FromEdit(), S("172.016.5.9"));
            TypeIntoAddress(range.ToEdit(), S("172.16.5.200"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            return range.result();
        });
        AutoIpSetDialog dialog;
        QCOMPARE(platform::Dialogs().ExecDialog(dialog), int(QDialog::Accepted));
        QCOMPARE(dialog.From().text, std::string("172.16.5.9"));
        QCOMPARE(dialog.From().octets, (Address4{172, 16, 5, 9}));
        QCOMPARE(dialog.From().value, 0xAC100509u);
        QCOMPARE(dialog.To().text, std::string("172.16.5.200"));
    }

    void fieldBoundsAndCorrection_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("shown");    // the field's text once left
        QTest::addColumn<QString>("result");   // the From text after OK

        QTest::newRow("first 0 -> 1") << 0 << S("0") << S("1") << S("1.168.0.101");
        QTest::newRow("first 224 -> 223") << 0 << S("224") << S("223") << S("223.168.0.101");
        QTest::newRow("first 999 -> 223") << 0 << S("999") << S("223") << S("223.168.0.101");
        QTest::newRow("first 00 -> 1") << 0 << S("00") << S("1") << S("1.168.0.101");
        QTest::newRow("first 223 kept") << 0 << S("223") << S("223") << S("223.168.0.101");
        QTest::newRow("first 1 kept") << 0 << S("1") << S("1") << S("1.168.0.101");
        QTest::newRow("second 256 -> 255") << 1 << S("256") << S("255") << S("192.255.0.101");
        QTest::newRow("second 0 kept") << 1 << S("0") << S("0") << S("192.0.0.101");
        QTest::newRow("fourth 300 -> 255") << 3 << S("300") << S("255") << S("192.168.0.255");
        QTest::newRow("letters ignored") << 2 << S("a7b") << S("7") << S("192.168.7.101");
        QTest::newRow("empty fourth reads 0") << 3 << S("") << S("") << S("192.168.0.0");
        QTest::newRow("empty first reads 0") << 0 << S("") << S("") << S("0.168.0.101");
    }

    void fieldBoundsAndCorrection()
    {
        QFETCH(int, field);
        QFETCH(QString, keys);
        QFETCH(QString, shown);
        QFETCH(QString, result);
        QString shownAfterLeaving;
        m_dialogs->QueueDialogAnswer([&](QDialog& dialog) {
            auto& range = dynamic_cast<AutoIpSetDialog&>(dialog);
            range.show();
            Activate(range);
            QLineEdit* edit = range.FromEdit()->Field(field);
            QTest::mouseClick(edit, Qt::LeftButton);
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(edit, Qt::Key_Delete);
            QTest::keyClicks(edit, keys);
            // Leave the field by clicking into the To entry.
            QTest::mouseClick(range.ToEdit()->Field(0), Qt::LeftButton);
            shownAfterLeaving = edit->text();
            QTest::mouseClick(range.OkButton(), Qt::LeftButton);
            return range.result();
        });
        AutoIpSetDialog dialog;
        QCOMPARE(platform::Dialogs().ExecDialog(dialog), int(QDialog::Accepted));
        QCOMPARE(shownAfterLeaving, shown);
        QCOMPARE(QString::fromStdString(dialog.From().text), result);
        QCOMPARE(QString::fromStdString(dialog.To().text), S("192.168.0.228"));
    }

    // ---- the command on the pages ----

    // .10 to .12 with .11 used by an unticked row: .10, .12, then failed.
    void rangeTooSmallOnTheCameraPage()
    {
        WindowRun run(Settings{});
        QVERIFY(run.initialized);
        run->DataStore()->SetHostAddress(Address4{10, 99, 0, 1});
        korvotest::FeedAll(*run, {NetworkReply(korvotest::Mac(1), "10.0.0.1"), NetworkReply(korvotest::Mac(2), "192.168.0.11"),
                               NetworkReply(korvotest::Mac(3), "10.0.0.3"), NetworkReply(korvotest::Mac(4), "10.0.0.4"),
                               NetworkReply(korvotest::Mac(5), "10.0.0.5")});
        CameraListPage* page = run->CameraPage();
        QCOMPARE(page->RowCount(), 5);
        // An earlier outcome in row 4's Message column stays as it is.
        DeviceRecord failedBefore;
        failedBefore.index = 4;
        failedBefore.state = kStatusSetupFailed;
        run->DataStore()->UpdateCamera(failedBefore, UpdateMode::State);
        Send<msg::NetworkInfo>(page->Target(), failedBefore, DeviceRowUpdate::RenewMessage);
        QCOMPARE(QString::fromUtf8(page->CellText(4, DeviceListPage::kColMessage)), Text(TextId::SetupFailed));
        for (int row : {0, 2, 3}) {
            page->SetRowChecked(row, true);
        }
        QVERIFY(page->IpAssignButton()->isEnabled());
        QVERIFY(!page->ApplyButton()->isEnabled());

        m_dialogs->QueueDialogAnswer(TypeRangeAndOk(S("192.168.0.10"), S("192.168.0.12")));
        QTest::mouseClick(page->IpAssignButton(), Qt::LeftButton);

        QCOMPARE(m_dialogs->DialogRuns().size(), std::size_t{1});
        QCOMPARE(m_dialogs->DialogRuns()[0].result, int(QDialog::Accepted));
        QCOMPARE(Column(page, DeviceListPage::kColIp),
                 (Texts{"192.168.0.10", "192.168.0.11", "192.168.0.12", "10.0.0.4", "10.0.0.5"}));
        QCOMPARE(QString::fromUtf8(page->CellText(3, DeviceListPage::kColMessage)), Text(TextId::AutoIpAssignFailed));
        // An address handed out is an edit until written.
        QCOMPARE(QString::fromUtf8(page->CellText(0, DeviceListPage::kColMessage)), Text(TextId::EditedRowMark));
        QCOMPARE(QString::fromUtf8(page->CellText(4, DeviceListPage::kColMessage)), Text(TextId::SetupFailed));
        QCOMPARE(run->StatusText(2), Text(TextId::MoreIpAddressesNeeded));
        QVERIFY(page->ApplyButton()->isEnabled());
        QVERIFY(page->UpdatesPending());
        // The rows stay ticked; the failed row's status is not changed.
        QVERIFY(page->IsRowChecked(0) && page->IsRowChecked(2) && page->IsRowChecked(3));
        QCOMPARE(page->GetRowStatus(3), 0);
        QCOMPARE(page->GetRowStatus(4), int(kStatusSetupFailed));
        // Nothing reaches the stored records before Apply.
        QCOMPARE(korvotest::AddressText(korvotest::Cameras(*run)[0].ip), std::string("10.0.0.1"));
    }

    void tickedRowsStartFromACleanStatus()
    {
        WindowRun run(Settings{});
        run->DataStore()->SetHostAddress(Address4{10, 99, 0, 1});
        korvotest::FeedAll(*run, {NetworkReply(korvotest::Mac(1), "10.0.0.1"), NetworkReply(korvotest::Mac(2), "10.0.0.2")});
        CameraListPage* page = run->CameraPage();
        for (int index : {0, 1}) {
            DeviceRecord failed;
            failed.index = index;
            failed.state = kStatusSetupFailed;
            run->DataStore()->UpdateCamera(failed, UpdateMode::State);
            Send<msg::NetworkInfo>(page->Target(), failed, DeviceRowUpdate::RenewMessage);
        }
        page->SetRowChecked(0, true);
        korvotest::SendState(*run, PageState::Edited);  // Apply already enabled: no further state

        m_dialogs->QueueDialogAnswer(TypeRangeAndOk(S("10.0.7.7"), S("10.0.7.7")));
        Post<msg::CmdIpAssign>(page->Target());
        korvotest::Settle();

        QCOMPARE(Column(page, DeviceListPage::kColIp), (Texts{"10.0.7.7", "10.0.0.2"}));
        QCOMPARE(run->StatusText(2), Text(TextId::AutoIpAssignSucceeded));
        QCOMPARE(korvotest::Cameras(*run)[0].state, kStatusNone);
        QCOMPARE(QString::fromUtf8(page->CellText(0, DeviceListPage::kColMessage)), Text(TextId::EditedRowMark));
        QCOMPARE(korvotest::Cameras(*run)[1].state, kStatusSetupFailed);  // unticked: untouched
        QCOMPARE(QString::fromUtf8(page->CellText(1, DeviceListPage::kColMessage)), Text(TextId::SetupFailed));
    }

    void rangeRuleAndCancel()
    {
        WindowRun run(Settings{});
        korvotest::FeedAll(*run, {NetworkReply(korvotest::Mac(1), "10.0.0.1")});
        CameraListPage* page = run->CameraPage();
        page->SetRowChecked(0, true);

        // A range across two third numbers fails at once.
        run->SetStatusText(2, "old");
        m_dialogs->QueueDialogAnswer(TypeRangeAndOk(S("10.0.0.5"), S("10.0.1.9")));
        page->AutoIpSetup();
        QCOMPARE(run->StatusText(2), Text(TextId::AutoIpAssignFailed));
        QCOMPARE(page->CellText(0, DeviceListPage::kColIp), std::string("10.0.0.1"));
        QVERIFY(!page->ApplyButton()->isEnabled());

        // To below From: the same.
        m_dialogs->QueueDialogAnswer(TypeRangeAndOk(S("10.0.0.9"), S("10.0.0.5")));
        page->AutoIpSetup();
        QCOMPARE(run->StatusText(2), Text(TextId::AutoIpAssignFailed));
        QCOMPARE(page->CellText(0, DeviceListPage::kColIp), std::string("10.0.0.1"));

        // Cancel: nothing changes, the pane stays empty.
        m_dialogs->QueueDialogAnswer(&korvotest::ScriptedDialogService::PressCancel);
        page->AutoIpSetup();
        QCOMPARE(run->StatusText(2), QString());
        QCOMPARE(page->CellText(0, DeviceListPage::kColIp), std::string("10.0.0.1"));
        QVERIFY(!page->ApplyButton()->isEnabled());
    }

    // No ticked row got an address: Apply stays disabled.
    void nothingAssignedLeavesApplyDisabled()
    {
        WindowRun run(Settings{});
        run->DataStore()->SetHostAddress(Address4{10, 99, 0, 1});
        korvotest::FeedAll(*run, {NetworkReply(korvotest::Mac(1), "10.0.0.1"), NetworkReply(korvotest::Mac(2), "10.0.0.5")});
        CameraListPage* page = run->CameraPage();
        page->SetRowChecked(0, true);
        m_dialogs->QueueDialogAnswer(TypeRangeAndOk(S("10.0.0.5"), S("10.0.0.5")));
        page->AutoIpSetup();
        QCOMPARE(Column(page, DeviceListPage::kColIp), (Texts{"10.0.0.1", "10.0.0.5"}));
        QCOMPARE(QString::fromUtf8(page->CellText(0, DeviceListPage::kColMessage)), Text(TextId::AutoIpAssignFailed));
        QCOMPARE(run->StatusText(2), Text(TextId::MoreIpAddressesNeeded));
        QVERIFY(!page->ApplyButton()->isEnabled());
        QVERIFY(!page->UpdatesPending());
    }

    // The Camera page never hands out a controller's or this computer's
    // address; the cameras' addresses are free for it on this page.
    void cameraPageSkipsControllersAndThisComputer()
    {
        WindowRun run(Settings{});
        run->DataStore()->SetHostAddress(Address4{192, 168, 5, 2});
        korvotest::FeedAll(*run, {NetworkReply(korvotest::Mac(1), "10.0.0.1"), NetworkReply(korvotest::Mac(2), "10.0.0.2"),
                               NetworkReply(korvotest::Mac(1, 1), "192.168.5.1", "CONTROLLER")});
        CameraListPage* page = run->CameraPage();
        QCOMPARE(page->RowCount(), 2);
        page->SetRowChecked(0, true);
        page->SetRowChecked(1, true);
        m_dialogs->QueueDialogAnswer(TypeRangeAndOk(S("192.168.5.1"), S("192.168.5.9")));
        page->AutoIpSetup();
        QCOMPARE(Column(page, DeviceListPage::kColIp), (Texts{"192.168.5.3", "192.168.5.4"}));
        QCOMPARE(run->StatusText(2), Text(TextId::AutoIpAssignSucceeded));
        QVERIFY(page->ApplyButton()->isEnabled());
    }

    void controllerPageSkipsCameras()
    {
        WindowRun run(Settings{});
        run->DataStore()->SetHostAddress(Address4{10, 99, 0, 1});
        korvotest::FeedAll(*run, {NetworkReply(korvotest::Mac(1), "172.16.0.1"), NetworkReply(korvotest::Mac(2), "172.16.0.3")});
        QCOMPARE(korvotest::Cameras(*run).size(), std::size_t{2});
        korvotest::SendState(*run, PageState::Settled);
        run->TabBar()->setCurrentIndex(1);  // the Controller page's Refresh
        QCOMPARE(run->ActivePageIndex(), 1);
        korvotest::FeedAll(*run, {NetworkReply(korvotest::Mac(1, 1), "10.0.0.1", "CONTROLLER"),
                               NetworkReply(korvotest::Mac(2, 1), "172.16.0.2", "ST-HUB80")});
        QCOMPARE(korvotest::Cameras(*run).size(), std::size_t{2});
        ControllerListPage* page = run->ControllerPage();
        QCOMPARE(page->RowCount(), 2);
        page->SetRowChecked(0, true);
        m_dialogs->QueueDialogAnswer(TypeRangeAndOk(S("172.16.0.1"), S("172.16.0.4")));
        QTest::mouseClick(page->IpAssignButton(), Qt::LeftButton);
        // .1 is a camera's, .2 the unticked controller's, .3 a camera's.
        QCOMPARE(Column(page, DeviceListPage::kColIp), (Texts{"172.16.0.4", "172.16.0.2"}));
        QCOMPARE(run->StatusText(2), Text(TextId::AutoIpAssignSucceeded));
    }

private:
    korvotest::TestDialogs m_dialogs;
};

KORVO_WINDOW_TEST_MAIN(AutoIpTest)
#include "test_auto_ip.moc"
