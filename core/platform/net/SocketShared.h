// What the socket layer's system-specific parts (SocketPosix.cpp,
// SocketWindows.cpp) share with Socket.cpp. Not for callers of the layer.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/net/Socket.h"

namespace platform::socket_shared {

// The fault set by SetSocketFaultForTesting (kNone normally).
SocketFault CurrentFault();

inline bool IsLoopback(std::uint32_t address) { return (address >> 24) == 127; }

// Sets the system's error code to "invalid argument".
void SetInvalidArgumentError();

// True (with the error code set) when the fault for this operation is set.
inline bool Faulted(SocketFault operation)
{
    if (CurrentFault() != operation)
        return false;
    SetInvalidArgumentError();
    return true;
}

// The integer socket options the layer sets; each system maps them to its
// own levels and names.
enum class IntOption { Broadcast, ReceiveBuffer, SendBuffer, TimeToLive, ReceiveCard };

// False (with the error code set) when the system refuses the value.
bool SetIntOption(SocketHandle socket, IntOption option, int value);

// A wait's time-out as poll takes it: milliseconds from 0 to 0x7FFFFFFF.
inline int PollMilliseconds(std::chrono::milliseconds timeout)
{
    if (timeout.count() > 0x7FFFFFFF)
        return 0x7FFFFFFF;
    return timeout.count() < 0 ? 0 : static_cast<int>(timeout.count());
}

// The poll entries that wait on each socket for these events.
template <typename PollEntry>
std::vector<PollEntry> PollEntries(const std::vector<SocketHandle>& sockets, short events)
{
    std::vector<PollEntry> entries(sockets.size());
    for (std::size_t i = 0; i < sockets.size(); ++i) {
        entries[i].fd = sockets[i];
        entries[i].events = events;
    }
    return entries;
}

// After a poll of several sockets: each entry that reported anything is
// marked ready (an error or a closed handle is "ready" too: the receive
// reports it); count plus the number marked.
template <typename PollEntry>
int MarkReady(const std::vector<PollEntry>& entries, std::vector<bool>& ready, int count)
{
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].revents != 0) {
            ready[i] = true;
            ++count;
        }
    }
    return count;
}

}  // namespace platform::socket_shared
