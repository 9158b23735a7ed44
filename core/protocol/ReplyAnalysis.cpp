#include "protocol/ReplyAnalysis.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "files/DiagLog.h"
#include "messages/MessageArgs.h"
#include "store/DeviceStore.h"
#include "model/DeviceModel.h"
#include "protocol/Frames.h"
#include "protocol/ReplyFields.h"
#include "validation/Validator.h"

namespace korvo {

namespace {

constexpr const char* kUnit = "UdpClient";
using namespace reply;  // protocol/ReplyFields.h
// The longest note of an answer that is kept: a device's note is a few
// words; what is longer is cut, so a host on the LAN cannot fill the log,
// the status bar or a terminal through it.
constexpr std::size_t kAnswerNoteMax = 200;

// Holds the reply queue lock when there is one.
class QueueGuard {
public:
    explicit QueueGuard(platform::SemaphoreLock* lock) : m_lock(lock)
    {
        if (m_lock)
            m_lock->Lock();
    }
    ~QueueGuard()
    {
        if (m_lock)
            m_lock->Unlock();
    }
    QueueGuard(const QueueGuard&) = delete;
    QueueGuard& operator=(const QueueGuard&) = delete;

private:
    platform::SemaphoreLock* m_lock;
};

// Lets a reply queue copy still held at the end of the scope go under the
// reply queue lock (the store looks at who shares its list before writing).
class QueueCopyRelease {
public:
    QueueCopyRelease(ReplyQueueCopy& copy, platform::SemaphoreLock* lock) : m_copy(copy), m_lock(lock) {}
    ~QueueCopyRelease()
    {
        if (m_copy.Shares()) {
            QueueGuard guard(m_lock);
            m_copy.clear();
        }
    }
    QueueCopyRelease(const QueueCopyRelease&) = delete;
    QueueCopyRelease& operator=(const QueueCopyRelease&) = delete;

private:
    ReplyQueueCopy& m_copy;
    platform::SemaphoreLock* m_lock;
};

}  // namespace

ReplyAnalysis::ReplyAnalysis(platform::MessageTarget* owner, DeviceStore* store,
                               platform::SemaphoreLock* replyQueueLock,
                               std::array<ReceptionTable, kTableControllers>* receptionTables,
                               std::mutex* receptionTablesLock)
    : m_owner(owner), m_store(store), m_lock(replyQueueLock), m_tables(receptionTables),
      m_tablesLock(receptionTablesLock)
{
}

void ReplyAnalysis::AnalyzeReply(const std::string& received, CardIndex card)
{
    // Each analysis takes the text up to its first 0x00 itself (no copy).
    switch (KindOfReply(UpToZero(received))) {
    case ReplyKind::NetworkInfo: {
        WriteDiagnostic(KORVO_WHERE(kUnit, CRLog::kRcvNetInq), "Analyze start.");
        const int result = AnalyzeNetworkInfo(received, SecondReply::Mark, card);
        if (result != kReplyAccepted)
            WriteDiagnostic(KORVO_WHERE(kUnit, CRLog::kSymptom), "[RCV]Network inquiry recieve error:%d", result);
        break;
    }
    case ReplyKind::CameraTable: {
        WriteDiagnostic(KORVO_WHERE(kUnit, CRLog::kRcvCamInq), "Analyze start.");
        const int result = AnalyzeCameraTable(received, card);
        if (result != kReplyAccepted)
            WriteDiagnostic(KORVO_WHERE(kUnit, CRLog::kSymptom), "[RCV]Cameratable inquiry recieve error:%d",
                            result);
        break;
    }
    case ReplyKind::Acknowledgement:
        WriteDiagnostic(KORVO_WHERE(kUnit, CRLog::kRcvAck), "Analyze start.");
        AnalyzeAcknowledgement(received, card);
        break;
    case ReplyKind::Refusal:
        WriteDiagnostic(KORVO_WHERE(kUnit, CRLog::kRcvNak), "Analyze start.");
        AnalyzeRefusal(received, card);
        break;
    case ReplyKind::Unknown:
        WriteDiagnostic(KORVO_WHERE(kUnit, CRLog::kRcvUnknown), "Unknown message.");
        break;
    }
}

int ReplyAnalysis::AnalyzeNetworkInfo(const std::string& received, SecondReply second, CardIndex card)
{
    const std::string_view text = UpToZero(received);
    const Validator judge;
    DeviceRecord record;

    // The owner fills this with a copy of the reply queue before the reply
    // is looked at: a list shared with the store, no record copied. It is
    // let go under the reply queue lock, before the store is written.
    ReplyQueueCopy queue;
    if (m_owner)
        Send<msg::GetReplyQueue>(m_owner, &queue);
    QueueCopyRelease release(queue, m_lock);

    FieldValue value;
    if (!FindValue(text, "MAC:", value) || value.length != static_cast<long>(kMacLength) || !IsMacText(value.text))
        return kReplyBadMac;
    const std::string mac(value.text);

    std::size_t before = 0;
    for (const DeviceRecord& queued : queue) {
        if (SameMacText(queued.mac, mac))
            break;
        ++before;
    }
    if (before >= kReplyQueueDevices)
        return kReplyBadMac;
    record.mac = mac;

    if (!FindValue(text, "MODEL:", value))
        return kReplyBadModel;
    if (value.length < 0 || KindOfModel(value.text) == DeviceKind::Other)
        return kReplyBadModel;
    record.model = std::string(value.text);

    if (!ReadAddress(text, "IPADR:", record.ip))
        return kReplyBadIpAddress;
    if (!ReadAddress(text, "MASK:", record.mask))
        return kReplyBadMask;

    if (!FindValue(text, "SOFTVERSION:", value) || value.length != 4 || !IsVersionText(value.text))
        return kReplyBadVersion;
    record.version = std::string(value.text);

    if (!FindValue(text, "NAME:", value) || value.length > static_cast<long>(kNameMax) || HasControlByte(value.text))
        return kReplyBadName;
    record.name = std::string(value.text);

    if (!FindValue(text, "WRITE:", value) || value.length > 3)
        return kReplyBadWrite;
    if (value.length >= 0 && value.text == "on")
        record.writable = 1;
    else if (value.length >= 0 && value.text == "off")
        record.writable = 0;
    else
        return kReplyBadWrite;

    if (Contains(text, "GATEWAY:")) {
        if (!ReadAddress(text, "GATEWAY:", record.gateway))
            return kReplyBadGateway;
    } else if (judge.TakesMaskAndGateway(record.version) != 0) {
        return kReplyBadGateway;
    }

    record.pending = 1;
    AddCard(record.cards, card);
    if (m_owner && m_store) {
        bool answeredTwice = false;
        {
            QueueGuard guard(m_lock);
            queue.clear();
            answeredTwice = m_store->PutToReplyQueue(record, second == SecondReply::Mark);
        }
        if (answeredTwice)
            WriteDiagnostic(KORVO_WHERE(kUnit, CRLog::kSymptom),
                            "[RCV]Two different replies for %s: the first is listed, the device marked.",
                            record.mac.c_str());
        Post<msg::NetworkInfoQueued>(m_owner);
    }
    return kReplyAccepted;
}

int ReplyAnalysis::AnalyzeCameraTable(const std::string& received, CardIndex card)
{
    const std::string_view text = UpToZero(received);
    FieldValue value;
    if (!FindValue(text, "MAC:", value) || !m_owner || !m_store || !m_tables)
        return kReplyBadMac;
    if (value.length != static_cast<long>(kMacLength) || !IsMacText(value.text))
        return kReplyBadTableMac;
    const std::string mac(value.text);

    // Page p carries the camera numbers 28(p-1)+1 to 28p: a row outside
    // its page, or a page that is none of the four, is no answer to the
    // frame the tool sent.
    const int page = NamedTablePage(text);
    // On all cards, only through a card the controller was seen through.
    if (!ThroughDeviceCard(mac, card, "Table page"))
        return kReplyOtherCard;
    TablePageRead* read = m_pageRead.load();
    const bool siteRead = read != nullptr && read->IsOpen();
    DeviceDirectoryEntry entry;
    if (!FindDirectoryEntry(mac, entry)) {
        // The directory holds the controllers the pages show (five); an
        // open site read knows every controller that answered.
        if (siteRead && page != 0 && read->Expects(mac))
            return HandToPageRead(*read, text, mac, page);
        return kReplyBadTableMac;
    }
    if (entry.index < 0 || entry.index >= kTableControllers) {
        // Beyond the five reception tables only an open site read takes a
        // controller's pages.
        if (!siteRead || !IsControllerModel(entry.model) || page == 0) {
            WriteDiagnostic(KORVO_WHERE(kUnit, CRLog::kSymptom), "[ERROR]MACToNum error.");
            return kReplyBadTableMac;
        }
        return HandToPageRead(*read, text, mac, page);
    }
    // Only a controller has a camera table: a page that names a camera
    // (whose directory index may be 0 to 4 as well) fills no table.
    if (!IsControllerModel(entry.model))
        return kReplyBadTableMac;
    if (page == 0)
        return kReplyBadPage;
    if (siteRead) {
        if (const int result = HandToPageRead(*read, text, mac, page); result != kReplyAccepted)
            return result;
    }
    const int k = entry.index;
    int result;
    std::uint32_t round = 0;
    {
        // Never held while a message is sent.
        std::unique_lock<std::mutex> tablesGuard;
        if (m_tablesLock)
            tablesGuard = std::unique_lock<std::mutex>(*m_tablesLock);
        ReceptionTable& table = (*m_tables)[static_cast<std::size_t>(k)];
        // A page is taken whole or not at all: rows are unpacked into a copy
        // and kept only when all 28 are sound.
        ReceptionTable unpacked = table;
        result = UnpackRows(text, mac, page, unpacked);
        if (result == kReplyAccepted)
            table = std::move(unpacked);
        round = table.round;
    }
    if (result != kReplyAccepted)
        return result;

    Send<msg::CameraTableReply>(m_owner, k, round);
    return kReplyAccepted;
}

int ReplyAnalysis::HandToPageRead(TablePageRead& read, std::string_view text, const std::string& mac, int page)
{
    ReceptionTable unpacked;
    const int result = UnpackRows(text, mac, page, unpacked);
    if (result != kReplyAccepted)
        return result;
    std::array<CameraTableEntry, kTablePageRows> rows{};
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i] = unpacked.rows[static_cast<std::size_t>(kRowsPerPage * (page - 1)) + i];
    read.TakePage(mac, page, rows);
    return kReplyAccepted;
}

