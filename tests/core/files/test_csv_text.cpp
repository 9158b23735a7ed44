// Line, field and dotted-address helpers of the CSV files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/CsvText.h"
#include "model/DottedAddress.h"

namespace korvo::csv {
namespace {

using Lines = std::vector<std::string>;

TEST(CsvTextTest, SplitLines)
{
    struct Case {
        std::string content;
        Lines lines;
    };
    const Case cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},
        {"a\r\nb", {"a", "b"}},
        {"a\n\nb\n", {"a", "", "b"}},
        {"\r\n", {""}},
        // A lone CR ends a line too: spreadsheets of old saved files so,
        // which would otherwise be one long line with a "wrong header".
        {"a\rb\r\n", {"a", "b"}},
        {"a\r", {"a"}},
        {"h\rx\ry\r", {"h", "x", "y"}},
        {"a\r\r\nb", {"a", "", "b"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitLines(c.content), c.lines) << c.content;
    EXPECT_EQ(StripLineEnds({"a\n", "b\r\n", "", "c"}), (Lines{"a", "b", "", "c"}));
}

TEST(CsvTextTest, SplitFields)
{
    EXPECT_EQ(SplitFields(""), (Lines{""}));
    EXPECT_EQ(SplitFields(",,,,"), (Lines{"", "", "", "", ""}));
    EXPECT_EQ(SplitFields("Group1-1,A,B,C,D"), (Lines{"Group1-1", "A", "B", "C", "D"}));
    EXPECT_EQ(SplitFields("a,\"b,c\""), (Lines{"a", "\"b", "c\""})) << "no quoting";
}

TEST(CsvTextTest, DottedAddresses)
{
    struct Case {
        std::string text;
        bool ok;
        Address4 value;
    };
    const Case cases[] = {
        {"192.168.0.1", true, {192, 168, 0, 1}},
        {"10..20.30", true, {10, 0, 20, 30}},
        {"1.2.3.4.5", true, {1, 2, 3, 4}},
        {"010.001.000.255", true, {10, 1, 0, 255}},
        {"1.2.3", false, {}},
        {"", false, {}},
    };
    for (const Case& c : cases) {
        Address4 value{9, 9, 9, 9};
        EXPECT_EQ(SplitAddress(c.text, value), c.ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
    EXPECT_EQ(AddressText({255, 0, 7, 10}), "255.0.7.10");
}

}  // namespace
}  // namespace korvo::csv
