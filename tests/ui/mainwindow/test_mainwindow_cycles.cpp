// The main window's side of the inquiry and apply cycles: merging of network
// replies with its limits and conflict checks, answers to setting requests,
// camera table replies, the pages' data requests, and the simulation.
// Replies are fed through the UDP client's reply analysis on the UI thread,
// the way the simulation does it; every frame the tool sends goes to a
// loopback receiver.
#include "tests/support/DialogScriptTest.h"
#include "tests/support/GridDriver.h"
#include "tests/support/MainWindowTestSupport.h"
#include "tests/support/SentFrames.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <climits>

#include "ui/qt/camtable/CameraTablePage.h"
#include "messages/MessageArgs.h"
#include "ui/qt/pages/CameraListPage.h"
#include "ui/qt/pages/ControllerListPage.h"
#include "platform/thread/DirectMessageTarget.h"
#include "tests/support/RecordingHandler.h"
#include "protocol/Simulation.h"
#include "ui/qt/platform/DialogService.h"

using namespace korvo;
using korvotest::NetworkReply;
using korvotest::Settings;
using korvotest::WindowRun;
using korvotest::Feed;
using korvotest::FeedAll;

namespace {

DeviceRecord CameraAt(MainWindow& window, int index)
{
    DeviceRecord record;
    record.state = static_cast<DeviceStatus>(-99);
    window.DataStore()->FindCamera(index, record);
    return record;
}

std::string Formatted(TextId id, int n)
{
    char text[256];
    std::snprintf(text, sizeof text, LoadText(id).c_str(), n);
    return text;
}

// Page p (1 to 4) of a camera table reply; row n as rowFor(n) gives it.
template <class RowFor>
std::string TablePage(const std::string& controllerMac, int page, RowFor rowFor)
{
    std::vector<CameraTableReplyRow> rows;
    for (int i = 0; i < 28; ++i) {
        rows.push_back(rowFor(28 * (page - 1) + i + 1));
    }
    return BuildCameraTableReply(controllerMac, page, rows);
}

// Answers with reply once the frame for mac has gone out (seen at the
// loopback receiver), so the answer is one the device owes, however slow
// the machine; an answer before the frame would be ignored. The timer
// belongs to owner and runs in the wait's own event loop.
void AnswerOnceSentTo(QObject* owner, WindowRun& run, const std::string& mac, std::string reply)
{
    // The receiver keeps every datagram: only those from now on count.
    const std::size_t before = run.receiver.Drain().size();
    auto* timer = new QTimer(owner);
    timer->setInterval(2);
    QObject::connect(timer, &QTimer::timeout, owner, [timer, &run, mac, reply, before] {
        const std::vector<std::string> all = run.receiver.Drain();
        for (std::size_t i = before; i < all.size(); ++i) {
            if (all[i].find("MAC:" + mac) != std::string::npos) {
                timer->stop();
                timer->deleteLater();
                Feed(*run, reply);
                return;
            }
        }
    });
    timer->start();
}

}  // namespace

class MainWindowCyclesTest : public korvotest::DialogScriptTest {
    Q_OBJECT

private Q_SLOTS:
    void conflictWithThisComputersAddress()
    {
        WindowRun run(Settings{});
        const std::string host = korvotest::AddressText(run->DataStore()->HostAddress());
        QCOMPARE(host, run->UdpClient()->HostAddress().empty() ? std::string("0.0.0.0")
                                                                : run->UdpClient()->HostAddress());
        FeedAll(*run, {NetworkReply(korvotest::Mac(1), host), NetworkReply(korvotest::Mac(2), "10.9.9.9")});
        QCOMPARE(CameraAt(*run, 0).state, DeviceStatus{1});
        QCOMPARE(CameraAt(*run, 1).state, DeviceStatus{0});
        QCOMPARE(run->CameraPage()->RowCount(), 2);
        QCOMPARE(run->CameraPage()->Grid()->topLevelItem(0)->text(DeviceListPage::kColMessage),
                 korvotest::Utf8(TextId::IpAddressConflicted));
        QCOMPARE(run->CameraPage()->CellText(1, DeviceListPage::kColMessage), std::string());
    }

    void twoCamerasOnOneAddressBothGetState1()
    {
        WindowRun run(Settings{});
        FeedAll(*run, {NetworkReply(korvotest::Mac(1), "10.0.0.5", "IPCARD", "first")});
        QCOMPARE(CameraAt(*run, 0).state, DeviceStatus{0});
        QCOMPARE(run->CameraPage()->CellText(0, DeviceListPage::kColMessage), std::string());

        FeedAll(*run, {NetworkReply(korvotest::Mac(2), "10.0.0.5"),
                       // the first device again, the same reply: no second entry
                       NetworkReply(korvotest::Mac(1), "10.0.0.5", "IPCARD", "first")});
        QCOMPARE(korvotest::Cameras(*run).size(), std::size_t{2});
        QCOMPARE(CameraAt(*run, 0).state, DeviceStatus{1});
        QCOMPARE(CameraAt(*run, 1).state, DeviceStatus{1});
        QCOMPARE(CameraAt(*run, 0).name, std::string("first"));
        QCOMPARE(korvotest::AddressText(CameraAt(*run, 0).ip), std::string("10.0.0.5"));
        // The Message cell of the row shown first is renewed.
        QCOMPARE(run->CameraPage()->Grid()->topLevelItem(0)->text(DeviceListPage::kColMessage),
                 korvotest::Utf8(TextId::IpAddressConflicted));
        QCOMPARE(run->CameraPage()->Grid()->topLevelItem(1)->text(DeviceListPage::kColMessage),
                 korvotest::Utf8(TextId::IpAddressConflicted));
        QCOMPARE(run->DataStore()->DirectoryCount(), std::size_t{2});
    }

