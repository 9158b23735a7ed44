// Rules of the Camera Table page without a window: camera ordering, choice
// filters, the last-octet check, the Auto Assign range and the setting row
// check.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "camtable/CameraTableRules.h"
#include "model/CameraTableLayout.h"
#include "model/DottedAddress.h"

namespace korvo {
namespace {

// Feeds small hand-built tables and lists to the camera table rule functions and compares the
// results with literals or with values from the input itself. Three builders make the input, for
// device records, choice items and full tables, while two helpers reduce results to their names or
// texts so that order and membership can be compared in one step. Ordering changes its vector in
// place, whereas filtering and copying return a new one, so the same source list serves several
// checks in a row. Tests share no state, and each can run alone.
DeviceRecord Camera(int index, const std::string& name, const std::string& ip)
{
    DeviceRecord r;
    r.index = index;
    r.name = name;
    // Pads to two digits, so index 7 ends in "-07"; indexes from 100 up give a longer text, which
    // the ordering tests never look at.
    r.mac = "00-11-22-33-44-" + std::string(index < 10 ? "0" : "") + std::to_string(index);
    SplitAddress(ip, r.ip);
    return r;
}

std::vector<std::string> Names(const std::vector<DeviceRecord>& cameras)
{
    std::vector<std::string> out;
    for (const auto& c : cameras) {
        out.push_back(c.name);
    }
    return out;
}

std::vector<std::string> Texts(const std::vector<CameraChoiceItem>& items)
{
    std::vector<std::string> out;
    for (const auto& i : items) {
        out.push_back(i.text);
    }
    return out;
}

TEST(CameraOrdering, NamesCompareAsBytesAndNamelessCamerasAreDropped)
{
    std::vector<DeviceRecord> cameras = {Camera(0, "cam1", "10.0.0.1"), Camera(1, "Cam2", "10.0.0.2"),
                                         Camera(2, "", "10.0.0.3"), Camera(3, "Zoom", "10.0.0.4"),
                                         Camera(4, "Cam10", "10.0.0.5")};
    // Uppercase bytes sort before lowercase ones, so "Zoom" (0x5A) comes before "cam1" (0x63), and
    // "Cam10" precedes "Cam2" because '1' is below '2'. Five cameras go in and four come out, as
    // the nameless one is dropped.
    OrderCameras(cameras, CameraOrderKey::Name, 112);
    EXPECT_EQ(Names(cameras), (std::vector<std::string>{"Cam10", "Cam2", "Zoom", "cam1"}));
}

TEST(CameraOrdering, AddressesCompareNumericallyAndKeepNamelessCameras)
{
    std::vector<DeviceRecord> cameras = {Camera(0, "A", "192.168.0.10"), Camera(1, "", "192.168.0.9"),
                                         Camera(2, "C", "10.0.0.200")};
    OrderCameras(cameras, CameraOrderKey::IpAddress, 112);
    std::vector<std::string> addresses;
    for (const auto& c : cameras) {
        addresses.push_back(AddressText(c.ip));
    }
    EXPECT_EQ(addresses, (std::vector<std::string>{"10.0.0.200", "192.168.0.9", "192.168.0.10"}));
}

TEST(CameraOrdering, OnlyTheFirstTableSizeCamerasTakePart)
{
    std::vector<DeviceRecord> cameras;
    // Indexes 0 to 111 get names "Z1000" to "Z1111", and 112 to 119 get "A112" to "A119".
    for (int i = 0; i < 120; ++i) {
        // The last eight cameras would sort first by name.
        cameras.push_back(Camera(i, i >= 112 ? "A" + std::to_string(i) : "Z" + std::to_string(1000 + i), "10.0.0.1"));
    }
    // The cut to 112 must happen before the sort. Sorting first would bring the "A" cameras to the
    // front and push eight of the first 112 out, which the index check below would catch.
    OrderCameras(cameras, CameraOrderKey::Name, 112);
    ASSERT_EQ(cameras.size(), 112u);
    for (const auto& c : cameras) {
        EXPECT_LT(c.index, 112);
    }
    std::vector<DeviceRecord> small = {Camera(0, "B", "10.0.0.1"), Camera(1, "A", "10.0.0.2")};
    // With a limit of 1 only "B" takes part, although "A" would win the sort.
    OrderCameras(small, CameraOrderKey::Name, 1);
    EXPECT_EQ(Names(small), (std::vector<std::string>{"B"}));
}

std::vector<CameraChoiceItem> Items(const std::vector<std::string>& texts)
{
    std::vector<CameraChoiceItem> out;
    int n = 1;
    for (const auto& t : texts) {
        // Braced initialisers run left to right, so n has already been incremented when the last
        // text is built: the first item gets number 1 and a text ending in "02".
        out.push_back({n++, t, "00-00-00-00-00-0" + std::to_string(n % 10)});
    }
    return out;
}

TEST(ChoiceFilter, NameFilter)
{
    const auto names = Items({"CAM01", "Lobby", "MyCam"});
    CameraFilter filter;
    filter.mode = CameraFilterMode::Name;
    filter.nameText = "cam";
    // The match ignores case and may sit anywhere in the name: "cam" finds both "CAM01" and
    // "MyCam".
    EXPECT_EQ(Texts(FilterChoices(names, kChoiceNameColumn, filter)), (std::vector<std::string>{"CAM01", "MyCam"}));
    filter.nameText.clear();
    // An empty filter text lets the whole list through.
    EXPECT_EQ(Texts(FilterChoices(names, kChoiceNameColumn, filter)), Texts(names));
    // The MAC address list is never filtered; the name filter does not act
    // in the other modes.
    filter.nameText = "zzz";
    EXPECT_EQ(Texts(FilterChoices(names, kChoiceMacColumn, filter)), Texts(names));
    filter.mode = CameraFilterMode::Unused;
    EXPECT_EQ(Texts(FilterChoices(names, kChoiceNameColumn, filter)), Texts(names));
}

TEST(ChoiceFilter, AddressRangeFilter)
{
    const auto addresses = Items({"192.168.0.100", "192.168.0.101", "192.168.0.213", "192.168.0.214", "192.168.1.150"});
    struct Case {
        std::string start;
        std::string lastOctet;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"192.168.0.101", "213", {"192.168.0.101", "192.168.0.213"}},
        {"192.168.0.101", "50", {}},
        {"192.168.1.1", "254", {"192.168.1.150"}},
        // Filter off: invalid start or empty last octet.
        {"192.168.0", "213", Texts(addresses)},
        {"192.168.0.101", "", Texts(addresses)},
    };
    for (const Case& c : cases) {
        CameraFilter filter;
        filter.mode = CameraFilterMode::IpAddress;
        filter.rangeStart = c.start;
        filter.lastOctet = c.lastOctet;
        EXPECT_EQ(Texts(FilterChoices(addresses, kChoiceIpColumn, filter)), c.expected) << c.start << " " << c.lastOctet;
        // The name column is not narrowed by the address range.
        EXPECT_EQ(FilterChoices(addresses, kChoiceNameColumn, filter).size(), addresses.size());
    }
}

TEST(ChoiceFilter, LastOctetCheck)
{
    // Text that is not a number from 1 to 254 becomes "1". Accepted text comes back unchanged, so
    // "007" keeps its zeros.
    const std::pair<std::string, std::string> cases[] = {
        {"0", "1"}, {"255", "1"}, {"12a", "1"}, {"1234", "1"}, {"", "1"}, {"-1", "1"},
        {"1", "1"}, {"254", "254"}, {"213", "213"}, {"007", "007"},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(CheckedLastOctet(in), out) << in;
    }
}

TEST(AutoAssign, RangeProposalComparesLastOctetsOnly)
{
    EXPECT_EQ(ProposeAssignRange({"10.0.0.5", "10.0.0.99", "10.0.0.200"}), (ProposedRange{"10.0.0.5", "10.0.0.200"}));
    EXPECT_EQ(ProposeAssignRange({"10.0.0.9", "10.0.1.7"}), (ProposedRange{"10.0.1.7", "10.0.0.9"}));
    // On a tie the address met first is kept as both start and end.
    EXPECT_EQ(ProposeAssignRange({"10.0.0.9", "10.0.1.9"}), (ProposedRange{"10.0.0.9", "10.0.0.9"}));
    EXPECT_EQ(ProposeAssignRange({}), (ProposedRange{}));
}

TEST(AutoAssign, RangeValidity)
{
    const std::tuple<std::string, std::string, bool> cases[] = {
        {"192.168.0.10", "192.168.0.20", true},  {"192.168.0.10", "192.168.0.10", true},
        {"192.168.0.20", "192.168.0.10", false}, {"192.168.0.10", "192.168.1.20", false},
        {"10.0.1.7", "10.0.0.9", false},         {"192.168.0", "192.168.0.20", false},
        {"", "", false},
    };
    for (const auto& [start, end, valid] : cases) {
        EXPECT_EQ(IsValidAssignRange(start, end), valid) << start << " - " << end;
    }
}

TEST(AutoAssign, CamerasAreReusedFromTheStart)
{
    // Five places and three cameras: place i takes camera i modulo 3, so places 3 and 4 start
    // again at cameras 0 and 1.
    EXPECT_EQ(AssignmentOrder(5, 3), (std::vector<std::size_t>{0, 1, 2, 0, 1}));
    EXPECT_EQ(AssignmentOrder(3, 1), (std::vector<std::size_t>{0, 0, 0}));
    // Surplus cameras are left out; the result is as long as the number of places.
    EXPECT_EQ(AssignmentOrder(3, 10), (std::vector<std::size_t>{0, 1, 2}));
    // No cameras gives an empty order rather than a division by zero.
    EXPECT_TRUE(AssignmentOrder(3, 0).empty());
}

TEST(SettingRow, BytesThatWouldSplitAFieldAreRefused)
{
    const std::string mac = "00-11-22-33-44-55";
    struct Case {
        CameraTableSettingRow row;
        SettingRowProblem expected;
    };
    // The literals are split after \xFF, \x02 and \x03 because a hex escape would otherwise
    // swallow the following 5. Those three MACs are also only 16 characters long, so the byte
    // check has to win over the length check. The explicit length 17 keeps the trailing NUL inside
    // the string. An all-empty row passes, so the MAC length matters only when a MAC is present.
    const Case cases[] = {
        {{0, mac, "192.168.0.1", "CAM1"}, SettingRowProblem::None},
        {{11, "", "", ""}, SettingRowProblem::None},
        {{0, "00-11-22-33-44\xFF""5", "192.168.0.1", "CAM1"}, SettingRowProblem::ForbiddenByte},
        {{0, "00-11-22-33-44\x02""5", "192.168.0.1", "CAM1"}, SettingRowProblem::ForbiddenByte},
        {{0, "00-11-22-33-44\x03""5", "192.168.0.1", "CAM1"}, SettingRowProblem::ForbiddenByte},
        {{0, "00:11:22:33:44:55", "192.168.0.1", "CAM1"}, SettingRowProblem::ForbiddenByte},
        {{0, std::string("00-11-22-33-44-5\0", 17), "192.168.0.1", "CAM1"}, SettingRowProblem::ForbiddenByte},
        {{0, mac, "192.168.0.1", "CA:M"}, SettingRowProblem::ForbiddenByte},
        {{0, mac, "192.168\xFF.0.1", "CAM"}, SettingRowProblem::ForbiddenByte},
        {{0, "00-11-22-33-44-5", "192.168.0.1", "CAM1"}, SettingRowProblem::BadMacLength},
        {{0, mac + "6", "192.168.0.1", "CAM1"}, SettingRowProblem::BadMacLength},
        {{0, mac, "192.168.100.1000", "CAM1"}, SettingRowProblem::TooLong},
        {{0, mac, "192.168.0.1", "NINECHARS"}, SettingRowProblem::TooLong},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CheckSettingRow(c.row), c.expected) << c.row.mac << " " << c.row.ip << " " << c.row.name;
        // Compares two truth values: None must have text id 0, and every other problem listed must
        // have a non-zero one.
        EXPECT_EQ(SettingRowProblemTextId(c.expected) == 0, c.expected == SettingRowProblem::None);
    }
}

