/*
 * Writes the camera table as CSV lines and turns such lines back into a table. On export, stored
 * entries become rows of texts and the rows become lines; a caller that already holds the cell
 * texts enters at the second step. On import, the line count picks the layout, ParseLine checks
 * and fills one entry per line, a second pass compares each entry with its position, and
 * ConvertLayout brings the result to the layout asked for. The parsed entries stay in a local
 * vector until then.
 */
#include "camtable/CameraTableCsv.h"

#include <climits>
#include <cstddef>
#include <utility>

#include "files/CsvText.h"
#include "model/DottedAddress.h"
#include "files/DiagLog.h"
#include "validation/Validator.h"

// The import's own diagnostic entries belong to the Camera Table page.
#define CSV_WHERE KORVO_WHERE("ControllerSettingDlg", CRLog::kSymptom)

namespace korvo {

// The leading semicolon is what the import looks for when it skips this line. Without it the line
// would count as data: 100 rows would make 101 and be refused.
const char* const kCameraTableCsvComment = ";Group No-Camera No,Camera Name,MAC Address,IP Address,Subnet Mask";

namespace {

constexpr const char* kExportMask = "255.255.255.0";
constexpr Address4 kImportedMask = {255, 255, 255, 0};

// Value of a run of digits, saturated far above every table range.
int DigitsValue(const std::string& digits)
{
    // A character that is not a digit gives -1, and no digits give 0. Stopping at INT_MAX / 2
    // keeps a long run of digits from overflowing the sum.
    long long value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
        if (value > INT_MAX / 2)
            return INT_MAX / 2;
    }
    return static_cast<int>(value);
}

// Table index of a group string that passed the group check: "Group",
// the group's digits, "-", the camera's digits. -1 if it names no position
// of the layout.
int TableIndexOfGroupText(const std::string& text, TableLayout layout)
{
    // The search starts behind the five letters of "Group". For "Group12-3" the dash is at 7, so
    // the group is substr(5, 2) = 12 and the camera is 3.
    const std::size_t dash = text.find('-', 5);
    if (text.size() <= 5 || dash == std::string::npos)
        return -1;
    const int group = DigitsValue(text.substr(5, dash - 5));
    const int camera = DigitsValue(text.substr(dash + 1));
    return TableIndexOf(group, camera, layout);
}


// One data line of a file with the given layout. kImportSucceeded and the
// entry, or the failure's message id.
int ParseLine(const std::string& line, TableLayout layout, const Validator& judge, CameraTableEntry& entry)
{
    // Fields as the export writes them: quoted when they hold a comma, a
    // quote or a line end; a formula-like value behind an apostrophe.
    std::vector<std::string> fields;
    // The split works on quoted fields, so a comma inside a quoted camera name does not add a
    // field.
    if (csv::SplitQuotedFields(line, fields) != csv::QuotedSplit::Ok || fields.size() != 5) {
        WriteDiagnostic(CSV_WHERE, "%s", "[CHECK_IMPORTSTR]Separator less.");
        return kImportInvalidFormat;
    }
    for (std::string& field : fields)
        field = csv::CellValue(field);
    const std::string& group = fields[0];
    const std::string& name = fields[1];
    const std::string& mac = fields[2];
    const std::string& ip = fields[3];
    const std::string& mask = fields[4];

    if (group.empty()) {
        WriteDiagnostic(CSV_WHERE, "%s", "[CHECK_IMPORTSTR]Group string less.");
        return kImportGroupFormat;
    }
    if (judge.CheckGroupText(group, GroupSize(layout)) != kJudgeValid)
        return kImportGroupFormat;
    const int tableIndex = TableIndexOfGroupText(group, layout);
    if (tableIndex < 0)  // cannot happen after the group check; kept as a guard
        return kImportGroupFormat;
    // Empty fields skip the single checks; whether they may be empty is decided below, from the
    // line as a whole.
    if (!name.empty() && judge.CheckName(name) != kJudgeValid)
        return kImportNameFormat;
    if (!mac.empty() && judge.CheckMacAddress(mac) != kJudgeValid)
        return kImportMacFormat;
    if (!ip.empty() && judge.CheckIpAddress(ip) != kJudgeValid)
        return kImportIpFormat;
    if (!mask.empty() && judge.CheckSubnetMask(mask) != kJudgeValid)
        return kImportMaskFormat;

    const bool allEmpty = name.empty() && mac.empty() && ip.empty() && mask.empty();
    // The name is left out here, so it may be empty. A name without a MAC address meets neither
    // condition and is refused.
    const bool allButName = !mac.empty() && !ip.empty() && !mask.empty();
    if (!allEmpty && !allButName) {
        WriteDiagnostic(CSV_WHERE, "%s", "[CHECK_IMPORTSTR]Infomation less.");
        return kImportInformationLess;
    }

    entry = CameraTableEntry{};
    entry.name = name;
    entry.tableIndex = tableIndex;
    entry.mac = mac;
    if (!ip.empty())
        SplitAddress(ip, entry.ip);
    if (!mask.empty())
        entry.mask = kImportedMask;
    return kImportSucceeded;
}

}  // namespace

