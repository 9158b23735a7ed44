// The card rule: which answers count for a device seen through some cards,
// and how a device's cards grow.
#include "model/DeviceCards.h"

#include <gtest/gtest.h>

#include <vector>

namespace korvo {
namespace {

struct CountCase {
    const char* what;
    std::vector<CardIndex> deviceCards;
    CardIndex arrival;
    bool counts;
};

TEST(DeviceCards, WhichAnswersCount)
{
    const CountCase cases[] = {
        {"one card or the system's choice: not told, counts", {}, kCardNotTold, true},
        {"not told, whatever the device's cards", {2}, kCardNotTold, true},
        {"through the device's card", {2}, 2, true},
        {"through the second of two cards", {2, 5}, 5, true},
        {"through another card", {2}, 3, false},
        {"through another card than both", {2, 5}, 3, false},
        {"the system did not tell the card", {2}, kCardUnknown, false},
        {"device seen through no card", {}, 2, false},
        {"device seen through no card, card untold", {}, kCardUnknown, false},
    };
    for (const CountCase& c : cases)
        EXPECT_EQ(AnswerCardCounts(c.deviceCards, c.arrival), c.counts) << c.what;
}

TEST(DeviceCards, ACardIsAddedOnceInOrderAndTheMarkersNever)
{
    std::vector<CardIndex> cards;
    for (CardIndex card : {5u, 2u, kCardNotTold, 5u, kCardUnknown, 3u})
        AddCard(cards, card);
    EXPECT_EQ(cards, (std::vector<CardIndex>{2, 3, 5}));
    AddCards(cards, {7, 2});
    EXPECT_EQ(cards, (std::vector<CardIndex>{2, 3, 5, 7}));
    EXPECT_EQ(CardsText(cards), "2,3,5,7");
    EXPECT_EQ(CardsText({}), "none");
}

}  // namespace
}  // namespace korvo