    void chatteringCameraDoesNotLockOutNewOnes()
    {
        // One camera repeats its reply a thousand times, before and after it
        // is listed; then a second camera answers and is listed too.
        korvotest::LogCapture log;
        WindowRun run(Settings{});
        FeedAll(*run, std::vector<std::string>(500, NetworkReply(korvotest::Mac(1), "10.0.0.7", "IPCARD", "chatty")));
        QCOMPARE(korvotest::Cameras(*run).size(), std::size_t{1});
        std::vector<std::string> frames(500, NetworkReply(korvotest::Mac(1), "10.0.0.7", "IPCARD", "chatty"));
        frames.push_back(NetworkReply(korvotest::Mac(2), "10.0.0.8", "IPCARD", "new"));
        FeedAll(*run, frames);

        QCOMPARE(korvotest::Cameras(*run).size(), std::size_t{2});
        QCOMPARE(CameraAt(*run, 1).name, std::string("new"));
        QCOMPARE(run->CameraPage()->RowCount(), 2);
        QCOMPARE(log.Count("[RCV]Network inquiry recieve error:1", CRLog::kSymptom), std::size_t{0});
        std::lock_guard<platform::SemaphoreLock> guard(run->ReplyQueueLock());
        QCOMPARE(run->DataStore()->ReplyQueueCount(), std::size_t{2});  // one record per device
    }

    void readOnlyCameraKeepsState2()
    {
        WindowRun run(Settings{});
        FeedAll(*run, {NetworkReply(korvotest::Mac(1), "10.0.0.7")});
        std::vector<DeviceRecord> cameras = korvotest::Cameras(*run);
        cameras[0].state = kStatusReadOnly;
        Send<msg::StoreCameras>(run->Target(), cameras);
        QCOMPARE(CameraAt(*run, 0).state, DeviceStatus{2});

        FeedAll(*run, {NetworkReply(korvotest::Mac(2), "10.0.0.7")});
        QCOMPARE(CameraAt(*run, 0).state, DeviceStatus{2});
        QCOMPARE(CameraAt(*run, 1).state, DeviceStatus{1});
    }

    void cameraBeyond112IsCountedButNotShown()
    {
        WindowRun run(Settings{});
        std::vector<std::string> frames;
        for (int i = 0; i < 113; ++i) {
            frames.push_back(NetworkReply(korvotest::Mac(i), "10.1." + std::to_string(i / 200) + "." +
                                                              std::to_string(i % 200 + 1)));
        }
        // Six controllers while the Camera page is shown: stored, not reported.
        for (int i = 0; i < 6; ++i) {
            frames.push_back(NetworkReply(korvotest::Mac(i, 1), "10.2.0." + std::to_string(i + 1), "CONTROLLER"));
        }
        FeedAll(*run, frames);
        QVERIFY(korvotest::WaitUntil([&] { return korvotest::Cameras(*run).size() == 113; }));
        korvotest::Settle(50);
        QCOMPARE(run->StatusText(2), QString::fromStdString(Formatted(TextId::TooManyCameras, 113)));
        QCOMPARE(run->StatusText(0), QStringLiteral("Camera:113"));
        QCOMPARE(run->StatusText(1), QStringLiteral("Controller:6"));
        QCOMPARE(run->CameraPage()->RowCount(), 112);
        QCOMPARE(korvotest::Controllers(*run).size(), std::size_t{6});
        // 112 cameras and 5 controllers are in the directory.
        QCOMPARE(run->DataStore()->DirectoryCount(), std::size_t{117});
    }

    void controllerRepliesIgnoredDuringACameraPageInquiry()
    {
        WindowRun run(Settings{});
        FeedAll(*run, {NetworkReply(korvotest::Mac(1, 1), "10.3.0.1", "CONTROLLER", "C1"),
                       NetworkReply(korvotest::Mac(1), "10.3.0.2")});
        QCOMPARE(korvotest::Controllers(*run).size(), std::size_t{1});
        QCOMPARE(run->StatusText(1), QStringLiteral("Controller:1"));
        QCOMPARE(run->ControllerPage()->RowCount(), 0);  // no rows until its tab is opened

        const std::string frame = BuildNetworkInquiry();
        Send<msg::SendNetworkInquiry>(run->Target(), frame);
        QVERIFY(!run->AcceptAllDeviceKinds());
        QVERIFY(run->ControllerChoiceStale());
        QCOMPARE(korvotest::Cameras(*run).size(), std::size_t{0});
        QCOMPARE(run->DataStore()->DirectoryCount(), std::size_t{1});  // the controller stays

        FeedAll(*run, {NetworkReply(korvotest::Mac(2, 1), "10.3.0.3", "ST-HUB80", "C2"),
                       NetworkReply(korvotest::Mac(2), "10.3.0.4")});
        const auto controllers = korvotest::Controllers(*run);
        QCOMPARE(controllers.size(), std::size_t{1});
        QCOMPARE(controllers[0].name, std::string("C1"));
        QCOMPARE(korvotest::Cameras(*run).size(), std::size_t{1});
        QCOMPARE(run->StatusText(0), QStringLiteral("Camera:1"));
        QCOMPARE(run->StatusText(1), QStringLiteral("Controller:1"));
        // The inquiry went out (to the loopback receiver): start-up and page.
        QVERIFY(korvotest::WaitUntil([&] { return run.receiver.Drain().size() == 2; }));
    }

