// What the socket layer's system-specific parts (SocketPosix.cpp,
// SocketWindows.cpp) share with Socket.cpp. Not for callers of the layer.
#pragma once

#include <cstdint>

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

}  // namespace platform::socket_shared
