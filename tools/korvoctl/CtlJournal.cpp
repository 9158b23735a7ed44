#include "tools/korvoctl/CtlJournal.h"

#include "camtable/CameraTableCsv.h"
#include "model/CameraTableLayout.h"

namespace korvo::ctl {

JournalValues TableRowValues(const std::vector<CameraTableEntry>& table, int tableIndex)
{
    JournalValues values;
    for (const CameraTableEntry& entry : table) {
        if (entry.tableIndex == tableIndex && !entry.mac.empty()) {
            const CameraTableCsvRow row = CameraTableRowFromEntry(entry, TableLayout::Entries112);
            values.name = row.name;
            values.ip = row.ip;
            values.mac = row.mac;
        }
    }
    return values;
}

ChangeOutcome OutcomeOfSetting(bool sent, const DeviceAnswer& answer, bool verified, const std::string& verifyNote)
{
    if (!sent || answer.kind == AnswerKind::NotSent)
        return {JournalOutcome::NoAnswer, "the request could not be sent"};
    switch (answer.kind) {
    case AnswerKind::Refused:
        return {JournalOutcome::Refused, answer.text};
    case AnswerKind::Conflicting:
        return {JournalOutcome::NotVerified,
                answer.reason.empty() ? std::string("two different answers to the setting") : answer.reason};
    case AnswerKind::Acknowledged:
        if (verified)
            return {JournalOutcome::Verified, std::string()};
        return {JournalOutcome::NotVerified,
                verifyNote.empty() ? std::string("the fresh reading does not show it") : verifyNote};
    case AnswerKind::None:
    case AnswerKind::NotSent:
        break;
    }
    return {JournalOutcome::NoAnswer, std::string()};
}

bool CJournalBatch::Intend(const std::vector<JournalIntent>& intents, const char* command, Io& io)
{
    if (!m_record.IsOpen() || intents.empty())
        return true;
    SiteFile& file = m_record.File();
    m_batch = file.NewBatch();
    if (m_batch != 0)
        m_ids = file.RecordIntents(m_record.Visit(), m_batch, intents, SiteFileTime());
    if (m_ids.size() != intents.size()) {
        io.err << "korvoctl " << command << ": --site-file: the changes could not be written to the journal; "
               << "nothing was sent\n";
        m_ids.clear();
        return false;
    }
    m_outcomes.assign(intents.size(), SiteFile::Outcome{});
    m_set.assign(intents.size(), false);
    for (std::size_t i = 0; i < m_ids.size(); ++i)
        m_outcomes[i].entry = m_ids[i];
    return true;
}

void CJournalBatch::Set(std::size_t change, JournalOutcome outcome, const std::string& note)
{
    if (change >= m_outcomes.size())
        return;
    m_outcomes[change].outcome = outcome;
    m_outcomes[change].note = note;
    m_set[change] = true;
}

bool CJournalBatch::IsSet(std::size_t change) const
{
    return change < m_set.size() && m_set[change];
}

bool CJournalBatch::Complete(const char* command, Io& io)
{
    std::vector<SiteFile::Outcome> known;
    for (std::size_t i = 0; i < m_outcomes.size(); ++i) {
        if (m_set[i])
            known.push_back(m_outcomes[i]);
    }
    if (known.empty())
        return true;
    if (!m_record.File().RecordOutcomes(known, SiteFileTime())) {
        io.err << "korvoctl " << command << ": --site-file: the outcomes could not be written to the journal\n";
        return false;
    }
    for (std::size_t i = 0; i < m_set.size(); ++i)
        m_set[i] = false;
    return true;
}

}  // namespace korvo::ctl
