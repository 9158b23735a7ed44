// What korvoctl commission says and sends beside its steps: the plan held
// against the site as lines for the operator, the settings of the devices
// whose values differ, the camera table frames of every controller, and
// what the verifying reading makes of each planned device.
#pragma once

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "plan/ParallelTableWriter.h"
#include "plan/PlanAgainstSite.h"
#include "plan/SitePlan.h"
#include "site/SiteCheck.h"
#include "tools/korvoctl/CtlStation.h"

namespace korvo::ctl {

// "done", "to do", "missing", "unplanned".
const char* PlanStateText(PlanDeviceState state);

// The comparison, one line per device ("to do     CAM001 02-4B-56-00-00-01:
// name, IP address, table row CTL01 Group1-1"), a missing camera's spare
// and the command that fits it in, then the counts per state.
void WriteComparison(std::ostream& out, const SitePlan& plan, const PlanComparison& comparison,
                     const SiteInput& site);

// A planned device whose values differ: the setting that makes them the
// plan's (a value the plan leaves empty stays the device's own).
struct CommissionSetting {
    DeviceRecord before;  // as it answered
    DeviceRecord after;   // as the plan wants it
    std::string frame;
    int line = 0;         // the plan's line
};
std::vector<CommissionSetting> SettingsToSend(const SitePlan& plan, const PlanComparison& comparison);

// The problems the site's software versions make of the plan: a mask or
// gateway the device's version takes no setting of (as Apply refuses it);
// "line N, Subnet Mask: ..." each.
std::vector<std::string> VersionProblems(const std::vector<CommissionSetting>& settings);

// The frames of each controller's rows (in the order given), rows of cameras
// in `skipped` (MAC addresses, any case) left out.
std::vector<PacedTable> TableFrames(const std::vector<PlanTableRows>& rows,
                                    const std::vector<std::string>& skipped);

// What the verifying reading makes of each planned device.
struct CommissionCheck {
    std::size_t planned = 0;   // devices the plan names
    std::size_t verified = 0;  // done in the fresh reading, no answer against it
    std::size_t missing = 0;   // did not answer the fresh reading
    std::vector<std::string> notVerified;  // "CAM001 MAC: IP address differs" and the like
};
// `conflicts`: devices whose answers conflicted (MAC addresses, any case,
// and the reason); such a device is not verified even if it reports the plan.
CommissionCheck CheckCommissioned(const SitePlan& plan, const PlanComparison& after, const SiteInput& site,
                                  const std::map<std::string, std::string>& conflicts);

}  // namespace korvo::ctl
