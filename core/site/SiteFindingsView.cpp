#include "site/SiteFindingsView.h"

#include <algorithm>
#include <set>

#include "model/AsciiCase.h"
#include "site/SiteReplace.h"
#include "texts/ShownText.h"

namespace korvo {

namespace {

bool Holds(const std::string& haystack, const std::string& lowerNeedle)
{
    return AsciiLower(haystack).find(lowerNeedle) != std::string::npos;
}

bool SeverityPasses(FindingSeverity severity, const FindingFilter& filter)
{
    switch (severity) {
    case FindingSeverity::Error: return filter.errors;
    case FindingSeverity::Warning: return filter.warnings;
    case FindingSeverity::Note: return filter.notes;
    }
    return false;
}

bool Answered(const std::vector<DeviceRecord>& devices, const std::string& mac)
{
    return std::any_of(devices.begin(), devices.end(),
                       [&mac](const DeviceRecord& d) { return SameMacAddress(d.mac, mac); });
}

}  // namespace

bool FindingPasses(const SiteFinding& finding, const FindingFilter& filter)
{
    if (!SeverityPasses(finding.severity, filter)) {
        return false;
    }
    if (filter.text.empty()) {
        return true;
    }
    const std::string needle = AsciiLower(filter.text);
    if (Holds(finding.text, needle) || Holds(FindingKindName(finding.kind), needle) ||
        Holds(finding.position, needle) || Holds(finding.controller, needle)) {
        return true;
    }
    return std::any_of(finding.macs.begin(), finding.macs.end(),
                       [&needle](const std::string& mac) { return Holds(mac, needle); });
}

std::vector<std::size_t> FilteredFindings(const std::vector<SiteFinding>& findings, const FindingFilter& filter)
{
    std::vector<std::size_t> shown;
    for (std::size_t i = 0; i < findings.size(); ++i) {
        if (FindingPasses(findings[i], filter)) {
            shown.push_back(i);
        }
    }
    return shown;
}

bool GroupPasses(const FindingGroup& group, const std::vector<SiteFinding>& findings, const FindingFilter& filter)
{
    if (!SeverityPasses(group.severity, filter)) {
        return false;
    }
    if (filter.text.empty() || Holds(group.text, AsciiLower(filter.text))) {
        return true;
    }
    return std::any_of(group.members.begin(), group.members.end(), [&](std::size_t i) {
        return i < findings.size() && FindingPasses(findings[i], filter);
    });
}

std::vector<std::size_t> FilteredGroups(const std::vector<FindingGroup>& groups,
                                        const std::vector<SiteFinding>& findings, const FindingFilter& filter)
{
    std::vector<std::size_t> shown;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        if (GroupPasses(groups[g], findings, filter)) {
            shown.push_back(g);
        }
    }
    return shown;
}

std::string GroupDevicesText(const FindingGroup& group, std::size_t shown)
{
    std::string text;
    for (std::size_t i = 0; i < group.macs.size() && i < shown; ++i) {
        text += (i == 0 ? "" : "\n") + ShownDeviceBytes(group.macs[i], TextOutput::Screen);
    }
    if (group.macs.size() > shown) {
        text += "\n\xE2\x80\xA6 (" + std::to_string(group.macs.size()) + ")";
    }
    return text;
}

bool ReplacementOfGroup(const FindingGroup& group, const std::vector<SiteFinding>& findings,
                        FindingReplacement& replacement)
{
    return group.members.size() == 1 && group.members.front() < findings.size() &&
           ReplacementOfFinding(findings[group.members.front()], replacement);
}

bool HasStaleRows(const std::vector<FindingGroup>& groups)
{
    return std::any_of(groups.begin(), groups.end(),
                       [](const FindingGroup& g) { return g.kind == FindingKind::TableAddressStale; });
}

FindingPlace PlaceOfFinding(const SiteFinding& finding, const SiteInput& site)
{
    FindingPlace place;
    // A table finding whose controller did not answer falls through to the device search below.
    // The camera number counts from 1 and the index from 0, so camera 5 opens index 4.
    if (!finding.controller.empty() && finding.cameraNumber > 0 && Answered(site.controllers, finding.controller)) {
        place.page = FindingPage::CameraTable;
        place.mac = finding.controller;
        place.tableIndex = finding.cameraNumber - 1;
        return place;
    }
    for (const std::string& mac : finding.macs) {
        if (Answered(site.cameras, mac)) {
            place.page = FindingPage::Camera;
            place.mac = mac;
            return place;
        }
        if (Answered(site.controllers, mac)) {
            place.page = FindingPage::Controller;
            place.mac = mac;
            return place;
        }
    }
    return place;
}

bool ReplacementOfFinding(const SiteFinding& finding, FindingReplacement& replacement)
{
    // On false the caller's replacement is left untouched. The order in macs matters: the old
    // camera first, then the new one.
    if (finding.kind != FindingKind::CameraReplaced || finding.macs.size() != 2) {
        return false;
    }
    replacement.oldMac = finding.macs[0];
    replacement.newMac = finding.macs[1];
    return true;
}

std::string FindingKey(const std::string& mac)
{
    return AsciiLower(mac);
}

std::map<std::string, std::string> FindingTextsByMac(const std::vector<SiteFinding>& findings)
{
    std::map<std::string, std::string> texts;
    for (const SiteFinding& finding : findings) {
        // A set, so a device named twice in one finding, perhaps in different letter case or also
        // as its controller, gets the sentence once.
        std::set<std::string> devices;
        for (const std::string& mac : finding.macs) {
            devices.insert(FindingKey(mac));
        }
        if (!finding.controller.empty()) {
            devices.insert(FindingKey(finding.controller));
        }
        for (const std::string& key : devices) {
            std::string& text = texts[key];
            text += (text.empty() ? "" : "\n") + finding.text;
        }
    }
    return texts;
}

std::string ShownFindingText(const std::string& text)
{
    return ShownUtf8(text, TextOutput::Screen);
}

}  // namespace korvo
