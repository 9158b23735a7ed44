#include "lists/AddressConflicts.h"

#include <algorithm>

#include "lists/DeviceLists.h"

namespace korvo {

bool IsExemptFromConflict(int state)
{
    return state == kStatusNameInvalid || state == kStatusNameReserved || state == kStatusIpInvalid;
}

bool KeepsOwnState(int state)
{
    return state == kStatusAddressConflict || state == kStatusReadOnly || state == kStatusAnsweredTwice ||
           IsExemptFromConflict(state);
}

AddressConflicts::AddressConflicts(DeviceStore& store, CycleWindow& window) : m_store(store), m_window(window) {}

void AddressConflicts::MarkConflicts(DeviceKind kind, const DeviceRecord& record, bool& conflict)
{
    const ListAccess& list = ListOf(kind);
    const bool sameKind = KindOfModel(record.model) == kind;
    std::vector<DeviceRecord> others;
    (m_store.*list.copy)(others);
    for (DeviceRecord& other : others) {
        if (sameKind && other.index == record.index) {
            continue;
        }
        if (IsSameIpAddress(other.ip, record.ip) != kJudgeSameIpAddress) {
            continue;
        }
        conflict = true;
        if (!KeepsOwnState(other.state)) {
            other.state = kStatusAddressConflict;
            (m_store.*list.update)(other, UpdateMode::State);
            if (m_window.ShownPage() == list.page) {
                m_window.ShowDevice(list.page, other, DeviceRowUpdate::RenewMessage);
            }
        }
    }
}

RowCheck AddressConflicts::CheckAddressConflict(DeviceRecord record)
{
    const PageKind active = m_window.ShownPage();
    if ((active != PageKind::Camera && active != PageKind::Controller) || IsExemptFromConflict(record.state)) {
        return RowCheck::Passed;
    }
    bool conflict = false;
    MarkConflicts(DeviceKind::Camera, record, conflict);
    MarkConflicts(DeviceKind::Controller, record, conflict);
    // The PC itself: any address of any of its cards.
    if (m_store.IsPcAddress(record.ip)) {
        conflict = true;
    }
    if (!conflict) {
        return RowCheck::Passed;
    }
    // A device two hosts answered for keeps saying so: that is the more
    // urgent thing to look into, and the conflict may be the forger's.
    if (record.state != kStatusAnsweredTwice) {
        record.state = kStatusAddressConflict;
        (m_store.*ListOf(KindOfModel(record.model)).update)(record, UpdateMode::Replace);
    }
    return RowCheck::AddressConflict;
}

void AddressConflicts::CheckAddressConflicts(const std::vector<DeviceRecord>& records,
                                             std::vector<RowCheck>* results)
{
    const std::size_t count = std::min(records.size(), kShownCameras);
    for (std::size_t i = 0; i < count; ++i) {
        const RowCheck result = CheckAddressConflict(records[i]);
        if (results != nullptr && i < results->size()) {
            (*results)[i] = result;
        }
    }
}

}  // namespace korvo
