// The network card list on Windows: the IP helper's adapter list, each card
// by its friendly name (which BindToInterface accepts as well).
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

#include "platform/NetworkCards.h"

namespace platform {

namespace {

std::string FriendlyName(const IP_ADAPTER_ADDRESSES& adapter)
{
    if (!adapter.FriendlyName)
        return {};
    const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, adapter.FriendlyName, -1, nullptr, 0, nullptr, nullptr);
    if (bytes <= 1)
        return {};
    std::string text(static_cast<std::size_t>(bytes), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, adapter.FriendlyName, -1, text.data(), bytes, nullptr, nullptr);
    text.pop_back();  // the terminating zero
    return text;
}

}  // namespace

std::vector<NetworkCard> ListNetworkCards()
{
    std::vector<NetworkCard> cards;
    constexpr ULONG kFlags = GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER;
    std::vector<std::uint64_t> buffer;  // 8-byte aligned, as the records need
    ULONG size = 16 * 1024;
    bool read = false;
    // The list may grow between the size query and the read: a few tries.
    for (int attempt = 0; attempt < 4 && !read; ++attempt) {
        buffer.assign(size / sizeof(std::uint64_t) + 1, 0);
        size = static_cast<ULONG>(buffer.size() * sizeof(std::uint64_t));
        const ULONG result = ::GetAdaptersAddresses(AF_INET, kFlags, nullptr,
                                                    reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()), &size);
        if (result == NO_ERROR)
            read = true;
        else if (result != ERROR_BUFFER_OVERFLOW)
            return cards;
    }
    if (!read)
        return cards;
    for (const auto* adapter = reinterpret_cast<const IP_ADAPTER_ADDRESSES*>(buffer.data()); adapter;
         adapter = adapter->Next) {
        if (adapter->OperStatus != IfOperStatusUp || adapter->IfType == IF_TYPE_SOFTWARE_LOOPBACK)
            continue;
        for (const IP_ADAPTER_UNICAST_ADDRESS* entry = adapter->FirstUnicastAddress; entry; entry = entry->Next) {
            const sockaddr* address = entry->Address.lpSockaddr;
            if (!address || address->sa_family != AF_INET)
                continue;
            const std::uint32_t value = ntohl(reinterpret_cast<const sockaddr_in*>(address)->sin_addr.s_addr);
            if (value == 0)
                continue;
            const std::string name = FriendlyName(*adapter);
            if (!name.empty())
                cards.push_back(NetworkCard{name, value, static_cast<int>(entry->OnLinkPrefixLength)});
            break;
        }
    }
    return cards;
}

}  // namespace platform
