// What the grid asks and tells the page that owns it, and the records that
// travel with those messages. Every message is sent (the answer is read
// right after), and every pointer points into the sender's memory for the
// duration of the call.
//
//   UWM_GRID_CAN_EDIT_CELL  wParam column << 16 | row    lParam std::int32_t* preset 0; non-zero: editable
//   UWM_GRID_ROW_LOCKED     wParam row                   lParam std::int32_t* preset 0; non-zero: locked
//   UWM_GRID_FILL_CHOICES   wParam column                lParam std::vector<CameraChoiceItem>* (empty)
//   UWM_GRID_EDIT_DONE      wParam the grid's control id lParam const EndEditRecord*
//   UWM_GRID_CHOICE_MADE    wParam first selected row/-1 lParam const PickRecord*
//
// The Ask/Report functions below are the only place where these arguments
// are packed; the Decode functions unpack them on the owner's side.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mainwindow/MessageArgs.h"
#include "mainwindow/Messages.h"
#include "platform/MessageTransport.h"

namespace korvo {

// Result code of an ended cell edit.
enum EndEditResult : int {
    kEditUnchanged = 200,  // left unchanged or cancelled: the text is the initial text
    kEditChanged = 300,    // the text was changed
};

// An ended cell edit: the cell (display row, column), the text the grid has
// written into it, and the result code.
struct EndEditRecord {
    int row = -1;
    int column = -1;
    std::string text;
    int result = kEditUnchanged;
    bool operator==(const EndEditRecord&) const = default;
};

// A choice picked in the drop-down list: its item data (camera number, 0 for
// the item that shows the cell's current text) and its text.
struct PickRecord {
    std::int32_t value = 0;
    std::string text;
    bool operator==(const PickRecord&) const = default;
};

constexpr platform::WParam CellWParam(int column, int row)
{
    return (static_cast<platform::WParam>(static_cast<std::uint16_t>(column)) << 16) |
           static_cast<platform::WParam>(static_cast<std::uint16_t>(row));
}
constexpr int ColumnOfCellWParam(platform::WParam value)
{
    return static_cast<int>((value >> 16) & 0xFFFF);
}
constexpr int RowOfCellWParam(platform::WParam value)
{
    return static_cast<int>(value & 0xFFFF);
}
// A row that may be -1 (no row).
constexpr platform::WParam RowWParam(int row)
{
    return static_cast<platform::WParam>(static_cast<platform::LParam>(row));
}
constexpr int RowOfWParam(platform::WParam value)
{
    return static_cast<int>(static_cast<platform::LParam>(value));
}

// May the cell be edited? Non-zero: yes.
inline std::int32_t AskCanEditCell(platform::MessageTarget& owner, int column, int row)
{
    std::int32_t result = 0;
    owner.Send(UWM_GRID_CAN_EDIT_CELL, CellWParam(column, row), ToLParam(&result));
    return result;
}

// Is the row locked? Non-zero: no cell of it may be edited or ticked.
inline std::int32_t AskRowLocked(platform::MessageTarget& owner, int row)
{
    std::int32_t result = 0;
    owner.Send(UWM_GRID_ROW_LOCKED, static_cast<platform::WParam>(row), ToLParam(&result));
    return result;
}

// The choices of a choice column, in the owner's order.
inline std::vector<CameraChoiceItem> AskChoices(platform::MessageTarget& owner, int column)
{
    std::vector<CameraChoiceItem> choices;
    owner.Send(UWM_GRID_FILL_CHOICES, static_cast<platform::WParam>(column), ToLParam(&choices));
    return choices;
}

inline void ReportEditDone(platform::MessageTarget& owner, int controlId, const EndEditRecord& record)
{
    owner.Send(UWM_GRID_EDIT_DONE, static_cast<platform::WParam>(controlId), ToLParam(&record));
}

inline void ReportChoiceMade(platform::MessageTarget& owner, int row, const PickRecord& record)
{
    owner.Send(UWM_GRID_CHOICE_MADE, RowWParam(row), ToLParam(&record));
}

// Owner's side.
inline std::int32_t* DecodeResult(platform::LParam lParam)
{
    return FromLParam<std::int32_t>(lParam);
}
inline std::vector<CameraChoiceItem>* DecodeChoiceList(platform::LParam lParam)
{
    return FromLParam<std::vector<CameraChoiceItem>>(lParam);
}
inline const EndEditRecord* DecodeEndEditRecord(platform::LParam lParam)
{
    return FromLParam<const EndEditRecord>(lParam);
}
inline const PickRecord* DecodePickRecord(platform::LParam lParam)
{
    return FromLParam<const PickRecord>(lParam);
}

}  // namespace korvo
