// The Site menu's station says how a setting or table write it sent ended,
// as the journal keeps it: acknowledged, refused with the device's note,
// two different answers (not verified), no answer. Replace and Undo
// journal a failed send by it.
#include "tests/support/MainWindowTestSupport.h"

#include <QTimer>

#include "protocol/Frames.h"
#include "sitefile/ChangeJournalRules.h"
#include "ui/qt/mainwindow/SiteStation.h"

using namespace korvo;
using korvotest::Settings;
using korvotest::WindowRun;

class SiteStationTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void lastOutcomeSaysHowTheSendEnded_data()
    {
        QTest::addColumn<bool>("table");
        QTest::addColumn<QStringList>("answers");  // "ack" or a refusal's note, fed while the wait runs
        QTest::addColumn<bool>("done");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("note");
        QTest::newRow("acknowledged") << false << QStringList{QStringLiteral("ack")} << true << int(JournalOutcome::Verified) << QStringLiteral("");
        QTest::newRow("refused") << false << QStringList{QStringLiteral("address in use")} << false << int(JournalOutcome::Refused)
                                 << QStringLiteral("address in use");
        QTest::newRow("silent") << false << QStringList{} << false << int(JournalOutcome::NoAnswer)
                                << QStringLiteral("no answer within the response time");
        QTest::newRow("two answers") << false << QStringList{QStringLiteral("ack"), QStringLiteral("forged")} << false
                                     << int(JournalOutcome::NotVerified) << QStringLiteral("");
        QTest::newRow("table refused") << true << QStringList{QStringLiteral("row locked")} << false << int(JournalOutcome::Refused)
                                       << QStringLiteral("row locked");
        QTest::newRow("table silent") << true << QStringList{} << false << int(JournalOutcome::NoAnswer)
                                      << QStringLiteral("no answer within the response time");
        QTest::newRow("table acknowledged") << true << QStringList{QStringLiteral("ack")} << true << int(JournalOutcome::Verified)
                                            << QStringLiteral("");
    }
    void lastOutcomeSaysHowTheSendEnded()
    {
        QFETCH(bool, table);
        QFETCH(QStringList, answers);
        QFETCH(bool, done);
        QFETCH(int, outcome);
        QFETCH(QString, note);
        WindowRun run(Settings{});
        const std::string camera = korvotest::Mac(1);
        const std::string controller = korvotest::Mac(2);
        korvotest::FeedAll(*run, {korvotest::NetworkReply(camera, "10.5.0.1"),
                                  korvotest::NetworkReply(controller, "10.5.0.2")});
        const std::string device = table ? controller : camera;
        SiteStation& station = run->Station();
        station.SetAnswerGrace(300);  // a second answer within the grace is seen
        // The answers go in once the frame is out (the receiver keeps every
        // frame the window sent).
        const std::size_t before = run.receiver.Drain().size();
        bool fed = false;
        QTimer answering;
        answering.setInterval(10);
        QObject::connect(&answering, &QTimer::timeout, [&] {
            if (fed || run.receiver.Drain().size() == before) {
                return;
            }
            fed = true;
            for (const QString& answer : answers) {
                korvotest::Feed(*run, answer == QStringLiteral("ack")
                                          ? BuildAcknowledgement(device, std::string("done"))
                                          : BuildRefusal(device, answer.toStdString()));
            }
        });
        answering.start();
        const int responseMs = 300;
        const bool sent =
            table ? station.WriteTable("write", controller,
                                       BuildCameraTableSettings(controller, {{1, camera, "10.5.0.1", "cam1"}}),
                                       responseMs, 0)
                  : station.SendSetting("set", camera,
                                        BuildNetworkSetting(camera, "10.5.1.1", "255.255.255.0", "0.0.0.0", "cam1"),
                                        responseMs);
        answering.stop();
        QVERIFY(fed);
        QCOMPARE(sent, done);
        const ChangeOutcome last = station.LastOutcome();
        QCOMPARE(int(last.outcome), outcome);
        if (!note.isEmpty()) {
            QCOMPARE(QString::fromStdString(last.note), note);
        } else if (last.outcome == JournalOutcome::NotVerified) {
            QVERIFY(!last.note.empty());  // why: the two answers
        }
        if (done) {
            QVERIFY(last.note.empty());
        }
    }
};

KORVO_WINDOW_TEST_MAIN(SiteStationTest)
#include "test_site_station.moc"
