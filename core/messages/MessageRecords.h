// Plain records that application messages point to (see Messages.h). Free
// of Qt, so the core library and the tests use them too.
#pragma once

#include <cstdint>
#include <string>

namespace korvo {

// The tab pages of the main window; None before the first page is shown.
enum class PageKind { None = -1, Camera = 0, Controller = 1, CameraTable = 2 };

// How a list page shows the device record it is given (UWM_NETWORK_INFO).
enum class DeviceRowUpdate { Append = 0, Rewrite = 1, RenewMessage = 2 };

// What the Camera Table page rebuilds its grid from (UWM_REBUILD_TABLE_GRID).
enum class TableGridSource { Stored = 0, Empty = 1 };

// A grid cell, carried as column << 16 | row (UWM_CAN_EDIT_CELL).
struct CellRef {
    int column = 0;
    int row = 0;
};

// One entry of a camera choice list: camera list index + 1 (0: the item
// that keeps the cell's current text), the shown text and the camera's MAC
// address (each at most 17 characters).
struct CameraChoiceItem {
    std::int32_t number = 0;
    std::string text;
    std::string mac;
    bool operator==(const CameraChoiceItem&) const = default;
};

// Range of UWM_GET_CAMERAS_IN_RANGE: start address with the first octet in
// the high byte, and the last octet of the end address.
struct CameraAddressRange {
    std::uint32_t start = 0;
    std::uint32_t endOctet = 0;
};

// Outcome of UWM_IMPORT_LINES: 0 or the id of the failure text, and the
// number that text shows.
struct ImportResult {
    int messageId = 0;
    int number = 0;
};

// Result code of an ended grid cell edit.
enum EndEditResult : int {
    kEditUnchanged = 200,  // left unchanged or cancelled: the text is the initial text
    kEditChanged = 300,    // the text was changed
};

// End-edit record of UWM_GRID_EDIT_DONE: the cell (display row, column), the
// text the grid has written into it, and the result code.
struct EndEditRecord {
    int row = -1;
    int column = -1;
    std::string text;
    int result = kEditUnchanged;
    bool operator==(const EndEditRecord&) const = default;
};

// Pick record of UWM_GRID_CHOICE_MADE: the chosen item's data (camera
// number, 0 for the item that shows the cell's current text) and its text.
struct PickRecord {
    std::int32_t value = 0;
    std::string text;
    bool operator==(const PickRecord&) const = default;
};

}  // namespace korvo
