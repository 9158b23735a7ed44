// The tool's one UDP socket: sends request frames to the devices by
// broadcast, runs the receive thread that takes every datagram off the
// socket, logs it and hands it to reply analysis, and holds the five camera
// table reception tables.
//
// Receiving is split in two threads so that the socket is emptied as fast as
// a bare receive loop empties it: the receive thread only takes datagrams off
// the socket into a bounded backlog (CReceiveBacklog); the analysis thread
// takes them out in arrival order, writes each to the diagnostic log and
// analyses it, with every message reply analysis sends or posts to the
// owner. Both belong to one receiving client: StartReceiving starts them,
// StopReceiving ends them (the datagrams already received are still logged
// and analysed).
//
// Threads: construction, Open, the send operations, StartReceiving,
// StopReceiving, the reception table access and destruction belong to the
// owner's thread. The owner must stop receiving before it destroys the data
// store, and must not wait for the receiving threads while it handles a
// message sent from them.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "model/DeviceRecord.h"
#include "platform/thread/MessageTransport.h"
#include "platform/net/NetworkCards.h"
#include "platform/net/Socket.h"
#include "platform/thread/Sync.h"
#include "protocol/CardSockets.h"
#include "protocol/ReceiveBacklog.h"
#include "protocol/ReplyAnalysis.h"

namespace korvo {

class DeviceStore;

// UDP port of the devices.
constexpr std::uint16_t kDevicePort = 52380;
// Socket send and receive buffer sizes.
constexpr int kSocketBufferSize = 204800;
// Largest datagram taken; the receive buffer holds one byte more for the
// terminating zero.
constexpr std::size_t kMaxDatagramSize = 204800;
constexpr int kTimeToLive = 64;
constexpr std::chrono::milliseconds kReceivePollTimeout{5};
constexpr std::chrono::milliseconds kStopReceivingWait{3000};

// Exit codes of the fatal socket failures.
enum UdpExitCode : int {
    kExitCreateSocket = 1,  // socket cannot be created
    kExitSocketOption = 2,  // broadcast, buffer size or receive timeout refused
    kExitTimeToLive = 3,    // time-to-live refused; also: no receive buffer
    kExitBindOrReceive = 4, // bind refused; receive failed other than by timeout
    kExitCloseSocket = 5,   // the receive thread could not close the socket
};

// How "all cards" reaches every card.
enum class AllCardsMethod {
    // One socket on no card; each frame sent once per card with the card
    // named in the send (platform::SendToThroughCard). Answers arrive on
    // the one socket, from any card.
    SendThroughCard,
    // One more socket per card, tied to it as a chosen card is (on Windows
    // bound to the card's address, which is what makes a limited broadcast
    // leave through that card); each frame sent once from each, answers
    // taken from all of them. Windows does it this way: binding to a
    // card's address is its one documented way of choosing the card a
    // limited broadcast leaves through.
    SocketPerCard,
};
#ifdef _WIN32
inline constexpr AllCardsMethod kDefaultAllCardsMethod = AllCardsMethod::SocketPerCard;
#else
inline constexpr AllCardsMethod kDefaultAllCardsMethod = AllCardsMethod::SendThroughCard;
#endif

class CUdpClient {
public:
    // owner receives every notification and may be null (then nothing is
    // notified or stored); store and replyQueueLock are handed to reply
    // analysis. The socket stays closed until Open.
    CUdpClient(platform::MessageTarget* owner, DeviceStore* store, platform::SemaphoreLock* replyQueueLock);
    // Stops the receive thread (if running) and closes the socket.
    virtual ~CUdpClient();
    CUdpClient(const CUdpClient&) = delete;
    CUdpClient& operator=(const CUdpClient&) = delete;

    // Creates the socket (broadcast, 204800-byte buffers, 5 ms receive
    // timeout, time-to-live 64, bound to any interface and a free port) and
    // looks up the host address. A fatal failure is logged with category 12
    // and ends the process through platform::ExitProcess with a UdpExitCode.
    // Does nothing when the socket is open already.
    void Open();
    bool IsOpen() const;
    // The network card the socket sends and receives through (set before
    // Open): a card's name; platform::kAllNetworkCards ("*"): every card
    // that is up with an IPv4 address, each inquiry sent out of each of
    // them, a setting only out of its device's cards, and each datagram
    // handed to reply analysis with the card it came in on (an answer
    // through another card than its device's is logged and ignored,
    // model/DeviceCards.h); empty, the default of the
    // client: the system's choice. Open fails with kExitSocketOption when
    // the named card cannot be used.
    // Set again on an open client (korvoctl's second discovery in one run)
    // it is taken under the socket lock, as the receive thread reads it.
    void SetInterface(const std::string& interfaceName);
    const std::string& Interface() const { return m_interface; }
    // Moves an open client to another card (empty: the system's choice): a
    // new socket, made as Open makes it, takes the place of the old one and
    // receiving carries on with it. When the new socket cannot be made the
    // reason is logged as Open logs it (category 12), false is returned and
    // the old socket stays in use. Before Open it only sets the card.
    bool ChangeInterface(const std::string& interfaceName);

