// Which network cards the tool sends through: the rules of the choice,
// without windows. The choice is remembered as a text: "*"
// (platform::kAllNetworkCards) for every card, the default, also when
// nothing is remembered; empty for the system's choice (one socket on no
// card, the routes pick the card, as before cards could be chosen; a
// settings file that says "Interface=" keeps meaning that); otherwise the
// card's name. A remembered card that is not there at start-up leaves the
// run on all cards and the setting as it is, for the next start.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/DeviceRecord.h"
#include "platform/net/NetworkCards.h"

namespace korvo {

// The settings file's place of the choice: [Network] Interface=NAME.
inline constexpr const char* kNetworkSection = "Network";
inline constexpr const char* kNetworkInterfaceKey = "Interface";

struct NetworkCardChoice {
    std::string card;            // "*": all cards; empty: the system's choice; else the card used
    std::string address;         // the one card's address as dotted text; empty otherwise
    bool rememberedMissing = false;  // a card was remembered but is not among the cards
};

// The choice when nothing is remembered: all cards.
inline constexpr const char* kDefaultNetworkChoice = platform::kAllNetworkCards;

inline bool IsAllCards(const std::string& choice)
{
    return choice == platform::kAllNetworkCards;
}

// The card of that name, or null.
const platform::NetworkCard* FindNetworkCard(const std::vector<platform::NetworkCard>& cards,
                                             const std::string& name);

// The choice for a remembered value (the setting's value; the setting's
// absence reads as "*") among the cards. A missing card gives all cards.
NetworkCardChoice ChooseNetworkCard(const std::string& remembered, const std::vector<platform::NetworkCard>& cards);

// The cards frames go out of for a choice: every card for "*", the one card
// for a name (none when it is gone), none for the system's choice.
std::vector<platform::NetworkCard> CardsInUse(const std::string& choice, const std::vector<platform::NetworkCard>& cards);

// The card whose subnet holds the address (the card a device answered
// through), or null.
const platform::NetworkCard* CardForAddress(const std::vector<platform::NetworkCard>& cards, std::uint32_t address);

// The card as the Network menu shows it: "eth0 — 192.168.0.5/24".
std::string NetworkCardLabel(const platform::NetworkCard& card);

// One item of the Network menu: All cards ("*"), the system's choice
// (empty card), then each card there is. The card in use stays listed,
// checked, when it has gone away (an unplugged adapter), so the menu still
// says what the tool sends through; `gone` marks it, and its label is then
// only the name.
struct NetworkMenuItem {
    std::string card;
    std::string label;  // empty for All cards and the system's choice, whose texts are the window's
    bool checked = false;
    bool gone = false;
};
std::vector<NetworkMenuItem> NetworkMenuItems(const std::string& inUse, const std::vector<platform::NetworkCard>& cards);

// The connection log's line about the cards in use: "Network card: all
// cards (eth0 — 192.168.0.5/24, wlan0 — 10.0.0.7/24)", "Network card:
// system's choice", "Network card: eth0 — 192.168.0.5/24", or, when the
// remembered card is missing, "Network card eth1 not found: all cards for
// this run".
std::string NetworkCardLogText(const NetworkCardChoice& choice, const std::string& remembered,
                               const std::vector<platform::NetworkCard>& cards);

// What the window title shows after the program's name, in its
// parentheses: the one card's address; with several cards in use their
// count (`countText` is the text table's "%d cards") and addresses; the
// host's address for the system's choice or when no card is up.
std::string NetworkTitleText(const std::string& inUse, const std::vector<platform::NetworkCard>& cards,
                             const std::string& hostAddress, const std::string& countText);

// The PC's own addresses for the conflict check: every address of every
// card that is up (host byte order) and the address the host name gave,
// each once.
std::vector<Address4> PcAddresses(const std::vector<std::uint32_t>& cardAddresses, const std::string& hostAddress);
// The same for this PC's cards now.
std::vector<Address4> PcAddressList(const std::string& hostAddress);

}  // namespace korvo
