// The findings of a site check as the window shows them: which ones the
// filter lets through, which page and row a finding leads to, the fix a
// finding offers, and the text each listed device's row carries. Rules
// only; the findings dialog and the list pages wire widgets to them.
// Tested in: tests/core/site/test_site_findings_view.cpp.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "site/FindingGroups.h"
#include "site/SiteCheck.h"

namespace korvo {

// What the filter lets through: the severities ticked, and a text that the
// sentence, the kind's name, a device's MAC address or the table position
// holds (letter case ignored; empty: any).
struct FindingFilter {
    bool errors = true;
    bool warnings = true;
    bool notes = true;
    std::string text;
};

bool FindingPasses(const SiteFinding& finding, const FindingFilter& filter);
// The positions in findings of those that pass, in order.
std::vector<std::size_t> FilteredFindings(const std::vector<SiteFinding>& findings, const FindingFilter& filter);

// A group passes when its severity is ticked and the text is in its own
// sentence or passes one of its findings. The positions (in groups) of
// those that pass, in order.
bool GroupPasses(const FindingGroup& group, const std::vector<SiteFinding>& findings, const FindingFilter& filter);
std::vector<std::size_t> FilteredGroups(const std::vector<FindingGroup>& groups,
                                        const std::vector<SiteFinding>& findings, const FindingFilter& filter);

// The devices of a group for its row of the list: at most `shown` MAC
// addresses, one a line, then "… (N in all)" for a longer list.
std::string GroupDevicesText(const FindingGroup& group, std::size_t shown);

enum class FindingPage { None, Camera, Controller, CameraTable };

// Where a finding leads: a table finding to its row of the controller's
// table on the Camera Table page; any other to the first of its devices
// that answered, on the Camera or the Controller page.
struct FindingPlace {
    FindingPage page = FindingPage::None;
    std::string mac;      // the device's (list pages) or the controller's (Camera Table page)
    int tableIndex = -1;  // Camera Table page: 0 to 111
};

FindingPlace PlaceOfFinding(const SiteFinding& finding, const SiteInput& site);

// The fix the window performs: a replaced camera's old and new MAC.
struct FindingReplacement {
    std::string oldMac;
    std::string newMac;
};
bool ReplacementOfFinding(const SiteFinding& finding, FindingReplacement& replacement);
// The same for a group: a replaced camera is a group of its own.
bool ReplacementOfGroup(const FindingGroup& group, const std::vector<SiteFinding>& findings,
                        FindingReplacement& replacement);

// True when some group is of stale rows (Fix all stale rows has work).
bool HasStaleRows(const std::vector<FindingGroup>& groups);

// The text of each device a finding concerns (its own MAC addresses and a
// table finding's controller), by MAC address in lower case; several
// findings of one device are joined by line ends.
std::map<std::string, std::string> FindingTextsByMac(const std::vector<SiteFinding>& findings);

// A MAC address as FindingTextsByMac keys it.
std::string FindingKey(const std::string& mac);

// A finding's sentence (UTF-8; several joined by line ends) as the window
// shows it (ShownUtf8 for the screen: line ends stay, controls and the
// invisible format characters show as U+FFFD).
std::string ShownFindingText(const std::string& text);

}  // namespace korvo