    // A receive that fails other than by timeout is logged ("Error :
    // recvfrom\n", category 12), a new socket takes the old one's place (as
    // ChangeInterface makes it, on the same card), the owner gets
    // UWM_RECEIVE_FAILED (true: reopened) and receiving carries on after a
    // pause of this length (100 ms unless set; tests set it short).
    void SetReceiveErrorPauseForTesting(std::chrono::milliseconds pause) { m_receiveErrorPause = pause; }

    // Sends one frame (its bytes up to the first 0x00) to the destination
    // (255.255.255.255:52380); on all cards, once out of each card (a card
    // whose send fails is logged, "Error : sendto through card NAME\n",
    // and the others still count). 0 on success. On failure (no card at
    // all reached) logs "Error : sendto\n" (category 12) and returns -1;
    // the socket stays open, so the exchange ends by its timeout like an
    // unanswered request.
    int SendFrame(const std::string& frame);
    // How many cards the last successful send on all cards went out of; 0
    // after a send without a card of its own.
    std::size_t CardsReached() const { return m_cardsReached; }
    // How all cards are reached (kDefaultAllCardsMethod unless set; set it
    // before Open). With SocketPerCard the card sockets are made at Open and
    // made again at a send that finds the cards changed (a card plugged in,
    // one gone, a new address); a card whose socket cannot be made is
    // logged ("Error : socket for card NAME\n") and counts as a failed send.
    void SetAllCardsMethod(AllCardsMethod method) { m_allCardsMethod = method; }
    AllCardsMethod GetAllCardsMethod() const { return m_allCardsMethod; }
    // How many card sockets are open (SocketPerCard, all cards); 0 otherwise.
    std::size_t CardSocketCount() const;

    // The four requests. The two settings are for one device (the frame's
    // "MAC:"): on all cards they leave only through the cards the device's
    // discovery replies came in on (CardsForSetting; a device seen through
    // no card: nothing is sent, logged "Error : no card known for device
    // MAC, the setting is not sent", -1; simulated devices, which come
    // through no card, as every frame). Each logs the frame with its category: 0
    // "[SND/NETINQ]", 1 "[SND/NETSET]", 2 "[SND/CAMINQ]", 3 "[SND/CAMSET]"
    // (after sending; a frame that could not be sent is logged as well).
    // With the simulation flag set the two inquiries are not sent: the frame
    // is logged, then UWM_SIMULATE_NETWORK_REPLIES or
    // UWM_SIMULATE_CAMERA_TABLE_REPLY is posted to the owner, and 0 is returned.
    // Setting requests are always sent. Results as SendFrame.
    int SendNetworkInquiry(const std::string& frame);
    int SendNetworkSetting(const std::string& frame);
    int SendCameraTableInquiry(const std::string& frame);
    int SendCameraTableSetting(const std::string& frame);

    // Starts the receive thread (body: ReceiveLoop) and the analysis thread
    // (body: AnalysisLoop). False, and no thread, when the socket is not
    // open or receiving runs already.
    bool StartReceiving();
    // The receive thread's body: takes every datagram off the socket into
    // the backlog until a stop is requested; then closes the socket and
    // closes the backlog. Called by StartReceiving's thread.
    void ReceiveLoop();
    // The analysis thread's body: takes the backlog's datagrams in arrival
    // order, logs each (category 13, every one) and analyses
    // it, until the backlog is closed and empty. An overflow burst of the
    // backlog is logged once, in its place, with category 11.
    void AnalysisLoop();
    // Asks the receive thread to end, wakes a waiting receive by shutting
    // the socket down, and waits up to 3000 ms for both threads (the
    // analysis thread first finishes the datagrams received). Threads that
    // have not ended by then are reported on standard error
    // ("Wait TimeOut RcvThread\n") and waited for until they end, since they
    // use this object and the data store. Returns at once when receiving
    // does not run.
    void StopReceiving();
    bool IsReceiving() const;

