// The Camera Table page driven through the grid's events and the dialog
// service on a main window with simulated devices: table shapes, choice
// lists and their filters, choosing a camera, Apply split into frames in
// table order, empty positions, read-only tables, rows that no frame can
// carry, and the CSV lines of export and import.
#include "tests/support/DialogScriptTest.h"
#include "tests/support/ScriptedDialogs.h"
#ifndef _WIN32
#include "tests/support/FileSizeLimit.h"
#endif
#include "tests/support/MainWindowTestSupport.h"
#include "tests/support/GridDriver.h"
#include "tests/support/SentFrames.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTabBar>
#include <QTimer>

#include "texts/MenuTexts.h"
#include "ui/qt/camtable/CameraTablePage.h"
#include "files/FileOperation.h"
#include "camtable/CameraTableCsv.h"
#include "platform/fs/FileAccess.h"
#include "ui/qt/platform/PathText.h"
#include "tests/support/ShellTestSupport.h"
#include "ui/qt/grid/EditableGrid.h"
#include "model/CameraTableLayout.h"
#include "ui/qt/grid/InPlaceComboBox.h"
#include "ui/qt/widgets/IpAddressEdit.h"
#include "protocol/Frames.h"
#include "protocol/Simulation.h"

using namespace korvo;

Q_DECLARE_METATYPE(korvo::TextId)
using korvotest::Settings;
using korvotest::WindowRun;

namespace {

using Page = CameraTablePage;

void DoubleClick(EditableGrid* grid, int row, int column)
{
    grid->scrollToItem(grid->topLevelItem(row));
    const QPoint point = grid->CellRect(row, column).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, point);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, point);
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, point);
}

// Acknowledges every frame the window sends from now on, one
// acknowledgement per frame, and collects the frames. (The receiver keeps
// every frame it has received.)
class Acknowledger {
public:
    // reply: what answers each frame; the controller's acknowledgement when
    // empty.
    Acknowledger(WindowRun& run, const std::string& controllerMac, std::string reply = {})
        : m_run(run), m_mac(controllerMac), m_reply(reply.empty() ? BuildAcknowledgement(controllerMac) : reply),
          m_seen(run.receiver.Drain().size())
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const std::vector<std::string> all = m_run.receiver.Drain();
            for (; m_seen < all.size(); ++m_seen) {
                frames.push_back(all[m_seen]);
                korvotest::Feed(*m_run, m_reply);
            }
        });
        m_timer.start();
    }
    std::vector<std::string> frames;

private:
    WindowRun& m_run;
    std::string m_mac;
    std::string m_reply;
    std::size_t m_seen;
    QTimer m_timer;
};

std::vector<CameraTableSettingRow> CheckedRowsInTableOrder(const Page& page)
{
    std::vector<CameraTableSettingRow> rows;
    for (int k = 0; k < page.TableSize(); ++k) {
        const int row = page.TableGrid()->RowOfItemData(k);
        if (page.IsRowChecked(row)) {
            rows.push_back({k, page.CellText(row, Page::kColMac), page.CellText(row, Page::kColIp),
                            page.CellText(row, Page::kColName)});
        }
    }
    return rows;
}

std::vector<CameraChoiceItem> Choices(MainWindow& window, int column)
{
    std::vector<CameraChoiceItem> items;
    Send<msg::GetCameraChoices>(window.Target(), column, &items);
    return items;
}

// The row shows the edited mark in front of its message.
bool Marked(const Page& page, int row)
{
    return page.Grid()->topLevelItem(row)->text(Page::kColMessage).startsWith(korvotest::Utf8(TextId::EditedRowMark));
}

int EntriesIn(const std::string& frame)
{
    int n = 0;
    for (std::size_t at = frame.find("\xFF" "CAM"); at != std::string::npos; at = frame.find("\xFF" "CAM", at + 1)) {
        ++n;
    }
    return n;
}

}  // namespace

class TestCameraTablePage : public korvotest::DialogScriptTest {
    Q_OBJECT

private Q_SLOTS:
    void shapesAndGroupStrings()
    {
        WindowRun run(korvotest::Simulated());
        Page* page = run->TablePage();
        // Before the first Refresh: the 100-entry layout.
        QCOMPARE(page->RowCount(), 100);
        QCOMPARE(page->CellText(37, Page::kColGroup), std::string("Group4-8"));
        QVERIFY(korvotest::WaitUntil([&] { return korvotest::Controllers(*run).size() == 6; }));
        run->TabBar()->setCurrentIndex(2);
        QCOMPARE(page->RowCount(), 112);
        QCOMPARE(page->CellText(37, Page::kColGroup), std::string("Group6-3"));
        QCOMPARE(page->CellText(111, Page::kColGroup), std::string("Group16-7"));
        QCOMPARE(page->ItemDataOfRow(37), 37);
        // Header clicks sort by group number, then back.
        page->TableGrid()->SortByColumn(Page::kColGroup);
        page->TableGrid()->SortByColumn(Page::kColGroup);
        QCOMPARE(page->CellText(0, Page::kColGroup), std::string("Group16-7"));
    }

