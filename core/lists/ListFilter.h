// The filter box of the Camera and Controller lists: which rows a filter
// text shows. A row is shown when every word of the filter (split at
// spaces) is part of its name, MAC address, IP address or message, letter
// case of A-Z ignored; an empty filter shows every row. The filter only
// hides rows: ticks stay as they are, so the count of ticked rows it hides
// is part of the result (Apply still sends them).
// Tested in: tests/core/lists/test_list_filter.cpp.
#pragma once

#include <string>
#include <vector>

namespace korvo {

// The texts of one row the filter looks at (bytes as the cells hold them)
// and whether the row is ticked.
struct ListFilterRow {
    std::string name;
    std::string mac;
    std::string address;
    std::string message;
    bool ticked = false;
};

struct ListFilterResult {
    std::vector<bool> shown;  // one per row, in the rows' order
    int shownCount = 0;
    int hiddenTicked = 0;     // ticked rows the filter hides
};

// True when the row shows under the filter text.
bool ListFilterMatches(const std::string& filter, const ListFilterRow& row);

ListFilterResult ApplyListFilter(const std::string& filter, const std::vector<ListFilterRow>& rows);

}  // namespace korvo
