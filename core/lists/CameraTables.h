// The camera tables the store holds for the controllers: a read of one
// controller's table and the reply pages it takes, each table row
// re-evaluated against the cameras found (kStatusUnknownCamera), and the
// operator's edits, which end a read so that no later page overwrites them.
// Runs on the user-interface thread.
#pragma once

#include <cstdint>
#include <vector>

#include "lists/CycleWindow.h"
#include "model/DeviceRecord.h"
#include "store/DeviceStore.h"
#include "validation/Validator.h"

namespace korvo {

class CameraTables : private Validator {
public:
    CameraTables(DeviceStore& store, CycleWindow& window);

    // Before a camera table inquiry frame: the target's stored table emptied,
    // and a read of it begins.
    void StartTableInquiry();
    // A reply page was written into the slot's reception table in the given
    // reception round; reception is that table (nullptr: none). A reply of
    // an earlier round (the table was emptied since) is dropped, and so is
    // one that arrives when no read of that slot is going on: a read ends
    // when its table is stored complete, or when the operator edits the
    // slot's table (StoreTable, StoreTableEntry, ClearTableRows), so a late
    // or forged page never overwrites an edit.
    // Tested in: tests/core/lists/test_camera_tables.cpp (Cycles.APageAfterTheReadEndedLeavesTheTableAlone).
    void HandleTableReply(int slot, std::uint32_t round, const ReceptionTable* reception);
    // Each row with a MAC address: kStatusUnknownCamera unless one of the
    // first 112 cameras listed has its MAC and IP address.
    void ReevaluateTable(int slot);

    // The first at most 112 entries, the rest zero, become the slot's table.
    void StoreTable(const std::vector<CameraTableEntry>& entries, int slot);
    void StoreTableEntry(const CameraTableEntry& entry, int slot);
    // The stored entries with these table indexes lose camera name, MAC
    // address, IP address, subnet mask and state; the table is stored again.
    void ClearTableRows(int slot, const std::vector<int>& tableIndexes);

private:
    static constexpr int kNoTableRead = -1;

    void EndTableRead(int slot);

    DeviceStore& m_store;
    CycleWindow& m_window;
    // The controller slot whose table a read is filling; kNoTableRead when
    // none is.
    int m_tableReadSlot = kNoTableRead;
};

}  // namespace korvo