    void choosingACameraFillsTheRow()
    {
        auto run = korvotest::OpenTablePage();
        QVERIFY(run);
        Page* page = (*run)->TablePage();
        EditableGrid* grid = page->TableGrid();
        QVERIFY(page->CellText(1, Page::kColMac).empty());  // every page's second row is empty
        QVERIFY(!page->Control(ControlId::TableApplyButton)->isEnabled());

        DoubleClick(grid, 1, Page::kColName);
        InPlaceComboBox* box = grid->OpenCombox();
        QVERIFY(box != nullptr);
        // Named cameras in name order, as bytes: "678" < "Abc678" < "abc100".
        const auto texts = box->ChoiceTexts();
        QVERIFY(!texts.empty());
        QVERIFY(std::is_sorted(texts.begin(), texts.end()));
        QCOMPARE(texts.front(), std::string("678"));
        QCOMPARE(texts.back(), std::string("abc100"));
        // The empty cell is offered first as the current value.
        QCOMPARE(box->currentIndex(), 0);
        QCOMPARE(box->itemData(0).toInt(), 0);
        QTest::keyClick(box, Qt::Key_Down);
        QTest::keyClick(box, Qt::Key_Return);

        std::vector<CameraChoiceItem> names;
        Send<msg::GetCameraChoices>((*run)->Target(), Page::kColName, &names);
        DeviceRecord chosen;
        (*run)->DataStore()->FindCamera(names.front().number - 1, chosen);
        QCOMPARE(page->CellText(1, Page::kColName), chosen.name);
        QCOMPARE(page->CellText(1, Page::kColMac), chosen.mac);
        QCOMPARE(page->CellText(1, Page::kColIp), korvotest::AddressText(chosen.ip));
        QVERIFY(page->IsRowChecked(1));
        QVERIFY(page->Control(ControlId::TableApplyButton)->isEnabled());
        QVERIFY(page->UpdatesPending());
        std::vector<CameraTableEntry> table;
        (*run)->DataStore()->CopyCameraTable(0, table);
        QCOMPARE(table[1].mac, chosen.mac);
        QCOMPARE(table[1].name, chosen.name);

        // The same camera again changes nothing; the row stays as it is.
        page->SetRowChecked(1, false);
        page->ApplyChosenCamera(1, names.front().number);
        QVERIFY(!page->IsRowChecked(1));
        // The current-value item changes nothing.
        page->ApplyChosenCamera(1, 0);
        QCOMPARE(page->CellText(1, Page::kColMac), chosen.mac);
    }

