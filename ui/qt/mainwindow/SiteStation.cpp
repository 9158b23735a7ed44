#include "ui/qt/mainwindow/SiteStation.h"

#include <QString>

#include <algorithm>

#include "messages/MessageDispatch.h"
#include "protocol/Frames.h"
#include "protocol/UdpClient.h"
#include "protocol/WaitMode.h"
#include "site/SiteReplace.h"
#include "texts/StringTable.h"
#include "ui/qt/mainwindow/ParallelTableWait.h"
#include "ui/qt/platform/QtMessageTransport.h"
#include "ui/qt/widgets/WaitDialog.h"

namespace korvo {

namespace {

std::string LowerMac(std::string mac)
{
    for (char& c : mac) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return mac;
}

}  // namespace

SiteStation::SiteStation(QWidget* owner, platform::MessageTarget* mainWindow, CUdpClient& udp,
                         std::function<void(int)> reportSend)
    : m_owner(owner),
      m_mainWindow(mainWindow),
      m_udp(udp),
      m_reportSend(std::move(reportSend)),
      m_receiver(std::make_unique<platform::QtMessageReceiver>(this))
{
}

SiteStation::~SiteStation()
{
    // The receiver is closed while this handler and its members are still whole.
    m_receiver->Close();
}

bool SiteStation::RunWait(const std::string& message, unsigned sendMessage, WaitMode mode, int responseMs, int pauseMs,
                          const std::vector<std::string>& frames)
{
    WaitDialog wait(m_owner, m_receiver.get(), m_receiver.get());
    wait.SetMessage(QString::fromUtf8(message));
    wait.SetSendMessageId(sendMessage);
    wait.SetMode(mode);
    wait.SetResponseTime(responseMs);
    wait.SetPauseTime(pauseMs);
    wait.SetFrames(frames);
    wait.SetGraceTime(m_answerGrace);  // taken by the setting modes only
    wait.exec();
    m_wait = nullptr;
    return wait.TimedOut() != 0;
}

void SiteStation::Discover(const std::string& message, int responseMs)
{
    RunWait(message, msg::SendNetworkInquiry::kNumber, WaitMode::NetworkInquiry, responseMs, 0,
            {BuildNetworkInquiry()});
}

TablePageReadResult SiteStation::ReadTables(const std::string& message, const std::vector<std::string>& controllerMacs,
                                            int responseMs)
{
    m_pageRead.Open(controllerMacs);
    if (controllerMacs.empty()) {
        m_pageRead.Close();
        return m_pageRead.Result();
    }
    m_udp.Analysis().SetTablePageRead(&m_pageRead);
    m_reading = true;
    std::vector<std::string> frames;
    for (int page = 1; page <= 4; ++page) {
        frames.push_back(BuildCameraTableInquiry(page));
    }
    // Every page at once, then the whole response time: a read that ended
    // at the first complete set would miss a second, different page.
    RunWait(message, msg::SendCameraTableInquiry::kNumber, WaitMode::NetworkInquiry, responseMs, 0,
            frames);
    m_reading = false;
    m_pageRead.Close();
    m_udp.Analysis().SetTablePageRead(nullptr);
    return m_pageRead.Result();
}

bool SiteStation::SendSetting(const std::string& message, const std::string& mac, const std::string& frame,
                              int responseMs)
{
    m_awaited = mac;
    m_acknowledged = false;
    m_conflicted = false;
    m_refused = false;
    m_refusalNote.clear();
    const bool timedOut = RunWait(message, msg::SendNetworkSetting::kNumber,
                                  WaitMode::NetworkSetting, responseMs, 0, {frame});
    m_awaited.clear();
    m_lastDone = !timedOut && m_acknowledged && !m_conflicted && !m_refused;
    return m_lastDone;
}

bool SiteStation::WriteTable(const std::string& message, const std::string& controllerMac,
                             const std::vector<std::string>& frames, int responseMs, int pauseMs)
{
    m_awaited = controllerMac;
    m_acknowledged = false;
    m_conflicted = false;
    m_refused = false;
    m_refusalNote.clear();
    const bool timedOut = RunWait(message, msg::SendCameraTableSetting::kNumber,
                                  WaitMode::TableSetting, responseMs, pauseMs, frames);
    m_awaited.clear();
    m_lastDone = !timedOut && m_acknowledged && !m_conflicted && !m_refused;
    return m_lastDone;
}

std::map<std::string, SiteStation::SettingAnswer> SiteStation::SendSettings(const std::string& message,
                                                                           const std::vector<std::string>& frames,
                                                                           int responseMs)
{
    m_settingAnswers.clear();
    for (const std::string& frame : frames) {
        m_settingAnswers[LowerMac(SettingRequestMac(frame))] = SettingAnswer{};
    }
    if (!frames.empty()) {
        RunWait(message, msg::SendNetworkSetting::kNumber, WaitMode::NetworkSetting, responseMs, 0,
                frames);
    }
    std::map<std::string, SettingAnswer> answers;
    answers.swap(m_settingAnswers);
    return answers;
}

std::vector<ControllerWriteOutcome> SiteStation::WriteTables(
    const std::string& message, std::vector<PacedTable> tables, const TableWriteTimings& timings,
    const std::function<std::string(const TableWriteProgress&)>& progressText)
{
    // Frames go through the main window, whose cycles count the answers
    // each controller owes.
    class Link : public TableFrameLink {
    public:
        explicit Link(platform::MessageTarget* mainWindow) : m_mainWindow(mainWindow) {}
        bool SendTableFrame(const std::string&, const std::string& frame) override
        {
            Send<msg::SendCameraTableSetting>(m_mainWindow, frame);
            return true;
        }

    private:
        platform::MessageTarget* m_mainWindow;
    };
    Link link(m_mainWindow);
    ParallelTableWriter writer(std::move(tables), timings, link);
    m_writer = &writer;
    ParallelTableWait wait(m_owner, writer, QString::fromUtf8(message), progressText);
    wait.exec();
    m_writer = nullptr;
    return writer.Outcomes();
}

void SiteStation::TableAnswer(const std::string& mac, bool acknowledged, const std::string& note)
{
    if (m_writer != nullptr) {
        m_writer->Answer(mac, acknowledged, note);
    }
}

void SiteStation::Answer(const std::string& mac, bool acknowledged, const std::string& note)
{
    const auto owed = m_settingAnswers.find(LowerMac(mac));
    if (owed != m_settingAnswers.end()) {
        if (!owed->second.answered) {
            owed->second.answered = true;
            owed->second.acknowledged = acknowledged;
            owed->second.note = note;
        }
        const bool all = std::all_of(m_settingAnswers.begin(), m_settingAnswers.end(),
                                     [](const auto& entry) { return entry.second.answered; });
        if (all && m_wait != nullptr) {
            Send<msg::WaitResponse>(m_wait, false);  // every device answered: the grace time follows
        }
        return;
    }
    if (m_awaited.empty() || !SameMacAddress(mac, m_awaited)) {
        return;
    }
    m_acknowledged = acknowledged;
    if (!acknowledged && !m_refused) {
        m_refused = true;
        m_refusalNote = note;
    }
    if (m_wait != nullptr) {
        Send<msg::WaitResponse>(m_wait, !acknowledged);
    }
}

ChangeOutcome SiteStation::LastOutcome() const
{
    if (m_conflicted) {
        return OutcomeOfAnswers(AnswerVerdict::Conflicting, std::string(),
                                LoadText(TextId::AnswersConflict, UiLanguage::English));
    }
    if (m_refused) {
        return OutcomeOfAnswers(AnswerVerdict::Refused, m_refusalNote.empty() ? std::string("refused") : m_refusalNote,
                                std::string());
    }
    if (m_lastDone) {
        return OutcomeOfAnswers(AnswerVerdict::Acknowledged, std::string(), std::string());
    }
    return {JournalOutcome::NoAnswer, std::string("no answer within the response time")};
}

void SiteStation::AnswersConflict(const std::string& mac)
{
    const auto owed = m_settingAnswers.find(LowerMac(mac));
    if (owed != m_settingAnswers.end()) {
        owed->second.conflicted = true;
        return;
    }
    if (m_awaited.empty() || !SameMacAddress(mac, m_awaited)) {
        return;
    }
    m_conflicted = true;
    if (m_wait != nullptr) {
        Send<msg::WaitResponse>(m_wait, true);
    }
}

platform::LResult SiteStation::HandleMessage(unsigned message, platform::WParam wParam, platform::LParam lParam)
{
    switch (message) {
    KORVO_ON(msg::WaitOpened, wait) {
        m_wait = wait;
        return 0;
    }
    KORVO_ON(msg::SendNetworkInquiry, frame) {
        if (frame != nullptr) {
            m_reportSend(m_udp.SendNetworkInquiry(*frame));
        }
        return 0;
    }
    KORVO_ON(msg::SendCameraTableInquiry, frame) {
        if (frame != nullptr) {
            m_reportSend(m_udp.SendCameraTableInquiry(*frame));
        }
        return 0;
    }
    KORVO_ON(msg::SendNetworkSetting, frame) {
        return frame != nullptr ? Send<msg::SendNetworkSetting>(m_mainWindow, *frame) : 0;
    }
    KORVO_ON(msg::SendCameraTableSetting, frame) {
        return frame != nullptr ? Send<msg::SendCameraTableSetting>(m_mainWindow, *frame) : 0;
    }
    default:
        return 0;
    }
}

}  // namespace korvo