    void tableRepliesCountOnlyForTheTargetController()
    {
        Settings settings;
        settings.tableInquiryResponse = 200;
        WindowRun run(settings);
        const std::string m0 = "02-AA-00-00-00-00";
        const std::string m1 = "02-AA-00-00-00-01";
        const std::string known = "02-CC-00-00-00-01";
        FeedAll(*run, {NetworkReply(m0, "10.4.0.1", "CONTROLLER", "C0"),
                       NetworkReply(m1, "10.4.0.2", "CONTROLLER", "C1"), NetworkReply(known, "10.4.1.1")});

        // Nobody answers on the loopback: the read fails after 200 ms.
        run->TabBar()->setCurrentIndex(2);
        CameraTablePage* page = run->TablePage();
        QCOMPARE(run->ActivePageIndex(), 2);
        QCOMPARE(page->TargetControllerIndex(), 0);
        QCOMPARE(run->StatusText(2), korvotest::Utf8(TextId::GettingConfigurationsFailed));
        QVERIFY(page->Control(ControlId::TableRefreshButton)->isEnabled());
        QVERIFY(!page->Control(ControlId::TableApplyButton)->isEnabled());
        QVERIFY(!page->Control(ControlId::TableNameRadio)->isEnabled());
        QVERIFY(!run->IsMenuFlagSet(kFlagExport));

        // A stand-in for the open response wait records what the page passes on.
        korvotest::RecordingHandler waitHandler;
        platform::DirectMessageTarget wait(&waitHandler);
        Send<msg::WaitOpened>(page->Target(), &wait);
        Send<msg::ClearCameraTableBuffers>(run->Target());

        const auto rowFor = [&](int n) -> CameraTableReplyRow {
            if (n == 1) {
                return {n, known, "10.4.1.1", "k"};  // a listed camera
            }
            if (n == 2) {
                return {n, known, "10.4.1.2", "k"};  // listed MAC, other address
            }
            if (n == 3) {
                return {n, "", "", ""};
            }
            char mac[32];
            std::snprintf(mac, sizeof mac, "00-00-00-00-00-%02X", n);
            return {n, mac, "1.2.3." + std::to_string(n), "cam" + std::to_string(n)};
        };
        for (int p = 1; p <= 4; ++p) {
            Feed(*run, TablePage(m1, p, rowFor));
        }
        QCOMPARE(waitHandler.Count(), std::size_t{0});
        QCOMPARE(run->DataStore()->CameraTableRowCount(1), std::size_t{0});
        const ReceptionTable* reception = run->UdpClient()->GetReceptionTable(1);
        QVERIFY(std::all_of(reception->rows.begin(), reception->rows.end(),
                            [](const CameraTableEntry& r) { return r.flag == 1; }));

        for (int p = 1; p <= 3; ++p) {
            Feed(*run, TablePage(m0, p, rowFor));
        }
        QCOMPARE(waitHandler.ReceivedOf(UWM_WAIT_RESPONSE).size(), std::size_t{3});
        QCOMPARE(run->DataStore()->CameraTableRowCount(0), std::size_t{0});  // incomplete: nothing stored
        Feed(*run, TablePage(m0, 4, rowFor));
        const auto released = waitHandler.ReceivedOf(UWM_WAIT_RESPONSE);
        QCOMPARE(released.size(), std::size_t{4});
        QVERIFY(std::all_of(released.begin(), released.end(),
                            [](const platform::QueuedMessage& m) { return m.wParam == 0; }));
        QCOMPARE(waitHandler.Count(), std::size_t{4});

        std::vector<CameraTableEntry> table;
        run->DataStore()->CopyCameraTable(0, table);
        QCOMPARE(table.size(), std::size_t{112});
        QCOMPARE(table[0].state, DeviceStatus{0});
        QCOMPARE(table[1].state, DeviceStatus{3});
        QCOMPARE(table[2].state, DeviceStatus{0});
        QCOMPARE(table[3].state, DeviceStatus{3});
        QCOMPARE(table[111].state, DeviceStatus{3});
        QCOMPARE(table[111].name, std::string("cam112"));

        Send<msg::WaitOpened>(page->Target(), nullptr);
    }

