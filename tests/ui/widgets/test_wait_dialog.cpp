// The modal response wait: pacing of frames by mode, answers, refusals and
// timeouts, the window that only the end of the exchange closes, and the
// worker's frames arriving at the main window as synchronous sends.
#include "ui/qt/widgets/WaitDialog.h"

#include "texts/StringTable.h"
#include "messages/MessageDispatch.h"
#include "ui/qt/platform/QtMessageTransport.h"
#include "tests/support/Timing.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QtTest>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "tests/support/WindowTestMain.h"

using korvo::WaitDialog;
using korvo::WaitMode;

namespace {

struct SeenFrame {
    unsigned message = 0;
    std::string frame;
    qint64 at = 0;  // ms since the run began
    bool onUiThread = false;
    platform::LParam lParam = -1;
};

// Stands in for the main window: records each frame and lets the test act on
// it (typically: schedule an answer to the wait).
class FakeMainWindow : public platform::MessageHandler {
public:
    platform::LResult HandleMessage(unsigned message, platform::WParam wParam, platform::LParam lParam) override
    {
        SeenFrame seen;
        seen.message = message;
        seen.frame = *korvo::DecodeFrame(message, wParam, lParam);
        seen.at = clock.elapsed();
        seen.onUiThread = std::this_thread::get_id() == uiThread;
        seen.lParam = lParam;
        frames.push_back(seen);
        if (onFrame) {
            onFrame(frames.size() - 1);
        }
        return 0;
    }
    QElapsedTimer clock;
    std::thread::id uiThread = std::this_thread::get_id();
    std::vector<SeenFrame> frames;
    std::function<void(std::size_t)> onFrame;
};

// Stands in for the owning page: remembers the wait's address.
class FakePage : public platform::MessageHandler {
public:
    platform::LResult HandleMessage(unsigned message, platform::WParam wParam, platform::LParam lParam) override
    {
        if (const auto wait = korvo::DecodeIf<korvo::msg::WaitOpened>(message, wParam, lParam)) {
            waitTarget = *wait;
            framesSeenWhenOpened = main != nullptr ? main->frames.size() : 0;
            ++opened;
        }
        return 0;
    }
    platform::MessageTarget* waitTarget = nullptr;
    FakeMainWindow* main = nullptr;
    std::size_t framesSeenWhenOpened = 99;
    int opened = 0;
};

std::vector<std::string> Frames(int count)
{
    std::vector<std::string> frames;
    for (int i = 0; i < count; ++i) {
        frames.push_back(std::string("\x02") + "MAC:" + std::to_string(i) + "\xFF" + "\x03");
    }
    return frames;
}

struct Rig {
    Rig()
    {
        page.main = &main;
        owner.setGeometry(200, 150, 640, 480);
        owner.show();
    }
    // Schedules an answer (wParam) to the open wait, delay ms after a frame;
    // kAnswerDuringSend: at once, while the main window still handles the
    // frame (a device that answers before the send call has returned).
    static constexpr int kAnswerDuringSend = -2;
    void AnswerEachFrame(int delayMs, std::function<platform::WParam(std::size_t)> code)
    {
        main.onFrame = [this, delayMs, code](std::size_t index) {
            const platform::WParam value = code(index);
            if (delayMs == kAnswerDuringSend) {
                if (page.waitTarget != nullptr) {
                    korvo::Send<korvo::msg::WaitResponse>(page.waitTarget, value != 0);
                }
                return;
            }
            QTimer::singleShot(delayMs, Qt::PreciseTimer, [this, value]() {
                if (page.waitTarget != nullptr) {
                    korvo::Send<korvo::msg::WaitResponse>(page.waitTarget, value != 0);
                }
            });
        };
    }
    // Runs the wait; returns how long it lasted in ms.
    qint64 Run(WaitDialog& wait)
    {
        main.clock.start();
        const int result = wait.exec();
        const qint64 took = main.clock.elapsed();
        page.waitTarget = nullptr;  // as a page resets its stored handle
        lastResult = result;
        return took;
    }
    QWidget owner;
    FakeMainWindow main;
    FakePage page;
    platform::QtMessageReceiver mainReceiver{&main};
    platform::QtMessageReceiver pageReceiver{&page};
    int lastResult = -1;
};

// Sets up an exchange: pacing mode, the message that carries each frame,
// response and pause time in milliseconds, the frames.
void Configure(WaitDialog& wait, int mode, unsigned sendId, int responseMs, int pauseMs,
               const std::vector<std::string>& frames)
{
    wait.SetMode(static_cast<WaitMode>(mode));
    wait.SetSendMessageId(sendId);
    wait.SetResponseTime(responseMs);
    wait.SetPauseTime(pauseMs);
    wait.SetFrames(frames);
}

}  // namespace

