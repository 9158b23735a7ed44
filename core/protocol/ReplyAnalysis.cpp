#include "protocol/ReplyAnalysis.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "files/DiagLog.h"
#include "messages/MessageArgs.h"
#include "store/DeviceStore.h"
#include "model/DeviceModel.h"
#include "protocol/Frames.h"
#include "validation/Validator.h"

namespace korvo {

namespace {

constexpr const char* kUnit = "UdpClient";
constexpr std::size_t kNpos = std::string_view::npos;
// The longest note of an answer that is kept: a device's note is a few
// words; what is longer is cut, so a host on the LAN cannot fill the log,
// the status bar or a terminal through it.
constexpr std::size_t kAnswerNoteMax = 200;

// A received datagram is a zero-terminated text.
std::string_view UpToZero(const std::string& text)
{
    const std::size_t end = text.find('\0');
    return end == std::string::npos ? std::string_view(text) : std::string_view(text.data(), end);
}

// The Validator's MAC comparison (same length, not empty, the case of A to
// Z ignored), compared from the end: the queue's MAC addresses share their
// maker's prefix, so two different devices differ in the last characters and
// the comparison for each queued device ends there.
bool SameMacText(const std::string& a, const std::string& b)
{
    if (a.empty() || a.size() != b.size())
        return false;
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    for (std::size_t i = a.size(); i-- > 0;) {
        if (a[i] != b[i] && lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

// A value taken up to the next 0xFF. Without a following 0xFF the value is
// empty and its length is negative, so only "at most n" rules pass.
struct FieldValue {
    std::string_view text;
    long length = -1;
};

// Finds the first occurrence of key; false when it is missing.
bool FindValue(std::string_view text, std::string_view key, FieldValue& value)
{
    const std::size_t at = text.find(key);
    if (at == kNpos)
        return false;
    const std::size_t start = at + key.size();
    const std::size_t end = text.find(kFieldEnd, start);
    if (end == kNpos) {
        value = FieldValue{};
    } else {
        value.text = text.substr(start, end - start);
        value.length = static_cast<long>(end - start);
    }
    return true;
}

// The number of the leading decimal digits after optional blanks and a sign
// (0 when there are none), reduced to its low 8 bits. Long digit runs wrap
// instead of overflowing.
std::uint8_t LowByte(std::string_view part)
{
    std::size_t i = 0;
    while (i < part.size() && std::isspace(static_cast<unsigned char>(part[i])))
        ++i;
    bool negative = false;
    if (i < part.size() && (part[i] == '+' || part[i] == '-')) {
        negative = part[i] == '-';
        ++i;
    }
    unsigned value = 0;
    for (; i < part.size() && part[i] >= '0' && part[i] <= '9'; ++i)
        value = (value * 10 + static_cast<unsigned>(part[i] - '0')) & 0xFFu;
    if (negative)
        value = (256u - value) & 0xFFu;
    return static_cast<std::uint8_t>(value);
}

// Value of a three-character camera number, read like the address parts but
// without the 8-bit reduction.
int CameraNumber(std::string_view digits)
{
    std::size_t i = 0;
    while (i < digits.size() && std::isspace(static_cast<unsigned char>(digits[i])))
        ++i;
    int sign = 1;
    if (i < digits.size() && (digits[i] == '+' || digits[i] == '-')) {
        sign = digits[i] == '-' ? -1 : 1;
        ++i;
    }
    int value = 0;
    for (; i < digits.size() && digits[i] >= '0' && digits[i] <= '9'; ++i)
        value = value * 10 + (digits[i] - '0');
    return sign * value;
}

// Splits a dotted address: parts 1 to 3 end at the next ".", part 4 at the
// next "." or the end. False (out unchanged) when a "." before part 4 is
// missing.
bool SplitAddress(std::string_view value, Address4& out)
{
    Address4 parts{};
    bool complete = true;
    std::size_t pos = 0;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::size_t dot = value.find('.', pos);
        std::string_view part;
        if (dot == kNpos) {
            part = value.substr(pos);
            pos = value.size();
            if (i < 3)
                complete = false;
        } else {
            part = value.substr(pos, dot - pos);
            pos = dot + 1;
        }
        parts[i] = LowByte(part);
    }
    if (!complete)
        return false;
    out = parts;
    return true;
}

// An address field: present, 7 to 15 characters, four parts.
bool ReadAddress(std::string_view text, std::string_view key, Address4& out)
{
    FieldValue value;
    if (!FindValue(text, key, value))
        return false;
    if (value.length < 7 || value.length > 15)
        return false;
    return SplitAddress(value.text, out);
}

// A MAC address as devices send it: six pairs of hexadecimal digits joined
// by "-". Anything else from the network (a formula, control bytes) is no
// device's address.
bool IsMacText(std::string_view text)
{
    if (text.size() != kMacLength)
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool separator = i % 3 == 2;
        if (separator ? text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(text[i])))
            return false;
    }
    return true;
}

// True when the bytes hold a control byte (0x00-0x1F, 0x7F): line ends,
// escape sequences. Names may hold any other byte (Latin-1, GBK).
bool HasControlByte(std::string_view text)
{
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7F)
            return true;
    }
    return false;
}

