#include "plan/PlanAgainstSite.h"

#include <algorithm>
#include <map>
#include <optional>

#include "model/AnswerEvidence.h"
#include "model/AsciiCase.h"
#include "site/SiteReplace.h"
#include "texts/StringTable.h"
#include "texts/TextIds.h"

namespace korvo {

namespace {

std::string PositionText(const PlanPosition& position)
{
    if (position.number != 0)
        return std::to_string(position.number);
    return "Group" + std::to_string(position.group) + "-" + std::to_string(position.camera);
}

const DeviceRecord* FindDevice(const std::vector<DeviceRecord>& devices, const std::string& mac)
{
    for (const DeviceRecord& device : devices) {
        if (SameMacAddress(device.mac, mac))
            return &device;
    }
    return nullptr;
}

const SiteTable* FindTable(const SiteInput& site, const std::string& controllerMac)
{
    for (const SiteTable& table : site.tables) {
        if (SameMacAddress(table.controllerMac, controllerMac))
            return &table;
    }
    return nullptr;
}

bool TableNotRead(const SiteInput& site, const std::string& controllerMac)
{
    for (const std::string& mac : site.tablesNotRead) {
        if (SameMacAddress(mac, controllerMac))
            return true;
    }
    return FindTable(site, controllerMac) == nullptr;
}

// The controller a camera's Controller cell names: by MAC address, else by
// the name the plan gives a controller, else by the name it answers with.
// Null with the problem when there is none or more than one.
const DeviceRecord* ResolveController(const SitePlan& plan, const SiteInput& site, const std::string& cell,
                                      std::optional<PlanSiteError>& error)
{
    if (const DeviceRecord* byMac = FindDevice(site.controllers, cell))
        return byMac;
    for (const PlanRow& row : plan.rows) {
        if (row.kind == DeviceListKind::Controller && !row.name.empty() && row.name == cell) {
            if (const DeviceRecord* planned = FindDevice(site.controllers, row.mac))
                return planned;
        }
    }
    const DeviceRecord* found = nullptr;
    for (const DeviceRecord& controller : site.controllers) {
        if (controller.name != cell)
            continue;
        if (found != nullptr) {
            error = PlanSiteError::ControllerAmbiguous;
            return nullptr;
        }
        found = &controller;
    }
    if (found == nullptr)
        error = PlanSiteError::ControllerNotFound;
    return found;
}

// The table index of a position in a layout; -1 when the layout has none.
int IndexOf(const PlanPosition& position, TableLayout layout)
{
    if (position.number != 0)
        return position.number <= TableSize(layout) ? position.number - 1 : -1;
    return TableIndexOf(position.group, position.camera, layout);
}

bool SameRow(const CameraTableEntry& a, const CameraTableEntry& b)
{
    const bool sameMac = a.mac == b.mac || SameMacAddress(a.mac, b.mac);
    return a.name == b.name && sameMac && a.ip == b.ip;
}

// The values of a planned device that differ from what it answered.
unsigned DeviceDifferences(const PlanRow& row, const DeviceRecord& device)
{
    unsigned differences = kPlanSame;
    if (!row.name.empty() && row.name != device.name)
        differences |= kPlanNameDiffers;
    if (row.ip && *row.ip != device.ip)
        differences |= kPlanIpDiffers;
    if (row.mask && *row.mask != device.mask)
        differences |= kPlanMaskDiffers;
    if (row.gateway && *row.gateway != device.gateway)
        differences |= kPlanGatewayDiffers;
    if (!ReplyIsEvidence(device))
        differences |= kPlanAnsweredTwice;
    return differences;
}

struct TablePlace {
    std::string controllerMac;
    int tableIndex;
    bool operator<(const TablePlace& other) const
    {
        return controllerMac != other.controllerMac ? controllerMac < other.controllerMac
                                                    : tableIndex < other.tableIndex;
    }
};


// Whether any controller's table names the camera.
bool NamedInATable(const SiteInput& site, const std::string& mac)
{
    for (const DeviceRecord& controller : site.controllers) {
        const SiteTable* table = FindTable(site, controller.mac);
        if (table == nullptr)
            continue;
        const int shown = std::min<int>(TableSize(LayoutForModel(controller.model)), static_cast<int>(table->rows.size()));
        for (int k = 0; k < shown; ++k) {
            if (SameMacAddress(table->rows[static_cast<std::size_t>(k)].mac, mac))
                return true;
        }
    }
    return false;
}

}  // namespace

int PlanComparison::Count(PlanDeviceState state) const
{
    return static_cast<int>(std::count_if(devices.begin(), devices.end(),
                                          [state](const PlanDeviceComparison& d) { return d.state == state; }));
}

PlanComparison ComparePlanWithSite(const SitePlan& plan, const SiteInput& site)
{
    PlanComparison result;
    std::map<TablePlace, int> placeLine;  // each planned table row and the line that wants it
    for (std::size_t i = 0; i < plan.rows.size(); ++i) {
        const PlanRow& row = plan.rows[i];
        PlanDeviceComparison device;
        device.planRow = static_cast<int>(i);
        device.mac = row.mac;
        device.kind = row.kind;
        const DeviceRecord* answered = FindDevice(site.cameras, row.mac);
        if (answered == nullptr)
            answered = FindDevice(site.controllers, row.mac);
        if (answered != nullptr) {
            device.answered = true;
            device.device = *answered;
            device.differences = DeviceDifferences(row, *answered);
        }

        if (row.kind == DeviceListKind::Camera && row.position) {
            auto problem = [&](PlanSiteError error, int other = 0) {
                result.problems.push_back({error, row.line, row.controller, PositionText(*row.position), other});
            };
            std::optional<PlanSiteError> error;
            const DeviceRecord* controller = ResolveController(plan, site, row.controller, error);
            if (controller == nullptr) {
                problem(*error);
            } else if (TableNotRead(site, controller->mac)) {
                problem(PlanSiteError::TableNotRead);
            } else if (const TableLayout layout = LayoutForModel(controller->model); IndexOf(*row.position, layout) < 0) {
                problem(PlanSiteError::PositionNotInTable);
            } else {
                const int index = IndexOf(*row.position, layout);
                const auto [place, fresh] = placeLine.emplace(TablePlace{AsciiLower(controller->mac), index}, row.line);
                if (!fresh) {
                    problem(PlanSiteError::SameTableRow, place->second);
                } else {
                    const SiteTable& table = *FindTable(site, controller->mac);
                    PlannedTableRow& planned = device.tableRow;
                    device.hasTableRow = true;
                    planned.controllerMac = controller->mac;
                    planned.layout = layout;
                    planned.tableIndex = index;
                    if (static_cast<std::size_t>(index) < table.rows.size())
                        planned.now = table.rows[static_cast<std::size_t>(index)];
                    planned.wanted.tableIndex = index;
                    planned.wanted.number = static_cast<std::uint8_t>(index + 1);
                    planned.wanted.mac = row.mac;
                    planned.wanted.name = !row.name.empty() ? row.name : answered ? answered->name : planned.now.name;
                    planned.wanted.ip = row.ip ? *row.ip : answered ? answered->ip : planned.now.ip;
                    if (!SameRow(planned.now, planned.wanted)) {
                        device.differences |= kPlanTableRowDiffers;
                        if (controller->writable != 1)
                            problem(PlanSiteError::ControllerWriteProtected);
                    }
                }
            }
        }
        constexpr unsigned kValues = kPlanNameDiffers | kPlanIpDiffers | kPlanMaskDiffers | kPlanGatewayDiffers;
        if (device.answered && (device.differences & kValues) != 0 && device.device.writable != 1) {
            result.problems.push_back({PlanSiteError::DeviceWriteProtected, row.line, row.controller,
                                       row.position ? PositionText(*row.position) : std::string(), 0});
        }
        if (!device.answered)
            device.state = PlanDeviceState::Missing;
        else
            device.state = device.differences == kPlanSame ? PlanDeviceState::Done : PlanDeviceState::ToDo;
        result.devices.push_back(std::move(device));
    }

    // The devices that answered and that the plan does not name.
    std::vector<std::size_t> spares;  // indexes into result.devices
    for (const std::vector<DeviceRecord>* list : {&site.cameras, &site.controllers}) {
        for (const DeviceRecord& answered : *list) {
            const bool planned = std::any_of(plan.rows.begin(), plan.rows.end(),
                                             [&](const PlanRow& row) { return SameMacAddress(row.mac, answered.mac); });
            if (planned)
                continue;
            PlanDeviceComparison device;
            device.state = PlanDeviceState::Unplanned;
            device.mac = answered.mac;
            device.kind = list == &site.cameras ? DeviceListKind::Camera : DeviceListKind::Controller;
            device.answered = true;
            device.device = answered;
            if (list == &site.cameras && ReplyIsEvidence(answered) && !NamedInATable(site, answered.mac))
                spares.push_back(result.devices.size());
            result.devices.push_back(std::move(device));
        }
    }

    // Replacements, paired as the site check pairs them.
    std::vector<std::size_t> missing;
    for (std::size_t i = 0; i < result.devices.size(); ++i) {
        if (result.devices[i].state == PlanDeviceState::Missing && result.devices[i].kind == DeviceListKind::Camera)
            missing.push_back(i);
    }
    auto pair = [&](std::size_t old, std::size_t spare) {
        result.devices[old].replacement = result.devices[spare].mac;
        result.devices[spare].replacement = result.devices[old].mac;
    };
    bool paired = false;
    for (const std::size_t old : missing) {
        const PlanRow& row = plan.rows[static_cast<std::size_t>(result.devices[old].planRow)];
        if (!row.ip)
            continue;
        for (const std::size_t spare : spares) {
            if (result.devices[spare].replacement.empty() && result.devices[spare].device.ip == *row.ip) {
                pair(old, spare);
                paired = true;
                break;
            }
        }
    }
    if (!paired && missing.size() == 1 && spares.size() == 1)
        pair(missing.front(), spares.front());
    return result;
}

std::vector<PlanTableRows> TableRowsToWrite(const PlanComparison& comparison)
{
    std::vector<PlanTableRows> tables;
    for (const PlanDeviceComparison& device : comparison.devices) {
        if (!device.hasTableRow || (device.differences & kPlanTableRowDiffers) == 0)
            continue;
        auto table = std::find_if(tables.begin(), tables.end(), [&](const PlanTableRows& t) {
            return SameMacAddress(t.controllerMac, device.tableRow.controllerMac);
        });
        if (table == tables.end()) {
            tables.push_back({device.tableRow.controllerMac, {}});
            table = tables.end() - 1;
        }
        table->rows.push_back(device.tableRow);
    }
    for (PlanTableRows& table : tables) {
        std::sort(table.rows.begin(), table.rows.end(),
                  [](const PlannedTableRow& a, const PlannedTableRow& b) { return a.tableIndex < b.tableIndex; });
    }
    return tables;
}

std::string DescribePlanSiteProblem(const PlanSiteProblem& problem, UiLanguage language)
{
    const std::string line = std::to_string(problem.line);
    const std::string text = FilledText(LoadText(TextId::PlanSiteLineController, language), {line, problem.controller});
    const auto filled = [language](TextId id, const std::vector<std::string>& values) {
        return FilledText(LoadText(id, language), values);
    };
    switch (problem.error) {
    case PlanSiteError::ControllerNotFound:
        return filled(TextId::PlanSiteControllerNotFound, {text});
    case PlanSiteError::ControllerAmbiguous:
        return filled(TextId::PlanSiteControllerAmbiguous, {text});
    case PlanSiteError::TableNotRead:
        return filled(TextId::PlanSiteTableNotRead, {text, problem.position});
    case PlanSiteError::PositionNotInTable:
        return filled(TextId::PlanSitePositionNotInTable, {text, problem.position});
    case PlanSiteError::DeviceWriteProtected:
        return filled(TextId::PlanSiteDeviceWriteProtected, {line});
    case PlanSiteError::ControllerWriteProtected:
        return filled(TextId::PlanSiteControllerWriteProtected, {text, problem.position});
    case PlanSiteError::SameTableRow:
        return filled(TextId::PlanSiteSameTableRow, {text, problem.position, std::to_string(problem.otherLine)});
    }
    return text;
}

}  // namespace korvo
