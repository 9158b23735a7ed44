#include "ui/qt/widgets/WaitDialog.h"

#include "ui/qt/controls/ControlNames.h"
#include "ui/qt/widgets/WaitLabels.h"
#include "texts/StringTable.h"
#include "files/DiagLog.h"
#include "messages/MessageDispatch.h"
#include "protocol/WaitMode.h"
#include "platform/thread/Sync.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimerEvent>

#include <algorithm>
#include <chrono>
#include <initializer_list>

namespace korvo {

namespace {
constexpr int kMarginAroundMessage = 40;

// The wait window's own messages: timers are started and stopped on the UI
// thread, so the worker asks the window to do it (sent, answered at once).
constexpr unsigned kMsgStartResponseTimer = kWmApp + 0x0700;
constexpr unsigned kMsgStartPauseTimer = kWmApp + 0x0701;
constexpr unsigned kMsgStopTimers = kWmApp + 0x0702;
constexpr unsigned kMsgStartGraceTimer = kWmApp + 0x0703;
// The worker is about to send frame wParam (1 for the first) of those one at a time.
constexpr unsigned kMsgFrameGoingOut = kWmApp + 0x0704;
constexpr unsigned kMsgAnswerCounted = kWmApp + 0x0705;
static_assert(MessageName(kMsgStartResponseTimer) == nullptr && MessageName(kMsgStartPauseTimer) == nullptr &&
              MessageName(kMsgStopTimers) == nullptr && MessageName(kMsgStartGraceTimer) == nullptr &&
              MessageName(kMsgFrameGoingOut) == nullptr && MessageName(kMsgAnswerCounted) == nullptr);

// The text with its "%d" filled in order by the numbers.
QString ProgressText(TextId id, std::initializer_list<int> numbers)
{
    QString text = QString::fromUtf8(LoadText(id));
    for (int number : numbers) {
        const qsizetype at = text.indexOf(QStringLiteral("%d"));
        if (at < 0) {
            break;
        }
        text.replace(at, 2, QString::number(number));
    }
    return text;
}

// How often a waiting worker looks whether its window is being torn down.
constexpr std::chrono::milliseconds kStopPoll{50};
// How long the end of an exchange or the window's destruction waits for the
// worker (it only finishes a send to the main window by then).
constexpr std::chrono::milliseconds kWorkerJoinLimit{10000};

}  // namespace

const unsigned WaitDialog::kAnswerCountedMessage = kMsgAnswerCounted;

struct WaitDialog::Shared {
    // Each wait's events are its own (unnamed): a worker left running after
    // its window timed out must not release or hold up the next wait's
    // worker through an event both would share by name.
    Shared() : answer(std::string(), true), pause(std::string(), true) {}

    platform::ManualResetEvent answer;
    platform::ManualResetEvent pause;
    std::atomic<int> timedOut{0};
    std::atomic<int> framesSent{0};
    std::atomic<bool> stopping{false};
    std::vector<std::string> frames;
    WaitMode mode = WaitMode::NetworkInquiry;
    int grace = 0;
    unsigned sendMessageId = 0;
    // The main window's lasting address: a worker left running after its
    // window is gone must not reach a receiver that no longer exists.
    std::shared_ptr<platform::MessageTarget> mainWindow;
    std::shared_ptr<platform::MessageTarget> window;  // the wait window, safe after it is gone