class TestWaitDialog : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { korvo::SetUiLanguage(korvo::UiLanguage::English); }
    void constructionDefaults();
    void framesArriveAsSendsAfterOpening();
    void exchanges_data();
    void exchanges();
    void graceAfterSettings_data();
    void graceAfterSettings();
    void enterEscapeAndCloseLeaveItOpen();
    void windowSizedAroundMessageAndCentred();
    void destroyedWhileRunningEndsWorker();
    void workerLeftRunningNeverReachesGoneMainWindow();
    void progressUnderTheMessage_data();
    void progressUnderTheMessage();
};

void TestWaitDialog::constructionDefaults()
{
    Rig rig;
    WaitDialog wait(&rig.owner, &rig.pageReceiver, &rig.mainReceiver);
    QCOMPARE(wait.Mode(), WaitMode::NetworkInquiry);
    QCOMPARE(wait.ResponseTime(), 10000);
    QCOMPARE(wait.PauseTime(), 5000);
    QCOMPARE(wait.SendMessageId(), 0u);
    QCOMPARE(wait.TimedOut(), 0);
    QVERIFY(wait.Message().isEmpty());
    QVERIFY(wait.Target() != nullptr);
    // Caption bar without a close box.
    QVERIFY(!(wait.windowFlags() & Qt::WindowCloseButtonHint));
    QVERIFY(!(wait.windowFlags() & Qt::WindowSystemMenuHint));
    QVERIFY(wait.windowFlags() & Qt::WindowTitleHint);
}

void TestWaitDialog::framesArriveAsSendsAfterOpening()
{
    Rig rig;
    WaitDialog wait(&rig.owner, &rig.pageReceiver, &rig.mainReceiver);
    wait.SetMode(WaitMode::NetworkInquiry);
    wait.SetSendMessageId(korvo::UWM_SEND_NETWORK_INQUIRY);
    wait.SetResponseTime(200);
    wait.SetPauseTime(0);
    const auto frames = Frames(3);
    wait.SetFrames(frames);
    rig.Run(wait);

    QCOMPARE(rig.page.opened, 1);
    QVERIFY(rig.page.waitTarget == nullptr);  // reset after the run, as a page does
    QCOMPARE(rig.page.framesSeenWhenOpened, std::size_t(0));
    QCOMPARE(rig.main.frames.size(), std::size_t(3));
    for (std::size_t i = 0; i < frames.size(); ++i) {
        QCOMPARE(rig.main.frames[i].message, unsigned(korvo::UWM_SEND_NETWORK_INQUIRY));
        QCOMPARE(rig.main.frames[i].frame, frames[i]);  // bytes as given, 0x02 ... 0xFF 0x03
        QCOMPARE(rig.main.frames[i].lParam, platform::LParam(0));
        QVERIFY(rig.main.frames[i].onUiThread);
    }
    QCOMPARE(rig.lastResult, 0);
}

