#include "tools/korvoctl/CtlFixStale.h"

#include <string>
#include <vector>

#include "model/CameraTableLayout.h"
#include "model/DottedAddress.h"
#include "platform/Terminal.h"
#include "protocol/Frames.h"
#include "site/StaleRowFix.h"
#include "sitefile/ChangeJournalRules.h"
#include "tools/korvoctl/CtlFormat.h"
#include "tools/korvoctl/CtlProgress.h"
#include "tools/korvoctl/CtlSite.h"

namespace korvo::ctl {

using std::chrono::milliseconds;

namespace {

std::string Where(const DeviceRecord& controller, int tableIndex)
{
    return ShownText(controller.name.empty() ? controller.mac : controller.name) + " " +
           GroupText(tableIndex, LayoutForModel(controller.model));
}

// The journal of the rewrite, when a site file is open: the intents of one
// controller's rows before they are sent, their outcomes once known.
class StaleJournal {
public:
    explicit StaleJournal(CSiteRecord& record) : m_record(record)
    {
        if (m_record.IsOpen()) {
            m_batch = m_record.File().NewBatch();
        }
    }

    // False when the intents could not be written (nothing is sent then).
    bool Intend(const StaleRowWrite& write, Io& io)
    {
        if (!m_record.IsOpen()) {
            return true;
        }
        std::vector<JournalIntent> intents;
        for (const StaleRow& row : write.rows) {
            CameraTableEntry after = row.before;
            after.ip = row.after;
            intents.push_back(TableRowIntent(write.controller.mac, row.tableIndex, row.before, after));
        }
        const std::vector<std::int64_t> ids =
            m_record.File().RecordIntents(m_record.Visit(), m_batch, intents, SiteFileTime());
        if (ids.size() != intents.size()) {
            io.err << "korvoctl check: --site-file: the journal could not be written; "
                   << ShownText(write.controller.mac) << "'s rows were not sent\n";
            return false;
        }
        for (std::size_t i = 0; i < ids.size(); ++i) {
            m_entries.push_back({write.controller.mac, write.rows[i].tableIndex, ids[i]});
        }
        return true;
    }

    // Every row of the controller gets this outcome.
    void Outcome(const std::string& controllerMac, JournalOutcome outcome, const std::string& note)
    {
        for (const Entry& e : m_entries) {
            if (e.controller == controllerMac && !e.done) {
                Set(e, outcome, note);
            }
        }
    }

    // The rows still waiting: verified unless the fresh reading did not show them.
    void Verify(const std::vector<StaleRowMismatch>& mismatches, const std::string& reason)
    {
        for (const Entry& e : m_entries) {
            if (e.done) {
                continue;
            }
            bool shown = true;
            for (const StaleRowMismatch& m : mismatches) {
                shown = shown && !(m.controller.mac == e.controller && m.tableIndex == e.tableIndex);
            }
            Set(e, shown ? JournalOutcome::Verified : JournalOutcome::NotVerified, shown ? std::string() : reason);
        }
    }

    // Writes the outcomes gathered; false when they could not be written.
    bool Flush(Io& io)
    {
        if (!m_record.IsOpen() || m_outcomes.empty()) {
            return true;
        }
        const bool written = m_record.File().RecordOutcomes(m_outcomes, SiteFileTime());
        m_outcomes.clear();
        if (!written) {
            io.err << "korvoctl check: --site-file: the rows' outcomes could not be written\n";
        }
        return written;
    }

private:
    struct Entry {
        std::string controller;
        int tableIndex;
        std::int64_t id;
        mutable bool done = false;
    };

    void Set(const Entry& e, JournalOutcome outcome, const std::string& note)
    {
        e.done = true;
        m_outcomes.push_back({e.id, outcome, note});
    }

