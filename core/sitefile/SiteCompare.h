// The next visit: the site as it answers now held against the last handover
// (the newest as-left snapshot). Devices are matched by MAC address (any
// letter case); a camera that is gone whose address now answers with a MAC
// the handover did not know, and whose table positions name that MAC, was
// replaced, and is said once as such rather than as one gone and one added.
// Rules only: korvoctl diff --site-file and the window's Compare with
// handover read the site and show the differences.
// Tested in: tests/core/sitefile/test_site_compare.cpp.
#pragma once

#include <string>
#include <vector>

#include "sitefile/SiteFile.h"

namespace korvo {

enum class SiteDifferenceKind {
    Added,           // answers now, not in the handover
    Gone,            // in the handover, does not answer now
    Moved,           // answers at another address
    Replaced,        // another camera at a gone camera's address and table positions
    SettingChanged,  // the name, mask or gateway differ
    RowChanged,      // a table row differs (its camera, address or name)
    TableNotRead,    // a controller answers, its table was not read now
};

// "added", "gone", "moved", "replaced", "setting changed", "row changed", "table not read".
const char* SiteDifferenceKindName(SiteDifferenceKind kind);

struct SiteDifference {
    SiteDifferenceKind kind = SiteDifferenceKind::Added;
    std::string mac;         // the device (Replaced: the camera of the handover)
    std::string otherMac;    // Replaced: the camera now in its place
    std::string controller;  // RowChanged, TableNotRead: the controller's MAC
    int tableIndex = -1;     // RowChanged: 0 to 111
    std::string field;       // "Name", "IP Address", "Subnet Mask", "Gateway address", "MAC Address"
    std::string before;      // as handed over (texts and bytes as read)
    std::string after;       // as now
    bool operator==(const SiteDifference&) const = default;
};

// The site now (cameras, controllers and the tables read) against the
// handover; in the order: replaced, gone, added, moved, settings, rows,
// tables not read, each in the handover's order of devices and rows.
std::vector<SiteDifference> CompareWithHandover(const SiteSnapshot& handover, const SiteSnapshot& now);

}  // namespace korvo
