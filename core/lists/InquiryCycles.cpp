#include "lists/InquiryCycles.h"

#include <algorithm>
#include <cctype>
#include <mutex>

#include "texts/StringTable.h"
#include "files/DiagLog.h"
#include "model/DottedAddress.h"

namespace korvo {

namespace {

// The cycles are the main window's part of the work; their log entries name
// its unit.
constexpr const char* kUnit = "KorvoIPSetupDlg";

// What differs between the camera list and the controller list.
struct ListAccess {
    PageKind page;
    std::size_t shown;
    TextId overflowText;  // "%d cameras (controllers) (more than maximum number) are detected."
    const char* notFound;
    bool (DeviceStore::*has)(const DeviceRecord&) const;
    bool (DeviceStore::*append)(const DeviceRecord&);
    void (DeviceStore::*update)(const DeviceRecord&, UpdateMode);
    bool (DeviceStore::*find)(int, DeviceRecord&) const;
    void (DeviceStore::*copy)(std::vector<DeviceRecord>&) const;
    std::size_t (DeviceStore::*count)() const;
    void (DeviceStore::*setMessage)(int, const std::string&);
};

constexpr ListAccess kCameraList{PageKind::Camera,
                                 InquiryCycles::kShownCameras,
                                 TextId::TooManyCameras,
                                 "Camera no is not found",
                                 &DeviceStore::HasCamera,
                                 &DeviceStore::AppendCamera,
                                 &DeviceStore::UpdateCamera,
                                 &DeviceStore::FindCamera,
                                 &DeviceStore::CopyCameras,
                                 &DeviceStore::CameraCount,
                                 &DeviceStore::SetCameraMessage};

constexpr ListAccess kControllerList{PageKind::Controller,
                                     InquiryCycles::kShownControllers,
                                     TextId::TooManyControllers,
                                     "Controller no is not found",
                                     &DeviceStore::HasController,
                                     &DeviceStore::AppendController,
                                     &DeviceStore::UpdateController,
                                     &DeviceStore::FindController,
                                     &DeviceStore::CopyControllers,
                                     &DeviceStore::ControllerCount,
                                     &DeviceStore::SetControllerMessage};

// The list a record of that kind belongs to; every kind that is not a
// camera is kept with the controllers.
const ListAccess& ListOf(DeviceKind kind)
{
    return kind == DeviceKind::Camera ? kCameraList : kControllerList;
}

// States that exempt a record from being marked as conflicting.
bool IsExemptFromConflict(int state)
{
    return state == kStatusNameInvalid || state == kStatusNameReserved || state == kStatusIpInvalid;
}

// States another device keeps when it shares the address.
bool KeepsOwnState(int state)
{
    return state == kStatusAddressConflict || state == kStatusReadOnly || state == kStatusAnsweredTwice ||
           IsExemptFromConflict(state);
}

std::string LowerText(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string Formatted(TextId textId, int value)
{
    char text[256];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::snprintf(text, sizeof text, LoadText(textId).c_str(), value);
#pragma GCC diagnostic pop
    return text;
}

}  // namespace

InquiryCycles::InquiryCycles(DeviceStore& store, platform::SemaphoreLock& replyQueueLock, CycleWindow& window)
    : m_store(store), m_replyQueueLock(replyQueueLock), m_window(window)
{
}

// ---- network inquiry ----

void InquiryCycles::StartStartupInquiry()
{
    m_controllerChoiceStale = true;
    m_store.ClearCameras();
    m_store.ClearControllers();
    std::lock_guard<platform::SemaphoreLock> guard(m_replyQueueLock);
    m_store.ClearReplyQueue();
    m_store.FilterDirectory(DirectoryFilter::All);
}

bool InquiryCycles::StartPageInquiry()
{
    const PageKind active = Active();
    if (active != PageKind::Camera && active != PageKind::Controller) {
        return false;
    }
    const bool cameraPage = active == PageKind::Camera;
    m_acceptAllKinds = false;
    m_controllerChoiceStale = true;
    if (cameraPage) {
        m_store.ClearCameras();
    } else {
        m_store.ClearControllers();
    }
    // Rows merged since the page emptied itself stand for records that are
    // gone now; the new replies list those devices again.
    m_window.ClearDevices(active);
    std::lock_guard<platform::SemaphoreLock> guard(m_replyQueueLock);
    m_store.ClearReplyQueue();
    m_store.FilterDirectory(cameraPage ? DirectoryFilter::Cameras : DirectoryFilter::All);
    return true;
}

void InquiryCycles::StartSiteInquiry()
{
    m_acceptAllKinds = true;
    m_controllerChoiceStale = true;
    m_store.ClearCameras();
    m_store.ClearControllers();
    m_window.ClearDevices(PageKind::Camera);
    m_window.ClearDevices(PageKind::Controller);
    std::lock_guard<platform::SemaphoreLock> guard(m_replyQueueLock);
    m_store.ClearReplyQueue();
    m_store.FilterDirectory(DirectoryFilter::All);
}

void InquiryCycles::MergeReplies()
{
    std::vector<DeviceRecord> queue;
    {
        std::lock_guard<platform::SemaphoreLock> guard(m_replyQueueLock);
        m_store.CopyReplyQueue(queue);
    }
    for (const DeviceRecord& reply : queue) {
        if (reply.pending == 0) {
            continue;
        }
        const DeviceKind kind = KindOfModel(reply.model);
        if (kind != DeviceKind::Other) {
            const ListAccess& list = ListOf(kind);
            const bool pageActive = Active() == list.page;
            const std::size_t before = (m_store.*list.count)();
            if ((pageActive || m_acceptAllKinds) && !(m_store.*list.has)(reply) && before <= kDeviceListMax - 1) {
                (m_store.*list.append)(reply);
                const std::size_t n = before + 1;
                if (n <= list.shown) {
                    DeviceRecord added;
                    (m_store.*list.find)(static_cast<int>(n - 1), added);
                    CheckAddressConflict(added);
                    (m_store.*list.find)(static_cast<int>(n - 1), added);  // with the state the check gave it
                    if (pageActive) {
                        m_window.ShowDevice(list.page, added, DeviceRowUpdate::Append);
                    }
                    std::lock_guard<platform::SemaphoreLock> guard(m_replyQueueLock);
                    m_store.AddToDirectory(added);
                } else if (pageActive) {
                    m_window.SetStatusText(2, Formatted(list.overflowText, static_cast<int>(n)));
                }
            } else if ((m_store.*list.has)(reply)) {
                if (reply.state == kStatusAnsweredTwice) {
                    MarkAnsweredTwice(kind, reply.mac);
                }
                // A listed device heard again (through another card): the
                // settings for it leave through that card as well.
                std::lock_guard<platform::SemaphoreLock> guard(m_replyQueueLock);
                m_store.AddDirectoryCards(reply);
            }
        }
        std::lock_guard<platform::SemaphoreLock> guard(m_replyQueueLock);
        m_store.ClearPendingFlag(reply.index);
    }
    m_window.SetStatusText(0, std::to_string(m_store.CameraCount()));
    m_window.SetStatusText(1, std::to_string(m_store.ControllerCount()));
}

void InquiryCycles::MarkAnsweredTwice(DeviceKind kind, const std::string& mac)
{
    const ListAccess& list = ListOf(kind);
    std::vector<DeviceRecord> listed;
    (m_store.*list.copy)(listed);
    for (DeviceRecord& record : listed) {
        if (IsSameMacAddress(record.mac, mac) != kJudgeSameMacAddress || record.state == kStatusAnsweredTwice) {
            continue;
        }
        record.state = kStatusAnsweredTwice;
        (m_store.*list.update)(record, UpdateMode::State);
        if (Active() == list.page && static_cast<std::size_t>(record.index) < list.shown) {
            m_window.ShowDevice(list.page, record, DeviceRowUpdate::RenewMessage);
        }
    }
}

// ---- address conflicts ----

void InquiryCycles::MarkConflicts(DeviceKind kind, const DeviceRecord& record, bool& conflict)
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
            if (Active() == list.page) {
                m_window.ShowDevice(list.page, other, DeviceRowUpdate::RenewMessage);
            }
        }
    }
}

