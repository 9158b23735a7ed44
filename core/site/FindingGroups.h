// The findings of a site check grouped by cause: one finding for one cause,
// listing every device and table row it concerns, with its fix in words.
// The rule: findings of one kind with one key are one group.
//   outside-pc-subnets       the devices' subnet (their address and mask);
//                            the fix names an address and mask for a card
//                            of the PC that puts it on that subnet
//   table-address-stale      the camera (its MAC): a camera re-addressed
//                            whose old address several tables still hold
//   table-camera-missing     the camera the rows name
//   name-differs             the camera the rows name
//   camera-other-subnet      the controller
//   camera-unassigned        one group for every camera in no table
//   gateway-outside-subnet   the gateway and the devices' subnet
// Every other kind is one group per finding (each is its own cause).
// A group of one finding keeps its sentence; a larger one is said once.
// Rules only: the report, the findings dialog and korvoctl check show them.
// Tested in: tests/core/site/test_finding_groups.cpp.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "site/SiteCheck.h"

namespace korvo {

// A table row a group concerns.
struct FindingRowPlace {
    std::string controller;  // the controller's MAC
    std::string position;    // "Group3-4"
    int cameraNumber = 0;    // 1 to 112
};

struct FindingGroup {
    FindingKind kind = FindingKind::AddressConflict;
    FindingSeverity severity = FindingSeverity::Error;
    std::vector<std::size_t> members;      // positions in the findings, in order
    std::vector<std::string> macs;         // the devices it concerns, each once, in order
    std::vector<FindingRowPlace> rows;     // the table rows it concerns, in order
    std::string text;                      // one sentence for the cause (UTF-8)
    std::string fixWords;                  // what mends it, in words; empty: none known
    std::string command;                   // the korvoctl command that mends it; empty: none
};

// The key of the grouping rule: findings of one kind with one key are one
// group; a key of its own for every finding of a kind that is not grouped.
std::string FindingGroupKey(const SiteFinding& finding, std::size_t position, const SiteInput& site);

// The groups, in the order of their first finding (errors first, as the
// findings come from CheckSite).
std::vector<FindingGroup> GroupFindings(const std::vector<SiteFinding>& findings, const SiteInput& site,
                                        UiLanguage language);

// The address and mask that would put a card of the PC on the subnet of
// these devices: the highest address of the subnet no device, gateway or
// PC address uses. False when the subnet holds none (a /31 or /32).
bool CardAddressForSubnet(const SiteInput& site, const Address4& deviceAddress, const Address4& deviceMask,
                          Address4& cardAddress, Address4& cardMask);

// The group positions of each finding (findings.size() entries).
std::vector<std::size_t> GroupOfEachFinding(const std::vector<FindingGroup>& groups, std::size_t findingCount);

}  // namespace korvo
