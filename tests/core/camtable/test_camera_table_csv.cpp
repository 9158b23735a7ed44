// Camera table CSV file: export lines, every import check with its message,
// number and diagnostic entries, and the conversion between the layouts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "camtable/CameraTableCsv.h"
#include "files/CsvText.h"
#include "files/DiagLog.h"
#include "tests/support/CameraTableEntries.h"

namespace korvo {
namespace {

using korvotest::EmptyAt;

struct Entry {
    int category;
    std::string text;
    std::string unit;
};

// Global because CRLog takes ownership of the Capture object, which leaves the tests no handle to
// it. It has to be emptied before each check that counts entries.
std::vector<Entry> g_entries;

class Capture : public CRLog::Listener {
public:
    void Log(int category, const std::string& text, const char* unit, int) override
    {
        // A null unit is stored as an empty string, so the filters below can compare without a
        // null test.
        g_entries.push_back({category, text, unit ? unit : ""});
    }
};

// Data lines of an empty table: "GroupG-C,,,," for every position.
std::vector<std::string> EmptyLines(int count, int perGroup)
{
    std::vector<std::string> lines;
    for (int k = 0; k < count; ++k)
        lines.push_back(GroupText(k, perGroup) + ",,,,");
    return lines;
}

std::vector<std::string> Lines112()
{
    // 16 groups of 7 cameras.
    return EmptyLines(112, 7);
}

std::vector<std::string> Lines100()
{
    // 10 groups of 10 cameras.
    return EmptyLines(100, 10);
}

std::vector<std::string> WithComment(std::vector<std::string> lines)
{
    // Moves each data line down by one in the file, while its data line number stays the same.
    lines.insert(lines.begin(), kCameraTableCsvComment);
    return lines;
}

std::vector<std::string> Set(std::vector<std::string> lines, std::size_t dataLine, const std::string& text)
{
    // dataLine counts from 1, and at() throws if it is out of range. Use this before WithComment,
    // because the comment line would shift the count.
    lines.at(dataLine - 1) = text;
    return lines;
}

CameraTableEntry Camera(int index, const std::string& name, const std::string& mac, Address4 ip)
{
    CameraTableEntry e;
    e.tableIndex = index;
    e.name = name;
    e.mac = mac;
    e.ip = ip;
    // The import stores this mask for each camera it accepts, so entries built here can be
    // compared directly with imported ones.
    e.mask = {255, 255, 255, 0};
    return e;
}

class CameraTableCsvTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Listeners left over from elsewhere are dropped first, so that each entry is captured
        // once.
        CRLog::ClearListeners();
        g_entries.clear();
        ASSERT_TRUE(CRLog::AddListener(std::make_unique<Capture>()));
    }
    void TearDown() override { CRLog::ClearListeners(); }

    // The entries written under the page's own unit.
    static std::vector<std::string> OwnLines()
    {
        std::vector<std::string> own;
        for (const Entry& e : g_entries) {
            // Separates the import's own entries from those of the rule checks, which are counted
            // by JudgeLines. The category is checked on the way, so a test that calls this also
            // verifies it.
            if (e.unit == "ControllerSettingDlg") {
                EXPECT_EQ(e.category, CRLog::kSymptom);
                own.push_back(e.text);
            }
        }
        return own;
    }
    static int JudgeLines()
    {
        int count = 0;
        for (const Entry& e : g_entries)
            count += e.unit == "Judge" ? 1 : 0;
        return count;
    }
};

