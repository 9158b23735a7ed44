// The network card list on Linux (and other POSIX systems): getifaddrs.
#include "platform/net/NetworkCards.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <bit>

namespace platform {

std::vector<NetworkCard> ListNetworkCards()
{
    std::vector<NetworkCard> cards;
    ifaddrs* interfaces = nullptr;
    if (::getifaddrs(&interfaces) != 0)
        return cards;
    for (const ifaddrs* entry = interfaces; entry; entry = entry->ifa_next) {
        if (!entry->ifa_name || !entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET)
            continue;
        if ((entry->ifa_flags & IFF_UP) == 0 || (entry->ifa_flags & IFF_LOOPBACK) != 0)
            continue;
        const std::uint32_t address = ntohl(reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr.s_addr);
        if (address == 0)
            continue;
        bool listed = false;
        for (const NetworkCard& card : cards)
            listed = listed || card.name == entry->ifa_name;
        if (listed)
            continue;
        int prefix = 0;
        if (entry->ifa_netmask && entry->ifa_netmask->sa_family == AF_INET)
            prefix = std::popcount(ntohl(reinterpret_cast<const sockaddr_in*>(entry->ifa_netmask)->sin_addr.s_addr));
        cards.push_back(NetworkCard{entry->ifa_name, address, prefix, ::if_nametoindex(entry->ifa_name)});
    }
    ::freeifaddrs(interfaces);
    return cards;
}

std::vector<std::uint32_t> ListLocalAddresses()
{
    std::vector<std::uint32_t> addresses;
    ifaddrs* interfaces = nullptr;
    if (::getifaddrs(&interfaces) != 0)
        return addresses;
    for (const ifaddrs* entry = interfaces; entry; entry = entry->ifa_next) {
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET)
            continue;
        if ((entry->ifa_flags & IFF_UP) == 0 || (entry->ifa_flags & IFF_LOOPBACK) != 0)
            continue;
        const std::uint32_t address = ntohl(reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr.s_addr);
        if (address != 0)
            addresses.push_back(address);
    }
    ::freeifaddrs(interfaces);
    return addresses;
}

}  // namespace platform
