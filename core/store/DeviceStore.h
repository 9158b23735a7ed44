// The one store of everything known about the devices: the reply queue of
// received network information replies, the camera list, the controller
// list, the device directory, the stored camera tables of controllers 0 to 4
// with their last setting messages, and the PC's own address.
//
// Threads: the reply queue and the device directory are shared with the
// receive thread. Every call marked [lock] must be made while holding the
// owner's reply queue lock (platform::SemaphoreLock); the store does not take
// it itself. Everything else belongs to the user-interface thread only.
//
// The store validates nothing; callers check values before storing. Texts are
// cut to their field widths when they are stored: names 8, MAC addresses 17,
// versions 15, models 31 and messages 1023 characters (longer texts keep
// their first characters).
#pragma once

#include <array>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/DeviceRecord.h"
#include "model/ReplyQueueCopy.h"

namespace korvo {

// Each device list takes at most this many records.
constexpr std::size_t kDeviceListMax = 255;
// Capacity reserved for every list at construction.
constexpr std::size_t kListReserve = 256;

// What UpdateCamera and UpdateController take over from the given record.
enum class UpdateMode {
    Replace = 0,   // the whole record, found by its index
    Settings = 1,  // IP address, subnet mask, gateway and name, at position index
    State = 2,     // the state, at position index
};

// Which entries FilterDirectory removes.
enum class DirectoryFilter {
    All = 0,      // every entry
    Cameras = 1,  // the entries of model "IPCARD"; the others keep their order
};

class DeviceStore {
public:
    DeviceStore();
    virtual ~DeviceStore();
    DeviceStore(const DeviceStore&) = delete;
    DeviceStore& operator=(const DeviceStore&) = delete;

    // ---- reply queue [lock] ----
    // Copies the record, sets its index to the current record count, appends.
    void AppendToReplyQueue(const DeviceRecord& record);
    // Keeps one record per device (reply analysis stores with this). A
    // record whose MAC address (any case) is not in the queue is appended as
    // by AppendToReplyQueue. A repeat with the same values (a device answering
    // through two cards, or twice) of a record merged already (pending 0)
    // replaces it in place: same index, pending 1 again; of a record still
    // pending it changes nothing; either way its cards are added to the
    // record's. A repeat with other values (model, version,
    // addresses, name or write flag) is a second host answering for that
    // MAC address: the first values stay, the record's state becomes
    // kStatusAnsweredTwice and it is pending again, so merging marks the
    // listed device; the return value is then true. The queue never holds
    // two records of one device. With markDiffering false a repeat with
    // other values is taken as one with the same values (the simulated
    // fleet, whose controllers share MAC addresses on purpose).
    bool PutToReplyQueue(const DeviceRecord& record, bool markDiffering = true);
    void ClearReplyQueue();
    // Replaces out's content by a copy of the reply queue.
    void CopyReplyQueue(std::vector<DeviceRecord>& out) const;
    // The same as a shared copy that copies no record (model/ReplyQueueCopy.h);
    // it is let go under the lock as well.
    void CopyReplyQueue(ReplyQueueCopy& out) const;
    // Sets the pending flag of the queue record whose index is index to 0;
    // nothing when there is none.
    void ClearPendingFlag(int index);
    std::size_t ReplyQueueCount() const;

    // ---- camera and controller lists ----
    // Copies the record, sets its index to the current count and pending to 0,
    // appends. Returns false (and stores nothing) when the list already holds
    // kDeviceListMax records.
    bool AppendCamera(const DeviceRecord& record);
    bool AppendController(const DeviceRecord& record);
    // Nothing when record.index is negative or not below the count; other
    // modes than those of UpdateMode: nothing.
    void UpdateCamera(const DeviceRecord& record, UpdateMode mode);
    void UpdateController(const DeviceRecord& record, UpdateMode mode);
    void ClearCameras();
    void ClearControllers();
    void CopyCameras(std::vector<DeviceRecord>& out) const;
    void CopyControllers(std::vector<DeviceRecord>& out) const;
    // Copies the first record whose index equals index; false when none.
    bool FindCamera(int index, DeviceRecord& out) const;
    bool FindController(int index, DeviceRecord& out) const;
    // Index of the first controller with that MAC address (any case), else -1.
    int FindControllerIndex(const std::string& mac) const;
    // True when a device with the record's MAC address (any case) is listed.
    bool HasCamera(const DeviceRecord& record) const;
    bool HasController(const DeviceRecord& record) const;
    // Copies text (cut to 1023 characters) into the message of the first
    // record whose index equals index.
    void SetCameraMessage(int index, const std::string& text);
    void SetControllerMessage(int index, const std::string& text);
    std::size_t CameraCount() const;
    std::size_t ControllerCount() const;
    // Appends "%d.%d.%d.%d" of each of the first 112 cameras (first 5
    // controllers) that out does not hold yet, then the host address without
    // that check.
    void UsedCameraAddresses(std::vector<std::string>& out) const;
    void UsedControllerAddresses(std::vector<std::string>& out) const;

