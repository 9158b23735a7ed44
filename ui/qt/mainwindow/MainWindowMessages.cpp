// The main window's message handling: notifications of the UDP client and
// its receive thread, the response wait's frames, the pages' data requests,
// and what the inquiry cycles ask of the window.
#include "ui/qt/mainwindow/MainWindow.h"

#include <mutex>

#include "ui/qt/camtable/CameraTablePage.h"
#include "lists/InquiryCycles.h"
#include "messages/MessageArgs.h"
#include "store/DeviceStore.h"
#include "ui/qt/pages/CameraListPage.h"
#include "ui/qt/pages/ControllerListPage.h"
#include "protocol/Frames.h"
#include "protocol/Simulation.h"
#include "protocol/UdpClient.h"

namespace korvo {

// ---- messages ----

platform::LResult MainWindow::HandleMessage(unsigned message, platform::WParam wParam, platform::LParam lParam)
{
    switch (message) {
    // Notifications of the UDP client and its receive thread.
    case UWM_NETWORK_INFO:
        m_cycles->MergeReplies();
        return 0;
    case UWM_CAMTABLE_REPLY: {
        const int slot = DecodeW<msg::CamTableReply>(wParam);
        m_cycles->HandleTableReply(slot, m_udp->GetReceptionTable(slot));
        return 0;
    }
    case UWM_ACK:
    case UWM_NAK: {
        const auto [entry, text] = Decode<msg::Ack>(wParam, lParam);
        if (entry != nullptr) {
            m_cycles->HandleAnswer(message == UWM_ACK, *entry, text != nullptr ? *text : std::string());
        }
        return 0;
    }
    case UWM_GET_REPLY_QUEUE:
        if (auto* out = DecodeW<msg::GetReplyQueue>(wParam)) {
            std::lock_guard<platform::SemaphoreLock> guard(m_replyQueueLock);
            m_store->CopyReplyQueue(*out);
        }
        return 0;
    case UWM_SIMULATE_NETWORK_REPLIES:
        m_simulation->SimulateNetworkReplies();
        return 0;
    case UWM_SIMULATE_CAMTABLE_REPLY:
        m_simulation->SimulateCameraTablePage(m_tablePage->TargetControllerIndex());
        return 0;

    // Send requests of the response wait.
    case UWM_SEND_NETWORK_INQUIRY:
        if (const auto* frame = DecodeW<msg::SendNetworkInquiry>(wParam)) {
            if (m_cycles->StartPageInquiry()) {
                m_udp->SendNetworkInquiry(*frame);
            }
        }
        return 0;
    case UWM_SEND_NETWORK_SETTING:
        if (const auto* frame = DecodeW<msg::SendNetworkSetting>(wParam)) {
            m_cycles->SettingSent(PendingSetting::Network);
            m_udp->SendNetworkSetting(*frame);
        }
        return 0;
    case UWM_SEND_CAMTABLE_INQUIRY:
        if (const auto* frame = DecodeW<msg::SendCamTableInquiry>(wParam)) {
            m_cycles->StartTableInquiry();
            m_udp->SendCameraTableInquiry(*frame);
        }
        return 0;
    case UWM_SEND_CAMTABLE_SETTING:
        if (const auto* frame = DecodeW<msg::SendCamTableSetting>(wParam)) {
            m_cycles->SettingSent(PendingSetting::CameraTable);
            m_udp->SendCameraTableSetting(*frame);
        }
        return 0;

    // Requests of the pages.
    case UWM_CLEAR_CAMTABLE_BUFFERS:
        m_udp->ClearReceptionTables();
        return 0;
    case UWM_STORE_CAMERAS:
        if (const auto* records = DecodeW<msg::StoreCameras>(wParam)) {
            m_cycles->StoreRecords(*records, DeviceKind::Camera);
        }
        return 0;
    case UWM_STORE_CONTROLLERS:
        if (const auto* records = DecodeW<msg::StoreControllers>(wParam)) {
            m_cycles->StoreRecords(*records, DeviceKind::Controller);
        }
        return 0;
    case UWM_STORE_CAMTABLE: {
        const auto [entries, slot] = Decode<msg::StoreCamTable>(wParam, lParam);
        if (entries != nullptr) {
            m_cycles->StoreTable(*entries, slot);
        }
        return 0;
    }
    case UWM_GET_CAMERAS:
        if (auto* out = DecodeW<msg::GetCameras>(wParam)) {
            m_store->CopyCameras(*out);
        }
        return 0;
    case UWM_GET_CONTROLLERS:
        if (auto* out = DecodeW<msg::GetControllers>(wParam)) {
            m_store->CopyControllers(*out);
        }
        return 0;
    case UWM_GET_CAMERA_CHOICES: {
        const auto [column, out] = Decode<msg::GetCameraChoices>(wParam, lParam);
        if (out != nullptr) {
            std::vector<DeviceRecord> cameras;
            m_store->CopyCameras(cameras);
            m_tablePage->OrderCameras(cameras, column == 4);
            *out = m_cycles->CameraChoices(column, cameras);
        }
        return 0;
    }
    case UWM_GET_CAMTABLE: {
        const auto [out, slot] = Decode<msg::GetCamTable>(wParam, lParam);
        if (out != nullptr) {
            m_store->CopyCameraTable(slot, *out);
        }
        return 0;
    }
    case UWM_GET_CAMERA:
    case UWM_GET_CONTROLLER: {
        const auto [index, out] = Decode<msg::GetCamera>(wParam, lParam);
        if (out != nullptr) {
            m_cycles->GetRecord(message == UWM_GET_CAMERA ? DeviceKind::Camera : DeviceKind::Controller, index, *out);
        }
        return 0;
    }
    case UWM_GET_CAMERAS_IN_RANGE: {
        const auto [range, out] = Decode<msg::GetCamerasInRange>(wParam, lParam);
        if (range != nullptr && out != nullptr) {
            *out = m_cycles->CamerasInRange(*range);
        }
        return 0;
    }
    case UWM_GET_ROW_STATUS: {
        const auto [row, out] = Decode<msg::GetRowStatus>(wParam, lParam);
        const platform::LResult status = GetRowStatus(row);
        if (out != nullptr && status != 0) {
            *out = static_cast<std::int32_t>(status);
        }
        return status;
    }
    case UWM_GET_USED_ADDRESSES: {
        const auto [out, asking] = Decode<msg::GetUsedAddresses>(wParam, lParam);
        if (out != nullptr) {
            m_cycles->UsedAddresses(asking == PageKind::Camera, *out);
        }
        return 0;
    }
    case UWM_CLEAR_CAMTABLE_ROWS: {
        const auto [slot, flags] = Decode<msg::ClearCamTableRows>(wParam, lParam);
        if (flags != nullptr) {
            std::vector<int> tableIndexes;
            for (int row = 0; row < kCameraTableRows; ++row) {
                if (flags[row] != 0) {
                    tableIndexes.push_back(m_tablePage->ItemDataOfRow(row));
                }
            }
            m_cycles->ClearTableRows(slot, tableIndexes);
        }
        return 0;
    }
    case UWM_SET_STATUS_TEXT: {
        const auto [pane, text] = Decode<msg::SetStatusText>(wParam, lParam);
        SetStatusText(pane, text != nullptr ? *text : std::string());
        return 0;
    }
    case UWM_PAGE_STATE:
        ApplyPageState(DecodeW<msg::PageStateChanged>(wParam));
        return 0;
    case UWM_CHECK_ADDRESS_CONFLICTS: {
        const auto [records, results] = Decode<msg::CheckAddressConflicts>(wParam, lParam);
        if (records != nullptr) {
            m_cycles->CheckAddressConflicts(*records, results);
        }
        return 0;
    }
    case UWM_STORE_CAMTABLE_ENTRY: {
        const auto [entry, slot] = Decode<msg::StoreCamTableEntry>(wParam, lParam);
        if (entry != nullptr) {
            m_cycles->StoreTableEntry(*entry, slot);
        }
        return 0;
    }
    case UWM_STORE_ROW_STATUS:
        if (const auto* record = DecodeW<msg::StoreRowStatus>(wParam)) {
            m_cycles->StoreRowStatus(*record);
        }
        return 0;
    case UWM_CAN_EDIT_CELL: {
        const auto [cell, out] = Decode<msg::CanEditCell>(wParam, lParam);
        const std::string version =
            m_activePage != nullptr ? m_activePage->CellText(cell.row, DeviceListPage::kColVersion) : std::string();
        const platform::LResult editable = m_cycles->CanEditCell(cell.column, version);
        if (out != nullptr) {
            *out = static_cast<std::int32_t>(editable);
        }
        return editable;
    }
    default:
        return 0;
    }
}

// ---- the cycles' view of the window ----

void MainWindow::StartupInquiry()
{
    const std::string frame = BuildNetworkInquiry();
    m_cycles->StartStartupInquiry();
    m_udp->SendNetworkInquiry(frame);
}

int MainWindow::CheckAddressConflict(DeviceRecord record)
{
    return m_cycles->CheckAddressConflict(std::move(record));
}

int MainWindow::TargetControllerIndex() const
{
    return m_tablePage->TargetControllerIndex();
}

void MainWindow::ShowDevice(PageKind page, const DeviceRecord& record, DeviceRowUpdate how)
{
    DeviceListPage* target = page == PageKind::Camera ? static_cast<DeviceListPage*>(m_cameraPage)
                                                      : static_cast<DeviceListPage*>(m_controllerPage);
    Send<msg::NetworkInfo>(target->Target(), record, how);
}

void MainWindow::ClearDevices(PageKind page)
{
    (page == PageKind::Camera ? static_cast<DeviceListPage*>(m_cameraPage) : static_cast<DeviceListPage*>(m_controllerPage))
        ->ClearDevices();
}

void MainWindow::PostAnswer(bool acknowledgement, int index)
{
    if (m_activePage == nullptr) {
        return;
    }
    if (acknowledgement) {
        Post<msg::AckForward>(m_activePage->Target(), index);
    } else {
        Post<msg::NakForward>(m_activePage->Target(), index);
    }
}

void MainWindow::SendAcknowledgement(int index, const std::string& text)
{
    if (m_activePage != nullptr) {
        Send<msg::AckToPage>(m_activePage->Target(), index, text);
    }
}

void MainWindow::TableReplyHandled()
{
    if (m_activePage != nullptr) {
        Send<msg::WaitResponse>(m_activePage->Target(), false);
    }
}

platform::LResult MainWindow::GetRowStatus(int row)
{
    if (m_activePage == m_tablePage) {
        return m_cycles->TableRowStatus(m_tablePage->SelectedControllerIndex(), m_tablePage->ItemDataOfRow(row));
    }
    if (m_activePage == nullptr) {
        return 0;
    }
    return m_cycles->ListRowStatus(m_activePage->ItemDataOfRow(row));
}

}  // namespace korvo
