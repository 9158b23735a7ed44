// What the journal of a site file says of a change the window or korvoctl
// sends: the values before and after of a device's settings, and the
// outcome its answers prove once the exchange (and its grace period) is
// over: acknowledged with no conflicting evidence is verified, a refusal
// keeps the device's note, two different answers are not verified (the
// reason kept), no answer is no answer.
// Tested in: tests/core/sitefile/test_change_journal_rules.cpp.
#pragma once

#include <string>

#include "model/AnswerEvidence.h"
#include "model/DeviceRecord.h"
#include "sitefile/SiteFile.h"

namespace korvo {

// A device's name and addresses as the journal keeps them (MAC included).
JournalValues DeviceSettingsValues(const DeviceRecord& device);

// The intent of a network setting: sent to after.mac, from before's values.
JournalIntent DeviceSettingsIntent(const DeviceRecord& before, const DeviceRecord& after);

// A camera table row as the journal keeps it: its name, address and camera MAC.
JournalValues TableRowValues(const CameraTableEntry& row);

// The intent of one table row written to a controller (its MAC), from the
// row as read to the row sent.
JournalIntent TableRowIntent(const std::string& controllerMac, int tableIndex, const CameraTableEntry& before,
                             const CameraTableEntry& after);
// The same from the values the journal keeps of the row before and after.
JournalIntent TableRowIntent(const std::string& controllerMac, int tableIndex, JournalValues before,
                             JournalValues after);

struct ChangeOutcome {
    JournalOutcome outcome = JournalOutcome::NoAnswer;
    std::string note;
    bool operator==(const ChangeOutcome&) const = default;
};

// The outcome of a change from the verdict of its answers: refusalNote is
// the device's note with its refusal, conflictReason what the conflicting
// answers were (AnswerConflictText).
ChangeOutcome OutcomeOfAnswers(AnswerVerdict verdict, const std::string& refusalNote,
                               const std::string& conflictReason);

}  // namespace korvo
