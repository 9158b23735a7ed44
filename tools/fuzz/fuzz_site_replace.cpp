// libFuzzer target: the replacement of a camera, its plan and its
// verification.
//
// Input: a site (tools/fuzz/FuzzSite.h), then the old and the new MAC
// address (from the site's pool or raw bytes) and, when a flag byte asks,
// the old camera's line of a saved list.
// Checked: a refusal has its reason (the new camera did not answer or is
// write protected, the old one answered, the two are one); a plan that may
// be done gives the new camera as it answered, and rows, ascending and
// each once, that name the old camera in that controller's table; the
// site as the plan leaves it (the new camera with the plan's name and
// address, the rows naming the new MAC) verifies, the site as it was does
// not when there are rows to rewrite; the choices offered are cameras a
// table names that did not answer, and spares that answered; the
// write-protected controllers are the plan's.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/DottedAddress.h"
#include "site/SiteReplace.h"
#include "tools/fuzz/FuzzSite.h"

namespace {

using korvo::fuzz::InvariantBroken;
using namespace korvo;

constexpr const char* kTarget = "fuzz_site_replace";

const DeviceRecord* Find(const std::vector<DeviceRecord>& devices, const std::string& mac)
{
    for (const DeviceRecord& d : devices)
        if (SameMacAddress(d.mac, mac))
            return &d;
    return nullptr;
}

// One record for each MAC address (the first), as one clean discovery gives.
std::vector<DeviceRecord> OnceEach(const std::vector<DeviceRecord>& devices)
{
    std::vector<DeviceRecord> once;
    for (const DeviceRecord& d : devices)
        if (Find(once, d.mac) == nullptr)
            once.push_back(d);
    return once;
}

bool TableNames(const SiteInput& site, const DeviceRecord& controller, int k, const std::string& mac)
{
    for (const SiteTable& table : site.tables)
        if (SameMacAddress(table.controllerMac, controller.mac) && static_cast<std::size_t>(k) < table.rows.size() &&
            SameMacAddress(table.rows[static_cast<std::size_t>(k)].mac, mac))
            return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    korvo::fuzz::SilenceLog();
    korvo::fuzz::ByteReader in(data, size);
    SiteInput site = korvo::fuzz::FuzzSiteInput(in);
    site.cameras = OnceEach(site.cameras);
    site.controllers = OnceEach(site.controllers);
    const std::string oldMac = korvo::fuzz::PoolMac(in);
    const std::string newMac = korvo::fuzz::PoolMac(in);
    std::optional<SavedCamera> saved;
    if (in.Byte() & 1)
        saved = SavedCamera{in.Text(), "10.231.0.77", "255.255.255.0", "10.231.0.1"};

    const ReplacementPlan plan = PlanReplacement(oldMac, newMac, site, saved);
    const DeviceRecord* fresh = Find(site.cameras, newMac);
    switch (plan.refusal) {
    case ReplacementRefusal::None: break;
    case ReplacementRefusal::SameCamera:
        if (!SameMacAddress(oldMac, newMac))
            InvariantBroken(kTarget, "refused as one camera, though the MACs differ");
        break;
    case ReplacementRefusal::OldAnswered:
        if (Find(site.cameras, oldMac) == nullptr && !SameMacAddress(oldMac, newMac))
            InvariantBroken(kTarget, "refused as the old camera answered, though it did not");
        break;
    case ReplacementRefusal::NewDidNotAnswer:
        if (fresh != nullptr)
            InvariantBroken(kTarget, "refused as the new camera did not answer, though it did");
        break;
    case ReplacementRefusal::NewWriteProtected:
        if (fresh == nullptr || fresh->writable == 1)
            InvariantBroken(kTarget, "refused as write protected, though the new camera is writable");
        break;
    case ReplacementRefusal::NothingKnownOfOld:
        if (saved)
            InvariantBroken(kTarget, "refused as nothing is known of the old camera, though a saved line is");
        break;
    case ReplacementRefusal::TableNotRead:
        if (std::none_of(site.tablesNotRead.begin(), site.tablesNotRead.end(), [&](const std::string& mac) {
                return SameMacAddress(mac, plan.refusedController.mac);
            }))
            InvariantBroken(kTarget, "refused for a table not read, though it names no such controller");
        break;
    case ReplacementRefusal::ControllerWriteProtected:
        if (plan.refusedController.writable == 1 || Find(site.controllers, plan.refusedController.mac) == nullptr)
            InvariantBroken(kTarget, "refused for a write-protected controller, though it names none");
        break;
    }

    if (plan.Ok()) {
        if (fresh == nullptr || !(plan.fresh == *fresh) || fresh->writable != 1 || SameMacAddress(oldMac, newMac) ||
            Find(site.cameras, oldMac) != nullptr)
            InvariantBroken(kTarget, "a plan that may be done for a camera that may not be replaced");
        for (const ReplacementRows& rows : plan.rows) {
            if (rows.tableIndexes.empty() || !std::is_sorted(rows.tableIndexes.begin(), rows.tableIndexes.end()) ||
                std::adjacent_find(rows.tableIndexes.begin(), rows.tableIndexes.end()) != rows.tableIndexes.end())
                InvariantBroken(kTarget, "a controller's rows not ascending and each once");
            for (int k : rows.tableIndexes)
                if (k < 0 || k >= kCameraTableRows || !TableNames(site, rows.controller, k, oldMac))
                    InvariantBroken(kTarget, "a row to rewrite that does not name the old camera");
        }
        Address4 planned{};
        if (SplitAddress(plan.ip, planned)) {
            // The site as the plan leaves it.
            SiteInput after = site;
            for (DeviceRecord& camera : after.cameras) {
                if (SameMacAddress(camera.mac, plan.fresh.mac)) {
                    camera.name = plan.name;
                    camera.ip = planned;
                }
            }
            for (const ReplacementRows& rows : plan.rows)
                for (SiteTable& table : after.tables)
                    if (SameMacAddress(table.controllerMac, rows.controller.mac))
                        for (int k : rows.tableIndexes)
                            table.rows[static_cast<std::size_t>(k)].mac = plan.fresh.mac;
            const ReplacementCheck check = VerifyReplacement(plan, after);
            if (!check.Verified())
                InvariantBroken(kTarget, "the site as the plan leaves it does not verify");
        }
        if (!plan.rows.empty() && VerifyReplacement(plan, site).Verified())
            InvariantBroken(kTarget, "the site before the writes verifies");
        for (const DeviceRecord& c : WriteProtectedControllers(plan)) {
            const bool planned = std::any_of(plan.rows.begin(), plan.rows.end(), [&](const ReplacementRows& r) {
                return r.controller == c;
            });
            if (!planned || c.writable == 1)
                InvariantBroken(kTarget, "a write-protected controller that is writable or not the plan's");
        }
    }

    const std::vector<std::string> replaceable = ReplaceableCameras(site);
    for (std::size_t i = 0; i < replaceable.size(); ++i) {
        if (Find(site.cameras, replaceable[i]) != nullptr)
            InvariantBroken(kTarget, "a camera that answered is offered as the old one");
        for (std::size_t j = 0; j < i; ++j)
            if (SameMacAddress(replaceable[i], replaceable[j]))
                InvariantBroken(kTarget, "an old camera offered twice");
    }
    for (const std::string& spare : ReplacementCandidates(site))
        if (Find(site.cameras, spare) == nullptr && !spare.empty())
            InvariantBroken(kTarget, "a camera that did not answer is offered as the new one");
    return 0;
}
