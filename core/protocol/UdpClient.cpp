#include "protocol/UdpClient.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <thread>
#include <vector>

#include "files/DiagLog.h"
#include "messages/MessageArgs.h"
#include "messages/Messages.h"
#include "platform/net/NetworkCards.h"
#include "platform/process/ProcessExit.h"

namespace korvo {

namespace {

constexpr const char* kUnit = "UdpClient";
// The two receiving threads: receive and analysis.
constexpr int kReceivingThreads = 2;

}  // namespace

// m_analysis keeps working on the tables and their mutex through these pointers. Both members are
// declared before it, so they are built earlier and destroyed later than the analysis that uses
// them.
CUdpClient::CUdpClient(platform::MessageTarget* owner, DeviceStore* store, platform::SemaphoreLock* replyQueueLock)
    : m_owner(owner), m_analysis(owner, store, replyQueueLock, &m_receptionTables, &m_receptionTablesMutex)
{
}

// The threads are joined first, so nothing else uses the sockets during the closes. After a run
// the receive thread has already closed them and little is left to do; a client that was opened
// but never received has its sockets closed here. CloseRetiredSockets locks m_socketMutex itself
// and must come before the guard.
CUdpClient::~CUdpClient()
{
    StopReceiving();
    CloseRetiredSockets();
    std::lock_guard<std::mutex> guard(m_socketMutex);
    CloseSocketLocked();
}

void CUdpClient::CloseSocketLocked()
{
    // The exchange takes the handle out as it reads it, so a second call finds kInvalidSocket and
    // closes nothing twice.
    platform::SocketHandle socket = m_socket.exchange(platform::kInvalidSocket);
    if (socket != platform::kInvalidSocket)
        platform::CloseSocket(socket);
    for (const CardSocket& card : m_cardSockets) {
        if (card.handle != platform::kInvalidSocket)
            platform::CloseSocket(card.handle);
    }
    m_cardSockets.clear();
}

// Relies on Open having stored the new handle in m_socket already; that is how the close below
// reaches a socket that is only partly configured. The cleanup answers the startup made in Open.
void CUdpClient::FailOpen(const char* text, int exitCode)
{
    WriteDiagnostic(KORVO_WHERE(kUnit, CRLog::kNetworkErr), "%s", text);
    {
        std::lock_guard<std::mutex> guard(m_socketMutex);
        CloseSocketLocked();
    }
    platform::SocketLibraryCleanup();
    platform::ExitProcess(exitCode);
}

void CUdpClient::Open()
{
    if (IsOpen())
        return;
    // A failed startup is not fatal: the client just stays closed, and StartReceiving then returns
    // false.
    if (!platform::SocketLibraryStartup())
        return;

    platform::SocketHandle socket = platform::CreateDatagramSocket();
    if (socket == platform::kInvalidSocket) {
        WriteDiagnostic(KORVO_WHERE(kUnit, CRLog::kNetworkErr), "Error : Create Socket");
        platform::SocketLibraryCleanup();
        platform::ExitProcess(kExitCreateSocket);
        return;
    }
    // Stored before it is configured, so that FailOpen can close it.
    m_socket = socket;

    const SocketFailure failure = ConfigureSocket(socket, m_interface);
    if (failure.text != nullptr) {
        FailOpen(failure.text, failure.exitCode);
        return;
    }
    m_localAddress = platform::Ipv4Endpoint{platform::Ipv4Endpoint::kAny, 0};
    {
        // Made before the lock is taken: CardSocketsFor can reach CardsInUse, which locks
        // m_socketMutex itself and would block forever under the guard.
        std::vector<CardSocket> cardSockets = CardSocketsFor(m_interface);
        std::lock_guard<std::mutex> guard(m_socketMutex);
        m_cardSockets = std::move(cardSockets);
    }

    // A failed lookup costs only the host address. It is logged, m_hostAddress is left as it was,
    // and the socket stays open and usable.
    platform::HostLookupResult host = platform::LookUpHostAddress();
    switch (host.status) {
    case platform::HostLookupStatus::kFound:
        m_hostAddress = host.address;
        break;
    case platform::HostLookupStatus::kNoHostName:
        WriteDiagnostic(KORVO_WHERE(kUnit, CRLog::kNetworkErr), "Error : get hostname error");
        break;
    case platform::HostLookupStatus::kNotResolvable:
        WriteDiagnostic(KORVO_WHERE(kUnit, CRLog::kNetworkErr), "Error : get host infomation error");
        break;
    case platform::HostLookupStatus::kNoAddress:
        WriteDiagnostic(KORVO_WHERE(kUnit, CRLog::kNetworkErr), "Error : get host ip address error");
        break;
    }
    platform::SocketLibraryCleanup();
}

CUdpClient::SocketFailure CUdpClient::ConfigureSocket(platform::SocketHandle socket, const std::string& interfaceName)
{
    if (!platform::SetBroadcast(socket, true) || !platform::SetReceiveBufferSize(socket, kSocketBufferSize) ||
        !platform::SetSendBufferSize(socket, kSocketBufferSize) ||
        !platform::SetReceiveTimeout(socket, kReceivePollTimeout))
        return {"Error : Set Socket Option", kExitSocketOption};
    if (!platform::SetTimeToLive(socket, kTimeToLive))
        return {"Error : Set Socket Option TTL", kExitTimeToLive};
    // All cards and the system's choice: a socket on no card, taking what
    // arrives on any (all cards choose the card per send).
    const bool oneCard = !interfaceName.empty() && interfaceName != platform::kAllNetworkCards;
    if (oneCard && !platform::BindToInterface(socket, interfaceName))
        return {"Error : Set Socket Option Interface", kExitSocketOption};
    // On all cards the system names the card each datagram came in on.
    if (interfaceName == platform::kAllNetworkCards && !platform::SetReceiveCard(socket, true))
        return {"Error : Set Socket Option", kExitSocketOption};
    if (!platform::BindAny(socket, 0))
        return {"Error : Bind", kExitBindOrReceive};
    return {};
}

void CUdpClient::SetInterface(const std::string& interfaceName)
{
    std::lock_guard<std::mutex> guard(m_socketMutex);
    m_interface = interfaceName;
}

bool CUdpClient::ChangeInterface(const std::string& interfaceName)
{
    if (!IsOpen()) {
        m_interface = interfaceName;
        return true;
    }
    if (!SwapInNewSocket(interfaceName))
        return false;
    // The name changes only after the swap has worked, so a failed change keeps the old name with
    // the old socket. The lock is needed because RecoverFromReceiveError reads the name on the
    // receive thread.
    std::lock_guard<std::mutex> guard(m_socketMutex);
    m_interface = interfaceName;
    return true;
}

// Makes and configures everything new before it touches the current sockets, so each failure
// return leaves the client as it was. It runs on the owner's thread for a card change and on the
// receive thread after a receive error.
bool CUdpClient::SwapInNewSocket(const std::string& interfaceName)
{
    if (!platform::SocketLibraryStartup())
        return false;
    platform::SocketHandle socket = platform::CreateDatagramSocket();
    if (socket == platform::kInvalidSocket) {
        WriteDiagnostic(KORVO_WHERE(kUnit, CRLog::kNetworkErr), "Error : Create Socket");
        platform::SocketLibraryCleanup();
        return false;
    }
    const SocketFailure failure = ConfigureSocket(socket, interfaceName);
    if (failure.text != nullptr) {
        WriteDiagnostic(KORVO_WHERE(kUnit, CRLog::kNetworkErr), "%s", failure.text);
        platform::CloseSocket(socket);
        platform::SocketLibraryCleanup();
        return false;
    }
    std::vector<CardSocket> cardSockets = CardSocketsFor(interfaceName);
    platform::SocketHandle previous;
    {
        // The client's socket and the card sockets change under one lock, so no send falls between
        // the two steps.
        std::lock_guard<std::mutex> guard(m_socketMutex);
        ReplaceCardSocketsLocked(std::move(cardSockets));
        previous = m_socket.exchange(socket);
        // The receive thread may be waiting on the previous socket: it closes
        // it itself between two receives.
        if (IsReceiving())
            m_retiredSockets.push_back(previous);
        else
            platform::CloseSocket(previous);
    }
    platform::SocketLibraryCleanup();
    return true;
}

// Closing a handle another thread is receiving on could let the system give its number to a new
// socket in the middle of that call. So this runs on the receive thread between waits, or in the
// destructor once the threads are joined.
void CUdpClient::CloseRetiredSockets()
{
    std::lock_guard<std::mutex> guard(m_socketMutex);
    for (platform::SocketHandle socket : m_retiredSockets)
        platform::CloseSocket(socket);
    m_retiredSockets.clear();
}

bool CUdpClient::IsOpen() const { return m_socket.load() != platform::kInvalidSocket; }

// The lock keeps the handle from being closed between reading it and asking for its address. The
// result is 0 as well when that query fails.
std::uint16_t CUdpClient::LocalPort() const
{
    std::lock_guard<std::mutex> guard(m_socketMutex);
    platform::Ipv4Endpoint local;
    if (m_socket.load() == platform::kInvalidSocket || !platform::LocalEndpoint(m_socket.load(), local))
        return 0;
    return local.port;
}

int CUdpClient::SendFrame(const std::string& frame) { return SendFrameTo(frame, FrameFor::EveryDevice); }

int CUdpClient::SendFrameTo(const std::string& frame, FrameFor audience)
{
    // The frame is a text: its bytes up to the first 0x00.
    std::size_t length = std::strlen(frame.c_str());
    if (SendsOnEveryCard()) {
        const std::vector<platform::NetworkCard> cards = CardsInUse();
        // The cards this frame leaves through: all, or its device's.
        std::vector<platform::NetworkCard> through = cards;
        if (!cards.empty() && audience == FrameFor::OneDevice && !CardsForSetting(frame, through))
            return -1;
        if (!cards.empty()) {
            if (m_allCardsMethod == AllCardsMethod::SocketPerCard)
                return SendFromCardSockets(frame.data(), length, cards, through);
            return SendThroughEveryCard(frame.data(), length, through);
        }
        // No card is up: the system's choice, which reports the failure.
    }
    long sent;
    {
        std::lock_guard<std::mutex> guard(m_socketMutex);
        sent = platform::SendTo(m_socket.load(), frame.data(), length, m_destination);
    }
    if (sent < 0 || static_cast<std::size_t>(sent) != length) {
        WriteDiagnostic(KORVO_WHERE(kUnit, CRLog::kNetworkErr), "Error : sendto\n");
        return -1;
    }
    m_cardsReached = 0;
    return 0;
}

int CUdpClient::SendLogged(const std::string& frame, int category, unsigned simulationMessage, FrameFor audience)
{
    if (m_simulation == 1 && simulationMessage != 0) {
        WriteDiagnostic(KORVO_WHERE(kUnit, category), "%s", frame.c_str());
        if (m_owner)
            m_owner->Post(simulationMessage, 0, 0);
        return 0;
    }
    int result = SendFrameTo(frame, audience);
    WriteDiagnostic(KORVO_WHERE(kUnit, category), "%s", frame.c_str());
    return result;
}

int CUdpClient::SendNetworkInquiry(const std::string& frame)
{
    return SendLogged(frame, CRLog::kSndNetInq, UWM_SIMULATE_NETWORK_REPLIES, FrameFor::EveryDevice);
}

int CUdpClient::SendNetworkSetting(const std::string& frame)
{
    return SendLogged(frame, CRLog::kSndNetSet, 0, FrameFor::OneDevice);
}

int CUdpClient::SendCameraTableInquiry(const std::string& frame)
{
    return SendLogged(frame, CRLog::kSndCamInq, UWM_SIMULATE_CAMERA_TABLE_REPLY, FrameFor::EveryDevice);
}

int CUdpClient::SendCameraTableSetting(const std::string& frame)
{
    return SendLogged(frame, CRLog::kSndCamSet, 0, FrameFor::OneDevice);
}

// What the last run left behind is cleared before the threads start. An old count of 2 in
// m_threadsEnded would end the next StopReceiving's timed wait at once, and the backlog was closed
// when the last receive thread ended.
bool CUdpClient::StartReceiving()
{
    if (m_receiveThread.joinable() || m_analysisThread.joinable() || !IsOpen())
        return false;
    {
        std::lock_guard<std::mutex> guard(m_endMutex);
        m_threadsEnded = 0;
    }
    m_stopRequest = 0;
    m_backlog.Reset();
    m_analysisThread = std::thread([this] { AnalysisLoop(); });
    m_receiveThread = std::thread([this] { ReceiveLoop(); });
    return true;
}

// Tells whether threads are still to be joined, not whether they run: it stays true after both
// have ended, until StopReceiving joins them. StartReceiving refuses a new run until then.
bool CUdpClient::IsReceiving() const { return m_receiveThread.joinable() || m_analysisThread.joinable(); }

// The count changes under the mutex the waiter holds while it tests it, so the notification cannot
// slip in between its test and its sleep.
void CUdpClient::ThreadEnded()
{
    std::lock_guard<std::mutex> guard(m_endMutex);
    ++m_threadsEnded;
    m_endCv.notify_all();
}

// The buffer must have room for length + 1 bytes: at the full 204800 the zero goes into the last
// byte of 204801. An empty datagram is refused, but one that starts with 0x00 is taken as an empty
// text.
bool CUdpClient::DatagramText(char* buffer, std::size_t length, std::string& text)
{
    if (length == 0 || length > kMaxDatagramSize)
        return false;
    buffer[length] = '\0';
    // The datagram is a text that ends at its first 0x00 byte.
    text.assign(buffer, ::strnlen(buffer, length));
    return true;
}

void CUdpClient::HandleText(const std::string& text, CardIndex card)
{
    // Every datagram, whatever it holds: the text is an argument, never the
    // format, and the connection log writes it as hex.
    WriteDiagnostic(KORVO_WHERE(kUnit, CRLog::kReceive), "%s", text.c_str());
    if (m_analysisSwitch == 1)
        m_analysis.AnalyzeReply(text, card);
}

void CUdpClient::HandleDatagramForTesting(const std::string& datagram, CardIndex card)
{
    if (datagram.size() > kMaxDatagramSize)
        return;
    std::unique_ptr<char[]> buffer(new char[kMaxDatagramSize + 1]());
    std::memcpy(buffer.get(), datagram.data(), datagram.size());
    std::string text;
    if (DatagramText(buffer.get(), datagram.size(), text))
        HandleText(text, card);
}

void CUdpClient::ReceiveLoop()
{
    struct EndSignal {
        CUdpClient* self;
        ~EndSignal()
        {
            // Whatever ends the loop, the analysis thread finishes what was
            // received and ends too.
            self->m_backlog.Close();
            self->ThreadEnded();
        }
    } endSignal{this};

    // One buffer for the thread's life, one byte more than the largest
    // datagram for the terminating zero.
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[kMaxDatagramSize + 1]);
    if (!buffer) {
        platform::ExitProcess(kExitTimeToLive);
        return;
    }
    std::memset(buffer.get(), 0, kMaxDatagramSize + 1);

