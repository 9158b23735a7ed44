// Which cards the tool sends through: the remembered value against the cards
// there are, the cards in use, the card a device answered through, the
// menu's label, the connection log's line, the title and the PC's own
// addresses.
#include <gtest/gtest.h>

#include "protocol/NetworkCardChoice.h"

namespace {

using korvo::ChooseNetworkCard;
using korvo::NetworkCardChoice;
using platform::NetworkCard;

const std::vector<NetworkCard> kCards = {
    {"eth0", 0xC0A80005u, 24},       // 192.168.0.5/24
    {"wlan0", 0x0A000102u, 16},      // 10.0.1.2/16
    {"Ethernet 2", 0xAC100001u, 12}, // 172.16.0.1/12, a Windows friendly name
};

struct ChoiceCase {
    const char* remembered;
    std::vector<NetworkCard> cards;
    const char* card;
    const char* address;
    bool missing;
    const char* log;
};

TEST(NetworkCardChoiceTest, RememberedNameAgainstTheCards)
{
    const char* const all = "Network card: all cards (eth0 \xE2\x80\x94 192.168.0.5/24, wlan0 \xE2\x80\x94 "
                            "10.0.1.2/16, Ethernet 2 \xE2\x80\x94 172.16.0.1/12)";
    const ChoiceCase cases[] = {
        // "*", also what an absent setting reads as: every card.
        {"*", kCards, "*", "", false, all},
        {"*", {}, "*", "", false, "Network card: all cards ()"},
        // "Interface=" as written before all cards were offered: the
        // system's choice, as it meant then.
        {"", kCards, "", "", false, "Network card: system's choice"},
        {"", {}, "", "", false, "Network card: system's choice"},
        {"wlan0", kCards, "wlan0", "10.0.1.2", false, "Network card: wlan0 \xE2\x80\x94 10.0.1.2/16"},
        {"Ethernet 2", kCards, "Ethernet 2", "172.16.0.1", false,
         "Network card: Ethernet 2 \xE2\x80\x94 172.16.0.1/12"},
        // An unplugged adapter: all cards for this run.
        {"usb0", kCards, "*", "", true, "Network card usb0 not found: all cards for this run"},
        {"eth0", {}, "*", "", true, "Network card eth0 not found: all cards for this run"},
        // Names are compared whole and with their case.
        {"eth", kCards, "*", "", true, "Network card eth not found: all cards for this run"},
        {"ETH0", kCards, "*", "", true, "Network card ETH0 not found: all cards for this run"},
    };
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.remembered);
        const NetworkCardChoice choice = ChooseNetworkCard(c.remembered, c.cards);
        EXPECT_EQ(choice.card, c.card);
        EXPECT_EQ(choice.address, c.address);
        EXPECT_EQ(choice.rememberedMissing, c.missing);
        EXPECT_EQ(korvo::NetworkCardLogText(choice, c.remembered, c.cards), c.log);
    }
}

