#include "site/SiteReplace.h"

#include <algorithm>

#include "model/AnswerEvidence.h"
#include "model/CameraTableLayout.h"
#include "model/DottedAddress.h"

namespace korvo {

namespace {

// The pointer leads into the vector passed in and lives no longer than it. If two records carry
// one MAC, the first is taken.
const DeviceRecord* FindByMac(const std::vector<DeviceRecord>& devices, const std::string& mac)
{
    for (const DeviceRecord& device : devices) {
        if (SameMacAddress(device.mac, mac)) {
            return &device;
        }
    }
    return nullptr;
}

// Null means that no table was read for this controller, which is different from a table without
// rows.
const SiteTable* TableOf(const SiteInput& site, const DeviceRecord& controller)
{
    for (const SiteTable& table : site.tables) {
        if (SameMacAddress(table.controllerMac, controller.mac)) {
            return &table;
        }
    }
    return nullptr;
}

// The positions of the controller's table that its layout shows.
int ShownRows(const DeviceRecord& controller, const SiteTable& table)
{
    // Taking the smaller count keeps every index inside rows: a layout of 112 positions with 100
    // rows read gives 100.
    return std::min<int>(TableSize(LayoutForModel(controller.model)), static_cast<int>(table.rows.size()));
}

}  // namespace

bool SameMacAddress(const std::string& a, const std::string& b)
{
    // An empty MAC equals nothing, not even another empty one, so rows without a MAC never match
    // each other. Separators are compared as they stand: "AA:01" equals "aa:01" but not "AA-01".
    if (a.empty() || a.size() != b.size()) {
        return false;
    }
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

ReplacementPlan PlanReplacement(const std::string& oldMac, const std::string& newMac, const SiteInput& site,
                                const std::optional<SavedCamera>& saved)
{
    ReplacementPlan plan;
    plan.oldMac = oldMac;
    if (SameMacAddress(oldMac, newMac)) {
        plan.refusal = ReplacementRefusal::SameCamera;
        return plan;
    }
    if (FindByMac(site.cameras, oldMac) != nullptr) {
        plan.refusal = ReplacementRefusal::OldAnswered;
        return plan;
    }
    const DeviceRecord* fresh = FindByMac(site.cameras, newMac);
    if (fresh == nullptr) {
        plan.refusal = ReplacementRefusal::NewDidNotAnswer;
        return plan;
    }
    plan.fresh = *fresh;
    if (fresh->writable != 1) {
        plan.refusal = ReplacementRefusal::NewWriteProtected;
        return plan;
    }
    const CameraTableEntry* oldRow = nullptr;
    for (const DeviceRecord& controller : site.controllers) {
        const SiteTable* table = TableOf(site, controller);
        if (table == nullptr) {
            continue;
        }
        ReplacementRows rows{controller, {}};
        for (int k = 0; k < ShownRows(controller, *table); ++k) {
            const CameraTableEntry& row = table->rows[static_cast<std::size_t>(k)];
            if (SameMacAddress(row.mac, oldMac)) {
                rows.tableIndexes.push_back(k);
                if (oldRow == nullptr) {
                    oldRow = &row;
                }
            }
        }
        if (!rows.tableIndexes.empty()) {
            plan.rows.push_back(std::move(rows));
        }
    }
    if (!site.tablesNotRead.empty()) {
        const std::string& mac = site.tablesNotRead.front();
        const DeviceRecord* controller = FindByMac(site.controllers, mac);
        plan.refusedController = controller != nullptr ? *controller : DeviceRecord{};
        plan.refusedController.mac = mac;
        plan.refusal = ReplacementRefusal::TableNotRead;
        return plan;
    }
    if (oldRow == nullptr && !saved) {
        plan.refusal = ReplacementRefusal::NothingKnownOfOld;
        return plan;
    }
    const DeviceRecord& source = plan.rows.empty() ? *fresh : plan.rows.front().controller;
    plan.fromSavedList = saved.has_value();
    plan.name = saved ? saved->name : oldRow->name;
    plan.ip = saved ? saved->ip : AddressText(oldRow->ip);
    plan.mask = saved ? saved->mask : AddressText(source.mask);
    plan.gateway = saved ? saved->gateway : AddressText(source.gateway);
    // The values are kept with this refusal, so what was not done can be said.
    for (const ReplacementRows& rows : plan.rows) {
        if (rows.controller.writable != 1) {
            plan.refusedController = rows.controller;
            plan.refusal = ReplacementRefusal::ControllerWriteProtected;
            return plan;
        }
    }
    return plan;
}

ReplacementCheck VerifyReplacement(const ReplacementPlan& plan, const SiteInput& after)
{
    ReplacementCheck check;
    const DeviceRecord* camera = FindByMac(after.cameras, plan.fresh.mac);
    check.cameraAnsweredTwice = camera != nullptr && !ReplyIsEvidence(*camera);
    check.cameraReports = camera != nullptr && !check.cameraAnsweredTwice && camera->name == plan.name &&
                          AddressText(camera->ip) == plan.ip;
    for (const ReplacementRows& rows : plan.rows) {
        const DeviceRecord* controller = FindByMac(after.controllers, rows.controller.mac);
        const SiteTable* table = controller != nullptr ? TableOf(after, *controller) : nullptr;
        for (int k : rows.tableIndexes) {
            if (table == nullptr || static_cast<std::size_t>(k) >= table->rows.size() ||
                !SameMacAddress(table->rows[static_cast<std::size_t>(k)].mac, plan.fresh.mac)) {
                check.rows.push_back({rows.controller, k});
            }
        }
    }
    return check;
}

std::vector<std::string> ReplaceableCameras(const SiteInput& site)
{
    std::vector<std::string> macs;
    for (const DeviceRecord& controller : site.controllers) {
        const SiteTable* table = TableOf(site, controller);
        if (table == nullptr) {
            continue;
        }
        for (int k = 0; k < ShownRows(controller, *table); ++k) {
            const std::string& mac = table->rows[static_cast<std::size_t>(k)].mac;
            // Compares without letter case, so a camera named in several tables is listed once,
            // spelled as in the first row found.
            const auto named = [&mac](const std::string& other) { return SameMacAddress(other, mac); };
            if (!mac.empty() && FindByMac(site.cameras, mac) == nullptr &&
                std::none_of(macs.begin(), macs.end(), named)) {
                macs.push_back(mac);
            }
        }
    }
    return macs;
}

std::vector<std::string> ReplacementCandidates(const SiteInput& site)
{
    std::vector<std::string> spares;
    for (const DeviceRecord& camera : site.cameras) {
        bool named = false;
        for (const DeviceRecord& controller : site.controllers) {
            const SiteTable* table = TableOf(site, controller);
            for (int k = 0; table != nullptr && k < ShownRows(controller, *table) && !named; ++k) {
                named = SameMacAddress(table->rows[static_cast<std::size_t>(k)].mac, camera.mac);
            }
        }
        if (!named) {
            spares.push_back(camera.mac);
        }
    }
    return spares;
}

std::vector<DeviceRecord> WriteProtectedControllers(const ReplacementPlan& plan)
{
    std::vector<DeviceRecord> controllers;
    for (const ReplacementRows& rows : plan.rows) {
        if (rows.controller.writable != 1) {
            controllers.push_back(rows.controller);
        }
    }
    return controllers;
}

}  // namespace korvo
