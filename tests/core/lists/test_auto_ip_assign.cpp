// Automatic IP assignment: the range rule, the used-address list of the
// unticked rows and the hand-out over rows and used addresses.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "lists/AutoIpAssign.h"

using korvo::Address4;
using korvo::AutoIpRow;

namespace {

using Maybe = std::optional<std::string>;

// One input pair for AutoIpRangeUsable with the answer wanted. A range is usable when the first
// three numbers agree and the last number of to is not below that of from, so 7 to 7 is a range of
// one address and 8 to 7 is none.
struct RangeCase {
    Address4 from;
    Address4 to;
    bool usable;
};

class RangeRule : public testing::TestWithParam<RangeCase> {};

TEST_P(RangeRule, SameFirstThreeAndLastNotBelow)
{
    const RangeCase& c = GetParam();
    EXPECT_EQ(korvo::AutoIpRangeUsable(c.from, c.to), c.usable);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RangeRule,
    testing::Values(RangeCase{{192, 168, 0, 101}, {192, 168, 0, 228}, true},
                    RangeCase{{192, 168, 0, 7}, {192, 168, 0, 7}, true},        // one address
                    RangeCase{{192, 168, 0, 0}, {192, 168, 0, 255}, true},      // the whole last number
                    RangeCase{{192, 168, 0, 8}, {192, 168, 0, 7}, false},       // to below from
                    RangeCase{{10, 0, 0, 5}, {10, 0, 1, 9}, false},             // third differs
                    RangeCase{{10, 0, 0, 5}, {10, 1, 0, 9}, false},             // second differs
                    RangeCase{{10, 0, 0, 5}, {11, 0, 0, 9}, false}));           // first differs

TEST(CollectUsedAddresses, UntickedRowsInOrderWithoutRepeats)
{
    const std::vector<AutoIpRow> rows = {{false, "10.0.0.2"}, {true, "10.0.0.3"}, {false, ""},
                                         {false, "10.0.0.2"}, {false, "10.0.0.1"}, {false, ""}};
    std::vector<std::string> used = {"10.0.0.1"};
    korvo::CollectUsedAddresses(rows, used);
    EXPECT_EQ(used, (std::vector<std::string>{"10.0.0.1", "10.0.0.2", ""}));
}

// One hand-out with its whole result. The used list is written out by hand in each case, so these
// cases do not depend on CollectUsedAddresses.
struct AssignCase {
    const char* what;
    Address4 from;
    Address4 to;
    std::vector<AutoIpRow> rows;
    std::vector<std::string> used;
    // One element per row, in row order. It is nullopt both for an unticked row and for a ticked
    // row that found no free address; failedRows tells the two apart.
    std::vector<Maybe> addresses;
    // Zero-based indexes into rows, holding ticked rows only.
    std::vector<int> failedRows;
    bool any;
    // True when no ticked row failed. With no ticked row at all, any is false and all is still
    // true.
    bool all;
};

class Assign : public testing::TestWithParam<AssignCase> {};

// In the first case row 0 gets .10, row 1 is unticked, .11 is skipped as used, row 2 gets .12, and
// row 3 finds the range exhausted, so failedRows is {3}. A row's own old address plays no part
// when the row is ticked.
TEST_P(Assign, HandsOutAscendingAndSkipsUsed)
{
    const AssignCase& c = GetParam();
    const korvo::AutoIpAssignment out = korvo::AssignAddressRange(c.from, c.to, c.rows, c.used);
    // The case text is streamed into each check because a failed parameterised test is otherwise
    // told apart only by its index.
    EXPECT_EQ(out.addresses, c.addresses) << c.what;
    EXPECT_EQ(out.failedRows, c.failedRows) << c.what;
    EXPECT_EQ(out.AnyAssigned(), c.any) << c.what;
    EXPECT_EQ(out.AllAssigned(), c.all) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Assign,
    testing::Values(
        AssignCase{"a used address between two free ones; the third row finds none",
                   {192, 168, 0, 10}, {192, 168, 0, 12},
                   {{true, "1.1.1.1"}, {false, "192.168.0.11"}, {true, "1.1.1.2"}, {true, "1.1.1.3"}},
                   {"192.168.0.11", "10.0.0.1"},
                   {Maybe{"192.168.0.10"}, std::nullopt, Maybe{"192.168.0.12"}, std::nullopt},
                   {3}, true, false},
        AssignCase{"from equal to to, the address free", {10, 1, 2, 3}, {10, 1, 2, 3},
                   {{true, "10.1.2.9"}}, {"10.1.2.4"}, {Maybe{"10.1.2.3"}}, {}, true, true},
        AssignCase{"from equal to to, the address used", {10, 1, 2, 3}, {10, 1, 2, 3},
                   {{true, "10.1.2.9"}}, {"10.1.2.3"}, {std::nullopt}, {0}, false, false},
        AssignCase{"ticked rows' own addresses block nothing", {10, 0, 0, 1}, {10, 0, 0, 2},
                   {{true, "10.0.0.2"}, {true, "10.0.0.1"}}, {},
                   {Maybe{"10.0.0.1"}, Maybe{"10.0.0.2"}}, {}, true, true},
        AssignCase{"0 and 255 are handed out when they lie in the range", {10, 0, 0, 0}, {10, 0, 0, 255},
                   {{true, ""}, {true, ""}}, {"10.0.0.1"}, {Maybe{"10.0.0.0"}, Maybe{"10.0.0.2"}}, {}, true, true},
        AssignCase{"the last number of the range at 255", {10, 0, 0, 254}, {10, 0, 0, 255},
                   {{true, ""}, {true, ""}, {true, ""}}, {}, {Maybe{"10.0.0.254"}, Maybe{"10.0.0.255"}, std::nullopt},
                   {2}, true, false},
        AssignCase{"texts are compared: a leading zero blocks nothing", {192, 168, 0, 10}, {192, 168, 0, 10},
                   {{true, ""}}, {"192.168.0.010"}, {Maybe{"192.168.0.10"}}, {}, true, true},
        AssignCase{"this computer's address at the end of the list is skipped", {10, 0, 0, 1}, {10, 0, 0, 3},
                   {{true, ""}, {true, ""}}, {"10.0.0.9", "10.0.0.1"}, {Maybe{"10.0.0.2"}, Maybe{"10.0.0.3"}},
                   {}, true, true},
        AssignCase{"every candidate used", {10, 0, 0, 1}, {10, 0, 0, 2}, {{true, "x"}, {true, "y"}},
                   {"10.0.0.2", "10.0.0.1"}, {std::nullopt, std::nullopt}, {0, 1}, false, false},
        AssignCase{"no ticked row", {10, 0, 0, 1}, {10, 0, 0, 2}, {{false, "10.0.0.7"}}, {}, {std::nullopt}, {},
                   false, true},
        AssignCase{"unusable range hands out nothing", {10, 0, 0, 5}, {10, 0, 1, 9}, {{true, ""}}, {},
                   {std::nullopt}, {0}, false, false}));

TEST(Assign, HundredTwentyEightAddressesOfTheDefaultRange)
{
    // The range from 101 to 228 holds 228 - 101 + 1 = 128 addresses, so 129 ticked rows leave
    // exactly one without an address.
    std::vector<AutoIpRow> rows(129, AutoIpRow{true, ""});
    const korvo::AutoIpAssignment out = korvo::AssignAddressRange({192, 168, 0, 101}, {192, 168, 0, 228}, rows, {});
    // Has to be an ASSERT: the indexes up to 128 below would run past the end of a shorter vector.
    ASSERT_EQ(out.addresses.size(), rows.size());
    EXPECT_EQ(out.addresses[0], Maybe{"192.168.0.101"});
    EXPECT_EQ(out.addresses[127], Maybe{"192.168.0.228"});
    EXPECT_EQ(out.addresses[128], std::nullopt);
    EXPECT_EQ(out.failedRows, std::vector<int>{128});
    // Counts the ticked rows, the failed one included, and not the addresses handed out.
    EXPECT_EQ(out.tickedCount, 129);
}

}  // namespace