void TestWaitDialog::exchanges_data()
{
    // One exchange per row: pacing mode, the message carrying each frame,
    // response and pause time, number of frames, when the main window
    // answers each frame (ms after it, -1 never) and with what (0 answer,
    // 1 refusal); then what must come of it. Lower time bounds are exact,
    // upper ones get the build's slack; -1 leaves a bound out.
    QTest::addColumn<int>("mode");
    QTest::addColumn<unsigned>("sendId");
    QTest::addColumn<int>("responseMs");
    QTest::addColumn<int>("pauseMs");
    QTest::addColumn<int>("frameCount");
    QTest::addColumn<int>("answerAfterMs");
    QTest::addColumn<int>("answerCode");
    QTest::addColumn<int>("framesSent");
    QTest::addColumn<int>("timedOut");
    QTest::addColumn<int>("minGapMs");     // between consecutive frames
    QTest::addColumn<int>("maxSpreadMs");  // first to last frame
    QTest::addColumn<int>("minTookMs");
    QTest::addColumn<int>("maxTookMs");
    QTest::addColumn<int>("quietAfterMs");  // then the flag must not change

    const unsigned inquiry = korvo::UWM_SEND_CAMERA_TABLE_INQUIRY;
    const unsigned tableSetting = korvo::UWM_SEND_CAMERA_TABLE_SETTING;
    // Answer 100 ms after each frame, pause 300: the next frame follows the
    // pause; the end stops the last frame's response timer, still running
    // through its pause, so it never fires afterwards.
    QTest::newRow("answered: next frame after answer and pause")
        << 3 << tableSetting << 1000 << 300 << 3 << 100 << 0 << 3 << 0 << 390 << -1 << 3 * 390 << -1 << 900;
    // The response timer runs on through the pause: answer at 100 ms, pause
    // until 700 ms, response time 300 ms. The exchange ends after that pause.
    QTest::newRow("answer during the pause still fails")
        << 3 << tableSetting << 300 << 600 << 3 << 100 << 0 << 1 << 1 << -1 << -1 << 690 << -1 << 0;
    QTest::newRow("refusal ends the exchange")
        << 3 << tableSetting << 2000 << 50 << 3 << 50 << 1 << 1 << 1 << -1 << -1 << 0 << 1500 << 0;
    QTest::newRow("no answer: ends after response time and pause")
        << 1 << inquiry << 250 << 150 << 4 << -1 << 0 << 1 << 1 << -1 << -1 << 390 << -1 << 0;
    // Modes 0 and 2 send every frame at once and wait one response time; the
    // pause is not used.
    QTest::newRow("all at once: network inquiry")
        << 0 << unsigned(korvo::UWM_SEND_NETWORK_INQUIRY) << 400 << 5000 << 5 << -1 << 0 << 5 << 1 << -1 << 200
        << 395 << 2500 << 0;
    QTest::newRow("all at once: network setting")
        << 2 << unsigned(korvo::UWM_SEND_NETWORK_SETTING) << 400 << 5000 << 5 << -1 << 0 << 5 << 1 << -1 << 200
        << 395 << 2500 << 0;
    // An answer that comes while the frames still go out is not lost: the
    // wait ends with it instead of running out its response time.
    QTest::newRow("all at once: answer during the send ends the wait")
        << 2 << unsigned(korvo::UWM_SEND_NETWORK_SETTING) << 3000 << 0 << 1 << Rig::kAnswerDuringSend << 0 << 1 << 0
        << -1 << -1 << 0 << 1500 << 0;
    QTest::newRow("one at a time: answer during the send")
        << 3 << tableSetting << 3000 << 0 << 3 << Rig::kAnswerDuringSend << 0 << 3 << 0 << -1 << -1 << 0 << 1500
        << 0;
    QTest::newRow("pause 0 follows the answers")
        << 1 << inquiry << 2000 << 0 << 10 << 0 << 0 << 10 << 0 << -1 << -1 << 0 << 1500 << 0;
}

void TestWaitDialog::exchanges()
{
    QFETCH(int, mode);
    QFETCH(unsigned, sendId);
    QFETCH(int, responseMs);
    QFETCH(int, pauseMs);
    QFETCH(int, frameCount);
    QFETCH(int, answerAfterMs);
    QFETCH(int, answerCode);
    QFETCH(int, framesSent);
    QFETCH(int, timedOut);
    QFETCH(int, minGapMs);
    QFETCH(int, maxSpreadMs);
    QFETCH(int, minTookMs);
    QFETCH(int, maxTookMs);
    QFETCH(int, quietAfterMs);

    Rig rig;
    WaitDialog wait(&rig.owner, &rig.pageReceiver, &rig.mainReceiver);
    Configure(wait, mode, sendId, responseMs, pauseMs, Frames(frameCount));
    if (answerAfterMs >= 0 || answerAfterMs == Rig::kAnswerDuringSend) {
        rig.AnswerEachFrame(answerAfterMs, [answerCode](std::size_t) { return platform::WParam(answerCode); });
    }
    const qint64 took = rig.Run(wait);

    const auto& frames = rig.main.frames;
    QCOMPARE(frames.size(), std::size_t(framesSent));
    for (const SeenFrame& frame : frames) {
        QCOMPARE(frame.message, sendId);
    }
    QCOMPARE(wait.TimedOut(), timedOut);
    for (std::size_t i = 1; minGapMs >= 0 && i < frames.size(); ++i) {
        const qint64 gap = frames[i].at - frames[i - 1].at;
        QVERIFY2(gap >= minGapMs, qPrintable(QStringLiteral("gap %1 ms").arg(gap)));
    }
    if (maxSpreadMs >= 0) {
        const qint64 spread = frames.back().at - frames.front().at;
        QVERIFY2(spread < korvotest::Slack(maxSpreadMs), qPrintable(QStringLiteral("spread %1 ms").arg(spread)));
    }
    QVERIFY2(took >= minTookMs, qPrintable(QStringLiteral("took %1 ms").arg(took)));
    if (maxTookMs >= 0) {
        QVERIFY2(took < korvotest::Slack(maxTookMs), qPrintable(QStringLiteral("took %1 ms").arg(took)));
    }
    if (quietAfterMs > 0) {
        QTest::qWait(quietAfterMs);
        QCOMPARE(wait.TimedOut(), timedOut);
    }
}