    // ---- device directory [lock] ----
    // Removes the entries of that kind; other kinds: nothing.
    void FilterDirectory(DirectoryFilter kind);
    // Appends {index, model, MAC} and the record's cards unless an entry has
    // that MAC address; then the record's cards are added to the entry's.
    void AddToDirectory(const DeviceRecord& record);
    // Adds the record's cards to the entry with its MAC address (a repeat of
    // a listed device through another card); false when there is none.
    bool AddDirectoryCards(const DeviceRecord& record);
    // The cards of the entry with that MAC address (any case): those its
    // discovery replies came in on (model/DeviceCards.h); false when none.
    bool DirectoryCards(const std::string& mac, std::vector<CardIndex>& out) const;
    // The cards of the device with that MAC address: its directory entry's
    // and its reply queue record's (the devices of the last discovery, also
    // those beyond the shown ones); false when neither holds it.
    bool DeviceCards(const std::string& mac, std::vector<CardIndex>& out) const;
    // Copies the first entry whose MAC address matches (any case).
    bool FindDirectoryEntry(const std::string& mac, DeviceDirectoryEntry& out) const;
    void CopyDirectory(std::vector<DeviceDirectoryEntry>& out) const;
    std::size_t DirectoryCount() const;

    // ---- camera tables (k = controller index 0 to 4; others: nothing,
    //      empty or 0) ----
    void ClearCameraTable(int k);
    // Empties table k, then appends the rows in order with table index 0 to
    // 111 and flag 0. Only a span of exactly 112 rows is stored; any other
    // size, or k outside 0 to 4, changes nothing and returns false.
    bool StoreCameraTable(std::span<const CameraTableEntry> rows, int k);
    void CopyCameraTable(int k, std::vector<CameraTableEntry>& out) const;
    // State of row tableIndex of table k; 0 when there is no such row.
    DeviceStatus CameraTableRowState(int k, int tableIndex) const;
    std::size_t CameraTableRowCount(int k) const;
    // Replaces the message of controller k (cut to 1023 characters).
    void SetCameraTableMessage(int k, const std::string& text);
    std::string CameraTableMessage(int k) const;

    // ---- host address ----
    // The address the PC is shown by (the title, korvoctl's plan check).
    void SetHostAddress(const Address4& address);
    Address4 HostAddress() const;
    // Every address of the PC (all its cards, the host address among them):
    // a device at any of them conflicts with the PC.
    void SetPcAddresses(const std::vector<Address4>& addresses);
    const std::vector<Address4>& PcAddresses() const { return m_pcAddresses; }
    // The address is the host address or one of the PC's addresses.
    bool IsPcAddress(const Address4& address) const;

private:
    // The reply queue's list, first making it the store's own when a copy
    // shares it.
    std::vector<DeviceRecord>& WritableReplyQueue();

    // Shared with the copies taken of it until the store writes again.
    std::shared_ptr<std::vector<DeviceRecord>> m_replyQueue = std::make_shared<std::vector<DeviceRecord>>();
    // Position of the first reply queue record of each MAC address (in lower
    // case), so that a device's record is found without a walk.
    std::unordered_map<std::string, std::size_t> m_replyQueuePositions;
    std::string m_macKey;  // storage of the key looked up last
    std::vector<DeviceRecord> m_cameras;
    std::vector<DeviceRecord> m_controllers;
    std::array<std::vector<CameraTableEntry>, kTableControllers> m_cameraTables;
    std::array<std::string, kTableControllers> m_cameraTableMessages;
    std::vector<DeviceDirectoryEntry> m_directory;
    std::vector<std::vector<CardIndex>> m_directoryCards;  // in step with m_directory
    Address4 m_hostAddress{};
    std::vector<Address4> m_pcAddresses;
};

}  // namespace korvo
