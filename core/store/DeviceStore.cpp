#include "store/DeviceStore.h"

#include <algorithm>

#include "model/DeviceModel.h"
#include "model/DottedAddress.h"
#include "validation/Validator.h"

namespace korvo {

namespace {

// Shortens only: a text of exactly width characters or fewer stays as it is and is not padded.
void Cut(std::string& text, std::size_t width)
{
    if (text.size() > width)
        text.resize(width);
}

// Texts are kept within the widths of their fixed fields.
void FitRecord(DeviceRecord& record)
{
    Cut(record.name, kNameMax);
    Cut(record.mac, kMacLength);
    Cut(record.message, kMessageMax);
    Cut(record.version, kVersionMax);
    Cut(record.model, kModelMax);
}

// True when two replies of one MAC address say the same about the device.
bool SameAnswer(const DeviceRecord& a, const DeviceRecord& b)
{
    // The MAC address is left out because the caller found the queued record by it. State,
    // pending, index and message are left out too, since they are not part of what the device
    // answered about itself.
    return a.model == b.model && a.version == b.version && a.ip == b.ip && a.mask == b.mask &&
           a.gateway == b.gateway && a.name == b.name && a.writable == b.writable;
}

void FitEntry(CameraTableEntry& entry)
{
    Cut(entry.name, kNameMax);
    Cut(entry.mac, kMacLength);
}

// The key of a MAC address in the reply queue's position map, written into
// key (whose storage is reused): the comparison of SameMac ignores only the
// case of A to Z.
const std::string& LowerMac(const std::string& mac, std::string& key)
{
    // Assigning into key reuses its storage, so the result is valid only until the next call with
    // the same key; the position map copies it when an entry is added.
    key.assign(mac);
    for (char& c : key) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return key;
}

// Slower than the map lookup of the reply queue, but the lists here are walked anyway, and the
// Validator's rule for equal addresses applies.
bool SameMac(const std::string& a, const std::string& b)
{
    Validator judge;
    return judge.IsSameMacAddress(a, b) == kJudgeSameMacAddress;
}

// Shared by the camera and controller lists. The index given is the count before the call, so the
// 255th record gets index 254 and the next one is refused.
bool Append(std::vector<DeviceRecord>& list, const DeviceRecord& record)
{
    if (list.size() >= kDeviceListMax)
        return false;
    // Works on a copy: the caller's record keeps its own index, pending flag and full texts.
    DeviceRecord copy = record;
    FitRecord(copy);
    copy.index = static_cast<std::int32_t>(list.size());
    copy.pending = 0;
    list.push_back(std::move(copy));
    return true;
}

// Changes one listed record and never adds one. The range check comes first because two of the
// modes use record.index directly as a position.
void Update(std::vector<DeviceRecord>& list, const DeviceRecord& record, UpdateMode mode)
{
    if (record.index < 0 || static_cast<std::size_t>(record.index) >= list.size())
        return;
    switch (mode) {
    case UpdateMode::Replace:
        for (DeviceRecord& stored : list) {
            if (stored.index == record.index) {
                // Takes over every field, pending, state and message included, so the caller must
                // pass a complete record, for example one obtained from Find and then changed. The
                // index cannot change, as it was just matched.
                stored = record;
                FitRecord(stored);
                break;
            }
        }
        break;
    case UpdateMode::Settings: {
        // MAC address, model, version, state and message of the stored record stay untouched.
        DeviceRecord& stored = list[static_cast<std::size_t>(record.index)];
        stored.ip = record.ip;
        stored.mask = record.mask;
        stored.gateway = record.gateway;
        stored.name = record.name;
        Cut(stored.name, kNameMax);
        break;
    }
    case UpdateMode::State:
        list[static_cast<std::size_t>(record.index)].state = record.state;
        break;
    default:
        break;
    }
}

// When no record has that index, out keeps its former content, so callers must look at the return
// value.
bool Find(const std::vector<DeviceRecord>& list, int index, DeviceRecord& out)
{
    for (const DeviceRecord& stored : list) {
        if (stored.index == index) {
            out = stored;
            return true;
        }
    }
    return false;
}

bool Has(const std::vector<DeviceRecord>& list, const DeviceRecord& record)
{
    return std::any_of(list.begin(), list.end(),
                       [&](const DeviceRecord& stored) { return SameMac(stored.mac, record.mac); });
}

void SetMessage(std::vector<DeviceRecord>& list, int index, const std::string& text)
{
    for (DeviceRecord& stored : list) {
        if (stored.index == index) {
            stored.message = text.substr(0, kMessageMax);
            return;
        }
    }
}

void UsedAddresses(const std::vector<DeviceRecord>& list, std::size_t first, const Address4& host,
                   std::vector<std::string>& out)
{
    const std::size_t count = std::min(first, list.size());
    for (std::size_t i = 0; i < count; ++i) {
        std::string text = AddressText(list[i].ip);
        if (std::find(out.begin(), out.end(), text) == out.end())
            out.push_back(std::move(text));
    }
    out.push_back(AddressText(host));
}

// Must be asked before k is cast to an unsigned array position; accepts 0 to 4.
bool ValidTable(int k)
{
    return k >= 0 && k < kTableControllers;
}

}  // namespace

DeviceStore::DeviceStore()
{
    m_replyQueue->reserve(kListReserve);
    m_replyQueuePositions.reserve(kListReserve);
    m_cameras.reserve(kListReserve);
    m_controllers.reserve(kListReserve);
    m_directory.reserve(kListReserve);
    for (auto& table : m_cameraTables)
        table.reserve(kListReserve);
}

DeviceStore::~DeviceStore() = default;

// ---- reply queue ----

void DeviceStore::AppendToReplyQueue(const DeviceRecord& record)
{
    DeviceRecord copy = record;
    FitRecord(copy);
    std::vector<DeviceRecord>& queue = WritableReplyQueue();
    copy.index = static_cast<std::int32_t>(queue.size());
    if (!copy.mac.empty())
        m_replyQueuePositions.emplace(LowerMac(copy.mac, m_macKey), queue.size());  // keeps the first
    queue.push_back(std::move(copy));
}

bool DeviceStore::PutToReplyQueue(const DeviceRecord& record, bool markDiffering)
{
    const auto found = record.mac.empty() ? m_replyQueuePositions.end()
                                          : m_replyQueuePositions.find(LowerMac(record.mac, m_macKey));
    if (found == m_replyQueuePositions.end()) {
        AppendToReplyQueue(record);
        return false;
    }
    DeviceRecord& queued = WritableReplyQueue()[found->second];
    DeviceRecord fitted = record;
    FitRecord(fitted);
    if (markDiffering && !SameAnswer(queued, fitted)) {
        queued.state = kStatusAnsweredTwice;
        queued.pending = 1;
        return true;
    }
    // The same answer through another card: the device has both cards. (A
    // different answer gives its card nothing: that is another host.)
    std::vector<CardIndex> cards = queued.cards;
    AddCards(cards, fitted.cards);
    queued.cards = cards;
    if (queued.pending == 0) {
        const std::int32_t index = queued.index;
        const DeviceStatus state = queued.state;
        queued = fitted;
        queued.index = index;
        queued.cards = std::move(cards);
        // Once answered twice, a device stays marked until the next inquiry.
        if (state == kStatusAnsweredTwice)
            queued.state = state;
        queued.pending = 1;
    }
    return false;
}

void DeviceStore::ClearReplyQueue()
{
    if (m_replyQueue.use_count() > 1) {
        // A copy is out: it keeps the old list, the store starts a new one.
        m_replyQueue = std::make_shared<std::vector<DeviceRecord>>();
        m_replyQueue->reserve(kListReserve);
    } else {
        m_replyQueue->clear();
    }
    m_replyQueuePositions.clear();
}

void DeviceStore::CopyReplyQueue(std::vector<DeviceRecord>& out) const
{
    out = *m_replyQueue;
}

void DeviceStore::CopyReplyQueue(ReplyQueueCopy& out) const
{
    out = ReplyQueueCopy(m_replyQueue);
}

std::vector<DeviceRecord>& DeviceStore::WritableReplyQueue()
{
    // Copies share the list the store holds and see it as it was when they
    // were taken: with a copy out, the store writes to a list of its own.
    // (Copies are taken and let go under the reply queue lock, as this runs.)
    if (m_replyQueue.use_count() > 1) {
        auto own = std::make_shared<std::vector<DeviceRecord>>();
        own->reserve(std::max(kListReserve, m_replyQueue->size() + 1));
        own->assign(m_replyQueue->begin(), m_replyQueue->end());
        m_replyQueue = std::move(own);
    }
    return *m_replyQueue;
}

void DeviceStore::ClearPendingFlag(int index)
{
    for (DeviceRecord& record : WritableReplyQueue()) {
        if (record.index == index) {
            record.pending = 0;
            return;
        }
    }
}

std::size_t DeviceStore::ReplyQueueCount() const
{
    return m_replyQueue->size();
}

// ---- camera and controller lists ----

bool DeviceStore::AppendCamera(const DeviceRecord& record)
{
    return Append(m_cameras, record);
}

bool DeviceStore::AppendController(const DeviceRecord& record)
{
    return Append(m_controllers, record);
}

void DeviceStore::UpdateCamera(const DeviceRecord& record, UpdateMode mode)
{
    Update(m_cameras, record, mode);
}

void DeviceStore::UpdateController(const DeviceRecord& record, UpdateMode mode)
{
    Update(m_controllers, record, mode);
}

void DeviceStore::ClearCameras()
{
    m_cameras.clear();
}

void DeviceStore::ClearControllers()
{
    m_controllers.clear();
}

void DeviceStore::CopyCameras(std::vector<DeviceRecord>& out) const
{
    out = m_cameras;
}

void DeviceStore::CopyControllers(std::vector<DeviceRecord>& out) const
{
    out = m_controllers;
}

bool DeviceStore::FindCamera(int index, DeviceRecord& out) const
{
    return Find(m_cameras, index, out);
}

bool DeviceStore::FindController(int index, DeviceRecord& out) const
{
    return Find(m_controllers, index, out);
}

int DeviceStore::FindControllerIndex(const std::string& mac) const
{
    for (const DeviceRecord& stored : m_controllers) {
        if (SameMac(stored.mac, mac))
            return stored.index;
    }
    return -1;
}

bool DeviceStore::HasCamera(const DeviceRecord& record) const
{
    return Has(m_cameras, record);
}

bool DeviceStore::HasController(const DeviceRecord& record) const
{
    return Has(m_controllers, record);
}

void DeviceStore::SetCameraMessage(int index, const std::string& text)
{
    SetMessage(m_cameras, index, text);
}

void DeviceStore::SetControllerMessage(int index, const std::string& text)
{
    SetMessage(m_controllers, index, text);
}

std::size_t DeviceStore::CameraCount() const
{
    return m_cameras.size();
}

std::size_t DeviceStore::ControllerCount() const
{
    return m_controllers.size();
}

void DeviceStore::UsedCameraAddresses(std::vector<std::string>& out) const
{
    // Only as many cameras count as a camera table has rows; cameras further down the list add
    // nothing.
    UsedAddresses(m_cameras, kCameraTableRows, m_hostAddress, out);
}

void DeviceStore::UsedControllerAddresses(std::vector<std::string>& out) const
{
    UsedAddresses(m_controllers, kTableControllers, m_hostAddress, out);
}

// ---- device directory ----

void DeviceStore::FilterDirectory(DirectoryFilter kind)
{
    if (kind == DirectoryFilter::All) {
        m_directory.clear();
        m_directoryCards.clear();
    } else if (kind == DirectoryFilter::Cameras) {
        std::vector<DeviceDirectoryEntry> kept;
        std::vector<std::vector<CardIndex>> keptCards;
        kept.reserve(kListReserve);
        for (std::size_t i = 0; i < m_directory.size(); ++i) {
            if (!IsCameraModel(m_directory[i].model)) {
                kept.push_back(m_directory[i]);
                keptCards.push_back(m_directoryCards[i]);
            }
        }
        m_directory = std::move(kept);
        m_directoryCards = std::move(keptCards);
    }
}

void DeviceStore::AddToDirectory(const DeviceRecord& record)
{
    if (AddDirectoryCards(record))
        return;
    DeviceDirectoryEntry entry;
    entry.index = record.index;
    entry.model = record.model.substr(0, kModelMax);
    entry.mac = record.mac.substr(0, kMacLength);
    m_directory.push_back(std::move(entry));
    m_directoryCards.push_back(record.cards);
}

bool DeviceStore::AddDirectoryCards(const DeviceRecord& record)
{
    for (std::size_t i = 0; i < m_directory.size(); ++i) {
        if (SameMac(m_directory[i].mac, record.mac)) {
            AddCards(m_directoryCards[i], record.cards);
            return true;
        }
    }
    return false;
}

bool DeviceStore::DeviceCards(const std::string& mac, std::vector<CardIndex>& out) const
{
    std::vector<CardIndex> cards;
    const bool listed = DirectoryCards(mac, cards);
    std::string key;
    const auto found = mac.empty() ? m_replyQueuePositions.end() : m_replyQueuePositions.find(LowerMac(mac, key));
    if (found != m_replyQueuePositions.end())
        AddCards(cards, (*m_replyQueue)[found->second].cards);
    out = std::move(cards);
    return listed || found != m_replyQueuePositions.end();
}

bool DeviceStore::DirectoryCards(const std::string& mac, std::vector<CardIndex>& out) const
{
    for (std::size_t i = 0; i < m_directory.size(); ++i) {
        if (SameMac(m_directory[i].mac, mac)) {
            out = m_directoryCards[i];
            return true;
        }
    }
    return false;
}

bool DeviceStore::FindDirectoryEntry(const std::string& mac, DeviceDirectoryEntry& out) const
{
    for (const DeviceDirectoryEntry& entry : m_directory) {
        if (SameMac(entry.mac, mac)) {
            out = entry;
            return true;
        }
    }
    return false;
}

void DeviceStore::CopyDirectory(std::vector<DeviceDirectoryEntry>& out) const
{
    out = m_directory;
}

std::size_t DeviceStore::DirectoryCount() const
{
    return m_directory.size();
}

// ---- camera tables ----

void DeviceStore::ClearCameraTable(int k)
{
    if (ValidTable(k))
        m_cameraTables[static_cast<std::size_t>(k)].clear();
}

bool DeviceStore::StoreCameraTable(std::span<const CameraTableEntry> rows, int k)
{
    // Checked before the table is emptied, so a refused call leaves the earlier rows in place.
    if (!ValidTable(k) || rows.size() != static_cast<std::size_t>(kCameraTableRows))
        return false;
    auto& table = m_cameraTables[static_cast<std::size_t>(k)];
    table.clear();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        CameraTableEntry entry = rows[i];
        FitEntry(entry);
        // The row's place in the span decides its table index; whatever the given entry held there
        // is overwritten.
        entry.tableIndex = static_cast<std::int32_t>(i);
        entry.flag = 0;
        table.push_back(std::move(entry));
    }
    return true;
}

