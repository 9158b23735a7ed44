// The IP helper's list of network cards (Windows only), shared by the socket
// layer (binding to a card by name) and the network card list.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <winsock2.h>
#include <ws2tcpip.h>
#include <iphlpapi.h>
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace platform::win_adapters {

// The system's cards with their addresses (all families), read once at
// construction; no cards when the list cannot be read.
class AdapterList {
public:
    AdapterList();
    // The first card, or null; walk the rest with ->Next.
    const IP_ADAPTER_ADDRESSES* Adapters() const;

private:
    std::vector<std::uint64_t> m_buffer;  // 8-byte aligned, as the records need
    bool m_valid = false;
};

// Up and not the loopback card.
bool IsUpAndNotLoopback(const IP_ADAPTER_ADDRESSES& adapter);

// The card's friendly name ("Ethernet 2") as UTF-8; empty when it has none.
std::string FriendlyName(const IP_ADAPTER_ADDRESSES& adapter);

// True when the name is the card's friendly name or its adapter name (the
// GUID form).
bool HasName(const IP_ADAPTER_ADDRESSES& adapter, const std::string& name);

// The card's first IPv4 unicast address that is not 0.0.0.0, or null.
const IP_ADAPTER_UNICAST_ADDRESS* FirstIpv4Entry(const IP_ADAPTER_ADDRESSES& adapter);

// An entry's IPv4 address in host byte order; 0 for another family.
std::uint32_t Ipv4Address(const IP_ADAPTER_UNICAST_ADDRESS& entry);

// The card's first IPv4 address in host byte order, 0 when it has none.
std::uint32_t FirstIpv4Address(const IP_ADAPTER_ADDRESSES& adapter);

}  // namespace platform::win_adapters
