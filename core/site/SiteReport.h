// The handover report: the document an installer gives the customer to
// sign at the end of a job. One self-contained HTML file (inline styles, no
// script, nothing fetched, readable in black and white) with a print style
// sheet for any paper (A4, Letter): the site and date in every page's
// header, "page n of m" in its footer (SiteReportPrint.h), table headers
// repeated on every page, no heading left at a page's foot, rows never split
// and MAC and IP addresses never broken inside. In order: the summary (the
// site's details and technician, date, PC, cards, counts, the check's
// result), the open items (SiteOpenItems.h: everything not done or not
// verified, first so nothing is hidden), the visits, the changes of every
// visit from the site file's journal (before, after, outcome), the site as
// found against as left (per device and table row), the device inventory,
// each controller's camera table with the state found, the findings with
// their fixes, and the signature block. Without a site file the changes are
// this run's and the record's sections say that no site file was open. It is well-formed XML as well (every element
// closed, every text escaped), so any HTML or XML parser reads it, whatever
// bytes the devices sent. Texts are shown as texts/ShownText.h says: device
// texts are bytes shown as Latin-1, and controls and the invisible format
// characters show as U+FFFD.
// Tested in: tests/core/site/test_site_report.cpp.
#pragma once

#include <string>
#include <vector>

#include "site/SiteCheck.h"
#include "sitefile/SiteFile.h"

namespace korvo {

// One change made in this run, as the tool recorded it.
struct SiteChange {
    std::string what;    // "CAM002 02-4B-56-00-00-02", "CTL01 Group1-2"
    std::string before;  // "C2 10.231.0.12"
    std::string after;   // "OLD 10.231.0.12"
    // Acknowledged but not verified: why (device bytes and ASCII); empty:
    // nothing speaks against it. The report says "(not verified: ...)".
    std::string notVerified;
};

// The site file's part of the report: what the open site file holds.
struct SiteReportRecord {
    bool open = false;  // a site file was open; false: the rest is empty
    SiteDetails details;            // UTF-8 as entered
    std::vector<SiteVisit> visits;  // in order
    std::int64_t visit = 0;         // this visit's id
    std::vector<JournalEntry> journal;  // every visit's, in the order written
    bool hasAsFound = false;
    SiteSnapshot asFound;  // the site before this job's first change (ReportRecordOf)
};

// The record of an open site file for a report written in the given visit.
SiteReportRecord ReportRecordOf(const SiteFile& file, std::int64_t visit);

struct SiteReportInput {
    SiteInput site;
    std::vector<SiteFinding> findings;
    std::string date;  // "2026-12-14 21:30"
    std::string pc;    // the PC's name and address
    std::vector<SiteChange> changes;
    // How the run that writes the report ended, in words ("verified",
    // "refused: ... nothing was sent", "not verified: ...", "interrupted");
    // empty: the report is no run's ending (no line for it). UTF-8
    // throughout (device bytes joined with DeviceBytesAsUtf8).
    std::string outcome;
    // What the run planned or sent and did not get done (refused, never
    // answered, never sent), listed after the changes.
    std::vector<SiteChange> notDone;
    // The site file's record; the site as read now is what is left.
    SiteReportRecord record;
};

std::string SiteReportHtml(const SiteReportInput& report, UiLanguage language);

// What a report shows for no address (a device that reports no gateway,
// 0.0.0.0): an em dash.
inline constexpr const char* kReportNoValue = "\xE2\x80\x94";

// Text for an HTML element or attribute: device bytes as Latin-1, shown as
// the report shows them (ShownDeviceBytes), with & < > " ' escaped. For
// texts that are UTF-8 (the text table's, a finding's sentence) use
// EscapedUtf8Text: invalid UTF-8 becomes U+FFFD.
std::string EscapedDeviceText(const std::string& bytes);
std::string EscapedUtf8Text(const std::string& text);

}  // namespace korvo
