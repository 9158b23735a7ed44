// Which network card the tool sends through: the rules of the choice, without
// windows. The choice is remembered as the card's name (empty: Automatic, the
// system's choice); a remembered card that is not there at start-up leaves
// the run on Automatic and the setting as it is, for the next start.
#pragma once

#include <string>
#include <vector>

#include "platform/NetworkCards.h"

namespace korvo {

// The settings file's place of the choice: [Network] Interface=NAME.
inline constexpr const char* kNetworkSection = "Network";
inline constexpr const char* kNetworkInterfaceKey = "Interface";

struct NetworkCardChoice {
    std::string card;            // the card used; empty: Automatic
    std::string address;         // its address as dotted text; empty for Automatic
    bool rememberedMissing = false;  // a card was remembered but is not among the cards
};

// The card of that name, or null.
const platform::NetworkCard* FindNetworkCard(const std::vector<platform::NetworkCard>& cards,
                                             const std::string& name);

// The choice for a remembered name (the setting's value) among the cards.
NetworkCardChoice ChooseNetworkCard(const std::string& remembered, const std::vector<platform::NetworkCard>& cards);

// The card as the Network menu shows it: "eth0 — 192.168.0.5/24".
std::string NetworkCardLabel(const platform::NetworkCard& card);

// One item of the Network menu: Automatic (empty card), then each card
// there is. The card in use stays listed, checked, when it has gone away
// (an unplugged adapter), so the menu still says what the tool sends
// through; `gone` marks it, and its label is then only the name.
struct NetworkMenuItem {
    std::string card;
    std::string label;  // empty for Automatic, whose text is the window's
    bool checked = false;
    bool gone = false;
};
std::vector<NetworkMenuItem> NetworkMenuItems(const std::string& inUse, const std::vector<platform::NetworkCard>& cards);

// The connection log's line about the card in use: "Network card: Automatic",
// "Network card: eth0 — 192.168.0.5/24", or, when the remembered card is
// missing, "Network card eth1 not found: Automatic for this run".
std::string NetworkCardLogText(const NetworkCardChoice& choice, const std::string& remembered,
                               const std::vector<platform::NetworkCard>& cards);

}  // namespace korvo