RowCheck InquiryCycles::CheckAddressConflict(DeviceRecord record)
{
    const PageKind active = Active();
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

void InquiryCycles::CheckAddressConflicts(const std::vector<DeviceRecord>& records, std::vector<RowCheck>* results)
{
    const std::size_t count = std::min(records.size(), kShownCameras);
    for (std::size_t i = 0; i < count; ++i) {
        const RowCheck result = CheckAddressConflict(records[i]);
        if (results != nullptr && i < results->size()) {
            (*results)[i] = result;
        }
    }
}

// ---- answers ----

void InquiryCycles::SettingSent(PendingSetting kind, const std::string& mac)
{
    m_pending = kind;
    if (m_owedAnswers.empty()) {
        // A new exchange: the answers of the last one are weighed no more.
        m_answerEvidence.clear();
    }
    if (!mac.empty()) {
        ++m_owedAnswers[LowerText(mac)];
        m_answerEvidence.try_emplace(LowerText(mac));
    }
}

AnswerVerdict InquiryCycles::AnswerVerdictOf(const std::string& mac) const
{
    const auto found = m_answerEvidence.find(LowerText(mac));
    return found == m_answerEvidence.end() ? AnswerVerdict::None : found->second.Verdict();
}

std::string InquiryCycles::AnswerConflictText(const std::string& mac) const
{
    const auto found = m_answerEvidence.find(LowerText(mac));
    if (found == m_answerEvidence.end() || found->second.Verdict() != AnswerVerdict::Conflicting) {
        return {};
    }
    return ConflictReason(found->second, nullptr);
}

void InquiryCycles::MarkAnswersConflict(const DeviceDirectoryEntry& entry)
{
    const DeviceKind kind = KindOfModel(entry.model);
    if (m_pending == PendingSetting::CameraTable && kind == DeviceKind::Controller &&
        entry.index == m_window.TargetControllerIndex()) {
        // The target controller's table setting is not verified: the page's
        // wait, still listening, ends as refused after its frames were
        // acknowledged, which is how the page tells the conflict.
        m_window.PostAnswer(false, entry.index);
        return;
    }
    if (kind == DeviceKind::Other || m_pending != PendingSetting::Network) {
        return;
    }
    const ListAccess& list = ListOf(kind);
    DeviceRecord record;
    if (Active() == list.page && (m_store.*list.find)(entry.index, record)) {
        record.state = kStatusAnswersConflict;
        (m_store.*list.update)(record, UpdateMode::State);
        // Shown at once: the second answer may come after the wait ended.
        if (static_cast<std::size_t>(record.index) < list.shown) {
            m_window.ShowDevice(list.page, record, DeviceRowUpdate::RenewMessage);
        }
    }
}

bool InquiryCycles::TakeOwedAnswer(const std::string& mac)
{
    const auto owed = m_owedAnswers.find(LowerText(mac));
    if (owed == m_owedAnswers.end()) {
        return false;
    }
    if (--owed->second == 0) {
        m_owedAnswers.erase(owed);
    }
    return true;
}

bool InquiryCycles::HandleAnswer(bool acknowledgement, const DeviceDirectoryEntry& entry, const std::string& text)
{
    const auto evidence = m_answerEvidence.find(LowerText(entry.mac));
    if (!TakeOwedAnswer(entry.mac)) {
        if (evidence != m_answerEvidence.end() && evidence->second.Count() > 0) {
            // Not taken, yet weighed: a second, different answer to this
            // exchange's setting means somebody else answered as well.
            const bool before = evidence->second.Verdict() == AnswerVerdict::Conflicting;
            evidence->second.Add(acknowledgement, text);
            if (!before && evidence->second.Verdict() == AnswerVerdict::Conflicting) {
                WriteDiagnostic(KORVO_WHERE(kUnit, CRLog::kSymptom),
                                "[RCV]%s from %.17s, a second, different answer: the setting is not verified.",
                                acknowledgement ? "ACK" : "NAK", entry.mac.c_str());
                MarkAnswersConflict(entry);
                return false;
            }
        }
        WriteDiagnostic(KORVO_WHERE(kUnit, CRLog::kSymptom), "[RCV]%s from %.17s, which owes no answer: ignored.",
                        acknowledgement ? "ACK" : "NAK", entry.mac.c_str());
        return false;
    }
    if (evidence != m_answerEvidence.end()) {
        evidence->second.Add(acknowledgement, text);
    }
    const PageKind active = Active();
    if (active == PageKind::None) {
        return true;
    }
    const DeviceKind kind = KindOfModel(entry.model);
    const int index = entry.index;
    const DeviceStatus outcome = acknowledgement ? kStatusSetupSucceeded : kStatusSetupFailed;

    if (m_pending == PendingSetting::Network) {
        const ListAccess& list = ListOf(kind);
        (m_store.*list.setMessage)(index, text);
        // Only the record of the answering device's own kind is marked, and
        // only while its page is shown.
        DeviceRecord record;
        if (kind != DeviceKind::Other && active == list.page && (m_store.*list.find)(index, record)) {
            record.state = outcome;
            (m_store.*list.update)(record, UpdateMode::State);
        }
        if (active == PageKind::Controller) {
            if (!acknowledgement) {
                WriteDiagnostic(KORVO_WHERE(kUnit, CRLog::kFailure), "Detail message:%.1024s", text.c_str());
            }
            m_window.PostAnswer(acknowledgement, index);
        }
    } else if (m_pending == PendingSetting::CameraTable) {
        if (kind == DeviceKind::Controller) {
            m_store.SetCameraTableMessage(index, text);
            // Only an answer of the target controller goes on to the page,
            // where it releases the table setting wait of the current frame.
            if (index == m_window.TargetControllerIndex()) {
                m_window.PostAnswer(acknowledgement, index);
            }
        }
    }
    if (acknowledgement) {
        m_window.SendAcknowledgement(index, text);
    }
    return true;
}

// ---- camera tables ----

void InquiryCycles::StartTableInquiry()
{
    const int target = m_window.TargetControllerIndex();
    if (target >= 0 && target < kTableControllers) {
        m_store.ClearCameraTable(target);
        m_tableReadSlot = target;
    }
}

void InquiryCycles::EndTableRead(int slot)
{
    if (slot == m_tableReadSlot) {
        m_tableReadSlot = kNoTableRead;
    }
}

void InquiryCycles::HandleTableReply(int slot, std::uint32_t round, const ReceptionTable* reception)
{
    if (Active() == PageKind::None || slot != m_window.TargetControllerIndex() || reception == nullptr) {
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
        WriteDiagnostic(KORVO_WHERE(kUnit, CRLog::kSymptom), "[RCV]Camera table page after the read ended: ignored.");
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

void InquiryCycles::ReevaluateTable(int slot)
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

// ---- data requests ----

void InquiryCycles::StoreRecords(const std::vector<DeviceRecord>& records, DeviceKind kind)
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

void InquiryCycles::StoreTable(const std::vector<CameraTableEntry>& entries, int slot)
{
    const std::size_t kept = std::min<std::size_t>(entries.size(), kCameraTableRows);
    std::vector<CameraTableEntry> table(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(kept));
    table.resize(kCameraTableRows);
    m_store.StoreCameraTable(table, slot);
    EndTableRead(slot);
}

void InquiryCycles::StoreTableEntry(const CameraTableEntry& entry, int slot)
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

void InquiryCycles::StoreRowStatus(const DeviceRecord& record)
{
    const PageKind active = Active();
    if (active == PageKind::Camera) {
        m_store.UpdateCamera(record, UpdateMode::State);
    } else if (active == PageKind::Controller) {
        m_store.UpdateController(record, UpdateMode::State);
    }
}

void InquiryCycles::ClearTableRows(int slot, const std::vector<int>& tableIndexes)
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

bool InquiryCycles::GetRecord(DeviceKind kind, int index, DeviceRecord& out) const
{
    const ListAccess& list = ListOf(kind);
    DeviceRecord found;
    if (!(m_store.*list.find)(index, found)) {
        WriteDiagnostic(KORVO_WHERE(kUnit, CRLog::kSymptom), "%s", list.notFound);
        return false;
    }
    out = found;
    return true;
}

int InquiryCycles::ListRowStatus(int recordIndex) const
{
    const PageKind active = Active();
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

int InquiryCycles::TableRowStatus(int selectedController, int tableIndex) const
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

int InquiryCycles::CanEditCell(int column, const std::string& rowVersion) const
{
    const PageKind active = Active();
    if (active != PageKind::Camera && active != PageKind::Controller) {
        return 1;
    }
    if (column == 4 || column == 5) {
        return TakesMaskAndGateway(rowVersion) != 0 ? 1 : 0;
    }
    return 1;
}

std::vector<CameraChoiceItem> InquiryCycles::CameraChoices(int column,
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

std::vector<DeviceRecord> InquiryCycles::CamerasInRange(const CameraAddressRange& range) const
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

void InquiryCycles::UsedAddresses(bool forCameraPage, std::vector<std::string>& out) const
{
    if (forCameraPage) {
        m_store.UsedControllerAddresses(out);
    } else {
        m_store.UsedCameraAddresses(out);
    }
}

}  // namespace korvo
