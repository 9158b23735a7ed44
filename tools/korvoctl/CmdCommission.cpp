// korvoctl commission: a site set from its plan in one run. The plan read
// and every row checked; one discovery and every controller's table; the
// comparison; the settings of every device that differs in one exchange;
// the table rows of every controller in parallel (--serial: one after
// another); then one fresh discovery and table read verify each device.
#include "tools/korvoctl/CtlSubcommands.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "model/DottedAddress.h"
#include "plan/ParallelTableWriter.h"
#include "plan/PlanAgainstSite.h"
#include "plan/SitePlan.h"
#include "platform/fs/ReplaceFile.h"
#include "platform/process/Terminal.h"
#include "site/SiteChanges.h"
#include "sitefile/ChangeJournalRules.h"
#include "tools/korvoctl/CtlCommission.h"
#include "tools/korvoctl/CtlControllerTable.h"
#include "tools/korvoctl/CtlFormat.h"
#include "tools/korvoctl/CtlInputFiles.h"
#include "tools/korvoctl/CtlProgress.h"
#include "tools/korvoctl/CtlSite.h"
#include "tools/korvoctl/CtlSiteRecord.h"
#include "tools/korvoctl/CtlStation.h"

namespace korvo::ctl {

using std::chrono::milliseconds;

namespace {

constexpr const char* kCommand = "commission";

// One discovery (done already) and every controller's table in one pass;
// a table that did not arrive is named in the site, not an ending. The read
// before writing ends once every page is in, as table write's does (a
// second, different page seen meanwhile still makes the table not whole);
// the verifying read listens its whole window.
CommandOutcome ReadTables(CCtlStation& station, const Options& options, milliseconds listen, TableListen how,
                          SiteInput& site, Io& io)
{
    site = SiteInput{};
    site.cameras = station.Cameras();
    site.controllers = station.Controllers();
    std::map<std::string, std::vector<CameraTableEntry>> tables;
    const CommandOutcome code =
        ReadAllTables(station, site.controllers, milliseconds(Timings().tableInquiryResponse) + listen, tables,
                      kCommand, io, CommandOutcome::NoAnswer, &site.tablesNotRead, how);
    AddTables(tables, site);
    AddThePc(options, station, site);
    return code;
}

// "37 of 120 done", told when the count moves.
class DoneCount {
public:
    DoneCount(CProgress& progress, std::size_t total) : m_progress(progress), m_total(total) {}
    void Tell(std::size_t done)
    {
        if (done != m_told) {
            m_told = done;
            m_progress.Line(std::to_string(done) + " of " + std::to_string(m_total) + " done");
        }
    }

private:
    CProgress& m_progress;
    std::size_t m_total;
    std::size_t m_told = static_cast<std::size_t>(-1);
};

bool SameMacText(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

JournalValues RowValues(const CameraTableEntry& row)
{
    return JournalValues{row.name, AddressText(row.ip), {}, {}, row.mac};
}

}  // namespace

CommandOutcome RunCommission(const Options& options, Io& io)
{
    std::string error;
    milliseconds listen{};
    milliseconds answerWait{};
    milliseconds pause{};
    if (options.positional.size() != 1 || !Milliseconds(options, "--timeout", kDefaultListenMs, listen, error) ||
        !Milliseconds(options, "--answer-timeout", Timings().networkSettingResponse, answerWait, error) ||
        !Milliseconds(options, "--pause", Timings().tableSettingWait, pause, error)) {
        io.err << "korvoctl commission: " << (error.empty() ? "needs one PLAN.csv" : error) << "\n";
        return CommandOutcome::BadInput;
    }
    const std::string path = options.positional[0];
    std::string bytes;
    if (!ReadFile(path, bytes, error)) {
        io.err << "korvoctl commission: " << path << ": " << error << "\n";
        return CommandOutcome::BadInput;
    }
    // Every row checked before anything is sent, every problem at once.
    const SitePlan plan = ReadSitePlan(bytes);
    if (!plan.Ok() || plan.rows.empty()) {
        for (const PlanProblem& problem : plan.problems) {
            io.err << path << ": " << DescribePlanProblem(problem) << "\n";
        }
        io.err << "korvoctl commission: " << (plan.problems.empty() ? path + ": no device rows; " : "")
               << "nothing was sent\n";
        return CommandOutcome::BadInput;
    }
    const std::string reportPath = Value(options, "--report");
    if (!reportPath.empty() && !platform::CanCreateBeside(reportPath, error)) {
        io.err << "korvoctl commission: --report: " << reportPath << ": cannot be written: " << error
               << "; nothing was sent\n";
        return CommandOutcome::BadInput;
    }
    if (!CheckInterface(options, io.err)) {
        return CommandOutcome::BadInput;
    }
    CSiteRecord record;
    if (!OpenSiteRecord(options, kCommand, record, io)) {
        return CommandOutcome::BadInput;
    }
    const bool dryRun = Flag(options, "--dry-run");
    const bool serial = Flag(options, "--serial");

    CCtlStation station;
    SiteChanges changes;
    SiteInput lastRead;
    // Every ending writes the report when one was asked for.
    const auto finish = [&](CommandOutcome code, const std::string& outcome) {
        if (reportPath.empty()) {
            return code;
        }
        std::size_t findings = 0;
        const std::vector<SiteChange> notDone = changes.NotDone();
        if (!WriteSiteReport(reportPath, lastRead, changes.Entries(), station, findings, error, outcome, notDone)) {
            io.err << "korvoctl commission: --report: " << error << "\n";
            return code == CommandOutcome::Done ? CommandOutcome::ReportNotWritten : code;
        }
        io.out << "report written: " << reportPath << " (" << Plural(changes.Entries().size(), "change", "changes")
               << ", " << (notDone.empty() ? std::string() : Plural(notDone.size(), "not done", "not done") + ", ")
               << Plural(findings, "finding", "findings") << ")\n";
        return code;
    };
    const auto interrupted = [&]() {
        return finish(InterruptedExit(io, kCommand), "interrupted: what is listed as not done was not confirmed");
    };

    if (!OpenAndDiscover(station, options, listen, kCommand, io)) {
        return finish(CommandOutcome::Network, "no answer: the discovery could not be sent; nothing was sent");
    }
    if (platform::Interrupted()) {
        return interrupted();
    }
    const CommandOutcome read = ReadTables(station, options, listen, TableListen::UntilComplete, lastRead, io);
    if (platform::Interrupted()) {
        return interrupted();
    }
    if (read == CommandOutcome::Network) {
        return finish(read, "no answer: the camera table requests could not be sent; nothing was sent");
    }
    if (record.IsOpen()) {
        record.Keep(lastRead, SnapshotKind::AsFound, kCommand, io);
        record.KeepPlan(bytes, path, kCommand, io);
    }

    // The plan against the site.
    const PlanComparison comparison = ComparePlanWithSite(plan, lastRead);
    WriteComparison(io.out, plan, comparison, lastRead);
    std::vector<CommissionSetting> settings = SettingsToSend(plan, comparison);
    std::vector<std::string> problems;
    bool networkProblem = false;
    for (const PlanSiteProblem& problem : comparison.problems) {
        problems.push_back(DescribePlanSiteProblem(problem));
        networkProblem = networkProblem || problem.error == PlanSiteError::ControllerNotFound ||
                         problem.error == PlanSiteError::TableNotRead;
    }
    for (const std::string& problem : VersionProblems(settings)) {
        problems.push_back(problem);
    }
    if (!problems.empty()) {
        for (const std::string& problem : problems) {
            io.err << path << ": " << problem << "\n";
        }
        io.err << "korvoctl commission: nothing was sent\n";
        return finish(networkProblem ? CommandOutcome::DeviceNotFound : CommandOutcome::BadInput,
                      "refused: the plan cannot be held against the site; nothing was sent");
    }
    const std::size_t missing = static_cast<std::size_t>(comparison.Count(PlanDeviceState::Missing));
    const std::vector<PlanTableRows> tableRows = TableRowsToWrite(comparison);
    std::size_t rowCount = 0;
    for (const PlanTableRows& rows : tableRows) {
        rowCount += rows.rows.size();
    }
    const char* verb = dryRun ? "would set " : "set ";
    for (const CommissionSetting& setting : settings) {
        io.out << verb << ShownText(setting.before.mac) << ": " << ShownText(setting.before.name) << " "
               << AddressText(setting.before.ip) << " -> " << ShownText(setting.after.name) << " "
               << AddressText(setting.after.ip) << " mask " << AddressText(setting.after.mask) << " gateway "
               << AddressText(setting.after.gateway) << "\n";
    }
    for (const PlanTableRows& rows : tableRows) {
        for (const PlannedTableRow& row : rows.rows) {
            io.out << (dryRun ? "would write " : "write ") << ControllerLabel(lastRead.controllers, rows.controllerMac)
                   << " " << GroupText(row.tableIndex, row.layout) << ": " << ShownText(row.now.name) << " "
                   << ShownText(row.now.mac) << " " << AddressText(row.now.ip) << " -> " << ShownText(row.wanted.name)
                   << " " << ShownText(row.wanted.mac) << " " << AddressText(row.wanted.ip) << "\n";
        }
    }
    io.out << Plural(settings.size(), "setting", "settings") << " and " << Plural(rowCount, "table row", "table rows")
           << " of " << Plural(tableRows.size(), "controller", "controllers") << (dryRun ? " would be sent" : " to send")
           << "\n";
    const CommandOutcome missingCode = missing > 0 ? CommandOutcome::DeviceNotFound : CommandOutcome::Done;
    if (dryRun) {
        return finish(missingCode, "dry run: nothing was sent");
    }
    if (settings.empty() && tableRows.empty()) {
        io.out << "nothing to send: every device that answered is as planned\n";
        return finish(missingCode, missing > 0 ? Plural(missing, "planned device", "planned devices") +
                                                     " did not answer; nothing was sent"
                                               : "done: every planned device is as planned; nothing was sent");
    }

    // What is sent is recorded before it goes: the report's changes, and
    // the site file's journal.
    std::map<std::string, const DeviceRecord*> controllerByMac;
    for (const DeviceRecord& controller : lastRead.controllers) {
        controllerByMac[controller.mac] = &controller;
    }
    std::vector<JournalIntent> settingIntents;
    for (const CommissionSetting& setting : settings) {
        changes.SettingSent(setting.before, setting.after);
        settingIntents.push_back(DeviceSettingsIntent(setting.before, setting.after));
    }
    std::vector<std::int64_t> settingEntries;
    if (record.IsOpen() && !settingIntents.empty()) {
        settingEntries = record.File().RecordIntents(record.Visit(), record.File().NewBatch(), settingIntents,
                                                     SiteFileTime());
        if (settingEntries.empty()) {
            io.err << "korvoctl commission: --site-file: the changes could not be journaled; nothing was sent\n";
            return finish(CommandOutcome::BadInput, "the changes could not be journaled; nothing was sent");
        }
    }

    // 1. Every device's settings in one exchange, as apply sends them.
    const std::size_t total = settings.size() + rowCount;
    DoneCount done(io.progress, total);
    std::map<std::string, DeviceAnswer> settingAnswers;
    std::vector<std::string> skippedCameras;  // their settings did not take: their rows are not written
    std::size_t unsent = 0;
    std::size_t settingsDone = 0;
    if (!settings.empty()) {
        station.ClearAnswers();
        std::vector<std::string> awaited;
        io.progress.Line("sending " + Plural(settings.size(), "setting", "settings"));
        for (const CommissionSetting& setting : settings) {
            if (station.SendSetting(setting.frame)) {
                awaited.push_back(setting.before.mac);
            } else {
                ++unsent;
                settingAnswers[setting.before.mac] = DeviceAnswer{AnswerKind::NotSent, {}, {}};
                io.progress.Line(ShownText(setting.before.mac) + ": the request could not be sent");
            }
        }
        CProgressListener listener(io.progress);
        station.SetListener(&listener);
        io.progress.BeginWait("waiting up to " + Seconds(answerWait) + " for " +
                              Plural(awaited.size(), "device", "devices") + "\xE2\x80\xA6");
        for (const auto& [mac, answer] : station.WaitAnswers(awaited, answerWait)) {
            settingAnswers[mac] = answer;
        }
        io.progress.EndWait();
        station.SetListener(nullptr);
        if (platform::Interrupted()) {
            return interrupted();
        }
        for (const CommissionSetting& setting : settings) {
            const DeviceAnswer& answer = settingAnswers[setting.before.mac];
            if (answer.kind == AnswerKind::Acknowledged) {
                ++settingsDone;
                changes.Answered(setting.before.mac, true);
            } else {
                skippedCameras.push_back(setting.before.mac);
                if (answer.kind == AnswerKind::Refused) {
                    changes.Answered(setting.before.mac, false);
                }
                io.err << "korvoctl commission: " << ShownText(setting.before.mac) << ": " << ShownAnswer(answer)
                       << "\n";
            }
        }
        done.Tell(settingsDone);
    }

    // 2. The table rows of every controller, side by side (--serial: one
    // after another), each controller paced as a single table write.
    std::vector<PacedTable> tables = TableFrames(tableRows, skippedCameras);
    std::vector<JournalIntent> rowIntents;
    std::vector<std::pair<std::string, int>> rowKeys;  // controller MAC, table index of each intent
    for (const PlanTableRows& rows : tableRows) {
        for (const PlannedTableRow& row : rows.rows) {
            const bool skipped = std::any_of(skippedCameras.begin(), skippedCameras.end(), [&row](const std::string& mac) {
                return SameMacText(mac, row.wanted.mac);
            });
            if (skipped) {
                io.err << "korvoctl commission: " << ControllerLabel(lastRead.controllers, rows.controllerMac) << " "
                       << GroupText(row.tableIndex, row.layout) << " is not written: its camera "
                       << ShownText(row.wanted.mac) << " did not take its settings\n";
                continue;
            }
            const auto found = controllerByMac.find(rows.controllerMac);
            if (found != controllerByMac.end()) {
                changes.TableRowSent(*found->second, row.tableIndex, row.now, row.wanted);
            }
            rowIntents.push_back(
                TableRowIntent(rows.controllerMac, row.tableIndex, RowValues(row.now), RowValues(row.wanted)));
            rowKeys.emplace_back(rows.controllerMac, row.tableIndex);
        }
    }
    std::vector<std::int64_t> rowEntries;
    if (record.IsOpen() && !rowIntents.empty()) {
        rowEntries = record.File().RecordIntents(record.Visit(), record.File().NewBatch(), rowIntents, SiteFileTime());
    }
    const TableWriteTimings timings{milliseconds(Timings().tableSettingResponse), pause,
                                    milliseconds(Timings().answerGrace)};
    std::vector<ControllerWriteOutcome> written;
    if (!tables.empty()) {
        io.progress.Line("writing the camera tables of " + Plural(tables.size(), "controller", "controllers") +
                         (serial ? ", one after another" : ", side by side"));
        std::vector<std::vector<PacedTable>> runs;
        if (serial) {
            for (PacedTable& table : tables) {
                runs.push_back({table});
            }
        } else {
            runs.push_back(tables);
        }
        std::size_t rowsBefore = 0;
        for (std::vector<PacedTable>& run : runs) {
            ParallelTableWriter writer(run, timings, station);
            station.SetTableWriter(&writer);
            const std::vector<ControllerWriteOutcome> outcomes =
                writer.Run([&](const TableWriteProgress& progress) {
                    done.Tell(settingsDone + rowsBefore + progress.rowsDone);
                    return station.Drain();
                });
            station.SetTableWriter(nullptr);
            for (const ControllerWriteOutcome& outcome : outcomes) {
                rowsBefore += outcome.rowsAcknowledged;
                written.push_back(outcome);
            }
            if (platform::Interrupted()) {
                break;
            }
        }
        for (const ControllerWriteOutcome& outcome : written) {
            const std::string label = ControllerLabel(lastRead.controllers, outcome.controllerMac);
            if (outcome.result == TableWriteResult::Written) {
                changes.Answered(outcome.controllerMac, true);
                io.progress.Line(label + ": table written (" + Plural(outcome.rows, "row", "rows") + ")");
                continue;
            }
            unsent += outcome.result == TableWriteResult::NotSent ? 1 : 0;
            if (outcome.result == TableWriteResult::Refused) {
                changes.Answered(outcome.controllerMac, false);
            } else if (outcome.result == TableWriteResult::NotVerified) {
                changes.Answered(outcome.controllerMac, true);
                changes.NotVerified(outcome.controllerMac, outcome.conflict);
            }
            std::string why = TableWriteResultText(outcome.result);
            if (outcome.result == TableWriteResult::Refused) {
                why += " \"" + ShownText(outcome.note) + "\"";
            } else if (outcome.result == TableWriteResult::NotVerified) {
                why += ": " + ShownText(outcome.conflict);
            }
            io.err << "korvoctl commission: " << label << ": frame " << outcome.stoppedAt + 1 << " of "
                   << outcome.frames << " " << why << "; its table was written no further\n";
        }
        if (platform::Interrupted()) {
            return interrupted();
        }
    }

    // 3. One fresh discovery and table read verify each planned device;
    // one that got a new address is seen at it.
    if (!DiscoverWithProgress(station, listen, kCommand, io)) {
        return finish(CommandOutcome::Network, "no answer: the verifying discovery could not be sent; not verified");
    }
    if (platform::Interrupted()) {
        return interrupted();
    }
    SiteInput after;
    const CommandOutcome readAfter = ReadTables(station, options, listen, TableListen::WholeWindow, after, io);
    if (platform::Interrupted()) {
        return interrupted();
    }
    lastRead = after;
    const PlanComparison verified = ComparePlanWithSite(plan, after);
    std::map<std::string, std::string> conflicts;
    for (const auto& [mac, answer] : settingAnswers) {
        if (answer.kind == AnswerKind::Conflicting) {
            conflicts[mac] = answer.reason;
        }
    }
    const CommissionCheck check = CheckCommissioned(plan, verified, after, conflicts);
    for (const std::string& line : check.notVerified) {
        io.err << "korvoctl commission: not verified: " << line << "\n";
    }
    if (readAfter != CommandOutcome::Done) {
        io.err << "korvoctl commission: the verifying table read is not whole\n";
    }

    // The journal's outcomes, and the as-left snapshot.
    if (record.IsOpen()) {
        std::vector<SiteFile::Outcome> outcomes;
        const auto deviceVerified = [&](const std::string& mac) {
            for (const PlanDeviceComparison& device : verified.devices) {
                if (device.planRow >= 0 && device.answered && device.device.mac == mac) {
                    return device.state == PlanDeviceState::Done;
                }
            }
            return false;
        };
        for (std::size_t i = 0; i < settingEntries.size() && i < settings.size(); ++i) {
            const DeviceAnswer& answer = settingAnswers[settings[i].before.mac];
            const AnswerVerdict verdict = answer.kind == AnswerKind::Acknowledged ? AnswerVerdict::Acknowledged
                                          : answer.kind == AnswerKind::Refused    ? AnswerVerdict::Refused
                                          : answer.kind == AnswerKind::Conflicting ? AnswerVerdict::Conflicting
                                                                                   : AnswerVerdict::None;
            ChangeOutcome outcome = OutcomeOfAnswers(verdict, answer.text, answer.reason);
            if (outcome.outcome == JournalOutcome::Verified && !deviceVerified(settings[i].before.mac)) {
                outcome = {JournalOutcome::NotVerified, "the verifying discovery does not show the planned values"};
            }
            outcomes.push_back({settingEntries[i], outcome.outcome, outcome.note});
        }
        for (std::size_t i = 0; i < rowEntries.size() && i < rowKeys.size(); ++i) {
            SiteFile::Outcome outcome{rowEntries[i], JournalOutcome::NoAnswer, {}};
            for (const ControllerWriteOutcome& table : written) {
                if (table.controllerMac != rowKeys[i].first) {
                    continue;
                }
                if (table.result == TableWriteResult::Refused) {
                    outcome = {rowEntries[i], JournalOutcome::Refused, table.note};
                } else if (table.result == TableWriteResult::NotVerified) {
                    outcome = {rowEntries[i], JournalOutcome::NotVerified, table.conflict};
                } else if (table.result == TableWriteResult::Written) {
                    const bool rowVerified = std::any_of(
                        verified.devices.begin(), verified.devices.end(), [&](const PlanDeviceComparison& device) {
                            return device.hasTableRow && device.tableRow.controllerMac == rowKeys[i].first &&
                                   device.tableRow.tableIndex == rowKeys[i].second &&
                                   (device.differences & kPlanTableRowDiffers) == 0;
                        });
                    outcome = rowVerified ? SiteFile::Outcome{rowEntries[i], JournalOutcome::Verified, {}}
                                          : SiteFile::Outcome{rowEntries[i], JournalOutcome::NotVerified,
                                                              "the verifying table read does not show the row"};
                }
            }
            outcomes.push_back(outcome);
        }
        if (!outcomes.empty() && !record.File().RecordOutcomes(outcomes, SiteFileTime())) {
            io.err << "korvoctl commission: --site-file: the outcomes could not be written\n";
        }
        record.Keep(after, SnapshotKind::AsLeft, kCommand, io);
    }

    io.out << check.verified << " of " << check.planned << " planned devices verified\n";
    const bool allVerified = check.verified == check.planned && readAfter == CommandOutcome::Done;
    std::vector<std::string> endedControllers;
    for (const ControllerWriteOutcome& outcome : written) {
        if (outcome.result != TableWriteResult::Written) {
            endedControllers.push_back(ControllerLabel(lastRead.controllers, outcome.controllerMac) + " " +
                                       TableWriteResultText(outcome.result));
        }
    }
    std::string outcome = allVerified ? "verified: every planned device reports the plan"
                                      : "not verified: " + std::to_string(check.planned - check.verified) + " of " +
                                            std::to_string(check.planned) + " planned devices";
    for (const std::string& ended : endedControllers) {
        outcome += "; table of " + ended;
    }
    io.out << outcome << "\n";
    // How it ended: a request not sent, a planned device that did not
    // answer, then a refusal, a silence, anything not verified.
    bool refused = false;
    bool silent = false;
    for (const auto& [mac, answer] : settingAnswers) {
        refused = refused || answer.kind == AnswerKind::Refused;
        silent = silent || answer.kind == AnswerKind::None;
    }
    for (const ControllerWriteOutcome& table : written) {
        refused = refused || table.result == TableWriteResult::Refused;
        silent = silent || table.result == TableWriteResult::Unanswered;
    }
    CommandOutcome code = CommandOutcome::NotVerified;
    if (unsent > 0) {
        code = CommandOutcome::Network;
    } else if (check.missing > 0 || missing > 0) {
        code = CommandOutcome::DeviceNotFound;
    } else if (allVerified) {
        code = CommandOutcome::Done;
    } else if (refused) {
        code = CommandOutcome::Refused;
    } else if (silent || readAfter == CommandOutcome::NoAnswer) {
        code = CommandOutcome::NoAnswer;
    }
    return finish(code, outcome);
}

}  // namespace korvo::ctl