    // 1: inquiries are answered by the simulation responder (the owner does
    // it on the posted message) instead of being sent; 0: normal operation.
    void SetSimulationFlag(int flag) { m_simulation = flag; }
    int SimulationFlag() const { return m_simulation; }

    // Reception table k (controller directory index 0 to 4); nullptr for
    // any other k. Read it only while handling UWM_CAMERA_TABLE_REPLY for k, or
    // while no camera table reply can arrive: reply analysis writes the
    // tables under the reception table lock, which it never holds while it
    // sends a message.
    const ReceptionTable* GetReceptionTable(int k) const;
    // A copy of reception table k taken under the reception table lock, so
    // it may be taken on any thread while another clears the tables; false
    // for any other k.
    bool CopyReceptionTable(int k, ReceptionTable& copy) const;
    // Zeroes all five reception tables (on UWM_CLEAR_CAMERA_TABLE_BUFFERS),
    // under the reception table lock, so it may overlap a camera table reply
    // arriving for another controller.
    void ClearReceptionTables();

    // The backlog between the receive and the analysis thread (counters for
    // benchmarks and tests).
    const CReceiveBacklog& Backlog() const { return m_backlog; }

    // The PC's own IPv4 address as dotted text, found by Open; empty when
    // the lookup failed.
    const std::string& HostAddress() const { return m_hostAddress; }
    // The local port the socket is bound to; 0 before Open.
    std::uint16_t LocalPort() const;

    // The client's reply analysis: the owner hands simulated replies to it
    // on its own thread (simulation responder).
    ReplyAnalysis& Analysis() { return m_analysis; }

    // Tests only: sends to ip:port instead of the broadcast address (for
    // example "127.0.0.1"). False, and no change, for a malformed address.
    bool SetDestinationForTesting(const std::string& ip, std::uint16_t port);
    // Tests only: these cards instead of the PC's, and all cards reach
    // them even with a destination set for testing (loopback, "lo" on
    // Linux). Set before Open; a later call is seen at the next send, as a
    // change of the PC's cards is.
    void SetNetworkCardsForTesting(std::vector<platform::NetworkCard> cards)
    {
        std::lock_guard<std::mutex> guard(m_socketMutex);
        m_cardsForTesting = std::move(cards);
        m_hasCardsForTesting = true;
    }
    // Tests only: the backlog takes at most this many datagrams. Call it
    // before StartReceiving.
    void SetBacklogLimitForTesting(std::size_t maxDatagrams)
    {
        m_backlog.SetBounds(maxDatagrams, CReceiveBacklog::kMaxBytes);
    }
    // Tests only: runs one datagram through the same steps as a received one
    // (size check, zero termination, log, analysis) on the calling thread.
    // Datagrams too long for the receive buffer are dropped, as the receive
    // loop drops them. Do not use while the receive thread runs.
    // card: as if it came in on that card (DeviceCards.h).
    void HandleDatagramForTesting(const std::string& datagram, CardIndex card = kCardNotTold);
    // Tests only: how often the receive thread's wait on the socket has
    // timed out, and how often StopReceiving's wait for the threads has run
    // out. They let a test see that the thread really waits on the socket,
    // or that a stop really overran its wait; nothing else reads them.
    std::size_t ReceiveTimeoutsForTesting() const { return m_receiveTimeouts.load(); }
    std::size_t StopWaitOverrunsForTesting() const { return m_stopWaitOverruns.load(); }

private:
    // Who a frame is for: every device (inquiries), or the one its "MAC:"
    // names (settings).
    enum class FrameFor { EveryDevice, OneDevice };
    int SendLogged(const std::string& frame, int category, unsigned simulationMessage, FrameFor audience);
    int SendFrameTo(const std::string& frame, FrameFor audience);
    // Keeps of cards those the setting's device was seen through; false,
    // logged, when none is left (nothing is sent then).
    bool CardsForSetting(const std::string& frame, std::vector<platform::NetworkCard>& cards);
    int SendThroughEveryCard(const char* data, std::size_t length, const std::vector<platform::NetworkCard>& cards);
    // The card sockets made for cards (made again when they changed), and
    // the frame sent from those of them whose card is in through.
    int SendFromCardSockets(const char* data, std::size_t length, const std::vector<platform::NetworkCard>& cards,
                            const std::vector<platform::NetworkCard>& through);
    // One card's send: true when it went whole, else logged by the card's name.
    bool CardSendWent(long sent, std::size_t length, const std::string& cardName);
    // The end of a send on every card: 0 when one card at least was reached,
    // else logged and -1.
    int CardSendsEnded(std::size_t reached);
    // The cards all cards reaches: the PC's, or those set for testing.
    std::vector<platform::NetworkCard> CardsInUse() const;
    // True when frames go out of every card (all cards chosen, and the
    // broadcast destination or cards set for testing).
    bool SendsOnEveryCard() const;
    bool SendsOnEveryCardLocked() const;  // caller holds m_socketMutex
    // One socket per card, made as a chosen card's socket is made.
    struct CardSocket {
        platform::NetworkCard card;
        platform::SocketHandle handle = platform::kInvalidSocket;
    };
    std::vector<CardSocket> MakeCardSockets(const std::vector<platform::NetworkCard>& cards);
    // Puts fresh card sockets in the place of the current ones (retired to
    // the receive thread while it runs, else closed). Caller holds
    // m_socketMutex.
    void ReplaceCardSocketsLocked(std::vector<CardSocket> fresh);
    // The card sockets Open or a new socket needs for this card choice
    // (none unless all cards are reached by SocketPerCard).
    std::vector<CardSocket> CardSocketsFor(const std::string& interfaceName);
    // The receive thread's step: waits on the client's socket and the card
    // sockets at once and takes a datagram off each that has one, with the
    // card it came in on.
    void ReceiveFromEverySocket(char* buffer, const std::vector<ReceivingSocket>& sockets);
    // One receive's result: the datagram into the backlog, or the error
    // handled. False when the loop should stop looking at further sockets
    // this round (after a receive error, whose recovery replaced them).
    bool TakeReceived(platform::ReceiveStatus status, char* buffer, std::size_t received, CardIndex card);
    // Size check and zero termination of a received datagram; its text, or
    // false when the datagram is not taken.
    static bool DatagramText(char* buffer, std::size_t length, std::string& text);
    // Logs (whatever it holds) and analyses one received text.
    void HandleText(const std::string& text, CardIndex card);
    void ThreadEnded();
    void CloseSocketLocked();
    void FailOpen(const char* text, int exitCode);
    // A new socket on the card, in the place of the current one (retired to
    // the receive thread while it runs); false, logged, the old one kept,
    // when it cannot be made.
    bool SwapInNewSocket(const std::string& interfaceName);
    // On the receive thread, after a receive error.
    void RecoverFromReceiveError();
    std::chrono::milliseconds m_receiveErrorPause{100};
    // What went wrong while a socket was made ready; no text: nothing.
    struct SocketFailure {
        const char* text = nullptr;
        int exitCode = 0;
    };
    // Options, card and bind of a new socket.
    static SocketFailure ConfigureSocket(platform::SocketHandle socket, const std::string& interfaceName);
    // Closes the sockets ChangeInterface replaced while receiving ran.
    void CloseRetiredSockets();

