#include "sitefile/SiteCompare.h"

#include <algorithm>

#include "model/DottedAddress.h"
#include "sitefile/SameMac.h"

namespace korvo {

namespace {

using sitefile_detail::SameMac;

const DeviceRecord* Find(const std::vector<const DeviceRecord*>& devices, const std::string& mac)
{
    for (const DeviceRecord* d : devices) {
        if (SameMac(d->mac, mac))
            return d;
    }
    return nullptr;
}

const SnapshotTable* TableOf(const SiteSnapshot& s, const std::string& controller)
{
    for (const SnapshotTable& t : s.tables) {
        if (SameMac(t.controllerMac, controller))
            return &t;
    }
    return nullptr;
}

std::vector<const DeviceRecord*> Devices(const SiteSnapshot& s)
{
    std::vector<const DeviceRecord*> all;
    for (const DeviceRecord& d : s.cameras)
        all.push_back(&d);
    for (const DeviceRecord& d : s.controllers)
        all.push_back(&d);
    return all;
}

// The rows of every table of s that name mac, as (controller, index).
std::vector<std::pair<std::string, int>> PositionsOf(const SiteSnapshot& s, const std::string& mac)
{
    std::vector<std::pair<std::string, int>> positions;
    for (const SnapshotTable& t : s.tables) {
        for (std::size_t k = 0; k < t.rows.size(); ++k) {
            if (SameMac(t.rows[k].mac, mac))
                positions.emplace_back(t.controllerMac, static_cast<int>(k));
        }
    }
    return positions;
}

}  // namespace

const char* SiteDifferenceKindName(SiteDifferenceKind kind)
{
    switch (kind) {
    case SiteDifferenceKind::Added:
        return "added";
    case SiteDifferenceKind::Gone:
        return "gone";
    case SiteDifferenceKind::Moved:
        return "moved";
    case SiteDifferenceKind::Replaced:
        return "replaced";
    case SiteDifferenceKind::SettingChanged:
        return "setting changed";
    case SiteDifferenceKind::RowChanged:
        return "row changed";
    case SiteDifferenceKind::TableNotRead:
        return "table not read";
    }
    return "added";
}

std::vector<SiteDifference> CompareWithHandover(const SiteSnapshot& handover, const SiteSnapshot& now)
{
    const std::vector<const DeviceRecord*> before = Devices(handover);
    const std::vector<const DeviceRecord*> after = Devices(now);

    std::vector<SiteDifference> replaced, gone, added, moved, settings, rows, unread;
    std::vector<const DeviceRecord*> newcomers;
    for (const DeviceRecord* d : after) {
        if (Find(before, d->mac) == nullptr)
            newcomers.push_back(d);
    }
    std::vector<const DeviceRecord*> takenPlaces;  // newcomers that replaced a gone camera
    for (const DeviceRecord* old : before) {
        const DeviceRecord* current = Find(after, old->mac);
        if (current == nullptr) {
            // Another camera at its address, named where the old one was.
            const DeviceRecord* successor = nullptr;
            const auto oldPositions = PositionsOf(handover, old->mac);
            for (const DeviceRecord* n : newcomers) {
                if (n->ip != old->ip || std::find(takenPlaces.begin(), takenPlaces.end(), n) != takenPlaces.end())
                    continue;
                const auto newPositions = PositionsOf(now, n->mac);
                const bool samePlace =
                    oldPositions.empty() ||
                    std::any_of(oldPositions.begin(), oldPositions.end(), [&](const auto& p) {
                        return std::any_of(newPositions.begin(), newPositions.end(), [&](const auto& q) {
                            return SameMac(p.first, q.first) && p.second == q.second;
                        });
                    });
                if (samePlace) {
                    successor = n;
                    break;
                }
            }
            if (successor != nullptr) {
                takenPlaces.push_back(successor);
                replaced.push_back({SiteDifferenceKind::Replaced, old->mac, successor->mac, "", -1, "MAC Address",
                                    old->mac, successor->mac});
            } else {
                gone.push_back({SiteDifferenceKind::Gone, old->mac, "", "", -1, "", "", ""});
            }
            continue;
        }
        if (current->ip != old->ip)
            moved.push_back({SiteDifferenceKind::Moved, old->mac, "", "", -1, "IP Address", AddressText(old->ip),
                             AddressText(current->ip)});
        const auto setting = [&](const char* field, const std::string& was, const std::string& is) {
            if (was != is)
                settings.push_back({SiteDifferenceKind::SettingChanged, old->mac, "", "", -1, field, was, is});
        };
        setting("Name", old->name, current->name);
        setting("Subnet Mask", AddressText(old->mask), AddressText(current->mask));
        setting("Gateway address", AddressText(old->gateway), AddressText(current->gateway));
    }
    for (const DeviceRecord* n : newcomers) {
        if (std::find(takenPlaces.begin(), takenPlaces.end(), n) == takenPlaces.end())
            added.push_back({SiteDifferenceKind::Added, n->mac, "", "", -1, "", "", ""});
    }
    for (const SnapshotTable& was : handover.tables) {
        if (Find(after, was.controllerMac) == nullptr)
            continue;  // the controller is gone: said above
        const SnapshotTable* is = TableOf(now, was.controllerMac);
        if (is == nullptr) {
            unread.push_back({SiteDifferenceKind::TableNotRead, was.controllerMac, "", was.controllerMac, -1, "", "",
                              ""});
            continue;
        }
        const std::size_t count = std::max(was.rows.size(), is->rows.size());
        for (std::size_t k = 0; k < count; ++k) {
            const CameraTableEntry empty;
            const CameraTableEntry& a = k < was.rows.size() ? was.rows[k] : empty;
            const CameraTableEntry& b = k < is->rows.size() ? is->rows[k] : empty;
            const auto row = [&](const char* field, const std::string& x, const std::string& y, bool same) {
                if (!same)
                    rows.push_back({SiteDifferenceKind::RowChanged, was.controllerMac, "", was.controllerMac,
                                    static_cast<int>(k), field, x, y});
            };
            // A row that now names the camera that replaced its camera is
            // the replacement, said once above.
            const bool byReplacement = std::any_of(replaced.begin(), replaced.end(), [&](const SiteDifference& r) {
                return SameMac(r.mac, a.mac) && SameMac(r.otherMac, b.mac);
            });
            row("MAC Address", a.mac, b.mac, a.mac == b.mac || SameMac(a.mac, b.mac) || byReplacement);
            row("IP Address", AddressText(a.ip), AddressText(b.ip), a.ip == b.ip);
            row("Name", a.name, b.name, a.name == b.name);
        }
    }
    std::vector<SiteDifference> all;
    for (auto* part : {&replaced, &gone, &added, &moved, &settings, &rows, &unread})
        all.insert(all.end(), part->begin(), part->end());
    return all;
}

}  // namespace korvo
