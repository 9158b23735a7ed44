// The journal's rules for a change sent: its values before and after, and
// the outcome its answers prove.
#include <gtest/gtest.h>

#include "model/DottedAddress.h"
#include "sitefile/ChangeJournalRules.h"

using namespace korvo;

namespace {

struct OutcomeCase {
    const char* what;
    AnswerVerdict verdict;
    const char* refusalNote;
    const char* conflictReason;
    JournalOutcome outcome;
    const char* note;
};

}  // namespace

TEST(ChangeJournalRules, OutcomeOfTheAnswers)
{
    const OutcomeCase cases[] = {
        {"acknowledged, nothing against it", AnswerVerdict::Acknowledged, "", "", JournalOutcome::Verified, ""},
        {"an acknowledgement's note is not kept", AnswerVerdict::Acknowledged, "ignored", "", JournalOutcome::Verified, ""},
        {"refused with the device's note", AnswerVerdict::Refused, "Setup was failed.", "", JournalOutcome::Refused,
         "Setup was failed."},
        {"refused without a note", AnswerVerdict::Refused, "", "", JournalOutcome::Refused, ""},
        {"two different answers", AnswerVerdict::Conflicting, "", "ACK then NAK \"busy\"", JournalOutcome::NotVerified,
         "ACK then NAK \"busy\""},
        {"two different answers, no reason given", AnswerVerdict::Conflicting, "", "", JournalOutcome::NotVerified,
         "two different answers to the setting"},
        {"no answer", AnswerVerdict::None, "", "", JournalOutcome::NoAnswer, ""},
    };
    for (const OutcomeCase& c : cases) {
        SCOPED_TRACE(c.what);
        const ChangeOutcome got = OutcomeOfAnswers(c.verdict, c.refusalNote, c.conflictReason);
        EXPECT_EQ(got.outcome, c.outcome) << JournalOutcomeName(got.outcome);
        EXPECT_EQ(got.note, c.note);
    }
}

TEST(ChangeJournalRules, DeviceSettingsIntentKeepsBothSidesAndTheDevice)
{
    DeviceRecord before;
    before.mac = "02-4B-56-00-00-01";
    before.name = "GATE";
    before.ip = AddressFromText("192.168.0.10");
    before.mask = AddressFromText("255.255.255.0");
    before.gateway = AddressFromText("192.168.0.1");
    DeviceRecord after = before;
    after.name = "GATE-2";
    after.ip = AddressFromText("10.231.0.20");

    const JournalIntent intent = DeviceSettingsIntent(before, after);
    EXPECT_EQ(intent.kind, JournalChangeKind::DeviceSettings);
    EXPECT_EQ(intent.device, "02-4B-56-00-00-01");
    EXPECT_EQ(intent.tableIndex, -1);
    EXPECT_EQ(intent.before, (JournalValues{"GATE", "192.168.0.10", "255.255.255.0", "192.168.0.1", "02-4B-56-00-00-01"}));
    EXPECT_EQ(intent.after, (JournalValues{"GATE-2", "10.231.0.20", "255.255.255.0", "192.168.0.1", "02-4B-56-00-00-01"}));

    // A device not seen before the setting: its before values are empty
    // addresses, the device still named by the setting's MAC address.
    DeviceRecord unknown;
    const JournalIntent blind = DeviceSettingsIntent(unknown, after);
    EXPECT_EQ(blind.device, after.mac);
    EXPECT_EQ(blind.before.mac, after.mac);
    EXPECT_EQ(blind.before.ip, AddressText(Address4{}));
}
