// Which card the tool sends through: the remembered name against the cards
// there are, the menu's label and the connection log's line.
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
    const ChoiceCase cases[] = {
        {"", kCards, "", "", false, "Network card: Automatic"},
        {"", {}, "", "", false, "Network card: Automatic"},
        {"wlan0", kCards, "wlan0", "10.0.1.2", false, "Network card: wlan0 \xE2\x80\x94 10.0.1.2/16"},
        {"Ethernet 2", kCards, "Ethernet 2", "172.16.0.1", false,
         "Network card: Ethernet 2 \xE2\x80\x94 172.16.0.1/12"},
        // An unplugged adapter: Automatic for this run.
        {"usb0", kCards, "", "", true, "Network card usb0 not found: Automatic for this run"},
        {"eth0", {}, "", "", true, "Network card eth0 not found: Automatic for this run"},
        // Names are compared whole and with their case.
        {"eth", kCards, "", "", true, "Network card eth not found: Automatic for this run"},
        {"ETH0", kCards, "", "", true, "Network card ETH0 not found: Automatic for this run"},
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
}

// The menu as "label*" per item (* checked, ! gone); Automatic is "auto".
std::string MenuShape(const std::vector<korvo::NetworkMenuItem>& items)
{
    std::string shape;
    for (const korvo::NetworkMenuItem& item : items) {
        shape += (item.card.empty() ? std::string("auto") : item.card) + (item.checked ? "*" : "") +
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
        {"", kCards, "auto* eth0 wlan0 Ethernet 2 "},
        {"wlan0", kCards, "auto eth0 wlan0* Ethernet 2 "},
        {"", {}, "auto* "},
        // Unplugged while in use: still listed, checked, marked gone.
        {"usb0", kCards, "auto eth0 wlan0 Ethernet 2 usb0*! "},
        {"eth0", {}, "auto eth0*! "},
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
