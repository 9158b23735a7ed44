// File > Import on the Camera and Controller pages, driven through the
// window's menu command with the file dialog and every box answered by the
// scripted dialog service: a list file or plan loads its names and
// addresses as ticked edits, the devices that did not answer are named, a
// file with problems says every one and loads nothing.
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/MainWindowTestSupport.h"
#include "tests/ui/pages/ListPageRows.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QPushButton>
#include <QTabBar>

#include <string>
#include <vector>

#include "texts/MenuTexts.h"
#include "texts/StringTable.h"
#include "ui/qt/pages/CameraListPage.h"
#include "ui/qt/pages/ControllerListPage.h"

using namespace korvo;
using korvotest::FeedAll;
using korvotest::NetworkReply;
using korvotest::Settings;
using korvotest::WindowRun;

namespace {

using Col = DeviceListPage::Column;

using korvotest::RowOfMac;

// "name ip mask gateway [ticked] [edited]" of the device's row.
std::string RowSummary(const DeviceListPage& page, const std::string& mac)
{
    const int row = RowOfMac(page, mac);
    if (row < 0) {
        return "<no row>";
    }
    std::string text = page.CellText(row, Col::kColName) + " " + page.CellText(row, Col::kColIp) + " " +
                       page.CellText(row, Col::kColMask) + " " + page.CellText(row, Col::kColGateway);
    if (page.IsRowChecked(row)) {
        text += " ticked";
    }
    if (page.IsRowEdited(row)) {
        text += " edited";
    }
    return text;
}

}  // namespace

class ListImportTest : public QObject {
    Q_OBJECT

private:
    korvotest::TestDialogs m_dialogs;
    QTemporaryDir m_folder;

    QString WriteFile(const char* name, const QByteArray& bytes)
    {
        const QString path = m_folder.filePath(QString::fromLatin1(name));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            return {};
        }
        return path;
    }

