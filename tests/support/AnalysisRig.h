// Reply analysis wired up as the tool runs it, for robustness runs: an owner
// that answers the reply queue request, the reply queue lock, a data store
// whose device directory lists controllers at indexes 0 to 6 and a few
// cameras, and the five reception tables (followed by a spare table that no
// analysis may ever touch). Datagrams are delivered the way the receive loop
// hands them over, and after each one every invariant of the stored data and
// of the notifications is checked. Reset returns a rig to the state a new one
// has, so that a fuzz target keeps its rigs from one input to the next
// instead of building a store and five tables for every input.
//
// Shared by the libFuzzer target (tools/fuzz) and the robustness unit test
// (tests/core/protocol); header only.
#pragma once

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "files/DiagLog.h"
#include "messages/Messages.h"
#include "store/DeviceStore.h"
#include "protocol/Frames.h"
#include "protocol/ReplyAnalysis.h"
#include "protocol/Simulation.h"
#include "protocol/UdpClient.h"
#include "tests/support/AnalysisHarness.h"

namespace korvotest {
using namespace korvo;

// Directory indexes 0 to 6 of the controllers; 0 to 4 are the simulated
// controllers, 5 and 6 have no reception table.
constexpr int kDirectoryControllers = 7;
// Cameras 0 to 5 are the simulated cameras.
constexpr int kDirectoryCameras = 6;

inline std::string DirectoryControllerMac(int index)
{
    char text[32];
    std::snprintf(text, sizeof text, "02-00-C0-A8-%02d-00", index + 1);
    return text;
}

inline std::string DirectoryCameraMac(int index)
{
    char text[32];
    std::snprintf(text, sizeof text, "02-00-C0-A8-00-%02d", index + 1);
    return text;
}

// MAC addresses of the records a reply queue is filled with before a run.
inline std::string QueuedMac(int i)
{
    char text[32];
    std::snprintf(text, sizeof text, "0a-00-00-00-%02x-%02x", (i / 256) & 0xFF, i % 256);
    return text;
}

// How the reply queue is filled before the first datagram.
enum class QueueFill {
    kEmpty,
    kDistinct255,     // one below the limit of distinct devices
    kDistinct256,     // at the limit
    kTwoDevices300,   // 300 records of two devices
};
constexpr int kQueueFills = 4;

inline std::string Lower(std::string text)
{
    for (char& c : text)
        c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    return text;
}

inline bool HasByte(const std::string& text, char byte)
{
    return text.find(byte) != std::string::npos;
}

// Compared byte by byte: these checks run after every datagram of a fuzz
// run, where a library compare is an intercepted call.
inline bool IsZero(const Address4& address)
{
    return address[0] == 0 && address[1] == 0 && address[2] == 0 && address[3] == 0;
}

// A row nothing was written to.
inline bool IsEmptyRow(const CameraTableEntry& row)
{
    return row.number == 0 && row.flag == 0 && row.tableIndex == 0 && row.state == 0 && row.mac.empty() &&
           row.name.empty() && IsZero(row.ip) && IsZero(row.mask);
}

// Same MAC address, ignoring the case of A to Z; an empty text matches none.
inline bool SameMac(const std::string& a, const std::string& b)
{
    if (a.empty() || a.size() != b.size())
        return false;
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

class AnalysisRig {
public:
    explicit AnalysisRig(QueueFill fill) : m_owner(&m_store, &m_lock), m_analysis(&m_owner, &m_store, &m_lock, &m_tables.live)
    {
        Listen();
        for (int i = 0; i < kDirectoryControllers; ++i)
            AddDirectoryDevice(i, i % 2 ? "ST-HUB80" : "CONTROLLER", DirectoryControllerMac(i));
        for (int i = 0; i < kDirectoryCameras; ++i)
            AddDirectoryDevice(i, "IPCARD", DirectoryCameraMac(i));
        m_store.CopyDirectory(m_directory);

        int count = 0;
        switch (fill) {
        case QueueFill::kEmpty:
            break;
        case QueueFill::kDistinct255:
            count = 255;
            break;
        case QueueFill::kDistinct256:
            count = 256;
            break;
        case QueueFill::kTwoDevices300:
            count = 300;
            break;
        }
        for (int i = 0; i < count; ++i) {
            DeviceRecord record;
            record.index = i;  // as the store numbers it
            record.mac = QueuedMac(fill == QueueFill::kTwoDevices300 ? i % 2 : i);
            record.model = "IPCARD";
            record.version = "2.10";
            record.pending = 1;
            m_store.AppendToReplyQueue(record);
            m_filledMacs.insert(Lower(record.mac));
            m_filled.push_back(std::move(record));
        }
        m_checkedRecords = m_filled.size();
    }
    ~AnalysisRig() { CRLog::ClearListeners(); }
    AnalysisRig(const AnalysisRig&) = delete;
    AnalysisRig& operator=(const AnalysisRig&) = delete;

    // Hands one datagram over as the receive loop does: nothing for an empty
    // datagram or one longer than the receive buffer takes, else the text up
    // to its first 0x00 goes to AnalyzeReply. With direct set, the raw
    // datagram then also goes to each analysis entry point. Returns an empty
    // text when every invariant holds, else what broke.
    std::string Deliver(std::string_view datagram, bool direct = false)
    {
        const Mark mark = Now();
        Calls calls;
        if (!datagram.empty() && datagram.size() <= kMaxDatagramSize) {
            const std::string text(datagram.data(), ::strnlen(datagram.data(), datagram.size()));
            m_analysis.AnalyzeReply(text);
            calls.network = calls.cameraTable = calls.answers = 1;
            const std::size_t written = m_lines.size() - mark.lines;
            if (written < 1 || written > 3)
                return std::string("AnalyzeReply wrote " + std::to_string(written) + " log lines");
            for (std::size_t i = mark.lines; i < m_lines.size(); ++i) {
                const int c = m_lines[i].category;
                if (c != CRLog::kRcvNetInq && c != CRLog::kRcvCamInq && c != CRLog::kRcvAck &&
                    c != CRLog::kRcvNak && c != CRLog::kRcvUnknown && c != CRLog::kSymptom)
                    return std::string("log line of category " + std::to_string(c));
            }
        }
        if (direct) {
            const std::string raw(datagram);
            m_analysis.AnalyzeNetworkInfo(raw);
            m_analysis.AnalyzeCameraTable(raw);
            if (m_analysis.AnalyzeAcknowledgement(raw) != 0 || m_analysis.AnalyzeRefusal(raw) != 0)
                return std::string("an answer analysis returned non-zero");
            calls.network += 1;
            calls.cameraTable += 1;
            calls.answers += 2;
        }
        if (m_plant) {
            const std::function<void()> plant = std::move(m_plant);
            m_plant = nullptr;
            plant();
        }
        return Check(mark, calls);
    }

    // For tests of the checks themselves: runs once inside the next Deliver,
    // after the analysis and before the checks, as if the analysis had done
    // it (messages sent before a delivery are not the delivery's).
    void PlantInNextDelivery(std::function<void()> plant) { m_plant = std::move(plant); }

    // Back to the state the constructor left: the reply queue holds the
    // filled records only, the reception tables are empty, nothing was sent
    // or logged. The queue is compared with what the rig put in (a copy into
    // a kept list, so nothing is allocated) and refilled only when it
    // differs. The log's listener stays as it is (see Listen).
    void Reset()
    {
        m_lines.clear();
        m_owner.log.clear();
        m_owner.answers.clear();
        m_owner.lockHeldDuringMessage = false;
        m_owner.queueWasEmpty = true;
        // Only the rows that were written are emptied; most are untouched.
        const auto empty = [](ReceptionTable& table) {
            table.controllerMac.clear();
            for (CameraTableEntry& row : table.rows) {
                if (!IsEmptyRow(row))
                    row = CameraTableEntry{};
            }
        };
        for (ReceptionTable& table : m_tables.live)
            empty(table);
        empty(m_tables.spare);
        m_added.clear();
        {
            std::lock_guard<platform::SemaphoreLock> guard(m_lock);
            m_store.CopyReplyQueue(m_queue);
            if (m_queue != m_filled) {
                m_store.ClearReplyQueue();
                for (const DeviceRecord& record : m_filled)
                    m_store.AppendToReplyQueue(record);
            }
        }
        m_checkedRecords = m_filled.size();
    }

    // Makes this rig's line list the log's only listener (as the constructor
    // does); for several rigs used in turn, before each turn.
    void Listen()
    {
        CRLog::ClearListeners();
        CRLog::AddListener(std::make_unique<korvotest::CapturingListener>(&m_lines));
    }

    DeviceStore& Store() { return m_store; }
    std::array<ReceptionTable, kTableControllers>& Tables() { return m_tables.live; }
    const korvotest::RecordingOwner& Owner() const { return m_owner; }
    korvotest::RecordingOwner& Owner() { return m_owner; }

    // What is wrong with a record appended to the reply queue at position,
    // or with row r of reception table k; empty when nothing is.
    static std::string CheckRecord(const DeviceRecord& r, std::size_t position)
    {
        const auto where = [&] { return "reply queue record " + std::to_string(position) + ": "; };
        if (r.index != static_cast<std::int32_t>(position))
            return where() + "index " + std::to_string(r.index);
        if (r.mac.size() != kMacLength)
            return where() + "MAC of " + std::to_string(r.mac.size()) + " characters";
        if (r.name.size() > kNameMax)
            return where() + "name of " + std::to_string(r.name.size()) + " characters";
        if (r.model != "IPCARD" && r.model != "CONTROLLER" && r.model != "ST-HUB80")
            return where() + "model not one of the three";
        if (r.version.size() != 4)
            return where() + "version of " + std::to_string(r.version.size()) + " characters";
        if (r.pending != 1)
            return where() + "pending flag not set";
        if (r.writable > 1)
            return where() + "write permission " + std::to_string(r.writable);
        // The only state a reply brings is the mark of a device that two
        // different replies came for.
        if ((r.state != 0 && r.state != kStatusAnsweredTwice) || !r.message.empty())
            return where() + "state or message set";
        for (const std::string* text : {&r.mac, &r.name, &r.version, &r.model}) {
            if (HasByte(*text, kFieldEnd) || HasByte(*text, '\0'))
                return where() + "a text holds 0xFF or 0x00";
        }
        return {};
    }

    static std::string CheckRow(const CameraTableEntry& row, int k, int r)
    {
        if (IsEmptyRow(row))
            return {};
        const auto where = [&] { return "table " + std::to_string(k) + " row " + std::to_string(r) + ": "; };
        if (row.flag > 1)
            return where() + "flag " + std::to_string(row.flag);
        if (row.flag == 1 && row.number != r + 1)
            return where() + "unpacked with number " + std::to_string(row.number);
        if (row.number != 0 && row.number != r + 1)
            return where() + "number " + std::to_string(row.number);
        if (row.mac.size() != 0 && row.mac.size() != kMacLength)
            return where() + "MAC of " + std::to_string(row.mac.size()) + " characters";
        if (row.name.size() > kNameMax)
            return where() + "name of " + std::to_string(row.name.size()) + " characters";
        // The name ends at the next FF; the MAC value at the next ':' (so it
        // may hold FF bytes, as any 17 bytes of a row are taken).
        if (HasByte(row.name, kFieldEnd) || HasByte(row.mac, ':') || HasByte(row.name, '\0') ||
            HasByte(row.mac, '\0'))
            return where() + "name with 0xFF, MAC with ':' or a text with 0x00";
        if (!IsZero(row.mask) || row.tableIndex != 0 || row.state != 0)
            return where() + "mask, table index or state written";
        if (row.number == 0 && (!row.mac.empty() || !IsZero(row.ip) || !row.name.empty()))
            return where() + "values without a number";
        return {};
    }

private:
    struct Mark {
        std::size_t messages;
        std::size_t answers;
        std::size_t lines;
    };

    // How many times a datagram went to an analysis that may store a network
    // reply, to one that may unpack a table page, and to one that may hand
    // an acknowledgement or refusal over.
    struct Calls {
        std::size_t network = 0;
        std::size_t cameraTable = 0;
        std::size_t answers = 0;
    };

    Mark Now() const { return {m_owner.log.size(), m_owner.answers.size(), m_lines.size()}; }

    void AddDirectoryDevice(int index, const std::string& model, const std::string& mac)
    {
        DeviceRecord record;
        record.index = index;
        record.model = model;
        record.mac = mac;
        m_store.AddToDirectory(record);
    }

    const DeviceDirectoryEntry* DirectoryEntry(const std::string& mac) const
    {
        for (const DeviceDirectoryEntry& entry : m_directory) {
            if (SameMac(entry.mac, mac))
                return &entry;
        }
        return nullptr;
    }

    std::string Check(const Mark& mark, const Calls& calls)
    {
        if (!m_lock.TryLock())
            return std::string("reply queue lock left held");
        m_lock.Unlock();
        if (m_owner.lockHeldDuringMessage)
            return std::string("a message was sent while the reply queue lock was held");
        if (!m_owner.queueWasEmpty)
            return std::string("reply queue request with a list that was not empty");

        // Records are appended, or a device's one record is stored again in
        // its place; the queue is copied and looked at only when a reply was
        // stored.
        std::size_t announced = 0;
        for (std::size_t i = mark.messages; i < m_owner.log.size(); ++i)
            announced += m_owner.log[i].message == UWM_NETWORK_INFO ? 1 : 0;
        // The copies go to lists kept by the rig, whose storage is reused.
        std::size_t count = 0;
        bool copied = false;
        {
            std::lock_guard<platform::SemaphoreLock> guard(m_lock);
            count = m_store.ReplyQueueCount();
            if (count != m_checkedRecords || announced > 0) {
                m_store.CopyReplyQueue(m_queue);
                copied = true;
            }
            m_store.CopyDirectory(m_directoryNow);
        }
        if (m_directoryNow != m_directory)
            return std::string("the device directory changed");

        // Reply queue: never shrinks, at most one record stored per analysed
        // reply (appended, or in place of the device's record), each stored
        // record announced; one record per device, at most 256 devices.
        // Counted from the records checked last, so that nothing appended
        // between two datagrams goes unseen.
        if (count < m_checkedRecords)
            return std::string("the reply queue shrank");
        const std::size_t appended = count - m_checkedRecords;
        if (appended > calls.network)
            return std::string(std::to_string(appended) + " records appended for one datagram");
        if (announced < appended || announced > calls.network)
            return std::string(std::to_string(appended) + " records appended, " + std::to_string(announced) +
                          " announced");
        if (copied) {
            // The records the rig filled in are pending, so a repeat of one
            // of their devices changes none of their values; a repeat with
            // other values marks the device as answered twice, no more.
            const auto sameValues = [](const DeviceRecord& filled, DeviceRecord now) {
                if (now.state == kStatusAnsweredTwice)
                    now.state = filled.state;
                return now == filled;
            };
            if (!std::equal(m_filled.begin(), m_filled.end(), m_queue.begin(), sameValues))
                return std::string("a record the rig filled in was changed");
            // A record stored in place is looked at again (the analysis's
            // own records, not the ones the rig filled in).
            for (std::size_t i = announced > appended ? m_filled.size() : m_checkedRecords; i < m_queue.size(); ++i) {
                std::string broken = CheckRecord(m_queue[i], i);
                if (!broken.empty())
                    return broken;
                if (i >= m_checkedRecords) {
                    std::string mac = Lower(m_queue[i].mac);
                    if (m_filledMacs.count(mac) != 0 || !m_added.insert(std::move(mac)).second)
                        return std::string("two reply queue records of one device");
                }
            }
        }
        m_checkedRecords = count;
        const std::size_t distinct = m_filledMacs.size() + m_added.size();
        if (distinct > kReplyQueueDevices)
            return std::string("the reply queue holds " + std::to_string(distinct) + " distinct devices");

        // Notifications.
        for (std::size_t i = mark.messages; i < m_owner.log.size(); ++i) {
            const korvotest::Delivered& d = m_owner.log[i];
            switch (d.message) {
            case UWM_GET_REPLY_QUEUE:
                if (d.posted || d.lParam != 0)
                    return std::string("reply queue request not sent with lParam 0");
                break;
            case UWM_NETWORK_INFO:
                if (!d.posted || d.wParam != 0 || d.lParam != 0)
                    return std::string("network information notice not posted with (0, 0)");
                break;
            case UWM_CAMERA_TABLE_REPLY: {
                if (d.posted || d.wParam >= static_cast<platform::WParam>(kTableControllers) || d.lParam != 0)
                    return std::string("camera table notice for controller " + std::to_string(d.wParam));
                const ReceptionTable& table = m_tables.live[d.wParam];
                const DeviceDirectoryEntry* entry = DirectoryEntry(table.controllerMac);
                if (!entry || entry->index != static_cast<std::int32_t>(d.wParam))
                    return std::string("camera table notice for a table of no listed controller");
                break;
            }
            case UWM_ACK:
            case UWM_NAK:
                if (d.posted)
                    return std::string("answer posted instead of sent");
                break;
            default:
                return std::string("unexpected message " + std::to_string(d.message));
            }
        }
        // One reply queue request per network analysis, each stored record
        // announced after its request; at most one table notice per table
        // analysis and one answer per answer analysis.
        std::size_t requests = 0;
        std::size_t tableNotices = 0;
        for (std::size_t i = mark.messages; i < m_owner.log.size(); ++i) {
            requests += m_owner.log[i].message == UWM_GET_REPLY_QUEUE ? 1 : 0;
            tableNotices += m_owner.log[i].message == UWM_CAMERA_TABLE_REPLY ? 1 : 0;
        }
        if (requests > calls.network || announced > requests)
            return std::string(std::to_string(requests) + " reply queue requests and " + std::to_string(announced) +
                               " notices for " + std::to_string(calls.network) + " network analyses");
        if (tableNotices > calls.cameraTable)
            return std::string(std::to_string(tableNotices) + " camera table notices for one datagram");
        if (m_owner.answers.size() - mark.answers > calls.answers)
            return std::string(std::to_string(m_owner.answers.size() - mark.answers) + " answers for one datagram");
        for (std::size_t i = mark.answers; i < m_owner.answers.size(); ++i) {
            const korvotest::Answer& a = m_owner.answers[i];
            if (std::find(m_directory.begin(), m_directory.end(), a.entry) == m_directory.end())
                return std::string("answer with an entry that is not in the directory");
            if (HasByte(a.text, '"') || HasByte(a.text, '\0'))
                return std::string("answer text holds a double quote or 0x00");
        }

        // Reception tables, and the spare table behind them.
        for (int k = 0; k < kTableControllers; ++k) {
            const ReceptionTable& table = m_tables.live[static_cast<std::size_t>(k)];
            if (!table.controllerMac.empty()) {
                const DeviceDirectoryEntry* entry = DirectoryEntry(table.controllerMac);
                if (!entry || entry->index != k)
                    return std::string("table " + std::to_string(k) + " holds a MAC address of no device with index " +
                                  std::to_string(k));
            }
            for (int r = 0; r < kCameraTableRows; ++r) {
                std::string broken = CheckRow(table.rows[static_cast<std::size_t>(r)], k, r);
                if (!broken.empty())
                    return broken;
            }
        }
        if (!m_tables.spare.controllerMac.empty() ||
            !std::all_of(m_tables.spare.rows.begin(), m_tables.spare.rows.end(), IsEmptyRow))
            return std::string("the table behind the five reception tables was written");
        return {};
    }

    struct TableBlock {
        std::array<ReceptionTable, kTableControllers> live{};
        ReceptionTable spare{};
    };

    DeviceStore m_store;
    platform::SemaphoreLock m_lock;
    TableBlock m_tables;
    std::vector<korvotest::LogLine> m_lines;
    korvotest::RecordingOwner m_owner;
    ReplyAnalysis m_analysis;
    std::vector<DeviceDirectoryEntry> m_directory;
    std::vector<DeviceRecord> m_filled;  // the records the rig put into the queue itself
    std::set<std::string> m_filledMacs;  // their MAC addresses in lower case
    std::set<std::string> m_added;       // MAC addresses (lower case) of the records appended since
    std::size_t m_checkedRecords = 0;
    std::vector<DeviceRecord> m_queue;  // last copy of the reply queue
    std::vector<DeviceDirectoryEntry> m_directoryNow;  // last copy of the device directory
    std::function<void()> m_plant;
};

// Seed frames: what the devices send, built with the frame builders and the
// simulation responder, for the controllers and cameras the rig lists.
inline std::vector<std::string> AnalysisSeedFrames()
{
    std::vector<std::string> seeds;
    for (int a = 0; a < kSimulatedDevices; a += 7)
        seeds.push_back(BuildSimulatedNetworkReply(a));
    int counter = 1;
    for (int t = 0; t < kTableControllers; ++t)
        seeds.push_back(BuildSimulatedCameraTablePage(t, counter));

    NetworkInfoFields old;
    old.mac = QueuedMac(1);
    old.model = "ST-HUB80";
    old.version = "2.01";
    old.ip = "10..20.30";
    old.mask = "255.255.0.0";
    old.name = "abcdefgh";
    old.write = "off";
    seeds.push_back(BuildNetworkInfoReply(old));

    std::vector<CameraTableReplyRow> rows;
    for (int n = 85; n <= 112; ++n)
        rows.push_back({n, n % 3 ? DirectoryCameraMac(n % kDirectoryCameras) : "", n % 5 ? "10.0.0.1" : "", "c"});
    seeds.push_back(BuildCameraTableReply(DirectoryControllerMac(4), 4, rows));
    seeds.push_back(BuildCameraTableReply(DirectoryControllerMac(6), 1, rows));

    seeds.push_back(BuildAcknowledgement(DirectoryCameraMac(0), std::string("Setup done")));
    seeds.push_back(BuildRefusal(DirectoryControllerMac(2), std::string("Write protected")));
    seeds.push_back(BuildAcknowledgement(DirectoryControllerMac(5)));
    seeds.push_back(BuildNetworkInquiry());
    seeds.push_back(BuildCameraTableInquiry(2));
    return seeds;
}

}  // namespace korvotest
