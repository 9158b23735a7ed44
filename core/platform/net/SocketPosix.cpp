// The socket layer on POSIX systems (BSD sockets).
#include "platform/net/Socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include "platform/net/SocketOptionNames.h"
#include "platform/net/SocketSystemShared.h"
#include "platform/net/SocketShared.h"

namespace platform {

namespace {

using socket_shared::Faulted;
using socket_shared::FromSockaddr;
using socket_shared::MarkReady;
using socket_shared::PollEntries;
using socket_shared::PollMilliseconds;
using socket_shared::ToSockaddr;

// A send on an open socket that no injected fault stops; errno set otherwise.
bool MaySend(SocketHandle socket)
{
    if (socket == kInvalidSocket) {
        errno = EBADF;
        return false;
    }
    return !Faulted(SocketFault::kSend);
}

}  // namespace

bool SocketLibraryStartup() { return true; }
void SocketLibraryCleanup() {}

SocketHandle CreateDatagramSocket()
{
    if (Faulted(SocketFault::kCreateSocket))
        return kInvalidSocket;
    int handle = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
    return handle < 0 ? kInvalidSocket : handle;
}

void socket_shared::SetInvalidArgumentError() { errno = EINVAL; }

bool socket_shared::SetIntOption(SocketHandle socket, IntOption option, int value)
{
    const OptionLevelAndName system = SystemOption(option);
    return ::setsockopt(socket, system.level, system.name, &value, sizeof value) == 0;
}

bool SetReceiveTimeout(SocketHandle socket, std::chrono::milliseconds timeout)
{
    if (Faulted(SocketFault::kSetReceiveTimeout))
        return false;
    if (timeout.count() < 0)
        return false;
    timeval tv{};
    tv.tv_sec = static_cast<time_t>(timeout.count() / 1000);
    tv.tv_usec = static_cast<suseconds_t>((timeout.count() % 1000) * 1000);
    return ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv) == 0;
}

bool BindAny(SocketHandle socket, std::uint16_t port)
{
    if (Faulted(SocketFault::kBind))
        return false;
    sockaddr_in address = ToSockaddr(Ipv4Endpoint{Ipv4Endpoint::kAny, port});
    return ::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

bool BindToInterface(SocketHandle socket, const std::string& interfaceName)
{
    if (interfaceName.empty() || interfaceName.size() >= IF_NAMESIZE || !InterfaceExists(interfaceName))
        return false;
    return ::setsockopt(socket, SOL_SOCKET, SO_BINDTODEVICE, interfaceName.c_str(),
                        static_cast<socklen_t>(interfaceName.size() + 1)) == 0;
}

bool InterfaceExists(const std::string& interfaceName)
{
    return !interfaceName.empty() && interfaceName.size() < IF_NAMESIZE && ::if_nametoindex(interfaceName.c_str()) != 0;
}

bool LocalEndpoint(SocketHandle socket, Ipv4Endpoint& endpoint)
{
    sockaddr_in address{};
    socklen_t length = sizeof address;
    if (::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        address.sin_family != AF_INET)
        return false;
    endpoint = FromSockaddr(address);
    return true;
}

long SendTo(SocketHandle socket, const void* data, std::size_t length, const Ipv4Endpoint& to)
{
    if (!MaySend(socket))
        return -1;
    sockaddr_in address = ToSockaddr(to);
    ssize_t sent;
    do {
        sent = ::sendto(socket, data, length, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&address),
                        sizeof address);
    } while (sent < 0 && errno == EINTR);
    return sent < 0 ? -1 : static_cast<long>(sent);
}

namespace {

// A message of one datagram: its address, its one part, room for the card
// it goes through or came in on.
msghdr DatagramMessage(sockaddr_in& address, iovec& part, unsigned char* control, std::size_t controlSize)
{
    msghdr message{};
    message.msg_name = &address;
    message.msg_namelen = sizeof address;
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = controlSize;
    return message;
}

}  // namespace

