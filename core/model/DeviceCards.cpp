#include "model/DeviceCards.h"

#include <algorithm>

namespace korvo {

void AddCard(std::vector<CardIndex>& cards, CardIndex card)
{
    if (card == kCardNotTold || card == kCardUnknown)
        return;
    const auto at = std::lower_bound(cards.begin(), cards.end(), card);
    if (at == cards.end() || *at != card)
        cards.insert(at, card);
}

void AddCards(std::vector<CardIndex>& cards, const std::vector<CardIndex>& more)
{
    for (CardIndex card : more)
        AddCard(cards, card);
}

bool HasCard(const std::vector<CardIndex>& cards, CardIndex card)
{
    return std::find(cards.begin(), cards.end(), card) != cards.end();
}

bool AnswerCardCounts(const std::vector<CardIndex>& deviceCards, CardIndex arrival)
{
    if (arrival == kCardNotTold)
        return true;
    return arrival != kCardUnknown && HasCard(deviceCards, arrival);
}

std::string CardsText(const std::vector<CardIndex>& cards)
{
    if (cards.empty())
        return "none";
    std::string text;
    for (CardIndex card : cards) {
        if (!text.empty())
            text += ',';
        text += std::to_string(card);
    }
    return text;
}

}  // namespace korvo