    void answersToSettingRequests()
    {
        korvotest::LogCapture log;
        WindowRun run(Settings{});
        const std::string ma = korvotest::Mac(1);
        const std::string mb = korvotest::Mac(2);
        const std::string mc = korvotest::Mac(1, 1);
        FeedAll(*run, {NetworkReply(ma, "10.5.0.1"), NetworkReply(mb, "10.5.0.2"),
                       NetworkReply(mc, "10.5.0.3", "CONTROLLER")});
        QCOMPARE(run->PendingSettingKind(), 0);

        const std::string setting = BuildNetworkSetting(ma, "10.5.0.11", "255.255.255.0", "0.0.0.0", "cam");
        Send<msg::SendNetworkSetting>(run->Target(), setting);
        QCOMPARE(run->PendingSettingKind(), 1);
        QVERIFY(korvotest::WaitUntil([&] {
            const auto got = run.receiver.Drain();
            return std::find(got.begin(), got.end(), setting) != got.end();
        }));
        QCOMPARE(log.Count(setting, CRLog::kSndNetSet), std::size_t{1});
        // Settings to the other camera and the controller too: only a device
        // a setting went to is listened to.
        for (const std::string& other : {mb, mc}) {
            Send<msg::SendNetworkSetting>(run->Target(),
                                          BuildNetworkSetting(other, "10.5.0.12", "255.255.255.0", "0.0.0.0", "x"));
        }

        // An answer of the controller marks no camera (same index 0).
        Feed(*run, BuildAcknowledgement(mc, std::string("ctl")));
        QCOMPARE(CameraAt(*run, 0).state, DeviceStatus{0});
        QCOMPARE(korvotest::Controllers(*run)[0].message, std::string("ctl"));

        Feed(*run, BuildAcknowledgement(ma, std::string("done")));
        Feed(*run, BuildRefusal(mb, std::string("refused")));
        QCOMPARE(CameraAt(*run, 0).state, DeviceStatus{4});
        QCOMPARE(CameraAt(*run, 0).message, std::string("done"));
        QCOMPARE(CameraAt(*run, 1).state, DeviceStatus{5});
        QCOMPARE(CameraAt(*run, 1).message, std::string("refused"));
        // The same answer again is one answer; a second, different one
        // (forged beside the device's own) makes the setting not verified.
        Feed(*run, BuildAcknowledgement(ma, std::string("done")));
        QCOMPARE(CameraAt(*run, 0).state, DeviceStatus{4});
        Feed(*run, BuildRefusal(ma, std::string("forged")));
        QCOMPARE(CameraAt(*run, 0).state, kStatusAnswersConflict);
        QCOMPARE(log.Count("[RCV]NAK from " + ma + ", a second, different answer: the setting is not verified.",
                           CRLog::kSymptom),
                 std::size_t{1});

        const std::string tableSetting = BuildCameraTableSettings(mc, {{4, "", "", ""}}).front();
        Send<msg::SendCameraTableSetting>(run->Target(), tableSetting);
        QCOMPARE(run->PendingSettingKind(), 2);
        Feed(*run, BuildAcknowledgement(mc, std::string("stored")));
        QCOMPARE(run->DataStore()->CameraTableMessage(0), std::string("stored"));
        QCOMPARE(korvotest::Controllers(*run)[0].message, std::string("ctl"));
        korvotest::Settle(50);  // the posted forward reaches the Camera page, which ignores it
        QCOMPARE(CameraAt(*run, 0).state, kStatusAnswersConflict);

        // On the Controller page alike: acknowledged, then refused.
        run->TabBar()->setCurrentIndex(1);
        FeedAll(*run, {NetworkReply(mc, "10.5.0.3", "CONTROLLER")});
        Send<msg::SendNetworkSetting>(run->Target(), BuildNetworkSetting(mc, "10.5.0.13", "255.255.255.0", "0.0.0.0", "c"));
        Feed(*run, BuildAcknowledgement(mc, std::string("set")));
        QCOMPARE(korvotest::Controllers(*run)[0].state, DeviceStatus{4});
        Feed(*run, BuildRefusal(mc, std::string("set")));
        QCOMPARE(korvotest::Controllers(*run)[0].state, kStatusAnswersConflict);
    }

    void dataRequestsOfThePages()
    {
        korvotest::LogCapture log;
        WindowRun run(Settings{});
        FeedAll(*run, {NetworkReply(korvotest::Mac(1), "10.6.0.1"), NetworkReply(korvotest::Mac(2), "10.6.0.20"),
                       NetworkReply(korvotest::Mac(3), "10.6.1.5", "IPCARD", "ro", "off"),
                       NetworkReply(korvotest::Mac(1, 1), "10.6.0.1", "CONTROLLER")});

        DeviceRecord untouched;
        untouched.name = "keep";
        Send<msg::GetCamera>(run->Target(), 7, &untouched);
        QCOMPARE(untouched.name, std::string("keep"));
        QCOMPARE(log.Count("Camera no is not found", CRLog::kSymptom), std::size_t{1});
        Send<msg::GetCamera>(run->Target(), 1, &untouched);
        QCOMPARE(korvotest::AddressText(untouched.ip), std::string("10.6.0.20"));

        // Used addresses: no device address twice, the own address always.
        const std::string host = korvotest::AddressText(run->DataStore()->HostAddress());
        std::vector<std::string> used = {"10.6.0.1", host};
        Send<msg::GetUsedAddresses>(run->Target(), &used, PageKind::Controller);
        QCOMPARE(used, (std::vector<std::string>{"10.6.0.1", host, "10.6.0.20", "10.6.1.5", host}));

        // Row status: the read-only camera is 2, the conflicting ones 1.
        std::int32_t status = 0;
        Send<msg::GetRowStatus>(run->Target(), 2, &status);
        QCOMPARE(status, 2);
        Send<msg::GetRowStatus>(run->Target(), 0, &status);
        QCOMPARE(status, 1);
        status = 0;
        Send<msg::GetRowStatus>(run->Target(), 9, &status);
        QCOMPARE(status, 0);

        // Edit permission: mask and gateway follow the version rule.
        std::int32_t editable = -1;
        Send<msg::CanEditCell>(run->Target(), CellRef{4, 1}, &editable);
        QCOMPARE(editable, Validator{}.TakesMaskAndGateway("9.87") != 0 ? 1 : 0);
        Send<msg::CanEditCell>(run->Target(), CellRef{1, 1}, &editable);
        QCOMPARE(editable, 1);

        // Cameras in a range, both ends included.
        const CameraAddressRange range{(10u << 24) | (6u << 16) | (0u << 8) | 1u, 20};
        std::vector<DeviceRecord> inRange;
        Send<msg::GetCamerasInRange>(run->Target(), range, &inRange);
        QCOMPARE(inRange.size(), std::size_t{2});

        // Stored records beyond the list are ignored; conflict results per record.
        std::vector<DeviceRecord> cameras = korvotest::Cameras(*run);
        DeviceRecord extra = cameras[1];
        extra.index = 3;
        cameras.push_back(extra);
        cameras[1].ip = {10, 6, 1, 5};
        cameras[1].state = kStatusNone;
        Send<msg::StoreCameras>(run->Target(), cameras);
        QCOMPARE(korvotest::Cameras(*run).size(), std::size_t{3});
        std::vector<RowCheck> results(112);
        Send<msg::CheckAddressConflicts>(run->Target(), cameras, &results);
        QCOMPARE(results[0], RowCheck::AddressConflict);  // shares its address with the controller
        QCOMPARE(results[1], RowCheck::AddressConflict);  // now shares it with the read-only camera
        QCOMPARE(results[2], RowCheck::AddressConflict);
        QCOMPARE(results[3], RowCheck::Passed);
        QCOMPARE(CameraAt(*run, 2).state, DeviceStatus{1});
    }

