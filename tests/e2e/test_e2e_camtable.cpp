// End to end, in the tool namespace of scripts/netns.sh with devsim's
// default fleet (112 cameras; 5 controllers, the fourth read only) in the
// device namespace: the main window's Camera Table page reads a controller's
// table, rows are changed by choice, by Auto Assign and by Import, Apply
// writes them (57 checked rows go out as three frames), and the next
// Refresh shows exactly the new rows. A read-only controller's table is
// shown grey and protected. With KORVO_E2E_REFUSING set the fleet is three
// cameras and a controller that refuses every setting (see CMakeLists.txt):
// the apply fails and the edits stay pending.
#include "tests/e2e/E2eSupport.h"
#include "tests/e2e/E2eWindow.h"

#include "texts/MenuTexts.h"
#include "texts/StringTable.h"
#include "ui/qt/camtable/CameraTablePage.h"
#include "ui/qt/grid/EditableGrid.h"
#include "ui/qt/mainwindow/MainWindow.h"
#include "ui/qt/platform/DialogService.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QTabBar>
#include <QtTest>

#include "tests/e2e/E2eTestMain.h"

namespace {

using korvo::CameraTablePage;

// Short pauses between setting frames keep the run quick; the response
// times leave room for the namespaces.
const QByteArray kSettings =
    "[Language]\r\nLanguage=en\r\n[DebugUdp]\r\nDebugUdpFlg=0\r\n"
    "[CameraTableInq]\r\nResponsTime=3000\r\nWaitTime=0\r\n"
    "[CameraTableSet]\r\nResponsTime=3000\r\nWaitTime=50\r\n";

QString Utf8(korvo::TextId id)
{
    return QString::fromUtf8(korvo::LoadText(id));
}

struct RowTexts {
    std::string name, mac, ip;
    bool operator==(const RowTexts&) const = default;
};

std::vector<RowTexts> TableRows(const CameraTablePage& page)
{
    std::vector<RowTexts> rows;
    for (int k = 0; k < page.TableSize(); ++k) {
        const int row = page.TableGrid()->RowOfItemData(k);
        rows.push_back({page.CellText(row, CameraTablePage::kColName),
                        page.CellText(row, CameraTablePage::kColMac),
                        page.CellText(row, CameraTablePage::kColIp)});
    }
    return rows;
}

int SettingFramesFor(const std::string& controllerMac)
{
    const std::string head = "\x02MAC:" + controllerMac + "\xFF" "CAM";
    int n = 0;
    for (const auto& entry : korvotest::LogCapture::Instance().Entries()) {
        if (entry.text.rfind(head, 0) == 0) {
            ++n;
        }
    }
    return n;
}

bool Refusing()
{
    return qEnvironmentVariableIsSet("KORVO_E2E_REFUSING");
}

}  // namespace

class TestE2eCameraTable : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<korvotest::E2eWindow> m_window;
    korvo::MainWindow& Window() { return **m_window; }