int ReplyAnalysis::UnpackRows(std::string_view text, const std::string& mac, int page, ReceptionTable& table)
{
    const int firstOnPage = page > 0 ? kRowsPerPage * (page - 1) + 1 : 1;
    const int lastOnPage = page > 0 ? kRowsPerPage * page : kCameraTableRows;
    table.controllerMac = mac;

    std::size_t pos = 0;
    for (int count = 0; count < kRowsPerPage; ++count) {
        const std::size_t cam = text.find("CAM", pos);
        if (cam == kNpos)
            return kReplyBadRowNumber;
        const std::size_t numberStart = cam + 3;
        const std::size_t numberEnd = text.find(':', numberStart);
        if (numberEnd == kNpos || numberEnd - numberStart != 3)
            return kReplyBadRowNumber;
        // A camera number without a table position is a broken row.
        const int number = CameraNumber(text.substr(numberStart, 3));
        if (number < 1 || number > kCameraTableRows)
            return kReplyBadRowNumber;
        if (number < firstOnPage || number > lastOnPage)
            return kReplyBadPage;
        CameraTableEntry& row = table.rows[static_cast<std::size_t>(number - 1)];
        row.number = static_cast<std::uint8_t>(number);

        const std::size_t macStart = numberEnd + 1;
        const std::size_t macEnd = text.find(':', macStart);
        if (macEnd == kNpos)
            return kReplyBadTableMac;
        const std::size_t macLength = macEnd - macStart;
        if (macLength != 0 && !IsMacText(text.substr(macStart, macLength)))
            return kReplyBadTableMac;
        row.mac = std::string(text.substr(macStart, macLength));

        const std::size_t ipStart = macEnd + 1;
        const std::size_t ipEnd = text.find(':', ipStart);
        if (ipEnd == kNpos)
            return kReplyBadRowIp;
        const std::size_t ipLength = ipEnd - ipStart;
        if (ipLength == 0) {
            row.ip = Address4{};
        } else if (ipLength < 7 || ipLength > 15 || !SplitAddress(text.substr(ipStart, ipLength), row.ip)) {
            return kReplyBadRowIp;
        }

        const std::size_t nameStart = ipEnd + 1;
        const std::size_t nameEnd = text.find(kFieldEnd, nameStart);
        if (nameEnd == kNpos || nameEnd - nameStart > kNameMax ||
            HasControlByte(text.substr(nameStart, nameEnd - nameStart)))
            return kReplyBadRowName;
        row.name = std::string(text.substr(nameStart, nameEnd - nameStart));

        row.flag = 1;
        pos = nameEnd;
    }

    return kReplyAccepted;
}

