// The address conflict check of the list pages: a device whose IP address
// another listed device (camera or controller) or the PC itself (any address
// of any of its cards) has is marked kStatusAddressConflict, and so is each
// other device on that address, except the rows that keep their own state.
// Runs on the user-interface thread, on the store the cycles hand it.
#pragma once

#include <vector>

#include "lists/CycleWindow.h"
#include "model/DeviceModel.h"
#include "model/DeviceRecord.h"
#include "model/RowCheck.h"
#include "store/DeviceStore.h"
#include "validation/Validator.h"

namespace korvo {

// States that exempt a record from being marked as conflicting (its own
// problem is said instead).
bool IsExemptFromConflict(int state);
// States another device keeps when it shares the address.
bool KeepsOwnState(int state);

class AddressConflicts : private Validator {
public:
    AddressConflicts(DeviceStore& store, CycleWindow& window);

    // AddressConflict when another device or this computer has the record's
    // address (the record's state is then stored as kStatusAddressConflict,
    // unless it was answered for twice), else Passed. Only while a list page
    // is shown.
    RowCheck CheckAddressConflict(DeviceRecord record);
    // At most 112 records, in order; each result goes to (*results)[i] when
    // results is given and holds an element i (never beyond its size).
    void CheckAddressConflicts(const std::vector<DeviceRecord>& records, std::vector<RowCheck>* results);

private:
    // The devices of that kind's list on the record's address (not the
    // record itself): each is marked unless it keeps its own state; conflict
    // becomes true when there is one.
    void MarkConflicts(DeviceKind kind, const DeviceRecord& record, bool& conflict);

    DeviceStore& m_store;
    CycleWindow& m_window;
};

}  // namespace korvo
