// The Camera and Controller pages in the main window, driven as the operator
// drives them: check boxes, header clicks, double clicks and keys in the
// grid's editor, the buttons, File > Export; every box and file dialog is
// answered through the scripted dialog service.
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/GridDriver.h"
#ifndef _WIN32
#include "tests/support/FileSizeLimit.h"
#endif
#include "tests/support/MainWindowTestSupport.h"
#include "tests/ui/pages/ListPageRows.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include "tests/support/ShellTestSupport.h"
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTreeWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QToolTip>

#include <algorithm>
#include <optional>
#include <ctime>


#include "texts/MenuTexts.h"
#include "texts/StringTable.h"
#include "files/FileOperation.h"
#include "ui/qt/pages/CameraListPage.h"
#include "ui/qt/pages/ControllerListPage.h"
#include "ui/qt/pages/ListFilterBar.h"
#include "ui/qt/pages/RenameDialog.h"
#include "protocol/Frames.h"

using namespace korvo;
using korvotest::FeedAll;
using korvotest::NetworkReply;
using korvotest::Settings;
using korvotest::WindowRun;

namespace {

using Col = DeviceListPage::Column;

using korvotest::RowOfMac;

std::vector<std::string> ColumnTexts(const DeviceListPage& page, int column)
{
    std::vector<std::string> texts;
    for (int row = 0; row < page.RowCount(); ++row) {
        texts.push_back(page.CellText(row, column));
    }
    return texts;
}

QString MessageCell(const DeviceListPage& page, int row)
{
    return page.Grid()->topLevelItem(row)->text(Col::kColMessage);
}

// The Message cell of an edited row that was not written: the mark, then
// the text.
QString EditedMessage(TextId id)
{
    return korvotest::Utf8(TextId::EditedRowMark) + QLatin1Char(' ') + korvotest::Utf8(id);
}

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

std::size_t BoxesWith(const korvotest::ScriptedDialogService& dialogs, TextId textId)
{
    const QString text = korvotest::Utf8(textId);
    return static_cast<std::size_t>(std::count_if(dialogs.Messages().begin(), dialogs.Messages().end(),
                                                  [&](const auto& m) { return m.text == text; }));
}

// 15:30 on 1 December 2017, local time.
std::time_t ExportMoment()
{
    std::tm t{};
    t.tm_year = 117;
    t.tm_mon = 11;
    t.tm_mday = 1;
    t.tm_hour = 15;
    t.tm_min = 30;
    t.tm_isdst = -1;
    return std::mktime(&t);
}

}  // namespace

class ListPagesTest : public QObject {
    Q_OBJECT

private:
    korvotest::TestDialogs m_dialogs;
    QTemporaryDir m_folder;

private Q_SLOTS:
    void init()
    {
        m_dialogs.Install();
#ifdef Q_OS_WIN
        // A portable copy, whose Export starts beside the program.
        QFile marker(m_folder.filePath(QStringLiteral("portable")));
        QVERIFY(marker.open(QIODevice::WriteOnly));
#endif
        FileOperation::SetProgramFolderOverride(m_folder.path().toStdString() + "/");
        FileOperation::SetTimeSource([] { return ExportMoment(); });
    }
    void cleanup()
    {
        FileOperation::SetTimeSource({});
        FileOperation::SetProgramFolderOverride("");
        m_dialogs.Remove();
    }

    // Check boxes: a read-only row never stays ticked; the count, the flag,
    // the header box and the IP assign button follow the ticks.
    void ticksFollowTheRules()
    {
        WindowRun run(Settings{});
        CameraListPage* page = run->CameraPage();
        EditableGrid& grid = *page->Grid();

        // The header box of an empty grid does not change.
        korvotest::ClickHeader(grid, Col::kColCheck);
        QCOMPARE(page->CheckAllState(), 0);
        QCOMPARE(grid.HeaderImageOf(0), HeaderImage::EmptyBox);

        FeedAll(*run, {NetworkReply(korvotest::Mac(1), "10.1.0.1", "IPCARD", "a"),
                       NetworkReply(korvotest::Mac(2), "10.1.0.2", "IPCARD", "ro", "off"),
                       NetworkReply(korvotest::Mac(3), "10.1.0.3", "IPCARD", "c")});
        QCOMPARE(page->RowCount(), 3);
        const int writable = RowOfMac(*page, korvotest::Mac(1));
        const int readOnly = RowOfMac(*page, korvotest::Mac(2));
        QCOMPARE(MessageCell(*page, readOnly), korvotest::Utf8(TextId::ConfigurationProtected));

        korvotest::ClickCheckBox(grid, readOnly);
        QVERIFY(!page->IsRowChecked(readOnly));
        QVERIFY(!page->AnyChecked());
        QCOMPARE(page->CheckedWithAddressCount(), 0);
        QCOMPARE(grid.HeaderImageOf(0), HeaderImage::EmptyBox);
        QVERIFY(!page->IpAssignButton()->isEnabled());

        korvotest::ClickCheckBox(grid, writable);
        QVERIFY(page->IsRowChecked(writable));
        QVERIFY(page->AnyChecked());
        QCOMPARE(page->CheckedWithAddressCount(), 1);
        QCOMPARE(grid.HeaderImageOf(0), HeaderImage::TickedBox);
        QVERIFY(page->IpAssignButton()->isEnabled());

        korvotest::ClickCheckBox(grid, writable);
        QVERIFY(!page->AnyChecked());
        QCOMPARE(page->CheckedWithAddressCount(), 0);
        QCOMPARE(grid.HeaderImageOf(0), HeaderImage::EmptyBox);
        QVERIFY(!page->IpAssignButton()->isEnabled());

        // The header box ticks every row the device allows, then none.
        korvotest::ClickHeader(grid, Col::kColCheck);
        QCOMPARE(page->CheckAllState(), 1);
        QVERIFY(page->IsRowChecked(writable));
        QVERIFY(page->IsRowChecked(RowOfMac(*page, korvotest::Mac(3))));
        QVERIFY(!page->IsRowChecked(readOnly));
        QCOMPARE(page->CheckedWithAddressCount(), 2);
        korvotest::ClickHeader(grid, Col::kColCheck);
        QCOMPARE(page->CheckAllState(), 0);
        QVERIFY(!page->AnyChecked());
        QCOMPARE(page->CheckedWithAddressCount(), 0);
    }

