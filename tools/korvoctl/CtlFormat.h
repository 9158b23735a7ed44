// korvoctl's outputs: device lists as a plain-text table, as the window
// tool's list files (CSV) and as JSON; reading list files back for diff.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/DeviceRecord.h"
#include "lists/DeviceListCsv.h"

namespace korvo::ctl {

// The width the discovery table keeps to when the output is no terminal.
inline constexpr int kPlainOutputColumns = 80;

enum class OutputFormat { Table, Csv, Json };
std::optional<OutputFormat> ParseOutputFormat(const std::string& text);

// Bytes from a device or a file as a terminal may show them: Latin-1 written
// as UTF-8, each control byte (0x00-0x1F, 0x7F, 0x80-0x9F: escape sequences,
// bell, carriage return, backspace) as "\xNN", so no text of a device moves
// the cursor, sets the title or the clipboard, or hides what came before
// (texts/ShownText.h, the terminal's way).
std::string ShownText(const std::string& bytes);
// A UTF-8 text (a finding's sentence) for the terminal: controls as "\xNN",
// the invisible format characters as "\u202E", invalid UTF-8 as U+FFFD.
std::string ShownUtf8Text(const std::string& text);
// A JSON string literal of device bytes (Latin-1), or of a UTF-8 text: every
// C0 and C1 control, DEL, U+2028, U+2029 and the invisible format
// characters as "\u....".
std::string JsonString(const std::string& bytes);
std::string JsonUtf8String(const std::string& text);

// Lines ending "\n" turned into one text with CR LF line ends.
std::string JoinCrLf(const std::vector<std::string>& lines);

// The camera list file, then the controller list file, byte for byte as
// Export writes them.
std::string DiscoveryCsv(const std::vector<DeviceRecord>& cameras, const std::vector<DeviceRecord>& controllers);
// The full table (name, MAC and IP address, mask, gateway, version, model,
// writable) when it fits `columns` (0: any width), else the compact one:
// the IP address with its prefix length ("192.168.1.10/16"), the gateway,
// the version and "W" for writable. A device whose software takes no
// gateway shows an empty gateway.
std::string DiscoveryTable(const std::vector<DeviceRecord>& cameras, const std::vector<DeviceRecord>& controllers,
                           int columns = 0);
// JSON: fields by name; "state" is a word (DeviceStateName); the gateway
// is "" for a device whose software takes none.
std::string DiscoveryJson(const std::vector<DeviceRecord>& cameras, const std::vector<DeviceRecord>& controllers);

// The largest line width of a text (UTF-8 characters, line ends not counted).
std::size_t TextWidth(const std::string& text);

// Plain-text table with a header line; columns padded to their widest cell,
// or to `widest[i]` when that is not 0 and smaller (a longer cell then runs
// over, two blanks before the next).
std::string TextTable(const std::vector<std::string>& header, const std::vector<std::vector<std::string>>& rows,
                      const std::vector<std::size_t>& widest = {});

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
// "none", "conflict", "read-only", ...: a device state as JSON shows it.
const char* DeviceStateName(DeviceStatus state);

}  // namespace korvo::ctl
