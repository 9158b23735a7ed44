#include "tools/korvoctl/CtlSite.h"

#include <ctime>

#include "lists/DeviceListCsv.h"
#include "platform/text/LocalTime.h"
#include "platform/net/NetworkCards.h"
#include "platform/process/Terminal.h"
#include "protocol/NetworkCardChoice.h"
#include "tools/korvoctl/CtlControllerTable.h"
#include "tools/korvoctl/CtlFormat.h"
#include "tools/korvoctl/CtlInputFiles.h"

namespace korvo::ctl {

using std::chrono::milliseconds;

CommandOutcome ReadSite(CCtlStation& station, const Options& options, milliseconds listen, const char* command, SiteInput& site,
             Io& io)
{
    if (!OpenAndDiscover(station, options, listen, command, io)) {
        return CommandOutcome::Network;
    }
    if (platform::Interrupted()) {
        return InterruptedExit(io, command);
    }
    site.cameras = station.Cameras();
    site.controllers = station.Controllers();
    std::map<std::string, std::vector<CameraTableEntry>> tables;
    if (const CommandOutcome code = ReadAllTables(station, site.controllers, milliseconds(Timings().tableInquiryResponse) + listen,
                                       tables, command, io);
        code != CommandOutcome::Done) {
        return code;
    }
    AddTables(tables, site);
    AddThePc(options, station, site);
    return CommandOutcome::Done;
}

void AddTables(const std::map<std::string, std::vector<CameraTableEntry>>& tables, SiteInput& site)
{
    for (const DeviceRecord& controller : site.controllers) {
        const auto found = tables.find(controller.mac);
        if (found != tables.end()) {
            site.tables.push_back({controller.mac, found->second});
        }
    }
}

void AddThePc(const Options& options, CCtlStation& station, SiteInput& site)
{
    site.cards = CardsInUse(InterfaceChoice(options), platform::ListNetworkCards());
    // These addresses are put into the store by the station's Open, so the station must be open
    // before this is called.
    site.pcAddresses = station.Store().PcAddresses();
}

bool ReadSiteList(const char* command, const std::string& path, std::map<std::string, SavedCamera>& cameras, Io& io)
{
    std::vector<std::string> lines;
    if (!ReadInputLines(command, path, lines, io.err)) {
        return false;
    }
    const DeviceListPlan list = ReadDeviceListPlan(lines);
    for (const DeviceListProblem& problem : list.problems) {
        io.err << path << ": " << DescribeProblem(problem) << "\n";
    }
    // Every problem has been printed by now, and cameras is still untouched when the list is
    // refused.
    if (!list.Ok()) {
        return false;
    }
    for (const DevicePlanEntry& entry : list.entries) {
        if (entry.kind == DeviceListKind::Camera) {
            // Controller rows of a mixed file are passed over. Entries already in the map stay,
            // and a row with the same MAC text replaces the earlier one.
            cameras[entry.mac] = SavedCamera{entry.name, entry.ipText, entry.maskText, entry.gatewayText};
        }
    }
    return true;
}

bool WriteSiteReport(const std::string& path, const SiteInput& site, const std::vector<SiteChange>& changes,
                     const CCtlStation& station, std::size_t& findings, std::string& error,
                     const std::string& outcome, const std::vector<SiteChange>& notDone,
                     const SiteReportRecord& record, UiLanguage language)
{
    SiteReportInput report;
    report.site = site;
    report.findings = CheckSite(site, language);
    report.record = record;
    report.changes = changes;
    report.outcome = outcome;
    report.notDone = notDone;
    std::tm now{};
    if (platform::LocalTime(std::time(nullptr), now)) {
        char date[32];
        std::strftime(date, sizeof date, "%Y-%m-%d %H:%M", &now);
        report.date = date;
    }
    report.pc = station.HostAddressText();
    findings = report.findings.size();
    return WriteFile(path, SiteReportHtml(report, language), error);
}

}  // namespace korvo::ctl
