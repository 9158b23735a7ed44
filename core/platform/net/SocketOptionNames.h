// Level and name of each integer option of the socket layer. The constants
// are the system's own (SOL_SOCKET, SO_RCVBUF, IP_TTL...), which both BSD
// sockets and Winsock 2 define under the same names; include this header
// after the system's socket headers, in the system's source only.
#pragma once

#include "platform/net/SocketShared.h"

namespace platform::socket_shared {

struct OptionLevelAndName {
    int level;
    int name;
};

inline OptionLevelAndName SystemOption(IntOption option)
{
    switch (option) {
    case IntOption::Broadcast:
        break;
    case IntOption::ReceiveBuffer:
        return {SOL_SOCKET, SO_RCVBUF};
    case IntOption::SendBuffer:
        return {SOL_SOCKET, SO_SNDBUF};
    case IntOption::TimeToLive:
        return {IPPROTO_IP, IP_TTL};
    case IntOption::ReceiveCard:
        return {IPPROTO_IP, IP_PKTINFO};
    }
    return {SOL_SOCKET, SO_BROADCAST};
}

}  // namespace platform::socket_shared
