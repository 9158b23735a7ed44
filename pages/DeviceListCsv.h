// The camera list and controller list CSV files: the lines an export
// writes, the default export file names, and a reader of such a file as a
// plan of wanted settings (the MAC address names the device; name, IP
// address, subnet mask and gateway are the wanted values; the version is
// ignored).
//
// Format: 8-bit text, fields separated by commas without quoting, the
// header line first, then one line per device with six fields: name, MAC
// address, IP address, subnet mask, gateway address, version.
#pragma once

#include <optional>
#include <string>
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
// The camera table export's prefix: the chosen controller's name and "_".
std::string CameraTableFilePrefix(const std::string& controllerName);
// folder + prefix + time stamp + ".CSV"; the folder ends with its
// separator (mainwindow/CsvFileFolder). The time stamp is
// CFileOperation::TimeStamp12Long() ("%04d%02d%02d%02d%02d").
std::string DefaultExportPath(const std::string& folder, const std::string& prefix, const std::string& timeStamp);
// The same with the current local time.
std::string DefaultExportPath(const std::string& folder, const std::string& prefix);

// ---- reading a list file as a plan ----

enum class DeviceListError {
    EmptyFile,       // no line at all
    WrongHeader,     // first line is not the list's header
    EmptyLine,       // a data line without any text
    ShortLine,       // fewer than six fields
    LongLine,        // more than six fields (a field holds no comma)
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
    int line = 0;            // 1-based line of the file (the header is line 1)
    std::string field;       // the header's name of the field, empty for line errors
    std::string text;        // the field's text (the line for line errors)
    int judgeCode = 0;       // the validation rule's result code, 0 if none
    int otherLine = 0;       // DuplicateMac: the earlier line with that MAC address
    bool operator==(const DeviceListProblem&) const = default;
};

// One device of a plan: its MAC address and the wanted values, texts as
// written and addresses as read from them.
struct DevicePlanEntry {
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
    DeviceListKind kind = DeviceListKind::Camera;
    std::vector<DevicePlanEntry> entries;      // the lines without problems, in file order
    std::vector<DeviceListProblem> problems;   // every problem found, in line order
    bool Ok() const { return problems.empty(); }
};

// Reads the lines of a list file (line ends removed, see csv::SplitLines).
// The header decides the kind; with `expected` set, only that kind's header
// is accepted. A wrong header or an empty file ends the reading with that
// one problem. Every data line is then checked with the rules Apply uses,
// in field order: name (CheckName), MAC address (CheckMacAddress), IP
// address (CheckIpAddress), subnet mask (CheckSubnetMask, then CheckHostPart
// with the IP address), gateway (CheckGateway); the first failing field of a
// line is its problem. A line whose MAC address equals (IsSameMacAddress
// comparison, letter case ignored) that of an earlier valid line is a
// DuplicateMac problem. The version field is not looked at.
DeviceListPlan ReadDeviceListPlan(const std::vector<std::string>& lines,
                                  std::optional<DeviceListKind> expected = std::nullopt);

// "line 4, IP Address: bad IP address \"1.2.3\" (rule result 1009)" and
// the like, for messages to the operator of the command-line tool. Bytes
// outside printable ASCII, '\\' and '"' of the quoted text show as \xNN.
std::string DescribeProblem(const DeviceListProblem& problem);

}  // namespace korvo
