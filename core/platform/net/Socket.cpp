// The parts of the socket layer that do not call the system directly:
// address text, the integer options and the fault injection for tests. The
// system calls are in SocketPosix.cpp and SocketWindows.cpp.
#include "platform/net/Socket.h"

#include <atomic>
#include <cstdio>

#include "platform/net/SocketShared.h"

namespace platform {

namespace {

std::atomic<SocketFault> g_fault{SocketFault::kNone};

}  // namespace

namespace socket_shared {

SocketFault CurrentFault() { return g_fault.load(); }

}  // namespace socket_shared

std::string Ipv4Endpoint::AddressText() const
{
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", (address >> 24) & 0xFF, (address >> 16) & 0xFF,
                  (address >> 8) & 0xFF, address & 0xFF);
    return text;
}

bool Ipv4Endpoint::ParseAddress(const std::string& text, std::uint32_t& address)
{
    std::uint32_t result = 0;
    int parts = 0;
    std::size_t pos = 0;
    while (parts < 4) {
        std::size_t digits = 0;
        unsigned value = 0;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && digits < 3) {
            value = value * 10 + static_cast<unsigned>(text[pos] - '0');
            ++pos;
            ++digits;
        }
        if (digits == 0 || value > 255)
            return false;
        result = (result << 8) | value;
        ++parts;
        if (parts < 4) {
            if (pos >= text.size() || text[pos] != '.')
                return false;
            ++pos;
        }
    }
    if (pos != text.size())
        return false;
    address = result;
    return true;
}

bool SetBroadcast(SocketHandle socket, bool enabled)
{
    return !socket_shared::Faulted(SocketFault::kSetBroadcast) &&
           socket_shared::SetIntOption(socket, socket_shared::IntOption::Broadcast, enabled ? 1 : 0);
}

bool SetReceiveBufferSize(SocketHandle socket, int bytes)
{
    return !socket_shared::Faulted(SocketFault::kSetReceiveBufferSize) &&
           socket_shared::SetIntOption(socket, socket_shared::IntOption::ReceiveBuffer, bytes);
}

bool SetSendBufferSize(SocketHandle socket, int bytes)
{
    return !socket_shared::Faulted(SocketFault::kSetSendBufferSize) &&
           socket_shared::SetIntOption(socket, socket_shared::IntOption::SendBuffer, bytes);
}

bool SetTimeToLive(SocketHandle socket, int hops)
{
    return !socket_shared::Faulted(SocketFault::kSetTimeToLive) &&
           socket_shared::SetIntOption(socket, socket_shared::IntOption::TimeToLive, hops);
}

bool SetReceiveCard(SocketHandle socket, bool enabled)
{
    return socket_shared::SetIntOption(socket, socket_shared::IntOption::ReceiveCard, enabled ? 1 : 0);
}

void SetSocketFaultForTesting(SocketFault fault) { g_fault.store(fault); }

}  // namespace platform