TEST_F(CameraTableCsvTest, EveryFailureGivesItsMessageNumberAndLogLine)
{
    const std::string mac = "00-11-22-33-44-55";
    const std::string good = ",CAM1," + mac + ",192.168.0.10,255.255.255.0";
    auto swapped = Lines112();
    std::swap(swapped[17], swapped[18]);  // Group3-4 and Group3-5
    auto swappedLate = swapped;
    swappedLate[99] = "Group15-2,a:b,,,";  // a line failure after the swap wins
    auto twoFailures = Set(Set(Lines112(), 3, "Group1-3,,,,,"), 5, "Group1-5x,,,,");

    struct Case {
        const char* what;
        std::vector<std::string> lines;
        // The layout of the target table, not of the file. A 112-line file goes with Entries100 in
        // one case and still gets as far as the order check.
        TableLayout table;
        int id;
        // The number that goes with the message: the count of data lines for 10154, the data line
        // for a failure within a line, and 0 in the other cases.
        int number;
        int dataLine;
        // Counts the comment line too, so it is one above dataLine when the file starts with one.
        // Both are 0 when the count of lines is at fault.
        int fileLine;
        const char* ownLog;  // nullptr: only the rule's own entry
    };
    // The first six cases cover the count: more than 112 lines, fewer than 100, and 101 or 105 in
    // between, each with its own message. A comment line is not counted, so 102 lines in the file
    // are reported as 101. The cases with several bad fields pin the order within a line: name
    // before MAC address, MAC address before IP address.
    const std::vector<Case> cases = {
        {"113 data lines", EmptyLines(113, 7), TableLayout::Entries112, 10114, 0, 0, 0,
         "[CHECK_IMPORTSTR]Table index is over."},
        {"99 data lines", EmptyLines(99, 10), TableLayout::Entries112, 10145, 0, 0, 0,
         "[CHECK_IMPORTSTR]Table index is little."},
        {"105 data lines", EmptyLines(105, 10), TableLayout::Entries100, 10154, 105, 0, 0,
         "[CHECK_IMPORTSTR]Table index is abnormal."},
        {"101 data lines after a comment", WithComment(EmptyLines(101, 10)), TableLayout::Entries100, 10154, 101, 0,
         0, "[CHECK_IMPORTSTR]Table index is abnormal."},
        {"empty file", {}, TableLayout::Entries112, 10145, 0, 0, 0, "[CHECK_IMPORTSTR]Table index is little."},
        {"comment line only", {kCameraTableCsvComment}, TableLayout::Entries100, 10145, 0, 0, 0,
         "[CHECK_IMPORTSTR]Table index is little."},
        {"five commas", Set(Lines112(), 7, "Group1-7,,,,,"), TableLayout::Entries112, 10150, 7, 7, 7,
         "[CHECK_IMPORTSTR]Separator less."},
        {"empty line", Set(Lines100(), 12, ""), TableLayout::Entries100, 10150, 12, 12, 12,
         "[CHECK_IMPORTSTR]Separator less."},
        {"three commas", Set(Lines100(), 1, "Group1-1,,,"), TableLayout::Entries100, 10150, 1, 1, 1,
         "[CHECK_IMPORTSTR]Separator less."},
        {"empty group field", Set(Lines112(), 2, ",,,,"), TableLayout::Entries112, 10115, 2, 2, 2,
         "[CHECK_IMPORTSTR]Group string less."},
        {"Group11-1 in a 100-line file", Set(Lines100(), 100, "Group11-1,,,,"), TableLayout::Entries100, 10115, 100,
         100, 100, nullptr},
        {"Group10-8 in a 112-line file", Set(Lines112(), 64, "Group10-8,,,,"), TableLayout::Entries112, 10115, 64, 64,
         64, nullptr},
        {"';' on a later line", Set(Lines112(), 2, ";Group1-2,,,,"), TableLayout::Entries112, 10115, 2, 2, 2, nullptr},
        {"bad name", Set(Lines112(), 4, "Group1-4,a:b," + mac + ",192.168.0.10,255.255.255.0"),
         TableLayout::Entries112, 10116, 4, 4, 4, nullptr},
        {"name before MAC address", Set(Lines112(), 4, "Group1-4,a:b,xx,,"), TableLayout::Entries112, 10116, 4, 4, 4,
         nullptr},
        {"bad MAC address", Set(Lines112(), 5, "Group1-5,CAM,00-11-22-33-44-5G,192.168.0.10,"),
         TableLayout::Entries112, 10118, 5, 5, 5, nullptr},
        {"MAC address before IP address", Set(Lines112(), 5, "Group1-5,CAM,00-11,999.1.1.1,"),
         TableLayout::Entries112, 10118, 5, 5, 5, nullptr},
        {"bad IP address", Set(Lines100(), 6, "Group1-6,CAM," + mac + ",0.1.2.3,255.255.255.0"),
         TableLayout::Entries100, 10117, 6, 6, 6, nullptr},
        {"bad subnet mask", Set(Lines100(), 8, "Group1-8,CAM," + mac + ",192.168.0.10,255.0.255.0"),
         TableLayout::Entries100, 10142, 8, 8, 8, nullptr},
        {"name without MAC address", Set(Lines112(), 9, "Group2-2,CAM,,,"), TableLayout::Entries112, 10144, 9, 9, 9,
         "[CHECK_IMPORTSTR]Infomation less."},
        {"MAC address without IP address", Set(Lines112(), 9, "Group2-2,CAM," + mac + ",,"), TableLayout::Entries112,
         10144, 9, 9, 9, "[CHECK_IMPORTSTR]Infomation less."},
        {"subnet mask missing", Set(Lines112(), 9, "Group2-2,," + mac + ",192.168.0.10,"), TableLayout::Entries112,
         10144, 9, 9, 9, "[CHECK_IMPORTSTR]Infomation less."},
        {"line number counts data lines only", WithComment(Set(Lines112(), 3, "Group1-3,a\tb,,,")),
         TableLayout::Entries112, 10116, 3, 3, 4, nullptr},
        {"swapped groups", swapped, TableLayout::Entries112, 10112, 0, 18, 18,
         "[CHECK_IMPORTSTR]Table number is invalid."},
        {"swapped groups after a comment", WithComment(swapped), TableLayout::Entries100, 10112, 0, 18, 19,
         "[CHECK_IMPORTSTR]Table number is invalid."},
        {"a line failure is found before the order", swappedLate, TableLayout::Entries112, 10116, 100, 100, 100,
         nullptr},
        {"the first failing line ends the import", twoFailures, TableLayout::Entries112, 10150, 3, 3, 3,
         "[CHECK_IMPORTSTR]Separator less."},
        {"same group twice", Set(Lines100(), 2, "Group1-1" + good), TableLayout::Entries100, 10112, 0, 2, 2,
         "[CHECK_IMPORTSTR]Table number is invalid."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_entries.clear();
        // Starts with one recognisable row, so that an import which clears or fills the table
        // before it fails is noticed.
        std::vector<CameraTableEntry> table = {Camera(0, "KEEP", mac, {10, 0, 0, 1})};
        const std::vector<CameraTableEntry> before = table;
        const CameraTableImportOutcome outcome = ImportCameraTableLines(c.lines, c.table, table);
        EXPECT_EQ(outcome.messageId, c.id);
        EXPECT_EQ(outcome.number, c.number);
        EXPECT_EQ(outcome.dataLine, c.dataLine);
        EXPECT_EQ(outcome.fileLine, c.fileLine);
        EXPECT_FALSE(outcome.Succeeded());
        EXPECT_EQ(table, before) << "a failed import must leave the table alone";
        const std::vector<std::string> own = OwnLines();
        // Either the import writes one entry of its own or the failing rule writes one under
        // "Judge"; ownLog tells which is expected.
        if (c.ownLog != nullptr) {
            ASSERT_EQ(own.size(), 1u);
            EXPECT_EQ(own[0], c.ownLog);
        } else {
            // own.front() is evaluated only when the check fails, and then the vector holds at
            // least one element.
            EXPECT_TRUE(own.empty()) << own.front();
            EXPECT_EQ(JudgeLines(), 1) << "the failing rule writes its own entry";
        }
    }
}

TEST_F(CameraTableCsvTest, ExportWritesCommentAndOneLinePerPositionInTableOrder)
{
    std::vector<CameraTableEntry> table(112);
    table[0] = Camera(0, "CAM1", "00-11-22-33-44-55", {192, 168, 0, 11});
    table[17] = Camera(17, "", "00-11-22-33-44-66", {192, 168, 0, 12});  // Group3-4, no name
    table[20] = Camera(20, "HIDDEN", "", {192, 168, 0, 13});               // no MAC: name and IP not shown
    // Runs after the three cameras are placed and gives the default entries their index; the
    // cameras keep the one they have.
    for (int k = 0; k < 112; ++k)
        table[static_cast<std::size_t>(k)].tableIndex = k;

    const std::vector<std::string> lines = CameraTableExportLines(table, TableLayout::Entries112);
    // One comment line and 112 positions, so table index k is found at lines[k + 1].
    ASSERT_EQ(lines.size(), 113u);
    EXPECT_EQ(lines[0], ";Group No-Camera No,Camera Name,MAC Address,IP Address,Subnet Mask\n");
    EXPECT_EQ(lines[1], "Group1-1,CAM1,00-11-22-33-44-55,192.168.0.11,255.255.255.0\n");
    EXPECT_EQ(lines[2], "Group1-2,,,,\n");
    // Index 17: 17 / 7 = 2 makes group 3, and the remainder 3 makes camera 4. A missing name
    // leaves its field empty and the rest is still written.
    EXPECT_EQ(lines[18], "Group3-4,,00-11-22-33-44-66,192.168.0.12,255.255.255.0\n");
    // Index 20 holds a name and an IP address, but without a MAC address the position is exported
    // as empty.
    EXPECT_EQ(lines[21], "Group3-7,,,,\n");
    EXPECT_EQ(lines[112], "Group16-7,,,,\n");

    // A 100-entry table (stored with 112 rows) exports its 100 positions.
    const std::vector<std::string> lines100 = CameraTableExportLines(table, TableLayout::Entries100);
    ASSERT_EQ(lines100.size(), 101u);
    // The same index 17 is now named by tens: 17 / 10 = 1 makes group 2, and the remainder 7 makes
    // camera 8. The rows are renamed, not moved.
    EXPECT_EQ(lines100[18], "Group2-8,,00-11-22-33-44-66,192.168.0.12,255.255.255.0\n");
    EXPECT_EQ(lines100[100], "Group10-10,,,,\n");

    // Grid texts as they stand: a MAC address without IP address gets no mask.
    const std::vector<std::string> rows = CameraTableExportLines(std::vector<CameraTableCsvRow>{
        {"Group1-1", "A", "00-11-22-33-44-55", ""}, {"Group1-2", "B", "", "10.0.0.1"}, {"Group1-3", "", "", ""}});
    // This overload works on texts and not on entries, so Group1-2 keeps its name and IP address
    // although it has no MAC address. The mask appears only when both addresses are there, which
    // none of these rows has.
    EXPECT_EQ(rows, (std::vector<std::string>{
                        std::string(kCameraTableCsvComment) + "\n", "Group1-1,A,00-11-22-33-44-55,,\n",
                        "Group1-2,B,,10.0.0.1,\n", "Group1-3,,,,\n"}));
}

TEST_F(CameraTableCsvTest, ExportedTableImportsBackUnchanged)
{
    for (TableLayout layout : {TableLayout::Entries112, TableLayout::Entries100}) {
        SCOPED_TRACE(TableSize(layout));
        const int size = TableSize(layout);
        std::vector<CameraTableEntry> table(static_cast<std::size_t>(size));
        for (int k = 0; k < size; ++k)
            table[static_cast<std::size_t>(k)].tableIndex = k;
        table[0] = Camera(0, "CAM1", "00-11-22-33-44-55", {192, 168, 0, 11});
        // An empty name and a lower-case MAC address have to come back exactly as they were.
        table[37] = Camera(37, "", "aa-bb-cc-dd-ee-ff", {10, 1, 2, 3});
        // The last position checks the upper end of both layouts, and the repeated MAC address
        // shows that the import does not refuse duplicates.
        table[size - 1] = Camera(size - 1, "LAST", "00-11-22-33-44-55", {223, 255, 255, 254});  // duplicate MAC

        // Exported lines end with a newline, while the import expects them without one.
        const std::vector<std::string> lines = csv::StripLineEnds(CameraTableExportLines(table, layout));
        std::vector<CameraTableEntry> imported;
        const CameraTableImportOutcome outcome = ImportCameraTableLines(lines, layout, imported);
        ASSERT_TRUE(outcome.Succeeded()) << outcome.messageId << " line " << outcome.dataLine;
        EXPECT_EQ(imported, table);
        EXPECT_TRUE(OwnLines().empty());
    }
}

TEST_F(CameraTableCsvTest, AcceptedFieldsBecomeEntries)
{
    std::vector<std::string> lines = Lines100();  // no comment line
    lines[0] = "Group1-1,,00-11-22-33-44-55,10..20.30,255.255.0.0";
    // Leading zeros are accepted: "01-002" stands for group 1, camera 2, and so matches the second
    // line.
    lines[1] = "Group01-002,CAM2,00-11-22-33-44-66,192.168.0.2,224.0.0.0";
    std::vector<CameraTableEntry> table;
    ASSERT_TRUE(ImportCameraTableLines(lines, TableLayout::Entries100, table).Succeeded());
    ASSERT_EQ(table.size(), 100u);
    EXPECT_EQ(table[0].name, "");
    EXPECT_EQ(table[0].ip, (Address4{10, 0, 20, 30}));
    EXPECT_EQ(table[0].mask, (Address4{255, 255, 255, 0})) << "any accepted mask is stored as 255.255.255.0";
    EXPECT_EQ(table[1].name, "CAM2");
    EXPECT_EQ(table[1].tableIndex, 1);
    EXPECT_EQ(table[1].mask, (Address4{255, 255, 255, 0}));
    EXPECT_EQ(table[2], EmptyAt(2));
}

TEST_F(CameraTableCsvTest, HundredLineFileIntoHundredTwelveEntryTable)
{
    std::vector<std::string> lines = Lines100();
    // Fills one position of the 100-line file. Index 16 becomes Group2-7 with a MAC address ending
    // in 16 and the IP address 10.0.0.17.
    auto put = [&](int index100, const std::string& name) {
        const std::string mac = "00-00-00-00-00-" + std::string(index100 < 10 ? "0" : "") + std::to_string(index100);
        lines[static_cast<std::size_t>(index100)] = GroupText(index100, 10) + "," + name + "," + mac + ",10.0.0." +
                                                    std::to_string(index100 + 1) + ",255.255.255.0";
    };
    put(16, "G2C7");   // Group2-7
    put(17, "G2C8");   // Group2-8: dropped
    put(19, "G2C10");  // Group2-10: dropped
    put(99, "G10C10"); // dropped
    put(96, "G10C7");  // Group10-7
    std::vector<CameraTableEntry> table;
    ASSERT_TRUE(ImportCameraTableLines(WithComment(lines), TableLayout::Entries112, table).Succeeded());
    ASSERT_EQ(table.size(), 112u);
    // Camera 7 is the last that a group of the 112-entry table can hold. Group2-7 moves from index
    // 16 to 13, and Group10-7 from 96 to 69.
    const int g2c7 = TableIndexOf(2, 7, TableLayout::Entries112);
    const int g10c7 = TableIndexOf(10, 7, TableLayout::Entries112);
    for (int k = 0; k < 112; ++k) {
        const CameraTableEntry& e = table[static_cast<std::size_t>(k)];
        EXPECT_EQ(e.tableIndex, k);
        if (k == g2c7) {
            EXPECT_EQ(e.name, "G2C7");
            // The last part is still 17, from index 16 in the file, so the camera kept its data
            // when it moved.
            EXPECT_EQ(e.ip, (Address4{10, 0, 0, 17}));
        } else if (k == g10c7) {
            EXPECT_EQ(e.name, "G10C7");
        } else {
            // Covers the dropped cameras 8 to 10 and also groups 11 to 16, which a 100-line file
            // cannot name.
            EXPECT_TRUE(e.mac.empty() && e.name.empty()) << GroupText(k, 7) << " holds " << e.name;
        }
    }
}

TEST_F(CameraTableCsvTest, HundredTwelveLineFileIntoHundredEntryTable)
{
    std::vector<CameraTableEntry> source(112);
    for (int k = 0; k < 112; ++k) {
        // 17 characters and the terminator. The largest k is 111, which is 6F in hexadecimal, so
        // two digits are enough.
        char mac[18];
        std::snprintf(mac, sizeof mac, "00-00-00-00-00-%02X", k);
        // Each position gets its own name, MAC address and IP address, so an entry that lands in
        // the wrong place cannot pass for the right one.
        source[static_cast<std::size_t>(k)] =
            Camera(k, "C" + std::to_string(k), mac, {10, 0, 0, static_cast<std::uint8_t>(k + 1)});
    }
    const std::vector<std::string> lines = csv::StripLineEnds(CameraTableExportLines(source, TableLayout::Entries112));
    std::vector<CameraTableEntry> table;
    ASSERT_TRUE(ImportCameraTableLines(lines, TableLayout::Entries100, table).Succeeded());
    ASSERT_EQ(table.size(), 100u);
    for (int k = 0; k < 100; ++k) {
        SCOPED_TRACE(GroupText(k, 10));
        const int group = k / 10 + 1;
        const int camera = k % 10 + 1;
        const CameraTableEntry& e = table[static_cast<std::size_t>(k)];
        EXPECT_EQ(e.tableIndex, k);
        // Groups in the file end at camera 7, so places 8 to 10 of each group stay empty. That
        // makes 70 filled entries of 100; groups 11 to 16 of the file have no place in the table.
        if (camera <= 7) {
            // For k = 16 this is group 2, camera 7, found at index 13 of the source.
            const int from = TableIndexOf(group, camera, TableLayout::Entries112);
            EXPECT_EQ(e.name, "C" + std::to_string(from));
            EXPECT_EQ(e.mac, source[static_cast<std::size_t>(from)].mac);
        } else {
            EXPECT_EQ(e, EmptyAt(k));
        }
    }
    // Group2-7 of the file lands at Group2-7 of the table.
    EXPECT_EQ(table[16].name, "C13");
}

}  // namespace
}  // namespace korvo
