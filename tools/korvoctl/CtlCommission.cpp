#include "tools/korvoctl/CtlCommission.h"

#include <algorithm>
#include <cctype>

#include "model/AsciiCase.h"
#include "model/CameraTableLayout.h"
#include "model/DottedAddress.h"
#include "protocol/Frames.h"
#include "tools/korvoctl/CtlControllerTable.h"
#include "tools/korvoctl/CtlFormat.h"
#include "validation/Validator.h"

namespace korvo::ctl {

namespace {

// "NAME MAC" of a compared device: the plan's name, else the device's own.
std::string Label(const SitePlan& plan, const PlanDeviceComparison& device)
{
    std::string name;
    if (device.planRow >= 0) {
        name = plan.rows[static_cast<std::size_t>(device.planRow)].name;
    }
    if (name.empty() && device.answered) {
        name = device.device.name;
    }
    return (name.empty() ? std::string() : ShownText(name) + " ") + ShownText(device.mac);
}

std::string Differences(const PlanDeviceComparison& device, const SiteInput& site)
{
    std::vector<std::string> parts;
    if (device.differences & kPlanNameDiffers) {
        parts.push_back("name");
    }
    if (device.differences & kPlanIpDiffers) {
        parts.push_back("IP address");
    }
    if (device.differences & kPlanMaskDiffers) {
        parts.push_back("subnet mask");
    }
    if (device.differences & kPlanGatewayDiffers) {
        parts.push_back("gateway");
    }
    if (device.differences & kPlanTableRowDiffers) {
        parts.push_back("table row " + ControllerLabel(site.controllers, device.tableRow.controllerMac) + " " +
                        GroupText(device.tableRow.tableIndex, device.tableRow.layout));
    }
    if (device.differences & kPlanAnsweredTwice) {
        parts.push_back("answered twice (its reply is no evidence)");
    }
    std::string out;
    for (const std::string& part : parts) {
        out += (out.empty() ? "" : ", ") + part;
    }
    return out;
}

bool SameMac(const std::string& a, const std::string& b)
{
    return AsciiLower(a) == AsciiLower(b);
}

}  // namespace

const char* PlanStateText(PlanDeviceState state)
{
    switch (state) {
    case PlanDeviceState::Done:
        return "done";
    case PlanDeviceState::ToDo:
        return "to do";
    case PlanDeviceState::Missing:
        return "missing";
    case PlanDeviceState::Unplanned:
        break;
    }
    return "unplanned";
}

void WriteComparison(std::ostream& out, const SitePlan& plan, const PlanComparison& comparison,
                     const SiteInput& site)
{
    for (const PlanDeviceComparison& device : comparison.devices) {
        std::string line = PlanStateText(device.state);
        line.resize(10, ' ');
        line += Label(plan, device);
        if (device.state == PlanDeviceState::ToDo) {
            line += ": " + Differences(device, site);
        } else if (device.state == PlanDeviceState::Missing) {
            line += ": did not answer";
            if (!device.replacement.empty()) {
                line += "; the spare " + ShownText(device.replacement) + " answers (korvoctl replace " +
                        ShownText(device.mac) + " " + ShownText(device.replacement) + ")";
            }
        } else if (device.state == PlanDeviceState::Unplanned && !device.replacement.empty()) {
            line += ": offered as the replacement of " + ShownText(device.replacement);
        }
        out << line << "\n";
    }
    out << "done " << comparison.Count(PlanDeviceState::Done) << ", to do " << comparison.Count(PlanDeviceState::ToDo)
        << ", missing " << comparison.Count(PlanDeviceState::Missing) << ", unplanned "
        << comparison.Count(PlanDeviceState::Unplanned) << "\n";
}

std::vector<CommissionSetting> SettingsToSend(const SitePlan& plan, const PlanComparison& comparison)
{
    constexpr unsigned kValues = kPlanNameDiffers | kPlanIpDiffers | kPlanMaskDiffers | kPlanGatewayDiffers;
    std::vector<CommissionSetting> out;
    for (const PlanDeviceComparison& device : comparison.devices) {
        if (device.state != PlanDeviceState::ToDo || (device.differences & kValues) == 0 || device.planRow < 0) {
            continue;
        }
        const PlanRow& row = plan.rows[static_cast<std::size_t>(device.planRow)];
        CommissionSetting setting;
        setting.line = row.line;
        setting.before = device.device;
        setting.after = device.device;
        if (!row.name.empty()) {
            setting.after.name = row.name;
        }
        setting.after.ip = row.ip.value_or(device.device.ip);
        setting.after.mask = row.mask.value_or(device.device.mask);
        setting.after.gateway = row.gateway.value_or(device.device.gateway);
        setting.frame = BuildNetworkSetting(device.device.mac, AddressText(setting.after.ip),
                                            AddressText(setting.after.mask), AddressText(setting.after.gateway),
                                            setting.after.name);
        out.push_back(std::move(setting));
    }
    return out;
}

std::vector<std::string> VersionProblems(const std::vector<CommissionSetting>& settings)
{
    const Validator judge;
    std::vector<std::string> out;
    for (const CommissionSetting& setting : settings) {
        if (judge.TakesMaskAndGateway(setting.before.version) != 0) {
            continue;
        }
        const std::string version = ShownText(setting.before.version);
        if (setting.after.mask != setting.before.mask) {
            out.push_back("line " + std::to_string(setting.line) + ", Subnet Mask: software version " + version +
                          " takes no subnet mask setting (device reports " + AddressText(setting.before.mask) + ")");
        }
        if (setting.after.gateway != setting.before.gateway) {
            out.push_back("line " + std::to_string(setting.line) + ", Gateway address: software version " + version +
                          " takes no gateway setting (device reports " + AddressText(setting.before.gateway) + ")");
        }
    }
    return out;
}

std::vector<PacedTable> TableFrames(const std::vector<PlanTableRows>& rows, const std::vector<std::string>& skipped)
{
    std::vector<PacedTable> out;
    for (const PlanTableRows& controller : rows) {
        std::vector<CameraTableSettingRow> settings;
        for (const PlannedTableRow& row : controller.rows) {
            const bool skip = std::any_of(skipped.begin(), skipped.end(),
                                          [&row](const std::string& mac) { return SameMac(mac, row.wanted.mac); });
            if (!skip) {
                settings.push_back({row.tableIndex, row.wanted.mac, AddressText(row.wanted.ip), row.wanted.name});
            }
        }
        if (!settings.empty()) {
            out.push_back({controller.controllerMac, BuildCameraTableSettings(controller.controllerMac, settings)});
        }
    }
    return out;
}

CommissionCheck CheckCommissioned(const SitePlan& plan, const PlanComparison& after, const SiteInput& site,
                                  const std::map<std::string, std::string>& conflicts)
{
    CommissionCheck check;
    for (const PlanDeviceComparison& device : after.devices) {
        if (device.planRow < 0) {
            continue;
        }
        ++check.planned;
        std::string conflict;
        for (const auto& [mac, reason] : conflicts) {
            if (SameMac(mac, device.mac)) {
                conflict = reason;
            }
        }
        if (device.state == PlanDeviceState::Missing) {
            ++check.missing;
            check.notVerified.push_back(Label(plan, device) + ": did not answer the verifying discovery");
        } else if (!conflict.empty()) {
            check.notVerified.push_back(Label(plan, device) + ": " + conflict);
        } else if (device.state == PlanDeviceState::ToDo) {
            check.notVerified.push_back(Label(plan, device) + ": not as planned (" + Differences(device, site) + ")");
        } else {
            ++check.verified;
        }
    }
    return check;
}

}  // namespace korvo::ctl
