#include "camtable/CameraTableRules.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "model/AsciiCase.h"
#include "model/CameraTableLayout.h"
#include "model/DottedAddress.h"
#include "texts/TextIds.h"
#include "validation/Validator.h"

namespace korvo {

namespace {

// An empty text also passes, so a caller that needs a digit must test for emptiness itself, as
// CheckedLastOctet does.
bool IsDigits(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Names compare byte by byte as unsigned values.
bool NameLess(const DeviceRecord& a, const DeviceRecord& b)
{
    const std::size_t n = std::min(a.name.size(), b.name.size());
    const int c = n == 0 ? 0 : std::memcmp(a.name.data(), b.name.data(), n);
    // When the common part is equal the shorter name comes first: "Cam" before "Cam1". "Cam10"
    // still comes before "Cam2", because '1' is below '2'.
    return c != 0 ? c < 0 : a.name.size() < b.name.size();
}

}  // namespace

void OrderCameras(std::vector<DeviceRecord>& cameras, CameraOrderKey key, int tableSize)
{
    if (tableSize < 0) {
        // A negative size would turn into a huge unsigned number in the cast below and keep every
        // record.
        tableSize = 0;
    }
    if (cameras.size() > static_cast<std::size_t>(tableSize)) {
        // The cut comes before the sort and before nameless records are dropped, so list position
        // decides which records stay. With size 2, the names C, (empty), A leave only C.
        cameras.resize(static_cast<std::size_t>(tableSize));
    }
    if (key == CameraOrderKey::IpAddress) {
        std::stable_sort(cameras.begin(), cameras.end(),
                         [](const DeviceRecord& a, const DeviceRecord& b) { return a.ip < b.ip; });
        return;
    }
    std::stable_sort(cameras.begin(), cameras.end(), NameLess);
    std::erase_if(cameras, [](const DeviceRecord& r) { return r.name.empty(); });
}

std::vector<CameraChoiceItem> FilterChoices(const std::vector<CameraChoiceItem>& items, int column,
                                            const CameraFilter& filter)
{
    if (column == kChoiceNameColumn && filter.mode == CameraFilterMode::Name && !filter.nameText.empty()) {
        const std::string wanted = AsciiLower(filter.nameText);
        std::vector<CameraChoiceItem> out;
        for (const CameraChoiceItem& item : items) {
            if (AsciiLower(item.text).find(wanted) != std::string::npos) {
                out.push_back(item);
            }
        }
        return out;
    }
    if (column == kChoiceIpColumn && filter.mode == CameraFilterMode::IpAddress && !filter.lastOctet.empty()) {
        const Validator judge;
        if (judge.CheckIpAddress(filter.rangeStart) != kJudgeValid) {
            return items;
        }
        const Address4 start = AddressFromText(filter.rangeStart);
        // The value of the field's leading digits; the field is checked to
        // 1..254 when the focus leaves it.
        unsigned high = 0;
        for (char c : filter.lastOctet) {
            if (c < '0' || c > '9' || high > 1000) {
                break;
            }
            high = high * 10 + static_cast<unsigned>(c - '0');
        }
        std::vector<CameraChoiceItem> out;
        for (const CameraChoiceItem& item : items) {
            Address4 address{};
            if (!SplitAddress(item.text, address)) {
                continue;
            }
            if (address[0] == start[0] && address[1] == start[1] && address[2] == start[2] &&
                address[3] >= start[3] && address[3] <= high) {
                out.push_back(item);
            }
        }
        return out;
    }
    return items;
}

std::string CheckedLastOctet(const std::string& text)
{
    // The length limit runs before stoi, which would throw on a number too large for int. The text
    // itself is returned, so "007" keeps its zeros, while "0" and "255" become "1".
    if (text.empty() || text.size() > 3 || !IsDigits(text)) {
        return "1";
    }
    const int value = std::stoi(text);
    return value >= 1 && value <= 254 ? text : "1";
}

ProposedRange ProposeAssignRange(const std::vector<std::string>& addresses)
{
    ProposedRange range;
    bool first = true;
    std::uint8_t low = 0;
    std::uint8_t high = 0;
    for (const std::string& text : addresses) {
        const std::uint8_t last = AddressFromText(text)[3];
        if (first) {
            range.start = range.end = text;
            low = high = last;
            first = false;
            continue;
        }
        // For last octets 20, 5, 30 the first address sets both ends, 5 then moves the start and
        // 30 moves the end.
        if (last < low) {
            range.start = text;
            low = last;
        }
        if (last > high) {
            range.end = text;
            high = last;
        }
    }
    return range;
}

bool IsValidAssignRange(const std::string& start, const std::string& end)
{
    const Validator judge;
    if (judge.CheckIpAddress(start) != kJudgeValid || judge.CheckIpAddress(end) != kJudgeValid) {
        return false;
    }
    const Address4 a = AddressFromText(start);
    const Address4 b = AddressFromText(end);
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2] && b[3] >= a[3];
}

std::vector<std::size_t> AssignmentOrder(std::size_t count, std::size_t n)
{
    std::vector<std::size_t> order;
    if (n == 0) {
        return order;
    }
    order.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        order.push_back(i % n);
    }
    return order;
}

