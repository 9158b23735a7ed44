// Rules of the Camera Table page that need no window: the camera ordering of
// the choice lists and of Auto Assign, the Name and IP address filters of the
// choice lists, the last-octet check, the range that Auto Assign proposes and
// accepts, and the check that a table row can be carried by a setting frame.
#pragma once

#include <string>
#include <vector>

#include "messages/MessageRecords.h"
#include "model/DeviceRecord.h"
#include "protocol/Frames.h"

namespace korvo {

// ---- camera ordering ----

enum class CameraOrderKey { Name, IpAddress };

// Keeps the first tableSize records (in their order), sorts them ascending
// by the key (names byte by byte, case-sensitive; addresses octet by octet)
// and, for the name key, drops the records without a name. Records with
// equal keys keep their order.
void OrderCameras(std::vector<DeviceRecord>& cameras, CameraOrderKey key, int tableSize);

// ---- choice list filter ----

enum class CameraFilterMode { Unused, Name, IpAddress };

// The Filter group of the page as texts.
struct CameraFilter {
    CameraFilterMode mode = CameraFilterMode::Unused;
    std::string nameText;                     // name field
    std::string rangeStart = "192.168.0.101";  // IP address control
    std::string lastOctet = "213";             // last octet of the range end
};

// Column numbers of the page's value columns.
inline constexpr int kChoiceNameColumn = 2;
inline constexpr int kChoiceMacColumn = 3;
inline constexpr int kChoiceIpColumn = 4;

// Narrows the items of a column, keeping their order. Column 2 in Name mode
// keeps the items whose text contains the name text (both folded to lower
// case; an empty name text keeps all). Column 4 in IP address mode, with a
// valid range start and a non-empty last octet, keeps the items whose first
// three octets equal the start's and whose last octet lies from the start's
// last octet to the last-octet value. Everything else passes unchanged.
std::vector<CameraChoiceItem> FilterChoices(const std::vector<CameraChoiceItem>& items, int column,
                                            const CameraFilter& filter);

// The last-octet field's text as it stands when it is 1 to 3 digits with a
// value 1 to 254, else "1".
std::string CheckedLastOctet(const std::string& text);

// ---- Auto Assign ----

// The range the assign dialog proposes from the address list (dotted texts
// in the order given): the first address is start and end; a later address
// with a smaller last octet replaces the start, one with a greater last
// octet the end (ties keep the earlier). Only last octets are compared, so
// start and end may differ in their first three octets. Both empty for an
// empty list.
struct ProposedRange {
    std::string start;
    std::string end;
    bool operator==(const ProposedRange&) const = default;
};
ProposedRange ProposeAssignRange(const std::vector<std::string>& addresses);

// A range Auto Assign accepts: both texts pass the address check, the first
// three octets are equal and the end's last octet is not below the start's.
bool IsValidAssignRange(const std::string& start, const std::string& end);

// The camera each of count checked rows receives from an ordered list of n
// cameras (n >= 1): 0, 1, ..., n-1, 0, 1, ... Empty for n == 0.
std::vector<std::size_t> AssignmentOrder(std::size_t count, std::size_t n);

// ---- copy ----

// The source table of a copy as the destination takes it: when the models
// differ (compared over the source model's length), converted from the
// 112-entry layout to the 100-entry one if the source model is a
// "CONTROLLER" model, else from the 100-entry layout to the 112-entry one;
// otherwise unchanged. The result holds at least 112 entries, entry k at
// table index k.
std::vector<CameraTableEntry> SourceTableForCopy(const std::vector<CameraTableEntry>& source,
                                                 const std::string& sourceModel, const std::string& destinationModel);

// ---- setting rows ----

// Why a row cannot go into a camera table setting frame.
enum class SettingRowProblem {
    None,
    ForbiddenByte,  // a text holds 0x00, STX, ETX, 0xFF or ':'
    BadMacLength,   // MAC address neither empty nor 17 characters
    TooLong,        // IP address over 15 or name over 8 characters
};

// Texts that came from a device reply are checked before they go back into a
// frame: a byte that would split a field must never reach the wire.
SettingRowProblem CheckSettingRow(const CameraTableSettingRow& row);

// Text id of the Message column for a refused row (0 for None).
int SettingRowProblemTextId(SettingRowProblem problem);

}  // namespace korvo
