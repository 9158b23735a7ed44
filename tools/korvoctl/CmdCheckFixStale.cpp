#include "tools/korvoctl/CtlFixStale.h"

#include <algorithm>
#include <string>
#include <vector>

#include "model/CameraTableLayout.h"
#include "model/DottedAddress.h"
#include "platform/process/Terminal.h"
#include "protocol/Frames.h"
#include "site/StaleRowFix.h"
#include "tools/korvoctl/CtlJournal.h"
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

// The rewrite's rows in the order they are journaled: by controller, in table order.
std::vector<JournalIntent> StaleIntents(const StaleRowPlan& plan)
{
    std::vector<JournalIntent> intents;
    for (const StaleRowWrite& write : plan.writes) {
        for (const StaleRow& row : write.rows) {
            CameraTableEntry before = row.before;
            before.tableIndex = row.tableIndex;
            CameraTableEntry after = before;
            after.ip = row.after;
            JournalIntent intent;
            intent.kind = JournalChangeKind::TableRow;
            intent.device = write.controller.mac;
            intent.tableIndex = row.tableIndex;
            intent.before = TableRowValues({before}, row.tableIndex);
            intent.after = TableRowValues({after}, row.tableIndex);
            intents.push_back(intent);
        }
    }
    return intents;
}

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
    // Journaled before anything is sent, one batch for the whole rewrite.
    CJournalBatch journal(record);
    if (!journal.Intend(StaleIntents(plan), "check", io)) {
        return CommandOutcome::BadInput;
    }
    // The journal's place of each controller's first row.
    std::vector<std::size_t> firstOf;
    for (std::size_t w = 0, at = 0; w < plan.writes.size(); at += plan.writes[w].rows.size(), ++w) {
        firstOf.push_back(at);
    }
    const auto setFrom = [&](std::size_t write, JournalOutcome outcome, const std::string& note,
                             const std::string& laterNote) {
        for (std::size_t w = write; w < plan.writes.size(); ++w) {
            for (std::size_t r = 0; r < plan.writes[w].rows.size(); ++r) {
                journal.Set(firstOf[w] + r, w == write ? outcome : JournalOutcome::NotVerified,
                            w == write ? note : laterNote);
            }
        }
    };
    CProgressListener listener(io.progress);
    listener.TellAnswers(false);
    for (std::size_t w = 0; w < plan.writes.size(); ++w) {
        const StaleRowWrite& write = plan.writes[w];
        std::vector<CameraTableSettingRow> rows;
        for (const StaleRow& row : write.rows) {
            rows.push_back({row.tableIndex, row.before.mac, AddressText(row.after), row.before.name});
        }
        const std::vector<std::string> frames = BuildCameraTableSettings(write.controller.mac, rows);
        station.SetListener(&listener);
        for (std::size_t i = 0; i < frames.size(); ++i) {
            io.progress.BeginWait("writing the camera table of " + ShownText(write.controller.mac) + "\xE2\x80\xA6");
            const DeviceAnswer answer = station.WriteTableFrame(write.controller.mac, frames[i], response);
            io.progress.EndWait();
            if (platform::Interrupted()) {
                station.SetListener(nullptr);
                journal.Complete("check", io);  // the rows without an outcome read as "outcome unknown"
                return InterruptedExit(io, "check");
            }
            if (answer.kind != AnswerKind::Acknowledged) {
                station.SetListener(nullptr);
                io.err << "korvoctl check: --fix-stale: " << ShownText(write.controller.mac) << ": "
                       << ShownAnswer(answer) << "; the rows of the controllers after it were not sent\n";
                const ChangeOutcome outcome = OutcomeOfSetting(true, answer, false, std::string());
                setFrom(w, outcome.outcome, outcome.note, "not sent: an earlier controller's table write failed");
                journal.Complete("check", io);
                return answer.kind == AnswerKind::NotSent       ? CommandOutcome::Network
                       : answer.kind == AnswerKind::Refused     ? CommandOutcome::Refused
                       : answer.kind == AnswerKind::Conflicting ? CommandOutcome::NotVerified
                                                                : CommandOutcome::NoAnswer;
            }
            if (i + 1 < frames.size() && pause.count() > 0 && !station.Pause(pause)) {
                station.SetListener(nullptr);
                journal.Complete("check", io);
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
    for (std::size_t w = 0; w < plan.writes.size(); ++w) {
        for (std::size_t r = 0; r < plan.writes[w].rows.size(); ++r) {
            const bool shown = std::none_of(mismatches.begin(), mismatches.end(), [&](const StaleRowMismatch& m) {
                return m.controller.mac == plan.writes[w].controller.mac &&
                       m.tableIndex == plan.writes[w].rows[r].tableIndex;
            });
            journal.Set(firstOf[w] + r, shown ? JournalOutcome::Verified : JournalOutcome::NotVerified,
                        shown ? std::string() : reason);
        }
    }
    journal.Complete("check", io);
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
