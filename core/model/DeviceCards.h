// The network cards a device was seen through, and the rule that ties a
// device's answers and settings to them.
//
// With all cards chosen, the client tells for every received datagram the
// card it came in on (the system's interface index). A device's discovery
// replies give it its cards (a device seen through two cards has both);
// settings for it leave only through those cards, and an answer (an
// acknowledgement, a refusal, a camera table page) counts only when it came
// in through one of them. On one chosen card, or with the system's choice,
// the client does not tell the card and every answer counts as it always did.
#pragma once

#include <string>
#include <vector>

namespace korvo {

// A card by the system's interface index.
using CardIndex = unsigned;
// The client is on one card (a chosen card or the system's choice): the card
// is not told, and nothing is filtered by card.
inline constexpr CardIndex kCardNotTold = 0;
// All cards, but the system did not say which card the datagram came in on:
// it counts for no device.
inline constexpr CardIndex kCardUnknown = 0xFFFFFFFFu;

// Adds a told card to a device's cards (kept in ascending order, each once);
// kCardNotTold and kCardUnknown add nothing.
void AddCard(std::vector<CardIndex>& cards, CardIndex card);
void AddCards(std::vector<CardIndex>& cards, const std::vector<CardIndex>& more);
bool HasCard(const std::vector<CardIndex>& cards, CardIndex card);

// True when an answer that came in through arrival counts for a device seen
// through deviceCards: always when the card is not told; else only through
// one of the device's cards (a device with no card known counts none).
// Tested in: tests/core/model/test_device_cards.cpp (DeviceCards.WhichAnswersCount).
bool AnswerCardCounts(const std::vector<CardIndex>& deviceCards, CardIndex arrival);

// "2,5" for the log; "none" when empty.
std::string CardsText(const std::vector<CardIndex>& cards);

}  // namespace korvo