std::vector<CameraTableEntry> NumberedTable(int size)
{
    // The table has its full row count whatever the size; rows from size on carry only their
    // index.
    std::vector<CameraTableEntry> table(static_cast<std::size_t>(kCameraTableRows));
    for (int k = 0; k < kCameraTableRows; ++k) {
        table[static_cast<std::size_t>(k)].tableIndex = k;
    }
    for (int k = 0; k < size; ++k) {
        // Adding 100 and dropping the first digit pads to two digits: k = 7 gives "107", then
        // "07". From k = 100 the endings repeat ("200" gives "00"), so only the names tell all
        // rows apart.
        table[static_cast<std::size_t>(k)].mac = "00-00-00-00-00-" + std::to_string(100 + k).substr(1);
        table[static_cast<std::size_t>(k)].name = "cam" + std::to_string(k);
    }
    return table;
}

TEST(Copy, LayoutsAreConvertedBetweenModels)
{
    // CONTROLLER (16 x 7) to ST-HUB80 (10 x 10): Group3-2 keeps its source,
    // Group3-9 has none.
    const auto big = NumberedTable(112);
    const auto toSmall = SourceTableForCopy(big, "CONTROLLER", "ST-HUB80");
    ASSERT_EQ(toSmall.size(), 112u);
    // The same group and position is looked up once in each layout, so the check follows the place
    // in the group and not the raw row number.
    EXPECT_EQ(toSmall[TableIndexOf(3, 2, TableLayout::Entries100)].name,
              big[TableIndexOf(3, 2, TableLayout::Entries112)].name);
    EXPECT_TRUE(toSmall[TableIndexOf(3, 9, TableLayout::Entries100)].mac.empty());
    // Rows are numbered by their place in the destination, not by the source row they were filled
    // from.
    EXPECT_EQ(toSmall[37].tableIndex, 37);

    // ST-HUB80 to CONTROLLER: Group12-1 has no source, Group2-7 keeps its own.
    const auto small = NumberedTable(100);
    const auto toBig = SourceTableForCopy(small, "ST-HUB80", "CONTROLLER");
    // The source has ten groups, so group 12 stays blank in the larger layout.
    EXPECT_TRUE(toBig[TableIndexOf(12, 1, TableLayout::Entries112)].mac.empty());
    EXPECT_EQ(toBig[TableIndexOf(2, 7, TableLayout::Entries112)].name,
              small[TableIndexOf(2, 7, TableLayout::Entries100)].name);

    // Same model, or a destination model that starts with the source's: as it is.
    EXPECT_EQ(SourceTableForCopy(big, "CONTROLLER", "CONTROLLER"), big);
    EXPECT_EQ(SourceTableForCopy(small, "ST-HUB", "ST-HUB80"), small);
}

}  // namespace
}  // namespace korvo