private Q_SLOTS:
    void init() { m_dialogs.Install(); }
    void cleanup() { m_dialogs.Remove(); }

    // The list file that Export writes (CR LF), edited in a spreadsheet:
    // changed cells become edits of the rows of those MAC addresses, each
    // ticked; an unchanged row is left; a device on no row is named.
    void cameraListFileLoadsTickedEdits()
    {
        WindowRun run(Settings{});
        CameraListPage* page = run->CameraPage();
        const std::string a = korvotest::Mac(1), b = korvotest::Mac(2), c = korvotest::Mac(3);
        FeedAll(*run, {NetworkReply(a, "10.1.0.1", "IPCARD", "a"), NetworkReply(b, "10.1.0.2", "IPCARD", "b"),
                       NetworkReply(c, "10.1.0.3", "IPCARD", "c")});
        QCOMPARE(page->RowCount(), 3);
        QVERIFY(run->IsMenuFlagSet(kFlagImport));
        QVERIFY(!page->ApplyButton()->isEnabled());

        const QString path = WriteFile(
            "cameras.csv", QByteArray("Camera Name,MAC Address,IP Address,Subnet Mask,Gateway address,Version\r\n") +
                               "LOBBY," + QByteArray::fromStdString(a) + ",10.1.0.21,255.255.0.0,10.1.0.254,9.87\r\n" +
                               "b," + QByteArray::fromStdString(b) + ",10.1.0.2,255.255.255.0,0.0.0.0,9.87\r\n" +
                               "GATE,02-00-00-00-00-99,10.1.0.99,255.255.255.0,0.0.0.0,\r\n");
        QVERIFY(!path.isEmpty());
        m_dialogs->QueueFileAnswer(path);
        run->OnCommand(ID_FILE_IMPORT);

        QCOMPARE(m_dialogs->FileRequests().size(), std::size_t{1});
        QVERIFY(!m_dialogs->FileRequests()[0].save);
        QCOMPARE(RowSummary(*page, a), std::string("LOBBY 10.1.0.21 255.255.0.0 10.1.0.254 ticked edited"));
        QCOMPARE(RowSummary(*page, b), std::string("b 10.1.0.2 255.255.255.0 0.0.0.0"));
        QCOMPARE(RowSummary(*page, c), std::string("c 10.1.0.3 255.255.255.0 0.0.0.0"));
        QVERIFY(page->ApplyButton()->isEnabled());
        QVERIFY(page->UpdatesPending());
        // The device that did not answer is named, by line and MAC address.
        QCOMPARE(m_dialogs->Messages().size(), std::size_t{1});
        QCOMPARE(m_dialogs->Messages()[0].text,
                 QStringLiteral("1 devices of the file did not answer; they have no row in the list:\n"
                                "Line 4: 02-00-00-00-00-99 GATE"));
        QCOMPARE(run->StatusText(2), QStringLiteral("Imported: 1 rows edited, 1 not answered."));
    }

    // A site plan on the Controller page: its controller rows only, by MAC
    // address in any letter case; nothing said of silent devices when all
    // of the page's kind answered.
    void sitePlanOnTheControllerPage()
    {
        WindowRun run(Settings{});
        run->TabBar()->setCurrentIndex(1);
        ControllerListPage* page = run->ControllerPage();
        const std::string ctl = korvotest::Mac(1, 1);
        FeedAll(*run, {NetworkReply(ctl, "10.0.1.10", "CONTROLLER", "c")});
        QCOMPARE(page->RowCount(), 1);
        QString lowerMac = QString::fromStdString(ctl).toLower();
        const QString path = WriteFile(
            "plan.csv", QByteArray("Label;MAC Address;Camera Name;IP Address;Controller;Position\n") +
                            "front;" + lowerMac.toLatin1() + ";CTL01;10.0.1.100;;\n" +
                            "door;02-00-00-00-00-01;CAM001;10.0.1.11;CTL01;Group1-1\n");
        m_dialogs->QueueFileAnswer(path);
        run->OnCommand(ID_FILE_IMPORT);
        QCOMPARE(RowSummary(*page, ctl), std::string("CTL01 10.0.1.100 255.255.255.0 0.0.0.0 ticked edited"));
        QVERIFY(m_dialogs->Messages().empty());
        QCOMPARE(run->StatusText(2), QStringLiteral("Imported: 1 rows edited, 0 not answered."));
    }

    // Every problem at once, line and column, in the window's language;
    // nothing is loaded, not even the rows without problems.
    void aFileWithProblemsLoadsNothing_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("expected");
        QTest::newRow("English") << QStringLiteral("en")
                                 << QStringLiteral("Import was failed. Nothing was loaded: the file has 2 problems.\n"
                                                   "Line 3, IP Address: not an IP address \"10.1.0\"\n"
                                                   "Line 4, MAC Address: the MAC address is missing");
        QTest::newRow("Chinese") << QStringLiteral("cn")
                                 << QStringLiteral("导入失败，未载入任何内容：文件有 2 个问题。\n"
                                                   "第 3 行，IP Address：不是有效IP地址 \"10.1.0\"\n"
                                                   "第 4 行，MAC Address：缺少MAC地址");
    }
    void aFileWithProblemsLoadsNothing()
    {
        QFETCH(QString, language);
        QFETCH(QString, expected);
        SetUiLanguage(LanguageFromSetting(language.toStdString()));
        Settings settings;
        settings.language = language.toStdString();
        WindowRun run(settings);
        CameraListPage* page = run->CameraPage();
        const std::string a = korvotest::Mac(1), b = korvotest::Mac(2);
        FeedAll(*run, {NetworkReply(a, "10.1.0.1", "IPCARD", "a"), NetworkReply(b, "10.1.0.2", "IPCARD", "b")});
        const QString path = WriteFile(
            "bad.csv", QByteArray("MAC Address,Camera Name,IP Address\n") + QByteArray::fromStdString(a) +
                           ",GOOD,10.1.0.31\n" + QByteArray::fromStdString(b) + ",BAD,10.1.0\n,NOMAC,10.1.0.33\n");
        m_dialogs->QueueFileAnswer(path);
        run->OnCommand(ID_FILE_IMPORT);
        QCOMPARE(m_dialogs->Messages().size(), std::size_t{1});
        QCOMPARE(m_dialogs->Messages()[0].text, expected);
        QCOMPARE(m_dialogs->Messages()[0].icon, platform::MsgBoxIcon::Exclamation);
        QCOMPARE(RowSummary(*page, a), std::string("a 10.1.0.1 255.255.255.0 0.0.0.0"));
        QCOMPARE(RowSummary(*page, b), std::string("b 10.1.0.2 255.255.255.0 0.0.0.0"));
        QVERIFY(!page->ApplyButton()->isEnabled());
        QCOMPARE(run->StatusText(2), korvotest::Utf8(TextId::ImportFailed));
    }

    // A file that is not there: said, nothing loaded; a cancelled dialog
    // does nothing at all.
    void aMissingFileOrACancelledDialog()
    {
        WindowRun run(Settings{});
        FeedAll(*run, {NetworkReply(korvotest::Mac(1), "10.1.0.1", "IPCARD", "a")});
        m_dialogs->QueueFileAnswer(std::nullopt);
        run->OnCommand(ID_FILE_IMPORT);
        QVERIFY(m_dialogs->Messages().empty());
        m_dialogs->QueueFileAnswer(m_folder.filePath(QStringLiteral("none.csv")));
        run->OnCommand(ID_FILE_IMPORT);
        QCOMPARE(m_dialogs->Messages().size(), std::size_t{1});
        QCOMPARE(m_dialogs->Messages()[0].text, korvotest::Utf8(TextId::CsvNotOpened));
        QCOMPARE(run->StatusText(2), korvotest::Utf8(TextId::ImportFailed));
        QVERIFY(!run->CameraPage()->IsRowChecked(0));
    }
};

KORVO_WINDOW_TEST_MAIN(ListImportTest)
#include "test_list_page_import.moc"
