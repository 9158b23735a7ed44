// The main window's side of the inquiry and apply cycles, without any
// window. This unit decides the network inquiries and the merge of network
// replies into the device lists; the rest is each in a unit of its own,
// which InquiryCycles holds and hands through:
//   AddressConflicts.h  the address conflict check
//   SettingAnswers.h    answers to setting requests and their verdict
//   CameraTables.h      camera table reads, replies, re-evaluation and edits
//   PageRequests.h      the data the pages ask for (records, row status,
//                       edit permission, choices, used addresses)
// The main window owns one InquiryCycles and hands it the data store, the
// reply queue lock and a CycleWindow through which the cycles reach the
// pages and the status bar.
//
// Everything runs on the user-interface thread; the reply queue and the
// device directory are only touched while holding the reply queue lock.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "lists/AddressConflicts.h"
#include "lists/CameraTables.h"
#include "lists/CycleWindow.h"
#include "lists/DeviceLists.h"
#include "lists/PageRequests.h"
#include "lists/SettingAnswers.h"
#include "messages/MessageRecords.h"
#include "model/AnswerEvidence.h"
#include "model/DeviceModel.h"
#include "model/DeviceRecord.h"
#include "model/RowCheck.h"
#include "platform/thread/Sync.h"
#include "store/DeviceStore.h"
#include "validation/Validator.h"

namespace korvo {

class InquiryCycles : private Validator {
public:
    // Cameras and controllers shown, conflict-checked and offered to the
    // Camera Table page (lists/DeviceLists.h).
    static constexpr std::size_t kShownCameras = korvo::kShownCameras;
    static constexpr std::size_t kShownControllers = korvo::kShownControllers;

    InquiryCycles(DeviceStore& store, platform::SemaphoreLock& replyQueueLock, CycleWindow& window);

    bool AcceptAllDeviceKinds() const { return m_acceptAllKinds; }
    bool ControllerChoiceStale() const { return m_controllerChoiceStale; }
    void ClearControllerChoiceStale() { m_controllerChoiceStale = false; }
    PendingSetting Pending() const { return m_answers.Pending(); }

    // ---- network inquiry ----
    // Start-up form: both lists, the reply queue and the directory emptied.
    void StartStartupInquiry();
    // Started by the active page; false (nothing changed) when the Camera
    // Table page is active, and then the frame is not sent.
    bool StartPageInquiry();
    // The site check's discovery: both lists and both pages emptied, and
    // every kind of device taken until the next page inquiry.
    void StartSiteInquiry();
    // Merges the pending records of the reply queue (UWM_NETWORK_INFO): a
    // new device of a shown kind is appended and conflict-checked, a listed
    // one heard again adds its card, one answered for twice is marked.
    void MergeReplies();

    // ---- settings (SettingAnswers.h) ----
    void SettingSent(PendingSetting kind, const std::string& mac) { m_answers.SettingSent(kind, mac); }
    bool HandleAnswer(bool acknowledgement, const DeviceDirectoryEntry& entry, const std::string& text)
    {
        return m_answers.HandleAnswer(acknowledgement, entry, text);
    }
    AnswerVerdict AnswerVerdictOf(const std::string& mac) const { return m_answers.AnswerVerdictOf(mac); }
    std::string AnswerConflictText(const std::string& mac) const { return m_answers.AnswerConflictText(mac); }

    // ---- address conflicts (AddressConflicts.h) ----
    RowCheck CheckAddressConflict(DeviceRecord record) { return m_conflicts.CheckAddressConflict(std::move(record)); }
    void CheckAddressConflicts(const std::vector<DeviceRecord>& records, std::vector<RowCheck>* results)
    {
        m_conflicts.CheckAddressConflicts(records, results);
    }

    // ---- camera tables (CameraTables.h) ----
    void StartTableInquiry() { m_tables.StartTableInquiry(); }
    void HandleTableReply(int slot, std::uint32_t round, const ReceptionTable* reception)
    {
        m_tables.HandleTableReply(slot, round, reception);
    }
    void ReevaluateTable(int slot) { m_tables.ReevaluateTable(slot); }
    void StoreTable(const std::vector<CameraTableEntry>& entries, int slot) { m_tables.StoreTable(entries, slot); }
    void StoreTableEntry(const CameraTableEntry& entry, int slot) { m_tables.StoreTableEntry(entry, slot); }
    void ClearTableRows(int slot, const std::vector<int>& tableIndexes) { m_tables.ClearTableRows(slot, tableIndexes); }

    // ---- data requests of the pages (PageRequests.h) ----
    void StoreRecords(const std::vector<DeviceRecord>& records, DeviceKind kind) { m_pages.StoreRecords(records, kind); }
    void StoreRowStatus(const DeviceRecord& record) { m_pages.StoreRowStatus(record); }
    bool GetRecord(DeviceKind kind, int index, DeviceRecord& out) const { return m_pages.GetRecord(kind, index, out); }
    int ListRowStatus(int recordIndex) const { return m_pages.ListRowStatus(recordIndex); }
    int TableRowStatus(int selectedController, int tableIndex) const
    {
        return m_pages.TableRowStatus(selectedController, tableIndex);
    }
    int CanEditCell(int column, const std::string& rowVersion) const { return m_pages.CanEditCell(column, rowVersion); }
    std::vector<CameraChoiceItem> CameraChoices(int column, const std::vector<DeviceRecord>& orderedCameras) const
    {
        return m_pages.CameraChoices(column, orderedCameras);
    }
    std::vector<DeviceRecord> CamerasInRange(const CameraAddressRange& range) const
    {
        return m_pages.CamerasInRange(range);
    }
    void UsedAddresses(bool forCameraPage, std::vector<std::string>& out) const
    {
        m_pages.UsedAddresses(forCameraPage, out);
    }

private:
    PageKind Active() const { return m_window.ShownPage(); }
    // The listed device with this MAC address: state kStatusAnsweredTwice,
    // its row renewed on the shown page.
    void MarkAnsweredTwice(DeviceKind kind, const std::string& mac);

    DeviceStore& m_store;
    platform::SemaphoreLock& m_replyQueueLock;
    CycleWindow& m_window;
    bool m_acceptAllKinds = true;
    bool m_controllerChoiceStale = false;
    AddressConflicts m_conflicts;
    SettingAnswers m_answers;
    CameraTables m_tables;
    PageRequests m_pages;
};

}  // namespace korvo