    void editsInTheGrid_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");  // replaces the cell's text
        QTest::addColumn<int>("endKey");
        QTest::addColumn<QByteArray>("cellAfter");
        QTest::addColumn<bool>("ticked");

        QTest::newRow("escape restores") << int(Col::kColName) << QStringLiteral("zzz") << int(Qt::Key_Escape)
                                         << QByteArray("cam") << false;
        QTest::newRow("enter, same text") << int(Col::kColName) << QStringLiteral("cam") << int(Qt::Key_Return)
                                          << QByteArray("cam") << false;
        QTest::newRow("enter after a change") << int(Col::kColName) << QStringLiteral("newname")
                                              << int(Qt::Key_Return) << QByteArray("newname") << true;
        QTest::newRow("ninth character refused") << int(Col::kColName) << QStringLiteral("ABCDEFGHI")
                                                 << int(Qt::Key_Return) << QByteArray("ABCDEFGH") << true;
        QTest::newRow("shift 5 discarded") << int(Col::kColIp) << QStringLiteral("10.1.0.5%")
                                           << int(Qt::Key_Return) << QByteArray("10.1.0.5") << true;
        QTest::newRow("gateway") << int(Col::kColGateway) << QStringLiteral("10.1.0.254") << int(Qt::Key_Enter)
                                 << QByteArray("10.1.0.254") << true;
    }
    void editsInTheGrid()
    {
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(int, endKey);
        QFETCH(QByteArray, cellAfter);
        QFETCH(bool, ticked);

        WindowRun run(Settings{});
        CameraListPage* page = run->CameraPage();
        FeedAll(*run, {NetworkReply(korvotest::Mac(1), "10.1.0.1", "IPCARD", "cam")});
        QCOMPARE(page->RowCount(), 1);
        QVERIFY(!page->ApplyButton()->isEnabled());

        InPlaceLineEdit* edit = korvotest::OpenEditor(*page->Grid(), 0, column);
        QVERIFY(edit != nullptr);
        QTest::keyClick(edit, Qt::Key_End);
        for (qsizetype i = edit->text().size(); i > 0; --i) {
            QTest::keyClick(edit, Qt::Key_Backspace);
        }
        for (const QChar c : typed) {
            if (c == QLatin1Char('%')) {
                QTest::keyClick(edit, Qt::Key_5, Qt::ShiftModifier);  // what the keyboard sends for '%'
            } else {
                QTest::keyClicks(edit, QString(c));
            }
        }
        QTest::keyClick(edit, static_cast<Qt::Key>(endKey));
        QVERIFY(!page->Grid()->IsEditing());

        QCOMPARE(QByteArray::fromStdString(page->CellText(0, column)), cellAfter);
        QCOMPARE(page->IsRowChecked(0), ticked);
        QCOMPARE(page->ApplyButton()->isEnabled(), ticked);
        QCOMPARE(page->UpdatesPending(), ticked);
    }

    // Refresh with edits pending asks first; Cancel keeps the list as it is.
    void refreshWithPendingEditsAsks()
    {
        WindowRun run(Settings{});
        CameraListPage* page = run->CameraPage();
        FeedAll(*run, {NetworkReply(korvotest::Mac(1), "10.1.0.1", "IPCARD", "cam")});
        QVERIFY(korvotest::TypeIntoCell(*page->Grid(), 0, Col::kColName, QStringLiteral("edited")));
        m_dialogs->QueueMessageBoxAnswer(platform::MsgBoxResult::Cancel);
        QTest::mouseClick(page->RefreshButton(), Qt::LeftButton);
        QCOMPARE(BoxesWith(*m_dialogs.get(), TextId::RefreshDiscardsUpdates), std::size_t{1});
        QCOMPARE(m_dialogs->Messages().back().buttons, platform::MsgBoxButtons::OkCancel);
        QCOMPARE(page->RowCount(), 1);
        QCOMPARE(page->CellText(0, Col::kColName), std::string("edited"));
        QVERIFY(page->IsRowChecked(0));
        QVERIFY(page->UpdatesPending());
    }

    // The filter box: rows whose name, MAC, address or message hold every
    // word stay shown, the others are hidden but keep their ticks; the note
    // says how many ticked rows are hidden; a device that answers later is
    // filtered as it comes; an empty box shows every row. On both pages.
    void filterHidesRowsAndKeepsTheirTicks_data()
    {
        QTest::addColumn<int>("page");
        QTest::newRow("Camera") << 0;
        QTest::newRow("Controller") << 1;
    }
    void filterHidesRowsAndKeepsTheirTicks()
    {
        QFETCH(int, page);
        WindowRun run(Settings{});
        const std::string model = page == 0 ? "IPCARD" : "CONTROLLER";
        if (page == 1) {
            run->TabBar()->setCurrentIndex(1);
            QCOMPARE(run->ActivePageIndex(), 1);
        }
        auto* list = static_cast<DeviceListPage*>(run->ActivePage());
        FeedAll(*run, {NetworkReply(korvotest::Mac(1, page), "10.1.0.1", model, "LOBBY1"),
                       NetworkReply(korvotest::Mac(2, page), "10.1.0.2", model, "HALL1"),
                       NetworkReply(korvotest::Mac(3, page), "10.1.0.3", model, "LOBBY2"),
                       NetworkReply(korvotest::Mac(4, page), "10.1.0.44", model, "HALL2")});
        QCOMPARE(list->RowCount(), 4);
        const auto row = [&](int n) { return RowOfMac(*list, korvotest::Mac(n, page)); };
        list->SetRowChecked(row(1), true);
        list->SetRowChecked(row(2), true);
        ListFilterBar* filter = list->FilterBar();
        QVERIFY(filter != nullptr);
        QVERIFY(filter->Edit()->isVisible());
        const auto hidden = [&](int n) { return list->Grid()->topLevelItem(row(n))->isHidden(); };

        const struct {
            const char* typed;
            std::vector<bool> hiddenRows;  // devices 1 to 4
            QString note;
        } cases[] = {
            {"lobby", {false, true, false, true}, QStringLiteral("2 of 4 rows shown; 1 ticked rows hidden")},
            {"hall 10.1.0.4", {true, true, true, false}, QStringLiteral("1 of 4 rows shown; 2 ticked rows hidden")},
            {"02-", {false, false, false, false}, QStringLiteral("4 of 4 rows shown")},
            {"", {false, false, false, false}, QString()},
        };
        for (const auto& c : cases) {
            filter->Edit()->clear();
            QTest::keyClicks(filter->Edit(), QString::fromLatin1(c.typed));
            for (int n = 1; n <= 4; ++n) {
                QVERIFY2(hidden(n) == c.hiddenRows[static_cast<std::size_t>(n - 1)], c.typed);
            }
            QCOMPARE(filter->Note()->text(), c.note);
            // Never unticked.
            QVERIFY(list->IsRowChecked(row(1)) && list->IsRowChecked(row(2)));
            QVERIFY(!list->IsRowChecked(row(3)) && !list->IsRowChecked(row(4)));
        }
        // The keys act on the rows shown only: all selected, Space ticks the
        // two LOBBY rows and leaves the hidden HALL2 unticked.
        QTest::keyClicks(filter->Edit(), QStringLiteral("lobby"));
        list->Grid()->selectAll();
        QCOMPARE(list->Grid()->SelectedRows().size(), std::size_t{2});
        QTest::keyClick(list->Grid(), Qt::Key_Space);
        QVERIFY(list->IsRowChecked(row(1)) && list->IsRowChecked(row(3)));
        QVERIFY(!list->IsRowChecked(row(4)));
        list->SetRowChecked(row(3), false);
        // A device that answers while the filter is in use is filtered at once.
        FeedAll(*run, {NetworkReply(korvotest::Mac(5, page), "10.1.0.5", model, "HALL3")});
        QCOMPARE(list->RowCount(), 5);
        QVERIFY(hidden(5));
        QCOMPARE(filter->Note()->text(), QStringLiteral("2 of 5 rows shown; 1 ticked rows hidden"));
    }

    // Rename ticked rows: the ticked rows that are shown, in the order shown,
    // get the pattern's names as edits (ticked, Apply on, updates pending);
    // hidden ticked rows and unticked ones keep theirs; a pattern that breaks
    // the name rule changes nothing, even if OK were pressed.
    void renameTickedRowsInTheOrderShown()
    {
        WindowRun run(Settings{});
        CameraListPage* page = run->CameraPage();
        FeedAll(*run, {NetworkReply(korvotest::Mac(1), "10.1.0.1", "IPCARD", "c"),
                       NetworkReply(korvotest::Mac(2), "10.1.0.2", "IPCARD", "a"),
                       NetworkReply(korvotest::Mac(3), "10.1.0.3", "IPCARD", "b"),
                       NetworkReply(korvotest::Mac(4), "10.2.0.4", "IPCARD", "d")});
        korvotest::ClickHeader(*page->Grid(), Col::kColName);  // a, b, c, d
        QCOMPARE(ColumnTexts(*page, Col::kColName), (std::vector<std::string>{"a", "b", "c", "d"}));
        for (int row : {0, 2, 3}) {
            page->SetRowChecked(row, true);
        }
        QVERIFY(run->IsMenuFlagSet(kFlagRename));
        QTest::keyClicks(page->FilterBar()->Edit(), QStringLiteral("10.1."));  // hides d
        QVERIFY(!page->ApplyButton()->isEnabled());

        QStringList preview;
        bool okEnabled = false;
        m_dialogs->QueueDialogAnswer([&](QDialog& dialog) {
            auto& rename = dynamic_cast<RenameDialog&>(dialog);
            QTest::keyClicks(rename.PatternEdit(), QStringLiteral("LOBBY-{01}"));
            for (int i = 0; i < rename.Preview()->topLevelItemCount(); ++i) {
                preview << rename.Preview()->topLevelItem(i)->text(0) + QLatin1Char('>') +
                               rename.Preview()->topLevelItem(i)->text(1);
            }
            okEnabled = rename.OkButton()->isEnabled();
            return korvotest::ScriptedDialogService::PressOk(dialog);
        });
        run->OnCommand(ID_EDIT_RENAME);
        QCOMPARE(preview, (QStringList{QStringLiteral("a>LOBBY-01"), QStringLiteral("c>LOBBY-02")}));
        QVERIFY(okEnabled);
        QCOMPARE(ColumnTexts(*page, Col::kColName), (std::vector<std::string>{"LOBBY-01", "b", "LOBBY-02", "d"}));
        QVERIFY(page->IsRowChecked(0) && page->IsRowChecked(2) && page->IsRowChecked(3));
        QVERIFY(!page->IsRowChecked(1));
        QVERIFY(page->ApplyButton()->isEnabled());
        QVERIFY(page->UpdatesPending());

        // LOBBY-100 has nine characters: refused, the names stay.
        QString problem;
        m_dialogs->QueueDialogAnswer([&](QDialog& dialog) {
            auto& rename = dynamic_cast<RenameDialog&>(dialog);
            rename.StepBox()->setValue(1);
            QTest::keyClicks(rename.PatternEdit(), QStringLiteral("LOBBY-{99}"));
            okEnabled = rename.OkButton()->isEnabled();
            problem = rename.Problem()->text();
            return korvotest::ScriptedDialogService::PressOk(dialog);
        });
        run->OnCommand(ID_EDIT_RENAME);
        QVERIFY(!okEnabled);
        QCOMPARE(problem, korvotest::Utf8(TextId::RenameNameRule).replace(QStringLiteral("%s"),
                                                                           QStringLiteral("LOBBY-100")));
        QCOMPARE(ColumnTexts(*page, Col::kColName), (std::vector<std::string>{"LOBBY-01", "b", "LOBBY-02", "d"}));
    }

    // Columns that are not edited, and the rows of read-only devices, open
    // no editor.
    void noEditorWhereNothingMayChange()
    {
        WindowRun run(Settings{});
        CameraListPage* page = run->CameraPage();
        FeedAll(*run, {NetworkReply(korvotest::Mac(1), "10.1.0.1", "IPCARD", "w"),
                       NetworkReply(korvotest::Mac(2), "10.1.0.2", "IPCARD", "r", "off")});
        const int writable = RowOfMac(*page, korvotest::Mac(1));
        const int readOnly = RowOfMac(*page, korvotest::Mac(2));
        for (int column : {int(Col::kColMac), int(Col::kColVersion), int(Col::kColMessage)}) {
            QVERIFY2(korvotest::OpenEditor(*page->Grid(), writable, column) == nullptr, qPrintable(QString::number(column)));
        }
        for (int column : {int(Col::kColName), int(Col::kColIp), int(Col::kColMask), int(Col::kColGateway)}) {
            QVERIFY(korvotest::OpenEditor(*page->Grid(), readOnly, column) == nullptr);
        }
        QVERIFY(korvotest::OpenEditor(*page->Grid(), writable, Col::kColName) != nullptr);
    }

    // A header click sorts (addresses by number) and shows the arrow of the
    // sort it made; another column takes the arrow over.
    void sortByAddressAndArrows()
    {
        WindowRun run(Settings{});
        CameraListPage* page = run->CameraPage();
        EditableGrid& grid = *page->Grid();
        FeedAll(*run, {NetworkReply(korvotest::Mac(1), "10.0.0.10", "IPCARD", "b"),
                       NetworkReply(korvotest::Mac(2), "10.0.0.9", "IPCARD", "c"),
                       NetworkReply(korvotest::Mac(3), "10.0.0.100", "IPCARD", "a")});
        korvotest::ClickHeader(grid, Col::kColIp);
        QCOMPARE(ColumnTexts(*page, Col::kColIp), (std::vector<std::string>{"10.0.0.9", "10.0.0.10", "10.0.0.100"}));
        QCOMPARE(grid.HeaderImageOf(Col::kColIp), HeaderImage::UpArrow);
        korvotest::ClickHeader(grid, Col::kColIp);
        QCOMPARE(ColumnTexts(*page, Col::kColIp), (std::vector<std::string>{"10.0.0.100", "10.0.0.10", "10.0.0.9"}));
        QCOMPARE(grid.HeaderImageOf(Col::kColIp), HeaderImage::DownArrow);
        korvotest::ClickHeader(grid, Col::kColName);
        QCOMPARE(ColumnTexts(*page, Col::kColName), (std::vector<std::string>{"a", "b", "c"}));
        QCOMPARE(grid.HeaderImageOf(Col::kColName), HeaderImage::UpArrow);
        QCOMPARE(grid.HeaderImageOf(Col::kColIp), HeaderImage::None);
        QCOMPARE(grid.HeaderImageOf(0), HeaderImage::EmptyBox);
        // A column that does not sort changes neither order nor arrows.
        korvotest::ClickHeader(grid, Col::kColVersion);
        QCOMPARE(ColumnTexts(*page, Col::kColName), (std::vector<std::string>{"a", "b", "c"}));
        QCOMPARE(grid.HeaderImageOf(Col::kColName), HeaderImage::UpArrow);
        QCOMPARE(grid.HeaderImageOf(Col::kColVersion), HeaderImage::None);

        // Refresh starts over: no arrow, every column ascending next.
        QTest::mouseClick(page->RefreshButton(), Qt::LeftButton);
        QCOMPARE(grid.HeaderImageOf(Col::kColName), HeaderImage::None);
        QCOMPARE(grid.SortDirection(Col::kColName), 1);
        QCOMPARE(grid.HeaderImageOf(0), HeaderImage::EmptyBox);
    }

    // Each row's address cell says which of the PC's cards the device is
    // behind (the card whose subnet holds its address), or that none is;
    // the note stays with its row when the rows are sorted.
    void addressCellNamesTheCard()
    {
        WindowRun run(Settings{});
        CameraListPage* page = run->CameraPage();
        page->SetNetworkCardsForTesting({{"ktool", 0x0AE70001u, 24, 2}, {"ktool2", 0x0AE70101u, 24, 3}});
        FeedAll(*run, {NetworkReply(korvotest::Mac(1), "10.231.1.20", "IPCARD", "b"),
                       NetworkReply(korvotest::Mac(2), "10.231.0.9", "IPCARD", "c"),
                       NetworkReply(korvotest::Mac(3), "192.168.0.100", "IPCARD", "a")});
        const QString onNoCard = korvotest::Utf8(TextId::DeviceOnNoCard);
        const struct {
            int mac;
            QString note;
        } expected[] = {
            {1, QString::fromUtf8("Network card: ktool2 \xE2\x80\x94 10.231.1.1/24")},
            {2, QString::fromUtf8("Network card: ktool \xE2\x80\x94 10.231.0.1/24")},
            {3, onNoCard},
        };
        for (int pass = 0; pass < 2; ++pass) {
            for (const auto& e : expected) {
                const int row = RowOfMac(*page, korvotest::Mac(e.mac));
                QVERIFY(row >= 0);
                QCOMPARE(page->Grid()->topLevelItem(row)->toolTip(Col::kColIp), e.note);
            }
            korvotest::ClickHeader(*page->Grid(), Col::kColName);  // a, b, c: another order
        }
    }

    // A Chinese name typed or pasted into the name box stays, up to the
    // name's 8 bytes (two per character); Apply refuses it as any other bad
    // name: unticked, "Name is invalid.", no setting frame.
    void chineseNameIsKeptAndRefusedAtApply_data()
    {
        QTest::addColumn<bool>("paste");
        QTest::newRow("typed") << false;
        QTest::newRow("pasted") << true;
    }
    void chineseNameIsKeptAndRefusedAtApply()
    {
        QFETCH(bool, paste);
        WindowRun run(Settings{});
        CameraListPage* page = run->CameraPage();
        FeedAll(*run, {NetworkReply(korvotest::Mac(1), "10.7.0.1", "IPCARD", "cam")});
        InPlaceLineEdit* edit = korvotest::OpenEditor(*page->Grid(), 0, Col::kColName);
        QVERIFY(edit != nullptr);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        // Five characters, ten bytes: the fifth does not fit.
        const QString name = QString::fromUtf8("\xE6\x91\x84\xE5\x83\x8F\xE6\x9C\xBA\xE5\x90\x8D\xE7\xA7\xB0");
        if (paste) {
            QApplication::clipboard()->setText(name);
            QTest::keySequence(edit, QKeySequence::Paste);
        } else {
            for (const QChar c : name) {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
                QApplication::sendEvent(edit, &press);
            }
        }
        QCOMPARE(edit->text(), name.left(4));
        QCOMPARE(edit->toolTip(), korvotest::Utf8(TextId::NameBytesLimit));
        QTest::keyClick(edit, Qt::Key_Return);
        QVERIFY(page->IsRowChecked(0));
        QCOMPARE(page->CellText(0, Col::kColName).size(), std::size_t{8});
        run.receiver.Drain();

        QTest::mouseClick(page->ApplyButton(), Qt::LeftButton);
        QCOMPARE(korvotest::Cameras(*run)[0].state, DeviceStatus{kStatusNameInvalid});
        QCOMPARE(MessageCell(*page, 0), EditedMessage(TextId::NameInvalid));  // kept, not written
        QVERIFY(!page->IsRowChecked(0));
        std::vector<std::string> sent = run.receiver.Drain();
        std::erase(sent, BuildNetworkInquiry());
        QVERIFY(sent.empty());
    }

    // An address box refuses what no address holds, and says why.
    void addressBoxSaysWhyAKeyIsRefused_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::newRow("IP address, letter") << int(Col::kColIp) << QStringLiteral("x");
        QTest::newRow("subnet mask, Chinese") << int(Col::kColMask) << QString::fromUtf8("\xE4\xB8\xAD");
        QTest::newRow("gateway, space") << int(Col::kColGateway) << QStringLiteral(" ");
    }
    void addressBoxSaysWhyAKeyIsRefused()
    {
        QFETCH(int, column);
        QFETCH(QString, typed);
        WindowRun run(Settings{});
        CameraListPage* page = run->CameraPage();
        FeedAll(*run, {NetworkReply(korvotest::Mac(1), "10.7.0.1", "IPCARD", "cam")});
        InPlaceLineEdit* edit = korvotest::OpenEditor(*page->Grid(), 0, column);
        QVERIFY(edit != nullptr);
        QCOMPARE(edit->toolTip(), QString());
        QTest::keyClick(edit, Qt::Key_End);
        const QString before = edit->text();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, typed);
        QApplication::sendEvent(edit, &press);
        QCOMPARE(edit->text(), before);
        QVERIFY(!edit->toolTip().isEmpty());
        QCOMPARE(edit->toolTip(), korvotest::Utf8(TextId::AddressCharactersOnly));
        QCOMPARE(QToolTip::text(), korvotest::Utf8(TextId::AddressCharactersOnly));
        QTest::keyClicks(edit, QStringLiteral("9"));
        QCOMPARE(edit->text(), before + QStringLiteral("9"));
        QTest::keyClick(edit, Qt::Key_Escape);
        QCOMPARE(QByteArray::fromStdString(page->CellText(0, column)), before.toLatin1());
    }

    // Apply: check failures and conflicts are unticked and labelled, one
    // warning box for the conflicts; the valid row is sent and, unanswered,
    // ends as "Setup was failed." with its tick and Apply enabled.
    void applyChecksConflictsAndUnansweredRows()
    {
        Settings settings;
        settings.networkSettingResponse = 200;
        WindowRun run(settings);
        CameraListPage* page = run->CameraPage();
        EditableGrid& grid = *page->Grid();
        FeedAll(*run, {NetworkReply(korvotest::Mac(1), "10.7.0.1", "IPCARD", "comma"),
                       NetworkReply(korvotest::Mac(2), "10.7.0.2", "IPCARD", "host"),
                       NetworkReply(korvotest::Mac(3), "10.7.0.3", "IPCARD", "twin1"),
                       NetworkReply(korvotest::Mac(4), "10.7.0.4", "IPCARD", "twin2"),
                       NetworkReply(korvotest::Mac(5), "10.7.0.5", "IPCARD", "valid")});
        auto row = [&](int n) { return RowOfMac(*page, korvotest::Mac(n)); };

        QVERIFY(korvotest::TypeIntoCell(grid, row(1), Col::kColName, QStringLiteral("a,b")));
        QVERIFY(korvotest::TypeIntoCell(grid, row(2), Col::kColIp, QStringLiteral("10.7.0.255")));
        QVERIFY(korvotest::TypeIntoCell(grid, row(3), Col::kColIp, QStringLiteral("10.7.0.50")));
        QVERIFY(korvotest::TypeIntoCell(grid, row(4), Col::kColIp, QStringLiteral("10.7.0.50")));
        QVERIFY(korvotest::TypeIntoCell(grid, row(5), Col::kColName, QStringLiteral("renamed")));
        for (int n = 1; n <= 5; ++n) {
            QVERIFY(page->IsRowChecked(row(n)));
        }
        QVERIFY(page->ApplyButton()->isEnabled());

        QTest::mouseClick(page->ApplyButton(), Qt::LeftButton);

        const auto cameras = korvotest::Cameras(*run);
        QCOMPARE(cameras[0].state, DeviceStatus{7});
        QCOMPARE(MessageCell(*page, row(1)), korvotest::Utf8(TextId::NameCharactersUnavailable));
        QCOMPARE(cameras[1].state, DeviceStatus{8});  // the broadcast address of its subnet
        QCOMPARE(MessageCell(*page, row(2)), korvotest::Utf8(TextId::IpAddressInvalid));
        QCOMPARE(cameras[2].state, DeviceStatus{1});
        QCOMPARE(cameras[3].state, DeviceStatus{1});
        // The conflicting address stays in the cell, not written.
        QCOMPARE(MessageCell(*page, row(3)), EditedMessage(TextId::IpAddressConflicted));
        QCOMPARE(BoxesWith(*m_dialogs.get(), TextId::SameIpAddressesSkipped), std::size_t{1});
        for (int n = 1; n <= 4; ++n) {
            QVERIFY2(!page->IsRowChecked(row(n)), qPrintable(QString::number(n)));
        }

        // Only the valid row went out; nobody answered.
        std::vector<std::string> sent = run.receiver.Drain();
        std::erase(sent, BuildNetworkInquiry());  // the start-up inquiry
        QCOMPARE(sent.size(), std::size_t{1});
        QCOMPARE(sent[0], BuildNetworkSetting(korvotest::Mac(5), "10.7.0.5", "255.255.255.0", "0.0.0.0", "renamed"));
        QCOMPARE(korvotest::Cameras(*run)[4].state, DeviceStatus{5});
        QCOMPARE(MessageCell(*page, row(5)), EditedMessage(TextId::SetupFailed));
        QCOMPARE(page->FailureNoteOfRow(row(5)), QStringLiteral("no answer within 1 s"));
        QVERIFY(page->IsRowChecked(row(5)));
        QVERIFY(page->ApplyButton()->isEnabled());
        QVERIFY(page->UpdatesPending());
        // The colours come from the status.
        QCOMPARE(ListPage::GetStatusColor(page->GetRowStatus(row(3))), QColor(255, 100, 100));
    }

    // File > Export: the proposed name, the file's bytes in on-screen order
    // with unapplied edits, the log entries and the outcome text.
    void exportWritesTheRowsAsShown()
    {
        korvotest::LogCapture log;
        WindowRun run(Settings{});
        CameraListPage* page = run->CameraPage();
        FeedAll(*run, {NetworkReply(korvotest::Mac(1), "10.0.0.10", "IPCARD", "b"),
                       NetworkReply(korvotest::Mac(2), "10.0.0.9", "IPCARD", "c")});
        korvotest::ClickHeader(*page->Grid(), Col::kColIp);
        QVERIFY(korvotest::TypeIntoCell(*page->Grid(), 0, Col::kColName, QStringLiteral("edited")));

        const QString path = m_folder.filePath(QStringLiteral("out.CSV"));
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old content that is longer than the new one............................................");
        old.close();
        m_dialogs->QueueFileAnswer(path);
        run->OnCommand(ID_FILE_EXPORT);

        QCOMPARE(m_dialogs->FileRequests().size(), std::size_t{1});
        const auto& request = m_dialogs->FileRequests()[0];
        QVERIFY(request.save);
        QCOMPARE(request.request.initialPath, m_folder.path() + QStringLiteral("/CameraList_201712011530.CSV"));
        QCOMPARE(request.request.filters,
                 (QStringList{QStringLiteral("CSV File (*.CSV)"), QStringLiteral("All File (*.*)")}));
        QCOMPARE(request.request.defaultSuffix, QStringLiteral("CSV"));

        QCOMPARE(FileBytes(path), QByteArray("Camera Name,MAC Address,IP Address,Subnet Mask,Gateway address,Version\r\n"
                                             "edited,02-00-00-00-00-02,10.0.0.9,255.255.255.0,0.0.0.0,9.87\r\n"
                                             "b,02-00-00-00-00-01,10.0.0.10,255.255.255.0,0.0.0.0,9.87\r\n"));
        QCOMPARE(run->StatusText(2), korvotest::Utf8(TextId::ExportSucceeded));
        QCOMPARE(log.Count("[FileExport]FileName=" + path.toStdString() + "\n", CRLog::kSymptom), std::size_t{1});
        QCOMPARE(log.Count("Export file close complete\n", CRLog::kSymptom), std::size_t{1});
        QVERIFY(page->ApplyButton()->isEnabled());  // exporting applies nothing

        // Cancelled: nothing written, nothing said.
        run->SetStatusText(2, "");
        run->OnCommand(ID_FILE_EXPORT);
        QCOMPARE(m_dialogs->FileRequests().size(), std::size_t{2});
        QCOMPARE(run->StatusText(2), QString());
    }

    // The Controller page's file: its own header and name; an empty list
    // gives the header only; an empty answer takes the proposed name.
    void exportOfAnEmptyControllerList()
    {
        WindowRun run(Settings{});
        run->TabBar()->setCurrentIndex(1);
        QCOMPARE(static_cast<ListPage*>(run->ControllerPage()), run->ActivePage());
        m_dialogs->QueueFileAnswer(QString());
        run->OnCommand(ID_FILE_EXPORT);
        const QString proposed = m_folder.path() + QStringLiteral("/ControllerList_201712011530.CSV");
        QCOMPARE(m_dialogs->FileRequests().at(0).request.initialPath, proposed);
        QCOMPARE(FileBytes(proposed),
                 QByteArray("Controller Name,MAC Address,IP Address,Subnet Mask,Gateway address,Version\r\n"));
        QCOMPARE(run->StatusText(2), korvotest::Utf8(TextId::ExportSucceeded));
    }

    // Folder and file names outside the system's 8-bit code page (a folder
    // named in Chinese on an English Windows): the name proposed in that
    // folder and a name chosen there are the files written.
    void exportUnderAFolderNamedInChinese()
    {
        const QString folder = m_folder.filePath(QString::fromUtf8("现场 Ämter"));
        QVERIFY(QDir().mkpath(folder));
#ifdef Q_OS_WIN
        QFile marker(folder + QStringLiteral("/portable"));
        QVERIFY(marker.open(QIODevice::WriteOnly));
#endif
        FileOperation::SetProgramFolderOverride(folder.toUtf8().toStdString() + "/");
        WindowRun run(Settings{});
        FeedAll(*run, {NetworkReply(korvotest::Mac(1), "10.0.0.10", "IPCARD", "b")});

        const QString proposed = folder + QStringLiteral("/CameraList_201712011530.CSV");
        const QString chosen = folder + QString::fromUtf8("/摄像机列表.CSV");
        for (const QString& answer : {QString(), chosen}) {
            m_dialogs->QueueFileAnswer(answer);
            run->SetStatusText(2, "");
            run->OnCommand(ID_FILE_EXPORT);
            QCOMPARE(m_dialogs->FileRequests().back().request.initialPath, proposed);
            const QString written = answer.isEmpty() ? proposed : answer;
            QVERIFY2(FileBytes(written).startsWith("Camera Name,MAC Address"), qPrintable(written));
            QCOMPARE(run->StatusText(2), korvotest::Utf8(TextId::ExportSucceeded));
        }
    }

    // A reply still waiting to be merged when a page's Refresh empties the
    // page can land on it inside the Refresh's wait, before the inquiry goes
    // out. The inquiry empties the page's list in the store, and the page's
    // rows with it, so its answers list each device once and every row
    // stands for the stored record. Played here with a row that is on the
    // page when the inquiry goes out, as the wait's worker sends it.
    void thePageInquiryEmptiesRowsLeftOnThePage()
    {
        WindowRun run(Settings{});
        run->TabBar()->setCurrentIndex(1);
        const std::string controller = NetworkReply(korvotest::Mac(1, 1), "10.0.1.10", "CONTROLLER", "c");
        FeedAll(*run, {controller});
        ControllerListPage* page = run->ControllerPage();
        QCOMPARE(page->RowCount(), 1);

        Send<msg::SendNetworkInquiry>(run->Target(), BuildNetworkInquiry());
        QCOMPARE(page->RowCount(), 0);
        QVERIFY(korvotest::Controllers(*run).empty());

        FeedAll(*run, {controller});
        QCOMPARE(page->RowCount(), 1);
        QCOMPARE(page->CellText(0, Col::kColMac), korvotest::Mac(1, 1));
        QCOMPARE(korvotest::Controllers(*run).size(), std::size_t{1});
        QCOMPARE(page->ItemDataOfRow(0), 0);
        QCOMPARE(run->StatusText(1), QStringLiteral("Controller:1"));
    }

    // A file that cannot be created: box CsvNotOpened, pane ExportFailed, and the page
    // keeps its rows, edits and pending state.
    void exportToAFileThatCannotBeCreated()
    {
        WindowRun run(Settings{});
        CameraListPage* page = run->CameraPage();
        FeedAll(*run, {NetworkReply(korvotest::Mac(1), "10.0.0.10", "IPCARD", "b")});
        QVERIFY(korvotest::TypeIntoCell(*page->Grid(), 0, Col::kColName, QStringLiteral("kept")));
        m_dialogs->QueueFileAnswer(m_folder.filePath(QStringLiteral("no/such/folder/x.CSV")));
        run->OnCommand(ID_FILE_EXPORT);
        QCOMPARE(BoxesWith(*m_dialogs.get(), TextId::CsvNotOpened), std::size_t{1});
        QCOMPARE(m_dialogs->Messages().back().icon, platform::MsgBoxIcon::Exclamation);
        QCOMPARE(run->StatusText(2), korvotest::Utf8(TextId::ExportFailed));
        QCOMPARE(page->CellText(0, Col::kColName), std::string("kept"));
        QVERIFY(page->IsRowChecked(0));
        QVERIFY(page->ApplyButton()->isEnabled());
    }