    std::vector<ReceivingSocket> sockets;
    while (m_stopRequest.load() != 1) {
        CloseRetiredSockets();
        sockets.clear();
        ReceivingSocket own;
        {
            std::lock_guard<std::mutex> guard(m_socketMutex);
            // On every card the system names the card of what the client's
            // own socket takes; the card sockets' card is their own.
            own.cardFrom =
                SendsOnEveryCardLocked() ? ReceivingSocket::CardFrom::TheSystem : ReceivingSocket::CardFrom::NotTold;
            for (const CardSocket& card : m_cardSockets) {
                if (card.handle != platform::kInvalidSocket)
                    sockets.push_back({card.handle, ReceivingSocket::CardFrom::TheSocket, ToldCard(card.card.index)});
            }
        }
        own.handle = m_socket.load();
        if (!sockets.empty()) {
            sockets.insert(sockets.begin(), own);
            ReceiveFromEverySocket(buffer.get(), sockets);
            continue;
        }
        std::size_t received = 0;
        CardIndex card = kCardNotTold;
        const platform::ReceiveStatus status =
            ReceiveOnSocket(own, buffer.get(), kMaxDatagramSize, received, m_localAddress, card);
        TakeReceived(status, buffer.get(), received, card);
    }

    CloseRetiredSockets();
    bool closed = true;
    {
        std::lock_guard<std::mutex> guard(m_socketMutex);
        platform::SocketHandle socket = m_socket.exchange(platform::kInvalidSocket);
        if (socket != platform::kInvalidSocket)
            closed = platform::CloseSocket(socket);
        for (const CardSocket& card : m_cardSockets) {
            if (card.handle != platform::kInvalidSocket && !platform::CloseSocket(card.handle))
                closed = false;
        }
        m_cardSockets.clear();
    }
    if (!closed) {
        WriteDiagnostic(KORVO_WHERE(kUnit, CRLog::kSymptom), "Error : Close Socket\n");
        platform::ExitProcess(kExitCloseSocket);
        return;
    }
    m_stopRequest = 0;
}

