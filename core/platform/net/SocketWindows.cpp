// The socket layer on Windows (Winsock 2, and the IP helper for the network
// cards). Behaves as SocketPosix.cpp does; where Winsock differs, the
// comments say how the difference is made up for.
// Winsock 2, the IP helper and windows.h, in the order they need.
#include "platform/net/WinAdapters.h"

#include <mswsock.h>

#include "platform/net/Socket.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <type_traits>
#include <unordered_map>

#include "platform/net/SocketOptionNames.h"
#include "platform/net/SocketSystemShared.h"
#include "platform/net/SocketShared.h"
#include "platform/text/WinText.h"

namespace platform {

static_assert(std::is_same_v<SocketHandle, SOCKET>, "SocketHandle holds a Winsock SOCKET");
static_assert(kInvalidSocket == INVALID_SOCKET, "kInvalidSocket is Winsock's INVALID_SOCKET");

namespace {

using socket_shared::Faulted;
using socket_shared::FromSockaddr;
using socket_shared::MarkReady;
using socket_shared::PollEntries;
using socket_shared::PollMilliseconds;
using socket_shared::ToSockaddr;
using win_adapters::AdapterList;
using win_adapters::FirstIpv4Address;
using win_adapters::HasName;

// The layer's own Winsock start: made on first use and never undone, so
// that a socket works whatever its creator does with SocketLibraryStartup
// and SocketLibraryCleanup (the process's end releases Winsock).
bool StartWinsockOnce()
{
    static const bool started = [] {
        WSADATA data{};
        return ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    return started;
}

std::mutex g_libraryMutex;
int g_libraryReferences = 0;

// What the layer remembers about a socket between calls: the card address
// BindToInterface chose (BindAny binds to it) and whether the socket was
// shut down (a receive then ends at once). Forgotten when it is closed, as
// Windows reuses handle values.
struct SocketState {
    bool hasInterfaceAddress = false;
    std::uint32_t interfaceAddress = 0;
    bool shutDown = false;
};

std::mutex g_statesMutex;
std::unordered_map<SocketHandle, SocketState> g_states;

// A send on an open socket that no injected fault stops; the last error
// set otherwise.
bool MaySend(SocketHandle socket)
{
    if (socket == kInvalidSocket) {
        ::WSASetLastError(WSAENOTSOCK);
        return false;
    }
    return !Faulted(SocketFault::kSend);
}

// MaySend, and the datagram's length within what the call takes (the
// longest its length parameter holds); WSAEMSGSIZE set when longer.
bool MaySend(SocketHandle socket, std::size_t length, std::size_t longest)
{
    if (!MaySend(socket))
        return false;
    if (length > longest) {
        ::WSASetLastError(WSAEMSGSIZE);
        return false;
    }
    return true;
}

bool IsShutDown(SocketHandle socket)
{
    std::lock_guard<std::mutex> guard(g_statesMutex);
    auto found = g_states.find(socket);
    return found != g_states.end() && found->second.shutDown;
}

}  // namespace

bool SocketLibraryStartup()
{
    if (!StartWinsockOnce())
        return false;
    WSADATA data{};
    if (::WSAStartup(MAKEWORD(2, 2), &data) != 0)
        return false;
    std::lock_guard<std::mutex> guard(g_libraryMutex);
    ++g_libraryReferences;
    return true;
}

void SocketLibraryCleanup()
{
    std::lock_guard<std::mutex> guard(g_libraryMutex);
    // A clean-up without its start-up is ignored: it must not undo the
    // layer's own start.
    if (g_libraryReferences == 0)
        return;
    --g_libraryReferences;
    ::WSACleanup();
}

SocketHandle CreateDatagramSocket()
{
    if (Faulted(SocketFault::kCreateSocket))
        return kInvalidSocket;
    if (!StartWinsockOnce()) {
        ::WSASetLastError(WSANOTINITIALISED);
        return kInvalidSocket;
    }
    // Not inherited by child processes (as SOCK_CLOEXEC on POSIX).
    const SOCKET handle =
        ::WSASocketW(AF_INET, SOCK_DGRAM, IPPROTO_UDP, nullptr, 0, WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT);
    if (handle == INVALID_SOCKET)
        return kInvalidSocket;
    // By default a datagram socket reports an ICMP "port unreachable" caused
    // by an earlier send as a failure of a later receive (WSAECONNRESET).
    // POSIX systems do not for an unconnected socket; switched off to match.
    // Should the system refuse, ReceiveFrom skips such reports.
    BOOL report = FALSE;
    DWORD returned = 0;
    ::WSAIoctl(handle, SIO_UDP_CONNRESET, &report, sizeof report, nullptr, 0, &returned, nullptr, nullptr);
    return handle;
}

void socket_shared::SetInvalidArgumentError() { ::WSASetLastError(WSAEINVAL); }

bool socket_shared::SetIntOption(SocketHandle socket, IntOption option, int value)
{
    const OptionLevelAndName system = SystemOption(option);
    return ::setsockopt(socket, system.level, system.name, reinterpret_cast<const char*>(&value), sizeof value) == 0;
}

bool SetReceiveTimeout(SocketHandle socket, std::chrono::milliseconds timeout)
{
    if (Faulted(SocketFault::kSetReceiveTimeout))
        return false;
    if (timeout.count() < 0)
        return false;
    // Winsock takes a DWORD of milliseconds (0: no timeout, as on POSIX).
    const DWORD ms = timeout.count() > 0x7FFFFFFF ? DWORD{0x7FFFFFFF} : static_cast<DWORD>(timeout.count());
    return ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&ms), sizeof ms) == 0;
}

