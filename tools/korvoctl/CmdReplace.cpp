// korvoctl replace: a failed camera's replacement takes its place in one
// step. The new camera gets the old one's name, address, mask and gateway
// (mask and gateway from the site's saved camera list when given, else the
// controller's), every table row that named the old MAC names the new one,
// then a fresh discovery and table read verify both.
#include "tools/korvoctl/CtlSubcommands.h"

#include <map>
#include <string>
#include <vector>

#include "lists/DeviceListCsv.h"
#include "model/CameraTableLayout.h"
#include "model/DottedAddress.h"
#include "platform/process/Terminal.h"
#include "protocol/Frames.h"
#include "platform/fs/ReplaceFile.h"
#include "site/SiteChanges.h"
#include "site/SiteReplace.h"
#include "tools/korvoctl/CtlSite.h"
#include "tools/korvoctl/CtlControllerTable.h"
#include "tools/korvoctl/CtlFormat.h"
#include "tools/korvoctl/CtlInputFiles.h"
#include "tools/korvoctl/CtlJournal.h"
#include "tools/korvoctl/CtlProgress.h"
#include "tools/korvoctl/CtlStation.h"
#include "validation/Validator.h"

namespace korvo::ctl {

using std::chrono::milliseconds;

namespace {

// Addresses typed by the user, read from a list or reported by a device are compared through the
// Validator and not as plain strings.
bool SameMac(const std::string& a, const std::string& b)
{
    return Validator().IsSameMacAddress(a, b) == kJudgeSameMacAddress;
}

// The discovery and the tables read with it, as the replacement rules take them.
SiteInput SiteOf(const std::vector<DeviceRecord>& cameras, const std::vector<DeviceRecord>& controllers,
                 const std::map<std::string, std::vector<CameraTableEntry>>& tables)
{
    SiteInput site;
    site.cameras = cameras;
    site.controllers = controllers;
    AddTables(tables, site);
    return site;
}

}  // namespace

CommandOutcome RunReplace(const Options& options, Io& io)
{
    std::string error;
    milliseconds listen{};
    milliseconds answerWait{};
    if (options.positional.size() != 2 || !Milliseconds(options, "--timeout", kDefaultListenMs, listen, error) ||
        !Milliseconds(options, "--answer-timeout", Timings().networkSettingResponse, answerWait, error)) {
        io.err << "korvoctl replace: " << (error.empty() ? "needs OLD_MAC NEW_MAC" : error) << "\n";
        return CommandOutcome::BadInput;
    }
    const std::string oldMac = options.positional[0];
    const std::string newMac = options.positional[1];
    const Validator judge;
    for (const std::string& mac : {oldMac, newMac}) {
        if (judge.CheckMacAddress(mac) != 0) {
            io.err << "korvoctl replace: \"" << ShownText(mac) << "\" is no MAC address (six pairs of hexadecimal "
                   << "digits joined by '-')\n";
            return CommandOutcome::BadInput;
        }
    }
    if (SameMac(oldMac, newMac)) {
        io.err << "korvoctl replace: the old and the new camera are the same\n";
        return CommandOutcome::BadInput;
    }
    if (!CheckInterface(options, io.err)) {
        return CommandOutcome::BadInput;
    }
    // The site's saved camera list, read before anything is sent.
    std::optional<SavedCamera> saved;
    const std::string sitePath = Value(options, "--site");
    if (!sitePath.empty()) {
        std::map<std::string, SavedCamera> cameras;
        if (!ReadSiteList("replace", sitePath, cameras, io)) {
            io.err << "korvoctl replace: nothing was sent\n";
            return CommandOutcome::BadInput;
        }
        for (const auto& [mac, camera] : cameras) {
            if (SameMac(mac, oldMac)) {
                saved = camera;
            }
        }
    }
    // The handover report's file must be writable before anything is sent.
    const std::string reportPath = Value(options, "--report");
    if (!reportPath.empty() && !platform::CanCreateBeside(reportPath, error)) {
        io.err << "korvoctl replace: --report: " << reportPath << ": cannot be written: " << error
               << "; nothing was sent\n";
        return CommandOutcome::BadInput;
    }

    CSiteRecord record;
    if (!OpenSiteRecord(options, "replace", record, io)) {
        return CommandOutcome::BadInput;
    }
    CCtlStation station;
    // From here on every ending writes the report when one was asked for:
    // the site as last read, what was done and what was not, and how the
    // run ended.
    SiteChanges changes;
    SiteInput lastRead;
    const auto finish = [&](CommandOutcome result, const std::string& outcome) {
        if (reportPath.empty()) {
            return result;
        }
        SiteInput site = lastRead;
        AddThePc(options, station, site);
        std::size_t findings = 0;
        const std::vector<SiteChange> notDone = changes.NotDone();
        if (!WriteSiteReport(reportPath, site, changes.Entries(), station, findings, error, outcome, notDone)) {
            io.err << "korvoctl replace: --report: " << error << "\n";
            return result == CommandOutcome::Done ? CommandOutcome::ReportNotWritten : result;
        }
        io.out << "report written: " << reportPath << " (" << Plural(changes.Entries().size(), "change", "changes")
               << ", " << (notDone.empty() ? std::string() : Plural(notDone.size(), "not done", "not done") + ", ")
               << Plural(findings, "finding", "findings") << ")\n";
        return result;
    };
    const auto interrupted = [&]() {
        const CommandOutcome result = InterruptedExit(io, "replace");
        const bool ctrlC = ExitCodeFor(result) == kExitInterrupted;
        return finish(result, "interrupted (" + std::string(ctrlC ? "Ctrl+C" : "a signal") +
                                "): what is listed as not done was not confirmed");
    };
    if (!OpenAndDiscover(station, options, listen, "replace", io)) {
        return finish(CommandOutcome::Network, "no answer: the discovery could not be sent; nothing was sent");
    }
    if (platform::Interrupted()) {
        return interrupted();
    }
    const std::vector<DeviceRecord> cameras = station.Cameras();
    const std::vector<DeviceRecord> controllers = station.Controllers();
    lastRead = SiteOf(cameras, controllers, {});
    const auto refuse = [&](CommandOutcome result, const std::string& reason) {
        io.err << "korvoctl replace: " << reason << "\n";
        return finish(result, "refused: " + reason);
    };
    // The refusals that need no table first: the tables are not read for nothing.
    ReplacementPlan plan = PlanReplacement(oldMac, newMac, lastRead, saved);
    if (plan.refusal == ReplacementRefusal::OldAnswered) {
        return refuse(CommandOutcome::BadInput, "the old camera " + ShownText(oldMac) + " answered: it is still there, nothing was sent");
    }
    if (plan.refusal == ReplacementRefusal::NewDidNotAnswer) {
        return refuse(CommandOutcome::DeviceNotFound, "the new camera " + ShownText(newMac) + " did not answer; nothing was sent");
    }
    if (plan.refusal == ReplacementRefusal::NewWriteProtected) {
        return refuse(CommandOutcome::BadInput, "the new camera " + ShownText(newMac) + " is write protected; nothing was sent");
    }
    // Every controller's table (not only the first five): a table that did
    // not arrive whole may name the old camera, and refuses the replacement.
    std::map<std::string, std::vector<CameraTableEntry>> tables;
    std::vector<std::string> notRead;
    const CommandOutcome read = ReadAllTables(station, controllers, milliseconds(Timings().tableInquiryResponse) + listen,
                                              tables, "replace", io, CommandOutcome::NoAnswer, &notRead);
    if (platform::Interrupted()) {
        return interrupted();
    }
    if (read == CommandOutcome::Network) {
        return finish(read, "no answer: the camera table requests could not be sent; nothing was sent");
    }
    lastRead = SiteOf(cameras, controllers, tables);
    lastRead.tablesNotRead = notRead;
    plan = PlanReplacement(oldMac, newMac, lastRead, saved);
    // What would be set and written, kept as not done until acknowledged.
    const auto recordPlanned = [&]() {
        if (plan.name.empty() && plan.ip.empty()) {
            return;
        }
        DeviceRecord after = plan.fresh;
        after.name = plan.name;
        after.ip = AddressFromText(plan.ip);
        after.mask = AddressFromText(plan.mask);
        after.gateway = AddressFromText(plan.gateway);
        changes.SettingSent(plan.fresh, after);
        for (const ReplacementRows& rows : plan.rows) {
            const auto found = tables.find(rows.controller.mac);
            const std::vector<CameraTableEntry> before =
                found != tables.end() ? found->second : std::vector<CameraTableEntry>{};
            for (int k : rows.tableIndexes) {
                CameraTableEntry written;
                written.name = plan.name;
                written.mac = plan.fresh.mac;
                written.ip = AddressFromText(plan.ip);
                changes.TableRowSent(rows.controller, k,
                                     k >= 0 && static_cast<std::size_t>(k) < before.size() ? before[k]
                                                                                          : CameraTableEntry{},
                                     written);
            }
        }
    };
    if (plan.refusal == ReplacementRefusal::TableNotRead) {
        return refuse(CommandOutcome::BadInput, "the camera table of " + ControllerLabel(controllers, plan.refusedController.mac) +
                                         " did not arrive whole: it may name the old camera; nothing was sent");
    }
    if (plan.refusal == ReplacementRefusal::NothingKnownOfOld) {
        return refuse(CommandOutcome::BadInput, "no camera table names " + ShownText(oldMac) +
                                         " and no --site list holds it: nothing is known of the old camera; nothing "
                                         "was sent");
    }
    if (plan.refusal == ReplacementRefusal::ControllerWriteProtected) {
        recordPlanned();
        return refuse(CommandOutcome::BadInput, "controller " + ControllerLabel(controllers, plan.refusedController.mac) +
                                         " is write protected: its rows naming " + ShownText(oldMac) +
                                         " cannot be rewritten; nothing was sent");
    }
    if (!plan.Ok()) {
        return refuse(CommandOutcome::BadInput, "nothing was sent");
    }
    const DeviceRecord* fresh = &plan.fresh;
    const std::string& name = plan.name;
    const std::string& ip = plan.ip;
    const std::string& mask = plan.mask;
    const std::string& gateway = plan.gateway;

    const bool dryRun = Flag(options, "--dry-run");
    const char* verb = dryRun ? "would set" : "set";
    io.out << verb << " camera " << ShownText(newMac) << ": " << ShownText(fresh->name) << " "
           << AddressText(fresh->ip) << " -> " << ShownText(name) << " " << ip << " mask " << mask << " gateway "
           << gateway << (saved ? " (from " + sitePath + ")" : std::string()) << "\n";
    for (const ReplacementRows& rows : plan.rows) {
        for (int k : rows.tableIndexes) {
            io.out << (dryRun ? "would write " : "write ") << ShownText(rows.controller.name) << " "
                   << GroupText(k, LayoutForModel(rows.controller.model)) << ": " << ShownText(oldMac) << " -> "
                   << ShownText(newMac) << "\n";
        }
    }
    recordPlanned();
    if (dryRun) {
        return finish(CommandOutcome::Done, "dry run: nothing was sent");
    }

    // Into the site's journal before anything is sent, as one batch: the
    // replacement itself, the new camera's setting, every table row.
    CJournalBatch journal(record);
    constexpr std::size_t kReplacementChange = 0;
    constexpr std::size_t kSettingChange = 1;
    std::map<std::pair<std::string, int>, std::size_t> rowChange;  // by controller MAC and table index
    {
        std::vector<JournalIntent> intents;
        JournalIntent replacement;
        replacement.kind = JournalChangeKind::Replacement;
        replacement.device = fresh->mac;
        replacement.before.mac = oldMac;
        replacement.after.mac = fresh->mac;
        intents.push_back(replacement);
        DeviceRecord after = *fresh;
        after.name = name;
        after.ip = AddressFromText(ip);
        after.mask = AddressFromText(mask);
        after.gateway = AddressFromText(gateway);
        intents.push_back(DeviceSettingsIntent(*fresh, after));
        for (const ReplacementRows& rows : plan.rows) {
            const auto found = tables.find(rows.controller.mac);
            const std::vector<CameraTableEntry> none;
            const std::vector<CameraTableEntry>& table = found != tables.end() ? found->second : none;
            for (int k : rows.tableIndexes) {
                rowChange[{rows.controller.mac, k}] = intents.size();
                intents.push_back(
                    TableRowIntent(rows.controller.mac, k, TableRowValues(table, k), {name, ip, "", "", fresh->mac}));
            }
        }
        if (!journal.Intend(intents, "replace", io)) {
            return finish(CommandOutcome::BadInput, "the site file's journal could not be written; nothing was sent");
        }
    }
    // Every change without an outcome yet gets this one.
    const auto journalRest = [&](JournalOutcome outcome, const std::string& note) {
        for (std::size_t i = 0; i < 2 + rowChange.size(); ++i) {
            if (!journal.IsSet(i)) {
                journal.Set(i, outcome, note);
            }
        }
        journal.Complete("replace", io);
    };

    // The new camera's settings; what the devices acknowledge is recorded
    // for the report.
    station.ClearAnswers();
    if (!station.SendSetting(BuildNetworkSetting(fresh->mac, ip, mask, gateway, name))) {
        io.err << "korvoctl replace: the setting for " << ShownText(newMac) << " could not be sent\n";
        journalRest(JournalOutcome::NoAnswer, "not sent: the request could not be sent");
        return finish(CommandOutcome::Network, "the setting for " + ShownText(newMac) + " could not be sent; nothing was changed");
    }
    {
        CProgressListener listener(io.progress);
        station.SetListener(&listener);
        io.progress.BeginWait("waiting up to " + Seconds(answerWait) + " for " + ShownText(newMac) + "\xE2\x80\xA6");
        const DeviceAnswer answer = station.WaitAnswers({fresh->mac}, answerWait)[fresh->mac];
        io.progress.EndWait();
        station.SetListener(nullptr);
        if (platform::Interrupted()) {
            return interrupted();
        }
        if (answer.kind != AnswerKind::Acknowledged) {
            io.err << "korvoctl replace: " << ShownText(newMac) << ": " << ShownAnswer(answer)
                   << "; the tables were not changed\n";
            changes.Answered(fresh->mac, false);
            const ChangeOutcome setting = OutcomeOfSetting(true, answer, false, "");
            journal.Set(kSettingChange, setting.outcome, setting.note);
            journalRest(JournalOutcome::NoAnswer, "not sent: the new camera's setting was not acknowledged");
            return finish(OutcomeOfAnswer(answer.kind),
                          ShownText(newMac) + ": " + ShownAnswer(answer) + "; the tables were not changed");
        }
        changes.Answered(fresh->mac, true);
    }
    // The table rows.
    const milliseconds tableAnswer(Timings().tableSettingResponse);
    for (const ReplacementRows& rows : plan.rows) {
        std::vector<CameraTableSettingRow> settings;
        for (int k : rows.tableIndexes) {
            settings.push_back({k, fresh->mac, ip, name});
        }
        for (const std::string& frame : BuildCameraTableSettings(rows.controller.mac, settings)) {
            io.progress.BeginWait("writing the camera table of " + ShownText(rows.controller.name) + "\xE2\x80\xA6");
            const DeviceAnswer answer = station.WriteTableFrame(rows.controller.mac, frame, tableAnswer);
            io.progress.EndWait();
            if (platform::Interrupted()) {
                return interrupted();
            }
            if (answer.kind != AnswerKind::Acknowledged) {
                io.err << "korvoctl replace: " << ShownText(rows.controller.mac) << ": " << ShownAnswer(answer) << "\n";
                if (answer.kind == AnswerKind::Refused) {
                    changes.Answered(rows.controller.mac, false);
                }
                for (const CameraTableSettingRow& row : CameraTableSettingRowsOf(frame)) {
                    const ChangeOutcome outcome = OutcomeOfSetting(answer.kind != AnswerKind::NotSent, answer, false,
                                                                   "");
                    journal.Set(rowChange[{rows.controller.mac, row.tableIndex}], outcome.outcome, outcome.note);
                }
                journalRest(JournalOutcome::NoAnswer, "not sent: an earlier table frame was not acknowledged");
                return finish(OutcomeOfAnswer(answer.kind),
                              "the camera table of " + ControllerLabel(controllers, rows.controller.mac) + ": " +
                                  ShownAnswer(answer) + "; the replacement is not complete");
            }
        }
        changes.Answered(rows.controller.mac, true);
    }

    // Verified by a fresh discovery and a whole table read.
    if (!DiscoverWithProgress(station, listen, "replace", io)) {
        journalRest(JournalOutcome::NotVerified, "the verifying discovery could not be sent");
        return finish(CommandOutcome::Network, "no answer: the verifying discovery could not be sent; not verified");
    }
    std::map<std::string, std::vector<CameraTableEntry>> tablesAfter;
    const std::vector<DeviceRecord> controllersAfter = station.Controllers();
    const CommandOutcome readAfter =
        ReadAllTables(station, controllersAfter, milliseconds(Timings().tableInquiryResponse) + listen, tablesAfter,
                      "replace", io, CommandOutcome::NoAnswer, &notRead);
    if (platform::Interrupted()) {
        return interrupted();
    }
    lastRead = SiteOf(station.Cameras(), controllersAfter, tablesAfter);
    const ReplacementCheck check = VerifyReplacement(plan, lastRead);
    std::string reasons = readAfter == CommandOutcome::Done ? std::string() : "the verifying table read is not whole";
    if (check.cameraAnsweredTwice) {
        // Conflicting evidence: another host answered for the new camera.
        const std::string reason = "answered twice in the verifying discovery (two different replies for its MAC "
                                   "address)";
        io.err << "korvoctl replace: " << ShownText(newMac) << " " << reason << "\n";
        changes.NotVerified(fresh->mac, reason);
        reasons += (reasons.empty() ? "" : "; ") + ShownText(newMac) + " " + reason;
    } else if (!check.cameraReports) {
        io.err << "korvoctl replace: " << ShownText(newMac) << " does not report the new name and address\n";
        reasons += (reasons.empty() ? "" : "; ") + ShownText(newMac) + " does not report the new name and address";
    }
    for (const ReplacementRowMismatch& row : check.rows) {
        const std::string where =
            ShownText(row.controller.name) + " " + GroupText(row.tableIndex, LayoutForModel(row.controller.model));
        io.err << "korvoctl replace: " << where << " does not name " << ShownText(newMac) << "\n";
        reasons += (reasons.empty() ? "" : "; ") + where + " does not name " + ShownText(newMac);
    }
    const bool verified = check.Verified() && readAfter == CommandOutcome::Done;
    if (check.cameraReports) {
        journal.Set(kSettingChange, JournalOutcome::Verified);
    } else {
        journal.Set(kSettingChange, JournalOutcome::NotVerified,
                    check.cameraAnsweredTwice ? "answered twice in the verifying discovery"
                                              : "the new camera does not report the new name and address");
    }
    for (const ReplacementRowMismatch& row : check.rows) {
        const auto found = rowChange.find({row.controller.mac, row.tableIndex});
        if (found != rowChange.end()) {
            journal.Set(found->second, JournalOutcome::NotVerified, "the row does not name " + newMac);
        }
    }
    if (!verified) {
        journal.Set(kReplacementChange, JournalOutcome::NotVerified, reasons);
    }
    journalRest(readAfter == CommandOutcome::Done ? JournalOutcome::Verified : JournalOutcome::NotVerified,
                readAfter == CommandOutcome::Done ? std::string() : "the verifying table read is not whole");
    io.out << (verified ? "verified: the new camera and the tables report the replacement\n"
                        : "not verified: " + reasons + "\n");
    if (verified) {
        changes.CameraReplaced(oldMac, newMac, name, ip);
    }
    const CommandOutcome notVerified = readAfter == CommandOutcome::Network || readAfter == CommandOutcome::NoAnswer
                                           ? readAfter
                                           : CommandOutcome::NotVerified;
    return finish(verified ? CommandOutcome::Done : notVerified,
                  verified ? "verified: the new camera and the tables report the replacement"
                           : "not verified: " + reasons);
}

}  // namespace korvo::ctl