void TestWaitDialog::graceAfterSettings_data()
{
    // A setting's exchange that did not time out stays open the grace time
    // longer (a second, different answer can still arrive); inquiries and
    // timed-out exchanges take none.
    QTest::addColumn<int>("mode");
    QTest::addColumn<unsigned>("sendId");
    QTest::addColumn<int>("responseMs");
    QTest::addColumn<int>("answerAfterMs");  // -1 never
    QTest::addColumn<int>("timedOut");
    QTest::addColumn<int>("minTookMs");
    QTest::addColumn<int>("maxTookMs");
    const unsigned networkSetting = korvo::UWM_SEND_NETWORK_SETTING;
    QTest::newRow("network setting answered: the grace follows")
        << 2 << networkSetting << 3000 << Rig::kAnswerDuringSend << 0 << 600 << 2000;
    QTest::newRow("table setting answered: the grace follows")
        << 3 << unsigned(korvo::UWM_SEND_CAMERA_TABLE_SETTING) << 3000 << 50 << 0 << 650 << 2000;
    QTest::newRow("timed out: no grace") << 2 << networkSetting << 300 << -1 << 1 << 295 << 550;
    QTest::newRow("inquiry: no grace")
        << 0 << unsigned(korvo::UWM_SEND_NETWORK_INQUIRY) << 3000 << Rig::kAnswerDuringSend << 0 << 0 << 550;
}

void TestWaitDialog::graceAfterSettings()
{
    QFETCH(int, mode);
    QFETCH(unsigned, sendId);
    QFETCH(int, responseMs);
    QFETCH(int, answerAfterMs);
    QFETCH(int, timedOut);
    QFETCH(int, minTookMs);
    QFETCH(int, maxTookMs);

    Rig rig;
    WaitDialog wait(&rig.owner, &rig.pageReceiver, &rig.mainReceiver);
    Configure(wait, mode, sendId, responseMs, 0, Frames(1));
    wait.SetGraceTime(600);
    QCOMPARE(wait.GraceTime(), 600);
    if (answerAfterMs != -1) {
        rig.AnswerEachFrame(answerAfterMs, [](std::size_t) { return platform::WParam(0); });
    }
    const qint64 took = rig.Run(wait);
    QCOMPARE(wait.TimedOut(), timedOut);
    QVERIFY2(took >= minTookMs, qPrintable(QStringLiteral("took %1 ms").arg(took)));
    QVERIFY2(took < korvotest::Slack(maxTookMs), qPrintable(QStringLiteral("took %1 ms").arg(took)));
}

void TestWaitDialog::enterEscapeAndCloseLeaveItOpen()
{
    Rig rig;
    WaitDialog wait(&rig.owner, &rig.pageReceiver, &rig.mainReceiver);
    wait.SetMode(WaitMode::NetworkInquiry);
    wait.SetSendMessageId(korvo::UWM_SEND_NETWORK_INQUIRY);
    wait.SetResponseTime(500);
    wait.SetFrames(Frames(1));
    bool visibleAfterKeys = false;
    QTimer::singleShot(50, [&]() {
        QTest::keyClick(&wait, Qt::Key_Return);
        QTest::keyClick(&wait, Qt::Key_Enter);
        QTest::keyClick(&wait, Qt::Key_Escape);
        wait.close();
        wait.accept();
        wait.reject();
        QCoreApplication::processEvents();
        visibleAfterKeys = wait.isVisible();
    });
    const qint64 took = rig.Run(wait);
    QVERIFY(visibleAfterKeys);
    QVERIFY2(took >= 495, qPrintable(QStringLiteral("took %1 ms").arg(took)));
    QCOMPARE(rig.lastResult, 0);
    QVERIFY(!wait.isVisible());
}

