// The handover report: what an installer gives the customer at the end of a
// job. One self-contained HTML file (inline styles, no script, nothing
// fetched, a print style sheet for A4 and Letter with page breaks between
// sections, readable in black and white): the summary (date, PC, cards,
// counts, the check's result), the device inventory, each controller's
// camera table with the state found, the findings with their fixes and the
// changes made in this run. It is well-formed XML as well (every element
// closed, every text escaped), so any HTML or XML parser reads it, whatever
// bytes the devices sent. Texts are shown as texts/ShownText.h says: device
// texts are bytes shown as Latin-1, and controls and the invisible format
// characters show as U+FFFD.
// Tested in: tests/core/site/test_site_report.cpp.
#pragma once

#include <string>
#include <vector>

#include "site/SiteCheck.h"

namespace korvo {

// One change made in this run, as the tool recorded it.
struct SiteChange {
    std::string what;    // "CAM002 02-4B-56-00-00-02", "CTL01 Group1-2"
    std::string before;  // "C2 10.231.0.12"
    std::string after;   // "OLD 10.231.0.12"
};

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
};

std::string SiteReportHtml(const SiteReportInput& report, UiLanguage language);

// Text for an HTML element or attribute: device bytes as Latin-1, shown as
// the report shows them (ShownDeviceBytes), with & < > " ' escaped. For
// texts that are UTF-8 (the text table's, a finding's sentence) use
// EscapedUtf8Text: invalid UTF-8 becomes U+FFFD.
std::string EscapedDeviceText(const std::string& bytes);
std::string EscapedUtf8Text(const std::string& text);

}  // namespace korvo