bool CUdpClient::TakeReceived(platform::ReceiveStatus status, char* buffer, std::size_t received, CardIndex card)
{
    switch (status) {
    case platform::ReceiveStatus::kData: {
        // Nothing else happens on this thread: logging and analysis run on
        // the analysis thread, in the same order.
        std::string text;
        if (DatagramText(buffer, received, text))
            m_backlog.Push(std::move(text), card);
        std::memset(buffer, 0, received + 1);
        return true;
    }
    case platform::ReceiveStatus::kTimeout:
        ++m_receiveTimeouts;
        return true;
    case platform::ReceiveStatus::kShutDown:
        return true;
    case platform::ReceiveStatus::kTruncated:
        // Longer than the largest datagram taken: dropped whole.
        std::memset(buffer, 0, kMaxDatagramSize + 1);
        return true;
    case platform::ReceiveStatus::kError:
        if (m_stopRequest.load() == 1)
            return false;  // the socket was shut down to end the loop
        WriteDiagnostic(KORVO_WHERE(kUnit, CRLog::kNetworkErr), "Error : recvfrom\n");
        RecoverFromReceiveError();
        return false;
    }
    return true;
}

void CUdpClient::RecoverFromReceiveError()
{
    // A receive error (on Windows, an ICMP "port unreachable" reported on
    // the next receive; a card that went away) ends nothing the operator
    // has done: a new socket, made as Open makes it, takes over, the owner
    // is told, and receiving carries on. While errors repeat, each try
    // waits a moment, so a socket that keeps failing cannot spin.
    std::string interfaceName;
    {
        // The name is copied so that the lock is free again before SwapInNewSocket, which takes
        // the same mutex.
        std::lock_guard<std::mutex> guard(m_socketMutex);
        interfaceName = m_interface;
    }
    const bool reopened = SwapInNewSocket(interfaceName);
    WriteDiagnostic(KORVO_WHERE(kUnit, CRLog::kNetworkErr), "%s",
                    reopened ? "Receive error: the socket was opened again.\n"
                             : "Receive error: the socket could not be opened again; retrying.\n");
    if (m_owner)
        Post<msg::ReceiveFailed>(m_owner, reopened);
    // The pause follows a successful reopening too. A stop request does not cut it short, so
    // StopReceiving may have to wait it out.
    std::this_thread::sleep_for(m_receiveErrorPause);
}

