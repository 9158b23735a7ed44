// Answers to setting requests (ACK / NAK): who owes one, which are taken,
// what each taken answer does to the rows and the active page, and every
// answer of a device weighed for the exchange's verdict
// (model/AnswerEvidence.h). Runs on the user-interface thread.
#pragma once

#include <map>
#include <string>

#include "lists/CycleWindow.h"
#include "model/AnswerEvidence.h"
#include "model/DeviceRecord.h"
#include "store/DeviceStore.h"

namespace korvo {

// The kind of the setting request sent last; kept until the next one.
enum class PendingSetting { None = 0, Network = 1, CameraTable = 2 };

class SettingAnswers {
public:
    SettingAnswers(DeviceStore& store, CycleWindow& window);

    PendingSetting Pending() const { return m_pending; }

    // A setting request of that kind went out to the device with this MAC
    // address (SettingRequestMac of the frame): one answer from it is
    // awaited, however late it comes.
    void SettingSent(PendingSetting kind, const std::string& mac);
    // UWM_ACK / UWM_NAK from the receive thread. Taken only from a device
    // that still owes an answer to a setting sent to it; any other answer
    // (to nothing sent, or a second one to the same request), forged or
    // stray, is logged and changes nothing. True when the answer was taken.
    // Tested in: tests/core/lists/test_setting_answers.cpp (Cycles.AnswersAreTakenOnlyFromDevicesOwingOne).
    bool HandleAnswer(bool acknowledgement, const DeviceDirectoryEntry& entry, const std::string& text);
    // Every answer of a device to the settings of this exchange (from the
    // first setting sent after all answers were in) is weighed: a second,
    // different one, although not taken, makes its verdict Conflicting and
    // marks its row kStatusAnswersConflict (model/AnswerEvidence.h).
    AnswerVerdict AnswerVerdictOf(const std::string& mac) const;
    // The conflict in words (English, notes as received); empty when none.
    std::string AnswerConflictText(const std::string& mac) const;

private:
    // True (and one fewer owed) when the device owes an answer.
    bool TakeOwedAnswer(const std::string& mac);
    // A second, different answer from a device that owes none: its row is
    // marked kStatusAnswersConflict while its page is shown.
    void MarkAnswersConflict(const DeviceDirectoryEntry& entry);

    DeviceStore& m_store;
    CycleWindow& m_window;
    PendingSetting m_pending = PendingSetting::None;
    // Per device (MAC address in lower case), the answers still owed to the
    // setting requests sent to it.
    std::map<std::string, int> m_owedAnswers;
    // Per device (MAC address in lower case), every answer since its first
    // setting of this exchange.
    std::map<std::string, AnswerEvidence> m_answerEvidence;
};

}  // namespace korvo
