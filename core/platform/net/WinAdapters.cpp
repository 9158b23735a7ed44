#include "platform/net/WinAdapters.h"

#include "platform/text/WinText.h"

namespace platform::win_adapters {

std::uint32_t Ipv4Address(const IP_ADAPTER_UNICAST_ADDRESS& entry)
{
    const sockaddr* address = entry.Address.lpSockaddr;
    if (!address || address->sa_family != AF_INET)
        return 0;
    return ntohl(reinterpret_cast<const sockaddr_in*>(address)->sin_addr.s_addr);
}

AdapterList::AdapterList()
{
    constexpr ULONG kFlags = GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER;
    ULONG size = 16 * 1024;
    // The list may grow between the size query and the read: a few tries.
    for (int attempt = 0; attempt < 4; ++attempt) {
        m_buffer.assign(size / sizeof(std::uint64_t) + 1, 0);
        size = static_cast<ULONG>(m_buffer.size() * sizeof(std::uint64_t));
        const ULONG result = ::GetAdaptersAddresses(AF_UNSPEC, kFlags, nullptr,
                                                    reinterpret_cast<IP_ADAPTER_ADDRESSES*>(m_buffer.data()), &size);
        if (result == NO_ERROR) {
            m_valid = true;
            return;
        }
        if (result != ERROR_BUFFER_OVERFLOW)
            break;
    }
    m_buffer.clear();
}

const IP_ADAPTER_ADDRESSES* AdapterList::Adapters() const
{
    return m_valid ? reinterpret_cast<const IP_ADAPTER_ADDRESSES*>(m_buffer.data()) : nullptr;
}

bool IsUpAndNotLoopback(const IP_ADAPTER_ADDRESSES& adapter)
{
    return adapter.OperStatus == IfOperStatusUp && adapter.IfType != IF_TYPE_SOFTWARE_LOOPBACK;
}

std::string FriendlyName(const IP_ADAPTER_ADDRESSES& adapter)
{
    return adapter.FriendlyName ? Utf8FromWide(adapter.FriendlyName) : std::string();
}

bool HasName(const IP_ADAPTER_ADDRESSES& adapter, const std::string& name)
{
    if (adapter.AdapterName && name == adapter.AdapterName)
        return true;
    return !name.empty() && name == FriendlyName(adapter);
}

const IP_ADAPTER_UNICAST_ADDRESS* FirstIpv4Entry(const IP_ADAPTER_ADDRESSES& adapter)
{
    for (const IP_ADAPTER_UNICAST_ADDRESS* entry = adapter.FirstUnicastAddress; entry; entry = entry->Next) {
        if (Ipv4Address(*entry) != 0)
            return entry;
    }
    return nullptr;
}

std::uint32_t FirstIpv4Address(const IP_ADAPTER_ADDRESSES& adapter)
{
    const IP_ADAPTER_UNICAST_ADDRESS* entry = FirstIpv4Entry(adapter);
    return entry ? Ipv4Address(*entry) : 0;
}

}  // namespace platform::win_adapters
