// End to end, in the tool namespace of scripts/netns.sh with its second card
// (--second-card): card A "ktool" leads to devsim fleet A in the device
// namespace, card B "ktool2" to fleet B in the second device namespace. The
// Network menu lists All cards, System's choice and both cards; all cards,
// the default, find both fleets and the title says two cards are in use, and
// a setting for a device behind B leaves through B only (A receives nothing);
// the system's choice finds what the system's route reaches (A); card A
// lists only fleet A and sends nothing to B (devsim on B counts the
// datagrams it received); card B then lists only fleet B; the choice is in
// the settings file and holds at the next start, "Interface=" as written
// before all cards were offered still meaning the system's choice; a card
// that goes away makes the next send fail visibly and another card
// recovers; a remembered card that is missing at start-up falls back to all
// cards with a message; a choice that cannot be written to the settings file
// warns.
// With KORVO_SCREENSHOT_DIR set, the open menu is saved there in English and
// Chinese.
#include "tests/e2e/E2eSupport.h"
#include "tests/e2e/E2eWindow.h"

#include "protocol/UdpClient.h"
#include "texts/StringTable.h"
#include "ui/qt/app/Application.h"
#include "ui/qt/camtable/CameraTablePage.h"
#include "ui/qt/mainwindow/MainWindow.h"
#include "ui/qt/pages/CameraListPage.h"
#include "tests/support/GridDriver.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QTabBar>
#include <QtTest>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

#include "tests/e2e/E2eTestMain.h"

using namespace korvo;

