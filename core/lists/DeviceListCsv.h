// The camera list and controller list CSV files: the lines an export
// writes, the default export file names, and a reader of such a file as a
// plan of wanted settings (the MAC address names the device; name, IP
// address, subnet mask and gateway are the wanted values; the version is
// ignored).
//
// Format: 8-bit text, fields separated by commas, each written by csv::Cell
// (files/CsvText.h: quoted where it holds a comma, a double quote or a line
// end, an apostrophe before a leading =, +, -, @, TAB or CR), the
// header line first, then one line per device with six fields: name, MAC
// address, IP address, subnet mask, gateway address, version. The reader
// also takes what other programs make of such a file: a UTF-8 byte-order
// mark, blank lines, quoted fields, and several lists one after the other
// (korvoctl discover writes the camera list, then the controller list).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/DeviceRecord.h"

namespace korvo {

enum class DeviceListKind {
    Camera,
    Controller,
};

// "Camera Name,MAC Address,IP Address,Subnet Mask,Gateway address,Version"
// or the same with "Controller Name" (without line end).
const char* DeviceListHeader(DeviceListKind kind);

// The kind whose header the line is, if any: the header as written, or
// its six names each in double quotes. A byte-order mark in front is
// ignored.
std::optional<DeviceListKind> DeviceListHeaderKind(std::string_view line);

// The six cell texts of one list row, as the page shows them.
struct DeviceListRow {
    std::string name;
    std::string mac;
    std::string ip;
    std::string mask;
    std::string gateway;
    std::string version;
};

// A record's cells: addresses as "%d.%d.%d.%d".
DeviceListRow DeviceListRowFromRecord(const DeviceRecord& record);

// The export lines, each ending in "\n": the header, then one line per row
// in the order given (the order shown on screen). No line for an empty list
// but the header.
std::vector<std::string> DeviceListExportLines(DeviceListKind kind, const std::vector<DeviceListRow>& rows);
std::vector<std::string> DeviceListExportLines(DeviceListKind kind, const std::vector<DeviceRecord>& records);

// ---- default export file names ----

// "CameraList_" or "ControllerList_".
const char* DeviceListFilePrefix(DeviceListKind kind);
// The camera table export's prefix: the chosen controller's name and "_";
// each character no file name may hold ("/", "\\", ":", "*", "?", "\"", "<",
// ">", "|", control bytes) as "_", and a name of dots only as underscores.
std::string CameraTableFilePrefix(const std::string& controllerName);
// folder + prefix + time stamp + ".CSV"; the folder ends with its
// separator (mainwindow/CsvFileFolder). The time stamp is
// FileOperation::TimeStamp12Long() ("%04d%02d%02d%02d%02d").
std::string DefaultExportPath(const std::string& folder, const std::string& prefix, const std::string& timeStamp);
// The same with the current local time.
std::string DefaultExportPath(const std::string& folder, const std::string& prefix);

// ---- reading a list file as a plan ----

enum class DeviceListError {
    EmptyFile,          // no line but blank ones
    WrongHeader,        // the first line is no list header, or the header of the kind not wanted
    UnterminatedQuote,  // a quoted field without its closing quote (fields do not span lines)
    TextAfterQuote,     // a quoted field's closing quote followed by more than a comma
    ShortLine,          // fewer than six fields
    LongLine,           // more than six fields (a field holds no comma)
    BadName,         // CheckName failed
    BadMac,          // CheckMacAddress failed (also: empty)
    BadIpAddress,    // CheckIpAddress failed
    BadSubnetMask,   // CheckSubnetMask failed
    BadHostPart,     // the IP address is its subnet's own or broadcast address
    BadGateway,      // CheckGateway failed
    DuplicateMac,    // the MAC address names a device of an earlier line
};

// One problem of a list file.
struct DeviceListProblem {
    DeviceListError error = DeviceListError::EmptyFile;
    int line = 0;            // 1-based line of the file, blank lines counted
    std::string field;       // the header's name of the field, empty for line errors
    std::string text;        // the field's text (the line for line errors)
    int judgeCode = 0;       // the validation rule's result code, 0 if none
    int otherLine = 0;       // DuplicateMac: the earlier line with that MAC address
    bool operator==(const DeviceListProblem&) const = default;
};

// One device of a plan: its MAC address and the wanted values, texts as
// written and addresses as read from them.
struct DevicePlanEntry {
    DeviceListKind kind = DeviceListKind::Camera;  // the kind of the list the line is in
    int line = 0;
    std::string mac;
    std::string name;
    std::string ipText;
    std::string maskText;
    std::string gatewayText;
    Address4 ip{};
    Address4 mask{};
    Address4 gateway{};
};

struct DeviceListPlan {
    DeviceListKind kind = DeviceListKind::Camera;  // the expected kind, else the first header's
    bool mixed = false;                            // lists of both kinds were read
    std::vector<DevicePlanEntry> entries;      // the lines without problems, in file order
    std::vector<DeviceListProblem> problems;   // every problem found, in line order
    bool Ok() const { return problems.empty(); }
};

// Reads the lines of a list file (line ends removed, see csv::SplitLines).
// A byte-order mark in front of the first line or of a header line (files
// joined one after the other) is ignored, blank lines anywhere are skipped. Every header line starts a list of its kind; the
// first line that is not blank must be one. With `expected` set, a header
// of the other kind is a WrongHeader problem, as is a first line that is no
// header, and the lines up to the next header are not read. No line but
// blank ones is an EmptyFile problem.
// Every data line is split into fields (a quoted field may hold commas and
// "" for a quote) and checked with the rules Apply uses, in field order:
// name (CheckName), MAC address (CheckMacAddress), IP address
// (CheckIpAddress), subnet mask (CheckSubnetMask, then CheckHostPart with
// the IP address), gateway (CheckGateway); the first failing field of a
// line is its problem. A line whose MAC address equals (IsSameMacAddress
// comparison, letter case ignored) that of an earlier valid line, in any
// list of the file, is a DuplicateMac problem. The version field is not
// looked at. Each line gives at most one problem; all of them are reported.
DeviceListPlan ReadDeviceListPlan(const std::vector<std::string>& lines,
                                  std::optional<DeviceListKind> expected = std::nullopt);

// "line 4, IP Address: bad IP address \"1.2.3\" (shorter than 7 or longer
// than 15 characters)" and the like, for messages to the operator of the
// command-line tool: the rule's reason in words. Bytes outside printable
// ASCII, '\\' and '"' of the quoted text show as \xNN.
std::string DescribeProblem(const DeviceListProblem& problem);

}  // namespace korvo
