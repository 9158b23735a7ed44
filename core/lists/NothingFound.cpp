#include "lists/NothingFound.h"

#include "texts/StringTable.h"

namespace korvo {

namespace {

std::string Filled(TextId id, const std::string& value)
{
    std::string text = LoadText(id);
    const std::size_t at = text.find("%s");
    if (at != std::string::npos) {
        text.replace(at, 2, value);
    }
    return text;
}

}  // namespace

std::string NothingFoundText(const std::vector<std::string>& askedThrough)
{
    std::string cards;
    for (const std::string& card : askedThrough) {
        if (!cards.empty()) {
            cards += "; ";
        }
        cards += card;
    }
    return Filled(TextId::NothingFound, cards.empty() ? LoadText(TextId::NothingFoundNoCard) : cards);
}

std::string SystemsChoiceAskedThrough(const std::string& hostAddress)
{
    return Filled(TextId::NothingFoundSystemsChoice, hostAddress);
}

}  // namespace korvo
