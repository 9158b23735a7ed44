// Table layouts: group strings, the layout of a controller model and the
// conversion between 112 and 100 entries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/CameraTableLayout.h"
#include "tests/support/CameraTableEntries.h"

namespace korvo {
namespace {

using korvotest::EmptyAt;

TEST(CameraTableLayoutTest, GroupTextOfTableIndex)
{
    struct Case {
        int index;
        TableLayout layout;
        const char* text;
    };
    const Case cases[] = {
        {37, TableLayout::Entries112, "Group6-3"}, {37, TableLayout::Entries100, "Group4-8"},
        {0, TableLayout::Entries112, "Group1-1"},  {111, TableLayout::Entries112, "Group16-7"},
        {99, TableLayout::Entries100, "Group10-10"}, {6, TableLayout::Entries112, "Group1-7"},
        {7, TableLayout::Entries112, "Group2-1"},  {9, TableLayout::Entries100, "Group1-10"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GroupText(c.index, c.layout), c.text);
    }
    for (TableLayout layout : {TableLayout::Entries112, TableLayout::Entries100}) {
        for (int k = 0; k < TableSize(layout); ++k) {
            const int n = GroupSize(layout);
            ASSERT_EQ(TableIndexOf(k / n + 1, k % n + 1, layout), k);
        }
    }
    EXPECT_EQ(TableIndexOf(11, 1, TableLayout::Entries100), -1);
    EXPECT_EQ(TableIndexOf(10, 8, TableLayout::Entries112), -1);
    EXPECT_EQ(TableIndexOf(0, 1, TableLayout::Entries112), -1);
    EXPECT_EQ(TableIndexOf(16, 7, TableLayout::Entries112), 111);
}

TEST(CameraTableLayoutTest, LayoutOfModel)
{
    EXPECT_EQ(LayoutForModel("CONTROLLER"), TableLayout::Entries112);
    EXPECT_EQ(LayoutForModel(""), TableLayout::Entries112);
    EXPECT_EQ(LayoutForModel("CONT"), TableLayout::Entries112);
    EXPECT_EQ(LayoutForModel("ST-HUB80"), TableLayout::Entries100);
    EXPECT_EQ(LayoutForModel("CONTROLLERS"), TableLayout::Entries100);
    EXPECT_EQ(LayoutForModel("controller"), TableLayout::Entries100);
    EXPECT_EQ(TableSize(TableLayout::Entries112), 112);
    EXPECT_EQ(GroupSize(TableLayout::Entries112), 7);
    EXPECT_EQ(TableSize(TableLayout::Entries100), 100);
    EXPECT_EQ(GroupSize(TableLayout::Entries100), 10);
}

// Entry k of a full table named after its own position.
std::vector<CameraTableEntry> Named(int size, int perGroup)
{
    std::vector<CameraTableEntry> table(static_cast<std::size_t>(size));
    for (int k = 0; k < size; ++k) {
        CameraTableEntry& e = table[static_cast<std::size_t>(k)];
        e.tableIndex = k;
        e.name = GroupText(k, perGroup);
        e.mac = "00-00-00-00-00-01";
        e.ip = {10, 0, 0, 1};
        e.mask = {255, 255, 255, 0};
        e.state = kStatusUnknownCamera;
    }
    return table;
}

TEST(CameraTableLayoutTest, ConversionKeepsGroupAndCamera)
{
    // 112 -> 100: cameras 1 to 7 of groups 1 to 10 keep their place, whole.
    const std::vector<CameraTableEntry> from112 = Named(112, 7);
    const std::vector<CameraTableEntry> to100 = ConvertLayout(from112, TableLayout::Entries112, TableLayout::Entries100);
    ASSERT_EQ(to100.size(), 100u);
    for (int k = 0; k < 100; ++k) {
        const CameraTableEntry& e = to100[static_cast<std::size_t>(k)];
        EXPECT_EQ(e.tableIndex, k);
        if (k % 10 < 7) {
            EXPECT_EQ(e.name, GroupText(k, 10));
            EXPECT_EQ(e.state, 3);
        } else {
            EXPECT_EQ(e, EmptyAt(k));
        }
    }

    // 100 -> 112: cameras 8 to 10 dropped, groups 11 to 16 empty. A stored
    // 100-entry table has 112 rows; rows 100 to 111 are not part of it.
    std::vector<CameraTableEntry> from100 = Named(112, 10);
    const std::vector<CameraTableEntry> to112 = ConvertLayout(from100, TableLayout::Entries100, TableLayout::Entries112);
    ASSERT_EQ(to112.size(), 112u);
    for (int k = 0; k < 112; ++k) {
        const CameraTableEntry& e = to112[static_cast<std::size_t>(k)];
        EXPECT_EQ(e.tableIndex, k);
        if (k < 70)
            EXPECT_EQ(e.name, GroupText(k, 7));
        else
            EXPECT_EQ(e, EmptyAt(k));
    }

    // A short source counts as empty beyond its end; same layout pads.
    const std::vector<CameraTableEntry> shortSource = Named(3, 7);
    const std::vector<CameraTableEntry> padded = ConvertLayout(shortSource, TableLayout::Entries112, TableLayout::Entries112);
    ASSERT_EQ(padded.size(), 112u);
    EXPECT_EQ(padded[2], shortSource[2]);
    EXPECT_EQ(padded[3], EmptyAt(3));
    EXPECT_TRUE(ConvertLayout({}, TableLayout::Entries100, TableLayout::Entries112).at(0).mac.empty());
}

}  // namespace
}  // namespace korvo
