// The modal response wait (dialog 1800). While it is open a worker thread
// hands the exchange's frames one by one to the main window and waits for
// answers or timeouts; the window closes by itself when the exchange is over
// and the caller then reads the timed-out flag.
//
// Modes (protocol/WaitMode.h): NetworkInquiry and NetworkSetting send every
// frame at once and then wait one response time; TableInquiry and
// TableSetting send one frame at a time: response timer restarted, frame sent,
// wait for the answer, then the pause; the response timer runs on through
// the pause, and a frame goes out only while the timed-out flag is 0. A
// setting's exchange that did not time out is followed by the grace time.
//
// Enter, Escape and close requests leave the window open; only the end of
// the exchange (UWM_WAIT_FINISHED) closes it.
//
// Under the message, in the margin below it, the progress: a discovery the
// answers so far, a setting the answers so far of those owed (one per
// frame), a camera table exchange the frame n of m going out. Answers are
// counted by whoever takes them (kAnswerCountedMessage to Target()).
#pragma once

#include "platform/thread/MessageTransport.h"
#include "protocol/TimingDefaults.h"
#include "ui/qt/platform/QtMessageTransport.h"
#include "ui/qt/widgets/HeldOpenDialog.h"

#include <QDialog>
#include <QString>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class QLabel;

namespace korvo {

class WaitDialog : public HeldOpenDialog, public platform::MessageHandler {
    Q_OBJECT

public:
    // owningPage receives UWM_WAIT_OPENED (sent, wParam = Target()); frames are
    // sent synchronously to mainWindow with the send message id (wParam =
    // const std::string* frame, lParam 0). owningPage must outlive the wait;
    // the worker keeps mainWindow's lasting address, so a worker left running
    // never reaches a main window that is gone.
    WaitDialog(QWidget* ownerWindow, platform::MessageTarget* owningPage, platform::MessageTarget* mainWindow);
    ~WaitDialog() override;
    WaitDialog(const WaitDialog&) = delete;
    WaitDialog& operator=(const WaitDialog&) = delete;

    void SetMessage(const QString& text);
    void SetSendMessageId(unsigned id);
    void SetMode(WaitMode mode);
    void SetResponseTime(int ms);
    void SetPauseTime(int ms);
    void SetFrames(const std::vector<std::string>& frames);
    // Settings only: once the exchange is over (not timed out), the window
    // stays open this much longer, so that a second, different answer to a
    // setting still arrives and is weighed (model/AnswerEvidence.h). 0: none.
    void SetGraceTime(int ms);

    // One more answer arrived (sent to Target(), no arguments): the progress
    // line counts it.
    static const unsigned kAnswerCountedMessage;
    int AnswersCounted() const { return m_answers; }
    QLabel* ProgressLabel() const { return m_progress; }  // control 1802

    // Modal run; returns 0 when the exchange is over. Runs once per object.
    int exec() override;
    // 1 when the response timer expired or a refusal ended the exchange.
    int TimedOut() const;
    // Frames handed to the main window so far.
    int FramesSent() const;
    // Where answers go (UWM_WAIT_RESPONSE: wParam 0 answer, 1 refusal).
    platform::MessageTarget* Target();

    platform::LResult HandleMessage(unsigned message, platform::WParam wParam, platform::LParam lParam) override;

    // Settings as the caller left them (for tests and diagnostics).
    WaitMode Mode() const { return m_mode; }
    int ResponseTime() const { return m_responseTime; }
    int PauseTime() const { return m_pauseTime; }
    int GraceTime() const { return m_graceTime; }
    unsigned SendMessageId() const { return m_sendMessageId; }
    const QString& Message() const { return m_message; }
    QLabel* MessageLabel() const { return m_label; }  // control 1801

protected:
    // Enter, the OK action, Escape and close requests leave the wait open
    // until it finishes.
    bool MayClose() const override { return m_finishing; }
    void timerEvent(QTimerEvent* event) override;

private:
    struct Shared;

    void Open();
    void Finish();
    void StartResponseTimer();
    void StartPauseTimer(int ms);
    void StopTimers();
    void ShowProgress();
    static void RunWorker(std::shared_ptr<Shared> shared);

    platform::MessageTarget* m_owningPage;
    QString m_message;
    WaitMode m_mode = WaitMode::NetworkInquiry;
    int m_responseTime = kDefaultTableSettingResponseMs;
    int m_pauseTime = kDefaultTableSettingWaitMs;
    int m_graceTime = 0;
    unsigned m_sendMessageId = 0;
    int m_responseTimer = 0;  // Qt timer id; 0 when not running
    int m_pauseTimer = 0;
    bool m_finishing = false;
    bool m_ran = false;
    QLabel* m_label = nullptr;
    QLabel* m_progress = nullptr;
    int m_answers = 0;
    int m_frameSent = 0;  // the number of the frame last sent (one at a time)
    int m_frameCount = 0;
    std::shared_ptr<Shared> m_shared;  // what the worker thread uses
    std::thread m_worker;
    platform::QtMessageReceiver m_receiver;
};

}  // namespace korvo
