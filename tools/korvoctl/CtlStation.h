// korvoctl's connection to the devices: the tool's UDP client with a small
// owner of its own (no window, no event loop). Posted notifications are
// delivered while the station waits; notifications sent from the analysis
// thread are handled there and kept under a mutex. Replies are merged and
// conflict-checked by the same cycles the window tool uses.
#pragma once

#include <array>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "lists/InquiryCycles.h"
#include "model/AnswerEvidence.h"
#include "plan/ParallelTableWriter.h"
#include "store/DeviceStore.h"
#include "platform/thread/DirectMessageTarget.h"
#include "platform/thread/Sync.h"
#include "protocol/TablePageRead.h"
#include "protocol/UdpClient.h"

namespace korvo::ctl {

// How long a camera table read listens: until every page of every
// controller is in (a plain read), or the whole window (a verifying read,
// so that a second, different page is seen).
enum class TableListen { UntilComplete, WholeWindow };

// A device's answer to a setting request, as the evidence rule judges the
// answers received (model/AnswerEvidence.h).
enum class AnswerKind { None, Acknowledged, Refused, NotSent, Conflicting };

struct DeviceAnswer {
    AnswerKind kind = AnswerKind::None;
    std::string text;    // the device's note (refusal reason), as received (Conflicting: the first answer's)
    std::string reason;  // Conflicting: the two answers in words, notes escaped for the terminal
};

// "no answer", "acknowledged", "refused", "not sent", "not verified"
const char* AnswerKindText(AnswerKind kind);

// Told, on the thread that waits, what happens while the station waits.
class WaitListener {
public:
    virtual ~WaitListener() = default;
    // A device's answer to a setting request, as it arrives.
    virtual void Answered(const std::string& mac, const DeviceAnswer& answer) = 0;
    // About every step of a wait: the time left.
    virtual void Waiting(std::chrono::milliseconds left) = 0;
};

class CCtlStation : public TableFrameLink, private platform::MessageHandler, private CycleWindow {
public:
    CCtlStation();
    ~CCtlStation() override;
    CCtlStation(const CCtlStation&) = delete;
    CCtlStation& operator=(const CCtlStation&) = delete;

    // Sends out of this network card only (before Open); empty: the system's choice.
    void SetInterface(const std::string& name) { m_client.SetInterface(name); }
    // Told while the station waits; nullptr: nobody. Every wait also ends
    // early once Ctrl+C was pressed (platform::Interrupted).
    void SetListener(WaitListener* listener) { m_listener = listener; }
    // Opens the socket and starts receiving; the PC's own address becomes
    // the store's host address.
    void Open();
    // Tests only: where the requests go instead of the broadcast address.
    bool SetDestinationForTesting(const std::string& ip, std::uint16_t port)
    {
        return m_client.SetDestinationForTesting(ip, port);
    }

    // One network inquiry: both lists emptied, the inquiry sent, replies
    // merged until `listen` has passed. False when the frame could not be sent.
    bool Discover(std::chrono::milliseconds listen);
    std::vector<DeviceRecord> Cameras() const;
    std::vector<DeviceRecord> Controllers() const;
    Address4 HostAddress() const { return m_store.HostAddress(); }
    const std::string& HostAddressText() const { return m_client.HostAddress(); }

    // Sends a network setting request; false when it could not be sent.
    bool SendSetting(const std::string& frame);
    // Forgets the answers received so far.
    void ClearAnswers();
    // Waits until each MAC address (any case) has an answer or `limit` has
    // passed, then, when every one has answered, the grace period longer:
    // an answer that differs from a device's first makes it Conflicting.
    // The answers by MAC address as given.
    std::map<std::string, DeviceAnswer> WaitAnswers(const std::vector<std::string>& macs,
                                                    std::chrono::milliseconds limit);

