// End to end on a hostile LAN, in the tool namespace of scripts/netns.sh:
// devsim plays six cameras and two controllers, and beside them a hostile
// host (devsim --hostile --flood) forges a second reply for the first
// camera, sends replies that break the rules, a sound newcomer named like a
// formula, table pages of the wrong number, under a camera's address and
// late, answers for devices asked nothing, and a flood of junk. The window
// keeps the real fleet with its true values, marks the camera answered for
// twice, writes well-formed files, keeps the operator's table edits and the
// devices' own answers, and keeps its log folder within its limit.
#include "tests/e2e/E2eSupport.h"
#include "tests/e2e/E2eWindow.h"

#include "lists/DeviceListCsv.h"
#include "store/DeviceStore.h"
#include "texts/MenuTexts.h"
#include "texts/StringTable.h"
#include "ui/qt/camtable/CameraTablePage.h"
#include "ui/qt/mainwindow/MainWindow.h"
#include "ui/qt/pages/CameraListPage.h"
#include "tests/support/GridDriver.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QtTest>

#include <algorithm>

#include "tests/e2e/E2eTestMain.h"

using namespace korvo;

namespace {

constexpr int kFleetCameras = 6;
constexpr int kListedCameras = kFleetCameras + 1;  // and the sound newcomer
constexpr qint64 kLogLimitBytes = 1024 * 1024;

const QByteArray kSettings =
    "[Language]\r\nLanguage=en\r\n[DebugUdp]\r\nDebugUdpFlg=0\r\n[NetworkInq]\r\nResponsTime=3000\r\n"
    "[CameraTableInq]\r\nResponsTime=3000\r\nWaitTime=0\r\n[Log]\r\nMaxTotalMB=1\r\n";

QString Text(TextId id)
{
    return QString::fromUtf8(LoadText(id));
}

std::size_t Logged(const std::string& text)
{
    const auto entries = korvotest::LogCapture::Instance().Entries();
    return static_cast<std::size_t>(
        std::count_if(entries.begin(), entries.end(), [&](const korvotest::LogEntry& e) { return e.text == text; }));
}

}  // namespace

class TestE2eHostileLan : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<korvotest::E2eWindow> m_window;
    MainWindow& Window() { return **m_window; }