    // Waits for the event; false when the window is torn down meanwhile.
    bool Await(platform::ManualResetEvent& event)
    {
        while (!event.WaitFor(kStopPoll)) {
            if (stopping.load()) {
                return false;
            }
        }
        return !stopping.load();
    }
};

WaitDialog::WaitDialog(QWidget* ownerWindow, platform::MessageTarget* owningPage, platform::MessageTarget* mainWindow)
    : HeldOpenDialog(ownerWindow),
      m_owningPage(owningPage),
      m_shared(std::make_shared<Shared>()),
      m_receiver(this)
{
    SetControlName(this, ControlId::WaitDialog);
    setModal(true);
    if (mainWindow != nullptr) {
        m_shared->mainWindow = mainWindow->Lasting();
    }
    m_shared->window = m_receiver.Target();
    const WaitLabels labels = MakeWaitLabels(this);
    m_label = labels.message;
    m_progress = labels.progress;
}

WaitDialog::~WaitDialog()
{
    if (m_worker.joinable()) {
        // Torn down while the exchange runs (the program is ending): release
        // the worker from every wait and let it finish its current send.
        m_shared->stopping.store(true);
        m_shared->answer.Set();
        m_shared->pause.Set();
        m_receiver.Close();
        if (!platform::WaitForThreadPumping(m_worker, kWorkerJoinLimit)) {
            WriteDiagnostic(KORVO_WHERE("WaitDlg", CRLog::kSymptom), "%s",
                            "Response wait worker did not end; left running.");
        }
    }
    m_receiver.Close();
}

void WaitDialog::SetMessage(const QString& text) { m_message = text; }
void WaitDialog::SetSendMessageId(unsigned id) { m_sendMessageId = id; }
void WaitDialog::SetMode(WaitMode mode) { m_mode = mode; }
void WaitDialog::SetResponseTime(int ms) { m_responseTime = ms; }
void WaitDialog::SetPauseTime(int ms) { m_pauseTime = ms; }
void WaitDialog::SetFrames(const std::vector<std::string>& frames) { m_shared->frames = frames; }
void WaitDialog::SetGraceTime(int ms) { m_graceTime = ms; }

int WaitDialog::TimedOut() const { return m_shared->timedOut.load(); }

int WaitDialog::FramesSent() const { return m_shared->framesSent.load(); }

platform::MessageTarget* WaitDialog::Target() { return &m_receiver; }

int WaitDialog::exec()
{
    if (m_ran) {
        return 0;
    }
    m_ran = true;
    Open();
    return QDialog::exec();
}

void WaitDialog::Open()
{
    QWidget* owner = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
    if (owner != nullptr) {
        setFont(owner->font());
    }
    setWindowTitle(QString::fromUtf8(LoadText(TextId::AppTitle)));

    // The window is the message plus a margin on every side, centred over
    // its owner; the message field is one pixel larger than the text.
    const QSize text = QFontMetrics(font()).size(Qt::TextSingleLine, m_message);
    const QSize client(text.width() + 2 * kMarginAroundMessage, text.height() + 2 * kMarginAroundMessage);
    setFixedSize(client);
    m_label->setGeometry(kMarginAroundMessage - 1, kMarginAroundMessage - 1, text.width() + 2, text.height() + 2);
    m_label->setText(m_message);
    // The progress in the margin below the message, as wide as the window.
    const int progressTop = kMarginAroundMessage + text.height() + 2;
    m_progress->setGeometry(0, progressTop, client.width(),
                            std::max(0, std::min(text.height() + 2, client.height() - progressTop)));
    m_frameCount = static_cast<int>(m_shared->frames.size());
    ShowProgress();
    QRect area;
    if (owner != nullptr) {
        area = owner->frameGeometry();
    } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
        area = screen->availableGeometry();
    }
    if (area.isValid()) {
        move(area.center() - QPoint(client.width() / 2, client.height() / 2));
    }

    m_shared->mode = m_mode;
    m_shared->grace = m_graceTime;
    m_shared->sendMessageId = m_sendMessageId;
    m_worker = std::thread(&WaitDialog::RunWorker, m_shared);

    if (m_owningPage != nullptr) {
        Send<msg::WaitOpened>(m_owningPage, Target());
    }
}

void WaitDialog::RunWorker(std::shared_ptr<Shared> shared)
{
    Shared& s = *shared;
    const auto sendFrame = [&s](const std::string& frame) {
        s.framesSent.fetch_add(1);
        SendFrame(s.mainWindow.get(), s.sendMessageId, frame);
    };

    if (SendsOneFrameAtATime(s.mode)) {
        // One frame at a time; the response timer runs on through the pause.
        int sent = 0;
        for (const std::string& frame : s.frames) {
            if (s.timedOut.load() != 0 || s.stopping.load()) {
                break;
            }
            s.answer.Reset();
            s.window->Send(kMsgFrameGoingOut, static_cast<platform::WParam>(++sent), 0);
            s.window->Send(kMsgStartResponseTimer, 0, 0);
            sendFrame(frame);
            if (!s.Await(s.answer)) {
                break;
            }
            s.pause.Reset();
            s.window->Send(kMsgStartPauseTimer, 0, 0);
            if (!s.Await(s.pause)) {
                break;
            }
        }
    } else {
        // Every frame at once, then one response time. The answer is
        // cleared before the first frame goes out: a device may answer
        // before the send has returned, and that answer ends the wait.
        s.answer.Reset();
        for (const std::string& frame : s.frames) {
            if (s.stopping.load()) {
                break;
            }
            sendFrame(frame);
        }
        if (!s.stopping.load()) {
            s.window->Send(kMsgStartResponseTimer, 0, 0);
            s.Await(s.answer);
        }
    }
    s.window->Send(kMsgStopTimers, 0, 0);
    const bool setting = s.mode == WaitMode::NetworkSetting || s.mode == WaitMode::TableSetting;
    if (setting && s.grace > 0 && s.timedOut.load() == 0 && !s.stopping.load()) {
        // The answers are in: listen the grace time longer for a second,
        // different one (the main window weighs every answer meanwhile).
        s.pause.Reset();
        s.window->Send(kMsgStartGraceTimer, 0, 0);
        s.Await(s.pause);
        s.window->Send(kMsgStopTimers, 0, 0);
    }
    Post<msg::WaitFinished>(s.window.get());
}

