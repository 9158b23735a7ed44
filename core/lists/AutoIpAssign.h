// Automatic IP assignment of the list pages: the ticked rows get free
// addresses from a range, in ascending order and in the rows' on-screen
// order, skipping every address another device or this computer uses.
// No window code: the pages hand in their rows and write the outcome back.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/DeviceRecord.h"

namespace korvo {

// One grid row as the assignment sees it: its tick and the text of its IP
// address cell as it stands.
struct AutoIpRow {
    bool ticked = false;
    std::string address;
};

// A range can be handed out when the first three numbers agree and the last
// number of "to" is not below that of "from".
bool AutoIpRangeUsable(const Address4& from, const Address4& to);

// Appends the IP address text of every row that is not ticked, in row order,
// unless an equal text is in the list already. An empty cell contributes an
// empty text.
void CollectUsedAddresses(const std::vector<AutoIpRow>& rows, std::vector<std::string>& used);

// What the assignment gave each row.
struct AutoIpAssignment {
    // Per row (same order as the rows handed in): the new address text, or
    // nothing when the row got none (not ticked, or the range ran out).
    std::vector<std::optional<std::string>> addresses;
    // Ticked rows that got no address, in row order.
    std::vector<int> failedRows;
    int tickedCount = 0;

    // At least one ticked row got an address.
    bool AnyAssigned() const { return static_cast<int>(failedRows.size()) < tickedCount; }
    // No ticked row was left without an address.
    bool AllAssigned() const { return failedRows.empty(); }
};

// Hands out from.(f4 + k) for k = 0, 1, ... to the ticked rows in row order.
// A candidate whose text equals an entry of the used list is skipped; once
// the candidate passes to's last number no further row is looked at. The
// ticked rows' own current addresses do not block anything. The caller
// checks the range with AutoIpRangeUsable first; an unusable range hands
// out nothing.
AutoIpAssignment AssignAddressRange(const Address4& from, const Address4& to, const std::vector<AutoIpRow>& rows,
                                    const std::vector<std::string>& used);

}  // namespace korvo
