// The journal of one korvoctl command's changes in the site file given with
// --site-file: the intents of a batch are written before anything is sent
// (what, to whom, the values before and after), and completed with the
// outcomes once they are known. Without a site file every call does nothing.
// A run killed between the two leaves the changes pending: the next open of
// the file shows them as "outcome unknown".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/DeviceRecord.h"
#include "sitefile/ChangeJournalRules.h"
#include "sitefile/SiteFile.h"
#include "tools/korvoctl/CtlSiteRecord.h"
#include "tools/korvoctl/CtlStation.h"

namespace korvo::ctl {

// A table row's values as the journal keeps them: the row's name, IP
// address and camera MAC as the page shows them (an empty row: all empty).
JournalValues TableRowValues(const std::vector<CameraTableEntry>& table, int tableIndex);

// The journal's outcome of a setting by the answer it got; an acknowledged
// one is verified only when the fresh reading showed it (else verifyNote is
// the reason).
ChangeOutcome OutcomeOfSetting(bool sent, const DeviceAnswer& answer, bool verified, const std::string& verifyNote);

class CJournalBatch {
public:
    explicit CJournalBatch(CSiteRecord& record) : m_record(record) {}

    // Writes the intents as one batch. False, said on io.err as "korvoctl
    // COMMAND: --site-file: ...; nothing was sent", when they could not be
    // written: the command then sends nothing.
    bool Intend(const std::vector<JournalIntent>& intents, const char* command, Io& io);
    // Records a change's outcome (by its place in the intents), written by Complete.
    void Set(std::size_t change, JournalOutcome outcome, const std::string& note = std::string());
    bool IsSet(std::size_t change) const;
    // Writes the outcomes set so far in one transaction (changes without
    // one stay pending); false, said on io.err, when they could not be written.
    bool Complete(const char* command, Io& io);
    std::int64_t Batch() const { return m_batch; }

private:
    CSiteRecord& m_record;
    std::int64_t m_batch = 0;
    std::vector<std::int64_t> m_ids;
    std::vector<SiteFile::Outcome> m_outcomes;
    std::vector<bool> m_set;
};

}  // namespace korvo::ctl
