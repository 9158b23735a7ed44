// The site file's visits and journal as korvoctl site show writes them:
// plain text for the terminal, JSON, and the journal as CSV (one change a
// row, CR LF line ends, each cell as the tool's list files write cells).
// Every text from the file is untrusted: device bytes are escaped for the
// terminal and JSON as device texts always are, CSV cells hold them as the
// terminal shows them (no control byte) and are guarded against formulas.
// Tested in: tests/korvoctl/test_korvoctl_site_file.cpp.
#pragma once

#include <string>
#include <vector>

#include "sitefile/SiteCompare.h"
#include "sitefile/SiteFile.h"

namespace korvo::ctl {

// plans: the site plans kept (named with their size, not their content).
std::string SiteFileText(const SiteSummary& summary, const std::vector<SiteVisit>& visits,
                         const std::vector<JournalEntry>& journal, const std::vector<KeptPlan>& plans = {});
std::string SiteFileJson(const SiteSummary& summary, const std::vector<SiteVisit>& visits,
                         const std::vector<JournalEntry>& journal, const std::vector<KeptPlan>& plans = {});
// The header row names the columns: "Visit", "Batch", "Sent", "Kind",
// "Device", "Position", then "Name", "IP Address", "Subnet Mask",
// "Gateway address", "MAC Address" before and after, "Outcome", "Note",
// "Ended".
std::string JournalCsv(const std::vector<JournalEntry>& journal);
// The differences from the handover, one line each ("replaced camera OLD by
// NEW", "moved 02-... IP Address: 10.0.0.6 -> 10.0.0.66", ...); "no
// differences" when there is none.
std::string HandoverDiffText(const std::vector<SiteDifference>& differences);

}  // namespace korvo::ctl
