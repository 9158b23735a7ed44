#include "lists/NothingFound.h"

#include "texts/StringTable.h"

namespace korvo {

std::string NothingFoundText(const std::vector<std::string>& askedThrough)
{
    std::string cards;
    for (const std::string& card : askedThrough) {
        if (!cards.empty()) {
            cards += "; ";
        }
        cards += card;
    }
    return LoadTextWith(TextId::NothingFound, cards.empty() ? LoadText(TextId::NothingFoundNoCard) : cards);
}

std::string SystemsChoiceAskedThrough(const std::string& hostAddress)
{
    return LoadTextWith(TextId::NothingFoundSystemsChoice, hostAddress);
}

}  // namespace korvo
