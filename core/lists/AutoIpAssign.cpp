/*
 * Hands free addresses of a range to the ticked rows. The used list is built first, from the rows
 * without a tick and whatever the caller put in; the assignment then walks rows and range together
 * and reports the ticked rows left without an address.
 */
#include "lists/AutoIpAssign.h"

#include <algorithm>

#include "model/DottedAddress.h"

namespace korvo {

bool AutoIpRangeUsable(const Address4& from, const Address4& to)
{
    return from[0] == to[0] && from[1] == to[1] && from[2] == to[2] && to[3] >= from[3];
}

// Ticked rows are left out because they are about to get new addresses, so their present ones may
// be handed out again.
void CollectUsedAddresses(const std::vector<AutoIpRow>& rows, std::vector<std::string>& used)
{
    for (const AutoIpRow& row : rows) {
        if (!row.ticked && std::find(used.begin(), used.end(), row.address) == used.end()) {
            used.push_back(row.address);
        }
    }
}

AutoIpAssignment AssignAddressRange(const Address4& from, const Address4& to, const std::vector<AutoIpRow>& rows,
                                    const std::vector<std::string>& used)
{
    AutoIpAssignment out;
    out.addresses.resize(rows.size());
    const bool usable = AutoIpRangeUsable(from, to);
    // Held as int so that first + k can reach 256 and end the search; eight bits would wrap to 0.
    const int first = from[3];
    const int last = to[3];
    const auto candidate = [&from](int fourth) {
        return AddressText(Address4{from[0], from[1], from[2], static_cast<std::uint8_t>(fourth)});
    };
    const auto isUsed = [&used](const std::string& text) {
        return std::find(used.begin(), used.end(), text) != used.end();
    };

    // k only grows, so no address is given twice. With .10 to .12, .11 used and three ticked rows,
    // the rows get .10, .12 and nothing.
    int k = 0;
    for (std::size_t row = 0; usable && row < rows.size() && first + k <= last; ++row) {
        if (!rows[row].ticked) {
            continue;
        }
        // Skip the used candidates; the search fails when the range runs out.
        while (first + k <= last && isUsed(candidate(first + k))) {
            ++k;
        }
        if (first + k <= last) {
            out.addresses[row] = candidate(first + k);
            ++k;
        }
    }
    // A separate pass, because the loop above stops early when the range runs out and does not run
    // for an unusable one.
    for (std::size_t row = 0; row < rows.size(); ++row) {
        if (rows[row].ticked) {
            ++out.tickedCount;
            if (!out.addresses[row]) {
                out.failedRows.push_back(static_cast<int>(row));
            }
        }
    }
    return out;
}

}  // namespace korvo
