// korvoctl check's output: the findings grouped by cause (one entry for one
// cause, with the devices and rows it concerns and its fix in words) as
// text within 80 columns; as JSON, the list of single findings as before
// (each with the group it is in), or with --grouped the list of groups.
// Tested in: tests/korvoctl/e2e_findings.sh.
#pragma once

#include <string>
#include <vector>

#include "site/FindingGroups.h"

namespace korvo::ctl {

std::string FindingsText(const std::vector<SiteFinding>& findings, const std::vector<FindingGroup>& groups);
std::string FindingsJson(const std::vector<SiteFinding>& findings, const std::vector<FindingGroup>& groups);
std::string FindingGroupsJson(const std::vector<SiteFinding>& findings, const std::vector<FindingGroup>& groups);

}  // namespace korvo::ctl