#ifndef _WIN32
    // Lines that cannot be written (no file may grow past 100 bytes here:
    // the header fits, the device line does not) make the export fail
    // visibly instead of reporting success, and the previous file stays as
    // it was. (A file size limit is POSIX's RLIMIT_FSIZE; Windows has no such
    // limit a test could set.)
    void exportThatCannotWriteItsLines()
    {
        korvotest::LogCapture log;
        WindowRun run(Settings{});
        FeedAll(*run, {NetworkReply(korvotest::Mac(1), "10.0.0.10", "IPCARD", "b")});
        const QString path = m_folder.filePath(QStringLiteral("small.CSV"));
        const QByteArray previous = "the previous export\r\n";
        QVERIFY(korvotest::WriteFile(path, previous));
        m_dialogs->QueueFileAnswer(path);
        {
            korvotest::FileSizeLimit limit(100);
            QVERIFY(limit.Active());
            run->OnCommand(ID_FILE_EXPORT);
        }
        QCOMPARE(FileBytes(path), previous);
        QCOMPARE(run->StatusText(2), korvotest::Utf8(TextId::ExportFailed));
        QCOMPARE(log.Count("[FileExport]A line could not be written.\n", CRLog::kSymptom), std::size_t{1});
        QCOMPARE(log.Count("Export file close complete\n", CRLog::kSymptom), std::size_t{0});
    }