private Q_SLOTS:
    void initTestCase()
    {
        korvotest::LogCapture::Instance();
        m_window = std::make_unique<korvotest::E2eWindow>(kSettings);
        QVERIFY(m_window->Ready());
        const bool refusing = Refusing();
        QTRY_COMPARE_WITH_TIMEOUT(Window().StatusText(0), QStringLiteral("Camera:%1").arg(refusing ? 3 : 112), 15000);
        QTRY_COMPARE_WITH_TIMEOUT(Window().StatusText(1), QStringLiteral("Controller:%1").arg(refusing ? 1 : 5), 5000);
    }

    void cleanupTestCase()
    {
        m_window.reset();
    }

    void changedRowsAreWrittenAndReadBack()
    {
        if (Refusing()) {
            QSKIP("default fleet only");
        }
        CameraTablePage* page = Window().TablePage();
        Window().TabBar()->setCurrentIndex(2);
        QCOMPARE(Window().StatusText(2), Utf8(korvo::TextId::GettingConfigurationsSucceeded));
        QCOMPARE(page->RowCount(), 112);  // CTL01 is a CONTROLLER
        const std::vector<RowTexts> read = TableRows(*page);
        QCOMPARE(read[0].name, std::string("CAM001"));
        korvo::DeviceRecord controller;
        QVERIFY(page->SelectedController(controller));

        // By choice: rows 0 and 1 take the last two cameras by name.
        const auto names = page->FillChoices(CameraTablePage::kColName);
        QCOMPARE(names.size(), std::size_t{112});
        page->ApplyChosenCamera(page->TableGrid()->RowOfItemData(0), names[111].number);
        page->ApplyChosenCamera(page->TableGrid()->RowOfItemData(1), names[110].number);
        QCOMPARE(TableRows(*page)[0].name, std::string("CAM112"));

        // Auto Assign in name order: rows 2 to 4 take CAM001 to CAM003.
        page->UncheckAll();
        for (int k = 2; k <= 4; ++k) {
            page->SetRowChecked(page->TableGrid()->RowOfItemData(k), true);
        }
        m_window->Dialogs().QueueDialogAnswer(&korvotest::ScriptedDialogService::PressOk);
        page->AutoAssign();
        QCOMPARE(Window().StatusText(2), Utf8(korvo::TextId::AutoCameraAssignSucceeded));
        QCOMPARE(TableRows(*page)[4].name, std::string("CAM003"));

        // Import: the exported grid with Group1-6 emptied.
        const QString path = m_window->FilePath(QStringLiteral("table.CSV"));
        m_window->Dialogs().QueueFileAnswer(path);
        Window().OnCommand(korvo::ID_FILE_EXPORT);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray content = file.readAll();
        file.close();
        const int at = content.indexOf("\r\nGroup1-6,");
        QVERIFY(at > 0);
        content.replace(at + 2, content.indexOf("\r\n", at + 2) - at - 2, "Group1-6,,,,");
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        file.close();
        m_window->Dialogs().QueueFileAnswer(path);
        Window().OnCommand(korvo::ID_FILE_IMPORT);
        QCOMPARE(Window().StatusText(2), Utf8(korvo::TextId::ImportSucceeded));
        QVERIFY(TableRows(*page)[5].mac.empty());

        // Apply rows 0 to 5 (three of them still checked), then read back.
        for (int k = 0; k <= 5; ++k) {
            page->SetRowChecked(page->TableGrid()->RowOfItemData(k), true);
        }
        const std::vector<RowTexts> expected = TableRows(*page);
        QVERIFY(expected != read);
        const int framesBefore = SettingFramesFor(controller.mac);
        page->Apply();
        QCOMPARE(Window().StatusText(2), Utf8(korvo::TextId::TableSetupSucceeded));
        QCOMPARE(SettingFramesFor(controller.mac) - framesBefore, 1);
        page->Refresh();
        QCOMPARE(Window().StatusText(2), Utf8(korvo::TextId::GettingConfigurationsSucceeded));
        QVERIFY(TableRows(*page) == expected);
    }

    void fiftySevenRowsGoOutInThreeFrames()
    {
        if (Refusing()) {
            QSKIP("default fleet only");
        }
        CameraTablePage* page = Window().TablePage();
        korvo::DeviceRecord controller;
        QVERIFY(page->SelectedController(controller));
        page->TableGrid()->SortByColumn(CameraTablePage::kColIp);
        for (int row = 0; row < 57; ++row) {
            page->SetRowChecked(row, true);
        }
        page->Clear();
        const std::vector<RowTexts> expected = TableRows(*page);
        const int framesBefore = SettingFramesFor(controller.mac);
        page->Apply();
        QCOMPARE(Window().StatusText(2), Utf8(korvo::TextId::TableSetupSucceeded));
        QCOMPARE(SettingFramesFor(controller.mac) - framesBefore, 3);
        page->Refresh();
        QVERIFY(TableRows(*page) == expected);
        int empty = 0;
        for (const RowTexts& row : expected) {
            empty += row.mac.empty() ? 1 : 0;
        }
        QVERIFY(empty >= 57);
    }

    void readOnlyControllerIsProtected()
    {
        if (Refusing()) {
            QSKIP("default fleet only");
        }
        CameraTablePage* page = Window().TablePage();
        auto* choice = static_cast<QComboBox*>(page->Control(korvo::ControlId::TableControllerChoice));
        // CTL04 reports WRITE:off. Found by name: the list keeps the order in
        // which the replies arrived, which a loaded machine may change.
        const int ctl04 = choice->findText(QStringLiteral("CTL04 ("), Qt::MatchStartsWith);
        QVERIFY(ctl04 >= 0);
        choice->setCurrentIndex(ctl04);
        QCOMPARE(Window().StatusText(2), Utf8(korvo::TextId::ConfigurationProtected));
        QCOMPARE(page->RowCount(), 100);  // an ST-HUB80
        // Status 11: grey rows that cannot be checked.
        QCOMPARE(page->GetRowStatus(0), 11);
        QCOMPARE(CameraTablePage::GetStatusColor(page->GetRowStatus(0)), QColor(128, 128, 128));
        page->SetRowChecked(0, true);
        QVERIFY(!page->IsRowChecked(0));
        QVERIFY(!page->Control(korvo::ControlId::TableApplyButton)->isEnabled());
    }

    void refusedApplyLeavesTheEditsPending()
    {
        if (!Refusing()) {
            QSKIP("refusing fleet only");
        }
        CameraTablePage* page = Window().TablePage();
        Window().TabBar()->setCurrentIndex(2);
        QCOMPARE(Window().StatusText(2), Utf8(korvo::TextId::GettingConfigurationsSucceeded));
        const std::vector<RowTexts> read = TableRows(*page);
        page->SetRowChecked(0, true);
        page->Clear();
        page->Apply();
        QCOMPARE(Window().StatusText(2), Utf8(korvo::TextId::TableSetupFailed));
        QVERIFY(page->UpdatesPending());
        QVERIFY(page->IsRowChecked(0));
        QVERIFY(page->Control(korvo::ControlId::TableApplyButton)->isEnabled());
        // The controller kept its table.
        m_window->Dialogs().QueueMessageBoxAnswer(platform::MsgBoxResult::Ok);
        page->Refresh();
        QCOMPARE(Window().StatusText(2), Utf8(korvo::TextId::GettingConfigurationsSucceeded));
        QVERIFY(TableRows(*page) == read);
    }
};

KORVO_E2E_WINDOW_TEST_MAIN(TestE2eCameraTable)
#include "test_e2e_camtable.moc"
