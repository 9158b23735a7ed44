#include "sitefile/UndoPlan.h"

#include <algorithm>
#include <cstddef>
#include <set>
#include <string>

#include "model/DottedAddress.h"
#include "sitefile/SameMac.h"

namespace korvo {

namespace {

using sitefile_detail::SameMac;

// A change that may have reached the device: its values are compared.
bool MayHaveTakenEffect(JournalOutcome outcome)
{
    return outcome == JournalOutcome::Verified || outcome == JournalOutcome::NotVerified ||
           outcome == JournalOutcome::NoAnswer || outcome == JournalOutcome::Unknown;
}

// True when `current` holds every value `wanted` sets (its non-empty
// fields; MAC addresses in any letter case).
bool Holds(const JournalValues& current, const JournalValues& wanted)
{
    const auto same = [](const std::string& have, const std::string& want) { return want.empty() || have == want; };
    return same(current.name, wanted.name) && same(current.ip, wanted.ip) && same(current.mask, wanted.mask) &&
           same(current.gateway, wanted.gateway) && (wanted.mac.empty() || SameMac(current.mac, wanted.mac));
}

// A table row's values as the journal keeps them.
JournalValues RowValues(const CameraTableEntry& row)
{
    JournalValues v;
    v.name = row.name;
    v.ip = AddressText(row.ip);
    v.mac = row.mac;
    return v;
}

// A device's settings as the journal keeps them (with the device's MAC).
JournalValues DeviceValues(const DeviceRecord& device)
{
    JournalValues v;
    v.name = device.name;
    v.mac = device.mac;
    v.ip = AddressText(device.ip);
    v.mask = AddressText(device.mask);
    v.gateway = AddressText(device.gateway);
    return v;
}

// The reading's table of this controller; none when it was not read.
const SnapshotTable* TableOf(const UndoReading& reading, const std::string& controllerMac)
{
    for (const SnapshotTable& table : reading.tables) {
        if (SameMac(table.controllerMac, controllerMac))
            return &table;
    }
    return nullptr;
}

// The reading's device of this MAC; none when it did not answer.
const DeviceRecord* DeviceOf(const UndoReading& reading, const std::string& mac)
{
    for (const DeviceRecord& device : reading.devices) {
        if (SameMac(device.mac, mac))
            return &device;
    }
    return nullptr;
}

}  // namespace

const char* UndoStepName(UndoStep step)
{
    switch (step) {
    case UndoStep::Restore:
        return "restore";
    case UndoStep::AlreadyBefore:
        return "already as before";
    case UndoStep::ChangedSince:
        return "changed since";
    case UndoStep::NotAnswering:
        return "not answering";
    case UndoStep::NothingSent:
        return "nothing to send";
    }
    return "restore";
}

bool UndoPlan::NeedsAsking() const
{
    return std::any_of(items.begin(), items.end(), [](const UndoItem& i) { return i.step == UndoStep::ChangedSince; });
}

namespace {

std::vector<JournalIntent> UndoIntents(const std::vector<UndoItem>& items, bool (*wanted)(UndoStep, bool),
                                       bool includeChangedSince)
{
    std::vector<JournalIntent> intents;
    for (const UndoItem& item : items) {
        if (!wanted(item.step, includeChangedSince))
            continue;
        JournalIntent undo;
        undo.kind = JournalChangeKind::Undo;
        undo.device = item.change.intent.device;
        undo.tableIndex = item.change.intent.tableIndex;
        undo.before = item.current;
        undo.after = item.change.intent.before;
        undo.undoes = item.change.id;
        intents.push_back(std::move(undo));
    }
    return intents;
}

}  // namespace

std::vector<JournalIntent> UndoPlan::Intents(bool includeChangedSince) const
{
    return UndoIntents(
        items,
        [](UndoStep step, bool changedSince) {
            return step == UndoStep::Restore || (changedSince && step == UndoStep::ChangedSince);
        },
        includeChangedSince);
}

std::vector<JournalIntent> UndoPlan::AlreadyBeforeIntents() const
{
    return UndoIntents(
        items, [](UndoStep step, bool) { return step == UndoStep::AlreadyBefore; }, false);
}

std::optional<JournalValues> CurrentValues(const JournalIntent& change, const UndoReading& reading)
{
    if (change.kind == JournalChangeKind::TableRow) {
        const SnapshotTable* table = TableOf(reading, change.device);
        if (table == nullptr || change.tableIndex < 0 ||
            static_cast<std::size_t>(change.tableIndex) >= table->rows.size())
            return std::nullopt;
        return RowValues(table->rows[static_cast<std::size_t>(change.tableIndex)]);
    }
    if (const DeviceRecord* device = DeviceOf(reading, change.device))
        return DeviceValues(*device);
    return std::nullopt;
}

std::optional<JournalValues> UndoValuesNow(const JournalIntent& undo, const UndoReading& reading)
{
    if (undo.tableIndex >= 0) {
        const SnapshotTable* table = TableOf(reading, undo.device);
        if (table == nullptr)
            return std::nullopt;
        JournalValues v;
        for (const CameraTableEntry& row : table->rows) {
            if (row.tableIndex == undo.tableIndex && !row.mac.empty())
                v = RowValues(row);
        }
        return v;
    }
    if (const DeviceRecord* device = DeviceOf(reading, undo.device))
        return DeviceValues(*device);
    return std::nullopt;
}

bool UndoRestored(const JournalIntent& undo, const JournalValues& now)
{
    const JournalValues& want = undo.after;
    if (undo.tableIndex >= 0)
        return now.name == want.name && now.ip == want.ip &&
               (now.mac.empty() ? want.mac.empty() : SameMac(now.mac, want.mac));
    return now.name == want.name && now.ip == want.ip && now.mask == want.mask && now.gateway == want.gateway;
}

UndoPlan PlanUndo(const std::vector<JournalEntry>& journal, const UndoReading& reading)
{
    // The changes a verified undo has restored.
    std::set<std::int64_t> restored;
    for (const JournalEntry& e : journal) {
        if (e.intent.kind == JournalChangeKind::Undo && e.outcome == JournalOutcome::Verified)
            restored.insert(e.intent.undoes);
    }
    UndoPlan plan;
    for (auto it = journal.rbegin(); it != journal.rend() && plan.batch == 0; ++it) {
        if (it->intent.kind != JournalChangeKind::Undo && MayHaveTakenEffect(it->outcome) &&
            restored.count(it->id) == 0)
            plan.batch = it->batch;
    }
    if (plan.batch == 0)
        return plan;
    for (const JournalEntry& e : journal) {
        if (e.batch != plan.batch || e.intent.kind == JournalChangeKind::Undo || !MayHaveTakenEffect(e.outcome) ||
            restored.count(e.id) != 0)
            continue;
        UndoItem item;
        item.change = e;
        if (e.intent.kind == JournalChangeKind::Replacement) {
            item.step = UndoStep::NothingSent;
        } else if (const std::optional<JournalValues> current = CurrentValues(e.intent, reading)) {
            item.current = *current;
            if (Holds(*current, e.intent.after))
                item.step = UndoStep::Restore;
            else if (Holds(*current, e.intent.before))
                item.step = UndoStep::AlreadyBefore;
            else
                item.step = UndoStep::ChangedSince;
        } else {
            item.step = UndoStep::NotAnswering;
        }
        plan.items.push_back(std::move(item));
    }
    return plan;
}

}  // namespace korvo