    // Three rows edited, the second unticked again: Apply writes the first,
    // the third is refused. The second keeps its edit and both keep the
    // mark; the refused row says why; Refresh and Exit ask first.
    void cameraPageKeepsUntickedEditsAndSaysWhyARowFailed()
    {
        Settings settings;
        settings.networkSettingResponse = 300;
        WindowRun run(settings);
        FeedAll(*run, {NetworkReply(korvotest::Mac(1), "10.7.0.1", "IPCARD", "a"),
                       NetworkReply(korvotest::Mac(2), "10.7.0.2", "IPCARD", "b"),
                       NetworkReply(korvotest::Mac(3), "10.7.0.3", "IPCARD", "c")});
        CameraListPage* page = run->CameraPage();
        QCOMPARE(page->RowCount(), 3);
        QVERIFY(korvotest::TypeIntoCell(*page->Grid(), 0, DeviceListPage::kColName, QStringLiteral("one")));
        QVERIFY(korvotest::TypeIntoCell(*page->Grid(), 1, DeviceListPage::kColName, QStringLiteral("two")));
        QVERIFY(korvotest::TypeIntoCell(*page->Grid(), 2, DeviceListPage::kColName, QStringLiteral("three")));
        page->SetRowChecked(1, false);
        const QString mark = korvotest::Utf8(TextId::EditedRowMark);
        for (int row = 0; row < 3; ++row) {
            QVERIFY(page->Grid()->topLevelItem(row)->text(DeviceListPage::kColMessage).startsWith(mark));
        }
        QVERIFY(korvotest::WaitUntil([&] { return run.receiver.Drain().size() == 1; }));  // start-up inquiry

        AnswerOnceSentTo(this, run, korvotest::Mac(1), BuildAcknowledgement(korvotest::Mac(1), std::string("ok")));
        AnswerOnceSentTo(this, run, korvotest::Mac(3), BuildRefusal(korvotest::Mac(3), std::string("Write protected")));
        page->ApplyButton()->click();

        QCOMPARE(CameraAt(*run, 0).state, DeviceStatus{kStatusSetupSucceeded});
        QCOMPARE(CameraAt(*run, 2).state, DeviceStatus{kStatusSetupFailed});
        QCOMPARE(page->Grid()->topLevelItem(0)->text(DeviceListPage::kColMessage), korvotest::Utf8(TextId::SetupSucceeded));
        QVERIFY(page->FailureNoteOfRow(0).isEmpty());
        // The unticked row keeps what was typed, marked; the store keeps the device's name.
        QCOMPARE(page->CellText(1, DeviceListPage::kColName), std::string("two"));
        QCOMPARE(CameraAt(*run, 1).name, std::string("b"));
        QVERIFY(page->Grid()->topLevelItem(1)->text(DeviceListPage::kColMessage).startsWith(mark));
        // The refused row: its mark, the design's text and the device's note.
        QCOMPARE(page->Grid()->topLevelItem(2)->text(DeviceListPage::kColMessage),
                 mark + QLatin1Char(' ') + korvotest::Utf8(TextId::SetupFailed));
        QCOMPARE(page->FailureNoteOfRow(2), QStringLiteral("Write protected"));
        QVERIFY(page->Grid()->topLevelItem(2)->toolTip(DeviceListPage::kColName).startsWith(QStringLiteral("Write protected")));
        QCOMPARE(run->StatusText(2), QStringLiteral("Edited rows not written: 2."));
        const QString summary = run->StatusPane(2)->toolTip();
        QVERIFY2(summary.contains(QStringLiteral("Edited rows: 1 written, 2 not written.")), qPrintable(summary));
        QVERIFY2(summary.contains(QStringLiteral("1 written, 1 refused, 0 without answer")), qPrintable(summary));
        QVERIFY(page->UpdatesPending());
        QVERIFY(page->ApplyButton()->isEnabled());

        // Refresh and Exit ask; Cancel keeps the edits.
        m_dialogs->ClearRecords();
        m_dialogs->QueueMessageBoxAnswer(platform::MsgBoxResult::Cancel);
        page->Refresh();
        m_dialogs->QueueMessageBoxAnswer(platform::MsgBoxResult::Cancel);
        run->close();
        QVERIFY(run->isVisible());
        QCOMPARE(m_dialogs->Messages().size(), std::size_t{2});
        QCOMPARE(m_dialogs->Messages()[0].text, korvotest::Utf8(TextId::RefreshDiscardsUpdates));
        QCOMPARE(m_dialogs->Messages()[1].text, korvotest::Utf8(TextId::ExitDiscardsUpdates));
        QCOMPARE(page->CellText(1, DeviceListPage::kColName), std::string("two"));
    }