    CSiteRecord& m_record;
    std::int64_t m_batch = 0;
    std::vector<Entry> m_entries;
    std::vector<SiteFile::Outcome> m_outcomes;
};

}  // namespace

CommandOutcome FixStaleRows(CCtlStation& station, const Options& options, milliseconds listen, const SiteInput& site,
                 CSiteRecord& record, SiteInput& after, Io& io)
{
    after = site;
    milliseconds pause{};
    milliseconds response{};
    std::string error;
    if (!Milliseconds(options, "--pause", Timings().tableSettingWait, pause, error) ||
        !Milliseconds(options, "--answer-timeout", Timings().tableSettingResponse, response, error)) {
        io.err << "korvoctl check: " << error << "\n";
        return CommandOutcome::BadInput;
    }
    const StaleRowPlan plan = PlanStaleRowFix(site);
    if (plan.Empty()) {
        io.out << "\nfix-stale: no camera table row holds a stale address; nothing was sent\n";
        return CommandOutcome::Done;
    }
    if (plan.Refused()) {
        for (const DeviceRecord& controller : plan.writeProtected) {
            io.err << "korvoctl check: --fix-stale: controller " << ShownText(controller.mac)
                   << " is write protected: its stale rows cannot be rewritten; nothing was sent\n";
        }
        return CommandOutcome::BadInput;
    }
    const bool dryRun = Flag(options, "--dry-run");
    io.out << "\nfix-stale: " << Plural(plan.RowCount(), "stale row", "stale rows") << " of "
           << Plural(plan.writes.size(), "controller", "controllers") << (dryRun ? " would be rewritten" : "") << "\n";
    for (const StaleRowWrite& write : plan.writes) {
        for (const StaleRow& row : write.rows) {
            io.out << (dryRun ? "would write " : "write ") << Where(write.controller, row.tableIndex) << ": "
                   << ShownText(row.before.mac) << " " << AddressText(row.before.ip) << " -> "
                   << AddressText(row.after) << "\n";
        }
    }
    if (dryRun) {
        return CommandOutcome::Done;
    }
    StaleJournal journal(record);
    CProgressListener listener(io.progress);
    listener.TellAnswers(false);
    for (const StaleRowWrite& write : plan.writes) {
        std::vector<CameraTableSettingRow> rows;
        for (const StaleRow& row : write.rows) {
            rows.push_back({row.tableIndex, row.before.mac, AddressText(row.after), row.before.name});
        }
        if (!journal.Intend(write, io)) {
            return kExitIncomplete;
        }
        const std::vector<std::string> frames = BuildCameraTableSettings(write.controller.mac, rows);
        station.SetListener(&listener);
        for (std::size_t i = 0; i < frames.size(); ++i) {
            io.progress.BeginWait("writing the camera table of " + ShownText(write.controller.mac) + "\xE2\x80\xA6");
            const DeviceAnswer answer = station.WriteTableFrame(write.controller.mac, frames[i], response);
            io.progress.EndWait();
            if (platform::Interrupted()) {
                station.SetListener(nullptr);
                journal.Flush(io);  // the rows without an outcome read as "outcome unknown"
                return InterruptedExit(io, "check");
            }
            if (answer.kind != AnswerKind::Acknowledged) {
                station.SetListener(nullptr);
                io.err << "korvoctl check: --fix-stale: " << ShownText(write.controller.mac) << ": "
                       << ShownAnswer(answer) << "; the rows of the controllers after it were not sent\n";
                const ChangeOutcome outcome =
                    OutcomeOfAnswers(answer.kind == AnswerKind::Refused      ? AnswerVerdict::Refused
                                     : answer.kind == AnswerKind::Conflicting ? AnswerVerdict::Conflicting
                                                                              : AnswerVerdict::None,
                                     answer.text, answer.reason);
                journal.Outcome(write.controller.mac, outcome.outcome, outcome.note);
                journal.Flush(io);
                return answer.kind == AnswerKind::NotSent       ? CommandOutcome::Network
                       : answer.kind == AnswerKind::Refused     ? CommandOutcome::Refused
                       : answer.kind == AnswerKind::Conflicting ? CommandOutcome::NotVerified
                                                                : CommandOutcome::NoAnswer;
            }
            if (i + 1 < frames.size() && pause.count() > 0 && !station.Pause(pause)) {
                station.SetListener(nullptr);
                journal.Flush(io);
                return InterruptedExit(io, "check");
            }
        }
        station.SetListener(nullptr);
    }
    // Verified by a fresh discovery and every table read again.
    SiteInput fresh;
    const CommandOutcome read = ReadSite(station, options, listen, "check", fresh, io);
    const bool whole = read == CommandOutcome::Done;
    if (whole) {
        after = fresh;
    }
    const std::vector<StaleRowMismatch> mismatches =
        whole ? VerifyStaleRowFix(plan, fresh) : VerifyStaleRowFix(plan, SiteInput{});
    const std::string reason =
        whole ? "the fresh reading does not show the row" : "the verifying table read is not whole";
    journal.Verify(mismatches, reason);
    journal.Flush(io);
    for (const StaleRowMismatch& m : mismatches) {
        io.err << "korvoctl check: --fix-stale: " << Where(m.controller, m.tableIndex) << " does not hold "
               << AddressText(m.wanted) << "\n";
    }
    if (!mismatches.empty()) {
        io.out << "not verified: " << Plural(mismatches.size(), "row", "rows") << " not shown by the fresh reading"
               << (whole ? "" : " (" + reason + ")") << "\n";
        return read == CommandOutcome::Network || read == CommandOutcome::Interrupted ? read
                                                                                     : CommandOutcome::NotVerified;
    }
    io.out << "verified: the fresh reading shows every rewritten row\n";
    return CommandOutcome::Done;
}

}  // namespace korvo::ctl