void TestWaitDialog::windowSizedAroundMessageAndCentred()
{
    Rig rig;
    WaitDialog wait(&rig.owner, &rig.pageReceiver, &rig.mainReceiver);
    const QString message = QString::fromUtf8(korvo::LoadText(korvo::TextId::GettingConfigurations));  // "Getting configurations."
    wait.SetMessage(message);
    wait.SetMode(WaitMode::NetworkInquiry);
    wait.SetResponseTime(200);
    QSize seenSize;
    QPoint seenCentre;
    QRect labelRect;
    QString labelText;
    QString caption;
    QTimer::singleShot(50, [&]() {
        seenSize = wait.size();
        seenCentre = wait.frameGeometry().center();
        labelRect = wait.MessageLabel()->geometry();
        labelText = wait.MessageLabel()->text();
        caption = wait.windowTitle();
    });
    rig.Run(wait);

    const QSize text = QFontMetrics(rig.owner.font()).size(Qt::TextSingleLine, message);
    QCOMPARE(seenSize, QSize(text.width() + 80, text.height() + 80));
    QVERIFY((seenCentre - rig.owner.frameGeometry().center()).manhattanLength() <= 2);
    QCOMPARE(labelRect, QRect(39, 39, text.width() + 2, text.height() + 2));
    QCOMPARE(labelText, QStringLiteral("Getting configurations."));
    QCOMPARE(caption, QStringLiteral("Orvane Setup Tool"));
}

void TestWaitDialog::destroyedWhileRunningEndsWorker()
{
    // The program may tear the wait down while its worker is sending: the
    // window's destruction must neither hang nor leave the worker sending.
    Rig rig;
    QPointer<WaitDialog> wait = new WaitDialog(&rig.owner, &rig.pageReceiver, &rig.mainReceiver);
    wait->SetMode(WaitMode::NetworkInquiry);
    wait->SetSendMessageId(korvo::UWM_SEND_NETWORK_SETTING);
    wait->SetResponseTime(60000);
    wait->SetFrames(Frames(500));
    rig.main.onFrame = [&](std::size_t index) {
        if (index == 2) {
            QTimer::singleShot(0, [&]() { delete wait.data(); });
        }
    };
    QElapsedTimer clock;
    clock.start();
    rig.Run(*wait);
    QVERIFY(wait.isNull());
    QVERIFY2(clock.elapsed() < korvotest::Slack(5000), qPrintable(QStringLiteral("took %1 ms").arg(clock.elapsed())));
    const std::size_t seen = rig.main.frames.size();
    QVERIFY(seen < 500);
    QTest::qWait(100);
    QCOMPARE(rig.main.frames.size(), seen);
}

void TestWaitDialog::workerLeftRunningNeverReachesGoneMainWindow()
{
    // The main window lives on a thread that does not answer, so the worker
    // blocks in its first send; then the main window goes. The worker,
    // released with 0, goes on with the next frames: they must reach an
    // address that refuses them, never the freed receiver.
    struct Silent : platform::MessageHandler {
        platform::LResult HandleMessage(unsigned, platform::WParam, platform::LParam) override
        {
            ++handled;
            return 0;
        }
        std::atomic<int> handled{0};
    } silent;
    std::mutex mutex;
    std::condition_variable changed;
    platform::MessageTarget* mainTarget = nullptr;
    bool release = false;
    std::thread mainThread([&]() {
        auto receiver = std::make_unique<platform::QtMessageReceiver>(&silent);
        std::unique_lock lock(mutex);
        mainTarget = receiver.get();
        changed.notify_all();
        changed.wait(lock, [&]() { return release; });
        lock.unlock();
        receiver.reset();  // the main window goes while the worker waits on it
    });
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&]() { return mainTarget != nullptr; });
    }

    Rig rig;
    WaitDialog wait(&rig.owner, &rig.pageReceiver, mainTarget);
    Configure(wait, 0, korvo::UWM_SEND_NETWORK_SETTING, 100, 0, Frames(3));
    QTimer::singleShot(20, [&]() {
        {
            std::lock_guard lock(mutex);
            release = true;
        }
        changed.notify_all();
    });
    rig.Run(wait);
    mainThread.join();

    QCOMPARE(rig.lastResult, 0);
    QCOMPARE(wait.TimedOut(), 1);
    QCOMPARE(silent.handled.load(), 0);
}