    void cameraPageApplySendsValidRowsAndShowsTheAnswers()
    {
        WindowRun run(Settings{});
        FeedAll(*run, {NetworkReply(korvotest::Mac(1), "10.7.0.1", "IPCARD", "a"),
                       NetworkReply(korvotest::Mac(2), "10.7.0.2", "IPCARD", "b"),
                       NetworkReply(korvotest::Mac(3), "10.7.0.3", "IPCARD", "c")});
        CameraListPage* page = run->CameraPage();
        QCOMPARE(page->RowCount(), 3);
        QVERIFY(!page->ApplyButton()->isEnabled());

        // An edit ticks its row and enables Apply.
        QVERIFY(korvotest::TypeIntoCell(*page->Grid(), 0, DeviceListPage::kColName, QStringLiteral("newname")));
        QVERIFY(page->IsRowChecked(0));
        QVERIFY(page->ApplyButton()->isEnabled());
        QVERIFY(page->UpdatesPending());
        page->SetRowChecked(1, true);
        QVERIFY(korvotest::TypeIntoCell(*page->Grid(), 2, DeviceListPage::kColIp, QStringLiteral("999.1.1.1")));
        QVERIFY(page->IsRowChecked(2));
        QVERIFY(korvotest::WaitUntil([&] { return run.receiver.Drain().size() == 1; }));  // start-up inquiry

        // The first camera answers while the wait runs; the second does not.
        AnswerOnceSentTo(this, run, korvotest::Mac(1), BuildAcknowledgement(korvotest::Mac(1), std::string("ok")));
        page->ApplyButton()->click();

        const auto sent = run.receiver.Drain();
        QCOMPARE(sent.size(), std::size_t{3});
        QCOMPARE(sent[1], BuildNetworkSetting(korvotest::Mac(1), "10.7.0.1", "255.255.255.0", "0.0.0.0", "newname"));
        QCOMPARE(sent[2], BuildNetworkSetting(korvotest::Mac(2), "10.7.0.2", "255.255.255.0", "0.0.0.0", "b"));
        QCOMPARE(run->PendingSettingKind(), 1);

        QCOMPARE(CameraAt(*run, 0).state, DeviceStatus{4});
        QCOMPARE(CameraAt(*run, 0).name, std::string("newname"));
        QCOMPARE(CameraAt(*run, 0).message, std::string("ok"));
        QVERIFY(!page->IsRowChecked(0));
        QCOMPARE(page->Grid()->topLevelItem(0)->text(DeviceListPage::kColMessage), korvotest::Utf8(TextId::SetupSucceeded));

        QCOMPARE(CameraAt(*run, 1).state, DeviceStatus{5});
        QVERIFY(page->IsRowChecked(1));
        QCOMPARE(page->Grid()->topLevelItem(1)->text(DeviceListPage::kColMessage), korvotest::Utf8(TextId::SetupFailed));

        // The invalid row was not sent; it shows its check result.
        QCOMPARE(CameraAt(*run, 2).state, DeviceStatus{8});
        QVERIFY(!page->IsRowChecked(2));
        QCOMPARE(page->Grid()->topLevelItem(2)->text(DeviceListPage::kColMessage), korvotest::Utf8(TextId::IpAddressInvalid));
        QCOMPARE(page->CellText(2, DeviceListPage::kColIp), std::string("10.7.0.3"));  // rewritten from the store

        // Not every device answered: the edits stay pending.
        QVERIFY(page->ApplyButton()->isEnabled());
        QVERIFY(page->UpdatesPending());
    }

    // Apply without a ticked row sends nothing and keeps the selection, but
    // still checks every listed camera for conflicts and renews the Message
    // cells.
    void cameraPageApplyWithoutTickedRows()
    {
        WindowRun run(Settings{});
        FeedAll(*run, {NetworkReply(korvotest::Mac(1), "10.17.0.1"), NetworkReply(korvotest::Mac(2), "10.17.0.2")});
        QVERIFY(korvotest::WaitUntil([&] { return run.receiver.Drain().size() == 1; }));  // start-up inquiry
        std::vector<DeviceRecord> cameras = korvotest::Cameras(*run);
        cameras[1].ip = {10, 17, 0, 1};
        Send<msg::StoreCameras>(run->Target(), cameras);
        CameraListPage* page = run->CameraPage();
        QCOMPARE(page->CellText(1, DeviceListPage::kColMessage), std::string());
        QTreeWidgetItem* selected = page->Grid()->topLevelItem(1);
        page->Grid()->setCurrentItem(selected);
        QVERIFY(selected->isSelected());

        page->Apply();
        QCOMPARE(run.receiver.Drain().size(), std::size_t{1});
        QCOMPARE(CameraAt(*run, 0).state, DeviceStatus{1});
        QCOMPARE(CameraAt(*run, 1).state, DeviceStatus{1});
        QCOMPARE(page->Grid()->topLevelItem(0)->text(DeviceListPage::kColMessage), korvotest::Utf8(TextId::IpAddressConflicted));
        QCOMPARE(page->Grid()->topLevelItem(1)->text(DeviceListPage::kColMessage), korvotest::Utf8(TextId::IpAddressConflicted));
        QVERIFY(selected->isSelected());
        QCOMPARE(page->Grid()->currentItem(), selected);
    }