void CUdpClient::AnalysisLoop()
{
    std::vector<CReceiveBacklog::Item> batch;
    while (m_backlog.Take(batch)) {
        // The connection log stays open while this batch is written.
        CRLog::SeriesScope series;
        for (const CReceiveBacklog::Item& item : batch) {
            if (item.droppedBefore > 0)
                WriteDiagnostic(KORVO_WHERE(kUnit, CRLog::kSymptom), "[RCV]Receive backlog full, datagrams dropped:%zu",
                                item.droppedBefore);
            if (item.hasText)
                HandleText(item.text, item.card);
            m_backlog.Done(item);
        }
    }
    ThreadEnded();
}

void CUdpClient::StopReceiving()
{
    if (!m_receiveThread.joinable() && !m_analysisThread.joinable())
        return;
    // The flag must be set before the shutdown: the receive that wakes with an error then finds it
    // and ends instead of recovering. Card sockets are not shut down; a wait on them ends by its
    // poll timeout at the latest.
    m_stopRequest = 1;
    {
        std::lock_guard<std::mutex> guard(m_socketMutex);
        if (m_socket.load() != platform::kInvalidSocket)
            platform::ShutdownSocket(m_socket.load());
    }
    bool ended;
    {
        std::unique_lock<std::mutex> lock(m_endMutex);
        // The count is tested before waiting, so threads that ended earlier are not missed.
        ended = m_endCv.wait_for(lock, kStopReceivingWait, [this] { return m_threadsEnded >= kReceivingThreads; });
    }
    if (!ended) {
        // There is no safe way to stop a thread from outside; they still use
        // this object and the data store, so they are waited for.
        std::fputs("Wait TimeOut RcvThread\n", stderr);
        std::fflush(stderr);
        ++m_stopWaitOverruns;
    }
    // Joined even when both have reported their end: a std::thread destroyed while joinable
    // terminates the program, and IsReceiving turns false only here.
    if (m_receiveThread.joinable())
        m_receiveThread.join();
    if (m_analysisThread.joinable())
        m_analysisThread.join();
}