void TestWaitDialog::progressUnderTheMessage_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("frames");
    QTest::addColumn<int>("answersPerFrame");
    QTest::addColumn<QStringList>("atEachFrame");  // the progress as each frame goes out
    QTest::addColumn<QString>("atTheEnd");
    const int en = int(korvo::UiLanguage::English);
    const int cn = int(korvo::UiLanguage::Chinese);
    QTest::newRow("table read: frame n of m")
        << en << 1 << 3 << 0
        << QStringList{QStringLiteral("Frame 1 of 3"), QStringLiteral("Frame 2 of 3"), QStringLiteral("Frame 3 of 3")}
        << QStringLiteral("Frame 3 of 3");
    QTest::newRow("table write, Chinese") << cn << 3 << 2 << 0
        << QStringList{QStringLiteral("第1帧，共2帧"), QStringLiteral("第2帧，共2帧")} << QStringLiteral("第2帧，共2帧");
    QTest::newRow("one frame: nothing to count") << en << 3 << 1 << 0 << QStringList{QString()} << QString();
    QTest::newRow("setting: answers of those owed")
        << en << 2 << 3 << 1
        << QStringList{QStringLiteral("Answers: 0 of 3"), QStringLiteral("Answers: 1 of 3"), QStringLiteral("Answers: 2 of 3")}
        << QStringLiteral("Answers: 3 of 3");
    QTest::newRow("setting, Chinese, none answers") << cn << 2 << 3 << 0
        << QStringList{QStringLiteral("已应答：0/3"), QStringLiteral("已应答：0/3"), QStringLiteral("已应答：0/3")}
        << QStringLiteral("已应答：0/3");
    QTest::newRow("discovery: answers so far") << en << 0 << 1 << 4 << QStringList{QStringLiteral("Answers so far: 0")}
                                               << QStringLiteral("Answers so far: 4");
}

// The progress line lies in the margin below the message; answers are
// counted as their taker reports them, frames as they go out.
void TestWaitDialog::progressUnderTheMessage()
{
    QFETCH(int, language);
    QFETCH(int, mode);
    QFETCH(int, frames);
    QFETCH(int, answersPerFrame);
    QFETCH(QStringList, atEachFrame);
    QFETCH(QString, atTheEnd);
    korvo::SetUiLanguage(static_cast<korvo::UiLanguage>(language));
    Rig rig;
    WaitDialog wait(&rig.owner, &rig.pageReceiver, &rig.mainReceiver);
    wait.SetMessage(QString::fromUtf8(korvo::LoadText(korvo::TextId::GettingConfigurations)));
    Configure(wait, mode, korvo::UWM_SEND_NETWORK_SETTING, 100, 0, Frames(frames));
    QStringList seen;
    const bool oneAtATime = mode == 1 || mode == 3;
    rig.main.onFrame = [&](std::size_t) {
        seen.push_back(wait.ProgressLabel()->text());
        for (int i = 0; i < answersPerFrame; ++i) {
            rig.page.waitTarget->Send(WaitDialog::kAnswerCountedMessage, 0, 0);
        }
        if (oneAtATime) {
            QTimer::singleShot(0, [&rig]() { korvo::Send<korvo::msg::WaitResponse>(rig.page.waitTarget, false); });
        }
    };
    rig.Run(wait);
    korvo::SetUiLanguage(korvo::UiLanguage::English);
    QCOMPARE(seen, atEachFrame);
    QCOMPARE(wait.ProgressLabel()->text(), atTheEnd);
    QCOMPARE(wait.AnswersCounted(), answersPerFrame * frames);
    // Below the message, inside the window, clear of the message's field.
    const QRect message = wait.MessageLabel()->geometry();
    const QRect progress = wait.ProgressLabel()->geometry();
    QVERIFY(!progress.intersects(message));
    QVERIFY(progress.top() > message.bottom());
    QVERIFY(QRect(QPoint(0, 0), wait.size()).contains(progress));
    QVERIFY(progress.width() >= QFontMetrics(wait.font()).horizontalAdvance(atTheEnd));
}

KORVO_WINDOW_TEST_MAIN(TestWaitDialog)
#include "test_wait_dialog.moc"