    void tablePageClearAndApply()
    {
        Settings settings;
        settings.debugUdp = 1;
        // Every write here is answered (after 100 ms), which ends the wait;
        // a long limit only keeps a slow machine (Wine under load) from
        // taking the answer for none.
        settings.tableSettingResponse = 10000;
        WindowRun run(settings);
        QVERIFY(korvotest::WaitUntil([&] { return korvotest::Controllers(*run).size() == 6; }));
        run->TabBar()->setCurrentIndex(2);
        CameraTablePage* page = run->TablePage();
        QCOMPARE(run->StatusText(2), korvotest::Utf8(TextId::GettingConfigurationsSucceeded));
        QCOMPARE(page->RowCount(), 112);
        const std::string controllerMac = SimulatedControllerMac(0);

        page->SetRowChecked(0, true);
        page->SetRowChecked(3, true);
        QVERIFY(page->Control(ControlId::TableClearButton)->isEnabled());
        page->Clear();
        std::vector<CameraTableEntry> table;
        run->DataStore()->CopyCameraTable(0, table);
        QVERIFY(table[0].mac.empty() && table[3].mac.empty() && table[3].name.empty());
        QVERIFY(!table[2].mac.empty());
        QCOMPARE(page->CellText(3, CameraTablePage::kColGroup), std::string("Group1-4"));
        QVERIFY(page->CellText(3, CameraTablePage::kColMac).empty());
        QVERIFY(page->IsRowChecked(3));
        QVERIFY(page->Control(ControlId::TableApplyButton)->isEnabled());
        QVERIFY(page->UpdatesPending());

        // Acknowledged: written, settled, unchecked.
        run.receiver.Drain();
        AnswerOnceSentTo(this, run, controllerMac, BuildAcknowledgement(controllerMac, std::string("stored")));
        page->Apply();
        const auto sent = run.receiver.Drain();
        QCOMPARE(sent.size(), std::size_t{1});
        QCOMPARE(sent[0], BuildCameraTableSettings(controllerMac, {{0, "", "", ""}, {3, "", "", ""}}).front());
        QCOMPARE(run->StatusText(2), korvotest::Utf8(TextId::TableSetupSucceeded));
        QCOMPARE(run->DataStore()->CameraTableMessage(0), std::string("stored"));
        QVERIFY(!page->Control(ControlId::TableApplyButton)->isEnabled());
        QVERIFY(!page->UpdatesPending());
        QVERIFY(!page->AnyChecked());

        // Refused: the edits and check marks stay.
        page->SetRowChecked(5, true);
        page->Clear();
        AnswerOnceSentTo(this, run, controllerMac, BuildRefusal(controllerMac, std::string("no")));
        page->Apply();
        QCOMPARE(run->StatusText(2), korvotest::Utf8(TextId::TableSetupFailed));
        QVERIFY(page->Control(ControlId::TableApplyButton)->isEnabled());
        QVERIFY(page->UpdatesPending());
        QVERIFY(page->IsRowChecked(5));
    }

    void changeOfControllerOnTheTablePage()
    {
        Settings settings;
        settings.debugUdp = 1;
        WindowRun run(settings);
        QVERIFY(korvotest::WaitUntil([&] { return korvotest::Controllers(*run).size() == 6; }));
        run->TabBar()->setCurrentIndex(2);
        CameraTablePage* page = run->TablePage();
        auto* choice = static_cast<QComboBox*>(page->Control(ControlId::TableControllerChoice));
        QCOMPARE(choice->count(), 5);
        QCOMPARE(page->TargetControllerIndex(), 0);

        // Controller 1 reports its configuration as read only.
        choice->setCurrentIndex(1);
        QCOMPARE(page->TargetControllerIndex(), 1);
        QCOMPARE(page->MacField(), SimulatedControllerMac(1));
        QCOMPARE(run->StatusText(2), korvotest::Utf8(TextId::ConfigurationProtected));
        QVERIFY(!page->Control(ControlId::TableApplyButton)->isEnabled());
        QVERIFY(!page->Control(ControlId::TableNameRadio)->isEnabled());
        QVERIFY(run->IsMenuFlagSet(kFlagExport));
        QVERIFY(!run->IsMenuFlagSet(kFlagImport));
        QCOMPARE(page->GetRowStatus(0), 11);
        page->SetRowChecked(0, true);  // refused
        QVERIFY(!page->IsRowChecked(0));
        QVERIFY(!page->AnyChecked());

        // With updates pending the change asks first; Cancel puts the
        // previous controller back.
        Send<msg::PageStateChanged>(run->Target(), PageState::Edited);
        m_dialogs->QueueMessageBoxAnswer(platform::MsgBoxResult::Cancel);
        choice->setCurrentIndex(3);
        QCOMPARE(m_dialogs->Messages().size(), std::size_t{1});
        QCOMPARE(m_dialogs->Messages()[0].text, korvotest::Utf8(TextId::RefreshDiscardsUpdates));
        QCOMPARE(choice->currentIndex(), 1);
        QCOMPARE(page->TargetControllerIndex(), 1);
        QCOMPARE(page->MacField(), SimulatedControllerMac(1));

        m_dialogs->QueueMessageBoxAnswer(platform::MsgBoxResult::Ok);
        choice->setCurrentIndex(3);
        QCOMPARE(m_dialogs->Messages().size(), std::size_t{2});
        QCOMPARE(page->TargetControllerIndex(), 3);
        QCOMPARE(page->MacField(), SimulatedControllerMac(3));
        QCOMPARE(run->StatusText(2), korvotest::Utf8(TextId::GettingConfigurationsSucceeded));
        QVERIFY(!page->UpdatesPending());
        QCOMPARE(run->DataStore()->CameraTableRowCount(3), std::size_t{112});
    }

    void simulatedStartSendsNothingAndListsSixAndSix()
    {
        korvotest::LogCapture log;
        Settings settings;
        settings.debugUdp = 1;
        WindowRun run(settings);
        QCOMPARE(run->UdpClient()->SimulationFlag(), 1);
        QVERIFY(korvotest::WaitUntil(
            [&] { return korvotest::Cameras(*run).size() == 6 && korvotest::Controllers(*run).size() == 6; }));
        korvotest::Settle(200);
        QCOMPARE(korvotest::Cameras(*run).size(), std::size_t{6});
        QCOMPARE(korvotest::Controllers(*run).size(), std::size_t{6});
        {
            std::lock_guard<platform::SemaphoreLock> guard(run->ReplyQueueLock());
            // 61 replies of 12 devices: one record per device.
            QCOMPARE(run->DataStore()->ReplyQueueCount(), std::size_t{12});
        }
        const auto sent = korvotest::SentSince(run, 0);
        QVERIFY2(sent, "the receiver did not get the marker frame");
        QCOMPARE(sent->size(), std::size_t{0});
        QCOMPARE(log.Count(BuildNetworkInquiry(), CRLog::kSndNetInq), std::size_t{1});
        QCOMPARE(run->CameraPage()->RowCount(), 6);
        QCOMPARE(run->ControllerPage()->RowCount(), 0);
        QCOMPARE(run->StatusText(0), QStringLiteral("Camera:6"));
        QCOMPARE(run->StatusText(1), QStringLiteral("Controller:6"));
        QCOMPARE(run->DataStore()->DirectoryCount(), std::size_t{11});  // 6 cameras, 5 controllers
        QCOMPARE(run->CameraPage()->CellText(0, DeviceListPage::kColMac), std::string("02-00-C0-A8-00-01"));
    }

