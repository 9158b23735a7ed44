// A discovery that no device answered: the Camera page's grid says which
// cards it asked through and the usual causes instead of showing an empty
// list, the status bar says so in short; the first device listed takes it
// away, and with simulated devices it never shows.
#include "tests/support/MainWindowTestSupport.h"

#include <QLabel>

#include "lists/NothingFound.h"
#include "platform/net/NetworkCards.h"
#include "protocol/NetworkCardChoice.h"
#include "ui/qt/pages/CameraListPage.h"

using namespace korvo;
using korvotest::Settings;
using korvotest::WindowRun;

class TestNothingFound : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { m_dialogs.Install(); }
    void cleanup() { m_dialogs.Remove(); }

    void emptyDiscoverySaysWhereItAsked_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << "en";
        QTest::newRow("Chinese") << "cn";
    }

    void emptyDiscoverySaysWhereItAsked()
    {
        QFETCH(QString, language);
        Settings settings;
        settings.language = language.toStdString();
        WindowRun run(settings);  // real devices: none answers in the test's own network
        QVERIFY(run.initialized);
        CameraListPage* page = run->CameraPage();
        // After the start-up inquiry's wait, and after a Refresh.
        QVERIFY(korvotest::WaitUntil([&] { return page->NothingFoundLabel() != nullptr && page->NothingFoundLabel()->isVisible(); }));
        page->Refresh();
        QLabel* said = page->NothingFoundLabel();
        QVERIFY(said != nullptr);
        QVERIFY(said->isVisible());
        QCOMPARE(page->RowCount(), 0);
        // Every card the inquiry went out of (all cards), as the Network menu names them.
        std::vector<std::string> cards;
        for (const platform::NetworkCard& card : platform::ListNetworkCards()) {
            cards.push_back(NetworkCardLabel(card));
        }
        QCOMPARE(said->text(), QString::fromUtf8(NothingFoundText(cards)));
        QCOMPARE(run->StatusText(2), korvotest::Utf8(TextId::NothingFoundShort));
        QVERIFY(page->Grid()->viewport()->rect().contains(said->geometry()));

        // A device that answers takes it away.
        korvotest::FeedAll(*run, {korvotest::NetworkReply(korvotest::Mac(1), "10.7.0.1")});
        QCOMPARE(page->RowCount(), 1);
        QVERIFY(!said->isVisible());
    }

    void simulatedDevicesNeverShowIt()
    {
        WindowRun run(korvotest::Simulated());
        CameraListPage* page = run->CameraPage();
        QVERIFY(korvotest::WaitUntil([&] { return page->RowCount() == 6; }));
        page->Refresh();
        QVERIFY(page->NothingFoundLabel() == nullptr || !page->NothingFoundLabel()->isVisible());
    }

private:
    korvotest::TestDialogs m_dialogs;
};

KORVO_WINDOW_TEST_MAIN(TestNothingFound)
#include "test_nothing_found_page.moc"
