// The network card list on Windows: the IP helper's adapter list, each card
// by its friendly name (which BindToInterface accepts as well).
#include "platform/net/NetworkCards.h"

#include "platform/net/WinAdapters.h"

namespace platform {

std::vector<NetworkCard> ListNetworkCards()
{
    std::vector<NetworkCard> cards;
    const win_adapters::AdapterList list;
    for (const IP_ADAPTER_ADDRESSES* adapter = list.Adapters(); adapter; adapter = adapter->Next) {
        if (!win_adapters::IsUpAndNotLoopback(*adapter))
            continue;
        const IP_ADAPTER_UNICAST_ADDRESS* entry = win_adapters::FirstIpv4Entry(*adapter);
        const std::string name = win_adapters::FriendlyName(*adapter);
        if (entry && !name.empty())
            cards.push_back(NetworkCard{name, win_adapters::Ipv4Address(*entry),
                                        static_cast<int>(entry->OnLinkPrefixLength),
                                        static_cast<unsigned>(adapter->IfIndex)});
    }
    return cards;
}

std::vector<std::uint32_t> ListLocalAddresses()
{
    std::vector<std::uint32_t> addresses;
    const win_adapters::AdapterList list;
    for (const IP_ADAPTER_ADDRESSES* adapter = list.Adapters(); adapter; adapter = adapter->Next) {
        if (!win_adapters::IsUpAndNotLoopback(*adapter))
            continue;
        for (const IP_ADAPTER_UNICAST_ADDRESS* entry = adapter->FirstUnicastAddress; entry; entry = entry->Next) {
            const std::uint32_t address = win_adapters::Ipv4Address(*entry);
            if (address != 0)
                addresses.push_back(address);
        }
    }
    return addresses;
}

}  // namespace platform
