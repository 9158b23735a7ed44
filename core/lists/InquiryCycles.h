// The main window's side of the inquiry and apply cycles, without any
// window: starting network inquiries, merging network replies into the
// device lists, the address conflict check, answers to setting requests,
// camera table replies and their re-evaluation, and the data the pages ask
// for. The main window owns one InquiryCycles and hands it the data store,
// the reply queue lock and a CycleWindow through which the cycles reach the
// pages and the status bar.
//
// Everything runs on the user-interface thread; the reply queue and the
// device directory are only touched while holding the reply queue lock.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "messages/MessageRecords.h"
#include "store/DeviceStore.h"
#include "model/AnswerEvidence.h"
#include "model/DeviceModel.h"
#include "model/DeviceRecord.h"
#include "model/RowCheck.h"
#include "platform/thread/Sync.h"
#include "validation/Validator.h"

namespace korvo {

// The kind of the setting request sent last; kept until the next one.
enum class PendingSetting { None = 0, Network = 1, CameraTable = 2 };

// What the cycles need of the window around them.
class CycleWindow {
public:
    virtual ~CycleWindow() = default;
    virtual PageKind ShownPage() const = 0;
    // The Camera Table page's target controller index (the controller whose
    // table is being read or written).
    virtual int TargetControllerIndex() const = 0;
    // Hands a device record to a list page (sent).
    virtual void ShowDevice(PageKind page, const DeviceRecord& record, DeviceRowUpdate how) = 0;
    // Empties a list page's rows. A page inquiry does so when it empties the
    // page's list in the store, so that no row stays for a record that is
    // gone (one merged between the page's own emptying and its inquiry).
    virtual void ClearDevices(PageKind page) = 0;
    virtual void SetStatusText(int pane, const std::string& text) = 0;
    // The forwards of an answer to the active page: the posted one with the
    // device index, and the sent acknowledgement with its text.
    virtual void PostAnswer(bool acknowledgement, int index) = 0;
    virtual void SendAcknowledgement(int index, const std::string& text) = 0;
    // A camera table reply of the target controller was handled (sent to the
    // active page as UWM_WAIT_RESPONSE 0).
    virtual void TableReplyHandled() = 0;
};

class InquiryCycles : private Validator {
public:
    // Cameras and controllers shown, conflict-checked and offered to the
    // Camera Table page.
    static constexpr std::size_t kShownCameras = 112;
    static constexpr std::size_t kShownControllers = 5;

    InquiryCycles(DeviceStore& store, platform::SemaphoreLock& replyQueueLock, CycleWindow& window);

    bool AcceptAllDeviceKinds() const { return m_acceptAllKinds; }
    bool ControllerChoiceStale() const { return m_controllerChoiceStale; }
    void ClearControllerChoiceStale() { m_controllerChoiceStale = false; }
    PendingSetting Pending() const { return m_pending; }

    // ---- network inquiry ----
    // Start-up form: both lists, the reply queue and the directory emptied.
    void StartStartupInquiry();
    // Started by the active page; false (nothing changed) when the Camera
    // Table page is active, and then the frame is not sent.
    bool StartPageInquiry();
    // The site check's discovery: both lists and both pages emptied, and
    // every kind of device taken until the next page inquiry.
    void StartSiteInquiry();
    // Merges the pending records of the reply queue (UWM_NETWORK_INFO).
    void MergeReplies();

    // ---- settings ----
    // A setting request of that kind went out to the device with this MAC
    // address (SettingRequestMac of the frame): one answer from it is
    // awaited, however late it comes.
    void SettingSent(PendingSetting kind, const std::string& mac);
    // UWM_ACK / UWM_NAK from the receive thread. Taken only from a device
    // that still owes an answer to a setting sent to it; any other answer
    // (to nothing sent, or a second one to the same request), forged or
    // stray, is logged and changes nothing. True when the answer was taken.
    // Tested in: tests/core/lists/test_inquiry_cycles.cpp (Cycles.AnswersAreTakenOnlyFromDevicesOwingOne).
    bool HandleAnswer(bool acknowledgement, const DeviceDirectoryEntry& entry, const std::string& text);
    // Every answer of a device to the settings of this exchange (from the
    // first setting sent after all answers were in) is weighed: a second,
    // different one, although not taken, makes its verdict Conflicting and
    // marks its row kStatusAnswersConflict (model/AnswerEvidence.h).
    AnswerVerdict AnswerVerdictOf(const std::string& mac) const;
    // The conflict in words (English, notes as received); empty when none.
    std::string AnswerConflictText(const std::string& mac) const;

    // ---- address conflicts ----
    // AddressConflict when another device or this computer has the record's
    // address (the record's state is then stored as kStatusAddressConflict),
    // else Passed.
    RowCheck CheckAddressConflict(DeviceRecord record);
    // At most 112 records, in order; each result goes to (*results)[i] when
    // results is given and holds an element i (never beyond its size).
    void CheckAddressConflicts(const std::vector<DeviceRecord>& records, std::vector<RowCheck>* results);

    // ---- camera tables ----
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
    // Tested in: tests/core/lists/test_inquiry_cycles.cpp (Cycles.APageAfterTheReadEndedLeavesTheTableAlone).
    void HandleTableReply(int slot, std::uint32_t round, const ReceptionTable* reception);
    void ReevaluateTable(int slot);

    // ---- data requests of the pages ----
    // Records whose index is below the list's count replace the stored ones.
    void StoreRecords(const std::vector<DeviceRecord>& records, DeviceKind kind);
    // The first at most 112 entries, the rest zero, become the slot's table.
    void StoreTable(const std::vector<CameraTableEntry>& entries, int slot);
    void StoreTableEntry(const CameraTableEntry& entry, int slot);
    // On the active list page, the record with the same index takes its state.
    void StoreRowStatus(const DeviceRecord& record);
    // The stored entries with these table indexes lose camera name, MAC
    // address, IP address, subnet mask and state; the table is stored again.
    void ClearTableRows(int slot, const std::vector<int>& tableIndexes);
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
    static constexpr int kNoTableRead = -1;

    PageKind Active() const { return m_window.ShownPage(); }
    void EndTableRead(int slot);
    // True (and one fewer owed) when the device owes an answer.
    bool TakeOwedAnswer(const std::string& mac);
    void MarkConflicts(DeviceKind kind, const DeviceRecord& record, bool& conflict);
    // The listed device with this MAC address: state kStatusAnsweredTwice,
    // its row renewed on the shown page.
    void MarkAnsweredTwice(DeviceKind kind, const std::string& mac);
    // A second, different answer from a device that owes none: its row is
    // marked kStatusAnswersConflict while its page is shown.
    void MarkAnswersConflict(const DeviceDirectoryEntry& entry);

    DeviceStore& m_store;
    platform::SemaphoreLock& m_replyQueueLock;
    CycleWindow& m_window;
    bool m_acceptAllKinds = true;
    bool m_controllerChoiceStale = false;
    PendingSetting m_pending = PendingSetting::None;
    // Per device (MAC address in lower case), the answers still owed to the
    // setting requests sent to it.
    std::map<std::string, int> m_owedAnswers;
    // Per device (MAC address in lower case), every answer since its first
    // setting of this exchange.
    std::map<std::string, AnswerEvidence> m_answerEvidence;
    // The controller slot whose table a read is filling; kNoTableRead when
    // none is.
    int m_tableReadSlot = kNoTableRead;
};

}  // namespace korvo