TEST(NetworkCardChoiceTest, MenuLabelShowsNameAddressAndPrefix)
{
    const struct {
        NetworkCard card;
        const char* label;
    } cases[] = {
        {{"eth0", 0xC0A80005u, 24}, "eth0 \xE2\x80\x94 192.168.0.5/24"},
        {{"ktool2", 0x0AE70101u, 24}, "ktool2 \xE2\x80\x94 10.231.1.1/24"},
        {{"vpn", 0x0A080001u, 32}, "vpn \xE2\x80\x94 10.8.0.1/32"},
        {{"Wi-Fi", 0x01020304u, 0}, "Wi-Fi \xE2\x80\x94 1.2.3.4/0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(korvo::NetworkCardLabel(c.card), c.label);
    }
}

TEST(NetworkCardChoiceTest, FindsOnlyAListedCard)
{
    EXPECT_EQ(korvo::FindNetworkCard(kCards, "wlan0"), &kCards[1]);
    EXPECT_EQ(korvo::FindNetworkCard(kCards, ""), nullptr);
    EXPECT_EQ(korvo::FindNetworkCard(kCards, "wlan1"), nullptr);
    EXPECT_EQ(korvo::FindNetworkCard(kCards, "*"), nullptr);
}

TEST(NetworkCardChoiceTest, CardsInUseAndTheTitle)
{
    const struct {
        const char* choice;
        std::vector<NetworkCard> cards;
        std::size_t inUse;
        const char* title;
    } cases[] = {
        {"*", kCards, 3, "3 cards: 192.168.0.5, 10.0.1.2, 172.16.0.1"},
        {"*", {kCards[0], kCards[1]}, 2, "2 cards: 192.168.0.5, 10.0.1.2"},
        // One card up: its address, as when it is chosen.
        {"*", {kCards[1]}, 1, "10.0.1.2"},
        {"wlan0", kCards, 1, "10.0.1.2"},
        // No card, or the system's choice: the host's address.
        {"*", {}, 0, "192.168.9.9"},
        {"", kCards, 0, "192.168.9.9"},
        {"usb0", kCards, 0, "192.168.9.9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.choice);
        EXPECT_EQ(korvo::CardsInUse(c.choice, c.cards).size(), c.inUse);
        EXPECT_EQ(korvo::NetworkTitleText(c.choice, c.cards, "192.168.9.9", "%d cards"), c.title);
    }
}

TEST(NetworkCardChoiceTest, CardForAnAddressBySubnet)
{
    const struct {
        std::uint32_t address;
        const char* card;
    } cases[] = {
        {0xC0A80063u, "eth0"},        // 192.168.0.99
        {0xC0A80105u, nullptr},       // 192.168.1.5: another /24
        {0x0A00FF01u, "wlan0"},       // 10.0.255.1 in 10.0.0.0/16
        {0x0A010001u, nullptr},       // 10.1.0.1
        {0xAC1F0001u, "Ethernet 2"},  // 172.31.0.1 in 172.16.0.0/12
        {0xAC200001u, nullptr},       // 172.32.0.1
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        const NetworkCard* card = korvo::CardForAddress(kCards, c.address);
        if (c.card != nullptr) {
            ASSERT_NE(card, nullptr);
            EXPECT_EQ(card->name, c.card);
        } else {
            EXPECT_EQ(card, nullptr);
        }
    }
    // A card without a prefix holds no subnet.
    EXPECT_EQ(korvo::CardForAddress({{"odd", 0x01020304u, 0}}, 0x01020304u), nullptr);
}

TEST(NetworkCardChoiceTest, PcAddressesAreEveryCardsAndTheHosts)
{
    using korvo::Address4;
    EXPECT_EQ(korvo::PcAddresses({0xC0A80005u, 0x0A000102u, 0xC0A80006u}, "192.168.0.5"),
              (std::vector<Address4>{{192, 168, 0, 5}, {10, 0, 1, 2}, {192, 168, 0, 6}}));
    EXPECT_EQ(korvo::PcAddresses({0x0A000102u}, "192.168.0.5"),
              (std::vector<Address4>{{10, 0, 1, 2}, {192, 168, 0, 5}}));
    EXPECT_EQ(korvo::PcAddresses({}, ""), std::vector<Address4>{});
    EXPECT_EQ(korvo::PcAddresses({0u}, "not an address"), std::vector<Address4>{});
}

// The menu as "label*" per item (* checked, ! gone); all cards is "all",
// the system's choice "system".
std::string MenuShape(const std::vector<korvo::NetworkMenuItem>& items)
{
    std::string shape;
    for (const korvo::NetworkMenuItem& item : items) {
        const std::string name = item.card.empty() ? "system" : item.card == "*" ? "all" : item.card;
        shape += name + (item.checked ? "*" : "") +
                 (item.gone ? "!" : "") + " ";
    }
    return shape;
}

TEST(NetworkCardChoiceTest, MenuKeepsTheCardInUseWhenItHasGone)
{
    const struct {
        const char* inUse;
        std::vector<NetworkCard> cards;
        const char* shape;
    } cases[] = {
        {"*", kCards, "all* system eth0 wlan0 Ethernet 2 "},
        {"", kCards, "all system* eth0 wlan0 Ethernet 2 "},
        {"wlan0", kCards, "all system eth0 wlan0* Ethernet 2 "},
        {"*", {}, "all* system "},
        {"", {}, "all system* "},
        // Unplugged while in use: still listed, checked, marked gone.
        {"usb0", kCards, "all system eth0 wlan0 Ethernet 2 usb0*! "},
        {"eth0", {}, "all system eth0*! "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.inUse);
        const auto items = korvo::NetworkMenuItems(c.inUse, c.cards);
        EXPECT_EQ(MenuShape(items), c.shape);
        for (const korvo::NetworkMenuItem& item : items) {
            const platform::NetworkCard* card = korvo::FindNetworkCard(c.cards, item.card);
            EXPECT_EQ(item.label, card != nullptr ? korvo::NetworkCardLabel(*card) : item.gone ? item.card : "");
        }
    }
}

}  // namespace