namespace {

constexpr int kFleetACameras = 3;
const std::vector<std::string> kFleetAArguments = {"--count-cameras", "3", "--count-controllers", "1"};
const char* const kFleetB =
    "camera mac=02-00-00-00-20-01 name=B1 ip=10.231.1.11\n"
    "camera mac=02-00-00-00-20-02 name=B2 ip=10.231.1.12\n";
const QByteArray kBaseSettings = "[Language]\r\nLanguage=en\r\n[DebugUdp]\r\nDebugUdpFlg=0\r\n";

// The MAC addresses the Camera page shows.
std::set<std::string> ShownMacs(const DeviceListPage& page)
{
    std::set<std::string> macs;
    for (int row = 0; row < page.RowCount(); ++row) {
        macs.insert(page.CellText(row, DeviceListPage::kColMac));
    }
    return macs;
}

bool AllFromFleetA(const std::set<std::string>& macs)
{
    for (const std::string& mac : macs) {
        if (mac.rfind("02-4B-56-", 0) != 0) {
            return false;
        }
    }
    return macs.size() == static_cast<std::size_t>(kFleetACameras);
}

bool IsFleetB(const std::set<std::string>& macs)
{
    return macs == std::set<std::string>{"02-00-00-00-20-01", "02-00-00-00-20-02"};
}

// Both fleets, each camera once.
bool IsBothFleets(const std::set<std::string>& macs)
{
    std::set<std::string> fleetA;
    std::set<std::string> fleetB;
    for (const std::string& mac : macs) {
        (mac.rfind("02-4B-56-", 0) == 0 ? fleetA : fleetB).insert(mac);
    }
    return AllFromFleetA(fleetA) && IsFleetB(fleetB);
}

// devsim's closing line: "devsim: N datagrams received, ...".
long DatagramsReceived(const std::string& stderrPath)
{
    std::ifstream in(stderrPath);
    std::string line;
    long count = -1;
    while (std::getline(in, line)) {
        long n = 0;
        if (std::sscanf(line.c_str(), "devsim: %ld datagrams received", &n) == 1) {
            count = n;
        }
    }
    return count;
}

QStringList MenuTexts(QMenu* menu)
{
    QStringList texts;
    for (QAction* action : menu->actions()) {
        texts << action->text() + (action->isChecked() ? QStringLiteral(" *") : QString());
    }
    return texts;
}

bool LogHas(const std::string& text)
{
    for (const auto& entry : korvotest::LogCapture::Instance().Entries()) {
        if (entry.text.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

QString Text(TextId id)
{
    return QString::fromUtf8(LoadText(id));
}

// The window with its Network menu open, as one picture.
void SaveOpenMenu(MainWindow& window, const QString& path)
{
    QMenu* menu = window.NetworkMenu();
    const QRect item = window.MenuBar()->actionGeometry(menu->menuAction());
    menu->popup(window.MenuBar()->mapToGlobal(item.bottomLeft()));
    QTRY_VERIFY(menu->isVisible());
    QPixmap picture = window.grab();
    QPainter painter(&picture);
    painter.drawPixmap(window.mapFromGlobal(menu->pos()), menu->grab());
    painter.end();
    menu->hide();
    QVERIFY(picture.save(path));
}

}  // namespace

class TestE2eNetworkCard : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(std::getenv("KORVO_DEVICE2_NS") != nullptr, "run through netns.sh run --second-card");
        std::string why;
        QVERIFY2(m_fleetA.Start(kFleetAArguments, why), why.c_str());
        m_fleetBFile = korvotest::WriteTempFile(kFleetB);
        m_fleetBErr = korvotest::WriteTempFile("");
        QVERIFY(StartFleetB());
        korvotest::LogCapture::Instance().Clear();
    }

    // Before the end-to-end run, which removes card B: the picture shows both cards.
    void chineseMenu()
    {
        korvotest::E2eWindow window("[Language]\r\nLanguage=cn\r\n[DebugUdp]\r\nDebugUdpFlg=0\r\n");
        QVERIFY(window.Ready());
        QCOMPARE(window->NetworkMenu()->title(), QString::fromUtf8("网络(&N)"));
        QCOMPARE(window->NetworkMenu()->actions().value(0)->text(), QString::fromUtf8("所有网卡(&C)"));
        QCOMPARE(window->NetworkMenu()->actions().value(1)->text(), QString::fromUtf8("系统选择(&S)"));
        QTRY_COMPARE_WITH_TIMEOUT(window->CameraPage()->RowCount(), kFleetACameras + 2, 15000);
        QVERIFY2(window->windowTitle().endsWith(QString::fromUtf8("(2个网卡: 10.231.0.1, 10.231.1.1)")),
                 qPrintable(window->windowTitle()));
        if (const char* folder = std::getenv("KORVO_SCREENSHOT_DIR")) {
            SaveOpenMenu(*window, QString::fromLocal8Bit(folder) + QStringLiteral("/network-menu-cn.png"));
        }
    }

    void cardChoiceEndToEnd()
    {
        QByteArray remembered;
        {
            korvotest::E2eWindow window(kBaseSettings);
            QVERIFY(window.Ready());
            // Nothing remembered: all cards, both fleets, each camera once.
            QTRY_COMPARE_WITH_TIMEOUT(window->StatusText(0), QStringLiteral("Camera:%1").arg(kFleetACameras + 2),
                                      15000);
            QCOMPARE(window->NetworkCardInUse(), std::string("*"));
            QVERIFY(IsBothFleets(ShownMacs(*window->CameraPage())));
            QVERIFY2(window->windowTitle().endsWith(QStringLiteral("(2 cards: 10.231.0.1, 10.231.1.1)")),
                     qPrintable(window->windowTitle()));
            QVERIFY(LogHas("Network card: all cards (ktool \xE2\x80\x94 10.231.0.1/24, ktool2 \xE2\x80\x94 10.231.1.1/24)"));
            // Each row says which card its device is behind: fleet B's
            // addresses are in card B's subnet; fleet A's factory addresses
            // are in none (reached by broadcast only).
            for (int row = 0; row < window->CameraPage()->RowCount(); ++row) {
                const bool fleetB = window->CameraPage()->CellText(row, DeviceListPage::kColMac).rfind("02-00-00", 0) == 0;
                QCOMPARE(window->CameraPage()->Grid()->topLevelItem(row)->toolTip(DeviceListPage::kColIp),
                         fleetB ? QString::fromUtf8("Network card: ktool2 \xE2\x80\x94 10.231.1.1/24")
                                : Text(TextId::DeviceOnNoCard));
            }
            // A setting leaves only through its device's card: B1 (behind
            // card B) is renamed and acknowledges, and fleet A, behind card
            // A, receives nothing meanwhile (its devsim counts the datagrams).
            {
                const std::string fleetAErr = korvotest::WriteTempFile("");
                std::string why;
                m_fleetA.Stop();
                QVERIFY2(m_fleetA.Start(kFleetAArguments, why, "KORVO_DEVICE_NS", fleetAErr), why.c_str());
                CameraListPage* page = window->CameraPage();
                const int row = korvotest::RowOfMac(*page, "02-00-00-00-20-01");
                QVERIFY(row >= 0);
                QVERIFY(korvotest::TypeIntoCell(*page->Grid(), row, DeviceListPage::kColName, QStringLiteral("B1NEW")));
                QTest::mouseClick(page->ApplyButton(), Qt::LeftButton);
                QTRY_COMPARE_WITH_TIMEOUT(page->Grid()->topLevelItem(row)->text(DeviceListPage::kColMessage),
                                          Text(TextId::SetupSucceeded), 10000);
                m_fleetA.Stop();
                QCOMPARE(DatagramsReceived(fleetAErr), 0L);
                QVERIFY2(m_fleetA.Start(kFleetAArguments, why), why.c_str());
            }
            QMenu* menu = window->NetworkMenu();
            QVERIFY(menu != nullptr);
            Q_EMIT menu->aboutToShow();
            const QStringList texts = MenuTexts(menu);
            QCOMPARE(texts.value(0), Text(TextId::NetworkAllCards) + QStringLiteral(" *"));
            QCOMPARE(texts.value(1), Text(TextId::NetworkSystemsChoice));
            QVERIFY2(texts.contains(QString::fromUtf8("ktool \xE2\x80\x94 10.231.0.1/24")), qPrintable(texts.join(QLatin1Char('|'))));
            QVERIFY2(texts.contains(QString::fromUtf8("ktool2 \xE2\x80\x94 10.231.1.1/24")), qPrintable(texts.join(QLatin1Char('|'))));
            // The four choices, then the simulation switch (off: real devices here).
            QCOMPARE(texts.size(), 6);
            QCOMPARE(texts.value(5), Text(TextId::SimulationMenuItem));
            // Between Edit and Language.
            QCOMPARE(window->MenuBar()->actions().at(2)->menu(), menu);
            if (const char* folder = std::getenv("KORVO_SCREENSHOT_DIR")) {
                SaveOpenMenu(*window, QString::fromLocal8Bit(folder) + QStringLiteral("/network-menu-en.png"));
            }

            // The system's choice: as before cards could be chosen, the
            // system's route leads to fleet A.
            QVERIFY(window->ChooseNetworkCard(""));
            QTRY_VERIFY_WITH_TIMEOUT(AllFromFleetA(ShownMacs(*window->CameraPage())), 10000);
            QVERIFY(window->NetworkCardInUse().empty());
            QVERIFY(LogHas("Network card: system's choice"));

            // Card A: only fleet A, and nothing reaches B.
            QVERIFY(RestartFleetB());
            QVERIFY(window->ChooseNetworkCard("ktool"));
            QTRY_VERIFY_WITH_TIMEOUT(AllFromFleetA(ShownMacs(*window->CameraPage())), 10000);
            QVERIFY(window->windowTitle().endsWith(QStringLiteral("(10.231.0.1)")));
            QVERIFY(LogHas("Network card: ktool \xE2\x80\x94 10.231.0.1/24"));
            m_fleetB.Stop();
            QCOMPARE(DatagramsReceived(m_fleetBErr), 0L);
            QVERIFY(StartFleetB());

            // Card B after that: only fleet B.
            QVERIFY(window->ChooseNetworkCard("ktool2"));
            QTRY_VERIFY_WITH_TIMEOUT(IsFleetB(ShownMacs(*window->CameraPage())), 10000);
            QVERIFY(window->windowTitle().endsWith(QStringLiteral("(10.231.1.1)")));
            QVERIFY(LogHas("Network card: ktool2 \xE2\x80\x94 10.231.1.1/24"));
            Q_EMIT menu->aboutToShow();
            QVERIFY(MenuTexts(menu).contains(QString::fromUtf8("ktool2 \xE2\x80\x94 10.231.1.1/24 *")));

            // Pending edits: asked first, as Refresh asks; Cancel keeps card and list.
            window->CameraPage()->SetUpdatesPending(true);
            window.Dialogs().QueueMessageBoxAnswer(platform::MsgBoxResult::Cancel);
            QVERIFY(!window->ChooseNetworkCard("ktool"));
            QCOMPARE(window->NetworkCardInUse(), std::string("ktool2"));
            QCOMPARE(window.Dialogs().Messages().size(), std::size_t(1));
            QCOMPARE(window.Dialogs().Messages().front().text, Text(TextId::RefreshDiscardsUpdates));
            QVERIFY(IsFleetB(ShownMacs(*window->CameraPage())));
            QVERIFY(window->CameraPage()->UpdatesPending());
            window.Dialogs().QueueMessageBoxAnswer(platform::MsgBoxResult::Ok);
            QVERIFY(window->ChooseNetworkCard("ktool2"));
            QCOMPARE(window.Dialogs().Messages().size(), std::size_t(2));
            QVERIFY(!window->CameraPage()->UpdatesPending());
            QTRY_VERIFY_WITH_TIMEOUT(IsFleetB(ShownMacs(*window->CameraPage())), 10000);

            // On the Camera Table page a change refreshes the controller list:
            // the controller found at start-up (on A) is not behind B.
            window->TabBar()->setCurrentIndex(2);
            QCOMPARE(window->TablePage()->ControllerChoiceTexts().size(), 1);
            QVERIFY(window->ChooseNetworkCard("ktool2"));
            QCOMPARE(window->StatusText(2), Text(TextId::NoControllerFound));
            QVERIFY(window->TablePage()->ControllerChoiceTexts().isEmpty());
            QVERIFY(window->ChooseNetworkCard("ktool"));
            QCOMPARE(window->TablePage()->ControllerChoiceTexts().size(), 1);
            QVERIFY(window->StatusText(2) != Text(TextId::NoControllerFound));
            QVERIFY(window->ChooseNetworkCard("ktool2"));
            window->TabBar()->setCurrentIndex(0);
            QTRY_VERIFY_WITH_TIMEOUT(IsFleetB(ShownMacs(*window->CameraPage())), 10000);

            QFile ini(window.FilePath(QStringLiteral("KorvoIPSetup.ini")));
            QVERIFY(ini.open(QIODevice::ReadOnly));
            remembered = ini.readAll();
            QVERIFY2(remembered.contains("[Network]") && remembered.contains("Interface=ktool2"),
                     remembered.constData());
        }

        // "Interface=" was written when the system's choice was the only
        // one besides the cards: it keeps meaning that.
        {
            korvotest::E2eWindow window(kBaseSettings + "[Network]\r\nInterface=\r\n");
            QVERIFY(window.Ready());
            QVERIFY(window->NetworkCardInUse().empty());
            QTRY_COMPARE_WITH_TIMEOUT(window->StatusText(0), QStringLiteral("Camera:%1").arg(kFleetACameras), 15000);
            QVERIFY(AllFromFleetA(ShownMacs(*window->CameraPage())));
        }

        // The choice holds at the next start.
        {
            korvotest::E2eWindow window(remembered);
            QVERIFY(window.Ready());
            QCOMPARE(window->NetworkCardInUse(), std::string("ktool2"));
            QTRY_VERIFY_WITH_TIMEOUT(IsFleetB(ShownMacs(*window->CameraPage())), 15000);
            QVERIFY(window->windowTitle().endsWith(QStringLiteral("(10.231.1.1)")));

            // Card B goes away: the next send fails visibly, the tool runs on.
            QCOMPARE(std::system("ip link del ktool2"), 0);
            korvotest::LogCapture::Instance().Clear();
            window->CameraPage()->Refresh();
            QVERIFY(LogHas("Error : sendto"));
            QTRY_COMPARE_WITH_TIMEOUT(window->StatusText(2),
                                      Text(TextId::NetworkSendFailed).replace(QStringLiteral("%s"),
                                                                              QStringLiteral("ktool2")),
                                      5000);
            QCOMPARE(window->CameraPage()->RowCount(), 0);
            // The menu still says which card the tool is set to.
            Q_EMIT window->NetworkMenu()->aboutToShow();
            QVERIFY(MenuTexts(window->NetworkMenu())
                        .contains(Text(TextId::NetworkCardGone).replace(QStringLiteral("%s"), QStringLiteral("ktool2")) +
                                  QStringLiteral(" *")));
            // Another card recovers without a restart.
            QVERIFY(window->ChooseNetworkCard("ktool"));
            QTRY_VERIFY_WITH_TIMEOUT(AllFromFleetA(ShownMacs(*window->CameraPage())), 10000);
        }

        // A remembered card that is missing at start-up: all cards (only A
        // is left) for this run, said in the status bar and the log; the
        // setting stays.
        {
            korvotest::LogCapture::Instance().Clear();
            korvotest::E2eWindow window(kBaseSettings + "[Network]\r\nInterface=ktool2\r\n");
            QVERIFY(window.Ready());
            QCOMPARE(window->NetworkCardInUse(), std::string("*"));
            QCOMPARE(window->StatusText(2),
                     Text(TextId::NetworkCardMissing).replace(QStringLiteral("%s"), QStringLiteral("ktool2")));
            QVERIFY(LogHas("Network card ktool2 not found: all cards for this run"));
            QVERIFY(window->windowTitle().endsWith(QStringLiteral("(10.231.0.1)")));
            QTRY_COMPARE_WITH_TIMEOUT(window->StatusText(0), QStringLiteral("Camera:%1").arg(kFleetACameras), 15000);
            QFile ini(window.FilePath(QStringLiteral("KorvoIPSetup.ini")));
            QVERIFY(ini.open(QIODevice::ReadOnly));
            QVERIFY(ini.readAll().contains("Interface=ktool2"));

            // A settings file that cannot be written: the card is used for
            // this run and a warning says where the setting should have gone.
            const std::string unwritable = window.FilePath(QStringLiteral("no-such-folder/KorvoIPSetup.ini")).toStdString();
            Application::Instance().SetSettingsPathForTesting(unwritable);
            QVERIFY(window.Dialogs().Messages().empty());
            QVERIFY(window->ChooseNetworkCard("ktool"));
            QCOMPARE(window->NetworkCardInUse(), std::string("ktool"));
            QCOMPARE(window.Dialogs().Messages().size(), std::size_t(1));
            const auto& warning = window.Dialogs().Messages().front();
            QCOMPARE(warning.icon, platform::MsgBoxIcon::Exclamation);
            QCOMPARE(warning.text, Text(TextId::NetworkNotSaved).replace(QStringLiteral("%s"),
                                                                        QString::fromStdString(unwritable)));
            QVERIFY(LogHas("Network setting could not be written: " + unwritable));
        }
    }

private:
    bool StartFleetB()
    {
        std::string why;
        const bool started = m_fleetB.Start({"--fleet", m_fleetBFile}, why, "KORVO_DEVICE2_NS", m_fleetBErr);
        if (!started) {
            qWarning("devsim on B: %s", why.c_str());
        }
        return started;
    }
    bool RestartFleetB()
    {
        m_fleetB.Stop();
        return StartFleetB();
    }

    korvotest::DevsimProcess m_fleetA;
    korvotest::DevsimProcess m_fleetB;
    std::string m_fleetBFile;
    std::string m_fleetBErr;
};

KORVO_E2E_WINDOW_TEST_MAIN(TestE2eNetworkCard)
#include "test_e2e_network_card.moc"
