#include "lists/PageRequests.h"

#include "files/DiagLog.h"
#include "lists/DeviceLists.h"
#include "model/DottedAddress.h"

namespace korvo {

PageRequests::PageRequests(DeviceStore& store, CycleWindow& window) : m_store(store), m_window(window) {}

void PageRequests::StoreRecords(const std::vector<DeviceRecord>& records, DeviceKind kind)
{
    const ListAccess& list = ListOf(kind);
    const std::size_t count = (m_store.*list.count)();
    for (const DeviceRecord& record : records) {
        if (record.index < 0 || static_cast<std::size_t>(record.index) >= count) {
            continue;
        }
        (m_store.*list.update)(record, UpdateMode::Replace);
    }
}

void PageRequests::StoreRowStatus(const DeviceRecord& record)
{
    const PageKind active = m_window.ShownPage();
    if (active == PageKind::Camera) {
        m_store.UpdateCamera(record, UpdateMode::State);
    } else if (active == PageKind::Controller) {
        m_store.UpdateController(record, UpdateMode::State);
    }
}

bool PageRequests::GetRecord(DeviceKind kind, int index, DeviceRecord& out) const
{
    const ListAccess& list = ListOf(kind);
    DeviceRecord found;
    if (!(m_store.*list.find)(index, found)) {
        WriteDiagnostic(KORVO_WHERE(kCyclesUnit, CRLog::kSymptom), "%s", list.notFound);
        return false;
    }
    out = found;
    return true;
}

int PageRequests::ListRowStatus(int recordIndex) const
{
    const PageKind active = m_window.ShownPage();
    if (active != PageKind::Camera && active != PageKind::Controller) {
        return kStatusNone;
    }
    const ListAccess& list = active == PageKind::Camera ? kCameraList : kControllerList;
    DeviceRecord record;
    if ((m_store.*list.count)() == 0 || recordIndex < 0 || !(m_store.*list.find)(recordIndex, record)) {
        return kStatusNone;
    }
    if (record.writable != 1) {
        return kStatusReadOnly;
    }
    return record.state;
}

int PageRequests::TableRowStatus(int selectedController, int tableIndex) const
{
    if (m_store.ControllerCount() == 0) {
        return kStatusNone;
    }
    DeviceRecord controller;
    if (selectedController < 0 || !m_store.FindController(selectedController, controller) ||
        m_store.CameraTableRowCount(selectedController) == 0) {
        return kStatusTableMissing;
    }
    if (controller.writable != 1) {
        return kStatusTableReadOnly;
    }
    return tableIndex < 0 ? kStatusNone : m_store.CameraTableRowState(selectedController, tableIndex);
}

int PageRequests::CanEditCell(int column, const std::string& rowVersion) const
{
    const PageKind active = m_window.ShownPage();
    if (active != PageKind::Camera && active != PageKind::Controller) {
        return 1;
    }
    if (column == 4 || column == 5) {
        return TakesMaskAndGateway(rowVersion) != 0 ? 1 : 0;
    }
    return 1;
}

std::vector<CameraChoiceItem> PageRequests::CameraChoices(int column,
                                                            const std::vector<DeviceRecord>& orderedCameras) const
{
    std::vector<CameraChoiceItem> out;
    for (const DeviceRecord& camera : orderedCameras) {
        std::string text;
        if (column == 2) {
            text = camera.name;
        } else if (column == 3) {
            text = camera.mac;
        } else {
            text = AddressText(camera.ip);
        }
        if (text.empty()) {
            continue;
        }
        out.push_back({camera.index + 1, text.substr(0, 17), camera.mac.substr(0, 17)});
    }
    return out;
}

std::vector<DeviceRecord> PageRequests::CamerasInRange(const CameraAddressRange& range) const
{
    std::vector<DeviceRecord> out;
    const std::uint8_t first[3] = {static_cast<std::uint8_t>(range.start >> 24),
                                   static_cast<std::uint8_t>(range.start >> 16),
                                   static_cast<std::uint8_t>(range.start >> 8)};
    const unsigned low = range.start & 0xFF;
    std::vector<DeviceRecord> cameras;
    m_store.CopyCameras(cameras);
    for (const DeviceRecord& camera : cameras) {
        if (camera.ip[0] == first[0] && camera.ip[1] == first[1] && camera.ip[2] == first[2] && camera.ip[3] >= low &&
            camera.ip[3] <= range.endOctet) {
            out.push_back(camera);
        }
    }
    return out;
}

void PageRequests::UsedAddresses(bool forCameraPage, std::vector<std::string>& out) const
{
    if (forCameraPage) {
        m_store.UsedControllerAddresses(out);
    } else {
        m_store.UsedCameraAddresses(out);
    }
}

}  // namespace korvo