long SendToThroughCard(SocketHandle socket, const void* data, std::size_t length, const Ipv4Endpoint& to,
                       unsigned cardIndex, std::uint32_t cardAddress)
{
    if (!MaySend(socket))
        return -1;
    sockaddr_in address = ToSockaddr(to);
    iovec part{const_cast<void*>(data), length};
    alignas(cmsghdr) unsigned char control[CMSG_SPACE(sizeof(in_pktinfo))] = {};
    msghdr message = DatagramMessage(address, part, control, sizeof control);
    cmsghdr* header = CMSG_FIRSTHDR(&message);
    header->cmsg_level = IPPROTO_IP;
    header->cmsg_type = IP_PKTINFO;
    header->cmsg_len = CMSG_LEN(sizeof(in_pktinfo));
    in_pktinfo info{};
    info.ipi_ifindex = static_cast<int>(cardIndex);
    info.ipi_spec_dst.s_addr = htonl(cardAddress);
    std::memcpy(CMSG_DATA(header), &info, sizeof info);
    ssize_t sent;
    do {
        sent = ::sendmsg(socket, &message, MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    return sent < 0 ? -1 : static_cast<long>(sent);
}

namespace {

// False (errno set where the system would) when the socket cannot receive:
// not a socket, or a receive fault set by a test.
bool Receivable(SocketHandle socket)
{
    if (socket == kInvalidSocket) {
        errno = EBADF;
        return false;
    }
    return !Faulted(SocketFault::kReceive);
}

// A failed receive's status by errno: a timeout, or an error.
ReceiveStatus FailedReceive()
{
    return errno == EAGAIN || errno == EWOULDBLOCK ? ReceiveStatus::kTimeout : ReceiveStatus::kError;
}

}  // namespace

ReceiveStatus ReceiveFrom(SocketHandle socket, void* buffer, std::size_t capacity,
                          std::size_t& received, Ipv4Endpoint& from)
{
    received = 0;
    if (!Receivable(socket))
        return ReceiveStatus::kError;
    sockaddr_in address{};
    socklen_t length = sizeof address;
    // MSG_TRUNC makes the call report the datagram's real length, so an
    // oversized datagram is recognised instead of being taken cut short.
    ssize_t got;
    do {
        length = sizeof address;
        got = ::recvfrom(socket, buffer, capacity, MSG_TRUNC, reinterpret_cast<sockaddr*>(&address), &length);
    } while (got < 0 && errno == EINTR);
    if (got < 0)
        return FailedReceive();
    if (got == 0 && length == 0) {
        // No sender: the receive side was shut down (an empty datagram
        // always carries its sender's address).
        return ReceiveStatus::kShutDown;
    }
    from = FromSockaddr(address);
    if (static_cast<std::size_t>(got) > capacity) {
        received = capacity;
        return ReceiveStatus::kTruncated;
    }
    received = static_cast<std::size_t>(got);
    return ReceiveStatus::kData;
}

ReceiveStatus ReceiveFromCard(SocketHandle socket, void* buffer, std::size_t capacity, std::size_t& received,
                              Ipv4Endpoint& from, unsigned& cardIndex)
{
    received = 0;
    cardIndex = 0;
    if (!Receivable(socket))
        return ReceiveStatus::kError;
    sockaddr_in address{};
    iovec part{buffer, capacity};
    alignas(cmsghdr) unsigned char control[CMSG_SPACE(sizeof(in_pktinfo))] = {};
    msghdr message{};
    ssize_t got;
    do {
        message = DatagramMessage(address, part, control, sizeof control);
        // MSG_TRUNC: the real length of an oversized datagram, as ReceiveFrom.
        got = ::recvmsg(socket, &message, MSG_TRUNC);
    } while (got < 0 && errno == EINTR);
    if (got < 0)
        return FailedReceive();
    if (got == 0 && message.msg_namelen == 0)
        return ReceiveStatus::kShutDown;
    from = FromSockaddr(address);
    for (cmsghdr* header = CMSG_FIRSTHDR(&message); header != nullptr; header = CMSG_NXTHDR(&message, header)) {
        if (header->cmsg_level == IPPROTO_IP && header->cmsg_type == IP_PKTINFO) {
            in_pktinfo info{};
            std::memcpy(&info, CMSG_DATA(header), sizeof info);
            cardIndex = info.ipi_ifindex > 0 ? static_cast<unsigned>(info.ipi_ifindex) : 0;
        }
    }
    if ((message.msg_flags & MSG_TRUNC) != 0 || static_cast<std::size_t>(got) > capacity) {
        received = capacity;
        return ReceiveStatus::kTruncated;
    }
    received = static_cast<std::size_t>(got);
    return ReceiveStatus::kData;
}

int WaitReadable(SocketHandle socket, std::chrono::milliseconds timeout)
{
    pollfd entry{};
    entry.fd = socket;
    entry.events = POLLIN;
    const int ms = PollMilliseconds(timeout);
    int result = ::poll(&entry, 1, ms);
    if (result < 0)
        return errno == EINTR ? 0 : -1;
    if (result == 0)
        return 0;
    return (entry.revents & (POLLIN | POLLHUP)) ? 1 : -1;
}

int WaitReadableAny(const std::vector<SocketHandle>& sockets, std::chrono::milliseconds timeout,
                    std::vector<bool>& ready)
{
    ready.assign(sockets.size(), false);
    std::vector<pollfd> entries = PollEntries<pollfd>(sockets, POLLIN);
    const int ms = PollMilliseconds(timeout);
    const int result = ::poll(entries.data(), static_cast<nfds_t>(entries.size()), ms);
    if (result < 0)
        return errno == EINTR ? 0 : -1;
    return MarkReady(entries, ready, 0);
}

bool ShutdownSocket(SocketHandle socket)
{
    if (socket == kInvalidSocket)
        return false;
    // An unconnected datagram socket reports ENOTCONN, but the shutdown
    // takes effect and wakes waiting receivers all the same.
    return ::shutdown(socket, SHUT_RDWR) == 0 || errno == ENOTCONN;
}

bool CloseSocket(SocketHandle socket)
{
    if (socket == kInvalidSocket)
        return false;
    const bool closed = ::close(socket) == 0;
    if (Faulted(SocketFault::kCloseSocket))
        return false;
    return closed;
}

std::string LastSocketErrorText() { return std::strerror(errno); }

HostLookupResult LookUpHostAddress() { return socket_shared::LookUpHostAddressWith(true); }

}  // namespace platform
