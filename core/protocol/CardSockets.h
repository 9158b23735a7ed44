// All cards: which cards a setting for a device leaves through, and the card
// each received datagram came in on.
//
// With all cards chosen the client tells reply analysis, for every datagram,
// the card it came in on: the card socket it arrived on (SocketPerCard), or
// the card the system names for the one socket (SendThroughCard:
// IP_PKTINFO). A setting request for a device leaves only through the cards
// its discovery replies came in on (model/DeviceCards.h). On one card, or
// with the system's choice, the card is not told and nothing changes.
#pragma once

#include <cstddef>
#include <vector>

#include "model/DeviceCards.h"
#include "platform/net/NetworkCards.h"
#include "platform/net/Socket.h"

namespace korvo {

// A socket the receive thread waits on, and how the card of what it takes
// is known.
struct ReceivingSocket {
    enum class CardFrom {
        NotTold,    // one card or the system's choice: kCardNotTold
        TheSystem,  // the system names the card (ReceiveFromCard)
        TheSocket,  // a card socket: its card
    };
    platform::SocketHandle handle = platform::kInvalidSocket;
    CardFrom cardFrom = CardFrom::NotTold;
    CardIndex card = kCardNotTold;  // TheSocket's card
};

// The card of an interface index the system told (0: it did not tell one,
// kCardUnknown).
CardIndex ToldCard(unsigned interfaceIndex);

// Receives one datagram on the socket, with the card it came in on.
platform::ReceiveStatus ReceiveOnSocket(const ReceivingSocket& socket, char* buffer, std::size_t capacity,
                                        std::size_t& received, platform::Ipv4Endpoint& from, CardIndex& card);

// Of the cards in use, those a device was seen through, in the cards' order.
// Tested in: tests/core/protocol/test_card_sockets.cpp.
std::vector<platform::NetworkCard> CardsOfDevice(const std::vector<platform::NetworkCard>& cards,
                                                 const std::vector<CardIndex>& deviceCards);

}  // namespace korvo
