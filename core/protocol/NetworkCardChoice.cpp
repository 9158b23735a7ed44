#include "protocol/NetworkCardChoice.h"

#include "platform/Socket.h"

namespace korvo {

const platform::NetworkCard* FindNetworkCard(const std::vector<platform::NetworkCard>& cards,
                                             const std::string& name)
{
    if (name.empty())
        return nullptr;
    for (const platform::NetworkCard& card : cards) {
        if (card.name == name)
            return &card;
    }
    return nullptr;
}

NetworkCardChoice ChooseNetworkCard(const std::string& remembered, const std::vector<platform::NetworkCard>& cards)
{
    NetworkCardChoice choice;
    if (remembered.empty())
        return choice;
    const platform::NetworkCard* card = FindNetworkCard(cards, remembered);
    if (card == nullptr) {
        choice.rememberedMissing = true;
        return choice;
    }
    choice.card = card->name;
    choice.address = platform::Ipv4Endpoint{card->address, 0}.AddressText();
    return choice;
}

std::string NetworkCardLabel(const platform::NetworkCard& card)
{
    return card.name + " \xE2\x80\x94 " + platform::Ipv4Endpoint{card.address, 0}.AddressText() + "/" +
           std::to_string(card.prefixLength);
}

std::vector<NetworkMenuItem> NetworkMenuItems(const std::string& inUse, const std::vector<platform::NetworkCard>& cards)
{
    std::vector<NetworkMenuItem> items;
    items.push_back({std::string(), std::string(), inUse.empty(), false});
    for (const platform::NetworkCard& card : cards) {
        items.push_back({card.name, NetworkCardLabel(card), card.name == inUse, false});
    }
    if (!inUse.empty() && FindNetworkCard(cards, inUse) == nullptr) {
        items.push_back({inUse, inUse, true, true});
    }
    return items;
}

std::string NetworkCardLogText(const NetworkCardChoice& choice, const std::string& remembered,
                               const std::vector<platform::NetworkCard>& cards)
{
    if (choice.rememberedMissing)
        return "Network card " + remembered + " not found: Automatic for this run";
    const platform::NetworkCard* card = FindNetworkCard(cards, choice.card);
    if (card == nullptr)
        return "Network card: Automatic";
    return "Network card: " + NetworkCardLabel(*card);
}

}  // namespace korvo
