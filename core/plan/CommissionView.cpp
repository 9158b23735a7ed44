// Site > Commission from plan... without windows (plan/CommissionView.h).
#include "plan/CommissionView.h"

#include <cctype>
#include <initializer_list>

#include "model/CameraTableLayout.h"
#include "model/AsciiCase.h"
#include "model/DottedAddress.h"
#include "protocol/Frames.h"
#include "texts/ShownText.h"
#include "texts/StringTable.h"
#include "validation/Validator.h"

namespace korvo {

namespace {



std::string Joined(const std::vector<std::string>& parts, UiLanguage language)
{
    std::string out;
    for (const std::string& part : parts) {
        out += (out.empty() ? std::string() : LoadText(TextId::CommissionDiffSeparator, language)) + part;
    }
    return out;
}

const PlanRow* RowOf(const SitePlan& plan, const PlanDeviceComparison& device)
{
    if (device.planRow < 0 || static_cast<std::size_t>(device.planRow) >= plan.rows.size()) {
        return nullptr;
    }
    return &plan.rows[static_cast<std::size_t>(device.planRow)];
}

// The controller as the site names it: its name when it answered, else the
// plan's cell.
std::string ControllerShown(const SitePlan& plan, const PlanComparison& comparison, const PlanDeviceComparison& device)
{
    for (const PlanDeviceComparison& other : comparison.devices) {
        if (other.kind == DeviceListKind::Controller && other.answered && !other.device.name.empty() &&
            AsciiLower(other.device.mac) == AsciiLower(device.tableRow.controllerMac)) {
            return ShownDeviceBytes(other.device.name, TextOutput::Screen);
        }
    }
    const PlanRow* row = RowOf(plan, device);
    return ShownUtf8(row != nullptr ? row->controller : device.tableRow.controllerMac, TextOutput::Screen);
}

std::string Differences(const SitePlan& plan, const PlanComparison& comparison, const PlanDeviceComparison& device,
                        UiLanguage language)
{
    std::vector<std::string> parts;
    const std::pair<unsigned, TextId> values[] = {{kPlanNameDiffers, TextId::CommissionDiffName},
                                                  {kPlanIpDiffers, TextId::CommissionDiffIp},
                                                  {kPlanMaskDiffers, TextId::CommissionDiffMask},
                                                  {kPlanGatewayDiffers, TextId::CommissionDiffGateway}};
    for (const auto& [bit, id] : values) {
        if ((device.differences & bit) != 0) {
            parts.push_back(LoadText(id, language));
        }
    }
    if ((device.differences & kPlanTableRowDiffers) != 0 && device.hasTableRow) {
        const std::string where = ControllerShown(plan, comparison, device) + " " +
                                  GroupText(device.tableRow.tableIndex, device.tableRow.layout);
        parts.push_back(FilledText(LoadText(TextId::CommissionDiffTableRow, language), {where}));
    }
    if ((device.differences & kPlanAnsweredTwice) != 0) {
        parts.push_back(LoadText(TextId::CommissionDiffTwice, language));
    }
    return Joined(parts, language);
}

bool SameMac(const std::string& a, const std::string& b)
{
    return !a.empty() && AsciiLower(a) == AsciiLower(b);
}

}  // namespace

const std::string& PlanStateText(PlanDeviceState state, UiLanguage language)
{
    switch (state) {
    case PlanDeviceState::Done: return LoadText(TextId::PlanStateDone, language);
    case PlanDeviceState::ToDo: return LoadText(TextId::PlanStateToDo, language);
    case PlanDeviceState::Missing: return LoadText(TextId::PlanStateMissing, language);
    case PlanDeviceState::Unplanned: break;
    }
    return LoadText(TextId::PlanStateUnplanned, language);
}

std::vector<CommissionRow> CommissionRows(const SitePlan& plan, const PlanComparison& comparison,
                                          UiLanguage language)
{
    std::vector<CommissionRow> rows;
    for (const PlanDeviceComparison& device : comparison.devices) {
        CommissionRow row;
        row.state = device.state;
        row.mac = ShownUtf8(device.mac, TextOutput::Screen);
        const PlanRow* planned = RowOf(plan, device);
        row.line = planned != nullptr ? planned->line : 0;
        const std::string name = planned != nullptr && !planned->name.empty() ? ShownUtf8(planned->name, TextOutput::Screen)
                                                                              : ShownDeviceBytes(device.device.name, TextOutput::Screen);
        row.name = name;
        if (planned != nullptr && planned->ip) {
            // A device to be readdressed shows where it answers and where it goes.
            row.ip = AddressText(*planned->ip);
            if (device.answered && device.device.ip != *planned->ip) {
                row.ip = AddressText(device.device.ip) + " \xE2\x86\x92 " + row.ip;
            }
        } else if (device.answered) {
            row.ip = AddressText(device.device.ip);
        }
        if (device.state == PlanDeviceState::ToDo) {
            row.what = Differences(plan, comparison, device, language);
        } else if (device.state == PlanDeviceState::Missing && !device.replacement.empty()) {
            row.what = FilledText(LoadText(TextId::CommissionSpare, language), {ShownUtf8(device.replacement, TextOutput::Screen)});
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

bool CommissionRowShown(const CommissionRow& row, const CommissionFilter& filter)
{
    if (!filter.states[static_cast<std::size_t>(row.state)]) {
        return false;
    }
    const std::string haystack = AsciiLower(row.name + "\n" + row.mac + "\n" + row.ip + "\n" + row.what);
    const std::string words = AsciiLower(filter.words);
    std::size_t at = 0;
    while (at < words.size()) {
        const std::size_t end = words.find(' ', at);
        const std::string word = words.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (!word.empty() && haystack.find(word) == std::string::npos) {
            return false;
        }
        if (end == std::string::npos) {
            break;
        }
        at = end + 1;
    }
    return true;
}

std::vector<CommissionSetting> CommissionSettings(const SitePlan& plan, const PlanComparison& comparison)
{
    constexpr unsigned kValues = kPlanNameDiffers | kPlanIpDiffers | kPlanMaskDiffers | kPlanGatewayDiffers;
    std::vector<CommissionSetting> out;
    for (const PlanDeviceComparison& device : comparison.devices) {
        const PlanRow* row = RowOf(plan, device);
        if (device.state != PlanDeviceState::ToDo || (device.differences & kValues) == 0 || row == nullptr) {
            continue;
        }
        CommissionSetting setting;
        setting.line = row->line;
        setting.mac = device.device.mac;
        setting.before = device.device;
        setting.after = device.device;
        if (!row->name.empty()) {
            setting.after.name = row->name;
        }
        setting.after.ip = row->ip.value_or(device.device.ip);
        setting.after.mask = row->mask.value_or(device.device.mask);
        setting.after.gateway = row->gateway.value_or(device.device.gateway);
        setting.frame = BuildNetworkSetting(device.device.mac, AddressText(setting.after.ip),
                                            AddressText(setting.after.mask), AddressText(setting.after.gateway),
                                            setting.after.name);
        out.push_back(std::move(setting));
    }
    return out;
}

std::vector<std::string> CommissionVersionProblems(const SitePlan& plan, const PlanComparison& comparison,
                                                   UiLanguage language)
{
    const Validator judge;
    std::vector<std::string> out;
    for (const CommissionSetting& setting : CommissionSettings(plan, comparison)) {
        if (judge.TakesMaskAndGateway(setting.before.version) != 0) {
            continue;
        }
        const std::string version = ShownDeviceBytes(setting.before.version, TextOutput::Screen);
        const std::pair<TextId, bool> values[] = {
            {TextId::CommissionDiffMask, setting.after.mask != setting.before.mask},
            {TextId::CommissionDiffGateway, setting.after.gateway != setting.before.gateway}};
        for (const auto& [what, differs] : values) {
            if (differs) {
                const Address4& planned =
                    what == TextId::CommissionDiffMask ? setting.after.mask : setting.after.gateway;
                out.push_back(FilledText(LoadText(TextId::CommissionVersionProblem, language),
                                     {std::to_string(setting.line), version, LoadText(what, language),
                                      AddressText(planned)}));
            }
        }
    }
    return out;
}

std::vector<PacedTable> CommissionTableFrames(const std::vector<PlanTableRows>& rows)
{
    std::vector<PacedTable> out;
    for (const PlanTableRows& controller : rows) {
        std::vector<CameraTableSettingRow> settings;
        for (const PlannedTableRow& row : controller.rows) {
            settings.push_back({row.tableIndex, row.wanted.mac, AddressText(row.wanted.ip), row.wanted.name});
        }
        if (!settings.empty()) {
            out.push_back({controller.controllerMac, BuildCameraTableSettings(controller.controllerMac, settings)});
        }
    }
    return out;
}

std::vector<CommissionOutcome> CommissionOutcomes(const SitePlan& plan, const PlanComparison& after,
                                                  const CommissionFailures& failures, UiLanguage language)
{
    std::vector<CommissionOutcome> out;
    for (const PlanDeviceComparison& device : after.devices) {
        const PlanRow* row = RowOf(plan, device);
        if (row == nullptr) {
            continue;
        }
        CommissionOutcome outcome;
        outcome.line = row->line;
        outcome.name = ShownUtf8(row->name.empty() ? device.device.name : row->name, TextOutput::Screen);
        outcome.mac = ShownUtf8(device.mac, TextOutput::Screen);
        std::string failure;
        for (const auto& [mac, why] : failures.settings) {
            if (SameMac(mac, device.mac)) {
                failure = why;
            }
        }
        for (const auto& [mac, why] : failures.tables) {
            if (device.hasTableRow && SameMac(mac, device.tableRow.controllerMac) &&
                (device.differences & kPlanTableRowDiffers) != 0) {
                failure += (failure.empty() ? "" : "; ") + why;
            }
        }
        if (device.state == PlanDeviceState::Missing) {
            outcome.verdict = CommissionVerdict::Missing;
            outcome.why = LoadText(TextId::CommissionOutcomeMissing, language);
        } else if (device.state == PlanDeviceState::ToDo) {
            outcome.verdict = CommissionVerdict::NotVerified;
            outcome.why = FilledText(LoadText(TextId::CommissionOutcomeDiffers, language),
                                 {Differences(plan, after, device, language)});
            if (!failure.empty()) {
                outcome.why += "; " + failure;
            }
        } else if (!failure.empty()) {
            // Found as planned, but something sent to it went wrong (two
            // different answers): no evidence that it is what answered.
            outcome.verdict = CommissionVerdict::NotVerified;
            outcome.why = failure;
        } else {
            outcome.verdict = CommissionVerdict::Verified;
        }
        out.push_back(std::move(outcome));
    }
    return out;
}

std::string TableWriteFailureText(const ControllerWriteOutcome& outcome, UiLanguage language)
{
    switch (outcome.result) {
    case TableWriteResult::Writing:
    case TableWriteResult::Written: return {};
    case TableWriteResult::Refused:
        return FilledText(LoadText(TextId::TableWriteRefused, language), {ShownDeviceBytes(outcome.note, TextOutput::Screen)});
    case TableWriteResult::Unanswered: return LoadText(TextId::TableWriteUnanswered, language);
    case TableWriteResult::NotSent: return LoadText(TextId::TableWriteNotSent, language);
    case TableWriteResult::NotVerified:
        return FilledText(LoadText(TextId::TableWriteNotVerified, language),
                      {ShownDeviceBytes(outcome.conflict, TextOutput::Screen)});
    case TableWriteResult::Cancelled: return LoadText(TextId::TableWriteCancelled, language);
    }
    return {};
}

std::string CommissionProgressText(const TableWriteProgress& progress, UiLanguage language)
{
    return FilledText(LoadText(TextId::CommissionProgress, language),
                  {std::to_string(progress.rowsDone), std::to_string(progress.rowsTotal)});
}

}  // namespace korvo
