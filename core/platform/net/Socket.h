// A thin IPv4 datagram socket layer. Everything the tool and its helper
// programs do with sockets goes through these functions, so that another
// operating system's socket API can sit behind the same declarations.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

#ifdef _WIN32
// A Winsock SOCKET: an unsigned integer the size of a pointer.
using SocketHandle = std::uintptr_t;
constexpr SocketHandle kInvalidSocket = ~std::uintptr_t(0);
#else
// A file descriptor.
using SocketHandle = int;
constexpr SocketHandle kInvalidSocket = -1;
#endif

// An IPv4 address and port, both in host byte order.
struct Ipv4Endpoint {
    std::uint32_t address = 0;  // first dotted part in the highest byte
    std::uint16_t port = 0;

    static constexpr std::uint32_t kAny = 0;
    static constexpr std::uint32_t kLimitedBroadcast = 0xFFFFFFFFu;
    static constexpr std::uint32_t kLoopback = 0x7F000001u;

    // "a.b.c.d" without the port.
    std::string AddressText() const;
    // Parses strict dotted decimal ("10.231.0.2"); false when malformed.
    static bool ParseAddress(const std::string& text, std::uint32_t& address);
    bool operator==(const Ipv4Endpoint&) const = default;
};

// Socket library reference (start-up / clean-up), counted: every start-up
// is balanced by one clean-up. POSIX systems need nothing. On Windows these
// start and stop Winsock; the layer also starts Winsock itself on first use
// and keeps that start until the process ends, so sockets created before a
// start-up, or outliving the last clean-up, keep working.
bool SocketLibraryStartup();
void SocketLibraryCleanup();

// Creates an IPv4 datagram socket; kInvalidSocket on failure.
SocketHandle CreateDatagramSocket();
bool SetBroadcast(SocketHandle socket, bool enabled);
bool SetReceiveBufferSize(SocketHandle socket, int bytes);
bool SetSendBufferSize(SocketHandle socket, int bytes);
// A receive that waits longer than the timeout returns ReceiveStatus::kTimeout.
bool SetReceiveTimeout(SocketHandle socket, std::chrono::milliseconds timeout);
bool SetTimeToLive(SocketHandle socket, int hops);
// Binds to any local interface and the given port (0: the system picks one).
// After BindToInterface on Windows, binds to that card's address instead
// (see below).
bool BindAny(SocketHandle socket, std::uint16_t port);
// Sends and receives through the named network card only (broadcasts leave
// through it whatever the routes say). False when the card is unknown or the
// option is refused. Call it before BindAny.
//   Linux: the name is the interface name ("eth0"); the socket is tied to
//   the card with SO_BINDTODEVICE (which needs CAP_NET_RAW).
//   Windows: the name is the adapter's name (its GUID text, "{...}") or its
//   friendly name ("Ethernet 2"), as UTF-8. The card must have an IPv4
//   address. Sends leave through the card by IP_UNICAST_IF, and the next
//   BindAny binds to the card's first IPv4 address instead of the wildcard
//   address, which makes limited broadcasts leave through that card; the
//   socket then takes what arrives on that card (broadcasts included).
bool BindToInterface(SocketHandle socket, const std::string& interfaceName);
// True when a network card of that name exists (names as for
// BindToInterface; on Windows the card need not have an address).
bool InterfaceExists(const std::string& interfaceName);
// The address and port the socket is bound to.
bool LocalEndpoint(SocketHandle socket, Ipv4Endpoint& endpoint);

// Sends one datagram. Returns the number of bytes sent, or -1 on failure.
long SendTo(SocketHandle socket, const void* data, std::size_t length, const Ipv4Endpoint& to);
// Sends one datagram out of one network card (its interface index, and its
// address as the source) from a socket that is tied to no card, so that a
// limited broadcast leaves through that card and not through the one the
// routes choose; what arrives on the socket is not affected. Results as
// SendTo. Linux: sendmsg with IP_PKTINFO. Windows: WSASendMsg with
// IN_PKTINFO.
long SendToThroughCard(SocketHandle socket, const void* data, std::size_t length, const Ipv4Endpoint& to,
                       unsigned cardIndex, std::uint32_t cardAddress);

