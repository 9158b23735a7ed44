// What the socket layer's system-specific parts (SocketPosix.cpp,
// SocketWindows.cpp) share with Socket.cpp. Not for callers of the layer.
#pragma once

#include <cstdint>

#include "platform/Socket.h"

namespace platform::socket_shared {

// The fault set by SetSocketFaultForTesting (kNone normally).
SocketFault CurrentFault();

inline bool IsLoopback(std::uint32_t address) { return (address >> 24) == 127; }

}  // namespace platform::socket_shared
