// Application message catalogue: every private message number with its name
// and the types of its arguments. One list generates the enum, the name table
// and (in MessageArgs.h) the typed helpers, so numbers and arguments live in
// one place. Header only and free of Qt, so the core library can use it.
#pragma once

#include <cstdint>

namespace korvo {

constexpr unsigned kWmUser = 0x0400;
constexpr unsigned kWmApp = 0x8000;

// The catalogue. Each message is named once with X(helper, name, number,
// delivery, wParam, lParam); a message whose arguments differ in another
// direction adds a Y(helper, name, delivery, wParam, lParam) row after it.
// delivery is Send (synchronous: pointers into the sender's memory stay
// valid for the call) or Post (queued: no pointers). The argument types are
// those of MessageArgs.h, which generates the typed Send/Post/Decode helpers
// from these rows; NoArg means the argument is 0. A Y row shares its
// message's number, and a receiver tells messages apart by number alone: a
// receiver that gets both rows of one number handles them as one (their
// arguments alike); shapes a receiver must tell apart are X rows, each with
// a number of its own.
#define KORVO_MESSAGE_LIST(X, Y)                                                                                \
    /* menu commands, main window -> active page */                                                             \
    X(CmdRefresh, UWM_CMD_REFRESH, kWmUser + 100, Post, NoArg, NoArg)                                           \
    X(CmdIpAssign, UWM_CMD_IP_ASSIGN, kWmUser + 101, Post, NoArg, NoArg)                                        \
    X(CmdAutoAssign, UWM_CMD_AUTO_ASSIGN, kWmUser + 102, Post, NoArg, NoArg)                                    \
    X(CmdCopy, UWM_CMD_COPY, kWmUser + 103, Post, NoArg, NoArg)                                                 \
    X(CmdClear, UWM_CMD_CLEAR, kWmUser + 104, Post, NoArg, NoArg)                                               \
    X(CmdApply, UWM_CMD_APPLY, kWmUser + 105, Post, NoArg, NoArg)                                               \
    /* receive thread -> main window: new records in the reply queue */                                         \
    X(NetworkInfoQueued, UWM_NETWORK_INFO, kWmUser + 106, Post, NoArg, NoArg)                                   \
    /* connection log (any thread) -> main window: old log files removed; true: of earlier runs */              \
    X(LogPruned, UWM_LOG_PRUNED, kWmUser + 202, Post, bool, NoArg)                                              \
    /* receive thread -> main window: a receive failed; true: a new socket took over */                         \
    X(ReceiveFailed, UWM_RECEIVE_FAILED, kWmUser + 203, Post, bool, NoArg)                                      \
    /* main window -> Camera or Controller page: show the device */                                             \
    Y(NetworkInfo, UWM_NETWORK_INFO, Send, const DeviceRecord&, DeviceRowUpdate)                                \
    /* receive thread -> main window: a reply page went into that controller slot in that round */              \
    X(CameraTableReply, UWM_CAMERA_TABLE_REPLY, kWmUser + 107, Send, int, std::uint32_t)                        \
    /* receive thread -> main window: the answering device and the answer's text */                             \
    X(Ack, UWM_ACK, kWmUser + 112, Send, const DeviceDirectoryEntry&, const std::string&)                       \
    /* main window -> active page: the answering device's index */                                              \
    Y(AckForward, UWM_ACK, Post, int, NoArg)                                                                    \
    X(Nak, UWM_NAK, kWmUser + 113, Send, const DeviceDirectoryEntry&, const std::string&)                       \
    Y(NakForward, UWM_NAK, Post, int, NoArg)                                                                    \
    /* main window -> active page: the acknowledging device's index and the answer's text */                    \
    X(AckToPage, UWM_ACK_TO_PAGE, kWmUser + 150, Send, int, const std::string&)                                 \
    /* response wait worker -> main window: one frame */                                                        \
    X(SendNetworkInquiry, UWM_SEND_NETWORK_INQUIRY, kWmUser + 114, Send, const std::string&, NoArg)             \
    X(SendNetworkSetting, UWM_SEND_NETWORK_SETTING, kWmUser + 115, Send, const std::string&, NoArg)             \
    X(SendCameraTableInquiry, UWM_SEND_CAMERA_TABLE_INQUIRY, kWmUser + 116, Send, const std::string&, NoArg)    \
    X(SendCameraTableSetting, UWM_SEND_CAMERA_TABLE_SETTING, kWmUser + 117, Send, const std::string&, NoArg)    \
    X(WaitFinished, UWM_WAIT_FINISHED, kWmUser + 118, Post, NoArg, NoArg)                                       \
    /* the wait's response timer -> the wait itself: failure */                                                 \
    X(WaitTimedOut, UWM_WAIT_RESPONSE, kWmUser + 119, Post, bool, NoArg)                                        \
    /* Camera Table page -> its wait, main window -> active page: true on failure */                            \
    Y(WaitResponse, UWM_WAIT_RESPONSE, Send, bool, NoArg)                                                       \
    X(WaitOpened, UWM_WAIT_OPENED, kWmUser + 120, Send, platform::MessageTarget*, NoArg)                        \
    /* requests of the pages to the main window */                                                              \
    X(ClearCameraTableBuffers, UWM_CLEAR_CAMERA_TABLE_BUFFERS, kWmUser + 122, Send, NoArg, NoArg)               \
    X(StoreCameras, UWM_STORE_CAMERAS, kWmUser + 124, Send, const std::vector<DeviceRecord>&, NoArg)            \
    X(StoreControllers, UWM_STORE_CONTROLLERS, kWmUser + 125, Send, const std::vector<DeviceRecord>&,           \
      NoArg)                                                                                                    \
    X(StoreCameraTable, UWM_STORE_CAMERA_TABLE, kWmUser + 126, Send, const std::vector<CameraTableEntry>&, int) \
    X(GetReplyQueue, UWM_GET_REPLY_QUEUE, kWmUser + 127, Send, ReplyQueueCopy*, NoArg)                          \
    X(GetCameras, UWM_GET_CAMERAS, kWmUser + 128, Send, std::vector<DeviceRecord>*, NoArg)                      \
    X(GetControllers, UWM_GET_CONTROLLERS, kWmUser + 129, Send, std::vector<DeviceRecord>*, NoArg)              \
    /* column 2 name, 3 MAC address, 4 IP address */                                                            \
    X(GetCameraChoices, UWM_GET_CAMERA_CHOICES, kWmUser + 130, Send, int, std::vector<CameraChoiceItem>*)       \
    X(GetCameraTable, UWM_GET_CAMERA_TABLE, kWmUser + 131, Send, std::vector<CameraTableEntry>*, int)           \
    X(GetCamera, UWM_GET_CAMERA, kWmUser + 132, Send, int, DeviceRecord*)                                       \
    /* Camera Table page -> main window: the controller's last answer text (its refusal's note) */              \
    X(GetCameraTableMessage, UWM_GET_CAMERA_TABLE_MESSAGE, kWmUser + 211, Send, int, std::string*)              \
    X(GetController, UWM_GET_CONTROLLER, kWmUser + 133, Send, int, DeviceRecord*)                               \
    X(GetCamerasInRange, UWM_GET_CAMERAS_IN_RANGE, kWmUser + 134, Send, const CameraAddressRange&,              \
      std::vector<DeviceRecord>*)                                                                               \
    /* row in display order; the answer goes to a 32-bit value preset to 0 */                                   \
    X(GetRowStatus, UWM_GET_ROW_STATUS, kWmUser + 135, Send, int, std::int32_t*)                                \
    /* the asking page: Camera (controllers' addresses) or Controller (cameras') */                             \
    X(GetUsedAddresses, UWM_GET_USED_ADDRESSES, kWmUser + 136, Send, std::vector<std::string>*, PageKind)       \
    /* 112 flags, one per grid row in display order */                                                          \
    X(ClearCameraTableRows, UWM_CLEAR_CAMERA_TABLE_ROWS, kWmUser + 137, Send, int, const std::uint8_t*)         \
    X(RebuildTableGrid, UWM_REBUILD_TABLE_GRID, kWmUser + 140, Send, TableGridSource, NoArg)                    \
    X(SetStatusText, UWM_SET_STATUS_TEXT, kWmUser + 141, Send, int, const std::string&)                         \
    /* page -> main window: the status bar pane's tool tip (an outcome's counts) */                             \
    X(SetStatusToolTip, UWM_SET_STATUS_TOOLTIP, kWmUser + 212, Send, int, const std::string&)                   \
    X(PageStateChanged, UWM_PAGE_STATE, kWmUser + 142, Send, PageState, NoArg)                                  \
    /* 112 results */                                                                                           \
    X(CheckAddressConflicts, UWM_CHECK_ADDRESS_CONFLICTS, kWmUser + 143, Send,                                  \
      const std::vector<DeviceRecord>&, std::vector<RowCheck>*)                                                 \
    X(ImportLines, UWM_IMPORT_LINES, kWmUser + 144, Send, const std::vector<std::string>&, ImportResult*)       \
    X(ExportLines, UWM_EXPORT_LINES, kWmUser + 145, Send, std::vector<std::string>*, NoArg)                     \
    X(StoreCameraTableEntry, UWM_STORE_CAMERA_TABLE_ENTRY, kWmUser + 146, Send, const CameraTableEntry&, int)   \
    X(CanClear, UWM_CAN_CLEAR, kWmUser + 147, Send, std::int32_t*, NoArg)                                       \
    X(StoreRowStatus, UWM_STORE_ROW_STATUS, kWmUser + 148, Send, const DeviceRecord&, NoArg)                    \
    X(CanEditCell, UWM_CAN_EDIT_CELL, kWmUser + 149, Send, CellRef, std::int32_t*)                              \
    /* UDP client in simulation -> main window */                                                               \
    X(SimulateNetworkReplies, UWM_SIMULATE_NETWORK_REPLIES, kWmUser + 200, Post, NoArg, NoArg)                  \
    X(SimulateCameraTableReply, UWM_SIMULATE_CAMERA_TABLE_REPLY, kWmUser + 201, Post, NoArg, NoArg)             \
    /* the grid -> the page that contains it */                                                                 \
    X(GridCanEditCell, UWM_GRID_CAN_EDIT_CELL, kWmUser + 28667, Send, CellRef, std::int32_t*)                   \
    X(GridRowLocked, UWM_GRID_ROW_LOCKED, kWmApp + 1019, Send, int, std::int32_t*)                              \
    X(GridFillChoices, UWM_GRID_FILL_CHOICES, kWmApp + 1020, Send, int, std::vector<CameraChoiceItem>*)         \
    /* the grid's control id, the end-edit record */                                                            \
    X(GridEditDone, UWM_GRID_EDIT_DONE, kWmApp + 1021, Send, int, const EndEditRecord&)                         \
    /* the first selected row or -1, the pick record */                                                         \
    X(GridChoiceMade, UWM_GRID_CHOICE_MADE, kWmApp + 1022, Send, int, const PickRecord&)

#define KORVO_MESSAGE_NO_ROW(...)

enum AppMessage : unsigned {
#define KORVO_MESSAGE_ENUM(helper, name, number, ...) name = (number),
    KORVO_MESSAGE_LIST(KORVO_MESSAGE_ENUM, KORVO_MESSAGE_NO_ROW)
#undef KORVO_MESSAGE_ENUM
};

// Name of a message number, or nullptr for a number outside the catalogue.
constexpr const char* MessageName(unsigned number)
{
    switch (number) {
#define KORVO_MESSAGE_NAME(helper, name, number, ...)                                                           \
    case (number):                                                                                              \
        return #name;
        KORVO_MESSAGE_LIST(KORVO_MESSAGE_NAME, KORVO_MESSAGE_NO_ROW)
#undef KORVO_MESSAGE_NAME
    }
    return nullptr;
}

// Codes a page reports with UWM_PAGE_STATE.
enum class PageState : int {
    Reset = 0,
    Loaded = 1,
    CheckChanged = 2,
    Settled = 4,
    Edited = 5,
    LoadedReadOnly = 6,
    LoadFailed = 7,
};

}  // namespace korvo