bool BindAny(SocketHandle socket, std::uint16_t port)
{
    if (Faulted(SocketFault::kBind))
        return false;
    // A socket tied to a card by BindToInterface is bound to the card's
    // address: Windows has no per-socket device binding, and the local
    // address is what decides the card a limited broadcast leaves through.
    std::uint32_t local = Ipv4Endpoint::kAny;
    {
        std::lock_guard<std::mutex> guard(g_statesMutex);
        auto found = g_states.find(socket);
        if (found != g_states.end() && found->second.hasInterfaceAddress)
            local = found->second.interfaceAddress;
    }
    sockaddr_in address = ToSockaddr(Ipv4Endpoint{local, port});
    return ::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

bool BindToInterface(SocketHandle socket, const std::string& interfaceName)
{
    if (interfaceName.empty() || socket == kInvalidSocket)
        return false;
    AdapterList list;
    for (const IP_ADAPTER_ADDRESSES* adapter = list.Adapters(); adapter; adapter = adapter->Next) {
        if (!HasName(*adapter, interfaceName))
            continue;
        const std::uint32_t address = FirstIpv4Address(*adapter);
        if (address == 0 || adapter->IfIndex == 0) {
            ::WSASetLastError(WSAEADDRNOTAVAIL);
            return false;
        }
        // IP_UNICAST_IF takes the interface index in network byte order.
        const DWORD index = htonl(adapter->IfIndex);
        if (::setsockopt(socket, IPPROTO_IP, IP_UNICAST_IF, reinterpret_cast<const char*>(&index), sizeof index) != 0)
            return false;
        std::lock_guard<std::mutex> guard(g_statesMutex);
        SocketState& state = g_states[socket];
        state.hasInterfaceAddress = true;
        state.interfaceAddress = address;
        return true;
    }
    ::WSASetLastError(WSAEADDRNOTAVAIL);
    return false;
}

bool InterfaceExists(const std::string& interfaceName)
{
    if (interfaceName.empty())
        return false;
    AdapterList list;
    for (const IP_ADAPTER_ADDRESSES* adapter = list.Adapters(); adapter; adapter = adapter->Next) {
        if (HasName(*adapter, interfaceName))
            return true;
    }
    return false;
}

bool LocalEndpoint(SocketHandle socket, Ipv4Endpoint& endpoint)
{
    sockaddr_in address{};
    int length = sizeof address;
    if (::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0 || address.sin_family != AF_INET)
        return false;
    endpoint = FromSockaddr(address);
    return true;
}

long SendTo(SocketHandle socket, const void* data, std::size_t length, const Ipv4Endpoint& to)
{
    if (!MaySend(socket, length, static_cast<std::size_t>(INT_MAX)))
        return -1;
    sockaddr_in address = ToSockaddr(to);
    // Winsock raises no signal for a broken socket: no flag needed.
    const int sent = ::sendto(socket, static_cast<const char*>(data), static_cast<int>(length), 0,
                              reinterpret_cast<const sockaddr*>(&address), sizeof address);
    return sent == SOCKET_ERROR ? -1 : static_cast<long>(sent);
}

namespace {

// A message of one datagram: its address, its one part, room for the card
// it goes through or came in on.
WSAMSG DatagramMessage(sockaddr_in& address, WSABUF& part, char* control, ULONG controlSize)
{
    WSAMSG message{};
    message.name = reinterpret_cast<sockaddr*>(&address);
    message.namelen = sizeof address;
    message.lpBuffers = &part;
    message.dwBufferCount = 1;
    message.Control.buf = control;
    message.Control.len = controlSize;
    return message;
}

}  // namespace

long SendToThroughCard(SocketHandle socket, const void* data, std::size_t length, const Ipv4Endpoint& to,
                       unsigned cardIndex, std::uint32_t cardAddress)
{
    if (!MaySend(socket, length, static_cast<std::size_t>(ULONG_MAX)))
        return -1;
    sockaddr_in address = ToSockaddr(to);
    WSABUF part{static_cast<ULONG>(length), static_cast<CHAR*>(const_cast<void*>(data))};
    alignas(WSACMSGHDR) char control[WSA_CMSG_SPACE(sizeof(IN_PKTINFO))] = {};
    WSAMSG message = DatagramMessage(address, part, control, sizeof control);
    WSACMSGHDR* header = WSA_CMSG_FIRSTHDR(&message);
    header->cmsg_level = IPPROTO_IP;
    header->cmsg_type = IP_PKTINFO;
    header->cmsg_len = WSA_CMSG_LEN(sizeof(IN_PKTINFO));
    IN_PKTINFO info{};
    info.ipi_addr.s_addr = htonl(cardAddress);
    info.ipi_ifindex = cardIndex;
    std::memcpy(WSA_CMSG_DATA(header), &info, sizeof info);
    DWORD sent = 0;
    if (::WSASendMsg(socket, &message, 0, &sent, nullptr, nullptr) == SOCKET_ERROR)
        return -1;
    return static_cast<long>(sent);
}

namespace {

// The status when the socket cannot receive (not a socket, a receive fault
// set by a test, shut down), the last error set as the system would;
// kData when it can.
ReceiveStatus ReceiveRefused(SocketHandle socket)
{
    if (socket == kInvalidSocket) {
        ::WSASetLastError(WSAENOTSOCK);
        return ReceiveStatus::kError;
    }
    if (Faulted(SocketFault::kReceive))
        return ReceiveStatus::kError;
    if (IsShutDown(socket)) {
        ::WSASetLastError(WSAESHUTDOWN);
        return ReceiveStatus::kShutDown;
    }
    return ReceiveStatus::kData;
}

// A report of an earlier send's ICMP error (only when the system refused
// to switch those off): not about this receive, which is tried again.
bool IsEarlierSendReport(int error)
{
    return error == WSAECONNRESET || error == WSAENETRESET;
}

// A failed receive's status by its error (not an earlier send's report).
// An oversized datagram: Winsock fills the buffer (room bytes) with its
// first bytes and drops the rest; from and received tell of them.
ReceiveStatus FailedReceive(SocketHandle socket, int error, const sockaddr_in& address, std::size_t room,
                            Ipv4Endpoint& from, std::size_t& received)
{
    switch (error) {
    case WSAEMSGSIZE:
        from = FromSockaddr(address);
        received = room;
        return ReceiveStatus::kTruncated;
    case WSAETIMEDOUT:
    case WSAEWOULDBLOCK:
        return ReceiveStatus::kTimeout;
    case WSAESHUTDOWN:
        return ReceiveStatus::kShutDown;
    default:
        // A receive cancelled by ShutdownSocket ends with an abort.
        if (IsShutDown(socket)) {
            ::WSASetLastError(WSAESHUTDOWN);
            return ReceiveStatus::kShutDown;
        }
        ::WSASetLastError(error);
        return ReceiveStatus::kError;
    }
}

// The receive tried until it takes a datagram (true) or fails for a reason
// of its own: a report of an earlier send is skipped. kData, or the failed
// receive's status by FailedReceive.
template <typename TryReceive>
ReceiveStatus ReceiveSkippingSendReports(SocketHandle socket, TryReceive tryReceive, const sockaddr_in& address,
                                         std::size_t room, Ipv4Endpoint& from, std::size_t& received)
{
    for (;;) {
        if (tryReceive())
            return ReceiveStatus::kData;
        const int error = ::WSAGetLastError();
        if (!IsEarlierSendReport(error))
            return FailedReceive(socket, error, address, room, from, received);
    }
}

}  // namespace

ReceiveStatus ReceiveFrom(SocketHandle socket, void* buffer, std::size_t capacity,
                          std::size_t& received, Ipv4Endpoint& from)
{
    received = 0;
    if (const ReceiveStatus refused = ReceiveRefused(socket); refused != ReceiveStatus::kData)
        return refused;
    const int room = capacity > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(capacity);
    sockaddr_in address{};
    int got = 0;
    const ReceiveStatus status = ReceiveSkippingSendReports(
        socket,
        [&]() {
            int length = sizeof address;
            got = ::recvfrom(socket, static_cast<char*>(buffer), room, 0, reinterpret_cast<sockaddr*>(&address),
                             &length);
            return got != SOCKET_ERROR;
        },
        address, static_cast<std::size_t>(room), from, received);
    if (status != ReceiveStatus::kData)
        return status;
    from = FromSockaddr(address);
    received = static_cast<std::size_t>(got);
    return ReceiveStatus::kData;
}

ReceiveStatus ReceiveFromCard(SocketHandle socket, void* buffer, std::size_t capacity, std::size_t& received,
                              Ipv4Endpoint& from, unsigned& cardIndex)
{
    received = 0;
    cardIndex = 0;
    if (const ReceiveStatus refused = ReceiveRefused(socket); refused != ReceiveStatus::kData)
        return refused;
    // WSARecvMsg is an extension function: its address is asked of the
    // socket's provider.
    LPFN_WSARECVMSG receiveMessage = nullptr;
    GUID guid = WSAID_WSARECVMSG;
    DWORD bytes = 0;
    if (::WSAIoctl(socket, SIO_GET_EXTENSION_FUNCTION_POINTER, &guid, sizeof guid, &receiveMessage,
                   sizeof receiveMessage, &bytes, nullptr, nullptr) == SOCKET_ERROR ||
        receiveMessage == nullptr)
        return ReceiveFrom(socket, buffer, capacity, received, from);
    const ULONG room = capacity > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<ULONG>(capacity);
    sockaddr_in address{};
    WSABUF part{room, static_cast<CHAR*>(buffer)};
    alignas(WSACMSGHDR) char control[WSA_CMSG_SPACE(sizeof(IN_PKTINFO))] = {};
    WSAMSG message{};
    DWORD got = 0;
    const ReceiveStatus status = ReceiveSkippingSendReports(
        socket,
        [&]() {
            message = DatagramMessage(address, part, control, sizeof control);
            return receiveMessage(socket, &message, &got, nullptr, nullptr) != SOCKET_ERROR;
        },
        address, static_cast<std::size_t>(room), from, received);
    if (status != ReceiveStatus::kData)
        return status;
    from = FromSockaddr(address);
    for (WSACMSGHDR* header = WSA_CMSG_FIRSTHDR(&message); header != nullptr;
         header = WSA_CMSG_NXTHDR(&message, header)) {
        if (header->cmsg_level == IPPROTO_IP && header->cmsg_type == IP_PKTINFO) {
            IN_PKTINFO info{};
            std::memcpy(&info, WSA_CMSG_DATA(header), sizeof info);
            cardIndex = info.ipi_ifindex;
        }
    }
    if ((message.dwFlags & MSG_TRUNC) != 0) {
        received = static_cast<std::size_t>(room);
        return ReceiveStatus::kTruncated;
    }
    received = static_cast<std::size_t>(got);
    return ReceiveStatus::kData;
}

int WaitReadable(SocketHandle socket, std::chrono::milliseconds timeout)
{
    // A shut-down socket is readable, as on POSIX: its receive returns at once.
    if (IsShutDown(socket))
        return 1;
    WSAPOLLFD entry{};
    entry.fd = socket;
    entry.events = POLLRDNORM;
    const int ms = PollMilliseconds(timeout);
    const int result = ::WSAPoll(&entry, 1, ms);
    if (result == SOCKET_ERROR)
        return -1;
    if (result == 0)
        return 0;
    return (entry.revents & (POLLRDNORM | POLLHUP)) ? 1 : -1;
}

int WaitReadableAny(const std::vector<SocketHandle>& sockets, std::chrono::milliseconds timeout,
                    std::vector<bool>& ready)
{
    ready.assign(sockets.size(), false);
    int count = 0;
    // A shut-down socket is readable, as on POSIX: its receive returns at once.
    for (std::size_t i = 0; i < sockets.size(); ++i) {
        if (IsShutDown(sockets[i])) {
            ready[i] = true;
            ++count;
        }
    }
    if (count > 0)
        return count;
    std::vector<WSAPOLLFD> entries = PollEntries<WSAPOLLFD>(sockets, POLLRDNORM);
    const int ms = PollMilliseconds(timeout);
    const int result = ::WSAPoll(entries.data(), static_cast<ULONG>(entries.size()), ms);
    if (result == SOCKET_ERROR)
        return -1;
    return MarkReady(entries, ready, count);
}

bool ShutdownSocket(SocketHandle socket)
{
    if (socket == kInvalidSocket)
        return false;
    {
        std::lock_guard<std::mutex> guard(g_statesMutex);
        g_states[socket].shutDown = true;
    }
    // Unlike POSIX, shutting a datagram socket down does not wake a receive
    // waiting on it. Cancelling the socket's pending operations does: the
    // receive fails with an abort, which ReceiveFrom reports as kShutDown
    // (the mark above), and so does every later receive.
    const bool done = ::shutdown(socket, SD_BOTH) == 0 || ::WSAGetLastError() == WSAENOTCONN;
    const int error = ::WSAGetLastError();
    ::CancelIoEx(reinterpret_cast<HANDLE>(socket), nullptr);
    ::WSASetLastError(error);
    return done;
}

bool CloseSocket(SocketHandle socket)
{
    if (socket == kInvalidSocket)
        return false;
    {
        std::lock_guard<std::mutex> guard(g_statesMutex);
        g_states.erase(socket);
    }
    const bool closed = ::closesocket(socket) == 0;
    if (Faulted(SocketFault::kCloseSocket))
        return false;
    return closed;
}

std::string LastSocketErrorText()
{
    const int error = ::WSAGetLastError();
    wchar_t* text = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        static_cast<DWORD>(error), 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    std::string result;
    if (length > 0 && text)
        result = Utf8FromWide(std::wstring(text, length));
    if (text)
        ::LocalFree(text);
    // The system's texts end with a line break.
    while (!result.empty() && (result.back() == '\n' || result.back() == '\r' || result.back() == ' '))
        result.pop_back();
    if (result.empty())
        result = "Winsock error " + std::to_string(error);
    return result;
}

HostLookupResult LookUpHostAddress() { return socket_shared::LookUpHostAddressWith(StartWinsockOnce()); }

}  // namespace platform