std::vector<CameraTableEntry> SourceTableForCopy(const std::vector<CameraTableEntry>& source,
                                                 const std::string& sourceModel, const std::string& destinationModel)
{
    std::vector<CameraTableEntry> table = source;
    // A destination model that merely begins with the source model counts as the same, and an
    // empty source model matches any destination. A destination text shorter than the source's
    // counts as different.
    if (destinationModel.compare(0, sourceModel.size(), sourceModel) != 0) {
        const TableLayout from = LayoutForModel(sourceModel);
        const TableLayout to = from == TableLayout::Entries112 ? TableLayout::Entries100 : TableLayout::Entries112;
        table = ConvertLayout(source, from, to);
    }
    if (table.size() < static_cast<std::size_t>(kCameraTableRows)) {
        table.resize(static_cast<std::size_t>(kCameraTableRows));
    }
    // Position decides the index: whatever the source entries carried, and the default in padded
    // entries, is overwritten.
    for (std::size_t k = 0; k < table.size(); ++k) {
        table[k].tableIndex = static_cast<std::int32_t>(k);
    }
    return table;
}

SettingRowProblem CheckSettingRow(const CameraTableSettingRow& row)
{
    const auto forbidden = [](const std::string& text) {
        return std::any_of(text.begin(), text.end(), [](char c) {
            return c == '\0' || c == kStx || c == kEtx || c == kFieldEnd || c == ':';
        });
    };
    // This test comes first, so a row with several problems reports the forbidden byte. As ':' is
    // refused, a 17-character MAC address written with colons does not get past here.
    if (forbidden(row.mac) || forbidden(row.ip) || forbidden(row.name)) {
        return SettingRowProblem::ForbiddenByte;
    }
    if (!row.mac.empty() && row.mac.size() != kMacLength) {
        return SettingRowProblem::BadMacLength;
    }
    if (row.ip.size() > 15 || row.name.size() > kNameMax) {
        return SettingRowProblem::TooLong;
    }
    return SettingRowProblem::None;
}

int SettingRowProblemTextId(SettingRowProblem problem)
{
    switch (problem) {
    case SettingRowProblem::ForbiddenByte:
        return TextNumber(TextId::RowNotSentCharacter);
    case SettingRowProblem::BadMacLength:
        return TextNumber(TextId::RowNotSentMacLength);
    case SettingRowProblem::TooLong:
        return TextNumber(TextId::RowNotSentTooLong);
    case SettingRowProblem::None:
        break;
    }
    return 0;
}

}  // namespace korvo
