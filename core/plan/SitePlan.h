// The site plan: one CSV file, as a spreadsheet saves it, naming every
// device by its MAC address with the settings it is to have and, for a
// camera, the controller and position whose table row drives it.
//
// What the reader takes:
//   - the bytes as UTF-8, with or without a byte-order mark; a file that is
//     no valid UTF-8 is text in the system's code page
//     (platform/text/SystemCodePage.h);
//   - comma or semicolon as the separator, whichever the header line is cut
//     into more known columns by (commas on a tie);
//   - cells in double quotes ("" for a quote, separators and line ends
//     inside are data), the apostrophe csv::Cell puts before a
//     formula-like value taken off; spaces around a cell are dropped;
//   - CR LF, LF or CR line ends; blank lines anywhere;
//   - a header line naming the columns in any order, English names in any
//     letter case or the Chinese names of the text table: the name ("Camera
//     Name", "Controller Name", "Name"), "MAC Address", "IP Address",
//     "Subnet Mask", "Gateway address", "Version" (read and ignored),
//     "Controller" (a controller's name or MAC address) and "Position"
//     ("GroupN-M" or the camera number 1 to 112). Any other column (a
//     label, a location, notes) is kept with each row and otherwise
//     ignored. A later line that is a header again starts a new list
//     (the list files that Export writes, one after the other, are plans).
// Which kind a row is: with Controller and Position columns, a row with both
// empty is a controller, a row with both given a camera; without them, the
// name column's header says ("Controller Name" a controller, any other a
// camera).
// An empty cell (name, IP address, mask, gateway) is a value the plan leaves
// as the device has it; the MAC address is always needed.
//
// Every row is checked before anything is sent, and every problem of every
// row is reported (line, column, why), with the rules Apply uses
// (validation/Validator.h): the name (CheckName), MAC address
// (CheckMacAddress), IP address (CheckIpAddress), mask (CheckSubnetMask,
// CheckHostPart with the row's IP address), gateway (CheckGateway), the
// controller (a MAC address or a name), the position; a MAC address or IP
// address that an earlier row has, and two cameras at one controller's
// position, are problems of the later row.
//
// Threading: plain functions on values; any thread.
// Tested in: tests/core/plan/test_site_plan_reader.cpp.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lists/DeviceListCsv.h"
#include "model/DeviceRecord.h"

namespace korvo {

enum class PlanEncoding {
    Utf8,            // UTF-8 without a byte-order mark (also plain ASCII)
    Utf8WithBom,     // UTF-8 after EF BB BF
    SystemCodePage,  // not valid UTF-8: read in the system's code page
};

// A camera's place in its controller's table as the plan writes it: either
// "GroupN-M" (group and camera from 1) or the camera number (from 1).
struct PlanPosition {
    int group = 0;   // with camera: the "GroupN-M" form
    int camera = 0;
    int number = 0;  // the camera number form, else 0
    bool operator==(const PlanPosition&) const = default;
};

// One device of the plan; texts as written (trimmed), empty where the plan
// leaves the value as it is.
struct PlanRow {
    int line = 0;  // 1-based line of the file where the row starts
    DeviceListKind kind = DeviceListKind::Camera;
    std::string mac;
    std::string name;
    std::string ipText;
    std::string maskText;
    std::string gatewayText;
    std::optional<Address4> ip;
    std::optional<Address4> mask;
    std::optional<Address4> gateway;
    std::string controller;               // camera: the controller's name or MAC address
    std::optional<PlanPosition> position;  // camera: where in that controller's table
    // The columns the reader does not know: header text and cell, in
    // column order (empty cells too).
    std::vector<std::pair<std::string, std::string>> other;
};

enum class PlanError {
    EmptyFile,                  // nothing but blank lines
    NoHeader,                   // the first line names no MAC address column
    DuplicateColumn,            // a known column named twice in one header
    UnterminatedQuote,          // a quoted cell without its closing quote
    TextAfterQuote,             // a closing quote followed by more than a separator
    ExtraCells,                 // cells beyond the header's columns that are not empty
    MissingMac,                 // the MAC address cell is empty
    BadName,                    // CheckName failed
    BadMac,                     // CheckMacAddress failed
    BadIpAddress,               // CheckIpAddress failed
    BadSubnetMask,              // CheckSubnetMask failed
    BadHostPart,                // the IP address is its subnet's own or broadcast address
    BadGateway,                 // CheckGateway failed
    BadController,              // neither a MAC address nor a name
    BadPosition,                // neither "GroupN-M" (groups 1-16, cameras 1-10) nor a number 1-112
    ControllerWithoutPosition,  // one of the two table cells given without the other
    PositionWithoutController,
    DuplicateMac,               // an earlier row has this MAC address
    DuplicateIp,                // an earlier row has this IP address
    DuplicatePosition,          // an earlier camera has this controller and position
};

struct PlanProblem {
    PlanError error = PlanError::EmptyFile;
    int line = 0;         // 1-based line of the file
    std::string column;   // the header's text of the column, empty for a line's problem
    std::string text;     // the cell (the line for a line's problem), as read
    int judgeCode = 0;    // the validation rule's result, 0 if none
    int otherLine = 0;    // Duplicate*: the earlier row's line
    bool operator==(const PlanProblem&) const = default;
};

struct SitePlan {
    PlanEncoding encoding = PlanEncoding::Utf8;
    char separator = ',';
    bool tableColumns = false;            // a header had Controller and Position
    std::vector<PlanRow> rows;            // the rows without problems, in file order
    std::vector<PlanProblem> problems;    // every problem, in line order
    bool Ok() const { return problems.empty(); }
};

// The plan in a file's bytes (every byte untrusted).
SitePlan ReadSitePlan(std::string_view fileBytes);

// "line 4, IP Address: bad IP address \"1.2.3\" (shorter than 7 or longer
// than 15 characters)": the problem in words, for the operator. Bytes
// outside printable ASCII and '\\', '"' of the cell show as \xNN.
std::string DescribePlanProblem(const PlanProblem& problem);

}  // namespace korvo