#endif

    // Labels and buttons show their whole text in either language, at their
    // laid-out places.
    void noTextIsCutOff_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << QStringLiteral("en");
        QTest::newRow("Chinese") << QStringLiteral("cn");
    }
    void noTextIsCutOff()
    {
        QFETCH(QString, language);
        WindowRun run(korvotest::Simulated(language.toStdString()));
        for (int tab : {0, 1}) {
            run->TabBar()->setCurrentIndex(tab);
            auto* page = static_cast<DeviceListPage*>(run->ActivePage());
            QVERIFY(page->isVisible());
            const ControlId labelId = page->Kind() == PageKind::Camera ? ControlId::CameraListLabel : ControlId::ControllerListLabel;
            auto* label = qobject_cast<QLabel*>(page->Control(labelId));
            QVERIFY(label != nullptr);
            QCOMPARE(label->pos(), QPoint(20, 10));
            QVERIFY2(label->width() >= label->fontMetrics().horizontalAdvance(label->text()), qPrintable(label->text()));
            QVERIFY(label->width() >= 80 && label->height() >= 20);
            for (QPushButton* button : {page->RefreshButton(), page->IpAssignButton(), page->ApplyButton()}) {
                QVERIFY2(button->width() >= button->sizeHint().width(), qPrintable(button->text()));
                QCOMPARE(button->y(), page->height() - 30);
            }
            QCOMPARE(page->ApplyButton()->x(), page->width() - 100);
            QCOMPARE(page->Grid()->geometry().top(), label->geometry().bottom() + 1);

            // Columns: titles and widths; the Controller page names column 1 with its own string.
            EditableGrid& grid = *page->Grid();
            QCOMPARE(grid.GridColumnCount(), 8);
            const std::optional<TextId> titles[] = {std::nullopt,
                                                    page->Kind() == PageKind::Camera ? TextId::Name : TextId::ControllerName,
                                                    TextId::MacAddress, TextId::IpAddress, TextId::SubnetMask,
                                                    TextId::GatewayAddress, TextId::VersionColumn, TextId::MessageColumn};
            const int widths[] = {25, 110, 130, 110, 110, 110, 50};
            for (int column = 0; column < 8; ++column) {
                QCOMPARE(grid.headerItem()->text(column), !titles[column] ? QString() : korvotest::Utf8(*titles[column]));
                if (column < 7) {
                    QCOMPARE(grid.columnWidth(column), widths[column]);
                }
            }
            // Only the Controller grid hides its selection without the focus.
            const QPalette palette = grid.palette();
            QCOMPARE(palette.color(QPalette::Inactive, QPalette::Highlight) ==
                         palette.color(QPalette::Active, QPalette::Base),
                     page->Kind() == PageKind::Controller);
        }
        QCOMPARE(qobject_cast<QLabel*>(run->ControllerPage()->Control(ControlId::ControllerListLabel))->text(),
                 korvotest::Utf8(TextId::ControllerListLabel));
    }
};

KORVO_WINDOW_TEST_MAIN(ListPagesTest)
#include "test_list_pages.moc"