    // A table inquiry's wait is released only by a table reply of the target
    // controller: acknowledgements arriving during a Refresh release nothing,
    // so a read nobody answers fails instead of reporting success over the
    // old rows.
    void strayAcknowledgementsDoNotEndATableRead()
    {
        Settings settings;
        settings.tableInquiryResponse = 400;
        WindowRun run(settings);
        const std::string controllerMac = "02-AA-00-00-00-00";
        FeedAll(*run, {NetworkReply(controllerMac, "10.14.0.1", "CONTROLLER", "C0")});
        run->TabBar()->setCurrentIndex(2);  // the first read: nobody answers
        CameraTablePage* page = run->TablePage();
        QCOMPARE(run->StatusText(2), korvotest::Utf8(TextId::GettingConfigurationsFailed));

        QTimer acknowledgements;
        connect(&acknowledgements, &QTimer::timeout, this,
                [&] { Feed(*run, BuildAcknowledgement(controllerMac, std::string("late"))); });
        acknowledgements.start(20);
        page->Refresh();
        acknowledgements.stop();
        QCOMPARE(run->StatusText(2), korvotest::Utf8(TextId::GettingConfigurationsFailed));
        QCOMPARE(run->DataStore()->CameraTableRowCount(0), std::size_t{0});
    }

    // A table setting's wait is released only by an answer of the target
    // controller: a table reply page of that controller arriving during an
    // Apply is no acknowledgement.
    void strayTablePageDoesNotCountAsAnAnswer()
    {
        Settings settings;
        settings.debugUdp = 1;
        settings.tableSettingResponse = 400;
        WindowRun run(settings);
        QVERIFY(korvotest::WaitUntil([&] { return korvotest::Controllers(*run).size() == 6; }));
        run->TabBar()->setCurrentIndex(2);
        CameraTablePage* page = run->TablePage();
        QCOMPARE(run->StatusText(2), korvotest::Utf8(TextId::GettingConfigurationsSucceeded));
        const std::string controllerMac = SimulatedControllerMac(0);

        page->SetRowChecked(0, true);
        page->Clear();
        QVERIFY(page->UpdatesPending());
        const auto rowFor = [](int n) -> CameraTableReplyRow { return {n, "", "", ""}; };
        QTimer::singleShot(100, this, [&] { Feed(*run, TablePage(controllerMac, 1, rowFor)); });
        page->Apply();
        QCOMPARE(run->StatusText(2), korvotest::Utf8(TextId::TableSetupFailed));
        QVERIFY(page->UpdatesPending());
        QVERIFY(page->IsRowChecked(0));
    }

    // One acknowledgement releases one frame: with two frames, no pause and
    // only the first frame answered, the Apply fails (the posted and the sent
    // forward of the one acknowledgement used to release both frames).
    void oneAcknowledgementReleasesOneFrame()
    {
        Settings settings;
        settings.debugUdp = 1;
        settings.tableSettingResponse = 600;
        settings.tableSettingWait = 0;
        WindowRun run(settings);
        QVERIFY(korvotest::WaitUntil([&] { return korvotest::Controllers(*run).size() == 6; }));
        run->TabBar()->setCurrentIndex(2);
        CameraTablePage* page = run->TablePage();
        QCOMPARE(run->StatusText(2), korvotest::Utf8(TextId::GettingConfigurationsSucceeded));
        const std::string controllerMac = SimulatedControllerMac(0);

        for (int row = 0; row < 30; ++row) {
            page->SetRowChecked(row, true);
        }
        page->Clear();
        run.receiver.Drain();
        AnswerOnceSentTo(this, run, controllerMac, BuildAcknowledgement(controllerMac, std::string("first")));
        page->Apply();
        QCOMPARE(run.receiver.Drain().size(), std::size_t{2});  // both frames went out
        QCOMPARE(run->StatusText(2), korvotest::Utf8(TextId::TableSetupFailed));
        QVERIFY(page->UpdatesPending());
    }

    // Time settings beyond the largest timer interval are cut to it.
    void largeTimeSettingsAreCutToTheLargestInterval()
    {
        Settings settings;
        settings.networkSettingResponse = 3000000000LL;
        settings.tableInquiryResponse = 2147483648LL;
        settings.tableInquiryWait = 4294967295LL;
        settings.tableSettingResponse = 4294967296LL;
        settings.tableSettingWait = 2147483647LL;
        WindowRun run(settings);
        const WaitTimings& t = run->Timings();
        QCOMPARE(t.networkSettingResponse, INT_MAX);
        QCOMPARE(t.tableInquiryResponse, INT_MAX);
        QCOMPARE(t.tableInquiryWait, INT_MAX);
        QCOMPARE(t.tableSettingResponse, INT_MAX);
        QCOMPARE(t.tableSettingWait, INT_MAX);
        QCOMPARE(run->CameraPage()->Timings().networkSettingResponse, INT_MAX);
    }
};

KORVO_WINDOW_TEST_MAIN(MainWindowCyclesTest)
#include "test_mainwindow_cycles.moc"