enum class ReceiveStatus {
    kData,       // a datagram (possibly empty) was received
    kTimeout,    // the receive timeout passed without a datagram
    kTruncated,  // a datagram longer than the buffer arrived; its bytes are lost
    kShutDown,   // the socket was shut down for receiving
    kError,      // any other failure
};

// Receives one datagram of at most capacity bytes and the sender's address.
ReceiveStatus ReceiveFrom(SocketHandle socket, void* buffer, std::size_t capacity,
                          std::size_t& received, Ipv4Endpoint& from);

// Makes the system tell, for each datagram ReceiveFromCard takes, the card
// it came in on (IP_PKTINFO on Linux and Windows).
bool SetReceiveCard(SocketHandle socket, bool enabled);
// ReceiveFrom that also gives the interface index of the card the datagram
// came in on (0 when the system did not tell it: SetReceiveCard not set).
//   Linux: recvmsg with IP_PKTINFO.  Windows: WSARecvMsg with IN_PKTINFO.
ReceiveStatus ReceiveFromCard(SocketHandle socket, void* buffer, std::size_t capacity, std::size_t& received,
                              Ipv4Endpoint& from, unsigned& cardIndex);

// Waits until a datagram can be read: 1 readable, 0 timeout, -1 failure.
int WaitReadable(SocketHandle socket, std::chrono::milliseconds timeout);
// Waits until at least one of the sockets can be read (or reports a
// failure, which its receive then returns); ready[i] tells which. The
// number of such sockets, 0 at the timeout, -1 when the wait itself fails.
// A shut-down socket counts as readable, as in WaitReadable.
int WaitReadableAny(const std::vector<SocketHandle>& sockets, std::chrono::milliseconds timeout,
                    std::vector<bool>& ready);

// Shuts the socket down in both directions, which wakes a receive that is
// waiting on another thread (it returns kShutDown); later receives return
// kShutDown. The handle stays valid until CloseSocket. On Windows the
// waiting receive is cancelled; should the cancel come just before the
// receive starts waiting, the receive still ends at its receive timeout.
bool ShutdownSocket(SocketHandle socket);
bool CloseSocket(SocketHandle socket);

// Text of the last socket failure of this thread (for diagnostics).
std::string LastSocketErrorText();

// Tests only: makes one operation fail the way the system would report it,
// on every thread, until the fault is set back to kNone. kCloseSocket closes
// the handle all the same (so nothing leaks) but reports failure; the three
// host faults make LookUpHostAddress report that status.
enum class SocketFault {
    kNone,
    kCreateSocket,
    kSetBroadcast,
    kSetReceiveBufferSize,
    kSetSendBufferSize,
    kSetReceiveTimeout,
    kSetTimeToLive,
    kBind,
    kSend,
    kReceive,
    kCloseSocket,
    kHostName,
    kHostResolve,
    kHostAddress,
};
void SetSocketFaultForTesting(SocketFault fault);

// The PC's own IPv4 address.
enum class HostLookupStatus {
    kFound,
    kNoHostName,     // the host name could not be read
    kNotResolvable,  // the host name could not be resolved
    kNoAddress,      // resolved, but no usable IPv4 address
};
struct HostLookupResult {
    HostLookupStatus status = HostLookupStatus::kNoAddress;
    std::string address;  // dotted text; empty unless kFound
};
// Resolves the host name. When the name resolves only to loopback addresses
// (a common host file entry), the first IPv4 address of a non-loopback
// interface that is up is taken instead; when there is none, kNoAddress.
HostLookupResult LookUpHostAddress();

}  // namespace platform
