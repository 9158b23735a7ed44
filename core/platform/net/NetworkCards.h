// The PC's network cards as the tool offers them for sending: the cards that
// are up and have an IPv4 address. Binding a socket to one of them is
// BindToInterface (platform/net/Socket.h), which takes the same name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct NetworkCard {
    // The name BindToInterface takes: on Linux the interface name ("eth0"),
    // on Windows the adapter's friendly name ("Ethernet 2"), as UTF-8.
    std::string name;
    std::uint32_t address = 0;  // the card's first IPv4 address, host byte order
    int prefixLength = 0;       // of that address's subnet, 0 to 32
    unsigned index = 0;         // the system's interface index; 0: unknown
    bool operator==(const NetworkCard&) const = default;
};

// The name that stands for every card at once (the default choice): frames
// go out of each card that is up with an IPv4 address. No card bears it.
inline constexpr const char* kAllNetworkCards = "*";

// The cards that are up and have an IPv4 address, loopback left out, in the
// system's order; a card with several IPv4 addresses is listed once, with
// its first. Empty when the list cannot be read.
//   Linux: getifaddrs.  Windows: GetAdaptersAddresses.
std::vector<NetworkCard> ListNetworkCards();

// Every IPv4 address of this PC on a card that is up, loopback left out, a
// card's second and later addresses included, in the system's order.
std::vector<std::uint32_t> ListLocalAddresses();

}  // namespace platform
