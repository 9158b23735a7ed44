// The camera table CSV file: the lines an export writes and the checks,
// diagnostic log lines and failure messages of an import.
//
// The file is 8-bit text, fields separated by commas, each written by
// csv::Cell (files/CsvText.h: quoted and formula-guarded where needed). The
// first line may be the comment line; then exactly 100 data lines (10 groups
// of 10) or 112 data lines (16 groups of 7), one per table position in table
// order: group string, camera name, MAC address, IP address, subnet mask.
// The number of data lines alone decides the file's layout; a file of the
// other layout than the controller's table is converted by group and camera
// (see ConvertLayout).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "model/CameraTableLayout.h"
#include "model/DeviceRecord.h"
#include "texts/TextIds.h"

namespace korvo {

// Ids of the import failure texts of the string table (0: success). The
// ones marked "line" show the failing data line's number, 10154 shows the
// number of data lines, the others show no number.
enum CameraTableImportMessage : int {
    kImportSucceeded = 0,
    kImportSameGroup = TextNumber(TextId::ImportSameGroup),        // a line out of table order
    kImportOver112 = TextNumber(TextId::ImportOver112),          // more than 112 data lines
    kImportGroupFormat = TextNumber(TextId::ImportGroupFormat),      // line: group field empty or invalid
    kImportNameFormat = TextNumber(TextId::ImportNameFormat),       // line: camera name invalid
    kImportIpFormat = TextNumber(TextId::ImportIpFormat),         // line: IP address invalid
    kImportMacFormat = TextNumber(TextId::ImportMacFormat),        // line: MAC address invalid
    kImportMaskFormat = TextNumber(TextId::ImportMaskFormat),       // line: subnet mask invalid
    kImportInformationLess = TextNumber(TextId::ImportInformationLess),  // line: fields 2 to 5 incomplete
    kImportUnder100 = TextNumber(TextId::ImportUnder100),         // fewer than 100 data lines
    kImportInvalidFormat = TextNumber(TextId::InvalidFileFormat),    // a line without exactly four commas
    kImportLineCount = TextNumber(TextId::ImportLineCount),        // 101 to 111 data lines (number: the count)
};

// The outcome of an import as the main window takes it: the message id and
// its number (the failing data line for every failure found in a line,
// 10150 included although its text shows none; the data line count for
// 10154; 0 otherwise), plus where it failed for callers that explain more:
// the 1-based data line (the comment line not counted; for 10112 the first
// line out of order; 0 for the line count failures) and the same line's
// number in the file (the comment line counted).
struct CameraTableImportOutcome {
    int messageId = kImportSucceeded;
    int number = 0;
    int dataLine = 0;
    int fileLine = 0;
    bool Succeeded() const { return messageId == kImportSucceeded; }
};

// The largest file Import reads: a camera table file of 112 rows is a few
// kilobytes; what is larger is refused before it fills the memory.
inline constexpr std::size_t kCameraTableFileMaxBytes = 1024 * 1024;

// The comment line an export starts with (without its line end).
extern const char* const kCameraTableCsvComment;

// One table position as the page shows it: the texts of the group, camera
// name, MAC address and IP address cells.
struct CameraTableCsvRow {
    std::string group;
    std::string name;
    std::string mac;
    std::string ip;
};

// The cells the page shows for a stored entry: the group string of its
// table index; the name and the IP address ("%d.%d.%d.%d") only when the
// MAC address is not empty.
CameraTableCsvRow CameraTableRowFromEntry(const CameraTableEntry& entry, TableLayout layout);

// The export lines, each ending in "\n": the comment line, then one line per
// row in the given order (the caller passes the rows in table order, row k
// for table index k): "group,name,mac,ip," followed by "255.255.255.0" when
// the MAC and IP texts are both not empty.
std::vector<std::string> CameraTableExportLines(const std::vector<CameraTableCsvRow>& rowsInTableOrder);

// The export lines of a table: one line for each table index 0 to
// TableSize(layout) - 1, from the entry at that position (a missing entry
// exports as an empty position).
std::vector<std::string> CameraTableExportLines(const std::vector<CameraTableEntry>& table, TableLayout layout);

// Checks the lines of a file (line ends removed) and turns them into a table
// of the given layout. On success `table` receives TableSize(tableLayout)
// entries, entry k at table index k (a file of the other layout converted);
// on failure `table` is left as it was. Never reads beyond the lines given
// and never produces an entry outside the table.
//
// Checks in order, the first failure ending the import: the number of data
// lines (10114, 10145, 10154); then per data line: exactly four commas
// (10150), the group string for the file's layout (10115), the camera name
// (10116), the MAC address (10118), the IP address (10117), the subnet mask
// (10142), and fields 2 to 5 either all empty, all present or only the name
// empty (10144); then every line at its own table position (10112).
// Every failure writes a "[SYMPTOM]" diagnostic entry of the unit
// "ControllerSettingDlg" ("[CHECK_IMPORTSTR]..."); the validation rules
// write their own entries as well. An accepted subnet mask is stored as
// 255.255.255.0, an empty one as 0.0.0.0; every entry's status is 0.
CameraTableImportOutcome ImportCameraTableLines(const std::vector<std::string>& lines, TableLayout tableLayout,
                                                std::vector<CameraTableEntry>& table);

}  // namespace korvo
