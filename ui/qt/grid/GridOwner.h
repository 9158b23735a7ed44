// What the grid asks and tells the page that owns it. Every message is sent
// (the answer is read right after), and every pointer points into the
// sender's memory for the duration of the call. The arguments and records
// are those of the message catalogue (UWM_GRID_*); the typed helpers pack
// them, the owner unpacks them with DecodeW/DecodeL of the same message.
#pragma once

#include <cstdint>
#include <vector>

#include "messages/MessageArgs.h"
#include "messages/MessageRecords.h"
#include "platform/thread/MessageTransport.h"

namespace korvo {

// May the cell be edited? Non-zero: yes.
inline std::int32_t AskCanEditCell(platform::MessageTarget& owner, int column, int row)
{
    std::int32_t result = 0;
    Send<msg::GridCanEditCell>(&owner, CellRef{column, row}, &result);
    return result;
}

// Is the row locked? Non-zero: no cell of it may be edited or ticked.
inline std::int32_t AskRowLocked(platform::MessageTarget& owner, int row)
{
    std::int32_t result = 0;
    Send<msg::GridRowLocked>(&owner, row, &result);
    return result;
}

// The choices of a choice column, in the owner's order.
inline std::vector<CameraChoiceItem> AskChoices(platform::MessageTarget& owner, int column)
{
    std::vector<CameraChoiceItem> choices;
    Send<msg::GridFillChoices>(&owner, column, &choices);
    return choices;
}

inline void ReportEditDone(platform::MessageTarget& owner, int controlId, const EndEditRecord& record)
{
    Send<msg::GridEditDone>(&owner, controlId, record);
}

// row: the first selected row, or -1.
inline void ReportChoiceMade(platform::MessageTarget& owner, int row, const PickRecord& record)
{
    Send<msg::GridChoiceMade>(&owner, row, record);
}

}  // namespace korvo