void DeviceStore::CopyCameraTable(int k, std::vector<CameraTableEntry>& out) const
{
    if (ValidTable(k))
        out = m_cameraTables[static_cast<std::size_t>(k)];
    else
        out.clear();
}

DeviceStatus DeviceStore::CameraTableRowState(int k, int tableIndex) const
{
    if (!ValidTable(k) || tableIndex < 0)
        return kStatusNone;
    // A table that was never stored or was cleared is empty, so every row of it gives kStatusNone.
    const auto& table = m_cameraTables[static_cast<std::size_t>(k)];
    if (static_cast<std::size_t>(tableIndex) >= table.size())
        return kStatusNone;
    return table[static_cast<std::size_t>(tableIndex)].state;
}

std::size_t DeviceStore::CameraTableRowCount(int k) const
{
    return ValidTable(k) ? m_cameraTables[static_cast<std::size_t>(k)].size() : 0;
}

void DeviceStore::SetCameraTableMessage(int k, const std::string& text)
{
    if (ValidTable(k))
        m_cameraTableMessages[static_cast<std::size_t>(k)] = text.substr(0, kMessageMax);
}

std::string DeviceStore::CameraTableMessage(int k) const
{
    return ValidTable(k) ? m_cameraTableMessages[static_cast<std::size_t>(k)] : std::string();
}

// ---- host address ----

void DeviceStore::SetHostAddress(const Address4& address)
{
    m_hostAddress = address;
}

Address4 DeviceStore::HostAddress() const
{
    return m_hostAddress;
}

void DeviceStore::SetPcAddresses(const std::vector<Address4>& addresses)
{
    m_pcAddresses = addresses;
}

bool DeviceStore::IsPcAddress(const Address4& address) const
{
    // The host address is compared separately, so it counts even before SetPcAddresses has been
    // called.
    return address == m_hostAddress || std::find(m_pcAddresses.begin(), m_pcAddresses.end(), address) != m_pcAddresses.end();
}

}  // namespace korvo
