// What the check of a ticked row before a list page's Apply found: the
// page's own check of its cells (DeviceListPage::ValidateRow), then the
// address conflict check (InquiryCycles::CheckAddressConflict). One result
// per row travels from the page to the main window and back
// (msg::CheckAddressConflicts).
#pragma once

#include <cstdint>

namespace korvo {

enum class RowCheck : std::int32_t {
    Passed = 0,           // the row may be sent
    Invalid = 1,          // a cell the device cannot take (the row's state says which)
    AddressConflict = 2,  // another device or this computer has the row's IP address
};

}  // namespace korvo
