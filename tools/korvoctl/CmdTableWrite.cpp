// korvoctl table write: a camera table file checked, the differing rows sent frame by frame, then read back.
#include "tools/korvoctl/CtlSubcommands.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "texts/StringTable.h"
#include "camtable/CameraTableCsv.h"
#include "model/CameraTableLayout.h"
#include "platform/process/Terminal.h"
#include "protocol/Frames.h"
#include "tools/korvoctl/CtlControllerTable.h"
#include "tools/korvoctl/CtlFormat.h"
#include "tools/korvoctl/CtlInputFiles.h"
#include "tools/korvoctl/CtlJournal.h"
#include "tools/korvoctl/CtlProgress.h"
#include "tools/korvoctl/CtlStation.h"
#include "tools/korvoctl/CtlTableFile.h"

namespace korvo::ctl {

using std::chrono::milliseconds;

namespace {

// Builds a one-line message from an import outcome: the text stored under its id has its first
// "%d" replaced by the number, line breaks become spaces, and a reason, if there is one, follows
// in brackets. A text "row %d\nis bad" with number 7 becomes "row 7 is bad".
std::string ImportMessage(const CameraTableImportOutcome& outcome)
{
    std::string text = LoadText(outcome.messageId);
    const std::size_t at = text.find("%d");
    if (at != std::string::npos) {
        text.replace(at, 2, std::to_string(outcome.number));
    }
    std::replace(text.begin(), text.end(), '\n', ' ');
    const std::string reason = ImportFailureReason(outcome);
    return reason.empty() ? text : text + " (" + reason + ")";
}

}  // namespace

CommandOutcome RunTableWrite(const Options& options, Io& io)
{
    std::string error;
    milliseconds listen{};
    milliseconds pause{};
    milliseconds response{};
    if (options.positional.size() != 3 || !Milliseconds(options, "--timeout", kDefaultListenMs, listen, error) ||
        !Milliseconds(options, "--pause", Timings().tableSettingWait, pause, error) ||
        !Milliseconds(options, "--answer-timeout", Timings().tableSettingResponse, response, error)) {
        io.err << "korvoctl table write: " << (error.empty() ? "needs CONTROLLER and FILE.csv" : error) << "\n";
        return CommandOutcome::BadInput;
    }
    const std::string path = options.positional[2];
    std::vector<std::string> lines;
    if (!ReadInputLines("table write", path, lines, io.err)) {
        return CommandOutcome::BadInput;
    }
    // Checked once before the network is touched (the layout only decides a
    // conversion, not whether the file passes): what the file is, every
    // value the controller cannot keep, then Import's own checks.
    {
        const std::vector<TableFileProblem> problems = CheckTableFileLines(lines);
        for (const TableFileProblem& problem : problems) {
            io.err << path << ": " << DescribeTableFileProblem(problem) << "\n";
        }
        std::vector<CameraTableEntry> scratch;
        const CameraTableImportOutcome outcome =
            problems.empty() ? ImportCameraTableLines(lines, TableLayout::Entries112, scratch)
                             : CameraTableImportOutcome{};
        if (!outcome.Succeeded()) {
            io.err << path << ": ";
            if (outcome.fileLine > 0) {
                io.err << "line " << outcome.fileLine << ": ";
            }
            io.err << ImportMessage(outcome) << "\n";
        }
        if (!problems.empty() || !outcome.Succeeded()) {
            io.err << "korvoctl table write: nothing was sent\n";
            return CommandOutcome::BadInput;
        }
    }
    if (!CheckInterface(options, io.err)) {
        return CommandOutcome::BadInput;
    }
    CSiteRecord record;
    if (!OpenSiteRecord(options, "table write", record, io)) {
        return CommandOutcome::BadInput;
    }
    CCtlStation station;
    DeviceRecord controller;
    std::vector<CameraTableEntry> current;
    if (const CommandOutcome code = ReadNamedControllerTable(station, options, listen, controller, current, io);
        code != CommandOutcome::Done) {
        // A table that did not arrive whole (or came with two different
        // pages) is no ground to write on.
        if (code == CommandOutcome::NoAnswer || code == CommandOutcome::NotVerified) {
            io.err << "korvoctl table write: nothing was sent\n";
            return CommandOutcome::BadInput;
        }
        return code;
    }
    if (controller.writable != 1) {
        io.err << "korvoctl table write: controller " << ShownText(controller.mac)
               << " is write protected; nothing was sent\n";
        return CommandOutcome::BadInput;
    }
    const TableLayout layout = LayoutForModel(controller.model);
    std::vector<CameraTableEntry> wanted;
    const CameraTableImportOutcome outcome = ImportCameraTableLines(lines, layout, wanted);
    if (!outcome.Succeeded()) {
        io.err << path << ": " << ImportMessage(outcome) << "\nkorvoctl table write: nothing was sent\n";
        return CommandOutcome::BadInput;
    }
    const bool dryRun = Flag(options, "--dry-run");
    std::vector<CameraTableSettingRow> rows;
    for (const int k : DifferingRows(current, wanted, layout)) {
        const CameraTableCsvRow now = RowAt(current, k, layout);
        const CameraTableCsvRow want = RowAt(wanted, k, layout);
        rows.push_back({k, want.mac, want.ip, want.name});
        io.out << (dryRun ? "would write" : "write") << " group " << want.group << ": " << ShownText(now.name)
               << " " << ShownText(now.mac) << " " << now.ip << " -> " << ShownText(want.name) << " " << want.mac << " "
               << want.ip << "\n";
    }
    const std::vector<std::string> frames = BuildCameraTableSettings(controller.mac, rows);
    io.out << rows.size() << " rows differ; " << frames.size() << " frame" << (frames.size() == 1 ? "" : "s")
           << (dryRun ? " would be sent\n" : " to send\n");
    if (dryRun || frames.empty()) {
        return CommandOutcome::Done;
    }
    // Every row into the site's journal before its frame is sent: one batch.
    CJournalBatch journal(record);
    std::map<int, std::size_t> journaled;  // the journal's change by table index
    {
        std::vector<JournalIntent> intents;
        for (const CameraTableSettingRow& row : rows) {
            journaled[row.tableIndex] = intents.size();
            intents.push_back(TableRowIntent(controller.mac, row.tableIndex, TableRowValues(current, row.tableIndex),
                                             TableRowValues(wanted, row.tableIndex)));
        }
        if (!journal.Intend(intents, "table write", io)) {
            return CommandOutcome::BadInput;
        }
    }
    // The rows of a frame, and of every frame after it, with one outcome.
    const auto journalFrames = [&](std::size_t from, JournalOutcome outcome, const std::string& note) {
        for (std::size_t f = from; f < frames.size(); ++f) {
            for (const CameraTableSettingRow& row : CameraTableSettingRowsOf(frames[f])) {
                journal.Set(journaled[row.tableIndex], outcome, f == from ? note : "not sent: an earlier frame "
                                                                                     "was not acknowledged");
            }
        }
        journal.Complete("table write", io);
    };
    CProgressListener listener(io.progress);
    listener.TellAnswers(false);
    station.SetListener(&listener);
    const std::string count = std::to_string(frames.size());
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const std::string frame = "frame " + std::to_string(i + 1) + "/" + count;
        io.progress.BeginWait(frame + " sent, waiting up to " + Seconds(response) + " for the answer\xE2\x80\xA6");
        const DeviceAnswer answer = station.WriteTableFrame(controller.mac, frames[i], response);
        io.progress.EndWait();
        if (platform::Interrupted()) {
            station.SetListener(nullptr);
            io.err << "korvoctl table write: " << frame << " and the frames after it were not confirmed\n";
            return InterruptedExit(io, "table write");
        }
        if (answer.kind != AnswerKind::Acknowledged) {
            station.SetListener(nullptr);
            io.err << "korvoctl table write: " << ShownText(controller.mac) << ": " << frame << " "
                   << ShownAnswer(answer) << "\n";
            if (answer.kind == AnswerKind::Refused) {
                journalFrames(i, JournalOutcome::Refused, answer.text);
            } else if (answer.kind == AnswerKind::Conflicting) {
                journalFrames(i, JournalOutcome::NotVerified, answer.reason);
            } else {
                journalFrames(i, JournalOutcome::NoAnswer,
                              answer.kind == AnswerKind::NotSent ? "the request could not be sent" : "");
            }
            return OutcomeOfAnswer(answer.kind);
        }
        if (i + 1 < frames.size() && pause.count() > 0) {
            io.progress.BeginWait(frame + " acknowledged, pausing " + Seconds(pause));
            const bool paused = station.Pause(pause);
            io.progress.EndWait();
            if (!paused) {
                station.SetListener(nullptr);
                return InterruptedExit(io, "table write");
            }
        } else {
            io.progress.Line(frame + " acknowledged");
        }
    }
    station.SetListener(nullptr);
    // The read-back listens its whole window: a table that did not arrive
    // whole, or a second, different page, is no verification.
    std::vector<CameraTableEntry> after;
    if (const CommandOutcome code =
            ReadTableOf(station, controller, milliseconds(Timings().tableInquiryResponse) + listen,
                        TableListen::WholeWindow, after, io);
        code != CommandOutcome::Done) {
        if (code == CommandOutcome::NoAnswer || code == CommandOutcome::NotVerified) {
            io.out << "not verified: the read-back is not whole\n";
        }
        for (const CameraTableSettingRow& row : rows) {
            journal.Set(journaled[row.tableIndex], JournalOutcome::NotVerified, "the read-back is not whole");
        }
        journal.Complete("table write", io);
        return code;
    }
    const std::vector<int> mismatches = DifferingRows(after, wanted, layout);
    for (const CameraTableSettingRow& row : rows) {
        journal.Set(journaled[row.tableIndex], JournalOutcome::Verified);
    }
    for (const int k : mismatches) {
        const CameraTableCsvRow now = RowAt(after, k, layout);
        io.err << "korvoctl table write: group " << RowAt(wanted, k, layout).group << " reads back as "
               << ShownText(now.name) << " " << ShownText(now.mac) << " " << now.ip << "\n";
        if (journaled.count(k) != 0) {
            journal.Set(journaled[k], JournalOutcome::NotVerified,
                        "reads back as " + now.name + " " + now.mac + " " + now.ip);
        }
    }
    journal.Complete("table write", io);
    io.out << (mismatches.empty() ? "verified: the controller reports the file's table\n"
                                  : "not verified: " + std::to_string(mismatches.size()) + " rows differ\n");
    return mismatches.empty() ? CommandOutcome::Done : CommandOutcome::NotVerified;
}

}  // namespace korvo::ctl