const ReceptionTable* CUdpClient::GetReceptionTable(int k) const
{
    if (k < 0 || k >= kTableControllers)
        return nullptr;
    return &m_receptionTables[static_cast<std::size_t>(k)];
}

// A refused index leaves copy untouched.
bool CUdpClient::CopyReceptionTable(int k, ReceptionTable& copy) const
{
    if (k < 0 || k >= kTableControllers)
        return false;
    std::lock_guard<std::mutex> guard(m_receptionTablesMutex);
    copy = m_receptionTables[static_cast<std::size_t>(k)];
    return true;
}

// Takes the same mutex the reply analysis was given in the constructor, once for all tables.
void CUdpClient::ClearReceptionTables()
{
    std::lock_guard<std::mutex> guard(m_receptionTablesMutex);
    for (ReceptionTable& table : m_receptionTables)
        table.Clear();
}

// Parsed into a local first, so a malformed address leaves the destination alone. An address other
// than the broadcast one also turns off sending on every card unless test cards are set.
bool CUdpClient::SetDestinationForTesting(const std::string& ip, std::uint16_t port)
{
    std::uint32_t address = 0;
    if (!platform::Ipv4Endpoint::ParseAddress(ip, address))
        return false;
    std::lock_guard<std::mutex> guard(m_socketMutex);
    m_destination = platform::Ipv4Endpoint{address, port};
    return true;
}

}  // namespace korvo
