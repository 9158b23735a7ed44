// korvoctl's outputs: device lists as a plain-text table, as the window
// tool's list files (CSV) and as JSON; reading list files back for diff.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/DeviceRecord.h"
#include "pages/DeviceListCsv.h"

namespace korvo::ctl {

// Exit codes of korvoctl.
enum ExitCode : int {
    kExitOk = 0,
    kExitIncomplete = 1,  // a device did not do what was asked; diff: differences found
    kExitBadInput = 2,    // bad command line or input file; nothing was sent
    kExitNetwork = 3,     // the request could not be sent, or the device was not found or did not answer
};

enum class OutputFormat { Table, Csv, Json };
std::optional<OutputFormat> ParseOutputFormat(const std::string& text);

// Device bytes shown as Latin-1, written as UTF-8.
std::string Latin1ToUtf8(const std::string& bytes);
// A JSON string literal of device bytes (Latin-1).
std::string JsonString(const std::string& bytes);

// Lines ending "\n" turned into one text with CR LF line ends.
std::string JoinCrLf(const std::vector<std::string>& lines);

// The camera list file, then the controller list file, byte for byte as
// Export writes them.
std::string DiscoveryCsv(const std::vector<DeviceRecord>& cameras, const std::vector<DeviceRecord>& controllers);
std::string DiscoveryTable(const std::vector<DeviceRecord>& cameras, const std::vector<DeviceRecord>& controllers);
std::string DiscoveryJson(const std::vector<DeviceRecord>& cameras, const std::vector<DeviceRecord>& controllers);

// Plain-text table with a header line; columns padded to their widest cell.
std::string TextTable(const std::vector<std::string>& header, const std::vector<std::vector<std::string>>& rows);

// One device of a list file as read back.
struct ListedDevice {
    DeviceListKind kind = DeviceListKind::Camera;
    int line = 0;
    DeviceListRow row;
};

// Reads a text of one or more list files (each starting with its header, as
// DiscoveryCsv writes them), read as ReadDeviceListPlan reads lines: a
// byte-order mark, blank lines and quoted fields are taken. The cells are
// not checked. False with "line N: ..." when a line is not a list line.
bool ReadListedDevices(const std::string& content, std::vector<ListedDevice>& out, std::string& error);
std::vector<ListedDevice> ListedFromRecords(const std::vector<DeviceRecord>& cameras,
                                            const std::vector<DeviceRecord>& controllers);

// ---- diff ----
enum class ChangeKind { Added, Vanished, Changed };
struct FieldChange {
    std::string field;  // the list header's name of the field
    std::string before;
    std::string after;
};
struct DeviceChange {
    ChangeKind change = ChangeKind::Added;
    DeviceListKind kind = DeviceListKind::Camera;
    std::string mac;
    std::string name;
    std::vector<FieldChange> fields;  // Changed only
};
// Devices matched by MAC address (any letter case); in the new side's order,
// vanished ones after.
std::vector<DeviceChange> DiffDevices(const std::vector<ListedDevice>& before, const std::vector<ListedDevice>& after);
std::string DiffText(const std::vector<DeviceChange>& changes);

const char* KindText(DeviceListKind kind);  // "camera" / "controller"

}  // namespace korvo::ctl
