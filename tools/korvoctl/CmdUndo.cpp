// korvoctl undo: the last change batch in the site file's journal restored
// to its values before (network settings by their MAC-addressed broadcast,
// table rows as they were), verified by a fresh discovery and table read,
// and journaled as a change of its own. A device somebody changed since is
// left alone unless --force is given.
#include "tools/korvoctl/CtlSubcommands.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/process/Terminal.h"
#include "protocol/Frames.h"
#include "sitefile/UndoPlan.h"
#include "tools/korvoctl/CtlControllerTable.h"
#include "tools/korvoctl/CtlFormat.h"
#include "tools/korvoctl/CtlJournal.h"
#include "tools/korvoctl/CtlProgress.h"
#include "tools/korvoctl/CtlStation.h"

namespace korvo::ctl {

using std::chrono::milliseconds;

namespace {

bool IsTableRow(const JournalIntent& intent)
{
    return intent.tableIndex >= 0;
}

std::string ValuesText(const JournalValues& v, bool tableRow)
{
    if (tableRow)
        return v.mac.empty() ? std::string("(empty)") : ShownText(v.name) + " " + ShownText(v.mac) + " " + v.ip;
    return ShownText(v.name) + " " + v.ip + " mask " + v.mask + " gateway " + v.gateway;
}

std::string Where(const JournalIntent& intent)
{
    if (IsTableRow(intent))
        return "controller " + ShownText(intent.device) + " camera " + std::to_string(intent.tableIndex + 1);
    return ShownText(intent.device);
}

// The fresh reading: a discovery and, when the batch holds table rows, every
// controller's table. How the command ends at a step that failed.
CommandOutcome ReadSite(CCtlStation& station, milliseconds listen, bool tables, UndoReading& reading, Io& io)
{
    reading = UndoReading{};
    reading.devices = station.Cameras();
    const std::vector<DeviceRecord> controllers = station.Controllers();
    reading.devices.insert(reading.devices.end(), controllers.begin(), controllers.end());
    if (!tables)
        return CommandOutcome::Done;
    std::map<std::string, std::vector<CameraTableEntry>> read;
    std::vector<std::string> notRead;
    const CommandOutcome code = ReadAllTables(station, controllers, milliseconds(Timings().tableInquiryResponse) + listen,
                                              read, "undo", io, CommandOutcome::NoAnswer, &notRead);
    for (const auto& [mac, rows] : read)
        reading.tables.push_back({mac, rows});
    // The rows of a table not read (or read with two different pages) are "not answering".
    return code == CommandOutcome::NoAnswer || code == CommandOutcome::NotVerified ? CommandOutcome::Done : code;
}

}  // namespace

CommandOutcome RunUndo(const Options& options, Io& io)
{
    std::string error;
    milliseconds listen{};
    milliseconds answerWait{};
    milliseconds pause{};
    if (!options.positional.empty() || !Milliseconds(options, "--timeout", kDefaultListenMs, listen, error) ||
        !Milliseconds(options, "--answer-timeout", Timings().networkSettingResponse, answerWait, error) ||
        !Milliseconds(options, "--pause", Timings().tableSettingWait, pause, error)) {
        io.err << "korvoctl undo: " << (error.empty() ? "takes no arguments but --site-file FILE" : error) << "\n";
        return CommandOutcome::BadInput;
    }
    if (Value(options, "--site-file").empty()) {
        io.err << "korvoctl undo: needs --site-file FILE: the changes to undo are in a site file's journal; "
                  "nothing was sent\n";
        return CommandOutcome::BadInput;
    }
    if (!CheckInterface(options, io.err)) {
        return CommandOutcome::BadInput;
    }
    CSiteRecord record;
    if (!OpenSiteRecord(options, "undo", record, io)) {
        return CommandOutcome::BadInput;
    }
    const std::vector<JournalEntry> journal = record.File().Journal();
    bool tables = false;
    {
        const UndoPlan first = PlanUndo(journal, UndoReading{});
        if (first.batch == 0) {
            io.out << "nothing to undo: the journal holds no change that may have taken effect and is not undone\n";
            return CommandOutcome::Done;
        }
        for (const UndoItem& item : first.items)
            tables = tables || item.change.intent.kind == JournalChangeKind::TableRow;
    }
    CCtlStation station;
    if (!OpenAndDiscover(station, options, listen, "undo", io)) {
        return CommandOutcome::Network;
    }
    UndoReading reading;
    if (const CommandOutcome code = ReadSite(station, listen, tables, reading, io); code != CommandOutcome::Done) {
        io.err << "korvoctl undo: nothing was sent\n";
        return code;
    }
    if (platform::Interrupted()) {
        return InterruptedExit(io, "undo");
    }
    const UndoPlan plan = PlanUndo(journal, reading);
    const bool force = Flag(options, "--force");
    const bool dryRun = Flag(options, "--dry-run");
    std::size_t changedSince = 0;
    std::size_t notAnswering = 0;
    io.out << "undo of batch " << plan.batch << ":\n";
    for (const UndoItem& item : plan.items) {
        const JournalIntent& change = item.change.intent;
        const bool row = change.kind == JournalChangeKind::TableRow;
        io.out << "  " << UndoStepName(item.step) << " " << Where(change);
        switch (item.step) {
        case UndoStep::Restore:
        case UndoStep::ChangedSince:
            io.out << ": " << ValuesText(item.current, row) << " -> " << ValuesText(change.before, row);
            if (item.step == UndoStep::ChangedSince)
                io.out << " (the change set " << ValuesText(change.after, row) << ")";
            break;
        case UndoStep::AlreadyBefore:
            io.out << ": " << ValuesText(change.before, row);
            break;
        case UndoStep::NothingSent:
            io.out << ": " << ShownText(change.before.mac) << " replaced by " << ShownText(change.after.mac)
                   << " (its setting and rows are undone as changes of their own)";
            break;
        case UndoStep::NotAnswering:
            break;
        }
        io.out << "\n";
        changedSince += item.step == UndoStep::ChangedSince ? 1 : 0;
        notAnswering += item.step == UndoStep::NotAnswering ? 1 : 0;
    }
    if (changedSince > 0 && !force) {
        io.err << "korvoctl undo: " << Plural(changedSince, "device or row was", "devices or rows were")
               << " changed since by someone else (" << "not what the batch set): undo does not overwrite them "
               << "without --force; nothing was sent\n";
        return CommandOutcome::BadInput;
    }
    const std::vector<JournalIntent> sends = plan.Intents(force);
    const std::vector<JournalIntent> settled = plan.AlreadyBeforeIntents();
    if (dryRun) {
        io.out << Plural(sends.size(), "change", "changes") << " would be restored\n";
        return CommandOutcome::Done;
    }
    std::vector<JournalIntent> intents = sends;
    intents.insert(intents.end(), settled.begin(), settled.end());
    CJournalBatch batch(record);
    if (!batch.Intend(intents, "undo", io)) {
        return CommandOutcome::BadInput;
    }
    for (std::size_t i = sends.size(); i < intents.size(); ++i) {
        batch.Set(i, JournalOutcome::Verified, "already as before; nothing was sent");
    }

    // The network settings, each to its device's MAC address.
    std::vector<bool> sent(sends.size(), false);
    std::vector<DeviceAnswer> answers(sends.size());
    std::vector<std::string> awaited;
    station.ClearAnswers();
    for (std::size_t i = 0; i < sends.size(); ++i) {
        const JournalIntent& u = sends[i];
        if (IsTableRow(u))
            continue;
        sent[i] = station.SendSetting(BuildNetworkSetting(u.device, u.after.ip, u.after.mask, u.after.gateway,
                                                          u.after.name));
        if (sent[i])
            awaited.push_back(u.device);
        else
            answers[i].kind = AnswerKind::NotSent;
    }
    if (!awaited.empty()) {
        CProgressListener listener(io.progress);
        station.SetListener(&listener);
        io.progress.BeginWait("waiting up to " + Seconds(answerWait) + " for " +
                              Plural(awaited.size(), "device", "devices") + "\xE2\x80\xA6");
        const std::map<std::string, DeviceAnswer> got = station.WaitAnswers(awaited, answerWait);
        io.progress.EndWait();
        station.SetListener(nullptr);
        for (std::size_t i = 0; i < sends.size(); ++i) {
            if (sent[i])
                answers[i] = got.at(sends[i].device);
        }
    }
    if (platform::Interrupted()) {
        batch.Complete("undo", io);
        return InterruptedExit(io, "undo");
    }
    // The table rows, controller by controller, frame by frame.
    std::map<std::string, std::vector<std::size_t>> rowsOf;  // undo changes by controller MAC
    for (std::size_t i = 0; i < sends.size(); ++i) {
        if (IsTableRow(sends[i]))
            rowsOf[sends[i].device].push_back(i);
    }
    const milliseconds tableAnswer(Timings().tableSettingResponse);
    for (const auto& [controller, changes] : rowsOf) {
        std::vector<CameraTableSettingRow> rows;
        std::map<int, std::size_t> changeAt;
        for (std::size_t i : changes) {
            const JournalValues& v = sends[i].after;
            rows.push_back({sends[i].tableIndex, v.mac, v.mac.empty() ? std::string() : v.ip,
                            v.mac.empty() ? std::string() : v.name});
            changeAt[sends[i].tableIndex] = i;
        }
        const std::vector<std::string> frames = BuildCameraTableSettings(controller, rows);
        bool stopped = false;
        for (std::size_t f = 0; f < frames.size(); ++f) {
            DeviceAnswer answer;
            answer.kind = AnswerKind::NotSent;
            if (!stopped) {
                if (f > 0 && pause.count() > 0 && !station.Pause(pause)) {
                    batch.Complete("undo", io);
                    return InterruptedExit(io, "undo");
                }
                io.progress.BeginWait("writing the camera table of " + ShownText(controller) + "\xE2\x80\xA6");
                answer = station.WriteTableFrame(controller, frames[f], tableAnswer);
                io.progress.EndWait();
                if (platform::Interrupted()) {
                    batch.Complete("undo", io);
                    return InterruptedExit(io, "undo");
                }
                if (answer.kind != AnswerKind::Acknowledged) {
                    io.err << "korvoctl undo: controller " << ShownText(controller) << ": " << ShownAnswer(answer)
                           << "\n";
                    stopped = true;
                    for (const CameraTableSettingRow& row : CameraTableSettingRowsOf(frames[f])) {
                        const std::size_t i = changeAt[row.tableIndex];
                        sent[i] = answer.kind != AnswerKind::NotSent;
                        answers[i] = answer;
                    }
                    continue;
                }
            }
            for (const CameraTableSettingRow& row : CameraTableSettingRowsOf(frames[f])) {
                const std::size_t i = changeAt[row.tableIndex];
                sent[i] = !stopped;
                answers[i] = answer;
            }
        }
    }

    // Verified like any write: a fresh discovery (and table read).
    UndoReading after;
    bool readAfter = DiscoverWithProgress(station, listen, "undo", io);
    bool tablesAfter = true;
    if (readAfter) {
        const CommandOutcome code = ReadSite(station, listen, !rowsOf.empty(), after, io);
        readAfter = code != CommandOutcome::Network;
        tablesAfter = code == CommandOutcome::Done;
    }
    if (platform::Interrupted()) {
        batch.Complete("undo", io);
        return InterruptedExit(io, "undo");
    }
    std::size_t verified = 0;
    for (std::size_t i = 0; i < sends.size(); ++i) {
        const JournalIntent& u = sends[i];
        std::string note;
        bool shows = false;
        const std::optional<JournalValues> now = readAfter ? UndoValuesNow(u, after) : std::nullopt;
        if (!readAfter) {
            note = "the verifying discovery could not be sent";
        } else if (!now) {
            note = IsTableRow(u) ? (tablesAfter ? "the controller's table was not read" : "the read-back is not whole")
                                 : "did not answer the verifying discovery";
        } else if (!(shows = UndoRestored(u, *now))) {
            note = "reports " + ValuesText(*now, IsTableRow(u));
        }
        const ChangeOutcome outcome = OutcomeOfSetting(sent[i], answers[i], shows, note);
        batch.Set(i, outcome.outcome, outcome.note);
        verified += outcome.outcome == JournalOutcome::Verified ? 1 : 0;
        io.out << "  " << JournalOutcomeName(outcome.outcome) << " " << Where(u)
               << (outcome.note.empty() ? std::string() : ": " + ShownText(outcome.note)) << "\n";
    }
    batch.Complete("undo", io);
    io.out << verified << " of " << Plural(sends.size(), "change", "changes") << " restored and verified";
    if (!settled.empty())
        io.out << " (" << settled.size() << " already as before)";
    if (notAnswering > 0)
        io.out << "; " << Plural(notAnswering, "device or row did", "devices or rows did")
               << " not answer and " << (notAnswering == 1 ? "was" : "were") << " left out";
    io.out << "\n";
    if (notAnswering > 0)
        return CommandOutcome::DeviceNotFound;
    if (verified == sends.size())
        return CommandOutcome::Done;
    // The first reason a change is not verified, in the order a run meets them.
    bool refused = false;
    bool silent = false;
    for (std::size_t i = 0; i < sends.size(); ++i) {
        refused = refused || answers[i].kind == AnswerKind::Refused;
        silent = silent || (sent[i] && answers[i].kind == AnswerKind::None);
    }
    return refused ? CommandOutcome::Refused : silent ? CommandOutcome::NoAnswer : CommandOutcome::NotVerified;
}

}  // namespace korvo::ctl
