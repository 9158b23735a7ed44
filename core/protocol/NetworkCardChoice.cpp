#include "protocol/NetworkCardChoice.h"

#include <algorithm>

#include "platform/net/Socket.h"

namespace korvo {

namespace {

std::string DottedText(std::uint32_t address)
{
    return platform::Ipv4Endpoint{address, 0}.AddressText();
}

std::uint32_t SubnetMask(int prefixLength)
{
    // These two tests also keep the shift below within 1 to 31 bits, as shifting a 32-bit value by
    // 32 or by a negative count is undefined. For a prefix of 24 it is 1 << 8 = 256, less 1 is
    // 255, inverted 0xFFFFFF00.
    if (prefixLength <= 0)
        return 0;
    if (prefixLength >= 32)
        return 0xFFFFFFFFu;
    return ~((1u << (32 - prefixLength)) - 1u);
}

}  // namespace

const platform::NetworkCard* FindNetworkCard(const std::vector<platform::NetworkCard>& cards,
                                             const std::string& name)
{
    // Null therefore has three causes: the system's choice, all cards, or a name that is not in
    // the list. Callers that must tell them apart test the text first.
    if (name.empty() || IsAllCards(name))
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
    // The untouched default, an empty card, is the system's choice. A setting that is absent has
    // to arrive here as "*" to mean all cards.
    if (remembered.empty())
        return choice;
    if (IsAllCards(remembered)) {
        choice.card = platform::kAllNetworkCards;
        return choice;
    }
    const platform::NetworkCard* card = FindNetworkCard(cards, remembered);
    if (card == nullptr) {
        choice.card = platform::kAllNetworkCards;
        // `card` now reads the same as a deliberate "*"; this flag alone tells the two apart.
        choice.rememberedMissing = true;
        return choice;
    }
    choice.card = card->name;
    choice.address = DottedText(card->address);
    return choice;
}

std::vector<platform::NetworkCard> CardsInUse(const std::string& choice, const std::vector<platform::NetworkCard>& cards)
{
    if (IsAllCards(choice))
        return cards;
    const platform::NetworkCard* card = FindNetworkCard(cards, choice);
    if (card == nullptr)
        return {};
    return {*card};
}

const platform::NetworkCard* CardForAddress(const std::vector<platform::NetworkCard>& cards, std::uint32_t address)
{
    for (const platform::NetworkCard& card : cards) {
        const std::uint32_t mask = SubnetMask(card.prefixLength);
        if (mask != 0 && (card.address & mask) == (address & mask))
            return &card;
    }
    return nullptr;
}

std::string NetworkCardLabel(const platform::NetworkCard& card)
{
    return card.name + " \xE2\x80\x94 " + DottedText(card.address) + "/" + std::to_string(card.prefixLength);
}

std::vector<NetworkMenuItem> NetworkMenuItems(const std::string& inUse, const std::vector<platform::NetworkCard>& cards)
{
    std::vector<NetworkMenuItem> items;
    items.push_back({platform::kAllNetworkCards, std::string(), IsAllCards(inUse), false});
    items.push_back({std::string(), std::string(), inUse.empty(), false});
    for (const platform::NetworkCard& card : cards) {
        items.push_back({card.name, NetworkCardLabel(card), card.name == inUse, false});
    }
    // Without this item a card that has gone would leave the menu with nothing checked.
    if (!inUse.empty() && !IsAllCards(inUse) && FindNetworkCard(cards, inUse) == nullptr) {
        items.push_back({inUse, inUse, true, true});
    }
    return items;
}

std::string NetworkCardLogText(const NetworkCardChoice& choice, const std::string& remembered,
                               const std::vector<platform::NetworkCard>& cards)
{
    // Must come before the test for all cards: a missing card has set choice.card to "*", and the
    // log would then not mention the name.
    if (choice.rememberedMissing)
        return "Network card " + remembered + " not found: all cards for this run";
    if (IsAllCards(choice.card)) {
        std::string text = "Network card: all cards (";
        for (std::size_t i = 0; i < cards.size(); ++i)
            text += (i > 0 ? ", " : "") + NetworkCardLabel(cards[i]);
        return text + ")";
    }
    const platform::NetworkCard* card = FindNetworkCard(cards, choice.card);
    if (card == nullptr)
        return "Network card: system's choice";
    return "Network card: " + NetworkCardLabel(*card);
}

std::string NetworkTitleText(const std::string& inUse, const std::vector<platform::NetworkCard>& cards,
                             const std::string& hostAddress, const std::string& countText)
{
    const std::vector<platform::NetworkCard> used = CardsInUse(inUse, cards);
    // Empty for the system's choice, for a named card that has gone, and for all cards when the
    // list is empty.
    if (used.empty())
        return hostAddress;
    if (used.size() == 1)
        return DottedText(used.front().address);
    std::string count = countText;
    const std::size_t at = count.find("%d");
    if (at != std::string::npos)
        count.replace(at, 2, std::to_string(used.size()));
    std::string text = count + ":";
    for (std::size_t i = 0; i < used.size(); ++i)
        text += (i > 0 ? ", " : " ") + DottedText(used[i].address);
    return text;
}

std::vector<Address4> PcAddresses(const std::vector<std::uint32_t>& cardAddresses, const std::string& hostAddress)
{
    std::vector<Address4> addresses;
    auto add = [&addresses](std::uint32_t address) {
        // Splits from the high byte down, each cast keeping the low 8 bits: 0xC0A80005 becomes
        // 192, 168, 0, 5.
        const Address4 parts{static_cast<std::uint8_t>(address >> 24), static_cast<std::uint8_t>(address >> 16),
                             static_cast<std::uint8_t>(address >> 8), static_cast<std::uint8_t>(address)};
        if (address != 0 && std::find(addresses.begin(), addresses.end(), parts) == addresses.end())
            addresses.push_back(parts);
    };
    for (std::uint32_t address : cardAddresses)
        add(address);
    std::uint32_t host = 0;
    // A host address that does not parse is left out, and one that a card already gave is dropped
    // by `add`.
    if (platform::Ipv4Endpoint::ParseAddress(hostAddress, host))
        add(host);
    return addresses;
}

std::vector<Address4> PcAddressList(const std::string& hostAddress)
{
    return PcAddresses(platform::ListLocalAddresses(), hostAddress);
}

}  // namespace korvo
