// The pages' data requests to the main window, answered from the store: the
// records they hand back, a row's state and status, which cells may be
// edited (the gateway rule), the cameras offered in the Camera Table page's
// choice lists and Auto assign, and the addresses IP assign skips. Runs on
// the user-interface thread.
#pragma once

#include <string>
#include <vector>

#include "lists/CycleWindow.h"
#include "messages/MessageRecords.h"
#include "model/DeviceModel.h"
#include "model/DeviceRecord.h"
#include "store/DeviceStore.h"
#include "validation/Validator.h"

namespace korvo {

class PageRequests : private Validator {
public:
    PageRequests(DeviceStore& store, CycleWindow& window);

    // Records whose index is below the list's count replace the stored ones.
    void StoreRecords(const std::vector<DeviceRecord>& records, DeviceKind kind);
    // On the active list page, the record with the same index takes its state.
    void StoreRowStatus(const DeviceRecord& record);
    // Copy of the record with that index; false (and a diagnostic log entry)
    // when there is none.
    bool GetRecord(DeviceKind kind, int index, DeviceRecord& out) const;
    // Status of a row of the active page. List pages: recordIndex is the
    // row's item data (-1: no row). Camera Table page: the selected
    // controller's index and the row's table index.
    int ListRowStatus(int recordIndex) const;
    int TableRowStatus(int selectedController, int tableIndex) const;
    // 1 when the cell may be edited: on the list pages the subnet mask and
    // gateway columns (4, 5) follow the version rule of the row's software
    // version; everything else 1.
    int CanEditCell(int column, const std::string& rowVersion) const;
    // Choice items of column 2 (name), 3 (MAC address) or 4 (IP address)
    // from cameras already in the page's order; empty texts are left out.
    std::vector<CameraChoiceItem> CameraChoices(int column, const std::vector<DeviceRecord>& orderedCameras) const;
    std::vector<DeviceRecord> CamerasInRange(const CameraAddressRange& range) const;
    // Camera page (forCameraPage): the controllers' addresses; Controller
    // page: the cameras'; then the computer's own address.
    void UsedAddresses(bool forCameraPage, std::vector<std::string>& out) const;

private:
    DeviceStore& m_store;
    CycleWindow& m_window;
};

}  // namespace korvo
