#include "lists/SettingAnswers.h"

#include "files/DiagLog.h"
#include "lists/DeviceLists.h"
#include "model/AsciiCase.h"

namespace korvo {

SettingAnswers::SettingAnswers(DeviceStore& store, CycleWindow& window) : m_store(store), m_window(window) {}

void SettingAnswers::SettingSent(PendingSetting kind, const std::string& mac)
{
    m_pending = kind;
    if (m_owedAnswers.empty()) {
        // A new exchange: the answers of the last one are weighed no more.
        m_answerEvidence.clear();
    }
    if (!mac.empty()) {
        ++m_owedAnswers[AsciiLower(mac)];
        m_answerEvidence.try_emplace(AsciiLower(mac));
    }
}

AnswerVerdict SettingAnswers::AnswerVerdictOf(const std::string& mac) const
{
    const auto found = m_answerEvidence.find(AsciiLower(mac));
    return found == m_answerEvidence.end() ? AnswerVerdict::None : found->second.Verdict();
}

std::string SettingAnswers::AnswerConflictText(const std::string& mac) const
{
    const auto found = m_answerEvidence.find(AsciiLower(mac));
    if (found == m_answerEvidence.end() || found->second.Verdict() != AnswerVerdict::Conflicting) {
        return {};
    }
    return ConflictReason(found->second, nullptr);
}

void SettingAnswers::MarkAnswersConflict(const DeviceDirectoryEntry& entry)
{
    const DeviceKind kind = KindOfModel(entry.model);
    if (m_pending == PendingSetting::CameraTable && kind == DeviceKind::Controller &&
        entry.index == m_window.TargetControllerIndex()) {
        // The target controller's table setting is not verified: the page's
        // wait, still listening, ends as refused after its frames were
        // acknowledged, which is how the page tells the conflict.
        m_window.PostAnswer(false, entry.index);
        return;
    }
    if (kind == DeviceKind::Other || m_pending != PendingSetting::Network) {
        return;
    }
    const ListAccess& list = ListOf(kind);
    DeviceRecord record;
    if (m_window.ShownPage() == list.page && (m_store.*list.find)(entry.index, record)) {
        record.state = kStatusAnswersConflict;
        (m_store.*list.update)(record, UpdateMode::State);
        // Shown at once: the second answer may come after the wait ended.
        if (static_cast<std::size_t>(record.index) < list.shown) {
            m_window.ShowDevice(list.page, record, DeviceRowUpdate::RenewMessage);
        }
    }
}

bool SettingAnswers::TakeOwedAnswer(const std::string& mac)
{
    const auto owed = m_owedAnswers.find(AsciiLower(mac));
    if (owed == m_owedAnswers.end()) {
        return false;
    }
    if (--owed->second == 0) {
        m_owedAnswers.erase(owed);
    }
    return true;
}

bool SettingAnswers::HandleAnswer(bool acknowledgement, const DeviceDirectoryEntry& entry, const std::string& text)
{
    const auto evidence = m_answerEvidence.find(AsciiLower(entry.mac));
    if (!TakeOwedAnswer(entry.mac)) {
        if (evidence != m_answerEvidence.end() && evidence->second.Count() > 0) {
            // Not taken, yet weighed: a second, different answer to this
            // exchange's setting means somebody else answered as well.
            const bool before = evidence->second.Verdict() == AnswerVerdict::Conflicting;
            evidence->second.Add(acknowledgement, text);
            if (!before && evidence->second.Verdict() == AnswerVerdict::Conflicting) {
                WriteDiagnostic(KORVO_WHERE(kCyclesUnit, CRLog::kSymptom),
                                "[RCV]%s from %.17s, a second, different answer: the setting is not verified.",
                                acknowledgement ? "ACK" : "NAK", entry.mac.c_str());
                MarkAnswersConflict(entry);
                return false;
            }
        }
        WriteDiagnostic(KORVO_WHERE(kCyclesUnit, CRLog::kSymptom), "[RCV]%s from %.17s, which owes no answer: ignored.",
                        acknowledgement ? "ACK" : "NAK", entry.mac.c_str());
        return false;
    }
    if (evidence != m_answerEvidence.end()) {
        evidence->second.Add(acknowledgement, text);
    }
    const PageKind active = m_window.ShownPage();
    if (active == PageKind::None) {
        return true;
    }
    const DeviceKind kind = KindOfModel(entry.model);
    const int index = entry.index;
    const DeviceStatus outcome = acknowledgement ? kStatusSetupSucceeded : kStatusSetupFailed;

    if (m_pending == PendingSetting::Network) {
        const ListAccess& list = ListOf(kind);
        (m_store.*list.setMessage)(index, text);
        // Only the record of the answering device's own kind is marked, and
        // only while its page is shown.
        DeviceRecord record;
        if (kind != DeviceKind::Other && active == list.page && (m_store.*list.find)(index, record)) {
            record.state = outcome;
            (m_store.*list.update)(record, UpdateMode::State);
        }
        if (active == PageKind::Controller) {
            if (!acknowledgement) {
                WriteDiagnostic(KORVO_WHERE(kCyclesUnit, CRLog::kFailure), "Detail message:%.1024s", text.c_str());
            }
            m_window.PostAnswer(acknowledgement, index);
        }
    } else if (m_pending == PendingSetting::CameraTable) {
        if (kind == DeviceKind::Controller) {
            m_store.SetCameraTableMessage(index, text);
            // Only an answer of the target controller goes on to the page,
            // where it releases the table setting wait of the current frame.
            if (index == m_window.TargetControllerIndex()) {
                m_window.PostAnswer(acknowledgement, index);
            }
        }
    }
    if (acknowledgement) {
        m_window.SendAcknowledgement(index, text);
    }
    return true;
}

}  // namespace korvo
