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
#include "platform/Terminal.h"
#include "protocol/Frames.h"
#include "platform/ReplaceFile.h"
#include "site/SiteChanges.h"
#include "site/SiteReplace.h"
#include "tools/korvoctl/CtlSite.h"
#include "tools/korvoctl/CtlControllerTable.h"
#include "tools/korvoctl/CtlFormat.h"
#include "tools/korvoctl/CtlInputFiles.h"
#include "tools/korvoctl/CtlProgress.h"
#include "tools/korvoctl/CtlStation.h"
#include "validation/Validator.h"

namespace korvo::ctl {

using std::chrono::milliseconds;

namespace {

bool SameMac(const std::string& a, const std::string& b)
{
    return Validator().IsSameMacAddress(a, b) == kJudgeSameMacAddress;
}

// The discovery and the tables read with it, as the replacement rules take them.
SiteInput SiteOf(const std::vector<DeviceRecord>& cameras, const std::vector<DeviceRecord>& controllers,
                 const std::map<int, std::vector<CameraTableEntry>>& tables)
{
    SiteInput site;
    site.cameras = cameras;
    site.controllers = controllers;
    for (const DeviceRecord& controller : controllers) {
        const auto found = tables.find(controller.index);
        if (found != tables.end()) {
            site.tables.push_back({controller.mac, found->second});
        }
    }
    return site;
}

}  // namespace

int RunReplace(const Options& options, Io& io)
{
    std::string error;
    milliseconds listen{};
    milliseconds answerWait{};
    if (options.positional.size() != 2 || !Milliseconds(options, "--timeout", kDefaultListenMs, listen, error) ||
        !Milliseconds(options, "--answer-timeout", Timings().networkSettingResponse, answerWait, error)) {
        io.err << "korvoctl replace: " << (error.empty() ? "needs OLD_MAC NEW_MAC" : error) << "\n";
        return kExitBadInput;
    }
    const std::string oldMac = options.positional[0];
    const std::string newMac = options.positional[1];
    const Validator judge;
    for (const std::string& mac : {oldMac, newMac}) {
        if (judge.CheckMacAddress(mac) != 0) {
            io.err << "korvoctl replace: \"" << ShownText(mac) << "\" is no MAC address (six pairs of hexadecimal "
                   << "digits joined by '-')\n";
            return kExitBadInput;
        }
    }
    if (SameMac(oldMac, newMac)) {
        io.err << "korvoctl replace: the old and the new camera are the same\n";
        return kExitBadInput;
    }
    if (!CheckInterface(options, io.err)) {
        return kExitBadInput;
    }
    // The site's saved camera list, read before anything is sent.
    std::optional<SavedCamera> saved;
    const std::string sitePath = Value(options, "--site");
    if (!sitePath.empty()) {
        std::map<std::string, SavedCamera> cameras;
        if (!ReadSiteList("replace", sitePath, cameras, io)) {
            io.err << "korvoctl replace: nothing was sent\n";
            return kExitBadInput;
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
        return kExitBadInput;
    }

    CCtlStation station;
    if (!OpenAndDiscover(station, options, listen, "replace", io)) {
        return kExitNetwork;
    }
    if (platform::Interrupted()) {
        return InterruptedExit(io, "replace");
    }
    const std::vector<DeviceRecord> cameras = station.Cameras();
    const std::vector<DeviceRecord> controllers = station.Controllers();
    // The refusals that need no table first: the tables are not read for nothing.
    ReplacementPlan plan = PlanReplacement(oldMac, newMac, SiteOf(cameras, controllers, {}), saved);
    if (plan.refusal == ReplacementRefusal::OldAnswered) {
        io.err << "korvoctl replace: the old camera " << ShownText(oldMac)
               << " answered: it is still there, nothing was sent\n";
        return kExitBadInput;
    }
    if (plan.refusal == ReplacementRefusal::NewDidNotAnswer) {
        io.err << "korvoctl replace: the new camera " << ShownText(newMac) << " did not answer\n";
        return kExitNetwork;
    }
    if (plan.refusal == ReplacementRefusal::NewWriteProtected) {
        io.err << "korvoctl replace: the new camera " << ShownText(newMac) << " is write protected\n";
        return kExitBadInput;
    }
    std::map<int, std::vector<CameraTableEntry>> tables;
    if (const int code = ReadAllTables(station, controllers, listen, tables, "replace", io); code != kExitOk) {
        return code;
    }
    plan = PlanReplacement(oldMac, newMac, SiteOf(cameras, controllers, tables), saved);
    if (plan.refusal == ReplacementRefusal::NothingKnownOfOld) {
        io.err << "korvoctl replace: no camera table names " << ShownText(oldMac)
               << " and no --site list holds it: nothing is known of the old camera\n";
        return kExitBadInput;
    }
    if (!plan.Ok()) {
        io.err << "korvoctl replace: nothing was sent\n";
        return kExitBadInput;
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
    if (dryRun) {
        return kExitOk;
    }

    // The new camera's settings; what the devices acknowledge is recorded
    // for the report.
    SiteChanges changes;
    station.ClearAnswers();
    if (!station.SendSetting(BuildNetworkSetting(fresh->mac, ip, mask, gateway, name))) {
        io.err << "korvoctl replace: the setting for " << ShownText(newMac) << " could not be sent\n";
        return kExitNetwork;
    }
    {
        CProgressListener listener(io.progress);
        station.SetListener(&listener);
        io.progress.BeginWait("waiting up to " + Seconds(answerWait) + " for " + ShownText(newMac) + "\xE2\x80\xA6");
        const DeviceAnswer answer = station.WaitAnswers({fresh->mac}, answerWait)[fresh->mac];
        io.progress.EndWait();
        station.SetListener(nullptr);
        if (platform::Interrupted()) {
            return InterruptedExit(io, "replace");
        }
        if (answer.kind != AnswerKind::Acknowledged) {
            io.err << "korvoctl replace: " << ShownText(newMac) << ": " << ShownAnswer(answer)
                   << "; the tables were not changed\n";
            return kExitIncomplete;
        }
        DeviceRecord after = *fresh;
        after.name = name;
        after.ip = AddressFromText(ip);
        after.mask = AddressFromText(mask);
        after.gateway = AddressFromText(gateway);
        changes.SettingSent(*fresh, after);
        changes.Answered(fresh->mac, true);
    }
    // The table rows.
    const milliseconds tableAnswer(Timings().tableSettingResponse);
    for (const ReplacementRows& rows : plan.rows) {
        std::vector<CameraTableSettingRow> settings;
        const std::vector<CameraTableEntry>& before = tables[rows.controller.index];
        for (int k : rows.tableIndexes) {
            settings.push_back({k, fresh->mac, ip, name});
            CameraTableEntry written;
            written.name = name;
            written.mac = fresh->mac;
            written.ip = AddressFromText(ip);
            changes.TableRowSent(rows.controller, k,
                                 k >= 0 && static_cast<std::size_t>(k) < before.size() ? before[k] : CameraTableEntry{},
                                 written);
        }
        for (const std::string& frame : BuildCameraTableSettings(rows.controller.mac, settings)) {
            io.progress.BeginWait("writing the camera table of " + ShownText(rows.controller.name) + "\xE2\x80\xA6");
            const DeviceAnswer answer = station.WriteTableFrame(rows.controller.mac, frame, tableAnswer);
            io.progress.EndWait();
            if (platform::Interrupted()) {
                return InterruptedExit(io, "replace");
            }
            if (answer.kind != AnswerKind::Acknowledged) {
                io.err << "korvoctl replace: " << ShownText(rows.controller.mac) << ": " << ShownAnswer(answer) << "\n";
                return answer.kind == AnswerKind::NotSent ? kExitNetwork : kExitIncomplete;
            }
        }
        changes.Answered(rows.controller.mac, true);
    }

    // Verified by a fresh discovery and table read.
    if (!DiscoverWithProgress(station, listen, "replace", io)) {
        return kExitNetwork;
    }
    std::map<int, std::vector<CameraTableEntry>> tablesAfter;
    if (const int code = ReadAllTables(station, station.Controllers(), listen, tablesAfter, "replace", io); code != kExitOk) {
        return code;
    }
    const ReplacementCheck check =
        VerifyReplacement(plan, SiteOf(station.Cameras(), station.Controllers(), tablesAfter));
    if (check.cameraAnsweredTwice) {
        // Conflicting evidence: another host answered for the new camera.
        const std::string reason = "answered twice in the verifying discovery (two different replies for its MAC "
                                   "address)";
        io.err << "korvoctl replace: " << ShownText(newMac) << " " << reason << "\n";
        changes.NotVerified(fresh->mac, reason);
    } else if (!check.cameraReports) {
        io.err << "korvoctl replace: " << ShownText(newMac) << " does not report the new name and address\n";
    }
    for (const ReplacementRowMismatch& row : check.rows) {
        io.err << "korvoctl replace: " << ShownText(row.controller.name) << " "
               << GroupText(row.tableIndex, LayoutForModel(row.controller.model)) << " does not name "
               << ShownText(newMac) << "\n";
    }
    const bool verified = check.Verified();
    io.out << (verified ? "verified: the new camera and the tables report the replacement\n" : "not verified\n");
    if (verified) {
        changes.CameraReplaced(oldMac, newMac, name, ip);
    }
    if (!reportPath.empty()) {
        SiteInput after = SiteOf(station.Cameras(), station.Controllers(), tablesAfter);
        AddThePc(options, station, after);
        std::size_t findings = 0;
        if (!WriteSiteReport(reportPath, after, changes.Entries(), station, findings, error)) {
            io.err << "korvoctl replace: --report: " << error << "\n";
            return kExitIncomplete;
        }
        io.out << "report written: " << reportPath << " (" << Plural(changes.Entries().size(), "change", "changes")
               << ", " << Plural(findings, "finding", "findings") << ")\n";
    }
    return verified ? kExitOk : kExitIncomplete;
}

}  // namespace korvo::ctl