int ReplyAnalysis::AnalyzeAcknowledgement(const std::string& text, CardIndex card)
{
    return AnalyzeAnswer(UpToZero(text), UWM_ACK, card);
}

int ReplyAnalysis::AnalyzeRefusal(const std::string& text, CardIndex card)
{
    return AnalyzeAnswer(UpToZero(text), UWM_NAK, card);
}

bool ReplyAnalysis::ThroughDeviceCard(const std::string& mac, CardIndex card, const char* what)
{
    if (card == kCardNotTold)
        return true;
    std::vector<CardIndex> cards;
    DeviceCards(mac, cards);
    if (AnswerCardCounts(cards, card))
        return true;
    const std::string arrival = card == kCardUnknown ? std::string("not told") : std::to_string(card);
    WriteDiagnostic(KORVO_WHERE(kUnit, CRLog::kSymptom),
                    "[RCV]%s for %s ignored: it came in through card %s, the device was seen through cards %s.",
                    what, mac.c_str(), arrival.c_str(), CardsText(cards).c_str());
    return false;
}

bool ReplyAnalysis::DeviceCards(const std::string& mac, std::vector<CardIndex>& cards)
{
    if (!m_store)
        return false;
    QueueGuard guard(m_lock);
    return m_store->DeviceCards(mac, cards);
}

