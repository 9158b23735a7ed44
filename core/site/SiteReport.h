// The handover report: what an installer gives the customer at the end of a
// job. One self-contained HTML file (inline styles, no script, nothing
// fetched, a print style sheet for A4 and Letter with page breaks between
// sections, readable in black and white): the summary (date, PC, cards,
// counts, the check's result), the device inventory, each controller's
// camera table with the state found, the findings with their fixes and the
// changes made in this run. It is well-formed XML as well (every element
// closed, every text escaped), so any HTML or XML parser reads it. Device
// texts are bytes shown as Latin-1; control bytes show as U+FFFD.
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
};

std::string SiteReportHtml(const SiteReportInput& report, UiLanguage language);

// Text for an HTML element or attribute: device bytes as Latin-1 (control
// bytes as U+FFFD), with & < > " ' escaped. For texts that are UTF-8
// already (the text table's) use EscapedUtf8Text.
std::string EscapedDeviceText(const std::string& bytes);
std::string EscapedUtf8Text(const std::string& text);
// Text that joins UTF-8 texts of the table with device bytes (a finding's
// sentence): valid UTF-8 sequences stay, every other byte is taken as
// Latin-1 (control bytes as U+FFFD); then escaped.
std::string EscapedMixedText(const std::string& text);

}  // namespace korvo