    // The keyboard's way to a row's camera choice list: F2 or Enter on the
    // current cell opens its list as a double click does (by name or by
    // MAC address); on the group, which has none, the row's first one.
    void keysOpenTheCameraChoiceList()
    {
        auto run = korvotest::OpenTablePage();
        QVERIFY(run);
        EditableGrid* grid = (*run)->TablePage()->TableGrid();
        (*run)->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive((*run).window.get()));
        const struct {
            int clicked;
            Qt::Key key;
            int opened;
        } cases[] = {
            {Page::kColName, Qt::Key_F2, Page::kColName},
            {Page::kColMac, Qt::Key_Return, Page::kColMac},
            {Page::kColGroup, Qt::Key_F2, Page::kColName},
        };
        for (const auto& c : cases) {
            korvotest::Click(*grid, 1, c.clicked);
            QVERIFY(grid->hasFocus());
            QTest::keyClick(grid, c.key);
            InPlaceComboBox* box = grid->OpenCombox();
            QVERIFY(box != nullptr);
            QCOMPARE(box->Row(), 1);
            QCOMPARE(box->Column(), c.opened);
            QTest::keyClick(box, Qt::Key_Escape);
            QVERIFY(!grid->IsEditing());
        }
    }

    void filtersNarrowTheLists()
    {
        auto run = korvotest::OpenTablePage();
        QVERIFY(run);
        Page* page = (*run)->TablePage();
        EditableGrid* grid = page->TableGrid();
        auto* byName = static_cast<QRadioButton*>(page->Control(ControlId::TableNameRadio));
        auto* nameText = static_cast<QLineEdit*>(page->Control(ControlId::TableNameFilterEdit));
        auto* byIp = static_cast<QRadioButton*>(page->Control(ControlId::TableIpRadio));
        auto* start = qobject_cast<IpAddressEdit*>(page->Control(ControlId::TableIpStartEdit));
        QVERIFY(start != nullptr);
        auto* end = static_cast<QLineEdit*>(page->Control(ControlId::TableIpEndEdit));
        QVERIFY(!nameText->isEnabled() && !start->isEnabled());

        QTest::mouseClick(byName, Qt::LeftButton, {}, QPoint(8, byName->height() / 2));
        QVERIFY(nameText->isEnabled() && !start->isEnabled() && !end->isEnabled());
        nameText->setText(QStringLiteral("ABC1"));
        DoubleClick(grid, 1, Page::kColName);
        InPlaceComboBox* box = grid->OpenCombox();
        QVERIFY(box != nullptr);
        for (const std::string& text : box->ChoiceTexts()) {
            QCOMPARE(text, std::string("abc100"));
        }
        QVERIFY(!box->ChoiceTexts().empty());
        QTest::keyClick(box, Qt::Key_Escape);
        // The MAC address list is never narrowed.
        std::vector<CameraChoiceItem> macs;
        Send<msg::GetCameraChoices>((*run)->Target(), Page::kColMac, &macs);
        QCOMPARE(page->FillChoices(Page::kColMac).size(), macs.size());

        QTest::mouseClick(byIp, Qt::LeftButton, {}, QPoint(8, byIp->height() / 2));
        QVERIFY(!nameText->isEnabled() && start->isEnabled() && end->isEnabled());
        // Simulated cameras: 192.168.0.1, 100.169.0.210, 192.168.1.230,
        // 192.168.1.220, 192.168.0.225 and 192.168.0.10.
        start->SetText(QStringLiteral("192.168.0.1"));
        end->setText(QStringLiteral("224"));
        DoubleClick(grid, 1, Page::kColIp);
        box = grid->OpenCombox();
        QVERIFY(box != nullptr);
        QCOMPARE(box->ChoiceTexts(), (std::vector<std::string>{"192.168.0.1", "192.168.0.10"}));
        QTest::keyClick(box, Qt::Key_Escape);
        end->setText(QStringLiteral("225"));
        QCOMPARE(page->FillChoices(Page::kColIp).size(), std::size_t{3});
        start->SetText(QStringLiteral("192.168.0.2"));
        QCOMPARE(page->FillChoices(Page::kColIp).size(), std::size_t{2});
        // The name list is not narrowed by the address range.
        QCOMPARE(page->FillChoices(Page::kColName).size(), Choices(**run, Page::kColName).size());
        QTest::keyClick(box, Qt::Key_Escape);

        // The last-octet field falls back to 1 when it is left invalid.
        for (const char* text : {"0", "255", "12a", "1234"}) {
            end->setFocus();
            end->setText(QString::fromLatin1(text));
            Q_EMIT end->editingFinished();
            QCOMPARE(end->text(), QStringLiteral("1"));
        }
    }

    // The IP filter's start is an address control. An address the operator
    // leaves in part (the last field emptied) never turns the filter off:
    // the filter keeps the last complete address, and the control shows it
    // again when the focus leaves it.
    void incompleteFilterAddressKeepsTheFilter()
    {
        auto run = korvotest::OpenTablePage();
        QVERIFY(run);
        Page* page = (*run)->TablePage();
        (*run)->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive((*run)->window()));
        auto* byIp = static_cast<QRadioButton*>(page->Control(ControlId::TableIpRadio));
        auto* start = qobject_cast<IpAddressEdit*>(page->Control(ControlId::TableIpStartEdit));
        QVERIFY(start != nullptr);
        auto* end = static_cast<QLineEdit*>(page->Control(ControlId::TableIpEndEdit));
        QTest::mouseClick(byIp, Qt::LeftButton, {}, QPoint(8, byIp->height() / 2));
        end->setText(QStringLiteral("224"));
        start->SetText(QStringLiteral("192.168.0.1"));
        const auto texts = [&] {
            std::vector<std::string> out;
            for (const CameraChoiceItem& item : page->FillChoices(Page::kColIp)) {
                out.push_back(item.text);
            }
            return out;
        };
        const std::vector<std::string> narrowed{"192.168.0.1", "192.168.0.10"};
        QCOMPARE(texts(), narrowed);

        QLineEdit* last = start->Field(3);
        QTest::mouseClick(last, Qt::LeftButton);
        QTest::keyClick(last, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(last, Qt::Key_Backspace);
        QCOMPARE(last->text(), QString());
        QCOMPARE(texts(), narrowed);

        QTest::mouseClick(end, Qt::LeftButton);
        QVERIFY(end->hasFocus());
        QCOMPARE(last->text(), QStringLiteral("1"));
        QCOMPARE(start->Text(), std::string("192.168.0.1"));
        QCOMPARE(texts(), narrowed);

        // Only digits reach a field; the first field stays within 1 to 223.
        QLineEdit* first = start->Field(0);
        QTest::mouseClick(first, Qt::LeftButton);
        QTest::keyClick(first, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(first, QStringLiteral("x25"));
        QCOMPARE(first->text(), QStringLiteral("25"));
        QTest::keyClicks(first, QStringLiteral("0"));
        QCOMPARE(first->text(), QStringLiteral("223"));
    }

    void applySplitsIntoFramesInTableOrder_data()
    {
        QTest::addColumn<int>("checked");
        QTest::addColumn<int>("frames");
        QTest::newRow("28") << 28 << 1;
        QTest::newRow("29") << 29 << 2;
        QTest::newRow("57") << 57 << 3;
    }

    void applySplitsIntoFramesInTableOrder()
    {
        QFETCH(int, checked);
        QFETCH(int, frames);
        auto run = korvotest::OpenTablePage();
        QVERIFY(run);
        Page* page = (*run)->TablePage();
        // Sorted by camera name: the display order is not the table order.
        page->TableGrid()->SortByColumn(Page::kColName);
        QVERIFY(page->ItemDataOfRow(0) != 0);
        for (int row = 0; row < checked; ++row) {
            page->SetRowChecked(row, true);
        }
        const std::vector<CameraTableSettingRow> expected = CheckedRowsInTableOrder(*page);
        QCOMPARE(static_cast<int>(expected.size()), checked);
        const std::string mac = SimulatedControllerMac(0);
        Acknowledger ack(*run, mac);
        page->Apply();
        QCOMPARE(static_cast<int>(ack.frames.size()), frames);
        QCOMPARE(ack.frames, BuildCameraTableSettings(mac, expected));
        for (int i = 0; i < frames; ++i) {
            QCOMPARE(EntriesIn(ack.frames[static_cast<std::size_t>(i)]), i + 1 < frames ? 28 : checked - 28 * i);
        }
        QCOMPARE((*run)->StatusText(2), korvotest::Utf8(TextId::TableSetupSucceeded));
        QVERIFY(!page->AnyChecked());
        QVERIFY(!page->Control(ControlId::TableApplyButton)->isEnabled());
    }

    void clearedRowGoesOutAsEmptyPosition()
    {
        auto run = korvotest::OpenTablePage();
        QVERIFY(run);
        Page* page = (*run)->TablePage();
        const int row = page->TableGrid()->RowOfItemData(11);
        QCOMPARE(page->CellText(row, Page::kColGroup), std::string("Group2-5"));
        page->SetRowChecked(row, true);
        page->Clear();
        QVERIFY(page->CellText(row, Page::kColMac).empty());
        Acknowledger ack(*run, SimulatedControllerMac(0));
        page->Apply();
        QCOMPARE(ack.frames.size(), std::size_t{1});
        QVERIFY(ack.frames[0].find("\xFF" "CAM012:::\xFF\x03") != std::string::npos);
    }

    void lateAcknowledgementFailsTheApply()
    {
        // The default timings scaled down 1:10 (10000 ms response, 5000 ms
        // pause, acknowledgement after 6000 ms); the acknowledgement is timed
        // from before Apply, so the scale leaves room for a slow build.
        const Settings settings = korvotest::SimulatedTableWrites(1000, 500);
        auto run = korvotest::OpenTablePage(settings);
        QVERIFY(run);
        Page* page = (*run)->TablePage();
        page->SetRowChecked(0, true);
        page->Clear();
        const std::string mac = SimulatedControllerMac(0);
        QTimer::singleShot(600, this, [&] { korvotest::Feed(**run, BuildAcknowledgement(mac)); });
        page->Apply();
        QCOMPARE((*run)->StatusText(2), korvotest::Utf8(TextId::TableSetupFailed));
        QVERIFY(page->IsRowChecked(0));
        QVERIFY(page->UpdatesPending());
    }

    void readOnlyTableIsGreyAndCannotBeChecked()
    {
        auto run = korvotest::OpenTablePage();
        QVERIFY(run);
        Page* page = (*run)->TablePage();
        auto* choice = static_cast<QComboBox*>(page->Control(ControlId::TableControllerChoice));
        choice->setCurrentIndex(1);  // simulated controller 1 is read-only
        QCOMPARE((*run)->StatusText(2), korvotest::Utf8(TextId::ConfigurationProtected));
        // Status 11: grey rows that cannot be checked.
        QCOMPARE(page->GetRowStatus(0), 11);
        QCOMPARE(Page::GetStatusColor(page->GetRowStatus(0)), QColor(128, 128, 128));
        page->SetRowChecked(0, true);
        QVERIFY(!page->IsRowChecked(0));
        for (ControlId id : {ControlId::TableAutoAssignButton, ControlId::TableCopyButton, ControlId::TableClearButton, ControlId::TableApplyButton}) {
            QVERIFY(!page->Control(id)->isEnabled());
        }
        // No choice list opens on a locked row.
        DoubleClick(page->TableGrid(), 1, Page::kColName);
        QVERIFY(page->TableGrid()->OpenCombox() == nullptr);
    }

    void rowThatNoFrameCanCarryIsRefused_data()
    {
        QTest::addColumn<QByteArray>("mac");
        QTest::addColumn<korvo::TextId>("reason");
        QTest::newRow("0xFF") << QByteArray("00-11-22-33-44\xFF" "5") << korvo::TextId::RowNotSentCharacter;
        QTest::newRow("STX") << QByteArray("00-11-22-33-44\x02" "5") << korvo::TextId::RowNotSentCharacter;
        QTest::newRow("colon") << QByteArray("00:11:22:33:44:55") << korvo::TextId::RowNotSentCharacter;
        QTest::newRow("zero byte") << QByteArray("00-11-22-33-44-5\0", 17) << korvo::TextId::RowNotSentCharacter;
        QTest::newRow("short") << QByteArray("00-11-22") << korvo::TextId::RowNotSentMacLength;
    }

    void rowThatNoFrameCanCarryIsRefused()
    {
        QFETCH(QByteArray, mac);
        QFETCH(korvo::TextId, reason);
        auto run = korvotest::OpenTablePage();
        QVERIFY(run);
        Page* page = (*run)->TablePage();
        page->TableGrid()->SetCellText(2, Page::kColMac, mac.toStdString());
        page->SetRowChecked(2, true);
        page->SetRowChecked(3, true);
        const std::size_t before = run->receiver.Drain().size();
        page->Apply();  // a frame would have gone out before Apply returns
        const auto sent = korvotest::SentSince(*run, before);
        QVERIFY2(sent, "the receiver did not get the marker frame");
        QCOMPARE(sent->size(), std::size_t{0});
        QCOMPARE(page->TableGrid()->topLevelItem(2)->text(Page::kColMessage), korvotest::Utf8(reason));
        QCOMPARE((*run)->StatusText(2), korvotest::Utf8(TextId::TableSetupFailed));
        QVERIFY(page->IsRowChecked(2) && page->IsRowChecked(3));
    }

    void exportedTableImportsBackUnchanged()
    {
        auto run = korvotest::OpenTablePage();
        QVERIFY(run);
        Page* page = (*run)->TablePage();
        std::vector<CameraTableEntry> before;
        (*run)->DataStore()->CopyCameraTable(0, before);
        page->TableGrid()->SortByColumn(Page::kColIp);
        std::vector<std::string> lines;
        Send<msg::ExportLines>(page->Target(), &lines);
        QCOMPARE(lines.size(), std::size_t{113});
        QCOMPARE(lines[0], std::string(";Group No-Camera No,Camera Name,MAC Address,IP Address,Subnet Mask\n"));
        QCOMPARE(lines[38].substr(0, 8), std::string("Group6-3"));
        for (std::string& line : lines) {
            line.pop_back();
        }
        ImportResult result{-1, -1};
        Send<msg::ImportLines>(page->Target(), lines, &result);
        QCOMPARE(result.messageId, 0);
        std::vector<CameraTableEntry> after;
        (*run)->DataStore()->CopyCameraTable(0, after);
        QCOMPARE(after.size(), before.size());
        for (std::size_t k = 0; k < after.size(); ++k) {
            QCOMPARE(after[k].mac, before[k].mac);
            if (!before[k].mac.empty()) {
                QCOMPARE(after[k].name, before[k].name);
                QCOMPARE(after[k].ip, before[k].ip);
            }
        }
        // A short file is refused with its count and stores nothing.
        lines.resize(105);
        Send<msg::ImportLines>(page->Target(), lines, &result);
        QCOMPARE(result.messageId, 10154);
        QCOMPARE(result.number, 104);
    }

#ifndef _WIN32
    // The camera table's export fails visibly when its lines cannot all be
    // written (no file may grow past 200 bytes: the header and the first
    // rows fit, the rest does not), and the previous file stays as it was.
    // (POSIX's RLIMIT_FSIZE; Windows has no such limit a test could set.)
    void exportThatCannotWriteItsLines()
    {
        auto run = korvotest::OpenTablePage();
        QVERIFY(run);
        korvotest::LogCapture log;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("table.CSV"));
        const QByteArray previous = "the previous export\r\n";
        QVERIFY(korvotest::WriteFile(path, previous));
        m_dialogs->QueueFileAnswer(path);
        {
            korvotest::FileSizeLimit limit(200);
            QVERIFY(limit.Active());
            (*run)->OnCommand(ID_FILE_EXPORT);
        }
        {
            QFile old(path);
            QVERIFY(old.open(QIODevice::ReadOnly));
            QCOMPARE(old.readAll(), previous);
        }
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);  // no temporary file left
        QCOMPARE((*run)->StatusText(2), korvotest::Utf8(TextId::ExportFailed));
        QCOMPARE(log.Count("[FileExport]A line could not be written.\n", CRLog::kSymptom), std::size_t{1});

        // With room again the same export succeeds and replaces the cut file.
        m_dialogs->QueueFileAnswer(path);
        (*run)->OnCommand(ID_FILE_EXPORT);
        QCOMPARE((*run)->StatusText(2), korvotest::Utf8(TextId::ExportSucceeded));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll().count("\r\n"), 113);
    }
