// The list filter: which rows a filter text shows, and how many ticked rows
// it hides.
#include <gtest/gtest.h>

#include "lists/ListFilter.h"

using namespace korvo;

namespace {

ListFilterRow Row(const char* name, const char* mac, const char* address, const char* message, bool ticked = false)
{
    return ListFilterRow{name, mac, address, message, ticked};
}

}  // namespace

TEST(ListFilter, MatchesNameMacAddressAndMessage)
{
    const ListFilterRow row = Row("LOBBY-01", "02-4B-56-00-00-0A", "10.231.0.11", "Setup was failed.");
    const struct {
        const char* filter;
        bool shown;
    } cases[] = {
        {"", true},                     // no filter: every row
        {"   ", true},                  // spaces only: no word
        {"lobby", true},                // the name, letter case ignored
        {"LOBBY-01", true},
        {"4b-56-00-00-0a", true},       // the MAC address, letter case ignored
        {"10.231.0.11", true},          // the address
        {"0.1", true},                  // part of the address
        {"failed", true},               // the message
        {"lobby failed", true},         // every word somewhere in the row
        {"lobby 10.231.0.12", false},   // one word nowhere
        {"hall", false},
        {"10.231.0.111", false},        // longer than the address
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ListFilterMatches(c.filter, row), c.shown) << '"' << c.filter << '"';
    }
}

TEST(ListFilter, MessageInChineseBytesIsMatchedAsItStands)
{
    // A UI text in the message cell (UTF-8) is found by the same bytes.
    const ListFilterRow row = Row("CAM1", "02-4B-56-00-00-01", "10.231.0.11", "\xE8\xAE\xBE\xE7\xBD\xAE");
    EXPECT_TRUE(ListFilterMatches("\xE8\xAE\xBE", row));
    EXPECT_FALSE(ListFilterMatches("\xE5\xA4\xB1", row));
}

TEST(ListFilter, HidesRowsNeverTicksAndCountsTheTickedItHides)
{
    const std::vector<ListFilterRow> rows = {
        Row("LOBBY-01", "02-00-00-00-00-01", "10.0.0.1", "", true),
        Row("HALL-01", "02-00-00-00-00-02", "10.0.0.2", "", true),
        Row("HALL-02", "02-00-00-00-00-03", "10.0.0.3", "", false),
        Row("LOBBY-02", "02-00-00-00-00-04", "10.0.0.4", "", false),
    };
    const struct {
        const char* filter;
        std::vector<bool> shown;
        int shownCount;
        int hiddenTicked;
    } cases[] = {
        {"", {true, true, true, true}, 4, 0},
        {"lobby", {true, false, false, true}, 2, 1},
        {"hall", {false, true, true, false}, 2, 1},
        {"nothing", {false, false, false, false}, 0, 2},
        {"10.0.0.4", {false, false, false, true}, 1, 2},
    };
    for (const auto& c : cases) {
        const ListFilterResult result = ApplyListFilter(c.filter, rows);
        EXPECT_EQ(result.shown, c.shown) << c.filter;
        EXPECT_EQ(result.shownCount, c.shownCount) << c.filter;
        EXPECT_EQ(result.hiddenTicked, c.hiddenTicked) << c.filter;
    }
    EXPECT_TRUE(ApplyListFilter("x", {}).shown.empty());
}
