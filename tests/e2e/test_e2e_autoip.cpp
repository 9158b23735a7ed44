// End to end, in the tool namespace of scripts/netns.sh with a devsim fleet
// of four cameras and one controller in the device namespace: IP assign
// hands three ticked cameras addresses from a range typed into the range
// dialog, Apply writes them to the devices, and the next Refresh shows the
// addresses the devices now hold.
#include "tests/e2e/E2eSupport.h"
#include "tests/e2e/E2eWindow.h"
#include "tests/support/AddressTyping.h"

#include "ui/qt/pages/AutoIpSetDialog.h"
#include "ui/qt/widgets/IpAddressEdit.h"
#include "ui/qt/mainwindow/MainWindow.h"
#include "model/DottedAddress.h"
#include "ui/qt/pages/CameraListPage.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <map>

#include "tests/e2e/E2eTestMain.h"

namespace {

constexpr int kFleetCameras = 4;
const QByteArray kSettings =
    "[Language]\r\nLanguage=en\r\n[NetworkInq]\r\nResponsTime=3000\r\n[DebugUdp]\r\nDebugUdpFlg=0\r\n";

using korvotest::TypeIntoAddress;

std::map<std::string, std::string> AddressesByMac(korvo::MainWindow& window)
{
    std::vector<korvo::DeviceRecord> cameras;
    window.DataStore()->CopyCameras(cameras);
    std::map<std::string, std::string> out;
    for (const korvo::DeviceRecord& camera : cameras) {
        out[camera.mac] = korvo::AddressText(camera.ip);
    }
    return out;
}

}  // namespace

class TestE2eAutoIp : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void assignedAddressesReachTheDevices();
};

void TestE2eAutoIp::assignedAddressesReachTheDevices()
{
    korvotest::E2eWindow window(kSettings);
    QVERIFY(window.Ready());
    QTRY_COMPARE_WITH_TIMEOUT(window->StatusText(0), QStringLiteral("Camera:%1").arg(kFleetCameras), 15000);

    korvo::CameraListPage* page = window->CameraPage();
    QCOMPARE(page->RowCount(), kFleetCameras);
    // Tick the three cameras on current software (the fourth runs 2.01), in
    // row order.
    std::vector<std::string> tickedMacs;
    for (int row = 0; row < page->RowCount(); ++row) {
        if (page->CellText(row, korvo::DeviceListPage::kColVersion) == "2.01") {
            continue;
        }
        page->SetRowChecked(row, true);
        tickedMacs.push_back(page->CellText(row, korvo::DeviceListPage::kColMac));
    }
    QCOMPARE(tickedMacs.size(), std::size_t{3});
    const std::map<std::string, std::string> before = AddressesByMac(*window);

    window.Dialogs().QueueDialogAnswer([](QDialog& dialog) {
        auto& range = dynamic_cast<korvo::AutoIpSetDialog&>(dialog);
        range.show();
        if (!QTest::qWaitForWindowExposed(&range)) {
            return -1;
        }
        range.activateWindow();
        if (!QTest::qWaitForWindowActive(&range)) {
            return -1;
        }
        TypeIntoAddress(range.FromEdit(), QStringLiteral("192.168.1.50"));
        TypeIntoAddress(range.ToEdit(), QStringLiteral("192.168.1.59"));
        QTest::mouseClick(range.OkButton(), Qt::LeftButton);
        return range.result();
    });
    QTest::mouseClick(page->IpAssignButton(), Qt::LeftButton);
    QCOMPARE(window.Dialogs().DialogRuns().size(), std::size_t{1});
    QCOMPARE(window->StatusText(2), QStringLiteral("Auto IP assign was succeeded."));
    QVERIFY(page->ApplyButton()->isEnabled());

    QTest::mouseClick(page->ApplyButton(), Qt::LeftButton);
    for (int row = 0; row < page->RowCount(); ++row) {
        QVERIFY2(!page->IsRowChecked(row), "every ticked camera acknowledged");
    }
    QVERIFY(!page->UpdatesPending());

    QTest::mouseClick(page->RefreshButton(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(window->StatusText(0), QStringLiteral("Camera:%1").arg(kFleetCameras), 5000);
    const std::map<std::string, std::string> after = AddressesByMac(*window);
    QCOMPARE(after.at(tickedMacs[0]), std::string("192.168.1.50"));
    QCOMPARE(after.at(tickedMacs[1]), std::string("192.168.1.51"));
    QCOMPARE(after.at(tickedMacs[2]), std::string("192.168.1.52"));
    for (const auto& [mac, address] : before) {
        if (std::find(tickedMacs.begin(), tickedMacs.end(), mac) == tickedMacs.end()) {
            QCOMPARE(after.at(mac), address);  // the unticked camera keeps its address
        }
    }
}

KORVO_E2E_WINDOW_TEST_MAIN(TestE2eAutoIp)
#include "test_e2e_autoip.moc"
