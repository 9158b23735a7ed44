// The wait window's progress in the main window's exchanges: a discovery
// counts the devices listed so far, a setting the answers of those owed.
#include "tests/support/MainWindowTestSupport.h"

#include <QLabel>
#include <QTimer>

#include "ui/qt/pages/CameraListPage.h"
#include "ui/qt/widgets/WaitDialog.h"

using namespace korvo;
using korvotest::Settings;
using korvotest::WindowRun;

namespace {

// Records the open wait's progress line, as a person would read it, until stopped.
class ProgressWatch {
public:
    explicit ProgressWatch(QWidget* window)
    {
        m_timer.setInterval(2);
        QObject::connect(&m_timer, &QTimer::timeout, [this, window] {
            if (auto* wait = window->findChild<WaitDialog*>()) {
                const QString text = wait->ProgressLabel()->text();
                if (wait->isVisible() && (seen.isEmpty() || seen.back() != text)) {
                    seen.push_back(text);
                }
            }
        });
        m_timer.start();
    }
    QStringList seen;

private:
    QTimer m_timer;
};

// Answers the setting to mac once it has gone out.
void AnswerOnceSent(WindowRun& run, const std::string& mac, const std::string& reply)
{
    const std::size_t before = run.receiver.Drain().size();
    auto* timer = new QTimer(run.window.get());
    timer->setInterval(2);
    QObject::connect(timer, &QTimer::timeout, [timer, &run, mac, reply, before] {
        const std::vector<std::string> all = run.receiver.Drain();
        for (std::size_t i = before; i < all.size(); ++i) {
            if (all[i].find("MAC:" + mac) != std::string::npos) {
                timer->stop();
                timer->deleteLater();
                korvotest::Feed(*run, reply);
                return;
            }
        }
    });
    timer->start();
}

}  // namespace

class TestWaitProgress : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { m_dialogs.Install(); }
    void cleanup() { m_dialogs.Remove(); }

    void discoveryCountsTheDevicesListed()
    {
        WindowRun run(korvotest::Simulated());
        QVERIFY(korvotest::WaitUntil([&] { return run->CameraPage()->RowCount() == 6; }));
        ProgressWatch watch(run.window.get());
        run->CameraPage()->Refresh();
        QCOMPARE(run->CameraPage()->RowCount(), 6);
        QVERIFY2(!watch.seen.isEmpty(), "no wait window seen");
        // The simulated devices answer at once: the count is seen at its end.
        QCOMPARE(watch.seen.back(), QStringLiteral("Answers so far: 6"));
    }

    void settingCountsTheAnswersOfThoseOwed()
    {
        Settings settings;
        settings.networkSettingResponse = 300;
        WindowRun run(settings);
        korvotest::FeedAll(*run, {korvotest::NetworkReply(korvotest::Mac(1), "10.7.0.1"),
                                  korvotest::NetworkReply(korvotest::Mac(2), "10.7.0.2")});
        CameraListPage* page = run->CameraPage();
        QVERIFY(korvotest::WaitUntil([&] { return page->RowCount() == 2; }));
        page->SetRowChecked(0, true);
        page->SetRowChecked(1, true);
        korvotest::Settle(20);
        ProgressWatch watch(run.window.get());
        AnswerOnceSent(run, korvotest::Mac(1), BuildAcknowledgement(korvotest::Mac(1), std::string("ok")));
        page->Apply();
        QVERIFY2(!watch.seen.isEmpty(), "no wait window seen");
        QCOMPARE(watch.seen.front(), QStringLiteral("Answers: 0 of 2"));
        QCOMPARE(watch.seen.back(), QStringLiteral("Answers: 1 of 2"));
    }

private:
    korvotest::TestDialogs m_dialogs;
};

KORVO_WINDOW_TEST_MAIN(TestWaitProgress)
#include "test_wait_progress.moc"