private Q_SLOTS:
    void initTestCase()
    {
        korvotest::LogCapture::Instance();
        m_window = std::make_unique<korvotest::E2eWindow>(kSettings, korvotest::E2eLog::ConnectionLog);
        QVERIFY(m_window->Ready());
        QTRY_COMPARE_WITH_TIMEOUT(Window().StatusText(0), QStringLiteral("Camera:%1").arg(kListedCameras), 15000);
        QTRY_COMPARE_WITH_TIMEOUT(Window().StatusText(1), QStringLiteral("Controller:2"), 5000);
    }

    void cleanupTestCase() { m_window.reset(); }

    // Every real camera with its true values; the one a second host answered
    // for marked; the malformed replies refused.
    void theRealFleetComesThrough()
    {
        CameraListPage* page = Window().CameraPage();
        QTRY_COMPARE_WITH_TIMEOUT(page->RowCount(), kListedCameras, 5000);
        for (int n = 1; n <= kFleetCameras; ++n) {
            const int row = korvotest::RowOfMac(*page, korvotest::FleetCameraMac(n));
            QVERIFY2(row >= 0, korvotest::FleetCameraMac(n).c_str());
            QCOMPARE(page->CellText(row, DeviceListPage::kColIp), "192.168.1." + std::to_string(9 + n));
            char name[16];
            std::snprintf(name, sizeof name, "CAM%03d", n);
            QCOMPARE(page->CellText(row, DeviceListPage::kColName), std::string(name));
        }
        const int answeredTwice = korvotest::RowOfMac(*page, korvotest::FleetCameraMac(1));
        QTRY_COMPARE_WITH_TIMEOUT(page->Grid()->topLevelItem(answeredTwice)->text(DeviceListPage::kColMessage),
                                  Text(TextId::AnsweredTwice), 5000);
        QCOMPARE(page->Grid()->topLevelItem(korvotest::RowOfMac(*page, korvotest::FleetCameraMac(2)))->text(DeviceListPage::kColMessage),
                 QString());
        const int newcomer = korvotest::RowOfMac(*page, "02-EE-EE-00-00-01");
        QVERIFY(newcomer >= 0);
        QCOMPARE(page->CellText(newcomer, DeviceListPage::kColName), std::string("=1+2"));
    }

    // The camera list file: every line keeps its fields and reads back; the
    // formula-like name is kept from being a formula.
    void theExportIsWellFormed()
    {
        Window().TabBar()->setCurrentIndex(0);
        const QString path = m_window->FilePath(QStringLiteral("cameras.csv"));
        m_window->Dialogs().QueueFileAnswer(path);
        Window().OnCommand(ID_FILE_EXPORT);
        QCOMPARE(Window().StatusText(2), Text(TextId::ExportSucceeded));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        QCOMPARE(lines.size(), kListedCameras + 2);  // header, rows, the empty rest after the last line end
        for (int i = 0; i + 1 < lines.size(); ++i) {
            const QByteArray& line = lines[i];
            QVERIFY2(line.endsWith('\r'), line.constData());
            QCOMPARE(line.count(','), 5);
            QVERIFY2(!QByteArray("=+-@").contains(line.at(0)), line.constData());
        }
        QVERIFY(lines.contains("'=1+2,02-EE-EE-00-00-01,10.231.9.1,255.255.255.0,10.231.9.254,2.10\r"));
    }

    // The table read takes the controller's own pages only; the pages that
    // arrive after it (late, or forged) change neither the table nor the
    // operator's edit.
    void lateTablePagesChangeNothing()
    {
        korvotest::LogCapture::Instance().Clear();
        CameraTablePage* page = Window().TablePage();
        Window().TabBar()->setCurrentIndex(2);
        QCOMPARE(Window().StatusText(2), Text(TextId::GettingConfigurationsSucceeded));
        const auto namesOnPage = [&] {
            std::vector<std::string> names;
            for (int k = 0; k < page->TableSize(); ++k) {
                names.push_back(page->CellText(page->TableGrid()->RowOfItemData(k), CameraTablePage::kColName));
            }
            return names;
        };
        const std::vector<std::string> read = namesOnPage();
        QCOMPARE(read.front(), std::string("CAM001"));
        for (const char* forged : {"forged", "wrong", "camera"}) {
            QVERIFY2(std::find(read.begin(), read.end(), std::string(forged)) == read.end(), forged);
        }

        // The operator clears the first position.
        const int first = page->TableGrid()->RowOfItemData(0);
        page->SetRowChecked(first, true);
        page->Clear();
        QCOMPARE(page->CellText(first, CameraTablePage::kColName), std::string());

        // The hostile host's late pages (one per page read) are dropped.
        QTRY_VERIFY_WITH_TIMEOUT(Logged("[RCV]Camera table page after the read ended: ignored.") >= 4, 10000);
        QCOMPARE(page->CellText(first, CameraTablePage::kColName), std::string());
        std::vector<CameraTableEntry> stored;
        Window().DataStore()->CopyCameraTable(page->TargetControllerIndex(), stored);
        QVERIFY(!stored.empty());
        QCOMPARE(stored.front().name, std::string());
        QVERIFY(std::none_of(stored.begin(), stored.end(), [](const CameraTableEntry& e) { return e.name == "forged"; }));
    }

    // An address written to camera 3: the acknowledgement forged for camera
    // 2 (asked nothing) is logged and changes nothing; the refusal forged as
    // a second answer for camera 3, 400 ms after its own acknowledgement,
    // arrives within the grace period the wait listens on: conflicting
    // evidence, so the row says not verified, never "Setup was succeeded.".
    void forgedAnswersChangeNothing()
    {
        // The edit is not confirmed: the row keeps its mark and says why.
        const auto UnverifiedEdit = [] {
            return Text(TextId::EditedRowMark) + QLatin1Char(' ') + Text(TextId::AnswersConflict);
        };
        korvotest::LogCapture::Instance().Clear();
        Window().TabBar()->setCurrentIndex(0);
        CameraListPage* page = Window().CameraPage();
        const int row = korvotest::RowOfMac(*page, korvotest::FleetCameraMac(3));
        QVERIFY(row >= 0);
        QVERIFY(korvotest::TypeIntoCell(*page->Grid(), row, DeviceListPage::kColIp, QStringLiteral("192.168.50.3")));
        QTest::mouseClick(page->ApplyButton(), Qt::LeftButton);
        QCOMPARE(page->Grid()->topLevelItem(row)->text(DeviceListPage::kColMessage), UnverifiedEdit());
        QCOMPARE(page->FailureNoteOfRow(row), Text(TextId::AnswersConflict));
        QCOMPARE(Logged("[RCV]NAK from " + korvotest::FleetCameraMac(3) +
                        ", a second, different answer: the setting is not verified."),
                 std::size_t{1});
        QCOMPARE(Logged("[RCV]ACK from " + korvotest::FleetCameraMac(2) + ", which owes no answer: ignored."), std::size_t{1});
        QCOMPARE(page->Grid()->topLevelItem(row)->text(DeviceListPage::kColMessage), UnverifiedEdit());
        const int bystander = korvotest::RowOfMac(*page, korvotest::FleetCameraMac(2));
        QCOMPARE(page->Grid()->topLevelItem(bystander)->text(DeviceListPage::kColMessage), QString());
    }

    // The flood went into the connection log, which stays within its limit
    // (beyond it at most the file of the second being written).
    void theLogFolderStaysWithinItsLimit()
    {
        const QDir folder(m_window->FilePath(QStringLiteral("log")));
        qint64 total = 0;
        qint64 largest = 0;
        QByteArray all;
        for (const QFileInfo& info : folder.entryInfoList({QStringLiteral("*.log")}, QDir::Files)) {
            total += info.size();
            largest = std::max(largest, info.size());
            QFile file(info.filePath());
            QVERIFY(file.open(QIODevice::ReadOnly));
            all += file.readAll();
        }
        QVERIFY2(total <= kLogLimitBytes + largest, QByteArray::number(total).constData());
        QVERIFY(all.contains("[LOG]Removed "));
    }
};

KORVO_E2E_WINDOW_TEST_MAIN(TestE2eHostileLan)
#include "test_e2e_hostile.moc"