    std::array<ReceptionTable, kTableControllers> m_receptionTables{};
    mutable std::mutex m_receptionTablesMutex;  // guards the reception tables
    std::string m_hostAddress;
    std::string m_interface;
    std::size_t m_cardsReached = 0;  // owner's thread only
    int m_simulation = 0;
    mutable std::mutex m_socketMutex;  // guards the handle against close while sending
    std::atomic<platform::SocketHandle> m_socket{platform::kInvalidSocket};
    std::vector<platform::SocketHandle> m_retiredSockets;  // guarded by m_socketMutex
    std::vector<CardSocket> m_cardSockets;                 // guarded by m_socketMutex
    AllCardsMethod m_allCardsMethod = kDefaultAllCardsMethod;
    std::vector<platform::NetworkCard> m_cardsForTesting;
    bool m_hasCardsForTesting = false;
    platform::Ipv4Endpoint m_destination{platform::Ipv4Endpoint::kLimitedBroadcast, kDevicePort};
    platform::Ipv4Endpoint m_localAddress{};  // bind address; then the last sender
    platform::MessageTarget* m_owner;
    std::thread m_receiveThread;
    std::thread m_analysisThread;
    CReceiveBacklog m_backlog;
    int m_analysisSwitch = 1;
    std::atomic<int> m_stopRequest{0};
    std::atomic<std::size_t> m_receiveTimeouts{0};   // tests only
    std::atomic<std::size_t> m_stopWaitOverruns{0};  // tests only

    std::mutex m_endMutex;
    std::condition_variable m_endCv;
    int m_threadsEnded = 0;  // of the two receiving threads

    ReplyAnalysis m_analysis;
};

}  // namespace korvo
