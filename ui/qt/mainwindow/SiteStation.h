// The Site menu's exchanges with the devices, each under the wait window:
// a discovery of every device, every controller's camera table in one pass
// (every controller answers every page, so one round of the four page
// requests fills all the reception tables), a network setting and the table
// rows of a replacement. The wait window sends its frames here: discovery
// and table requests go straight to the UDP client, settings on to the main
// window, whose cycles keep count of the answers owed. The main window hands
// on the answers that arrive (Answer); the table pages go to the read.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "model/DeviceRecord.h"
#include "plan/ParallelTableWriter.h"
#include "sitefile/ChangeJournalRules.h"
#include "platform/thread/MessageTransport.h"
#include "protocol/TablePageRead.h"
#include "protocol/WaitMode.h"

class QWidget;

namespace platform {
class QtMessageReceiver;
}

namespace korvo {

class CUdpClient;

class SiteStation : public platform::MessageHandler {
public:
    // mainWindow: where settings go; reportSend: told each send's result.
    SiteStation(QWidget* owner, platform::MessageTarget* mainWindow, CUdpClient& udp,
                std::function<void(int)> reportSend);
    ~SiteStation() override;

    // Sends one discovery and waits one response time (the replies are
    // merged by the main window meanwhile).
    void Discover(const std::string& message, int responseMs);
    // Reads the camera tables of these controllers (every one that
    // answered, by MAC address) in one pass of the four page requests,
    // listening the whole response time so that a second, different page
    // is seen: what arrived, by the read's rule (TablePageRead).
    TablePageReadResult ReadTables(const std::string& message, const std::vector<std::string>& controllerMacs,
                                   int responseMs);
    // Sends a network setting to the device; true when it acknowledged
    // within responseMs.
    bool SendSetting(const std::string& message, const std::string& mac, const std::string& frame, int responseMs);
    // Sends a controller's table setting frames one at a time, each waiting
    // for the controller's answer (responseMs) and then pauseMs; true when
    // every frame was acknowledged.
    bool WriteTable(const std::string& message, const std::string& controllerMac,
                    const std::vector<std::string>& frames, int responseMs, int pauseMs);

    // Sends every setting at once in one exchange, as Apply does, and waits
    // one response time (less when every device answered), then the grace
    // time: each device's answer by MAC address in lower case (none: it
    // did not answer; conflicted: two different answers).
    struct SettingAnswer {
        bool answered = false;
        bool acknowledged = false;
        bool conflicted = false;
        std::string note;
    };
    std::map<std::string, SettingAnswer> SendSettings(const std::string& message,
                                                      const std::vector<std::string>& frames, int responseMs);
    // Writes every controller's table side by side (ParallelTableWriter),
    // each paced by its own answer, the grace and the pause; the wait
    // window shows the rows done so far (progressText). The outcome of
    // each table, in the order given.
    std::vector<ControllerWriteOutcome> WriteTables(
        const std::string& message, std::vector<PacedTable> tables, const TableWriteTimings& timings,
        const std::function<std::string(const TableWriteProgress&)>& progressText);
    // True while WriteTables runs: every answer goes to the writer.
    bool WritingTables() const { return m_writer != nullptr; }
    void TableAnswer(const std::string& mac, bool acknowledged, const std::string& note);

    // True while a table read is open (the pages are the read's, not the
    // Camera Table page's).
    bool ReadingTables() const { return m_reading; }
    // A setting or table write of the Site menu is waiting for its answer.
    bool Writing() const { return !m_awaited.empty() || !m_settingAnswers.empty() || m_writer != nullptr; }
    // An answer the cycles took (note: the device's text).
    void Answer(const std::string& mac, bool acknowledged, const std::string& note = std::string());
    // The cycles found two different answers from this device: the setting
    // or table write awaiting it is not verified (Conflicted).
    void AnswersConflict(const std::string& mac);
    // True when the last SendSetting or WriteTable failed on two different answers.
    bool Conflicted() const { return m_conflicted; }
    // True when the last SendSetting or WriteTable was refused by the device.
    bool Refused() const { return m_refused; }
    // How the last SendSetting or WriteTable ended, as the journal keeps
    // it: acknowledged (Verified until a reading shows it), refused with
    // the device's note, two different answers (NotVerified), no answer.
    ChangeOutcome LastOutcome() const;
    // How long a setting's wait listens on once its answer is in ([Answer] GraceTime).
    void SetAnswerGrace(int ms) { m_answerGrace = ms; }

    platform::LResult HandleMessage(unsigned message, platform::WParam wParam, platform::LParam lParam) override;

private:
    // Runs the wait window with these frames; true when it timed out or a
    // refusal ended it.
    bool RunWait(const std::string& message, unsigned sendMessage, WaitMode mode, int responseMs, int pauseMs,
                 const std::vector<std::string>& frames);

    QWidget* m_owner;
    platform::MessageTarget* m_mainWindow;
    CUdpClient& m_udp;
    std::function<void(int)> m_reportSend;
    std::unique_ptr<platform::QtMessageReceiver> m_receiver;
    platform::MessageTarget* m_wait = nullptr;
    bool m_reading = false;
    TablePageRead m_pageRead;
    std::string m_awaited;  // the MAC address whose answer the wait waits for
    bool m_acknowledged = false;
    bool m_conflicted = false;
    bool m_refused = false;     // the awaited device refused a frame
    std::string m_refusalNote;  // its note with the refusal
    bool m_lastDone = false;    // the last SendSetting or WriteTable succeeded
    int m_answerGrace = 0;
    std::map<std::string, SettingAnswer> m_settingAnswers;  // SendSettings: by lower-case MAC
    ParallelTableWriter* m_writer = nullptr;                // WriteTables: while it runs
};

}  // namespace korvo
