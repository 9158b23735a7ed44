#include "model/DeviceStatus.h"

#include <array>

namespace korvo {

namespace {

constexpr RgbColour kWhite{255, 255, 255};
constexpr RgbColour kConflictRed{255, 100, 100};
constexpr RgbColour kLockedGrey{128, 128, 128};
constexpr RgbColour kUnknownYellow{255, 255, 150};

// Indexed by code.
constexpr std::array<DeviceStatusInfo, kStatusLast + 1> kStatusTable = {{
    {0, kWhite, false},              // 0 nothing to report
    {10109, kConflictRed, false},    // 1 "IP address is conflicted."
    {10108, kLockedGrey, true},      // 2 "Configuration is protected (read only)."
    {10128, kUnknownYellow, false},  // 3 "Unknown camera is assigned."
    {10110, kWhite, false},          // 4 "Setup was succeeded."
    {10111, kWhite, false},          // 5 "Setup was failed."
    {10137, kWhite, false},          // 6 "Name is invalid."
    {10141, kWhite, false},          // 7 "[ : " , (3 characters)] are unavailable for Name."
    {10138, kWhite, false},          // 8 "IP address is invalid."
    {10151, kWhite, false},          // 9 "Subnet mask is invalid."
    {10152, kWhite, false},          // 10 "Gateway address is invalid."
    {0, kLockedGrey, true},          // 11 Camera Table page, read-only controller
    {0, kWhite, true},               // 12 Camera Table page, no stored table
    {10130, kWhite, false},          // 13 "Auto IP assign was failed."
}};

}  // namespace

const DeviceStatusInfo& StatusInfo(int code)
{
    if (code < kStatusFirst || code > kStatusLast) {
        code = kStatusNone;
    }
    return kStatusTable[static_cast<std::size_t>(code)];
}

}  // namespace korvo
