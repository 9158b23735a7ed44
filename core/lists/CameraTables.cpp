#include "lists/CameraTables.h"

#include <algorithm>

#include "files/DiagLog.h"
#include "lists/DeviceLists.h"

namespace korvo {

CameraTables::CameraTables(DeviceStore& store, CycleWindow& window) : m_store(store), m_window(window) {}

void CameraTables::StartTableInquiry()
{
    const int target = m_window.TargetControllerIndex();
    if (target >= 0 && target < kTableControllers) {
        m_store.ClearCameraTable(target);
        m_tableReadSlot = target;
    }
}

void CameraTables::EndTableRead(int slot)
{
    if (slot == m_tableReadSlot) {
        m_tableReadSlot = kNoTableRead;
    }
}

void CameraTables::HandleTableReply(int slot, std::uint32_t round, const ReceptionTable* reception)
{
    if (m_window.ShownPage() == PageKind::None || slot != m_window.TargetControllerIndex() || reception == nullptr) {
        return;
    }
    const ReceptionTable copy = *reception;
    if (copy.round != round) {
        // Unpacked before the reception table was emptied for a new read (a
        // late answer to the previous read): its rows are gone, and it does
        // not answer the frame the wait is waiting for.
        return;
    }
    if (slot != m_tableReadSlot) {
        // The read is over (its table was stored, or the operator has edited
        // the table since): a page arriving now, late or forged, would
        // overwrite what the operator sees and edits.
        WriteDiagnostic(KORVO_WHERE(kCyclesUnit, CRLog::kSymptom), "[RCV]Camera table page after the read ended: ignored.");
        return;
    }
    const bool complete =
        std::all_of(copy.rows.begin(), copy.rows.end(), [](const CameraTableEntry& row) { return row.flag == 1; });
    if (complete) {
        m_store.StoreCameraTable(copy.rows, slot);
        ReevaluateTable(slot);
        EndTableRead(slot);
    }
    m_window.TableReplyHandled();
}

void CameraTables::ReevaluateTable(int slot)
{
    std::vector<CameraTableEntry> table;
    m_store.CopyCameraTable(slot, table);
    if (table.empty()) {
        return;
    }
    std::vector<DeviceRecord> cameras;
    m_store.CopyCameras(cameras);
    if (cameras.size() > kShownCameras) {
        cameras.resize(kShownCameras);
    }
    for (CameraTableEntry& entry : table) {
        if (entry.mac.empty()) {
            continue;
        }
        const bool known = std::any_of(cameras.begin(), cameras.end(), [&](const DeviceRecord& camera) {
            return IsSameMacAddress(camera.mac, entry.mac) == kJudgeSameMacAddress &&
                   IsSameIpAddress(camera.ip, entry.ip) == kJudgeSameIpAddress;
        });
        entry.state = known ? kStatusNone : kStatusUnknownCamera;
    }
    m_store.StoreCameraTable(table, slot);
}

void CameraTables::StoreTable(const std::vector<CameraTableEntry>& entries, int slot)
{
    const std::size_t kept = std::min<std::size_t>(entries.size(), kCameraTableRows);
    std::vector<CameraTableEntry> table(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(kept));
    table.resize(kCameraTableRows);
    m_store.StoreCameraTable(table, slot);
    EndTableRead(slot);
}

void CameraTables::StoreTableEntry(const CameraTableEntry& entry, int slot)
{
    if (slot < 0 || slot >= kTableControllers || entry.tableIndex < 0 || entry.tableIndex >= kCameraTableRows) {
        return;
    }
    EndTableRead(slot);
    std::vector<CameraTableEntry> table;
    m_store.CopyCameraTable(slot, table);
    if (table.size() == static_cast<std::size_t>(kCameraTableRows)) {
        table[static_cast<std::size_t>(entry.tableIndex)] = entry;
        m_store.StoreCameraTable(table, slot);
    }
}

void CameraTables::ClearTableRows(int slot, const std::vector<int>& tableIndexes)
{
    if (slot < 0 || slot >= kTableControllers) {
        return;
    }
    EndTableRead(slot);
    std::vector<CameraTableEntry> table;
    m_store.CopyCameraTable(slot, table);
    if (table.empty()) {
        return;
    }
    for (int k : tableIndexes) {
        if (k < 0 || static_cast<std::size_t>(k) >= table.size()) {
            continue;
        }
        CameraTableEntry& entry = table[static_cast<std::size_t>(k)];
        entry.name.clear();
        entry.mac.clear();
        entry.ip = {};
        entry.mask = {};
        entry.state = kStatusNone;
    }
    m_store.StoreCameraTable(table, slot);
}

}  // namespace korvo
