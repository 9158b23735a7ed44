#include "model/DeviceStatus.h"

#include <array>

#include "texts/TextIds.h"

namespace korvo {

namespace {

constexpr RgbColour kWhite{255, 255, 255};
constexpr RgbColour kConflictRed{255, 100, 100};
constexpr RgbColour kLockedGrey{128, 128, 128};
constexpr RgbColour kUnknownYellow{255, 255, 150};

// Each state's entry, by its name; the order does not matter.
struct StatusEntry {
    DeviceStatus status;
    DeviceStatusInfo info;
};
constexpr StatusEntry kStatusEntries[] = {
    {kStatusNone, {0, kWhite, false}},
    {kStatusAddressConflict, {TextNumber(TextId::IpAddressConflicted), kConflictRed, false}},
    {kStatusReadOnly, {TextNumber(TextId::ConfigurationProtected), kLockedGrey, true}},
    {kStatusUnknownCamera, {TextNumber(TextId::UnknownCameraAssigned), kUnknownYellow, false}},
    {kStatusSetupSucceeded, {TextNumber(TextId::SetupSucceeded), kWhite, false}},
    {kStatusSetupFailed, {TextNumber(TextId::SetupFailed), kWhite, false}},
    {kStatusNameInvalid, {TextNumber(TextId::NameInvalid), kWhite, false}},
    {kStatusNameReserved, {TextNumber(TextId::NameCharactersUnavailable), kWhite, false}},
    {kStatusIpInvalid, {TextNumber(TextId::IpAddressInvalid), kWhite, false}},
    {kStatusMaskInvalid, {TextNumber(TextId::SubnetMaskInvalid), kWhite, false}},
    {kStatusGatewayInvalid, {TextNumber(TextId::GatewayAddressInvalid), kWhite, false}},
    {kStatusTableReadOnly, {0, kLockedGrey, true}},  // Camera Table page: a read-only controller
    {kStatusTableMissing, {0, kWhite, true}},        // Camera Table page: no stored table
    {kStatusAutoIpFailed, {TextNumber(TextId::AutoIpAssignFailed), kWhite, false}},
    {kStatusAnsweredTwice, {TextNumber(TextId::AnsweredTwice), kConflictRed, false}},
    {kStatusAnswersConflict, {TextNumber(TextId::AnswersConflict), kConflictRed, false}},
};

constexpr std::size_t kStatusCount = kStatusLast + 1;

// Every state from kStatusFirst to kStatusLast has exactly one entry.
constexpr bool EveryStatusOnce()
{
    std::array<int, kStatusCount> seen{};
    for (const StatusEntry& entry : kStatusEntries) {
        if (entry.status < kStatusFirst || entry.status > kStatusLast) {
            return false;
        }
        ++seen[static_cast<std::size_t>(entry.status)];
    }
    for (int count : seen) {
        if (count != 1) {
            return false;
        }
    }
    return true;
}
static_assert(EveryStatusOnce(), "every DeviceStatus needs exactly one entry in kStatusEntries");

// The entries indexed by code, for the lookup.
constexpr std::array<DeviceStatusInfo, kStatusCount> StatusTableByCode()
{
    std::array<DeviceStatusInfo, kStatusCount> table{};
    for (const StatusEntry& entry : kStatusEntries) {
        table[static_cast<std::size_t>(entry.status)] = entry.info;
    }
    return table;
}
constexpr std::array<DeviceStatusInfo, kStatusCount> kStatusTable = StatusTableByCode();

}  // namespace

const DeviceStatusInfo& StatusInfo(int code)
{
    // This test must precede the cast: -1 would turn into a huge unsigned index. Both -1 and 15
    // end up at entry 0.
    if (code < kStatusFirst || code > kStatusLast) {
        code = kStatusNone;
    }
    return kStatusTable[static_cast<std::size_t>(code)];
}

}  // namespace korvo
