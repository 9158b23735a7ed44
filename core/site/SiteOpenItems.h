// The handover report's open items: everything that is not done or not
// verified, listed first so nothing is hidden. From the site file's journal
// (every visit's): each change whose outcome is not "verified" (refused with
// the device's note, no answer, not verified with the reason, outcome
// unknown, still pending), unless a later change of the same thing (a
// device's settings, one table row, a replacement) was verified since.
// Without a site file: what this run sent and did not get done, and what it
// did that was not verified. Then the errors the site check still finds and
// the camera tables that could not be read.
// Tested in: tests/core/site/test_site_open_items.cpp.
#pragma once

#include <string>
#include <vector>

#include "site/SiteReport.h"

namespace korvo {

struct SiteOpenItem {
    std::string what;    // the change or the finding, UTF-8 (device bytes as Latin-1 characters)
    std::string state;   // "refused", "not verified", "error the check finds" ... in the language asked for
    std::string reason;  // the device's note, the reason, the finding's fix; UTF-8; may be empty
    bool operator==(const SiteOpenItem&) const = default;
};

std::vector<SiteOpenItem> SiteOpenItems(const SiteReportInput& report, UiLanguage language);

// A journal outcome in the language asked for ("verified", "refused" ...).
std::string JournalOutcomeText(JournalOutcome outcome, UiLanguage language);
// A change's kind in the language asked for ("network settings" ...).
std::string JournalKindText(const JournalIntent& intent, UiLanguage language);
// What a journal entry changed, as a line: "CAM002 02-4B-56-00-00-02" for a
// device's settings, "CTL01 02-4B-56-01-00-01 Group1-2" for a table row
// (the controller's name as the site shows it), UTF-8.
std::string JournalWhatText(const JournalEntry& entry, const SiteReportInput& report);
// "(not verified: REASON)" in the language asked for; the reason is device
// bytes or ASCII.
std::string NotVerifiedNoteText(const std::string& reason, UiLanguage language);

}  // namespace korvo
