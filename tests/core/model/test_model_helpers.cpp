// Dotted address texts, model kinds and the device status table.
#include <gtest/gtest.h>

#include <string>

#include "model/CameraTableLayout.h"
#include "model/DeviceModel.h"
#include "model/DeviceStatus.h"
#include "model/DottedAddress.h"

namespace korvo {
namespace {

// One text with the outcome of both parsers. An empty `{}` address means 0.0.0.0.
struct SplitCase {
    const char* text;
    bool complete;
    Address4 strict;   // SplitAddress
    Address4 lenient;  // AddressFromText
};

class AddressSplitting : public ::testing::TestWithParam<SplitCase> {};

// Runs the strict and the lenient parser on the same text, so their differences show up side by
// side in the table.
TEST_P(AddressSplitting, BothRules)
{
    const SplitCase& c = GetParam();
    // Starts from a value that no case expects, so a parser that left the output untouched on
    // failure would be caught: for "10.1.2" the strict result must be all zeros.
    Address4 out{9, 9, 9, 9};
    EXPECT_EQ(SplitAddress(c.text, out), c.complete) << c.text;
    EXPECT_EQ(out, c.strict) << c.text;
    EXPECT_EQ(AddressFromText(c.text), c.lenient) << c.text;
}

// Completeness depends on the dots, not on digits: "10.1.2" has two and fails, while "10.1.2." has
// three and passes with an empty last part read as 0. Octets wrap instead of failing, so 300
// becomes 300 - 256 = 44.
INSTANTIATE_TEST_SUITE_P(
    Texts, AddressSplitting,
    ::testing::Values(SplitCase{"192.168.0.10", true, {192, 168, 0, 10}, {192, 168, 0, 10}},
                      SplitCase{"0.0.0.0", true, {0, 0, 0, 0}, {0, 0, 0, 0}},
                      SplitCase{"", false, {}, {}},
                      SplitCase{"10.1.2", false, {}, {10, 1, 2, 0}},
                      SplitCase{"10.1.2.", true, {10, 1, 2, 0}, {10, 1, 2, 0}},
                      // values keep their low 8 bits; a part's trailing junk is ignored
                      SplitCase{"256.257.1x.300", true, {0, 1, 1, 44}, {0, 1, 1, 44}},
                      // part 4 ends at a further "."
                      SplitCase{"1.2.3.4.5", true, {1, 2, 3, 4}, {1, 2, 3, 4}},
                      SplitCase{"a.b.c.d", true, {0, 0, 0, 0}, {0, 0, 0, 0}}));

TEST(AddressText, FormatsEveryOctetInDecimal)
{
    EXPECT_EQ(AddressText({0, 0, 0, 0}), "0.0.0.0");
    EXPECT_EQ(AddressText({255, 255, 255, 255}), "255.255.255.255");
    EXPECT_EQ(AddressText({10, 2, 30, 104}), "10.2.30.104");
    // Round trip: formatting and then parsing must give back the same four octets.
    EXPECT_EQ(AddressFromText(AddressText({172, 16, 254, 1})), (Address4{172, 16, 254, 1}));
}

// Matching is exact, so a change of case, a trailing space or a shortened name gives Other. The
// two predicates must agree with KindOfModel for every text.
TEST(ModelKind, OnlyTheExactTextsCount)
{
    const struct {
        const char* model;
        DeviceKind kind;
    } cases[] = {{"IPCARD", DeviceKind::Camera},         {"CONTROLLER", DeviceKind::Controller},
                 {"ST-HUB80", DeviceKind::Controller},   {"ipcard", DeviceKind::Other},
                 {"controller", DeviceKind::Other},      {"IPCARD ", DeviceKind::Other},
                 {"", DeviceKind::Other},                {"ST-HUB", DeviceKind::Other}};
    for (const auto& c : cases) {
        EXPECT_EQ(KindOfModel(c.model), c.kind) << c.model;
        EXPECT_EQ(IsCameraModel(c.model), c.kind == DeviceKind::Camera) << c.model;
        EXPECT_EQ(IsControllerModel(c.model), c.kind == DeviceKind::Controller) << c.model;
    }
}

// Two layouts exist in these cases: 112 rows in 16 groups of 7, and 100 rows in 10 groups of 10.
// The empty text and "CONTROL" get the first, whereas "controller" in lower case falls to the
// second.
TEST(ModelKind, TableLayoutOfAController)
{
    const struct {
        const char* model;
        int size;
        int groupSize;
    } cases[] = {{"CONTROLLER", 112, 7}, {"ST-HUB80", 100, 10}, {"CONTROL", 112, 7},
                 {"", 112, 7},           {"CONTROLLERS", 100, 10}, {"controller", 100, 10}};
    for (const auto& c : cases) {
        const TableLayout layout = LayoutForModel(c.model);
        EXPECT_EQ(TableSize(layout), c.size) << c.model;
        EXPECT_EQ(GroupSize(layout), c.groupSize) << c.model;
    }
}

TEST(DeviceStatusTable, TextsColoursAndLocks)
{
    const RgbColour white{255, 255, 255};
    const struct {
        int code;
        int textId;
        RgbColour colour;
        bool locks;
    } cases[] = {{0, 0, white, false},
                 {1, 10109, {255, 100, 100}, false},
                 {2, 10108, {128, 128, 128}, true},
                 {3, 10128, {255, 255, 150}, false},
                 {4, 10110, white, false},
                 {5, 10111, white, false},
                 {6, 10137, white, false},
                 {7, 10141, white, false},
                 {8, 10138, white, false},
                 {9, 10151, white, false},
                 {10, 10152, white, false},
                 {11, 0, {128, 128, 128}, true},
                 {12, 0, white, true},
                 {13, 10130, white, false},
                 {14, 10174, {255, 100, 100}, false},
                 {15, 10290, {255, 100, 100}, false},
                 // outside the table: as code 0
                 {16, 0, white, false},
                 {-1, 0, white, false}};
    for (const auto& c : cases) {
        const DeviceStatusInfo& info = StatusInfo(c.code);
        EXPECT_EQ(info.textId, c.textId) << c.code;
        EXPECT_EQ(info.colour, c.colour) << c.code;
        EXPECT_EQ(info.locksRow, c.locks) << c.code;
    }
    EXPECT_EQ(ShownStatus(15), 15);
    EXPECT_EQ(ShownStatus(16), 0);
    EXPECT_EQ(ShownStatus(-3), 0);
    EXPECT_EQ(ShownStatus(0), 0);
}

}  // namespace
}  // namespace korvo