// A software version: printable ASCII only.
bool IsVersionText(std::string_view text)
{
    for (unsigned char c : text) {
        if (c < 0x20 || c > 0x7E)
            return false;
    }
    return true;
}

bool Contains(std::string_view text, std::string_view what)
{
    return text.find(what) != kNpos;
}

enum class ReplyKind { NetworkInfo, CameraTable, Acknowledgement, Refusal, Unknown };

// The kind an "INFO:" value names.
ReplyKind InformationKind(std::string_view value)
{
    if (value == "network")
        return ReplyKind::NetworkInfo;
    if (value.substr(0, 8) == "camtable")
        return ReplyKind::CameraTable;
    return ReplyKind::Unknown;
}

// The text after STX.
std::string_view Body(std::string_view text)
{
    if (!text.empty() && text.front() == kStx)
        text.remove_prefix(1);
    return text;
}

// The value of the first whole field (ended by 0xFF) that starts with
// "INFO:"; false when the text has none.
bool FindKindField(std::string_view text, std::string_view& value)
{
    const std::string_view body = Body(text);
    for (std::size_t pos = 0; pos < body.size();) {
        const std::size_t end = body.find(kFieldEnd, pos);
        if (end == kNpos)
            return false;
        const std::string_view field = body.substr(pos, end - pos);
        if (field.substr(0, 5) == "INFO:") {
            value = field.substr(5);
            return true;
        }
        pos = end + 1;
    }
    return false;
}

// What a received text is. A frame says it in a field of its own: an answer
// starts with "ACK:" or "NAK:" (after STX), an information reply carries a
// field that starts with "INFO:" and whose value is "network" or
// "camtable<page>". Names, notes and rows are data and never decide, so a
// camera named "network" or a refusal whose note holds "ACK:" is what its
// kind field says. Only a text without such a field is judged by the keys it
// contains anywhere, as it always was.
ReplyKind KindOfReply(std::string_view text)
{
    const std::string_view body = Body(text);
    if (body.substr(0, 4) == "ACK:")
        return ReplyKind::Acknowledgement;
    if (body.substr(0, 4) == "NAK:")
        return ReplyKind::Refusal;
    std::string_view kind;
    if (FindKindField(text, kind))
        return InformationKind(kind);
    if (Contains(text, "INFO:")) {
        if (Contains(text, "network"))
            return ReplyKind::NetworkInfo;
        if (Contains(text, "camtable"))
            return ReplyKind::CameraTable;
        return ReplyKind::Unknown;
    }
    if (Contains(text, "ACK:"))
        return ReplyKind::Acknowledgement;
    if (Contains(text, "NAK:"))
        return ReplyKind::Refusal;
    return ReplyKind::Unknown;
}

// The page a camera table reply names: 1 to 4 for "INFO:camtable1" to
// "INFO:camtable4", 0 for any other value after "camtable" (no page of
// ours), -1 for a reply without a kind field, whose rows are placed by
// their numbers alone.
int NamedTablePage(std::string_view text)
{
    std::string_view kind;
    if (!FindKindField(text, kind))
        return -1;
    const std::string_view page = kind.substr(std::min<std::size_t>(kind.size(), 8));
    if (page.size() != 1 || page[0] < '1' || page[0] > '0' + kCameraTablePages)
        return 0;
    return page[0] - '0';
}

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