    // The camera tables of these controllers (MAC addresses; any number,
    // not only the first five) in one pass: every controller answers every
    // page, so one round of the four page requests reads them all; `pause`
    // passes between the requests. With TableListen::WholeWindow the read
    // listens the whole of `limit` after the last request, also once every
    // page is in, so that a second, different page for a controller and
    // page is seen (see TablePageRead); else it ends once every page is in.
    // False when a request could not be sent or Ctrl+C ended the wait;
    // `result` holds what arrived either way.
    bool ReadWholeTables(const std::vector<std::string>& controllerMacs, std::chrono::milliseconds limit,
                         std::chrono::milliseconds pause, TableListen listen, TablePageReadResult& result);
    // One controller's table read the same way: true with its 112 rows
    // when the read is complete and holds no conflict.
    bool ReadTable(const std::string& controllerMac, std::chrono::milliseconds limit, std::chrono::milliseconds pause,
                   TableListen listen, std::vector<CameraTableEntry>& rows);
    // Sends one camera table setting frame and waits for the controller's
    // answer (at most `response`); kind NotSent when it could not be sent,
    // None when no answer came.
    DeviceAnswer WriteTableFrame(const std::string& controllerMac, const std::string& frame,
                                 std::chrono::milliseconds response);
    // TableFrameLink: one camera table setting frame sent (its answer is
    // owed, as WriteTableFrame's); false when it could not be sent. For a
    // ParallelTableWriter, which gets the answers through SetTableWriter.
    bool SendTableFrame(const std::string& controllerMac, const std::string& frame) override;
    // Every acknowledgement and refusal goes to this writer as it arrives
    // (on the analysis thread), besides being recorded; nullptr: none. Once
    // it returns, no answer is being handed to the writer set before, so
    // that one may be destroyed.
    void SetTableWriter(ParallelTableWriter* writer)
    {
        std::lock_guard<std::mutex> guard(m_writerMutex);
        m_tableWriter = writer;
    }
    // Delivers the notifications posted so far; false once Ctrl+C was pressed.
    bool Drain();
    // Lets `span` pass while replies are handled; false when Ctrl+C ended
    // it early.
    bool Pause(std::chrono::milliseconds span) { return Pump(span); }
    // How long answers are still listened for once every awaited one is in
    // (the settings' [Answer] GraceTime unless set).
    void SetAnswerGrace(std::chrono::milliseconds grace) { m_answerGrace = grace; }

    DeviceStore& Store() { return m_store; }
    InquiryCycles& Cycles() { return m_cycles; }

private:
    platform::LResult HandleMessage(unsigned message, platform::WParam wParam, platform::LParam lParam) override;
    void RecordAnswer(const DeviceDirectoryEntry& entry, AnswerKind kind, const std::string& text);
    // CycleWindow: a list page is "shown" so that merging checks conflicts.
    PageKind ShownPage() const override { return m_page; }
    int TargetControllerIndex() const override { return -1; }
    void ShowDevice(PageKind, const DeviceRecord&, DeviceRowUpdate) override {}
    void ClearDevices(PageKind) override {}
    void SetStatusText(int, const std::string&) override {}
    void PostAnswer(bool, int) override {}
    void SendAcknowledgement(int, const std::string&) override {}
    void TableReplyHandled() override {}

    // The four page requests of a camera table inquiry, `pause` between
    // them; false when one could not be sent or Ctrl+C ended a pause.
    bool SendTablePages(std::chrono::milliseconds pause);
    // Delivers posted notifications until `span` has passed; false when
    // Ctrl+C ended the wait early.
    bool Pump(std::chrono::milliseconds span);
    void TellWaiting(std::chrono::steady_clock::time_point end);

    DeviceStore m_store;
    platform::SemaphoreLock m_lock;
    platform::DirectMessageTarget m_target{this};
    InquiryCycles m_cycles{m_store, m_lock, *this};
    CUdpClient m_client{&m_target, &m_store, &m_lock};
    PageKind m_page = PageKind::Camera;
    WaitListener* m_listener = nullptr;

    mutable std::mutex m_mutex;  // guards what the analysis thread hands over
    std::map<std::string, AnswerEvidence> m_answers;  // by MAC address in lower case
    std::chrono::milliseconds m_answerGrace;
    TablePageRead m_pageRead;  // pages of every controller while a read is open
    std::mutex m_writerMutex;  // held while an answer is handed to the writer
    ParallelTableWriter* m_tableWriter = nullptr;  // guarded by m_writerMutex
};

}  // namespace korvo::ctl
