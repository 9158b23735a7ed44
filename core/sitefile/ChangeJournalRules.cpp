#include "sitefile/ChangeJournalRules.h"

#include <utility>

#include "model/DottedAddress.h"

namespace korvo {

JournalValues DeviceSettingsValues(const DeviceRecord& device)
{
    JournalValues values;
    values.name = device.name;
    values.ip = AddressText(device.ip);
    values.mask = AddressText(device.mask);
    values.gateway = AddressText(device.gateway);
    values.mac = device.mac;
    return values;
}

JournalIntent DeviceSettingsIntent(const DeviceRecord& before, const DeviceRecord& after)
{
    JournalIntent intent;
    intent.kind = JournalChangeKind::DeviceSettings;
    intent.device = after.mac.empty() ? before.mac : after.mac;
    intent.before = DeviceSettingsValues(before);
    intent.after = DeviceSettingsValues(after);
    intent.before.mac = intent.device;
    intent.after.mac = intent.device;
    return intent;
}

JournalValues TableRowValues(const CameraTableEntry& row)
{
    JournalValues values;
    values.name = row.name;
    values.ip = AddressText(row.ip);
    values.mac = row.mac;
    return values;
}

JournalIntent TableRowIntent(const std::string& controllerMac, int tableIndex, const CameraTableEntry& before,
                             const CameraTableEntry& after)
{
    return TableRowIntent(controllerMac, tableIndex, TableRowValues(before), TableRowValues(after));
}

JournalIntent TableRowIntent(const std::string& controllerMac, int tableIndex, JournalValues before,
                             JournalValues after)
{
    JournalIntent intent;
    intent.kind = JournalChangeKind::TableRow;
    intent.device = controllerMac;
    intent.tableIndex = tableIndex;
    intent.before = std::move(before);
    intent.after = std::move(after);
    return intent;
}

ChangeOutcome OutcomeOfAnswers(AnswerVerdict verdict, const std::string& refusalNote,
                               const std::string& conflictReason)
{
    switch (verdict) {
    case AnswerVerdict::Acknowledged: return {JournalOutcome::Verified, std::string()};
    case AnswerVerdict::Refused: return {JournalOutcome::Refused, refusalNote};
    case AnswerVerdict::Conflicting:
        return {JournalOutcome::NotVerified,
                conflictReason.empty() ? std::string("two different answers to the setting") : conflictReason};
    case AnswerVerdict::None: break;
    }
    return {JournalOutcome::NoAnswer, std::string()};
}

}  // namespace korvo
