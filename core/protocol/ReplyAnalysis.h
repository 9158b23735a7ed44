// Analysis of the texts received from the devices: network information
// replies go into the data store's reply queue, camera table replies into the
// reception tables, acknowledgements and refusals are handed to the owner
// window together with the device directory entry they concern.
//
// Runs on the client's analysis thread (and, for simulated replies, on the owner's
// thread). The owner is told only through messages:
//   UWM_GET_REPLY_QUEUE  sent   wParam = ReplyQueueCopy* (empty) to fill with a
//                                copy of the reply queue (DeviceStore::
//                                CopyReplyQueue: shared, no record copied),
//                                lParam = 0; sent at the start of every network
//                                information analysis
//   UWM_NETWORK_INFO     posted (0, 0) after a record was stored (the reply
//                                queue keeps one record per device)
//   UWM_CAMERA_TABLE_REPLY   sent   wParam = controller index k (0 to 4), lParam = 0
//   UWM_ACK / UWM_NAK    sent   wParam = const DeviceDirectoryEntry* (a copy),
//                                lParam = const std::string* (the quoted message)
// The reply queue lock is taken only around the reply queue append and the
// device directory reads; it is never held while a message is sent, so the
// owner takes it itself while it copies the reply queue for
// UWM_GET_REPLY_QUEUE. The owner must not wait for the receive thread while
// handling the sent messages.
// The reception tables are written under their own lock (when one is given),
// which is released before UWM_CAMERA_TABLE_REPLY is sent, so the owner may zero
// the tables on its thread while a table page of another controller arrives.
// Without an owner nothing is sent, posted or stored.
#pragma once

#include <array>
#include <atomic>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "model/DeviceCards.h"
#include "model/DeviceRecord.h"
#include "protocol/TablePageRead.h"
#include "platform/thread/MessageTransport.h"
#include "platform/thread/Sync.h"

namespace korvo {

class DeviceStore;

// Result codes of AnalyzeNetworkInfo and AnalyzeCameraTable (written to the
// diagnostic log only).
enum ReplyResult : int {
    kReplyAccepted = 0,
    kReplyBadMac = 1,          // "MAC:" missing / not six hex pairs joined by "-" / queue full; camera table: no "MAC:" or no owner
    kReplyBadModel = 2,
    kReplyBadVersion = 3,      // not 4 printable characters
    kReplyBadIpAddress = 4,
    kReplyBadMask = 5,
    kReplyBadGateway = 6,
    kReplyBadName = 7,         // longer than 8 bytes or holding a control byte
    kReplyBadWrite = 8,
    kReplyBadRowNumber = 9,    // fewer than 28 rows, a number not 3 characters, or not 1 to 112
    kReplyBadTableMac = 10,    // controller MAC / directory / index 5 or more / row MAC (six hex pairs or empty)
    kReplyBadRowIp = 11,
    kReplyBadRowName = 12,     // longer than 8 bytes or holding a control byte
    kReplyBadPage = 13,        // "INFO:camtable" without a page 1 to 4, or a row of another page
    kReplyOtherCard = 14,      // through a card the controller was not seen through (logged, ignored)
};

// Number of distinct devices the reply queue takes.
constexpr std::size_t kReplyQueueDevices = 256;
// Rows carried by one camera table reply.
constexpr int kRowsPerPage = 28;

class ReplyAnalysis {
public:
    // Any pointer may be null: without an owner (or without a store) nothing
    // is stored or sent; without a lock the store (or the reception tables)
    // are used unguarded (tests); without reception tables camera table
    // replies fail with result 1.
    ReplyAnalysis(platform::MessageTarget* owner, DeviceStore* store, platform::SemaphoreLock* replyQueueLock,
                   std::array<ReceptionTable, kTableControllers>* receptionTables,
                   std::mutex* receptionTablesLock = nullptr);

    // Entry point for every received text. The text is taken up to its first
    // 0x00 byte. card is the card it came in on (model/DeviceCards.h): a
    // network reply gives it to the device's cards; an acknowledgement, a
    // refusal or a camera table page through a card that is not one of the
    // device's is logged ("[RCV]... ignored: it came in through card ...")
    // and ignored (AnswerCardCounts).
    void AnalyzeReply(const std::string& text, CardIndex card = kCardNotTold);
    // What a second, different network reply for one MAC address does: a
    // reply from the network marks the device (another host answers for
    // it); the simulated fleet repeats MAC addresses on purpose, and its
    // repeats are taken as they always were (the first one merged stays).
    enum class SecondReply { Mark, TakeSilently };

    // Each returns a ReplyResult; all of them also stop at the first 0x00.
    int AnalyzeNetworkInfo(const std::string& text, SecondReply second = SecondReply::Mark,
                           CardIndex card = kCardNotTold);
    int AnalyzeCameraTable(const std::string& text, CardIndex card = kCardNotTold);
    // Always 0.
    int AnalyzeAcknowledgement(const std::string& text, CardIndex card = kCardNotTold);
    int AnalyzeRefusal(const std::string& text, CardIndex card = kCardNotTold);
    // The cards the device with this MAC address was seen through (its
    // directory entry's and its reply of the last discovery, under the reply
    // queue lock, DeviceStore::DeviceCards); false when neither is there.
    bool DeviceCards(const std::string& mac, std::vector<CardIndex>& cards);

    // While a site read is open, every sound camera table page of any
    // controller that answered the discovery goes to it as well (nullptr:
    // none). The read outlives the analysis or is set back to nullptr first.
    void SetTablePageRead(TablePageRead* read) { m_pageRead.store(read); }
    // The devices a site operation involves beyond the directory (which
    // holds the shown ones: 112 cameras, 5 controllers): their answers and
    // table pages are taken as the directory's are. Empty: none.
    void SetSiteDevices(std::vector<DeviceDirectoryEntry> devices);

private:
    // The page to the open site read; a ReplyResult.
    int HandToPageRead(TablePageRead& read, std::string_view text, const std::string& mac, int page);
    int AnalyzeAnswer(std::string_view text, unsigned message, CardIndex card);
    // The card rule for an answer about this device; logs what it ignores.
    bool ThroughDeviceCard(const std::string& mac, CardIndex card, const char* what);
    // Steps 4 and 5 of the camera table analysis: the controller's MAC
    // address and up to 28 rows into table; page 1 to 4 takes only that
    // page's camera numbers, -1 any. A ReplyResult.
    static int UnpackRows(std::string_view text, const std::string& mac, int page, ReceptionTable& table);
    // Copy of the first directory entry with this MAC address, under the lock.
    bool FindDirectoryEntry(const std::string& mac, DeviceDirectoryEntry& entry);

    platform::MessageTarget* m_owner;
    DeviceStore* m_store;
    platform::SemaphoreLock* m_lock;
    std::array<ReceptionTable, kTableControllers>* m_tables;
    std::mutex* m_tablesLock;
    std::atomic<TablePageRead*> m_pageRead{nullptr};
    std::mutex m_siteDevicesMutex;
    std::vector<DeviceDirectoryEntry> m_siteDevices;  // guarded by m_siteDevicesMutex
};

}  // namespace korvo
