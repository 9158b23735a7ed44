// The parts of the socket layer that both systems' sources compile as they
// are: BSD sockets and Winsock 2 give sockaddr_in, the byte order calls,
// gethostname and getaddrinfo the same names and shapes. Include this header
// after the system's socket headers, in the system's source only.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/net/NetworkCards.h"
#include "platform/net/SocketShared.h"

namespace platform::socket_shared {

inline sockaddr_in ToSockaddr(const Ipv4Endpoint& endpoint)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(endpoint.port);
    address.sin_addr.s_addr = htonl(endpoint.address);
    return address;
}

inline Ipv4Endpoint FromSockaddr(const sockaddr_in& address)
{
    Ipv4Endpoint endpoint;
    endpoint.address = ntohl(address.sin_addr.s_addr);
    endpoint.port = ntohs(address.sin_port);
    return endpoint;
}

// `libraryReady`: the system's socket library could be started (always on
// POSIX systems; Winsock's start on Windows).
inline HostLookupResult LookUpHostAddressWith(bool libraryReady)
{
    HostLookupResult result;
    if (Faulted(SocketFault::kHostName)) {
        result.status = HostLookupStatus::kNoHostName;
        return result;
    }
    if (Faulted(SocketFault::kHostResolve)) {
        result.status = HostLookupStatus::kNotResolvable;
        return result;
    }
    if (Faulted(SocketFault::kHostAddress)) {
        result.status = HostLookupStatus::kNoAddress;
        return result;
    }
    char name[256] = {};
    if (!libraryReady || ::gethostname(name, 255) != 0) {
        result.status = HostLookupStatus::kNoHostName;
        return result;
    }
    name[255] = '\0';

    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(name, nullptr, &hints, &found) != 0 || found == nullptr) {
        if (found)
            ::freeaddrinfo(found);
        result.status = HostLookupStatus::kNotResolvable;
        return result;
    }
    std::vector<std::uint32_t> addresses;
    for (addrinfo* entry = found; entry; entry = entry->ai_next) {
        if (entry->ai_family == AF_INET && entry->ai_addr)
            addresses.push_back(ntohl(reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr.s_addr));
    }
    ::freeaddrinfo(found);

    const auto usable = [](std::uint32_t address) { return address != 0 && !IsLoopback(address); };
    for (std::uint32_t address : addresses) {
        if (usable(address)) {
            result.status = HostLookupStatus::kFound;
            result.address = Ipv4Endpoint{address, 0}.AddressText();
            return result;
        }
    }
    // Only loopback (or nothing): the address of the first card that is up
    // and not loopback is the one the devices can reach.
    for (const NetworkCard& card : ListNetworkCards()) {
        if (usable(card.address)) {
            result.status = HostLookupStatus::kFound;
            result.address = Ipv4Endpoint{card.address, 0}.AddressText();
            return result;
        }
    }
    result.status = HostLookupStatus::kNoAddress;
    return result;
}

}  // namespace platform::socket_shared