#endif

    void importAndExportCommands()
    {
        auto run = korvotest::OpenTablePage();
        QVERIFY(run);
        Page* page = (*run)->TablePage();
        QTemporaryDir dir;
        // A name outside the system's 8-bit code page on Windows: the file
        // written and read is the one chosen.
        const QString path = dir.filePath(QString::fromUtf8("摄像机表.CSV"));

        // Export proposes the controller's name as prefix and writes CR LF lines.
        m_dialogs->QueueFileAnswer(path);
        (*run)->OnCommand(ID_FILE_EXPORT);
        QCOMPARE((*run)->StatusText(2), korvotest::Utf8(TextId::ExportSucceeded));
        const auto& requests = m_dialogs->FileRequests();
        QVERIFY(!requests.empty() && requests.back().save);
        QVERIFY(QFileInfo(requests.back().request.initialPath).fileName().startsWith(QStringLiteral("CTL001_")));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray content = file.readAll();
        file.close();
        QVERIFY(content.startsWith(";Group No-Camera No,Camera Name,MAC Address,IP Address,Subnet Mask\r\n"));
        QCOMPARE(content.count("\r\n"), 113);

        // Row Group1-2 (empty) gets a camera in the file; import stores it as
        // a pending edit without a frame.
        content.replace("\r\nGroup1-2,,,,\r\n", "\r\nGroup1-2,NEWCAM,00-AA-BB-CC-DD-EE,192.168.0.77,255.255.255.0\r\n");
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        file.close();
        const std::size_t sentBefore = run->receiver.Drain().size();
        m_dialogs->QueueFileAnswer(path);
        (*run)->OnCommand(ID_FILE_IMPORT);
        QCOMPARE((*run)->StatusText(2), korvotest::Utf8(TextId::ImportSucceeded));
        QCOMPARE(page->CellText(page->TableGrid()->RowOfItemData(1), Page::kColName), std::string("NEWCAM"));
        QVERIFY(page->Control(ControlId::TableApplyButton)->isEnabled());
        QVERIFY(page->UpdatesPending());
        QCOMPARE(run->receiver.Drain().size(), sentBefore);
        std::vector<CameraTableEntry> table;
        (*run)->DataStore()->CopyCameraTable(0, table);
        QCOMPARE(table[1].mac, std::string("00-AA-BB-CC-DD-EE"));

        // A file another program holds open (taken for writing, as the
        // tool's own log is) is only read: it imports.
        {
            platform::ExclusiveFile holder;
            QVERIFY(holder.Open(platform::PathFromQString(path), false));
            m_dialogs->QueueFileAnswer(path);
            (*run)->OnCommand(ID_FILE_IMPORT);
            QCOMPARE((*run)->StatusText(2), korvotest::Utf8(TextId::ImportSucceeded));
        }

        // A name that does not exist: refused as a file that cannot be
        // opened, and no file is made.
        const std::size_t shown = m_dialogs->Messages().size();
        m_dialogs->QueueFileAnswer(dir.filePath(QStringLiteral("missing.CSV")));
        (*run)->OnCommand(ID_FILE_IMPORT);
        QCOMPARE((*run)->StatusText(2), korvotest::Utf8(TextId::ImportFailed));
        QCOMPARE(m_dialogs->Messages().size(), shown + 1);
        QCOMPARE(m_dialogs->Messages().back().text, korvotest::Utf8(TextId::CsvNotOpened));
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("missing.CSV"))));

        // A file far larger than any camera table file is refused unread.
        const QString huge = dir.filePath(QStringLiteral("huge.CSV"));
        QVERIFY(korvotest::WriteFile(huge, content + QByteArray(int(kCameraTableFileMaxBytes), ';')));
        m_dialogs->QueueFileAnswer(huge);
        (*run)->OnCommand(ID_FILE_IMPORT);
        QCOMPARE((*run)->StatusText(2), korvotest::Utf8(TextId::ImportFailed));
        QCOMPARE(m_dialogs->Messages().back().text, korvotest::Utf8(TextId::CsvTooLarge));
    }

    void autoAssignByNameAndByRange()
    {
        auto run = korvotest::OpenTablePage();
        QVERIFY(run);
        Page* page = (*run)->TablePage();
        std::vector<DeviceRecord> cameras;
        const char* names[] = {"Cam3", "Cam1", "Cam2"};
        for (int i = 0; i < 3; ++i) {
            DeviceRecord camera;
            camera.index = i;
            camera.name = names[i];
            camera.mac = "00-AA-00-00-00-0" + std::to_string(i + 1);
            camera.ip = {10, 0, 0, static_cast<std::uint8_t>(i == 0 ? 200 : i == 1 ? 5 : 99)};
            camera.model = "IPCARD";
            cameras.push_back(camera);
        }
        (*run)->DataStore()->ClearCameras();
        for (const DeviceRecord& camera : cameras) {
            (*run)->DataStore()->AppendCamera(camera);
        }
        QCOMPARE(korvotest::Cameras(**run).size(), std::size_t{3});
        // Sorted by name descending: the rows are filled in display order.
        page->TableGrid()->SortByColumn(Page::kColGroup);
        page->TableGrid()->SortByColumn(Page::kColGroup);
        for (int k = 0; k < 5; ++k) {
            page->SetRowChecked(page->TableGrid()->RowOfItemData(k), true);
        }
        page->TableGrid()->SortByColumn(Page::kColGroup);
        QCOMPARE(page->ItemDataOfRow(0), 0);

        QStringList proposed;
        bool rangeEnabled = true;
        m_dialogs->QueueDialogAnswer([&](QDialog& dialog) -> int {
            proposed << QString::fromStdString(dialog.findChild<IpAddressEdit*>(ControlName(ControlId::AssignFromEdit))->Text())
                     << QString::fromStdString(dialog.findChild<IpAddressEdit*>(ControlName(ControlId::AssignToEdit))->Text());
            rangeEnabled = dialog.findChild<QWidget*>(ControlName(ControlId::AssignFromEdit))->isEnabled();
            return korvotest::ScriptedDialogService::PressOk(dialog);
        });
        page->AutoAssign();
        QCOMPARE(proposed, (QStringList{QStringLiteral("10.0.0.5"), QStringLiteral("10.0.0.200")}));
        QVERIFY(!rangeEnabled);
        QCOMPARE((*run)->StatusText(2), korvotest::Utf8(TextId::AutoCameraAssignSucceeded));
        std::vector<std::string> assigned;
        for (int k = 0; k < 5; ++k) {
            const int row = page->TableGrid()->RowOfItemData(k);
            assigned.push_back(page->CellText(row, Page::kColName));
            QCOMPARE(page->CellText(row, Page::kColGroup), "Group1-" + std::to_string(k + 1));
        }
        QCOMPARE(assigned, (std::vector<std::string>{"Cam1", "Cam2", "Cam3", "Cam1", "Cam2"}));
        QVERIFY(page->Control(ControlId::TableApplyButton)->isEnabled());
        std::vector<CameraTableEntry> table;
        (*run)->DataStore()->CopyCameraTable(0, table);
        QCOMPARE(table[3].name, std::string("Cam1"));
        QCOMPARE(table[3].state, kStatusNone);

        // Address range: rejected ranges change nothing.
        const auto byRange = [&](const QString& from, const QString& to) {
            m_dialogs->QueueDialogAnswer([=](QDialog& dialog) -> int {
                static_cast<QRadioButton*>(dialog.findChild<QWidget*>(ControlName(ControlId::AssignByRangeRadio)))->setChecked(true);
                dialog.findChild<IpAddressEdit*>(ControlName(ControlId::AssignFromEdit))->SetText(from);
                dialog.findChild<IpAddressEdit*>(ControlName(ControlId::AssignToEdit))->SetText(to);
                return korvotest::ScriptedDialogService::PressOk(dialog);
            });
            page->AutoAssign();
        };
        byRange(QStringLiteral("10.0.0.99"), QStringLiteral("10.0.0.5"));
        QCOMPARE((*run)->StatusText(2), korvotest::Utf8(TextId::IpRangeInvalid));
        QCOMPARE(page->CellText(page->TableGrid()->RowOfItemData(0), Page::kColName), std::string("Cam1"));
        byRange(QStringLiteral("10.0.0.5"), QStringLiteral("10.0.1.200"));
        QCOMPARE((*run)->StatusText(2), korvotest::Utf8(TextId::IpRangeInvalid));
        byRange(QStringLiteral("10.0.0.6"), QStringLiteral("10.0.0.200"));
        QCOMPARE((*run)->StatusText(2), korvotest::Utf8(TextId::TableAutoIpAssignSucceeded));
        assigned.clear();
        for (int k = 0; k < 5; ++k) {
            assigned.push_back(page->CellText(page->TableGrid()->RowOfItemData(k), Page::kColIp));
        }
        QCOMPARE(assigned, (std::vector<std::string>{"10.0.0.99", "10.0.0.200", "10.0.0.99", "10.0.0.200", "10.0.0.99"}));

        // From and To are address controls: one left in part hands back no
        // address, and the range is refused as invalid.
        QString fromShown;
        m_dialogs->QueueDialogAnswer([&](QDialog& dialog) -> int {
            auto* from = qobject_cast<IpAddressEdit*>(dialog.findChild<QWidget*>(ControlName(ControlId::AssignFromEdit)));
            auto* to = qobject_cast<IpAddressEdit*>(dialog.findChild<QWidget*>(ControlName(ControlId::AssignToEdit)));
            if (from == nullptr || to == nullptr) {
                return korvotest::ScriptedDialogService::PressCancel(dialog);
            }
            static_cast<QRadioButton*>(dialog.findChild<QWidget*>(ControlName(ControlId::AssignByRangeRadio)))->setChecked(true);
            from->SetText(QStringLiteral("10.0.0"));
            to->SetText(QStringLiteral("10.0.0.200"));
            fromShown = from->Field(3)->text();
            return korvotest::ScriptedDialogService::PressOk(dialog);
        });
        (*run)->SetStatusText(2, "");
        page->AutoAssign();
        QCOMPARE(fromShown, QString());
        QCOMPARE((*run)->StatusText(2), korvotest::Utf8(TextId::IpRangeInvalid));
        QCOMPARE(page->CellText(page->TableGrid()->RowOfItemData(0), Page::kColIp), std::string("10.0.0.99"));

        // Cancel changes nothing.
        m_dialogs->QueueDialogAnswer(&korvotest::ScriptedDialogService::PressCancel);
        page->SetRowChecked(page->TableGrid()->RowOfItemData(6), true);
        page->AutoAssign();
        QCOMPARE(page->CellText(page->TableGrid()->RowOfItemData(0), Page::kColIp), std::string("10.0.0.99"));
    }

    void copyFillsTheCheckedRowsFromAnotherController()
    {
        auto run = korvotest::OpenTablePage();
        QVERIFY(run);
        Page* page = (*run)->TablePage();
        std::vector<CameraTableEntry> before;
        (*run)->DataStore()->CopyCameraTable(0, before);
        for (int k : {1, 5, 9}) {
            page->SetRowChecked(page->TableGrid()->RowOfItemData(k), true);
        }
        QStringList offered;
        QString destination;
        m_dialogs->QueueDialogAnswer([&](QDialog& dialog) -> int {
            auto* list = static_cast<QComboBox*>(dialog.findChild<QWidget*>(ControlName(ControlId::CopySourceChoice)));
            for (int i = 0; i < list->count(); ++i) {
                offered << list->itemText(i);
            }
            destination = static_cast<QLineEdit*>(dialog.findChild<QWidget*>(ControlName(ControlId::CopyDestinationChoice)))->text();
            list->setCurrentIndex(list->findData(2));
            return korvotest::ScriptedDialogService::PressOk(dialog);
        });
        page->Copy();
        // Four sources at most, never the destination itself.
        QCOMPARE(offered.size(), 4);
        QVERIFY(!offered.contains(destination));
        QCOMPARE(destination, page->ControllerChoiceTexts().front());
        QCOMPARE(page->TargetControllerIndex(), 2);

        std::vector<CameraTableEntry> source;
        std::vector<CameraTableEntry> after;
        (*run)->DataStore()->CopyCameraTable(2, source);
        (*run)->DataStore()->CopyCameraTable(0, after);
        QCOMPARE(after.size(), std::size_t{112});
        QVERIFY(!source.empty());
        for (int k = 0; k < 112; ++k) {
            const bool copied = k == 1 || k == 5 || k == 9;
            const CameraTableEntry& expected = copied ? source[static_cast<std::size_t>(k)] : before[static_cast<std::size_t>(k)];
            QCOMPARE(after[static_cast<std::size_t>(k)].mac, expected.mac);
            QCOMPARE(after[static_cast<std::size_t>(k)].name, expected.name);
        }
        QVERIFY(source[5].mac != before[5].mac || source[5].ip != before[5].ip);
        QVERIFY(page->IsRowChecked(page->TableGrid()->RowOfItemData(5)));
        QVERIFY(page->Control(ControlId::TableApplyButton)->isEnabled());
        QCOMPARE(page->CellText(page->TableGrid()->RowOfItemData(5), Page::kColMac), source[5].mac);

        // Cancel: nothing changes.
        m_dialogs->QueueDialogAnswer(&korvotest::ScriptedDialogService::PressCancel);
        page->Copy();
        std::vector<CameraTableEntry> again;
        (*run)->DataStore()->CopyCameraTable(0, again);
        QCOMPARE(again, after);
    }

    void copyBetweenModelsConvertsLayouts()
    {
        // Controller 0 ("CONTROLLER", 16 groups of 7) copies from controller
        // 2, which reports itself as an "ST-HUB80" (10 groups of 10): the
        // source's table is read in its own layout and converted.
        auto run = korvotest::OpenTablePage();
        QVERIFY(run);
        Page* page = (*run)->TablePage();
        std::vector<DeviceRecord> controllers = korvotest::Controllers(**run);
        QVERIFY(controllers.size() > 2);
        controllers[2].model = "ST-HUB80";
        Send<msg::StoreControllers>((*run)->Target(), controllers);

        std::vector<CameraTableEntry> before;
        (*run)->DataStore()->CopyCameraTable(0, before);
        const int group2Camera7 = TableIndexOf(2, 7, TableLayout::Entries112);
        const int group12Camera1 = TableIndexOf(12, 1, TableLayout::Entries112);
        for (int k : {group2Camera7, group12Camera1}) {
            page->SetRowChecked(page->TableGrid()->RowOfItemData(k), true);
        }
        m_dialogs->QueueDialogAnswer([&](QDialog& dialog) -> int {
            auto* list = static_cast<QComboBox*>(dialog.findChild<QWidget*>(ControlName(ControlId::CopySourceChoice)));
            list->setCurrentIndex(list->findData(2));
            return korvotest::ScriptedDialogService::PressOk(dialog);
        });
        page->Copy();

        std::vector<CameraTableEntry> source;
        std::vector<CameraTableEntry> after;
        (*run)->DataStore()->CopyCameraTable(2, source);
        (*run)->DataStore()->CopyCameraTable(0, after);
        QCOMPARE(after.size(), std::size_t{112});
        QVERIFY(source.size() >= 100);
        // Group2-7 takes the source's Group2-7 (index 16 of the 10 x 10 layout).
        const CameraTableEntry& fromSource = source[static_cast<std::size_t>(TableIndexOf(2, 7, TableLayout::Entries100))];
        QVERIFY(fromSource.mac != before[static_cast<std::size_t>(group2Camera7)].mac);
        QCOMPARE(after[static_cast<std::size_t>(group2Camera7)].mac, fromSource.mac);
        QCOMPARE(after[static_cast<std::size_t>(group2Camera7)].name, fromSource.name);
        // The source has no group 12: Group12-1 becomes empty.
        QVERIFY(!before[static_cast<std::size_t>(group12Camera1)].mac.empty());
        QVERIFY(after[static_cast<std::size_t>(group12Camera1)].mac.empty());
        QVERIFY(after[static_cast<std::size_t>(group12Camera1)].name.empty());
        // Unchecked rows keep their entries.
        for (int k = 0; k < 112; ++k) {
            if (k != group2Camera7 && k != group12Camera1) {
                QCOMPARE(after[static_cast<std::size_t>(k)].mac, before[static_cast<std::size_t>(k)].mac);
            }
        }
    }

    // Rows 1 and 2 get other cameras; only row 1 stays ticked. Apply writes
    // row 1; row 2 keeps its mark and the updates stay pending, so Refresh,
    // another controller and Exit ask before they drop it; a read drops it.
    void anEditedRowStaysPendingUntilWrittenOrDropped()
    {
        auto run = korvotest::OpenTablePage();
        QVERIFY(run);
        Page* page = (*run)->TablePage();
        const std::vector<CameraChoiceItem> names = Choices(**run, Page::kColName);
        QVERIFY(names.size() >= 2);
        const std::string before2 = page->CellText(2, Page::kColMac);
        page->ApplyChosenCamera(1, names[0].number);
        page->ApplyChosenCamera(2, names[1].number);
        QVERIFY(page->CellText(2, Page::kColMac) != before2);
        QVERIFY(Marked(*page, 1) && Marked(*page, 2));
        QVERIFY(!Marked(*page, 0));
        page->SetRowChecked(2, false);

        {
            Acknowledger ack(*run, SimulatedControllerMac(0));
            page->Apply();
            QCOMPARE(ack.frames.size(), std::size_t{1});
        }
        QCOMPARE((*run)->StatusText(2), QStringLiteral("Setup was succeeded. Edited rows not written: 1."));
        QVERIFY((*run)->StatusPane(2)->toolTip().contains(QStringLiteral("Edited rows: 1 written, 1 not written.")));
        QVERIFY(!Marked(*page, 1));
        QVERIFY(Marked(*page, 2));
        QVERIFY(page->UpdatesPending());
        QVERIFY(page->Control(ControlId::TableApplyButton)->isEnabled());

        // Refresh, another controller and Exit ask; Cancel keeps the edit.
        auto* choice = static_cast<QComboBox*>(page->Control(ControlId::TableControllerChoice));
        m_dialogs->QueueMessageBoxAnswer(platform::MsgBoxResult::Cancel);
        page->Refresh();
        m_dialogs->QueueMessageBoxAnswer(platform::MsgBoxResult::Cancel);
        choice->setCurrentIndex(3);
        QCOMPARE(choice->currentIndex(), 0);
        m_dialogs->QueueMessageBoxAnswer(platform::MsgBoxResult::Cancel);
        (*run)->close();
        QVERIFY((*run)->isVisible());
        const auto& asked = m_dialogs->Messages();
        QCOMPARE(asked.size(), std::size_t{3});
        QCOMPARE(asked[0].text, korvotest::Utf8(TextId::RefreshDiscardsUpdates));
        QCOMPARE(asked[1].text, korvotest::Utf8(TextId::RefreshDiscardsUpdates));
        QCOMPARE(asked[2].text, korvotest::Utf8(TextId::ExitDiscardsUpdates));
        QVERIFY(Marked(*page, 2));
        QVERIFY(page->CellText(2, Page::kColMac) != before2);

        // OK: the table is read anew, the controller's rows come back.
        m_dialogs->QueueMessageBoxAnswer(platform::MsgBoxResult::Ok);
        page->Refresh();
        QCOMPARE((*run)->StatusText(2), korvotest::Utf8(TextId::GettingConfigurationsSucceeded));
        QVERIFY(!page->UpdatesPending());
        for (int row = 0; row < page->RowCount(); ++row) {
            QVERIFY2(!Marked(*page, row), std::to_string(row).c_str());
        }
    }

    void aFailedRowSaysWhy_data()
    {
        QTest::addColumn<bool>("refuse");
        QTest::addColumn<QString>("note");
        QTest::newRow("refused") << true << QStringLiteral("Write protected");
        QTest::newRow("no answer") << false << QStringLiteral("no answer within 1 s");
    }

    // Thirty rows ticked (two frames): the first frame is acknowledged, the
    // second refused or left unanswered. Its rows say why in their tool tip
    // and keep their mark; the first frame's rows are written.
    void aFailedRowSaysWhy()
    {
        QFETCH(bool, refuse);
        QFETCH(QString, note);
        const Settings settings = korvotest::SimulatedTableWrites(1000, 0);
        auto run = korvotest::OpenTablePage(settings);
        QVERIFY(run);
        Page* page = (*run)->TablePage();
        for (int row = 0; row < 30; ++row) {
            page->SetRowChecked(row, true);
        }
        // Rows 0 and 29 take a camera other than the one they hold.
        const int lastRow = page->TableGrid()->RowOfItemData(29);
        const std::vector<CameraChoiceItem> names = Choices(**run, Page::kColName);
        for (int row : {0, lastRow}) {
            for (std::size_t i = 0; i < names.size() && !Marked(*page, row); ++i) {
                page->ApplyChosenCamera(row, names[i].number);
            }
            QVERIFY(Marked(*page, row));
        }
        for (int row = 0; row < 30; ++row) {
            QVERIFY(page->IsRowChecked(row));
        }
        const std::string mac = SimulatedControllerMac(0);
        std::size_t answered = 0;
        QTimer answers;
        answers.setInterval(20);
        std::size_t seen = run->receiver.Drain().size();
        QObject::connect(&answers, &QTimer::timeout, [&] {
            const std::vector<std::string> all = run->receiver.Drain();
            for (; seen < all.size(); ++seen) {
                if (answered++ == 0) {
                    korvotest::Feed(**run, BuildAcknowledgement(mac));
                } else if (refuse) {
                    korvotest::Feed(**run, BuildRefusal(mac, std::string("Write protected")));
                }
            }
        });
        answers.start();
        page->Apply();
        answers.stop();
        QCOMPARE(answered, std::size_t{2});
        QCOMPARE((*run)->StatusText(2), korvotest::Utf8(TextId::TableSetupFailed));
        const QString summary = (*run)->StatusPane(2)->toolTip();
        QVERIFY2(summary.contains(refuse ? QStringLiteral("28 written, 2 refused, 0 without answer")
                                         : QStringLiteral("28 written, 0 refused, 2 without answer")),
                 qPrintable(summary));
        QCOMPARE(page->Grid()->topLevelItem(lastRow)->toolTip(Page::kColName), note);
        QVERIFY(Marked(*page, lastRow));
        QVERIFY(page->Grid()->topLevelItem(0)->toolTip(Page::kColName).isEmpty());
        QVERIFY(!Marked(*page, 0));  // written by the first frame
        QVERIFY(page->IsRowChecked(lastRow));
        QVERIFY(page->UpdatesPending());
    }

    void aSecondDifferentAnswerLeavesTheRowsNotVerified_data()
    {
        QTest::addColumn<int>("refusalAfterMs");
        QTest::newRow("at once") << 0;
        QTest::newRow("in the grace time") << 300;
    }

    // The frame is acknowledged, then refused (a forger beside the
    // controller): no success, the rows keep their check and mark, and
    // say they are not verified.
    void aSecondDifferentAnswerLeavesTheRowsNotVerified()
    {
        QFETCH(int, refusalAfterMs);
        const Settings settings = korvotest::SimulatedTableWrites(1000, 0);
        auto run = korvotest::OpenTablePage(settings);
        QVERIFY(run);
        Page* page = (*run)->TablePage();
        const std::vector<CameraChoiceItem> names = Choices(**run, Page::kColName);
        for (std::size_t i = 0; i < names.size() && !Marked(*page, 0); ++i) {
            page->ApplyChosenCamera(0, names[i].number);
        }
        QVERIFY(Marked(*page, 0));
        page->SetRowChecked(0, true);
        const std::string mac = SimulatedControllerMac(0);
        std::size_t seen = run->receiver.Drain().size();
        std::size_t frames = 0;
        QTimer answers;
        answers.setInterval(20);
        QObject::connect(&answers, &QTimer::timeout, [&] {
            const std::vector<std::string> all = run->receiver.Drain();
            for (; seen < all.size(); ++seen) {
                ++frames;
                korvotest::Feed(**run, BuildAcknowledgement(mac));
                const auto refuse = [&] { korvotest::Feed(**run, BuildRefusal(mac, std::string("Refused"))); };
                if (refusalAfterMs == 0) {
                    refuse();
                } else {
                    QTimer::singleShot(refusalAfterMs, page, refuse);
                }
            }
        });
        answers.start();
        page->Apply();
        answers.stop();
        QCOMPARE(frames, std::size_t{1});
        QCOMPARE((*run)->StatusText(2), korvotest::Utf8(TextId::AnswersConflict));
        QVERIFY((*run)->StatusPane(2)->toolTip().contains(QStringLiteral("0 written, 1 refused")));
        QCOMPARE(page->Grid()->topLevelItem(0)->toolTip(Page::kColName), korvotest::Utf8(TextId::AnswersConflict));
        QVERIFY(Marked(*page, 0));
        QVERIFY(page->IsRowChecked(0));
        QVERIFY(page->UpdatesPending());
    }
};

KORVO_WINDOW_TEST_MAIN(TestCameraTablePage)
#include "test_camera_table_page.moc"
