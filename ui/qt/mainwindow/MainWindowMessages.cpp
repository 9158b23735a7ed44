// The main window's message handling: notifications of the UDP client and
// its receive thread, the response wait's frames, the pages' data requests,
// and what the inquiry cycles ask of the window.
#include "ui/qt/mainwindow/MainWindow.h"
#include "ui/qt/widgets/WaitDialog.h"

#include <QLabel>
#include <QTimer>

#include <mutex>

#include "ui/qt/camtable/CameraTablePage.h"
#include "lists/InquiryCycles.h"
#include "messages/MessageDispatch.h"
#include "store/DeviceStore.h"
#include "ui/qt/pages/CameraListPage.h"
#include "ui/qt/pages/ControllerListPage.h"
#include "protocol/Frames.h"
#include "protocol/Simulation.h"
#include "protocol/UdpClient.h"
#include "site/SiteFindingsView.h"
#include "ui/qt/mainwindow/SiteStation.h"

namespace korvo {

// ---- messages ----

platform::LResult MainWindow::HandleMessage(unsigned message, platform::WParam wParam, platform::LParam lParam)
{
    switch (message) {
    // Notifications of the UDP client and its receive thread.
    KORVO_ON(msg::NetworkInfoQueued)
        m_cycles->MergeReplies();
        return 0;
    KORVO_ON(msg::ReceiveFailed, reopened) {
        // Nothing the operator did is lost: receiving goes on.
        SetStatusText(2, LoadText(reopened ? TextId::ReceiveErrorReopened : TextId::ReceiveErrorRetrying));
        return 0;
    }
    KORVO_ON(msg::LogPruned, earlierRuns) {
        // Said once the flood reaches the log of earlier runs: what is gone
        // is the history an operator might still look for.
        if (earlierRuns && !m_logPruneShown) {
            m_logPruneShown = true;
            SetStatusText(2, LoadText(TextId::LogPruned));
        }
        return 0;
    }
    KORVO_ON(msg::CameraTableReply, [slot, round]) {
        if (m_site->ReadingTables()) {
            return 0;  // the Site menu's read takes its pages itself
        }
        const bool wasComplete = m_store->CameraTableRowCount(slot) == kCameraTableRows;
        m_cycles->HandleTableReply(slot, round, m_udp->GetReceptionTable(slot));
        if (!wasComplete && slot >= 0 && slot < kTableControllers &&
            m_store->CameraTableRowCount(slot) == kCameraTableRows) {
            DeviceRecord controller;
            if (m_store->FindController(slot, controller)) {
                m_store->CopyCameraTable(slot, m_tablesAsRead[FindingKey(controller.mac)]);
            }
        }
        return 0;
    }
    KORVO_ON(msg::Ack, [entry, text]) {
        if (entry != nullptr) {
            OnAnswer(true, *entry, text != nullptr ? *text : std::string());
        }
        return 0;
    }
    KORVO_ON(msg::Nak, [entry, text]) {
        if (entry != nullptr) {
            OnAnswer(false, *entry, text != nullptr ? *text : std::string());
        }
        return 0;
    }
    KORVO_ON(msg::GetReplyQueue, out) {
        if (out != nullptr) {
            std::lock_guard<platform::SemaphoreLock> guard(m_replyQueueLock);
            m_store->CopyReplyQueue(*out);
        }
        return 0;
    }
    KORVO_ON(msg::SimulateNetworkReplies)
        m_simulation->SimulateNetworkReplies();
        return 0;
    KORVO_ON(msg::SimulateCameraTableReply)
        m_simulation->SimulateCameraTablePage(m_tablePage->TargetControllerIndex());
        return 0;

    // Send requests of the response wait.
    KORVO_ON(msg::SendNetworkInquiry, frame) {
        if (frame != nullptr && m_cycles->StartPageInquiry()) {
            ReportSend(m_udp->SendNetworkInquiry(*frame));
        }
        return 0;
    }
    KORVO_ON(msg::SendNetworkSetting, frame) {
        if (frame != nullptr) {
            m_cycles->SettingSent(PendingSetting::Network, SettingRequestMac(*frame));
            RecordSettingSent(*frame);
            ReportSend(m_udp->SendNetworkSetting(*frame));
        }
        return 0;
    }
    KORVO_ON(msg::SendCameraTableInquiry, frame) {
        if (frame != nullptr) {
            m_cycles->StartTableInquiry();
            ReportSend(m_udp->SendCameraTableInquiry(*frame));
        }
        return 0;
    }
    KORVO_ON(msg::SendCameraTableSetting, frame) {
        if (frame != nullptr) {
            m_cycles->SettingSent(PendingSetting::CameraTable, SettingRequestMac(*frame));
            RecordTableRowsSent(*frame);
            ReportSend(m_udp->SendCameraTableSetting(*frame));
        }
        return 0;
    }

    // Requests of the pages.
    KORVO_ON(msg::ClearCameraTableBuffers)
        m_udp->ClearReceptionTables();
        return 0;
    KORVO_ON(msg::StoreCameras, records) {
        if (records != nullptr) {
            CompleteJournal(true);  // the page stores its list after the exchange
            m_cycles->StoreRecords(*records, DeviceKind::Camera);
        }
        return 0;
    }
    KORVO_ON(msg::StoreControllers, records) {
        if (records != nullptr) {
            CompleteJournal(true);  // the page stores its list after the exchange
            m_cycles->StoreRecords(*records, DeviceKind::Controller);
        }
        return 0;
    }
    KORVO_ON(msg::StoreCameraTable, [entries, slot]) {
        if (entries != nullptr) {
            m_cycles->StoreTable(*entries, slot);
        }
        return 0;
    }
    KORVO_ON(msg::GetCameras, out) {
        if (out != nullptr) {
            m_store->CopyCameras(*out);
        }
        return 0;
    }
    KORVO_ON(msg::GetControllers, out) {
        if (out != nullptr) {
            m_store->CopyControllers(*out);
        }
        return 0;
    }
    KORVO_ON(msg::GetCameraChoices, [column, out]) {
        if (out != nullptr) {
            std::vector<DeviceRecord> cameras;
            m_store->CopyCameras(cameras);
            m_tablePage->OrderCameras(cameras, column == 4);
            *out = m_cycles->CameraChoices(column, cameras);
        }
        return 0;
    }
    KORVO_ON(msg::GetCameraTable, [out, slot]) {
        if (out != nullptr) {
            m_store->CopyCameraTable(slot, *out);
        }
        return 0;
    }
    KORVO_ON(msg::GetCameraTableMessage, [slot, out]) {
        if (out != nullptr) {
            *out = m_store->CameraTableMessage(slot);
        }
        return 0;
    }
    KORVO_ON(msg::GetCamera, [index, out]) {
        if (out != nullptr) {
            m_cycles->GetRecord(DeviceKind::Camera, index, *out);
        }
        return 0;
    }
    KORVO_ON(msg::GetController, [index, out]) {
        if (out != nullptr) {
            m_cycles->GetRecord(DeviceKind::Controller, index, *out);
        }
        return 0;
    }
    KORVO_ON(msg::GetCamerasInRange, [range, out]) {
        if (range != nullptr && out != nullptr) {
            *out = m_cycles->CamerasInRange(*range);
        }
        return 0;
    }
    KORVO_ON(msg::GetRowStatus, [row, out]) {
        const platform::LResult status = GetRowStatus(row);
        if (out != nullptr && status != 0) {
            *out = static_cast<std::int32_t>(status);
        }
        return status;
    }
    KORVO_ON(msg::GetUsedAddresses, [out, asking]) {
        if (out != nullptr) {
            m_cycles->UsedAddresses(asking == PageKind::Camera, *out);
        }
        return 0;
    }
    KORVO_ON(msg::ClearCameraTableRows, [slot, flags]) {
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
    KORVO_ON(msg::SetStatusToolTip, [pane, text]) {
        if (pane >= 0 && static_cast<std::size_t>(pane) < m_panes.size()) {
            m_panes[static_cast<std::size_t>(pane)]->setToolTip(QString::fromUtf8(text != nullptr ? *text : std::string()));
        }
        return 0;
    }
    KORVO_ON(msg::SetStatusText, [pane, text]) {
        SetStatusText(pane, text != nullptr ? *text : std::string());
        return 0;
    }
    KORVO_ON(msg::PageStateChanged, state) {
        ApplyPageState(state);
        return 0;
    }
    KORVO_ON(msg::CheckAddressConflicts, [records, results]) {
        if (records != nullptr) {
            m_cycles->CheckAddressConflicts(*records, results);
        }
        return 0;
    }
    KORVO_ON(msg::StoreCameraTableEntry, [entry, slot]) {
        if (entry != nullptr) {
            m_cycles->StoreTableEntry(*entry, slot);
        }
        return 0;
    }
    KORVO_ON(msg::StoreRowStatus, record) {
        if (record != nullptr) {
            m_cycles->StoreRowStatus(*record);
        }
        return 0;
    }
    KORVO_ON(msg::CanEditCell, [cell, out]) {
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
    ReportSend(m_udp->SendNetworkInquiry(frame));
    // As long as a discovery waits: then a list no device answered says so.
    QTimer::singleShot(DeviceListPage::kDiscoveryWaitMs, this, [this] {
        if (m_activePage == m_cameraPage || m_activePage == m_controllerPage) {
            static_cast<DeviceListPage*>(m_activePage)->ShowNothingFound();
        }
    });
}

RowCheck MainWindow::CheckAddressConflict(DeviceRecord record)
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
    if (how == DeviceRowUpdate::Append) {
        CountAnswerInWait(target, WaitMode::NetworkInquiry);
    }
}

void MainWindow::CountAnswerInWait(ListPage* page, WaitMode mode)
{
    if (page != nullptr && page->OpenWait() != nullptr && page->OpenWaitMode() == mode) {
        page->OpenWait()->Send(WaitDialog::kAnswerCountedMessage, 0, 0);
    }
}

void MainWindow::ClearDevices(PageKind page)
{
    (page == PageKind::Camera ? static_cast<DeviceListPage*>(m_cameraPage) : static_cast<DeviceListPage*>(m_controllerPage))
        ->ClearDevices();
}

void MainWindow::OnAnswer(bool acknowledgement, const DeviceDirectoryEntry& entry, const std::string& text)
{
    const bool conflictBefore = m_cycles->AnswerVerdictOf(entry.mac) == AnswerVerdict::Conflicting;
    // The tables written side by side weigh every answer themselves, a
    // stray or second one included.
    m_site->TableAnswer(entry.mac, acknowledgement, text);
    if (m_cycles->HandleAnswer(acknowledgement, entry, text)) {
        CountAnswerInWait(m_activePage, WaitMode::NetworkSetting);
        m_siteChanges.Answered(entry.mac, acknowledgement);
        JournalAnswer(entry.mac, text);
        m_site->Answer(entry.mac, acknowledgement, text);
    }
    if (!conflictBefore && m_cycles->AnswerVerdictOf(entry.mac) == AnswerVerdict::Conflicting) {
        // Conflicting evidence: what the device seemed to acknowledge is
        // not verified, and an exchange waiting for it fails.
        m_siteChanges.NotVerified(entry.mac, m_cycles->AnswerConflictText(entry.mac));
        CompleteJournal(false);  // a change of the last batch becomes not verified
        m_site->AnswersConflict(entry.mac);
    }
}

// Goes to the page that is active now, which need not be the one that sent the setting if the
// operator has switched since. Only the index travels with it; an answer's text goes by
// SendAcknowledgement. With no active page the answer is dropped.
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
    // False tells the page that its wait for the response is over.
    if (m_activePage != nullptr) {
        Send<msg::WaitResponse>(m_activePage->Target(), false);
    }
}

platform::LResult MainWindow::GetRowStatus(int row)
{
    // A table row's status is found by controller and table index, a list row's by its item data
    // alone. In both cases the grid row is translated first, so the status follows the entry and
    // not its position on the screen.
    if (m_activePage == m_tablePage) {
        return m_cycles->TableRowStatus(m_tablePage->SelectedControllerIndex(), m_tablePage->ItemDataOfRow(row));
    }
    if (m_activePage == nullptr) {
        // No page, no status: the GetRowStatus message then leaves the sender's variable as it
        // was.
        return 0;
    }
    return m_cycles->ListRowStatus(m_activePage->ItemDataOfRow(row));
}

}  // namespace korvo
