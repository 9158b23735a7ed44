// What korvoctl's check, report and replace share about the site as a
// whole: reading it (one discovery, every controller's table in one pass),
// the site's saved camera list (--site), and the handover report file.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "site/SiteCheck.h"
#include "site/SiteReplace.h"
#include "site/SiteReport.h"
#include "tools/korvoctl/CtlOptions.h"
#include "tools/korvoctl/CtlStation.h"
#include "tools/korvoctl/CtlSteps.h"

namespace korvo::ctl {

// One discovery and the table of every controller that answered (all of
// them, not only the first five) in one pass, as the site check takes them, with the PC's cards and addresses; how the command
// ends when a step fails (Done otherwise).
CommandOutcome ReadSite(CCtlStation& station, const Options& options, std::chrono::milliseconds listen, const char* command,
             SiteInput& site, Io& io);

// The tables read (by controller MAC address, as ReadAllTables gives them)
// into the site, in the order of its controllers.
void AddTables(const std::map<std::string, std::vector<CameraTableEntry>>& tables, SiteInput& site);

// The PC's cards in use and every address of the PC, as the site check
// takes them.
void AddThePc(const Options& options, CCtlStation& station, SiteInput& site);

// The cameras of the site's saved camera list (a camera list file: Export,
// discover --format csv) by MAC address as written there. False, every
// problem written to io.err with its line, when the file cannot be read or
// holds a bad line.
bool ReadSiteList(const char* command, const std::string& path, std::map<std::string, SavedCamera>& cameras,
                  Io& io);

// The handover report of the site as it is now, with the changes given,
// written to path (a temporary file renamed over it); a run's ending adds
// how it ended (outcome) and what it did not do. False, the reason in
// error, when it cannot be written. With a site file's record the report
// is the handover document of the site's every visit.
bool WriteSiteReport(const std::string& path, const SiteInput& site, const std::vector<SiteChange>& changes,
                     const CCtlStation& station, std::size_t& findings, std::string& error,
                     const std::string& outcome = {}, const std::vector<SiteChange>& notDone = {},
                     const SiteReportRecord& record = {}, UiLanguage language = UiLanguage::English);

}  // namespace korvo::ctl