// The response timer's post and a page's send arrive as one message.
static_assert(kSameMessage<msg::WaitTimedOut, msg::WaitResponse>);

platform::LResult WaitDialog::HandleMessage(unsigned message, platform::WParam wParam, platform::LParam lParam)
{
    switch (message) {
    KORVO_ON(msg::WaitResponse, failure) {
        if (failure) {
            m_shared->timedOut.store(1);
        }
        m_shared->answer.Set();
        return 0;
    }
    KORVO_ON(msg::WaitFinished)
        Finish();
        return 0;
    case kMsgStartResponseTimer:
        StartResponseTimer();
        return 0;
    case kMsgStartPauseTimer:
        StartPauseTimer(m_pauseTime);
        return 0;
    case kMsgStartGraceTimer:
        StartPauseTimer(m_graceTime);
        return 0;
    case kMsgStopTimers:
        StopTimers();
        return 0;
    case kMsgFrameGoingOut:
        m_frameSent = static_cast<int>(wParam);
        ShowProgress();
        return 0;
    case kMsgAnswerCounted:
        ++m_answers;
        ShowProgress();
        return 0;
    default:
        return 0;
    }
}

void WaitDialog::Finish()
{
    if (m_worker.joinable() && !platform::WaitForThreadPumping(m_worker, kWorkerJoinLimit)) {
        WriteDiagnostic(KORVO_WHERE("WaitDlg", CRLog::kSymptom), "%s",
                        "Response wait worker did not end; left running.");
    }
    m_finishing = true;
    done(0);
}

void WaitDialog::ShowProgress()
{
    const WaitMode mode = m_mode;
    if (SendsOneFrameAtATime(mode)) {
        m_progress->setText(m_frameSent > 0 && m_frameCount > 1
                                ? ProgressText(TextId::WaitFrameOf, {m_frameSent, m_frameCount})
                                : QString());
    } else if (mode == WaitMode::NetworkSetting) {
        // One answer owed per setting sent.
        m_progress->setText(ProgressText(TextId::WaitAnswersOf, {m_answers, m_frameCount}));
    } else {
        m_progress->setText(ProgressText(TextId::WaitAnswersSoFar, {m_answers}));
    }
}

void WaitDialog::StartResponseTimer()
{
    if (m_responseTimer != 0) {
        killTimer(m_responseTimer);
    }
    m_responseTimer = startTimer(std::chrono::milliseconds(qMax(0, m_responseTime)), Qt::PreciseTimer);
}

void WaitDialog::StartPauseTimer(int ms)
{
    if (m_pauseTimer != 0) {
        killTimer(m_pauseTimer);
    }
    m_pauseTimer = startTimer(std::chrono::milliseconds(qMax(0, ms)), Qt::PreciseTimer);
}

void WaitDialog::StopTimers()
{
    if (m_responseTimer != 0) {
        killTimer(m_responseTimer);
        m_responseTimer = 0;
    }
    if (m_pauseTimer != 0) {
        killTimer(m_pauseTimer);
        m_pauseTimer = 0;
    }
}

void WaitDialog::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != 0 && event->timerId() == m_responseTimer) {
        killTimer(m_responseTimer);
        m_responseTimer = 0;
        m_shared->timedOut.store(1);
        Post<msg::WaitTimedOut>(&m_receiver, true);
    } else if (event->timerId() != 0 && event->timerId() == m_pauseTimer) {
        killTimer(m_pauseTimer);
        m_pauseTimer = 0;
        m_shared->pause.Set();
    } else {
        QDialog::timerEvent(event);
    }
}

}  // namespace korvo