int ReplyAnalysis::AnalyzeAnswer(std::string_view text, unsigned message, CardIndex card)
{
    if (!m_owner)
        return 0;
    // STX and the four key characters come first, then the MAC address.
    const std::string mac(text.size() > 5 ? text.substr(5, kMacLength) : std::string_view());
    DeviceDirectoryEntry entry;
    if (!FindDirectoryEntry(mac, entry))
        return 0;
    if (!ThroughDeviceCard(entry.mac, card, message == UWM_ACK ? "Acknowledgement" : "Refusal"))
        return 0;

    std::string note;
    const std::size_t open = text.find('"');
    if (open != kNpos) {
        const std::size_t close = text.find('"', open + 1);
        if (close != kNpos)
            note = std::string(text.substr(open + 1, std::min(close - open - 1, kAnswerNoteMax)));
    }
    if (message == UWM_ACK) {
        Send<msg::Ack>(m_owner, entry, note);
    } else {
        Send<msg::Nak>(m_owner, entry, note);
    }
    return 0;
}

bool ReplyAnalysis::FindDirectoryEntry(const std::string& mac, DeviceDirectoryEntry& entry)
{
    if (!m_store)
        return false;
    {
        QueueGuard guard(m_lock);
        if (m_store->FindDirectoryEntry(mac, entry))
            return true;
    }
    const Validator judge;
    std::lock_guard<std::mutex> guard(m_siteDevicesMutex);
    for (const DeviceDirectoryEntry& device : m_siteDevices) {
        if (judge.IsSameMacAddress(device.mac, mac) == kJudgeSameMacAddress) {
            entry = device;
            return true;
        }
    }
    return false;
}

void ReplyAnalysis::SetSiteDevices(std::vector<DeviceDirectoryEntry> devices)
{
    std::lock_guard<std::mutex> guard(m_siteDevicesMutex);
    m_siteDevices = std::move(devices);
}

}  // namespace korvo
