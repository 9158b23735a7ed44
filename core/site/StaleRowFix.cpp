#include "site/StaleRowFix.h"

#include <algorithm>

#include "model/AnswerEvidence.h"
#include "model/CameraTableLayout.h"
#include "site/SiteReplace.h"

namespace korvo {

namespace {

bool IsEmptyMac(const std::string& mac)
{
    return mac.empty() || mac.find_first_not_of("0-:") == std::string::npos;
}

bool IsZero(const Address4& a)
{
    return a == Address4{};
}

const DeviceRecord* CameraOf(const SiteInput& site, const std::string& mac)
{
    const auto found = std::find_if(site.cameras.begin(), site.cameras.end(),
                                    [&mac](const DeviceRecord& camera) { return SameMacAddress(camera.mac, mac); });
    return found != site.cameras.end() ? &*found : nullptr;
}

const SiteTable* TableOf(const SiteInput& site, const std::string& controller)
{
    const auto found = std::find_if(site.tables.begin(), site.tables.end(), [&controller](const SiteTable& table) {
        return SameMacAddress(table.controllerMac, controller);
    });
    return found != site.tables.end() ? &*found : nullptr;
}

}  // namespace

std::size_t StaleRowPlan::RowCount() const
{
    std::size_t count = 0;
    for (const StaleRowWrite& write : writes)
        count += write.rows.size();
    return count;
}

StaleRowPlan PlanStaleRowFix(const SiteInput& site)
{
    StaleRowPlan plan;
    for (const DeviceRecord& controller : site.controllers) {
        const SiteTable* table = TableOf(site, controller.mac);
        if (table == nullptr)
            continue;
        const int size = std::min(TableSize(LayoutForModel(controller.model)), static_cast<int>(table->rows.size()));
        StaleRowWrite write;
        write.controller = controller;
        for (int k = 0; k < size; ++k) {
            const CameraTableEntry& row = table->rows[static_cast<std::size_t>(k)];
            if (IsEmptyMac(row.mac))
                continue;
            const DeviceRecord* camera = CameraOf(site, row.mac);
            if (camera == nullptr || !ReplyIsEvidence(*camera) || IsZero(camera->ip) || camera->ip == row.ip)
                continue;
            write.rows.push_back({k, row, camera->ip});
        }
        if (write.rows.empty())
            continue;
        if (controller.writable != 1)
            plan.writeProtected.push_back(controller);
        plan.writes.push_back(std::move(write));
    }
    return plan;
}

std::vector<StaleRowMismatch> VerifyStaleRowFix(const StaleRowPlan& plan, const SiteInput& after)
{
    std::vector<StaleRowMismatch> mismatches;
    for (const StaleRowWrite& write : plan.writes) {
        const SiteTable* table = TableOf(after, write.controller.mac);
        for (const StaleRow& row : write.rows) {
            const bool shown = table != nullptr && static_cast<std::size_t>(row.tableIndex) < table->rows.size() &&
                               table->rows[static_cast<std::size_t>(row.tableIndex)].ip == row.after &&
                               SameMacAddress(table->rows[static_cast<std::size_t>(row.tableIndex)].mac, row.before.mac);
            if (!shown)
                mismatches.push_back({write.controller, row.tableIndex, row.after});
        }
    }
    return mismatches;
}

}  // namespace korvo
