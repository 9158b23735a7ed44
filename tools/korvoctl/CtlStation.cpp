#include "tools/korvoctl/CtlStation.h"

#include "protocol/NetworkCardChoice.h"

#include <algorithm>
#include <cctype>
#include <thread>

#include "files/DiagLog.h"
#include "messages/MessageDispatch.h"
#include "model/AsciiCase.h"
#include "model/DottedAddress.h"
#include "platform/process/Terminal.h"
#include "protocol/Frames.h"
#include "tools/korvoctl/CtlFormat.h"
#include "tools/korvoctl/CtlOptions.h"

namespace korvo::ctl {

namespace {

// Sleep between two looks for news; it bounds how late a reply or Ctrl+C is noticed.
constexpr std::chrono::milliseconds kPumpStep{5};
constexpr const char* kUnit = "CtlStation";


}  // namespace

const char* AnswerKindText(AnswerKind kind)
{
    switch (kind) {
    case AnswerKind::Acknowledged:
        return "acknowledged";
    case AnswerKind::Refused:
        return "refused";
    case AnswerKind::NotSent:
        return "not sent";
    case AnswerKind::Conflicting:
        return "not verified";
    case AnswerKind::None:
        break;
    }
    return "no answer";
}

namespace {

// What the answers received for one device prove, as a device answer.
DeviceAnswer AnswerOf(const AnswerEvidence& evidence)
{
    switch (evidence.Verdict()) {
    case AnswerVerdict::Acknowledged:
        return {AnswerKind::Acknowledged, evidence.First().note, {}};
    case AnswerVerdict::Refused:
        return {AnswerKind::Refused, evidence.First().note, {}};
    case AnswerVerdict::Conflicting:
        return {AnswerKind::Conflicting, evidence.First().note,
                ConflictReason(evidence, [](const std::string& note) { return ShownText(note); })};
    case AnswerVerdict::None:
        break;
    }
    return {};
}

}  // namespace

CCtlStation::CCtlStation() : m_answerGrace(Timings().answerGrace) {}

CCtlStation::~CCtlStation()
{
    // Receiving stops before the target closes, because the client holds a pointer to m_target and
    // delivers to it while it receives.
    m_client.StopReceiving();
    m_target.Close();
}

void CCtlStation::Open()
{
    m_client.Open();
    // The client's address is known only after its Open, and the store must have it before the
    // first reply can come in, so receiving starts last.
    m_store.SetHostAddress(AddressFromText(m_client.HostAddress()));
    m_store.SetPcAddresses(PcAddressList(m_client.HostAddress()));
    m_client.StartReceiving();
}

void CCtlStation::TellWaiting(std::chrono::steady_clock::time_point end)
{
    if (m_listener) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        // A step may run past the end, so the time left is held at zero instead of being told as
        // negative.
        m_listener->Waiting(std::max(left, std::chrono::milliseconds(0)));
    }
}

// Drains at least once, even with a span of 0. The drain after the loop picks up what was posted
// during the last sleep.
bool CCtlStation::Pump(std::chrono::milliseconds span)
{
    const auto end = std::chrono::steady_clock::now() + span;
    do {
        m_target.DrainPosted();
        if (platform::Interrupted())
            return false;
        TellWaiting(end);
        std::this_thread::sleep_for(kPumpStep);
    } while (std::chrono::steady_clock::now() < end);
    m_target.DrainPosted();
    return !platform::Interrupted();
}

bool CCtlStation::Discover(std::chrono::milliseconds listen)
{
    m_page = PageKind::Camera;
    m_client.Analysis().SetSiteDevices({});
    m_cycles.StartStartupInquiry();
    const bool sent = m_client.SendNetworkInquiry(BuildNetworkInquiry()) == 0;
    Pump(listen);
    // Every controller that answered, also beyond the five the directory
    // holds: their answers and table pages count.
    std::vector<DeviceDirectoryEntry> controllers;
    for (const DeviceRecord& controller : Controllers()) {
        controllers.push_back({controller.index, controller.model, controller.mac});
    }
    m_client.Analysis().SetSiteDevices(std::move(controllers));
    return sent;
}

std::vector<DeviceRecord> CCtlStation::Cameras() const
{
    std::vector<DeviceRecord> out;
    m_store.CopyCameras(out);
    return out;
}

std::vector<DeviceRecord> CCtlStation::Controllers() const
{
    std::vector<DeviceRecord> out;
    m_store.CopyControllers(out);
    return out;
}

bool CCtlStation::SendSetting(const std::string& frame)
{
    // Noted before the frame leaves, so that even an immediate answer finds the request
    // registered.
    m_cycles.SettingSent(PendingSetting::Network, SettingRequestMac(frame));
    return m_client.SendNetworkSetting(frame) == 0;
}

// Needed before a new request to the same device: RecordAnswer keeps the first answer, so an old
// one would otherwise pass for the new one.
void CCtlStation::ClearAnswers()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_answers.clear();
}

