// Row and device state codes (`DeviceStatus`): what each code means, the
// Message text the pages show for it, the row colour and whether it locks
// the row against ticking and editing. Kept in a DeviceRecord's and a
// CameraTableEntry's state field.
#pragma once

#include <cstdint>

namespace korvo {

enum DeviceStatus : std::int16_t {
    kStatusNone = 0,             // nothing to report
    kStatusAddressConflict = 1,  // IP address shared with another device or this computer
    kStatusReadOnly = 2,         // the device takes no configuration
    kStatusUnknownCamera = 3,    // camera table row: camera not listed (or other address)
    kStatusSetupSucceeded = 4,   // the device acknowledged the setting
    kStatusSetupFailed = 5,      // refused, or no answer before the wait ended
    kStatusNameInvalid = 6,
    kStatusNameReserved = 7,     // name holds '"', ',' or ':'
    kStatusIpInvalid = 8,
    kStatusMaskInvalid = 9,
    kStatusGatewayInvalid = 10,
    kStatusTableReadOnly = 11,   // Camera Table page: the controller is read only
    kStatusTableMissing = 12,    // Camera Table page: no stored table
    kStatusAutoIpFailed = 13,    // automatic IP assignment failed for the row
    kStatusAnsweredTwice = 14,   // two hosts answered for one MAC address, differently
    kStatusAnswersConflict = 15,  // two different answers to one setting: not verified
};

inline constexpr int kStatusFirst = kStatusNone;
inline constexpr int kStatusLast = kStatusAnswersConflict;

struct RgbColour {
    std::uint8_t r = 255;
    std::uint8_t g = 255;
    std::uint8_t b = 255;
    bool operator==(const RgbColour&) const = default;
};

struct DeviceStatusInfo {
    int textId;          // string id of the Message text; 0: empty text
    RgbColour colour;    // row background while the row has a status
    bool locksRow;       // the row can be neither ticked nor edited
};

// The entry of a code; values outside 0 to 15 count as 0.
const DeviceStatusInfo& StatusInfo(int code);

// The code a page shows for a value: the value when it lies in 1 to 15, else 0.
inline int ShownStatus(int value)
{
    return (value >= kStatusFirst + 1 && value <= kStatusLast) ? value : kStatusNone;
}

}  // namespace korvo
