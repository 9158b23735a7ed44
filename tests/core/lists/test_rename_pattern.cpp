// Rename ticked rows: the pattern's text and counter, the names it gives in
// order, and the refusals (malformed pattern, counter below 0, a name that
// breaks the name rule).
#include <gtest/gtest.h>

#include "lists/RenamePattern.h"

using namespace korvo;

TEST(RenamePattern, ReadsTextAndCounter)
{
    const struct {
        const char* text;
        RenamePatternError error;
        std::string before, after;
        bool hasCounter;
        long long start;
        int width;
    } cases[] = {
        {"LOBBY-{01}", RenamePatternError::None, "LOBBY-", "", true, 1, 2},
        {"{100}-A", RenamePatternError::None, "", "-A", true, 100, 3},
        {"C{0}X", RenamePatternError::None, "C", "X", true, 0, 1},
        {"GATE", RenamePatternError::None, "GATE", "", false, 0, 0},
        {"A{{B}}{7}", RenamePatternError::None, "A{B}", "", true, 7, 1},
        {"", RenamePatternError::Empty, "", "", false, 0, 0},
        {"A{01", RenamePatternError::MalformedCounter, "A", "", false, 0, 0},
        {"A}01", RenamePatternError::MalformedCounter, "A", "", false, 0, 0},
        {"A{}", RenamePatternError::MalformedCounter, "A", "", false, 0, 0},
        {"A{x1}", RenamePatternError::MalformedCounter, "A", "", false, 0, 0},
        {"A{-1}", RenamePatternError::MalformedCounter, "A", "", false, 0, 0},
        {"{123456789}", RenamePatternError::MalformedCounter, "", "", false, 0, 0},
        {"{1}-{2}", RenamePatternError::TwoCounters, "", "-", true, 1, 1},
    };
    for (const auto& c : cases) {
        RenamePatternError error = RenamePatternError::None;
        const RenamePattern pattern = ParseRenamePattern(c.text, error);
        EXPECT_EQ(error, c.error) << c.text;
        if (c.error == RenamePatternError::None) {
            EXPECT_EQ(pattern.before, c.before) << c.text;
            EXPECT_EQ(pattern.after, c.after) << c.text;
            EXPECT_EQ(pattern.hasCounter, c.hasCounter) << c.text;
            EXPECT_EQ(pattern.start, c.start) << c.text;
            EXPECT_EQ(pattern.width, c.width) << c.text;
        }
    }
}

TEST(RenamePattern, NamesInOrderWithStartStepAndWidth)
{
    const struct {
        const char* text;
        long long step;
        int rows;
        std::vector<std::string> names;
    } cases[] = {
        {"LOBBY-{01}", 1, 3, {"LOBBY-01", "LOBBY-02", "LOBBY-03"}},
        {"L{08}", 1, 3, {"L08", "L09", "L10"}},
        {"L{8}", 1, 3, {"L8", "L9", "L10"}},           // the number grows beyond the width
        {"LOBBY-{8}", 1, 3, {"LOBBY-8", "LOBBY-9", "LOBBY-10"}},  // 8 characters pass the name rule
        {"CAM{010}", 10, 3, {"CAM010", "CAM020", "CAM030"}},
        {"D{3}", -1, 4, {"D3", "D2", "D1", "D0"}},     // counting down to 0
        {"GATE", 1, 2, {"GATE", "GATE"}},              // no counter: one name for all
        {"X{1}", 1, 0, {}},
    };
    for (const auto& c : cases) {
        const RenameOutcome outcome = RenameRows(c.text, c.step, c.rows);
        EXPECT_TRUE(outcome.Ok()) << c.text;
        EXPECT_EQ(outcome.names, c.names) << c.text;
    }
}

TEST(RenamePattern, RefusesWhatTheNameRuleRefuses)
{
    const struct {
        const char* text;
        long long step;
        int rows;
        RenamePatternError error;
        int refusedIndex;
        std::string refusedName;
        std::size_t namesBefore;
    } cases[] = {
        {"LOBBY-{98}", 1, 3, RenamePatternError::NameRule, 2, "LOBBY-100", 2}, // 9 characters
        {"A,{1}", 1, 2, RenamePatternError::NameRule, 0, "A,1", 0},            // comma
        {"A:{1}", 1, 2, RenamePatternError::NameRule, 0, "A:1", 0},            // colon
        {"\"{1}", 1, 2, RenamePatternError::NameRule, 0, "\"1", 0},            // double quote
        {"\xC3\xA9{1}", 1, 1, RenamePatternError::NameRule, 0, "\xC3\xA9" "1", 0},  // not ASCII
        {"D{1}", -1, 3, RenamePatternError::BelowZero, 2, "", 2},
        {"{1}{2}", 1, 1, RenamePatternError::TwoCounters, -1, "", 0},
    };
    for (const auto& c : cases) {
        const RenameOutcome outcome = RenameRows(c.text, c.step, c.rows);
        EXPECT_EQ(outcome.error, c.error) << c.text;
        EXPECT_EQ(outcome.refusedIndex, c.refusedIndex) << c.text;
        EXPECT_EQ(outcome.refusedName, c.refusedName) << c.text;
        EXPECT_EQ(outcome.names.size(), c.namesBefore) << c.text;
    }
}
