#include "model/DeviceStatus.h"

#include <array>

#include "texts/TextIds.h"

namespace korvo {

namespace {

constexpr RgbColour kWhite{255, 255, 255};
constexpr RgbColour kConflictRed{255, 100, 100};
constexpr RgbColour kLockedGrey{128, 128, 128};
constexpr RgbColour kUnknownYellow{255, 255, 150};

// Indexed by code.
constexpr std::array<DeviceStatusInfo, kStatusLast + 1> kStatusTable = {{
    {0, kWhite, false},              // 0 nothing to report
    {TextNumber(TextId::IpAddressConflicted), kConflictRed, false},  // 1
    {TextNumber(TextId::ConfigurationProtected), kLockedGrey, true},  // 2
    {TextNumber(TextId::UnknownCameraAssigned), kUnknownYellow, false},  // 3
    {TextNumber(TextId::SetupSucceeded), kWhite, false},  // 4
    {TextNumber(TextId::SetupFailed), kWhite, false},  // 5
    {TextNumber(TextId::NameInvalid), kWhite, false},  // 6
    {TextNumber(TextId::NameCharactersUnavailable), kWhite, false},  // 7
    {TextNumber(TextId::IpAddressInvalid), kWhite, false},  // 8
    {TextNumber(TextId::SubnetMaskInvalid), kWhite, false},  // 9
    {TextNumber(TextId::GatewayAddressInvalid), kWhite, false},  // 10
    {0, kLockedGrey, true},          // 11 Camera Table page, read-only controller
    {0, kWhite, true},               // 12 Camera Table page, no stored table
    {TextNumber(TextId::AutoIpAssignFailed), kWhite, false},  // 13
    {TextNumber(TextId::AnsweredTwice), kConflictRed, false},  // 14
    {TextNumber(TextId::AnswersConflict), kConflictRed, false},  // 15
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