std::map<std::string, DeviceAnswer> CCtlStation::WaitAnswers(const std::vector<std::string>& macs,
                                                             std::chrono::milliseconds limit)
{
    auto end = std::chrono::steady_clock::now() + limit;
    bool graceRuns = false;
    std::map<std::string, DeviceAnswer> out;
    std::map<std::string, AnswerKind> told;
    for (;;) {
        m_target.DrainPosted();
        bool all = true;
        std::vector<std::pair<std::string, DeviceAnswer>> arrived;
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            for (const std::string& mac : macs) {
                const auto found = m_answers.find(AsciiLower(mac));
                out[mac] = found == m_answers.end() ? DeviceAnswer{} : AnswerOf(found->second);
                if (found == m_answers.end()) {
                    all = false;
                } else if (told[mac] != out[mac].kind) {
                    // Told when the first answer arrives, and again when a
                    // second, different one turns it into a conflict.
                    told[mac] = out[mac].kind;
                    arrived.emplace_back(mac, out[mac]);
                }
            }
        }
        if (m_listener) {
            for (const auto& [mac, answer] : arrived) {
                m_listener->Answered(mac, answer);
            }
        }
        const auto now = std::chrono::steady_clock::now();
        if (all && !graceRuns) {
            // Every answer is in: listen the grace period longer for a
            // second, different one.
            graceRuns = true;
            end = now + m_answerGrace;
        }
        if (now >= end || platform::Interrupted()) {
            return out;
        }
        TellWaiting(end);
        std::this_thread::sleep_for(kPumpStep);
    }
}

bool CCtlStation::SendTablePages(std::chrono::milliseconds pause)
{
    for (int page = 1; page <= 4; ++page) {
        // Four pages have three pauses between them. Pausing through Pump keeps replies to the
        // earlier pages being handled meanwhile.
        if (page > 1 && pause.count() > 0 && !Pump(pause)) {
            return false;
        }
        if (m_client.SendCameraTableInquiry(BuildCameraTableInquiry(page)) != 0) {
            return false;
        }
    }
    return true;
}

bool CCtlStation::ReadWholeTables(const std::vector<std::string>& controllerMacs, std::chrono::milliseconds limit,
                                  std::chrono::milliseconds pause, TableListen listen, TablePageReadResult& result)
{
    m_pageRead.Open(controllerMacs);
    m_client.Analysis().SetTablePageRead(&m_pageRead);
    bool whole = SendTablePages(pause);
    if (whole) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end && !platform::Interrupted() &&
               (listen == TableListen::WholeWindow || !m_pageRead.AllPagesArrived())) {
            m_target.DrainPosted();
            TellWaiting(end);
            std::this_thread::sleep_for(kPumpStep);
        }
        m_target.DrainPosted();
        whole = !platform::Interrupted();
    }
    m_pageRead.Close();
    m_client.Analysis().SetTablePageRead(nullptr);
    result = m_pageRead.Result();
    return whole;
}

bool CCtlStation::ReadTable(const std::string& controllerMac, std::chrono::milliseconds limit,
                            std::chrono::milliseconds pause, TableListen listen, std::vector<CameraTableEntry>& rows)
{
    TablePageReadResult result;
    if (!ReadWholeTables({controllerMac}, limit, pause, listen, result) || !result.Verified()) {
        return false;
    }
    rows = result.tables.begin()->second;
    return rows.size() == kCameraTableRows;
}

DeviceAnswer CCtlStation::WriteTableFrame(const std::string& controllerMac, const std::string& frame,
                                          std::chrono::milliseconds response)
{
    ClearAnswers();
    m_cycles.SettingSent(PendingSetting::CameraTable, controllerMac);
    if (m_client.SendCameraTableSetting(frame) != 0) {
        return DeviceAnswer{AnswerKind::NotSent, {}, {}};
    }
    return WaitAnswers({controllerMac}, response)[controllerMac];
}

bool CCtlStation::SendTableFrame(const std::string& controllerMac, const std::string& frame)
{
    m_cycles.SettingSent(PendingSetting::CameraTable, controllerMac);
    return m_client.SendCameraTableSetting(frame) == 0;
}

bool CCtlStation::Drain()
{
    m_target.DrainPosted();
    return !platform::Interrupted();
}

void CCtlStation::RecordAnswer(const DeviceDirectoryEntry& entry, AnswerKind kind, const std::string& text)
{
    {
        // Answer only queues under the writer's own lock and never calls
        // back, so holding this one meanwhile orders nothing else.
        std::lock_guard<std::mutex> guard(m_writerMutex);
        if (m_tableWriter != nullptr) {
            m_tableWriter->Answer(entry.mac, kind == AnswerKind::Acknowledged, text);
        }
    }
    bool conflict = false;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        // Every answer is weighed: the same one again (a repeated datagram)
        // is no conflict, a different one (forged by another host, or the
        // device's own late refusal after a forged acknowledgement) makes
        // the setting not verified.
        AnswerEvidence& evidence = m_answers[AsciiLower(entry.mac)];
        const AnswerVerdict before = evidence.Verdict();
        evidence.Add(kind == AnswerKind::Acknowledged, text);
        conflict = before != AnswerVerdict::Conflicting && evidence.Verdict() == AnswerVerdict::Conflicting;
    }
    if (conflict) {
        WriteDiagnostic(KORVO_WHERE(kUnit, CRLog::kSymptom),
                        "[RCV]Second, different answer from %.17s: the setting is not verified.", entry.mac.c_str());
    }
}

platform::LResult CCtlStation::HandleMessage(unsigned message, platform::WParam wParam, platform::LParam lParam)
{
    switch (message) {
    KORVO_ON(msg::GetReplyQueue, queue) {
        std::lock_guard<platform::SemaphoreLock> guard(m_lock);
        m_store.CopyReplyQueue(*queue);
        break;
    }
    KORVO_ON(msg::NetworkInfoQueued)
        m_cycles.MergeReplies();
        break;
    KORVO_ON(msg::Ack, [entry, text]) {
        RecordAnswer(*entry, AnswerKind::Acknowledged, *text);
        break;
    }
    KORVO_ON(msg::Nak, [entry, text]) {
        RecordAnswer(*entry, AnswerKind::Refused, *text);
        break;
    }
    default:
        break;
    }
    return 0;
}

}  // namespace korvo::ctl
