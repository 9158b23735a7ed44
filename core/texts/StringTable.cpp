// UI text tables, English and Chinese (UTF-8).
#include "texts/StringTable.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <iterator>
#include <vector>

namespace korvo {
namespace {

// One row of KORVO_TEXTS as plain literals, so kTexts can be a constant and be checked while
// compiling.
struct RawText {
    int id;
    const char* english;
    const char* chinese;
};

// Kept in ascending identifier order (rows in texts/TextIds.h).
constexpr RawText kTexts[] = {
#define KORVO_TEXT_ROW(name, number, english, chinese) {number, english, chinese},
    KORVO_TEXTS(KORVO_TEXT_ROW)
#undef KORVO_TEXT_ROW
};

// Compares each row with the one before it, so an equal number fails as well as a falling one.
// LoadText depends on this order, because its binary search would miss rows in an unsorted table.
constexpr bool IdsAscending()
{
    for (std::size_t i = 1; i < std::size(kTexts); ++i) {
        if (kTexts[i - 1].id >= kTexts[i].id) {
            return false;
        }
    }
    return true;
}
// A row put in the wrong place, or a number used twice, stops the build here instead of losing a
// text at run time.
static_assert(IdsAscending(), "text identifiers must be unique and ascending");

// Three parallel vectors: position i holds the number, the English text and the Chinese text of
// the same row. They must grow together, as the index found in ids is used for the other two.
struct Tables {
    std::vector<int> ids;
    std::vector<std::string> english;
    std::vector<std::string> chinese;
};

const Tables& GetTables()
{
    // Built by the first call and shared from then on; the language guarantees that threads
    // calling at the same time wait for one build. Nothing changes the tables afterwards, which
    // keeps the references handed out by LoadText valid.
    static const Tables tables = [] {
        Tables t;
        t.ids.reserve(std::size(kTexts));
        t.english.reserve(std::size(kTexts));
        t.chinese.reserve(std::size(kTexts));
        for (const RawText& raw : kTexts) {
            t.ids.push_back(raw.id);
            t.english.emplace_back(raw.english);
            t.chinese.emplace_back(raw.chinese);
        }
        return t;
    }();
    return tables;
}

// Atomic, so one thread can switch the language while others load texts without a data race.
std::atomic<UiLanguage> g_language{UiLanguage::English};

}  // namespace

UiLanguage LanguageFromSetting(const std::string& value)
{
    return value == "cn" ? UiLanguage::Chinese : UiLanguage::English;
}

const char* LanguageSettingValue(UiLanguage language)
{
    return language == UiLanguage::Chinese ? "cn" : "en";
}

void SetUiLanguage(UiLanguage language)
{
    // Any value other than Chinese is stored as English, so CurrentUiLanguage returns one of the
    // two languages that have a table.
    g_language.store(language == UiLanguage::Chinese ? UiLanguage::Chinese : UiLanguage::English);
}

UiLanguage CurrentUiLanguage()
{
    return g_language.load();
}

const std::string& LoadText(TextId id)
{
    // The language is read at the time of the call: a reference taken before SetUiLanguage still
    // shows the text in the earlier language.
    return LoadText(TextNumber(id), CurrentUiLanguage());
}

const std::string& LoadText(TextId id, UiLanguage language)
{
    return LoadText(TextNumber(id), language);
}

const std::string& LoadText(int id)
{
    return LoadText(id, CurrentUiLanguage());
}

const std::string& LoadText(int id, UiLanguage language)
{
    // Static, because the function returns a reference and a local string would be gone by the
    // time the caller reads it.
    static const std::string empty;
    const Tables& tables = GetTables();
    const auto it = std::lower_bound(tables.ids.begin(), tables.ids.end(), id);
    // The search stops at the first number not below id, which for a gap is the next row: 102
    // lands on 103. Without the second test the caller would get that neighbour's text; the first
    // one guards the read past the last row.
    if (it == tables.ids.end() || *it != id) {
        return empty;
    }
    const auto index = static_cast<std::size_t>(it - tables.ids.begin());
    return language == UiLanguage::Chinese ? tables.chinese[index] : tables.english[index];
}

std::span<const int> TextIds()
{
    // The span views the static vector without copying it, so it stays usable after the call.
    return GetTables().ids;
}

std::string LoadTextWith(TextId id, const std::string& value)
{
    std::string text = LoadText(id);
    const std::size_t at = text.find("%s");
    if (at != std::string::npos) {
        text.replace(at, 2, value);
    }
    return text;
}

std::string FilledText(std::string_view format, const std::vector<std::string>& values)
{
    std::string out;
    auto next = values.begin();
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's' && next != values.end()) {
            out += *next++;
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

std::string LoadTextFilled(TextId id, const std::vector<std::string>& values)
{
    return FilledText(LoadText(id), values);
}

}  // namespace korvo