CameraTableCsvRow CameraTableRowFromEntry(const CameraTableEntry& entry, TableLayout layout)
{
    CameraTableCsvRow row;
    const bool hasMac = !entry.mac.empty();
    row.group = GroupText(entry.tableIndex, layout);
    // An entry without a MAC address is an empty position. Its octets would otherwise be written
    // as an address, and the import refuses a line with an address but no MAC address.
    row.name = hasMac ? entry.name : std::string();
    row.mac = entry.mac;
    row.ip = hasMac ? AddressText(entry.ip) : std::string();
    return row;
}

std::vector<std::string> CameraTableExportLines(const std::vector<CameraTableCsvRow>& rowsInTableOrder)
{
    std::vector<std::string> lines;
    lines.reserve(rowsInTableOrder.size() + 1);
    lines.emplace_back(kCameraTableCsvComment);
    lines.back() += '\n';
    for (const CameraTableCsvRow& row : rowsInTableOrder) {
        std::string line;
        // Each of the four cells is followed by a comma, empty or not, so an empty position still
        // yields five fields.
        for (const std::string* cell : {&row.group, &row.name, &row.mac, &row.ip}) {
            line += csv::Cell(*cell);
            line += ',';
        }
        if (!row.mac.empty() && !row.ip.empty())
            line += kExportMask;
        line += '\n';
        lines.push_back(std::move(line));
    }
    return lines;
}

std::vector<std::string> CameraTableExportLines(const std::vector<CameraTableEntry>& table, TableLayout layout)
{
    const int size = TableSize(layout);
    std::vector<CameraTableCsvRow> rows;
    rows.reserve(static_cast<std::size_t>(size));
    for (int k = 0; k < size; ++k) {
        CameraTableEntry entry;
        if (static_cast<std::size_t>(k) < table.size())
            entry = table[static_cast<std::size_t>(k)];
        // Set from the position, so the group string does not depend on the index stored in the
        // entry.
        entry.tableIndex = k;
        rows.push_back(CameraTableRowFromEntry(entry, layout));
    }
    return CameraTableExportLines(rows);
}

CameraTableImportOutcome ImportCameraTableLines(const std::vector<std::string>& lines, TableLayout tableLayout,
                                                std::vector<CameraTableEntry>& table)
{
    CameraTableImportOutcome outcome;
    std::size_t first = 0;
    if (!lines.empty() && !lines[0].empty() && lines[0][0] == ';')
        first = 1;
    // A line is skipped only if there is one, so the subtraction cannot wrap; no lines at all give
    // 0 and end as too few.
    const std::size_t n = lines.size() - first;

    TableLayout fileLayout = TableLayout::Entries100;
    if (n == 112) {
        fileLayout = TableLayout::Entries112;
    } else if (n == 100) {
        fileLayout = TableLayout::Entries100;
    } else if (n > 112) {
        WriteDiagnostic(CSV_WHERE, "%s", "[CHECK_IMPORTSTR]Table index is over.");
        outcome.messageId = kImportOver112;
        return outcome;
    } else if (n < 100) {
        WriteDiagnostic(CSV_WHERE, "%s", "[CHECK_IMPORTSTR]Table index is little.");
        outcome.messageId = kImportUnder100;
        return outcome;
    } else {
        WriteDiagnostic(CSV_WHERE, "%s", "[CHECK_IMPORTSTR]Table index is abnormal.");
        outcome.messageId = kImportLineCount;
        outcome.number = static_cast<int>(n);
        return outcome;
    }

    const Validator judge;
    std::vector<CameraTableEntry> parsed(n);
    for (std::size_t i = 0; i < n; ++i) {
        const int id = ParseLine(lines[first + i], fileLayout, judge, parsed[i]);
        if (id != kImportSucceeded) {
            outcome.messageId = id;
            outcome.number = static_cast<int>(i + 1);
            outcome.dataLine = static_cast<int>(i + 1);
            outcome.fileLine = static_cast<int>(first + i + 1);
            return outcome;
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (parsed[i].tableIndex != static_cast<int>(i)) {
            WriteDiagnostic(CSV_WHERE, "%s", "[CHECK_IMPORTSTR]Table number is invalid.");
            outcome.messageId = kImportSameGroup;
            outcome.dataLine = static_cast<int>(i + 1);
            outcome.fileLine = static_cast<int>(first + i + 1);
            return outcome;
        }
    }
    table = ConvertLayout(parsed, fileLayout, tableLayout);
    return outcome;
}

}  // namespace korvo
