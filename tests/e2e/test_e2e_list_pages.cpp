// End to end, in the tool namespace of scripts/netns.sh, against devsim in
// the device namespace (112 cameras, the third of which refuses settings):
// the Camera page's Refresh lists the fleet, Apply writes new addresses that
// devsim reports on the next Refresh, the refusing camera ends as "Setup was
// failed.", and the exported camera list holds what devsim reported.
#include "tests/e2e/E2eSupport.h"
#include "tests/e2e/E2eWindow.h"

#include "texts/MenuTexts.h"
#include "texts/StringTable.h"
#include "ui/qt/mainwindow/MainWindow.h"
#include "store/DeviceStore.h"
#include "ui/qt/pages/CameraListPage.h"
#include "lists/DeviceListCsv.h"
#include "tests/support/GridDriver.h"

#include <QFile>
#include <QPushButton>
#include <QtTest>

#include "tests/e2e/E2eTestMain.h"

#ifndef KORVO_DEVSIM_FROM_TEST
#error "KORVO_DEVSIM_FROM_TEST names the device emulator"
#endif

using namespace korvo;

namespace {

constexpr int kFleetCameras = 112;
constexpr int kRefusing = 3;  // camera number in the fleet

QString Text(TextId id)
{
    return QString::fromUtf8(LoadText(id));
}

}  // namespace

class TestE2eListPages : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        std::string why;
        std::string fleet;
        for (int n = 1; n <= kFleetCameras; ++n) {
            fleet += n == kRefusing ? "camera refuse=yes\n" : "camera\n";
        }
        QVERIFY2(m_devsim.Start({"--fleet", korvotest::WriteTempFile(fleet)}, why), why.c_str());
    }

    void refreshApplyAndExportAgainstDevsim()
    {
        korvotest::E2eWindow window("[Language]\r\nLanguage=en\r\n[NetworkInq]\r\nResponsTime=3000\r\n"
                                    "[DebugUdp]\r\nDebugUdpFlg=0\r\n");
        QVERIFY(window.Ready());
        QTRY_COMPARE_WITH_TIMEOUT(window->StatusText(0), QStringLiteral("Camera:%1").arg(kFleetCameras), 15000);

        CameraListPage* page = window->CameraPage();
        // Refresh waits one second for the answers. On a busy machine some
        // are still on their way to the page then; they are shown as they
        // arrive, so the count is awaited rather than read at once.
        QTest::mouseClick(page->RefreshButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(page->RowCount(), kFleetCameras, 10000);
        QCOMPARE(window->StatusText(0), QStringLiteral("Camera:%1").arg(kFleetCameras));

        // New addresses for cameras 1 and 2 and for the refusing camera.
        const std::vector<std::pair<int, std::string>> wanted{
            {1, "192.168.50.1"}, {2, "192.168.50.2"}, {kRefusing, "192.168.50.3"}};
        for (const auto& [n, ip] : wanted) {
            const int row = korvotest::RowOfMac(*page, korvotest::FleetCameraMac(n));
            QVERIFY(row >= 0);
            QVERIFY(korvotest::TypeIntoCell(*page->Grid(), row, DeviceListPage::kColIp, QString::fromStdString(ip)));
            QVERIFY(page->IsRowChecked(row));
        }
        QTest::mouseClick(page->ApplyButton(), Qt::LeftButton);

        for (int n : {1, 2}) {
            const int row = korvotest::RowOfMac(*page, korvotest::FleetCameraMac(n));
            QCOMPARE(page->Grid()->topLevelItem(row)->text(DeviceListPage::kColMessage), Text(TextId::SetupSucceeded));
            QVERIFY(!page->IsRowChecked(row));
        }
        const int refusing = korvotest::RowOfMac(*page, korvotest::FleetCameraMac(kRefusing));
        // The refused row keeps its edit, marked, with the device's note;
        // the updates stay pending, so Refresh asks before it drops them.
        QCOMPARE(page->Grid()->topLevelItem(refusing)->text(DeviceListPage::kColMessage),
                 Text(TextId::EditedRowMark) + QLatin1Char(' ') + Text(TextId::SetupFailed));
        QCOMPARE(page->FailureNoteOfRow(refusing), QStringLiteral("Refused"));
        QVERIFY(page->IsRowChecked(refusing));
        QVERIFY(page->UpdatesPending());

        // The next Refresh (confirmed) shows what devsim holds now.
        window.Dialogs().QueueMessageBoxAnswer(platform::MsgBoxResult::Ok);
        QTest::mouseClick(page->RefreshButton(), Qt::LeftButton);
        QCOMPARE(window.Dialogs().Messages().size(), std::size_t{1});
        QCOMPARE(window.Dialogs().Messages()[0].text, Text(TextId::RefreshDiscardsUpdates));
        window.Dialogs().ClearRecords();
        QTRY_COMPARE_WITH_TIMEOUT(page->RowCount(), kFleetCameras, 10000);
        QCOMPARE(page->CellText(korvotest::RowOfMac(*page, korvotest::FleetCameraMac(1)), DeviceListPage::kColIp), std::string("192.168.50.1"));
        QCOMPARE(page->CellText(korvotest::RowOfMac(*page, korvotest::FleetCameraMac(2)), DeviceListPage::kColIp), std::string("192.168.50.2"));
        QCOMPARE(page->CellText(korvotest::RowOfMac(*page, korvotest::FleetCameraMac(kRefusing)), DeviceListPage::kColIp),
                 std::string("192.168.1.12"));

        // Export after a sort by address: the file holds the rows on screen.
        korvotest::ClickHeader(*page->Grid(), DeviceListPage::kColIp);
        const QString path = window.FilePath(QStringLiteral("cameras.CSV"));
        window.Dialogs().QueueFileAnswer(path);
        window->OnCommand(ID_FILE_EXPORT);
        QCOMPARE(window->StatusText(2), Text(TextId::ExportSucceeded));
        QVERIFY(window.Dialogs().Messages().empty());

        std::vector<DeviceRecord> records;
        window->DataStore()->CopyCameras(records);
        std::vector<DeviceRecord> shown;
        for (int row = 0; row < page->RowCount(); ++row) {
            shown.push_back(records.at(static_cast<std::size_t>(page->ItemDataOfRow(row))));
        }
        std::string expected;
        for (const std::string& line : DeviceListExportLines(DeviceListKind::Camera, shown)) {
            expected += line.substr(0, line.size() - 1) + "\r\n";
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray written = file.readAll();
        QCOMPARE(written, QByteArray::fromStdString(expected));
        // Spot checks against the fleet devsim plays.
        QVERIFY(written.contains("CAM001,02-4B-56-00-00-01,192.168.50.1,255.255.0.0,192.168.0.1,2.10\r\n"));
        QVERIFY(written.contains("CAM004,02-4B-56-00-00-04,192.168.1.13,255.255.0.0,0.0.0.0,2.01\r\n"));
        QVERIFY(written.contains("CAM112,02-4B-56-00-00-70,192.168.1.121,255.255.0.0,0.0.0.0,2.01\r\n"));
        QVERIFY(written.startsWith("Camera Name,MAC Address,IP Address,Subnet Mask,Gateway address,Version\r\n"));
        QCOMPARE(written.count('\n'), kFleetCameras + 1);
        // The first data line is the lowest address (the refusing camera kept its own).
        QVERIFY(written.split('\n').at(1).contains(",192.168.1.12,"));
    }

private:
    korvotest::DevsimProcess m_devsim;
};

KORVO_E2E_WINDOW_TEST_MAIN(TestE2eListPages)
#include "test_e2e_list_pages.moc"
