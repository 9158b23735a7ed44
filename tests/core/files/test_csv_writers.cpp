// What the tool writes into its CSV files, whatever bytes a device sent or
// the operator typed: every line keeps its field count, every cell reads back
// to the value written, and no cell starts like a spreadsheet formula.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "camtable/CameraTableCsv.h"
#include "files/CsvText.h"
#include "lists/DeviceListCsv.h"

namespace korvo {
namespace {

// Values a device may send as a name (up to 8 bytes, no control byte) or an
// operator may type, and what a writer must keep apart.
const std::vector<std::string> kHostileValues = {
    "=1+2",    "+1",      "-1",       "@SUM(1)", "=cmd|'/C", "a,b",    "\"quoted\"", "a\"b",
    "'=x",     "''+x",    "'plain",   ",",       "\"",       "",       "x=1",        "\xB2\xE2\xCA\xD4",
    "\t=tab",  "\r=cr",   "a\r\nb",   "-",       "@",        " =sp",
};

// A spreadsheet reads a cell starting with one of these as a formula.
bool StartsLikeFormula(const std::string& cell)
{
    return !cell.empty() && std::string("=+-@\t\r").find(cell[0]) != std::string::npos;
}

TEST(CsvCell, NormalValuesAreWrittenAsTheyAre)
{
    for (const char* value : {"CAM001", "02-00-C0-A8-00-01", "192.168.0.1", "2.01", "Group1-1", "", "a b", "x=1"})
        EXPECT_EQ(csv::Cell(value), value);
}

TEST(CsvCell, EachValueIsOneFieldThatReadsBackWithoutAFormula)
{
    for (const std::string& value : kHostileValues) {
        const std::string line = "first," + csv::Cell(value) + ",last";
        std::vector<std::string> fields;
        ASSERT_EQ(csv::SplitQuotedFields(line, fields), csv::QuotedSplit::Ok) << value;
        ASSERT_EQ(fields.size(), 3u) << value;
        EXPECT_FALSE(StartsLikeFormula(fields[1])) << value;
        EXPECT_EQ(csv::CellValue(fields[1]), value);
    }
}

TEST(CsvCell, GuardAndQuotingAsWritten)
{
    struct Case {
        std::string value;
        std::string cell;
    };
    const Case cases[] = {
        {"=1+2", "'=1+2"},      {"-1", "'-1"},           {"'=x", "''=x"},       {"'plain", "'plain"},
        {"a,b", "\"a,b\""},     {"a\"b", "\"a\"\"b\""},  {"=a,b", "\"'=a,b\""}, {"\r=cr", "\"'\r=cr\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(csv::Cell(c.value), c.cell) << c.value;
}

std::vector<std::string> WithoutLineEnds(std::vector<std::string> lines)
{
    for (std::string& line : lines) {
        while (!line.empty() && (line.back() == '\n'))
            line.pop_back();
    }
    return lines;
}

TEST(CsvWriters, DeviceListExportKeepsSixFieldsAndReadsBack)
{
    for (const std::string& value : kHostileValues) {
        if (value.find_first_of("\r\n") != std::string::npos)
            continue;  // refused at the reply: a device value never holds a line end
        const DeviceListRow row{value, value, value, value, value, value};
        const std::vector<std::string> lines =
            WithoutLineEnds(DeviceListExportLines(DeviceListKind::Camera, std::vector<DeviceListRow>{row}));
        ASSERT_EQ(lines.size(), 2u) << value;
        EXPECT_EQ(lines[0], DeviceListHeader(DeviceListKind::Camera));
        std::vector<std::string> fields;
        ASSERT_EQ(csv::SplitQuotedFields(lines[1], fields), csv::QuotedSplit::Ok) << value;
        ASSERT_EQ(fields.size(), 6u) << value;
        for (const std::string& field : fields) {
            EXPECT_FALSE(StartsLikeFormula(field)) << value;
            EXPECT_EQ(csv::CellValue(field), value);
        }
    }
}

TEST(CsvWriters, DeviceListPlanReadsTheNamesItsExportWrote)
{
    // Names the name rule takes, written and read through the plan reader.
    for (const std::string name : {"=1+2", "-x", "@a", "+", "'=x", "x=1"}) {
        const DeviceListRow row{name, "02-00-C0-A8-00-01", "192.168.0.1", "255.255.255.0", "0.0.0.0", "2.01"};
        const std::vector<std::string> lines =
            WithoutLineEnds(DeviceListExportLines(DeviceListKind::Camera, std::vector<DeviceListRow>{row}));
        const DeviceListPlan plan = ReadDeviceListPlan(lines, DeviceListKind::Camera);
        ASSERT_TRUE(plan.problems.empty()) << name << ": " << DescribeProblem(plan.problems.front());
        ASSERT_EQ(plan.entries.size(), 1u) << name;
        EXPECT_EQ(plan.entries[0].name, name);
    }
}

TEST(CsvWriters, CameraTableExportKeepsFiveFieldsAndImportsBack)
{
    for (const std::string name : {"=1+2", "-x", "@a", "+", "'=x", "x=1", "cam1"}) {
        std::vector<CameraTableEntry> table(kCameraTableRows);
        table[0].mac = "02-00-C0-A8-00-01";
        table[0].ip = {192, 168, 0, 10};
        table[0].name = name;
        const std::vector<std::string> lines = WithoutLineEnds(CameraTableExportLines(table, TableLayout::Entries112));
        std::vector<std::string> fields;
        ASSERT_EQ(csv::SplitQuotedFields(lines[1], fields), csv::QuotedSplit::Ok) << name;
        ASSERT_EQ(fields.size(), 5u) << name;
        for (const std::string& field : fields)
            EXPECT_FALSE(StartsLikeFormula(field)) << name;

        std::vector<CameraTableEntry> back;
        const CameraTableImportOutcome outcome = ImportCameraTableLines(lines, TableLayout::Entries112, back);
        ASSERT_EQ(outcome.messageId, kImportSucceeded) << name << " line " << outcome.fileLine;
        ASSERT_FALSE(back.empty());
        EXPECT_EQ(back[0].name, name);
        EXPECT_EQ(back[0].mac, table[0].mac);
    }
}

}  // namespace
}  // namespace korvo
