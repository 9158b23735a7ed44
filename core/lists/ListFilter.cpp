#include "lists/ListFilter.h"

#include <algorithm>

namespace korvo {

namespace {

char Lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool Contains(const std::string& text, const std::string& word)
{
    const auto same = [](char a, char b) { return Lower(a) == Lower(b); };
    return std::search(text.begin(), text.end(), word.begin(), word.end(), same) != text.end();
}

std::vector<std::string> Words(const std::string& filter)
{
    std::vector<std::string> words;
    std::string word;
    for (const char c : filter) {
        if (c == ' ' || c == '\t') {
            if (!word.empty()) {
                words.push_back(word);
            }
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) {
        words.push_back(word);
    }
    return words;
}

bool MatchesWords(const std::vector<std::string>& words, const ListFilterRow& row)
{
    return std::all_of(words.begin(), words.end(), [&row](const std::string& word) {
        return Contains(row.name, word) || Contains(row.mac, word) || Contains(row.address, word) ||
               Contains(row.message, word);
    });
}

}  // namespace

bool ListFilterMatches(const std::string& filter, const ListFilterRow& row)
{
    return MatchesWords(Words(filter), row);
}

ListFilterResult ApplyListFilter(const std::string& filter, const std::vector<ListFilterRow>& rows)
{
    const std::vector<std::string> words = Words(filter);
    ListFilterResult result;
    result.shown.reserve(rows.size());
    for (const ListFilterRow& row : rows) {
        const bool shown = MatchesWords(words, row);
        result.shown.push_back(shown);
        result.shownCount += shown ? 1 : 0;
        result.hiddenTicked += (!shown && row.ticked) ? 1 : 0;
    }
    return result;
}

}  // namespace korvo
